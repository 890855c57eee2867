// Taking the cell editor's text into its grid: new rows at the blank row,
// the whole-number corner-point numbers, the move to the next cell in entry
// order with the pre-filled corner, and the check of the first point's
// coordinate order.
#include <cmath>

#include "common/numbers.h"
#include "common/text.h"
#include "coordinates/area_flex.h"
#include "coordinates/cell_editor.h"
#include "coordinates/coord_text.h"
#include "platform/msgbox.h"

namespace {

// A corner-point number typed as a number is kept as a whole number: 007
// gives 7, 2.5 gives 2, 3.5 gives 4. Numbers of any size are written out in
// plain digits; the number is a name, so no 16-bit limit applies.
QString Whole_Number_Text(const QString &text)
{
    const double v = Val(text);
    if (!std::isfinite(v))
        return text;
    double whole = std::nearbyint(v);  // halves to the even neighbour
    if (whole == 0)
        whole = 0;  // no "-0"
    return Num_Text(whole);
}

struct Flag_Guard {
    bool &flag;
    bool was;
    explicit Flag_Guard(bool &f) : flag(f), was(f) { flag = true; }
    ~Flag_Guard() { flag = was; }
};

}  // namespace

void Area_Flex::EDIT_FLEX_GRID()
{
    if (!editorShown_ || !editor_)
        return;
    const Flag_Guard busy(inCommit_);
    const QString text = VB_Trim(Coord_Cell_Text_Clean(editor_->text()));
    const int r = Row();
    const int c = Col();

    if (r == Blank_Row()) {
        if (text.isEmpty() || text == TextMatrix(r, c)) {
            Hide_Editor();
            return;
        }
        if (r == Rows() - 1)
            Set_Rows(Rows() + 1);
        ++flexRowCount_;
        Set_TextMatrix(r, c, text);
        Set_TextMatrix(r, 0, QString::number(r));
        Enable_Save();
    } else if (text != TextMatrix(r, c)) {
        QString value = text;
        if (c == 1 && value != QLatin1String("*") && Is_Numeric(value))
            value = Whole_Number_Text(value);
        Set_TextMatrix(r, c, value);
        Enable_Save();
    }
    // The user has taken the cell's text as it is or replaced it; a row
    // that has become an area end keeps no pre-filled coordinate.
    if (QTableWidgetItem *it = item(r - 1, c - 1))
        it->setData(Prefilled_Role, QVariant());
    if (c == 1)
        Drop_Prefill(r);

    // Hidden before any move, so the commit of the move's LeaveCell finds
    // nothing to do.
    Hide_Editor();
    if (!Key_Commit)
        return;

    // The next cell in entry order: 拐点号, X, Y on a point row; 起标高,
    // 止标高, 矿体标识, 性质 on an area-end row; then the next row.
    int nr = r, nc = c;
    if (c == 1) {
        nc = 2;
    } else if (Is_End_Mark(r)) {
        if (c == Cols() - 1) {
            nr = r + 1;
            nc = 1;
        } else {
            nc = c + 1;
        }
    } else if (c == 3) {
        nr = r + 1;
        nc = 1;
    } else if (c < Cols() - 1) {
        nc = c + 1;
    }
    Set_Current(nr, nc);

    // When the last two points share one coordinate, the next point takes
    // the other coordinate of the last one (walking round a rectangle).
    const int row = Row();
    if (row > 2 && row == Rows() - 1 && TextMatrix(row, 2).isEmpty() && TextMatrix(row, 3).isEmpty()) {
        auto prefill = [&](int same, int other) {
            const QString a = TextMatrix(row - 1, same), b = TextMatrix(row - 2, same);
            const QString p = TextMatrix(row - 1, other), q = TextMatrix(row - 2, other);
            if (!(Val(a) > 0 && a == b && Val(p) > 0 && Val(q) > 0 && p != q))
                return;
            Set_TextMatrix(row, other, p);
            item(row - 1, other - 1)->setData(Prefilled_Role, true);
            Set_Rows(Rows() + 1);
            ++flexRowCount_;
            Set_TextMatrix(row, 0, QString::number(row));
            Enable_Save();
        };
        prefill(2, 3);
        prefill(3, 2);
    }

    DblClick();
    Key_Commit = false;

    // Longitude before latitude, X before Y: warn when the first point
    // looks the other way round.
    const double x = Val(TextMatrix(1, 2));
    const double y = Val(TextMatrix(1, 3));
    if ((x > 360 && y > 360 && y < x) || (x < 360 && y < 360 && y > x))
        Msg_Box(QStringLiteral("请检查坐标输入顺序是否正确！"), vbInformation, QStringLiteral("提示"));
    Key_Commit = false;
}
