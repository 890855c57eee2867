/*
 * Turns coordinate grids into closed areas and works out how to fit them into a drawing frame.
 * Read_Sketch_Grid reads a grid's rows into areas measured in ten-thousandths of a degree, and
 * Read_Sketch_Frame takes the frame's corners from a tag text. Fit_Sketch then finds one scale for
 * the areas of both grids together and centres them in the inset frame. The X and Y of the
 * resulting Sketch_Fit convert single points to frame positions.
 */
#include "form/sketch_areas.h"

#include <cmath>
#include <limits>

#include "common/numbers.h"
#include "common/text.h"
#include "coordinates/coord_grid.h"
#include "form/sketch_draw.h"

qint32 Map_Left = 0;
qint32 Map_Top = 0;
qint32 Map_Right = 0;
qint32 Map_Bottom = 0;

// Reads degrees, minutes and seconds by position in DDD.MMSS. "35.1230" gets one blank in front
// and gives 35 + 12/60 + 30/3600 = 35.208333... Digits after the second pair are ignored.
double Fixed_DMS_To_Degree(const QString &text)
{
    QString t = text;
    // Bring a point at position 2 or 3 to position 4, where DDD.MMSS has it.
    if (t.size() >= 2 && t.at(1) == QLatin1Char('.'))
        t.prepend(QStringLiteral("  "));
    if (t.size() >= 3 && t.at(2) == QLatin1Char('.'))
        t.prepend(QLatin1Char(' '));
    const double degrees = Val(t.mid(0, 3));
    // The zeros stand in for missing digits, so a lone digit counts as tens: "118.3" is 30 minutes
    // and "118.305" is 30 minutes 50 seconds.
    const double minutes = Val((t + QStringLiteral("00")).mid(4, 2));
    const double seconds = double(Round_Even(Val((t + QStringLiteral("0000")).mid(6, 2))));
    const double value = degrees + minutes / 60 + seconds / 3600;
    return QString::number(value, 'f', 12).toDouble();
}

namespace {

// A cell compared with 360: a number as itself, anything else above every number.
double Kind_Value(const QString &cell)
{
    return Is_Numeric(cell) ? Val(cell) : std::numeric_limits<double>::infinity();
}

bool Is_End_Kind(const QString &kind)
{
    const QString k = VB_Trim(kind);
    return k == QLatin1String("0") || k == QLatin1String("-1") || k == QLatin1String("1");
}

struct Read_Point {
    double lon = 0;
    double lat = 0;
    QString number;
};

// Ten-thousandths of a degree as a whole number: 118.50417 becomes 1185042.
qint32 Scaled(double degrees) { return qint32(Round_Even(degrees * 10000)); }

// Closes an open area of at least three points into an area of the grid.
Sketch_Area Close_Area(const QVector<Read_Point> &open, int index, Sketch_Kind kind, const QString &label)
{
    Sketch_Area area;
    area.grid = index;
    area.kind = kind;
    area.label = label;
    for (const Read_Point &p : open)
        area.points.append({Scaled(p.lon), Scaled(p.lat), p.number});
    const Read_Point &first = open.first();
    const Read_Point &last = open.last();
    // The ring is closed only if its ends differ by more than a tenth of a scaled unit. The added
    // point repeats the first one without its number.
    if (std::fabs(last.lon - first.lon) > 0.00001 || std::fabs(last.lat - first.lat) > 0.00001)
        area.points.append({Scaled(first.lon), Scaled(first.lat), QString()});
    return area;
}

}  // namespace

// True for plane coordinates, false for degrees, and no value when the first data row is mixed,
// holds exactly 360 or does not exist. Text counts as above 360, so two text cells give true here
// and are turned down later by Read_Sketch_Grid.
std::optional<bool> Sketch_Grid_Plane(const Coord_Grid &grid)
{
    if (grid.Rows() <= 2)
        return std::nullopt;
    // The kind of coordinates is decided by the first data row alone.
    const double v2 = Kind_Value(grid.TextMatrix(1, 2));
    const double v3 = Kind_Value(grid.TextMatrix(1, 3));
    if (v2 > 360 && v3 > 360)
        return true;
    if (v2 < 360 && v3 < 360)
        return false;
    return std::nullopt;
}

// All or nothing: one bad row, or an area of fewer than three points, gives an empty result even
// when earlier areas were complete. Points collect in `open` until an end row closes them; row 0
// and the last row are not read.
QVector<Sketch_Area> Read_Sketch_Grid(const Coord_Grid &grid, int index, const GK_Error_Sink &onZoneError)
{
    const int rows = grid.Rows();
    const std::optional<bool> kind = Sketch_Grid_Plane(grid);
    if (!kind)
        return {};
    const bool plane = *kind;

    QVector<Sketch_Area> areas;
    QVector<Read_Point> open;
    bool lastWasEnd = false;
    for (int r = 1; r <= rows - 2; ++r) {
        const QString c2 = grid.TextMatrix(r, 2);
        const QString c3 = grid.TextMatrix(r, 3);
        // Tested before the end-row check, so an end row needs both cells filled as well.
        if (c2.isEmpty() || c3.isEmpty())
            return {};
        const QString kind = grid.TextMatrix(r, 5);
        // A "*" in column 1 makes the row an area end from the moment it is
        // typed, before its 性质 is: its elevations are never a point.
        if (grid.Is_End_Row(r) || Is_End_Kind(kind)) {
            if (open.size() < 3)
                return {};
            const Sketch_Kind k = VB_Trim(kind) == QLatin1String("-1") ? Sketch_Kind::Hollow : Sketch_Kind::Main;
            areas.append(Close_Area(open, index, k, VB_Trim(grid.TextMatrix(r, 4))));
            open.clear();
            lastWasEnd = true;
            continue;
        }
        lastWasEnd = false;
        if (!Is_Numeric(c2) || !Is_Numeric(c3))
            return {};
        Read_Point p;
        if (plane) {
            const Lon_Lat ll = GK_To_LonLat(Val(c2), Val(c3), onZoneError);
            p.lon = ll.lon;
            p.lat = ll.lat;
        } else {
            p.lon = Fixed_DMS_To_Degree(c2);
            p.lat = Fixed_DMS_To_Degree(c3);
        }
        // NaN fails these tests too.
        if (!(p.lon >= 70 && p.lon <= 140 && p.lat > 0 && p.lat <= 55))
            return {};
        p.number = VB_Trim(grid.TextMatrix(r, 1));
        open.append(p);
    }
    // Points after the last end row form a main area without a label. When the last row read was
    // an end row nothing is open, and the size test would wrongly reject the grid.
    if (!lastWasEnd) {
        if (open.size() < 3)
            return {};
        areas.append(Close_Area(open, index, Sketch_Kind::Main, QString()));
    }
    return areas;
}

namespace {

// "(a,b)" from position `from` of the text: the two numbers, and the position
// after the ")". False when "(", "," and ")" are missing or out of order.
bool Read_Pair(const QString &text, qsizetype from, qint32 &a, qint32 &b, qsizetype &after)
{
    // In "(120,45)(900,600)" the first call gives 120 and 45 with `after` at 8, where the second
    // call starts. On failure the outputs stay untouched.
    const QString rest = text.mid(from);
    const qsizetype open = rest.indexOf(QLatin1Char('('));
    const qsizetype comma = rest.indexOf(QLatin1Char(','));
    const qsizetype close = rest.indexOf(QLatin1Char(')'));
    if (open < 0 || comma < 0 || close < 0 || !(open < comma && comma < close))
        return false;
    a = qint32(Round_Even(Val(rest.mid(open + 1, comma - open - 1))));
    b = qint32(Round_Even(Val(rest.mid(comma + 1, close - comma - 1))));
    after = from + close + 1;
    return true;
}

}  // namespace

// Parts that cannot be read keep the caller's values: a tag with one valid pair changes only left
// and top.
void Read_Sketch_Frame(const QString &tag, quint8 mode, Sketch_Frame &frame)
{
    const bool print = mode == Sketch_Print;
    qint32 a = 0, b = 0;
    qsizetype after = 0;
    if (!Read_Pair(tag, 0, a, b, after))
        return;
    frame.left = print ? PrintX(a) : a;
    frame.top = print ? PrintY(b) : b;
    if (!Read_Pair(tag, after, a, b, after))
        return;
    frame.right = print ? PrintX(a) : a;
    frame.bottom = print ? PrintY(b) : b;
}

// Takes a sixteenth off each side: 0 to 1600 across becomes 100 to 1500.
Sketch_Frame Inset_Sketch_Frame(const Sketch_Frame &frame)
{
    const double w = double(frame.right) - frame.left;
    const double h = double(frame.bottom) - frame.top;
    Sketch_Frame f;
    f.left = qint32(Round_Even(frame.left + w / 16));
    f.right = qint32(Round_Even(frame.right - w / 16));
    f.top = qint32(Round_Even(frame.top + h / 16));
    f.bottom = qint32(Round_Even(frame.bottom - h / 16));
    return f;
}

// Usable only when `ok` is set, as the scale may otherwise be zero. The scale is map units per
// frame unit, hence the division.
qint32 Sketch_Fit::X(qint32 lon) const
{
    if (spot)
        return frame.left;
    return qint32(Round_Even((double(lon) - minX) / double(scale) + frame.left));
}

qint32 Sketch_Fit::Y(qint32 lat) const
{
    if (spot)
        return frame.top;
    // Latitude grows upwards but frame positions grow downwards, so maxY lands on the top edge.
    const double dY = double(maxY) - minY;
    return qint32(Round_Even((dY + minY - lat) / double(scale) + frame.top));
}

Sketch_Fit Fit_Sketch(const QVector<Sketch_Area> &grid0, const QVector<Sketch_Area> &grid1, const Sketch_Frame &frame)
{
    Sketch_Fit fit;
    fit.frame = frame;
    qint32 minX = std::numeric_limits<qint32>::max(), minY = minX;
    // Zero is low enough to start from, because Read_Sketch_Grid lets no negative longitude or
    // latitude through.
    qint32 maxX = 0, maxY = 0;
    bool any = false;
    for (const QVector<Sketch_Area> *grid : {&grid0, &grid1})
        for (const Sketch_Area &area : *grid)
            for (const Sketch_Point &p : area.points) {
                any = true;
                minX = std::min(minX, p.lon);
                maxX = std::max(maxX, p.lon);
                minY = std::min(minY, p.lat);
                maxY = std::max(maxY, p.lat);
            }
    if (!any)
        return fit;
    fit.minX = minX;
    fit.maxX = maxX;
    fit.minY = minY;
    fit.maxY = maxY;

    Sketch_Frame f = Inset_Sketch_Frame(frame);
    const double w = double(f.right) - f.left;
    const double h = double(f.bottom) - f.top;
    // Both are divisors below; `ok` is left unset for such a frame.
    if (w == 0 || h == 0) {
        fit.frame = f;
        return fit;
    }
    const double dX = double(maxX) - minX;
    const double dY = double(maxY) - minY;
    if (dX == 0 && dY == 0) {
        // One spot: no scale can be had from it; the spot goes to the middle.
        f.left = f.right = qint32(Round_Even((double(f.left) + f.right) / 2));
        f.top = f.bottom = qint32(Round_Even((double(f.top) + f.bottom) / 2));
        fit.ok = true;
        fit.spot = true;
        fit.frame = f;
        return fit;
    }
    // The larger ratio is the tighter direction and sets the scale; the other is centred. With an
    // inset frame of 1400 by 700 and an extent of 2800 by 700 the ratios are 2 and 1, so the scale
    // is 2, the drawing is 350 high, and top and bottom each move in by 175.
    const bool across = dY / h >= dX / w;
    fit.scale = float(across ? dY / h : dX / w);
    // A frame turned inside out can still give a zero scale; nothing is drawn then.
    if (fit.scale == 0) {
        fit.frame = f;
        return fit;
    }
    if (across) {
        const double d = (w - dX / double(fit.scale)) / 2;
        f.left = qint32(Round_Even(f.left + d));
        f.right = qint32(Round_Even(f.right - d));
    } else {
        const double d = (h - dY / double(fit.scale)) / 2;
        f.top = qint32(Round_Even(f.top + d));
        f.bottom = qint32(Round_Even(f.bottom - d));
    }
    fit.ok = true;
    fit.frame = f;
    return fit;
}
