#include "records/dj_show.h"

#include "common/dates.h"
#include "coordinates/coord_text.h"
#include "db/database.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "records/dj_form.h"
#include "records/kn_row.h"
#include "records/record_globals.h"
#include "records/registration_list.h"
#include "shell/field_conversion.h"
#include "shell/globals.h"
#include "shell/main_window.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QStatusBar>
#include <QTreeWidget>

#include <functional>

namespace {

void Show_Error(const Db_Error &e) { Show_Error_Box(e.Number, e.Source, e.Description); }

// The row of a table for a number; an empty recordset when there is none.
Recordset Read_Row(const QString &table, const QString &djh)
{
    // Table names come from the program's own constants only.
    return DB_Conn->Query(QStringLiteral("SELECT * FROM \"%1\" WHERE 登记号 = ?").arg(table), {djh});
}

// Every box of the array gets its column's text (columns the row lacks
// leave their box empty), then each date column its three parts.
void Fill_Boxes(const QList<QWidget *> &boxes, const Recordset &rs)
{
    for (QWidget *box : boxes) {
        try {
            const Field f = rs.Field(Box_Column(box));
            Set_Box_Text(box, Field_To_Text(f.Type(), f));
        } catch (const Db_Error &e) {
            Show_Error(e);  // a column the table lacks: the other boxes still load
        }
    }
    for (int i = 0; i + 2 < boxes.size(); ++i) {
        const QString column = Box_Column(boxes[i]);
        if (!Is_DJ_Date_Column(column))
            continue;
        const QString stored = Get_Field_Str(rs.Field(column));
        if (!stored.isEmpty()) {
            Set_Box_Text(boxes[i], Get_Date_Part(stored, QStringLiteral("年")));
            Set_Box_Text(boxes[i + 1], Get_Date_Part(stored, QStringLiteral("月")));
            Set_Box_Text(boxes[i + 2], Get_Date_Part(stored, QStringLiteral("日")));
        }
        i += 2;
    }
}

void Select_Combos(const QList<QComboBox *> &combos, const Recordset &rs)
{
    for (QComboBox *combo : combos)
        Select_Combo_Item(combo, Get_Field_Str(rs.Field(combo->toolTip())));
}

void Select_Group(const QList<QCheckBox *> &group, const Recordset &rs)
{
    if (group.isEmpty())
        return;
    Select_Option_Item(group, Get_Field_Str(rs.Field(group.first()->toolTip())));
}

// Runs one loading step; an error is shown and loading goes on.
template <typename F>
void Step(F &&f)
{
    try {
        f();
    } catch (const Db_Error &e) {
        Show_Error(e);
    }
}

} // namespace

void clear_data()
{
    DJ_Form *form = Current_DJ_Form();
    if (!form)
        return;
    Filling_Form = true;
    for (QWidget *box : form->Boxes(QStringLiteral("Kn1Data")))
        Set_Box_Text(box, QString());
    for (const auto &group : {form->Check11(), form->Check12()})
        for (QCheckBox *box : group)
            if (box->isChecked()) {
                box->setChecked(false);
                emit box->clicked(false);
            }
    for (const QString &array : {QStringLiteral("Kn2Data"), QStringLiteral("Kn3Data"), QStringLiteral("Kn6Data")})
        for (QWidget *box : form->Boxes(array))
            Set_Box_Text(box, QString());
    for (int i = 0; i < 2; ++i) {
        Coord_Text.clear();
        form->Init_Flex(i);
    }
    form->KnPic_Paint();
    for (const auto &combos : {form->Combo1(), form->Combo5()})
        for (QComboBox *combo : combos)
            combo->setCurrentIndex(-1);
    form->Init_Zycl_Flex();
    Filling_Form = false;
}

void Show_DJ_Data()
{
    DJ_Form *form = Current_DJ_Form();
    if (!form)
        return;
    QTreeWidget *list = form->TvmDataList();
    if (!list)
        return;

    const int nodes = List_Node_Count(list);
    if (TabMain *main = Main_Window_If_Loaded()) {
        main->Set_Panel_Text(3, QStringLiteral("共有") + QString::number(nodes - 1) + QStringLiteral("个项目"));
        main->SBar()->repaint();
    }

    QTreeWidgetItem *node = list->currentItem();
    if (!node)
        return;
    const QString djh = node->text(0);
    Cur_DJH = djh;
    clear_data();
    if (QAbstractButton *edit = form->Command2())
        edit->setEnabled(true);

    if (djh == New_Record_Node_Text()) {
        Cur_DJH.clear();
        Filling_Form = false;
        form->Show_Page(0);
        if (QAbstractButton *edit = form->Command2())
            edit->setEnabled(false);
        return;
    }

    Filling_Form = true;
    bool registered = true;
    Step([&] {
        const Recordset rs = Read_Row(QStringLiteral("登记"), djh);
        if (rs.Eof()) {
            registered = false;
            return;
        }
        Fill_Boxes(form->Boxes(QStringLiteral("Kn1Data")), rs);
    });
    if (!registered) {
        Filling_Form = false;
        return;
    }

    Step([&] {
        const Recordset rs = Read_Row(QStringLiteral("停办"), djh);
        if (rs.Eof())
            return;
        const QList<QWidget *> boxes = form->Boxes(QStringLiteral("Kn2Data"));
        Fill_Boxes(boxes, rs);
        const auto [area, number] = Split_Phone_Text(Get_Field_Str(rs.Field(Phone_Column)));
        const int p = Find_Box(boxes, Phone_Column);
        if (p >= 0) {
            Set_Box_Text(boxes[p], area);
            for (int i = p + 1; i < boxes.size(); ++i)
                if (Box_Column(boxes[i]) == Phone_Column) {
                    Set_Box_Text(boxes[i], number);
                    break;
                }
        }
        Select_Combos(form->Combo5(), rs);
        Select_Group(form->Check11(), rs);
        Select_Group(form->Check12(), rs);
    });

    Step([&] {
        const Recordset rs = Read_Row(QStringLiteral("报告"), djh);
        if (rs.Eof())
            return;
        Fill_Boxes(form->Boxes(QStringLiteral("Kn3Data")), rs);
        Select_Combos(form->Combo1(), rs);
    });

    Step([&] { form->view_zycl(djh); });

    Step([&] {
        const Recordset rs = Read_Row(QStringLiteral("坐标"), djh);
        if (rs.Eof())
            return;
        Fill_Boxes(form->Boxes(QStringLiteral("Kn6Data")), rs);
        const char16_t *columns[] = {u"矿权坐标", u"计算坐标"};
        for (int i = 0; i < 2; ++i) {
            const Field f = rs.Field(QString::fromUtf16(columns[i]));
            Coord_Text = f.Is_Null() ? QString() : Coord_Str_To_Text(Get_Field_Str(f));
            form->Init_Flex(i);
        }
        form->KnPic_Paint();
    });

    Filling_Form = false;
}
