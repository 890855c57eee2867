#include "coordinates/coord_text.h"

#include "common/numbers.h"
#include "common/text.h"

namespace {

const QString CRLF = QStringLiteral("\r\n");
const QChar COMMA(',');

// Takes the text up to and including the next comma, without surrounding
// blanks, off the front of s. False when s holds no further comma.
bool Take_Field_With_Comma(QString &s, QString &out)
{
    const qsizetype i = s.indexOf(COMMA);
    if (i < 0)
        return false;
    out += VB_Trim(s.left(i + 1));
    s.remove(0, i + 1);
    return true;
}

} // namespace

Coord_Bounds Split_Bounds(const Coord_Bounds &bounds, double lon, double lat)
{
    Coord_Bounds b = bounds;
    if (lon < b.lon_min)
        b.lon_min = lon;
    if (lon > b.lon_max)
        b.lon_max = lon;
    if (lat < b.lat_min)
        b.lat_min = lat;
    if (lat > b.lat_max)
        b.lat_max = lat;
    return b;
}

QString Flex_To_Coord_Str(Coord_Grid &grid, int index, const GK_Error_Sink &onZoneError)
{
    if (grid.Rows() < 3) {
        if (index == 0)
            KQ_Bounds = Coord_Bounds{};
        return QString();
    }

    QString result;
    QString points;
    int n = 0;
    int areas = 0;
    bool anyPoint = false;
    Coord_Bounds bounds;
    const int last = grid.Rows() - 2;

    for (int r = 1; r <= last; ++r) {
        if (grid.Is_End_Row(r)) {
            if (VB_Trim(grid.TextMatrix(r, 5)).isEmpty())
                grid.Set_TextMatrix(r, 5, QStringLiteral("1"));
            result += QString::number(n) + COMMA + points;
            for (int c = 2; c <= 5; ++c)
                result += VB_Trim(grid.TextMatrix(r, c)) + COMMA;
            ++areas;
            n = 0;
            points.clear();
        } else {
            for (int c = 1; c <= 3; ++c)
                points += VB_Trim(grid.TextMatrix(r, c)) + COMMA;
            const Lon_Lat p = GK_To_LonLat(Val(VB_Trim(grid.TextMatrix(r, 2))),
                                           Val(VB_Trim(grid.TextMatrix(r, 3))), onZoneError);
            if (index == 0) {
                bounds = anyPoint ? Split_Bounds(bounds, p.lon, p.lat)
                                  : Coord_Bounds{p.lon, p.lon, p.lat, p.lat};
                KQ_Bounds = bounds;
            }
            anyPoint = true;
            ++n;
        }
    }
    if (!grid.Is_End_Row(last)) {
        result += QString::number(n) + COMMA + points + QStringLiteral(",,,,");
        ++areas;
    }
    if (index == 0 && !anyPoint)
        KQ_Bounds = Coord_Bounds{};
    return QString::number(areas) + COMMA + result;
}

QString Coord_Str_To_Text(const QString &stored)
{
    QString s = Remove_CrLf(stored);
    const qsizetype first = s.indexOf(COMMA);
    if (first < 0)
        return QString();
    s.remove(0, first + 1); // the area count is not read

    int lines = 0;
    QString out;
    while (s.contains(COMMA)) {
        const qsizetype i = s.indexOf(COMMA);
        const long long n = Round_Even(Val(s.left(i)));
        s.remove(0, i + 1);
        if (n == 0)
            return QString();

        for (long long p = 0; p < n; ++p) {
            for (int f = 0; f < 3; ++f)
                if (!Take_Field_With_Comma(s, out))
                    return QString();
            out += CRLF;
            ++lines;
        }

        out += QStringLiteral("*,");
        for (int f = 0; f < 3; ++f)
            if (!Take_Field_With_Comma(s, out))
                return QString();
        const qsizetype k = s.indexOf(COMMA);
        if (k < 0) {
            // The last field may end the text without its comma.
            out += VB_Trim(s) + CRLF;
            ++lines;
            s.clear();
            break;
        }
        out += VB_Trim(s.left(k));
        s.remove(0, k + 1);
        out += CRLF;
        ++lines;
    }
    return QString::number(lines) + CRLF + out;
}

bool Coord_Cell_Char_Allowed(QChar ch)
{
    return ch != COMMA && ch != QChar(13) && ch != QChar(10);
}

bool Coord_Cell_Text_Allowed(const QString &text)
{
    for (const QChar ch : text)
        if (!Coord_Cell_Char_Allowed(ch))
            return false;
    return true;
}

QString Coord_Cell_Text_Clean(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text)
        if (Coord_Cell_Char_Allowed(ch))
            out += ch;
    return out;
}
