#include "records/dj_show.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QTreeWidget>

#include <algorithm>

#include "db/database.h"
#include "records/dj_form.h"
#include "records/kn_fill.h"
#include "records/kn_row.h"
#include "records/record_globals.h"
#include "records/registration_list.h"
#include "services/globals.h"
#include "shell/window_hooks.h"

namespace {

void Empty_Boxes(DJ_Form &form, const QString &array)
{
    for (QWidget *box : form.Boxes(array))
        Set_Box_Text(box, QString());
}

void Empty_Grids(DJ_Form &form)
{
    for (int i = 0; i < 2; ++i) {
        Coord_Text.clear();
        form.Init_Flex(i);
    }
}

// Empties the form; `sketch`: redraws the emptied sketch as well (showing a
// registration that has its corner points draws it once they are in).
// `boxesAndGrids` false leaves the data boxes and the grids to the caller:
// showing a registration sets every box of a table that has a row and the
// grids from its 坐标 row, and empties the rest itself (emptying first and
// filling again would lay every box out twice).
void Clear_Form(bool sketch, bool boxesAndGrids = true)
{
    DJ_Form *form = Current_DJ_Form();
    if (!form)
        return;
    Filling_Form = true;
    if (boxesAndGrids)
        Empty_Boxes(*form, QStringLiteral("Kn1Data"));
    for (const auto &group : {form->Check11(), form->Check12()})
        for (QCheckBox *box : group)
            if (box->isChecked()) {
                box->setChecked(false);
                emit box->clicked(false);
            }
    if (boxesAndGrids)
        for (const QString &array : {QStringLiteral("Kn2Data"), QStringLiteral("Kn3Data"), QStringLiteral("Kn6Data")})
            Empty_Boxes(*form, array);
    Coord_Kept = {};
    DJ_Shown = {};
    if (boxesAndGrids)
        Empty_Grids(*form);
    else
        Coord_Text.clear();
    if (sketch)
        form->KnPic_Paint();
    for (const auto &combos : {form->Combo1(), form->Combo5()})
        for (QComboBox *combo : combos)
            combo->setCurrentIndex(-1);
    // Showing a registration fills the reserves table itself (view_zycl
    // lays its rows out anew).
    if (boxesAndGrids)
        form->Init_Zycl_Flex();
    Filling_Form = false;
}

}  // namespace

void clear_data() { Clear_Form(true); }

void Show_Node_Count(bool paintNow)
{
    DJ_Form *form = Current_DJ_Form();
    QTreeWidget *list = form ? form->TvmDataList() : nullptr;
    Main_Window_Face *main = Main_Face();
    if (!list || !main)
        return;
    // Shown at once when it changes (a registration is shown next, which
    // may take a while); the same count needs no painting.
    const QString count =
        QStringLiteral("共有") + QString::number(List_Registration_Count(list)) + QStringLiteral("个项目");
    if (main->Panel_Text(3) == count)
        return;
    main->Set_Panel_Text(3, count);
    if (paintNow)
        main->Paint_Status_Bar();
}

QString DJH_Of_Node(const QTreeWidgetItem *node)
{
    const QString text = node ? node->text(0) : QString();
    return text == New_Record_Node_Text() ? QString() : text;
}

void Show_DJ_Data()
{
    DJ_Form *form = Current_DJ_Form();
    QTreeWidget *list = form ? form->TvmDataList() : nullptr;
    if (!list)
        return;
    QTreeWidgetItem *node = list->currentItem();
    if (!node) {
        Show_Node_Count();
        return;
    }
    Cur_DJH = DJH_Of_Node(node);
    Show_Cur_DJH();
}

void Show_Cur_DJH()
{
    DJ_Form *form = Current_DJ_Form();
    if (!form || !form->TvmDataList())
        return;

    Show_Node_Count();

    const QString djh = Cur_DJH;
    Clear_Form(false, djh.isEmpty());
    if (QAbstractButton *edit = form->Command2())
        edit->setEnabled(true);

    if (djh.isEmpty()) {
        form->KnPic_Paint();
        Filling_Form = false;
        form->Show_Page(0);
        if (QAbstractButton *edit = form->Command2())
            edit->setEnabled(false);
        return;
    }

    // Without a row of 登记 the form stays empty; a table without a row (or
    // whose read fails) leaves its boxes empty, and without a 坐标 row both
    // grids show empty.
    Filling_Form = true;
    QList<std::pair<QString, Recordset>> rows;  // array and the row it was filled from
    // An array's boxes emptied (the coordinates' with their grids).
    const auto empty = [&](const QString &array) {
        Fill_Step([&] {
            Empty_Boxes(*form, array);
            if (array == QLatin1String("Kn6Data"))
                Empty_Grids(*form);
        });
    };
    const auto filled = [&](const QString &array) {
        return std::any_of(rows.cbegin(), rows.cend(),
                           [&](const auto &row) { return row.first == array && !row.second.Eof(); });
    };
    const auto fill = [&](const QString &array) {
        const bool found = Fill_DJ_Array_From(
            *form, array,
            [&] {
                Recordset rs = Read_DJ_Row(DJ_Table_Of_Array(array), djh);
                rows.append({array, rs});
                return rs;
            },
            true);
        if (!filled(array))
            empty(array);
        return found;
    };
    if (fill(QStringLiteral("Kn1Data"))) {
        fill(QStringLiteral("Kn2Data"));
        fill(QStringLiteral("Kn3Data"));
        Fill_Step([&] { form->view_zycl(djh); });
        fill(QStringLiteral("Kn6Data"));
        // Without a 坐标 row both grids show empty; untouched, they change
        // nothing stored (the bounds of 停办 stay as they are).
        if (!rows.isEmpty() && rows.last().first == QLatin1String("Kn6Data") && rows.last().second.Eof())
            Coord_Kept.untouched[0] = Coord_Kept.untouched[1] = true;
    } else {
        for (const QString &array : {QStringLiteral("Kn2Data"), QStringLiteral("Kn3Data"), QStringLiteral("Kn6Data")})
            empty(array);
        form->Init_Zycl_Flex();
    }
    // The grids were filled from a 坐标 row and drew the sketch; otherwise
    // the emptied sketch is drawn here.
    const bool sketched = std::any_of(rows.cbegin(), rows.cend(), [](const auto &row) {
        return row.first == QLatin1String("Kn6Data") && !row.second.Eof();
    });
    if (!sketched)
        form->KnPic_Paint();
    // What was shown, once every box holds its text, so that a save without
    // an edit writes the rows back as they were.
    for (const auto &[array, rs] : rows)
        Fill_Step([&] {
            const QString table = DJ_Table_Of_Array(array);
            Remember_Shown_Row(form->Boxes(array), table, DB_Conn->Columns(table), rs, djh);
        });
    Filling_Form = false;
}
