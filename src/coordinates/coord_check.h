#pragma once
// The check of a corner-point grid before a registration is saved.
#include <QString>

#include <functional>

#include "coordinates/coord_grid.h"
#include "platform/msgbox.h"

// Shows a message or asks a question: text, buttons and icon in the message
// box numbering of platform/msgbox.h, title; returns the answer (vbOK,
// vbYes, vbNo). Msg_Box itself fits; tests pass their own.
using Coord_Asker = std::function<int(const QString &text, int buttonsAndIcon, const QString &title)>;

// True when the grid may be saved: every area has at least three points and
// an area-end row, point names are at most 8 bytes, coordinates are numbers
// in range for the grid's mode (degree: longitude 70–140, latitude 0–55;
// plane: X 1,000,000–10,000,000, Y 10,000,000–100,000,000 and in a
// projection zone, GK_Y_In_Zone), every 性质 rounds
// to −1, 0 or 1. The first fault shows one message (title "错误") and gives
// false; points after the last area-end row, or without any, fail with
// "最后一个区域没有结束标记...". One question (title "警告", Yes/No) lets the
// user go on: an area-end row whose elevations are not numbers. An empty
// 性质 cell of an area-end row becomes "1". A grid without data rows passes
// without a message.
bool Check_Coord_Flex(Coord_Grid &grid, const Coord_Asker &ask = Msg_Box);

// Decimal degrees of a ddd.mmss text: degrees before the point, the first
// two digits after it minutes, the next two seconds (missing digits read as
// 0, further digits ignored). The empty text gives 0, a text without a
// point its leading number.
double DMS_To_Degree(const QString &text);
