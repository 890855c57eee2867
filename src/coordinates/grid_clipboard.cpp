/*
 * Carries blocks of grid cells to and from the clipboard as comma-separated lines. Copying takes a
 * model of the grid and writes the selection under a header naming its columns; pasting first
 * parses the whole text without touching the grid, and the resulting kind decides between a
 * message, writing over existing rows and inserting new ones. Refusals come before the first
 * change to the cells, so a refused paste leaves them as they were. Both commands refuse while the
 * cell editor is open.
 */
#include "coordinates/grid_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "common/numbers.h"
#include "common/text.h"
#include "coordinates/area_flex.h"
#include "coordinates/cell_editor.h"
#include "coordinates/coord_grid.h"
#include "platform/msgbox.h"

namespace {

const QChar LF(10);
const QChar CR(13);
const QChar COMMA(',');

const QString Error_Title = QStringLiteral("错误");
const QString Unreadable_Text = QStringLiteral("剪切板中数据不符合要求...");

// The number of one header piece: between its first "=" (or its start) and
// its first ";". False when the piece cannot be read.
bool Header_Number(const QString &piece, int &number)
{
    const qsizetype eq = piece.indexOf(QLatin1Char('='));
    const qsizetype semi = piece.indexOf(QLatin1Char(';'));
    if (semi < 0 || (eq >= 0 && semi < eq))
        return false;
    // In "STACOL=2;ENDCOL=4;ROWS=3" the first number runs from position 7 up to the ";" at 8,
    // giving 2; for the second the caller passes the text after that ";".
    const qsizetype from = eq >= 0 ? eq + 1 : 0;
    const double v = Val(piece.mid(from, semi - from));
    if (!Fits_Int16(v))
        return false;
    number = int(Round_Even(v));
    return true;
}

// The fields of one line: split at ",", the last one ending at its first CR,
// blanks around each removed.
QStringList Line_Fields(const QString &line)
{
    // The split gives at least one element, so last() is valid for an empty line too. Only the
    // last field is cut at a CR; one in an earlier field can stay and makes Parse_Grid_Block
    // refuse the text.
    QStringList fields = line.split(COMMA);
    QString &last = fields.last();
    const qsizetype cr = last.indexOf(CR);
    if (cr >= 0)
        last.truncate(cr);
    for (QString &f : fields)
        f = VB_Trim(f);
    return fields;
}

// Painting of the grid is off while a paste fills it, and on again on every
// way out.
struct No_Redraw {
    QWidget *w;
    explicit No_Redraw(QWidget *widget) : w(widget) { w->setUpdatesEnabled(false); }
    ~No_Redraw() { w->setUpdatesEnabled(true); }
};

}  // namespace

QString Grid_Block_Text(const Coord_Grid &grid, int r1, int r2, int c1, int c2)
{
    const QString crlf = QStringLiteral("\r\n");
    QString text = QStringLiteral("STACOL=%1;ENDCOL=%2;ROWS=%3").arg(c1).arg(c2).arg(r2 - r1 + 1) + crlf;
    for (int r = r1; r <= r2; ++r) {
        QStringList cells;
        for (int c = c1; c <= c2; ++c) {
            // A cell showing what it was loaded with carries its stored field
            // (116.302512 shown as 116.3025): moved or copied, the point
            // keeps its stored digits.
            const int f = grid.Field_Index(r, c);
            const QString cell = f >= 0 ? grid.storedFields[f].text : grid.TextMatrix(r, c);
            // Line_Fields trims the space off again, so an empty cell arrives empty.
            cells << (cell.isEmpty() ? QStringLiteral(" ") : cell);
        }
        text += cells.join(COMMA) + crlf;
    }
    return text;
}

Grid_Block_Paste Parse_Grid_Block(const QString &clipboardText, int lastCol)
{
    using Kind = Grid_Block_Paste::Kind;
    Grid_Block_Paste out;
    QString text = VB_Trim(clipboardText);
    if (text.isEmpty()) {
        out.kind = Kind::Empty;
        return out;
    }
    // A lone "12,34" without a line end becomes one line this way. A text ending in a bare CR gets
    // no LF, and what follows its last LF is left unread.
    if (!text.endsWith(LF) && !text.endsWith(CR))
        text += LF;
    const qsizetype firstLf = text.indexOf(LF);
    if (firstLf < 0)
        return out;  // Kind::Nothing

    const QString first = text.left(firstLf);
    QString data = text;
    out.kind = Kind::Insert;
    if (first.contains(QLatin1String("STACOL="))) {
        data = text.mid(firstLf + 1);
        const qsizetype semi = first.indexOf(QLatin1Char(';'));
        if (semi < 0 || !Header_Number(first, out.startCol) || !Header_Number(first.mid(semi + 1), out.endCol)) {
            out.kind = Kind::Unreadable;
            return out;
        }
        if (!(out.startCol == 1 && out.endCol == lastCol))
            out.kind = Kind::Overwrite;
    }

    // A line ends at LF; text after the last LF is not read.
    QStringList lines = data.split(LF);
    // Drops the piece after the last LF, which is empty when the text ends in LF. A header with no
    // data below it leaves no line at all.
    lines.removeLast();
    if (lines.size() > Grid_Paste_Max_Lines) {
        out.kind = Kind::Unreadable;
        return out;
    }
    for (const QString &line : lines) {
        if (line.size() > Grid_Paste_Max_Line) {
            out.kind = Kind::Unreadable;
            out.lines.clear();
            return out;
        }
        // Overwriting has to accept lines without a comma, since a block of one column has none.
        if (out.kind == Kind::Insert && !line.contains(COMMA))
            break;  // the insertion ends at the first line without a comma
        const QStringList fields = Line_Fields(line);
        for (const QString &f : fields)
            if (f.contains(CR)) {
                out.kind = Kind::Unreadable;
                out.lines.clear();
                return out;
            }
        out.lines << fields;
    }
    return out;
}

// ---------------------------------------------------------------------------
// The grid's copy and paste

void Area_Flex::Copy_Block()
{
    if (editorShown_) {
        Msg_Box(QStringLiteral("编辑状态不能执行拷贝操作..."), vbOKOnly + vbCritical, Error_Title);
        if (editor_)
            editor_->setFocus(Qt::OtherFocusReason);
        return;
    }
    const int blank = Blank_Row();
    if (Row() == blank && RowSel() == blank) {
        Msg_Box(QStringLiteral("块操作中不能是无效记录行..."), vbOKOnly + vbCritical, Error_Title);
        return;
    }
    const int c1 = qMin(Col(), ColSel()), c2 = qMax(Col(), ColSel());
    const int r1 = qMin(Row(), RowSel());
    int r2 = qMax(Row(), RowSel());
    // The two ends are not both the blank row here, so a data row is left: with blank row 6, rows
    // 4 to 6 become 4 to 5.
    if (r2 == blank)
        --r2;
    const QString text = Grid_Block_Text(To_Model(), r1, r2, c1, c2);
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
    setFocus(Qt::OtherFocusReason);
    emit Paint_Sketch();
}

void Area_Flex::Paste_Block()
{
    using Kind = Grid_Block_Paste::Kind;
    if (editorShown_) {
        Msg_Box(QStringLiteral("编辑状态不能执行粘贴操作..."), vbOKOnly + vbCritical, Error_Title);
        if (editor_)
            editor_->setFocus(Qt::OtherFocusReason);
        return;
    }
    const Grid_Block_Paste paste = Parse_Grid_Block(QGuiApplication::clipboard()->text(), Cols() - 1);
    switch (paste.kind) {
    case Kind::Nothing: return;
    case Kind::Empty: Msg_Box(QStringLiteral("没有定义可拷贝的块数据..."), vbOKOnly + vbCritical, Error_Title); return;
    case Kind::Unreadable: Msg_Box(Unreadable_Text, vbOKOnly + vbExclamation, Error_Title); return;
    case Kind::Insert:
    case Kind::Overwrite: break;
    }

    {
        // Ends with the enclosing braces, so painting is on again before the sketch is asked to
        // redraw.
        const No_Redraw noRedraw(this);
        if (paste.kind == Kind::Overwrite) {
            // A block copied from column 2 goes only onto column 2, so its values cannot slip into
            // a neighbouring column.
            if (Col() != paste.startCol) {
                Msg_Box(QStringLiteral("光标所在位置与定义的块起始列不符..."), vbOKOnly + vbCritical, Error_Title);
                return;
            }
            if (Row() == Blank_Row()) {
                Msg_Box(Unreadable_Text, vbOKOnly + vbExclamation, Error_Title);
                return;
            }
            const Area_Flex_Wait_Cursor wait;
            const Coord_Grid before = To_Model();
            int t = Row();
            for (const QStringList &fields : paste.lines) {
                // Overwriting adds no rows: three lines pasted at row 5 of 6 fill rows 5 and 6,
                // and the third is dropped.
                if (t > flexRowCount_)
                    break;
                for (int j = 0; j < fields.size(); ++j) {
                    const int c = paste.startCol + j;
                    if (c > Cols() - 1)
                        break;
                    // A field the cell already stands for leaves it as it
                    // is; any other replaces what it stands for, also when
                    // the cell shows the same (116.302512 pasted onto a
                    // 116.302499 shown as 116.3025).
                    if (fields[j] == before.Field_Text(t, c))
                        continue;
                    Set_TextMatrix(t, c, fields[j]);
                    // Pasting 116.3025 onto a stored 116.302499 shown as 116.3025 leaves the shown
                    // text alike, so only clearing the role parts the cell from its stored field;
                    // otherwise a save would write 116.302499 again. item() counts from 0, the
                    // grid from 1.
                    if (before.Field_Index(t, c) >= 0 && TextMatrix(t, c) == before.TextMatrix(t, c))
                        item(t - 1, c - 1)->setData(Origin_Field_Role, QVariant());
                }
                Drop_Prefill(t);
                ++t;
            }
            setFocus(Qt::OtherFocusReason);
        } else if (!paste.lines.isEmpty()) {
            // The text is read first: a selection is replaced only when rows
            // will take its place.
            const int blank = Blank_Row();
            // Several cells within one row count too, and that whole row is then replaced.
            const bool several = RowSel() != Row() || ColSel() != Col();
            const int lo = qMin(Row(), RowSel());
            int hi = qMax(Row(), RowSel());
            if (hi == blank)
                --hi;
            // A selection wholly in the blank row, say 7, gives lo 7 and hi 6: nothing is removed
            // and the lines are only inserted.
            const int removed = several && hi >= lo ? hi - lo + 1 : 0;
            // Tested before any removal, with the rows about to go already taken off: replacing 3
            // of 10 rows by 5 lines counts as 12, plus 2.
            if (flexRowCount_ - removed + int(paste.lines.size()) + 2 > Area_Flex_Max_Rows) {
                Msg_Box(Unreadable_Text, vbOKOnly + vbExclamation, Error_Title);
                return;
            }
            const Area_Flex_Wait_Cursor wait;
            if (removed > 0) {
                Set_Current(lo, 1);
                setFocus(Qt::OtherFocusReason);
                Remove_Data_Rows(lo, hi);
                Set_Current_Silent(lo, 1);
            }
            // After a removal this is lo, the place of the removed rows; otherwise it is the
            // current row.
            const int p = Row();
            const int col = Col();
            int t = p;
            for (const QStringList &fields : paste.lines) {
                // Moving down one row each time keeps the order: two lines pasted at row 3 take
                // rows 3 and 4, and the old row 3 becomes row 5.
                Insert_Data_Row(t);
                // Inserted fields start at column 1 wherever the cursor stands; those beyond the
                // last column are dropped.
                for (int j = 0; j < fields.size() && j + 1 < Cols(); ++j)
                    Set_TextMatrix(t, j + 1, fields[j]);
                ++t;
            }
            Set_Current_Silent(p, col);
        }
        Renumber();
    }
    Enable_Save();
    emit Paint_Sketch();
}
