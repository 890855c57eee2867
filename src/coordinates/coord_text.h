#pragma once
// The stored coordinate text of table 坐标 (Coord_Str: one line, every field
// followed by a comma) and its multi-line grid form (Coord_Grid_Text).
//
// Coord_Str: area count, then per area the point count n, n times
// 拐点号,X,Y, then 起标高,止标高,矿体标识,性质 — each field followed by ",".
// Coord_Grid_Text: the number of lines that follow, then one line per point
// ("no,x,y,") and one per area end ("*,top,bottom,label,kind"), CR LF after
// every line.
#include <QString>

#include "coordinates/coord_globals.h"
#include "coordinates/coord_grid.h"
#include "coordinates/gauss_kruger.h"

// The grid's Coord_Str (the empty text for a grid without data rows).
// A cell still showing what the loader made of its stored field is written
// as that field (Coord_Grid::Field_Text). When the grid still has the rows
// of the stored text it was loaded from, the result is that stored text
// with only the fields of the changed cells replaced: blanks, line breaks
// and counts stay as they were stored.
// Writes "1" into every empty 性质 cell of an area-end row. A last area
// without its area-end row is written with four empty end fields. Every
// point goes through GK_To_LonLat (its zone message to onZoneError); for
// index 0 KQ_Bounds becomes the least and greatest longitude and latitude
// of the point rows, or all 0 when the grid has no point row, so a save
// never carries the bounds of an earlier registration.
QString Flex_To_Coord_Str(Coord_Grid &grid, int index, const GK_Error_Sink &onZoneError = {});

// The Coord_Grid_Text of a Coord_Str, or the empty text when it cannot be
// read: no comma at all, an area of 0 points (or a count that is not a
// number), a point field or one of the first three end fields without its
// comma. CR and LF anywhere are ignored; the area count is not read; the
// last field may lack its comma.
QString Coord_Str_To_Text(const QString &stored);

// The fields of a Coord_Str in the order the reader takes them, each with
// the grid row and column it loads into (the area and point counts are not
// among them); empty when the reader cannot read the text.
QList<Coord_Stored_Field> Coord_Str_Fields(const QString &stored);

// The bounds widened to include the point.
Coord_Bounds Split_Bounds(const Coord_Bounds &bounds, double lon, double lat);

// Whether a character may be typed or pasted into a grid cell. The stored
// text has no escaping, so a comma would split the cell into two fields and
// a line break is dropped on reading; either would make the areas
// unreadable at the next load. The cell editor and paste refuse them.
bool Coord_Cell_Char_Allowed(QChar ch);
// Whether a whole cell text may be taken into a cell (no comma, CR or LF).
bool Coord_Cell_Text_Allowed(const QString &text);
// The text without the characters a cell refuses.
QString Coord_Cell_Text_Clean(const QString &text);
