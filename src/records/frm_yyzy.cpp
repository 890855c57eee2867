#include "records/frm_yyzy.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

#include "common/text.h"
#include "db/database.h"
#include "platform/dialog_look.h"
#include "platform/msgbox.h"
#include "platform/twips.h"
#include "records/dj_commands.h"
#include "records/dj_form.h"
#include "records/dj_show.h"
#include "records/kn_fill.h"
#include "records/record_globals.h"
#include "records/registration_list.h"
#include "services/field_conversion.h"
#include "services/globals.h"
#include "shell/frm_para.h"
#include "shell/window_hooks.h"

namespace {

// The columns of 占用 that the first page shows, then the five columns of
// 停办 that 占用 lacks, read as empty texts so that every box finds its field.
const QString Zy_Select = QStringLiteral(
    "SELECT 登记号, 采矿权人, 行政区代码, 通讯地址, 邮政编码, 电话号码, 电子邮箱, 矿区名称, 矿山名称, 矿区编号, "
    "所属矿山编号, 经济类型码, 经济类型, 县城名, 方位, 至县直距, 中心点X坐标, 中心点Y坐标, 东经起, 东经止, "
    "北纬起, 北纬止, 开采方式, 剥离系数, 矿体总数, 总厚度, 主矿体名称, 主矿体形态, 主矿体长度, 主矿体宽度, "
    "主矿体厚度, 主矿体倾向, 主矿体倾角, 矿体最小埋深, 矿体最大埋深, 有益有害指标, 截止日期, 原登记号, 备注, "
    "'' AS 采矿能力, '' AS 选矿能力, '' AS 投产日期, '' AS 停办日期, '' AS 停办原因 "
    "FROM 占用 WHERE 登记号 = ?");

}  // namespace

// ---------------------------------------------------------------------------
// The pre-fill.

void Get_Data_ZY(const QString &number)
{
    DJ_Form *form = Current_DJ_Form();
    if (!form) {
        // Referring to the form window opens it. Just opened, it shows no
        // registration: the pre-fill is a new one, and a save must not find
        // the rows of whatever registration was shown before it was closed.
        if (Main_Window_Face *w = Main_Face())
            w->MENU_DJ_Click(0);
        form = Current_DJ_Form();
        if (!form)
            return;
        Cur_DJH.clear();
    }

    const QList<QWidget *> kn1 = form->Boxes(QStringLiteral("Kn1Data"));
    const QString kept = Box_Text(kn1.value(0));
    clear_data();
    Filling_Form = true;

    // 登记: the cover and review pages. Without a row the form stays
    // cleared, its number box too.
    if (!Fill_DJ_Array_From(*form, QStringLiteral("Kn1Data"),
                            [&] { return Read_DJ_Row(QStringLiteral("登记"), number); })) {
        Filling_Form = false;
        return;
    }
    // The form keeps the number it stands for.
    if (!kn1.isEmpty())
        Set_Box_Text(kn1.first(), kept);
    // The first page from 占用, the report boxes from 报告, the coordinates
    // page from 坐标; a table without a row leaves its boxes cleared.
    Fill_DJ_Array_From(*form, QStringLiteral("Kn2Data"), [&] { return DB_Conn->Query(Zy_Select, {number}); });
    Fill_DJ_Array_From(*form, QStringLiteral("Kn3Data"), [&] { return Read_DJ_Row(QStringLiteral("报告"), number); });
    Fill_DJ_Array_From(*form, QStringLiteral("Kn6Data"), [&] { return Read_DJ_Row(QStringLiteral("坐标"), number); });

    Filling_Form = false;
    Set_Toolbar_Button(QStringLiteral("SAVE"), true);
}

// ---------------------------------------------------------------------------
// The dialog.

Frm_Yyzy::Frm_Yyzy(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm引用占用"));
    Make_Fixed_Dialog(this, QStringLiteral("引用占用数据"), 7410, 3945);

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("ListView1"));
    // 宋体 9 pt, as the program's dialogs: a 13-digit number fits its column.
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    list_->setFont(font);
    list_->setGeometry(Twips_Rect(45, 45, 7290, 3135));
    list_->setColumnCount(6);
    list_->setHeaderLabels({QString(), QStringLiteral("登记号"), QStringLiteral("采矿权人"),
                            QStringLiteral("矿区(井田)名称"), QStringLiteral("矿区(井田)编号"),
                            QStringLiteral("所在行政区代码")});
    list_->setRootIsDecorated(false);
    list_->setItemsExpandable(false);
    list_->setUniformRowHeights(true);
    list_->setSortingEnabled(false);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setAllColumnsShowFocus(true);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QHeaderView *header = list_->header();
    header->setSectionsClickable(false);
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(0);
    header->resizeSection(0, 0);
    for (int c = 1; c < 6; ++c)
        header->resizeSection(c, Px(1440));

    // Neither button is the default: Enter does not pick.
    pick_ =
        Add_Button(this, QStringLiteral("Command1(0)"), QStringLiteral("引  用"), Twips_Rect(1275, 3315, 1230, 330));
    pick_->setEnabled(false);
    cancel_ =
        Add_Button(this, QStringLiteral("Command1(1)"), QStringLiteral("取  消"), Twips_Rect(4545, 3330, 1230, 330));

    connect(pick_, &QPushButton::clicked, this, [this] { Command1_Click(0); });
    connect(cancel_, &QPushButton::clicked, this, [this] { Command1_Click(1); });
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { ListView1_DblClick(); });

    Load_List();
}

void Frm_Yyzy::Load_List()
{
    list_->clear();
    try {
        const Recordset rs =
            DB_Conn->Query(QStringLiteral("SELECT 登记号, 采矿权人, 矿区名称, 矿区编号, 行政区代码 FROM 占用"));
        QList<QTreeWidgetItem *> rows;
        for (Recordset r = rs; !r.Eof(); r.Move_Next()) {
            auto *item = new QTreeWidgetItem;
            for (int c = 0; c < 5; ++c)
                item->setText(c + 1, Get_Field_Str(r.Field(c)));
            rows.append(item);
        }
        list_->addTopLevelItems(rows);
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
    }
    list_->setCurrentItem(nullptr);
    list_->clearSelection();
    pick_->setEnabled(list_->topLevelItemCount() > 0);
}

QString Frm_Yyzy::Selected_Number() const
{
    const QList<QTreeWidgetItem *> selected = list_->selectedItems();
    if (selected.isEmpty())
        return {};
    return VB_Trim(selected.first()->text(1));
}

bool Frm_Yyzy::Pick()
{
    const QList<QTreeWidgetItem *> selected = list_->selectedItems();
    if (selected.isEmpty())
        return true;
    const QString number = Selected_Number();
    // The pre-fill replaces what the form shows: unsaved edits are saved or
    // dropped first, as before every command that replaces them; Cancel (or
    // a save that failed) keeps them and fills nothing.
    if (!Confirm_Leave_Shown_DJ())
        return false;
    Get_Data_ZY(number);
    return true;
}

void Frm_Yyzy::ListView1_DblClick()
{
    if (list_->selectedItems().isEmpty())
        return;
    if (Pick())
        accept();
}

void Frm_Yyzy::Command1_Click(int index)
{
    if (index == 0) {
        if (Pick())
            accept();
    } else {
        reject();
    }
}

// ---------------------------------------------------------------------------

void Show_Frm_Yyzy(QWidget *opener)
{
    if (!opener)
        opener = Main_Window_Widget();
    Frm_Yyzy dialog(opener);
    // Centred over the window that opens it.
    if (opener) {
        const QRect over(opener->mapToGlobal(QPoint(0, 0)), opener->size());
        QRect frame = dialog.frameGeometry();
        frame.moveCenter(over.center());
        dialog.move(frame.topLeft());
    }
    dialog.exec();
}

void Register_Para_Dialogs()
{
    Register_FrmPara();
    Register_Command(QStringLiteral("Frm引用占用"), [] { Show_Frm_Yyzy(); });
    FrmPara_Hooks().Form_Open = [] { return Current_DJ_Form() != nullptr; };
    // A database that passed as a registration database may still have no
    // readable list of registrations: the list is left empty and the error
    // box says why.
    FrmPara_Hooks().Get_Data_All = [] {
        try {
            Get_Data_All();
        } catch (const Db_Error &e) {
            Show_Db_Error(e);
        }
    };
}
