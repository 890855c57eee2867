/*
 * Holds the grid as rows of text and remembers, for loaded cells, which piece of the stored text
 * they came from. Loading runs in a fixed order: Init_Flex_Model clears everything, Load_Flex_Data
 * parses and formats the lines, Keep_Stored_Fields links the finished cells to their stored
 * fields, and then the Fields() snapshot is taken. Later, Field_Text chooses between the stored
 * field and the visible text by comparing the cell with what the loader showed, so edits need no
 * separate change flag.
 */
#include "coordinates/coord_grid.h"

#include "common/numbers.h"
#include "common/text.h"
#include "coordinates/coord_text.h"

namespace {

// Builds all six cells, since TextMatrix and Set_TextMatrix check the column against
// Coord_Grid_Cols and then index the row directly.
QStringList Empty_Row()
{
    QStringList row;
    for (int c = 0; c < Coord_Grid_Cols; ++c)
        row << QString();
    return row;
}

}  // namespace

Coord_Grid::Coord_Grid()
{
    Set_Rows(2);
    Set_Coord_Titles(*this);
}

QString Coord_Grid::TextMatrix(int r, int c) const
{
    if (r < 0 || r >= Rows() || c < 0 || c >= Coord_Grid_Cols)
        return QString();
    return rows[r][c];
}

void Coord_Grid::Set_TextMatrix(int r, int c, const QString &text)
{
    if (r < 0 || r >= Rows() || c < 0 || c >= Coord_Grid_Cols)
        return;
    rows[r][c] = text;
}

bool Coord_Grid::Is_End_Row(int r) const { return VB_Trim(TextMatrix(r, 1)) == QLatin1String("*"); }

void Coord_Grid::Set_Rows(int count)
{
    if (count < 0)
        count = 0;
    while (Rows() > count)
        rows.removeLast();
    while (Rows() < count)
        rows.append(Empty_Row());
    // Origins are cut with the rows; otherwise a row added later at the same place would inherit
    // the link of a dropped one.
    if (origins.size() > count)
        origins.resize(count);
}

const Coord_Cell_Origin *Coord_Grid::Origin(int r, int c) const
{
    // A field below 0 marks a slot that only came into being when the list was enlarged.
    if (r < 0 || r >= origins.size() || c < 0 || c >= origins[r].size() || origins[r][c].field < 0)
        return nullptr;
    return &origins[r][c];
}

void Coord_Grid::Set_Origin(int r, int c, const Coord_Cell_Origin &origin)
{
    if (r < 0 || r >= Rows() || c < 0 || c >= Coord_Grid_Cols)
        return;
    if (origins.size() <= r)
        origins.resize(r + 1);
    if (origins[r].size() < Coord_Grid_Cols)
        origins[r].resize(Coord_Grid_Cols);
    origins[r][c] = origin;
}

int Coord_Grid::Field_Index(int r, int c) const
{
    const Coord_Cell_Origin *o = Origin(r, c);
    // An edit breaks the link and restoring the text renews it: with 116.3025 shown by the loader,
    // typing 116.3026 gives -1, and typing 116.3025 again gives the field index.
    if (!o || o->field >= storedFields.size() || o->shown != TextMatrix(r, c))
        return -1;
    return o->field;
}

QString Coord_Grid::Field_Text(int r, int c) const
{
    const int f = Field_Index(r, c);
    return f >= 0 ? storedFields[f].text : VB_Trim(TextMatrix(r, c));
}

QList<QStringList> Coord_Grid::Fields() const
{
    QList<QStringList> out;
    for (int r = 1; r <= Data_Rows(); ++r) {
        QStringList row;
        for (int c = 1; c < Coord_Grid_Cols; ++c)
            row << Field_Text(r, c);
        out << row;
    }
    return out;
}

Coord_Grid Coord_Grid::With_Rows(const QList<QStringList> &cells, bool degree)
{
    Coord_Grid grid;
    grid.degree = degree;
    // Two rows are added for the titles and the blank entry row: 3 data rows give 5 rows, with
    // data in 1 to 3.
    grid.Set_Rows(int(cells.size()) + 2);
    Set_Coord_Titles(grid);
    for (int i = 0; i < cells.size(); ++i) {
        const int r = i + 1;
        grid.Set_TextMatrix(r, 0, QString::number(r));
        for (int c = 1; c < Coord_Grid_Cols && c - 1 < cells[i].size(); ++c)
            grid.Set_TextMatrix(r, c, cells[i][c - 1]);
    }
    return grid;
}

QList<QStringList> Coord_Grid::Data() const
{
    QList<QStringList> out;
    for (int r = 1; r <= Data_Rows(); ++r)
        out << rows[r].mid(1);
    return out;
}

void Set_Coord_Titles(Coord_Grid &grid)
{
    if (grid.Rows() < 1)
        grid.Set_Rows(1);
    grid.Set_TextMatrix(0, 0, Coord_Title_No);
    grid.Set_TextMatrix(0, 1, Coord_Title_Point);
    grid.Set_TextMatrix(0, 2, grid.degree ? Coord_Title_Lon : Coord_Title_X);
    grid.Set_TextMatrix(0, 3, grid.degree ? Coord_Title_Lat : Coord_Title_Y);
    grid.Set_TextMatrix(0, 4, Coord_Title_Label);
    grid.Set_TextMatrix(0, 5, Coord_Title_Kind);
}

void Set_Degree_Mode(Coord_Grid &grid, bool degree)
{
    grid.degree = degree;
    Set_Coord_Titles(grid);
}

bool Init_Flex_Model(Coord_Grid &grid, const QString &coordText, const QString &stored)
{
    grid.rows.clear();
    grid.stored.clear();
    grid.storedFields.clear();
    grid.origins.clear();
    grid.loaded.clear();
    grid.Set_Rows(2);
    Set_Coord_Titles(grid);
    // An empty text leaves loaded empty, which matches Fields() of a grid without data rows.
    if (coordText.isEmpty())
        return true;
    const bool ok = Load_Flex_Data(grid, coordText);
    // Origins are recorded only if converting stored again gives exactly the text just loaded.
    if (ok && !stored.isEmpty() && Coord_Str_To_Text(stored) == coordText)
        Keep_Stored_Fields(grid, stored);
    // The snapshot comes after the links exist; taken earlier, it would hold the display text in
    // place of the stored fields, and an untouched grid could seem edited.
    grid.loaded = grid.Fields();
    return ok;
}

void Keep_Stored_Fields(Coord_Grid &grid, const QString &stored)
{
    const QList<Coord_Stored_Field> fields = Coord_Str_Fields(stored);
    // This check and the next finish before anything is written, so a mismatch leaves the grid's
    // records as they were.
    if (fields.isEmpty() || fields.last().line != grid.Data_Rows())
        return;
    // Each field lands in the row of its line, of the same kind.
    for (const Coord_Stored_Field &f : fields)
        if (grid.Is_End_Row(f.line) != f.end)
            return;
    grid.stored = stored;
    grid.storedFields = fields;
    grid.origins.clear();
    // The shown text is copied after all formatting, including the change to two decimals in plane
    // mode.
    for (int i = 0; i < fields.size(); ++i)
        grid.Set_Origin(fields[i].line, fields[i].column, {i, grid.TextMatrix(fields[i].line, fields[i].column)});
}

bool Load_Flex_Data(Coord_Grid &grid, const QString &coordText)
{
    const QChar lf(10), cr(13), comma(',');
    qsizetype pos = coordText.indexOf(lf);
    if (coordText.isEmpty() || pos < 0)
        return true;

    const long long announced = Round_Even(Val(coordText.left(pos)));
    if (announced < 0)
        return false;
    grid.Set_Rows(int(announced) + 2);
    // Set_Rows keeps the rows that already exist, so their old text has to be cleared.
    for (int r = 1; r < grid.Rows(); ++r)
        for (int c = 0; c < Coord_Grid_Cols; ++c)
            grid.Set_TextMatrix(r, c, QString());
    ++pos;

    bool ok = true;
    for (int r = 1;; ++r) {
        // A last line without a line feed is not read.
        const qsizetype end = coordText.indexOf(lf, pos);
        if (end < 0)
            break;
        QString line = coordText.mid(pos, end - pos);
        pos = end + 1;
        QString content = line;
        if (content.endsWith(cr))
            content.chop(1);
        if (VB_Trim(content).isEmpty())
            break;
        if (r > announced) {
            ok = false;
            break;
        }
        const qsizetype c1 = line.indexOf(comma);
        if (c1 < 0) {
            ok = false;
            break;
        }
        grid.Set_TextMatrix(r, 0, QString::number(r));
        const QString first = VB_Trim(line.left(c1));
        grid.Set_TextMatrix(r, 1, first);
        const QString rest = line.mid(c1 + 1);
        if (first != QLatin1String("*")) {
            const qsizetype c2 = rest.indexOf(comma);
            // A point line with one comma ends the reading without making it a failure; its number
            // and name stay.
            if (c2 < 0)
                break;
            grid.Set_TextMatrix(r, 2, Format_Number(Val(rest.left(c2)), QStringLiteral("0.0000")));
            grid.Set_TextMatrix(r, 3, Format_Number(Val(rest.mid(c2 + 1)), QStringLiteral("0.0000")));
        } else {
            const QStringList f = rest.split(comma);
            if (f.size() < 4) {
                ok = false;
                break;
            }
            // The fourth field is the rest of the line, commas and all.
            const QString fourth = QStringList(f.mid(3)).join(comma);
            grid.Set_TextMatrix(r, 2, Num_Text(Val(f[0])));
            grid.Set_TextMatrix(r, 3, Num_Text(Val(f[1])));
            grid.Set_TextMatrix(r, 4, VB_Trim(f[2]));
            grid.Set_TextMatrix(r, 5, Num_Text(Val(fourth)));
        }
    }

    // The mode is not stored; the first data row tells it.
    const double e = Val(grid.TextMatrix(1, 2));
    const double f = Val(grid.TextMatrix(1, 3));
    // Row 1 decides for the whole grid: 3951200 in column 2 selects plane mode, 116.3025 with 39.5
    // selects degree mode.
    if (e >= 1000 || f >= 1000) {
        Set_Degree_Mode(grid, false);
        for (int r = 1; r <= grid.Data_Rows(); ++r) {
            if (grid.TextMatrix(r, 1) == QLatin1String("*"))
                continue;
            // End rows are skipped above, so elevations keep their own format; a point row with
            // column 3 at 1000 or less keeps four decimals.
            if (Val(grid.TextMatrix(r, 3)) > 1000) {
                grid.Set_TextMatrix(r, 2, Format_Number(Val(grid.TextMatrix(r, 2)), QStringLiteral("0.00")));
                grid.Set_TextMatrix(r, 3, Format_Number(Val(grid.TextMatrix(r, 3)), QStringLiteral("0.00")));
            }
        }
    } else {
        Set_Degree_Mode(grid, true);
    }
    return ok;
}
