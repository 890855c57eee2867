/*
 * Converts between the grid and its comma-separated stored text: an area count, then for each area
 * a point count, three fields per point and four closing fields. Coord_Str_To_Text and
 * Coord_Str_Fields walk this layout in step, one giving the lines Load_Flex_Data reads, the other
 * the position of each field; if they disagreed on line numbers, cells could be linked to the
 * wrong fields. Flex_To_Coord_Str writes the layout back, reusing the loaded text where it can.
 * The character functions at the end test for and remove the separators.
 */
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
    // The comma is inside the trimmed piece, so only blanks ahead of the field go here; the loader
    // trims names and labels itself.
    out += VB_Trim(s.left(i + 1));
    s.remove(0, i + 1);
    return true;
}

}  // namespace

QList<Coord_Stored_Field> Coord_Str_Fields(const QString &stored)
{
    // The reader drops CR and LF first; `at` leads back to the stored text.
    QString s;
    QVector<qsizetype> at;
    s.reserve(stored.size());
    at.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i)
        if (stored[i] != QChar(13) && stored[i] != QChar(10)) {
            s += stored[i];
            at << i;
        }
    QList<Coord_Stored_Field> fields;
    const auto add = [&](qsizetype from, qsizetype to, int line, int column, bool end) {
        while (from < to && s[from] == QLatin1Char(' '))
            ++from;
        while (to > from && s[to - 1] == QLatin1Char(' '))
            --to;
        Coord_Stored_Field f;
        // An empty field still gets a place, that of its comma or the end of the text, so new text
        // can be inserted there.
        f.start = from < s.size() ? at[from] : stored.size();
        // The length is measured in the stored text and so spans line breaks inside the field: 12,
        // CR, LF, 3 starting at 5 gives length 5 and text 123.
        f.length = from < to ? at[to - 1] + 1 - f.start : 0;
        f.text = s.mid(from, to - from);
        f.line = line;
        f.column = column;
        f.end = end;
        fields << f;
    };
    qsizetype pos = s.indexOf(COMMA);
    if (pos < 0)
        return {};
    ++pos;  // the area count is not read
    int line = 0;
    for (qsizetype i; (i = s.indexOf(COMMA, pos)) >= 0;) {
        const long long n = Round_Even(Val(s.mid(pos, i - pos)));
        pos = i + 1;
        if (n == 0)
            return {};
        for (long long p = 0; p < n; ++p) {
            ++line;
            for (int c = 1; c <= 3; ++c) {
                if ((i = s.indexOf(COMMA, pos)) < 0)
                    return {};
                add(pos, i, line, c, false);
                pos = i + 1;
            }
        }
        // The star of an end row is not stored, so its fields begin at column 2.
        ++line;
        for (int c = 2; c <= 4; ++c) {
            if ((i = s.indexOf(COMMA, pos)) < 0)
                return {};
            add(pos, i, line, c, true);
            pos = i + 1;
        }
        if ((i = s.indexOf(COMMA, pos)) < 0) {
            add(pos, s.size(), line, 5, true);
            break;
        }
        add(pos, i, line, 5, true);
        pos = i + 1;
    }
    return fields;
}

// Widens a copy of bounds that must already hold a real point; starting from all zeros, a
// longitude of 116 would leave lon_min at 0.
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
    // The stored text keeps its form while the fields written are its own
    // fields, every one in its place (the rows as they were loaded).
    bool sameRows = !grid.storedFields.isEmpty();
    int written = 0;
    QString spliced = grid.stored;
    QList<std::pair<int, QString>> changed;
    const auto field = [&](int r, int c) {
        const QString text = grid.Field_Text(r, c);
        const Coord_Cell_Origin *origin = grid.Origin(r, c);
        // The lambda has to be called once per cell in stored order, because written counts along
        // with the origins. Edits do not matter to this test, so a changed cell still holds its
        // place; a cell without an origin, or with one out of turn, ends the reuse.
        if (sameRows && (!origin || origin->field != written++))
            sameRows = false;
        if (sameRows && text != grid.storedFields[written - 1].text)
            changed << std::pair(written - 1, text);
        return text;
    };

    for (int r = 1; r <= last; ++r) {
        if (grid.Is_End_Row(r)) {
            if (VB_Trim(grid.TextMatrix(r, 5)).isEmpty())
                grid.Set_TextMatrix(r, 5, QStringLiteral("1"));
            // The count stands before the points, so they are held back until the end row shows
            // how many there are.
            result += QString::number(n) + COMMA + points;
            for (int c = 2; c <= 5; ++c)
                result += field(r, c) + COMMA;
            ++areas;
            n = 0;
            points.clear();
        } else {
            QString xy[2];
            for (int c = 1; c <= 3; ++c) {
                const QString text = field(r, c);
                points += text + COMMA;
                if (c > 1)
                    xy[c - 2] = text;
            }
            // The conversion runs for every index, with the error sink passed along; only index 0
            // uses the result.
            const Lon_Lat p = GK_To_LonLat(Val(xy[0]), Val(xy[1]), onZoneError);
            if (index == 0) {
                bounds = anyPoint ? Split_Bounds(bounds, p.lon, p.lat) : Coord_Bounds{p.lon, p.lon, p.lat, p.lat};
                KQ_Bounds = bounds;
            }
            anyPoint = true;
            ++n;
        }
    }
    if (!grid.Is_End_Row(last)) {
        // Points left open at the bottom get four empty closing fields; these come from no stored
        // field, so the reuse ends.
        result += QString::number(n) + COMMA + points + QStringLiteral(",,,,");
        ++areas;
        sameRows = false;
    }
    if (index == 0 && !anyPoint)
        KQ_Bounds = Coord_Bounds{};
    // The count check catches rows missing from the end. With nothing changed, the result is the
    // stored text, character for character.
    if (sameRows && written == grid.storedFields.size()) {
        // From the back, so that the places of the fields before stay put.
        for (auto it = changed.crbegin(); it != changed.crend(); ++it) {
            const Coord_Stored_Field &f = grid.storedFields[it->first];
            spliced.replace(f.start, f.length, it->second);
        }
        return spliced;
    }
    return QString::number(areas) + COMMA + result;
}

QString Coord_Str_To_Text(const QString &stored)
{
    QString s = Remove_CrLf(stored);
    const qsizetype first = s.indexOf(COMMA);
    if (first < 0)
        return QString();
    s.remove(0, first + 1);  // the area count is not read

    // For example, 1,1,P1,116.3,39.5,0,100,K,1 becomes the line count 2, then the lines
    // "P1,116.3,39.5," and "*,0,100,K,1".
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
    // The line count is known only now but goes first, where Load_Flex_Data takes it as the
    // announced number.
    return QString::number(lines) + CRLF + out;
}

bool Coord_Cell_Char_Allowed(QChar ch) { return ch != COMMA && ch != QChar(13) && ch != QChar(10); }

bool Coord_Cell_Text_Allowed(const QString &text)
{
    for (const QChar ch : text)
        if (!Coord_Cell_Char_Allowed(ch))
            return false;
    return true;
}

// Keeps the order of the remaining characters; Cell_Text_Validator counts with the same character
// test to move the cursor back.
QString Coord_Cell_Text_Clean(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text)
        if (Coord_Cell_Char_Allowed(ch))
            out += ch;
    return out;
}
