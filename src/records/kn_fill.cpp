#include "records/kn_fill.h"

#include <QCheckBox>
#include <QComboBox>
#include <QWidget>

#include <optional>

#include "common/dates.h"
#include "common/text.h"
#include "coordinates/coord_text.h"
#include "platform/controls.h"
#include "records/dj_form.h"
#include "records/kn_row.h"
#include "records/record_globals.h"
#include "services/field_conversion.h"
#include "services/globals.h"

namespace {

// The text each box shows for the row, worked out before any box is set,
// so that each box is set once: its column's text (Field_To_Text, by the
// column's own type), for 停办 the area code and the number of the stored
// telephone, and the year, month and day of each date column that holds a
// date. None for a box whose column could not be read (told).
using Box_Texts = QList<std::optional<QString>>;

// The area code and the number of the stored telephone go into the two
// boxes bound to it; a text without "-" leaves the area code empty.
void Split_Phone(const QList<QWidget *> &boxes, const Recordset &rs, Box_Texts &texts)
{
    Fill_Step([&] {
        const auto [area, number] = Split_Phone_Text(Get_Field_Str(rs.Field(Phone_Column)));
        const int first = Find_Box(boxes, Phone_Column);
        if (first < 0)
            return;
        texts[first] = area;
        for (int i = first + 1; i < boxes.size(); ++i)
            if (Box_Column(boxes[i]) == Phone_Column) {
                texts[i] = number;
                break;
            }
    });
}

// A date column that is neither Null nor empty goes into its year, month and
// day boxes; otherwise the three keep their column's text.
void Split_Dates(const QList<QWidget *> &boxes, const Recordset &rs, Box_Texts &texts)
{
    for (int i = 0; i + 2 < boxes.size(); ++i) {
        const QString column = Box_Column(boxes[i]);
        if (!Is_DJ_Date_Column(column))
            continue;
        Fill_Step([&] {
            const QString stored = Get_Field_Str(rs.Field(column));
            if (stored.isEmpty())
                return;
            // Blanks around the parts (a date stored padded) are not part of
            // the date, and a date in another shape shows its parts too;
            // untouched, the stored text goes back as it is.
            const QStringList parts = Date_Box_Parts(stored);
            for (int k = 0; k < 3; ++k)
                texts[i + k] = parts[k];
        });
        i += 2;
    }
}

void Fill_Boxes(const QList<QWidget *> &boxes, const Recordset &rs, bool phone, bool emptyFailed)
{
    Box_Texts texts;
    texts.reserve(boxes.size());
    for (QWidget *box : boxes) {
        std::optional<QString> text;
        Fill_Step([&] {
            const Field f = rs.Field(Box_Column(box));
            text = Field_To_Text(f.Type(), f);
        });
        texts.append(text);
    }
    if (phone)
        Split_Phone(boxes, rs, texts);
    Split_Dates(boxes, rs, texts);
    for (int i = 0; i < boxes.size(); ++i)
        if (texts[i] || emptyFailed)
            Set_Box_Text(boxes[i], texts[i].value_or(QString()));
}

// Selecting runs each combo's click rule, which fills the boxes tied to it.
void Select_Combos(const QList<QComboBox *> &combos, const Recordset &rs)
{
    for (QComboBox *combo : combos)
        Fill_Step([&] { Select_Combo_Item(combo, Get_Field_Str(rs.Field(Box_Column(combo)))); });
}

// A group is bound through its box 0; ticking runs the group's click rule.
void Select_Group(const QList<QCheckBox *> &group, const Recordset &rs)
{
    if (group.isEmpty())
        return;
    Fill_Step([&] { Select_Option_Item(group, Get_Field_Str(rs.Field(Box_Column(group.first())))); });
}

// Keeps the bounds of the mining-right area the row holds (0 for a missing
// or Null column): a kept mining-right text is saved back with them.
void Keep_Row_Bounds(const Recordset &rs)
{
    for (int k = 0; k < 4; ++k) {
        const QString &column = Bounds_Columns()[k];
        Coord_Kept.shownBounds[k] = rs.Has_Field(column) ? rs.Value(column) : QVariant();
    }
}

// A stored text the reader cannot read loads as an empty grid; it is kept
// (see Coord_Kept) and the user is told that a save leaves it as it is.
void Fill_Grids(DJ_Form &form, const Recordset &rs, bool emptyFailed)
{
    const QString columns[] = {QStringLiteral("矿权坐标"), QStringLiteral("计算坐标")};
    for (int i = 0; i < 2; ++i) {
        const bool done = Fill_Step([&] {
            const Field f = rs.Field(columns[i]);
            const QString stored = f.Is_Null() ? QString() : Get_Field_Str(f);
            Coord_Text = Coord_Str_To_Text(stored);
            const bool unreadable = Coord_Text.isEmpty() && !VB_Trim(Remove_CrLf(stored)).isEmpty();
            Coord_Kept.text[i] = unreadable ? stored : QString();
            Coord_Kept.stored[i] = f.Value();
            Coord_Kept.untouched[i] = true;
            form.Init_Flex(i);
            Coord_Kept.untouched[i] = true;
            if (unreadable && Tell_Unreadable_Coords)
                Msg_Box(columns[i] + QStringLiteral("数据无法读出，保存时将保持原样。"), vbExclamation,
                        QStringLiteral("提示"));
        });
        if (!done && emptyFailed) {
            Coord_Text.clear();
            Coord_Kept.text[i] = QString();
            Coord_Kept.stored[i] = QVariant();
            Coord_Kept.untouched[i] = false;
            form.Init_Flex(i);
        }
    }
    form.KnPic_Paint();
}

}  // namespace

bool Tell_Unreadable_Coords = true;

Recordset Read_DJ_Row(const QString &table, const QString &djh)
{
    return DB_Conn->Query(QStringLiteral("SELECT * FROM %1 WHERE 登记号 = ?").arg(Sql_Name(table)), {djh});
}

void Fill_DJ_Array(DJ_Form &form, const QString &array, const Recordset &rs, bool emptyFailed)
{
    const bool tb = array == QLatin1String("Kn2Data");
    Fill_Boxes(form.Boxes(array), rs, tb, emptyFailed);
    if (tb) {
        Fill_Step([&] { Keep_Row_Bounds(rs); });
        Select_Combos(form.Combo5(), rs);
        Select_Group(form.Check11(), rs);
        Select_Group(form.Check12(), rs);
    } else if (array == QLatin1String("Kn3Data")) {
        Select_Combos(form.Combo1(), rs);
    } else if (array == QLatin1String("Kn6Data")) {
        Fill_Grids(form, rs, emptyFailed);
    }
}

bool Fill_DJ_Array_From(DJ_Form &form, const QString &array, const std::function<Recordset()> &read,
                        bool emptyFailed)
{
    bool found = true;
    Fill_Step([&] {
        const Recordset rs = read();
        found = !rs.Eof();
        if (found)
            Fill_DJ_Array(form, array, rs, emptyFailed);
    });
    return found;
}
