#pragma once
// The arithmetic half of the mining-area sketch, without any widget: reading
// the two corner-point grids into closed areas of longitude and latitude,
// taking the sketch frame from the form's tag, and fitting every area of both
// grids into that frame with one uniform scale, north up, centred.
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <optional>

#include "coordinates/gauss_kruger.h"

struct Coord_Grid;

// The sketch's own reader of a degree text written DDD.MMSS, by fixed
// character positions: a point in position 2 or 3 is moved to position 4 by
// blanks put in front, then characters 1-3 are the degrees, 5-6 the minutes
// and 7-8 the seconds (missing digits count as zeros on the right, further
// characters are ignored). "39.5" is 39°50′, "116.305" is 116°30′50″. The
// result is rounded to 12 decimals. It differs on purpose from the reader
// that checks the grids before saving (DMS_To_Degree).
double Fixed_DMS_To_Degree(const QString &text);

enum class Sketch_Kind { Main, Hollow };

// One corner of an area in ten-thousandths of a degree.
struct Sketch_Point {
    qint32 lon = 0;
    qint32 lat = 0;
    // The point's 拐点号, trimmed; empty on the closing copy of the first point.
    QString number;
    bool operator==(const Sketch_Point &) const = default;
};

// One closed area of a grid, in grid order.
struct Sketch_Area {
    int grid = 0;
    Sketch_Kind kind = Sketch_Kind::Main;
    // 矿体标识 of the area's end row, trimmed; empty for an area closed by
    // the end of the grid.
    QString label;
    // At least three points read from the grid, then the closing point (a
    // copy of the first unless the last read already lies on it).
    QVector<Sketch_Point> points;
};

// The areas of one grid; empty when the grid yields nothing. A row is an
// area end when column 1 holds "*" or its 性质 is "0", "-1" or "1" (hollow
// for "-1", main otherwise); every other row is a point. A grid is never
// read in part: one bad row (an empty coordinate, a text that is not a
// number, a point out of range, an area of fewer than three points, a first
// row that mixes plane and degree values) and the whole grid yields nothing,
// without a message. `index` (0 or 1) is written into the areas. Plane
// coordinates go through GK_To_LonLat, which reports a point in no zone to
// onZoneError.
QVector<Sketch_Area> Read_Sketch_Grid(const Coord_Grid &grid, int index, const GK_Error_Sink &onZoneError = {});
// The kind of a grid's coordinates, decided by its first data row alone:
// plane (true) when both values lie above 360, degrees (false) when both lie
// below; none when the grid has no data row or its first row mixes them.
// Only plane points can lie in no zone.
std::optional<bool> Sketch_Grid_Plane(const Coord_Grid &grid);

// A rectangle in twips of the target: the page on screen, the paper in print.
struct Sketch_Frame {
    qint32 left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Sketch_Frame &) const = default;
};

// The sketch's targets.
enum Sketch_Mode : quint8 { Sketch_Screen = 1, Sketch_Print = 2 };

// Reads the frame "(left,top)-(right,bottom)" from the form's tag into
// `frame`; in print mode every edge is mapped onto the paper by PrintX and
// PrintY. A malformed first pair changes nothing; a malformed second pair
// changes only left and top.
void Read_Sketch_Frame(const QString &tag, quint8 mode, Sketch_Frame &frame);

// The fitting of all areas into a frame.
struct Sketch_Fit {
    // False when there was nothing to fit (no area) or the frame has no
    // width or no height after the inset: nothing is drawn.
    bool ok = false;
    // Every point lies on one spot: all of them are placed at the centre of
    // the inset frame, which the fitted frame shrinks to.
    bool spot = false;
    Sketch_Frame frame;  // the fitted frame
    float scale = 0;     // ten-thousandths of a degree per twip
    qint32 minX = 0, maxX = 0, minY = 0, maxY = 0;

    // Target position of a point, in twips.
    qint32 X(qint32 lon) const;
    qint32 Y(qint32 lat) const;
};

// The frame inset by a sixteenth of its size on each side.
Sketch_Frame Inset_Sketch_Frame(const Sketch_Frame &frame);

// Fits the areas of both grids (all of them, whichever are shown, so that
// the scale does not change with the display options) into the frame.
Sketch_Fit Fit_Sketch(const QVector<Sketch_Area> &grid0, const QVector<Sketch_Area> &grid1, const Sketch_Frame &frame);

// The fitted frame of the last drawing (zero before the first).
extern qint32 Map_Left;
extern qint32 Map_Top;
extern qint32 Map_Right;
extern qint32 Map_Bottom;
