#include "records/frm_yyzy.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

#include "common/dates.h"
#include "common/text.h"
#include "coordinates/coord_text.h"
#include "db/database.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "records/dj_commands.h"
#include "records/dj_form.h"
#include "records/dj_show.h"
#include "records/kn_row.h"
#include "records/record_globals.h"
#include "records/registration_list.h"
#include "shell/field_conversion.h"
#include "shell/frm_para.h"
#include "shell/globals.h"
#include "shell/main_window.h"

namespace {

// Twips to pixels (15 twips a pixel on screen).
int Px(int twips) { return (twips + 7) / 15; }

void Show_Db_Error(const Db_Error &e) { Show_Error_Box(e.Number, e.Source, e.Description); }

// Runs one step of the pre-fill; a failure is shown and the pre-fill goes on
// with the next step.
template <typename F>
void Step(F &&f)
{
    try {
        f();
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
    }
}

// The columns of 占用 that the first page shows, then the five columns of
// 停办 that 占用 lacks, read as empty texts so that every box finds its field.
const QString Zy_Select = QStringLiteral(
    "SELECT 登记号, 采矿权人, 行政区代码, 通讯地址, 邮政编码, 电话号码, 电子邮箱, 矿区名称, 矿山名称, 矿区编号, "
    "所属矿山编号, 经济类型码, 经济类型, 县城名, 方位, 至县直距, 中心点X坐标, 中心点Y坐标, 东经起, 东经止, "
    "北纬起, 北纬止, 开采方式, 剥离系数, 矿体总数, 总厚度, 主矿体名称, 主矿体形态, 主矿体长度, 主矿体宽度, "
    "主矿体厚度, 主矿体倾向, 主矿体倾角, 矿体最小埋深, 矿体最大埋深, 有益有害指标, 截止日期, 原登记号, 备注, "
    "'' AS 采矿能力, '' AS 选矿能力, '' AS 投产日期, '' AS 停办日期, '' AS 停办原因 "
    "FROM 占用 WHERE 登记号 = ?");

// Table names come from the program's own constants only.
Recordset Read_Row(const QString &table, const QString &number)
{
    return DB_Conn->Query(QStringLiteral("SELECT * FROM \"%1\" WHERE 登记号 = ?").arg(table), {number});
}

// Every box takes the text of the field its tool-tip names, converted by the
// field's own type; a field the row lacks is reported and the next box filled.
void Fill_Boxes(const QList<QWidget *> &boxes, const Recordset &rs)
{
    for (QWidget *box : boxes)
        Step([&] {
            const Field f = rs.Field(Box_Column(box));
            Set_Box_Text(box, Field_To_Text(f.Type(), f));
        });
}

// Each date column that is neither Null nor empty goes into its year, month
// and day boxes; otherwise the three keep what Fill_Boxes gave them.
void Split_Dates(const QList<QWidget *> &boxes, const Recordset &rs)
{
    for (int i = 0; i + 2 < boxes.size(); ++i) {
        const QString column = Box_Column(boxes[i]);
        if (!Is_DJ_Date_Column(column))
            continue;
        Step([&] {
            const QString stored = Get_Field_Str(rs.Field(column));
            if (stored.isEmpty())
                return;
            Set_Box_Text(boxes[i], Get_Date_Part(stored, QStringLiteral("年")));
            Set_Box_Text(boxes[i + 1], Get_Date_Part(stored, QStringLiteral("月")));
            Set_Box_Text(boxes[i + 2], Get_Date_Part(stored, QStringLiteral("日")));
        });
        i += 2;
    }
}

void Select_Combos(const QList<QComboBox *> &combos, const Recordset &rs)
{
    for (QComboBox *combo : combos)
        Step([&] { Select_Combo_Item(combo, Get_Field_Str(rs.Field(combo->toolTip()))); });
}

void Select_Group(const QList<QCheckBox *> &group, const Recordset &rs)
{
    if (group.isEmpty())
        return;
    Step([&] { Select_Option_Item(group, Get_Field_Str(rs.Field(group.first()->toolTip()))); });
}

// The telephone's area code and number go into the two boxes bound to it.
void Split_Phone(const QList<QWidget *> &boxes, const Recordset &rs)
{
    Step([&] {
        const auto [area, number] = Split_Phone_Text(Get_Field_Str(rs.Field(Phone_Column)));
        const int first = Find_Box(boxes, Phone_Column);
        if (first < 0)
            return;
        Set_Box_Text(boxes[first], area);
        for (int i = first + 1; i < boxes.size(); ++i)
            if (Box_Column(boxes[i]) == Phone_Column) {
                Set_Box_Text(boxes[i], number);
                break;
            }
    });
}

} // namespace

// ---------------------------------------------------------------------------
// The pre-fill.

void Get_Data_ZY(const QString &number)
{
    DJ_Form *form = Current_DJ_Form();
    if (!form) {
        // Referring to the form window opens it. Just opened, it shows no
        // registration: the pre-fill is a new one, and a save must not find
        // the rows of whatever registration was shown before it was closed.
        if (TabMain *w = Main_Window_If_Loaded())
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

    // 登记: the cover and review pages. Without a row the form stays cleared.
    bool registered = true;
    Step([&] {
        const Recordset rs = Read_Row(QStringLiteral("登记"), number);
        if (rs.Eof()) {
            registered = false;
            return;
        }
        Fill_Boxes(kn1, rs);
        // The form keeps the number it stands for.
        if (!kn1.isEmpty())
            Set_Box_Text(kn1.first(), kept);
        Split_Dates(kn1, rs);
    });
    if (!registered) {
        Filling_Form = false;
        return;
    }

    // 占用: the first page.
    Step([&] {
        const Recordset rs = DB_Conn->Query(Zy_Select, {number});
        if (rs.Eof())
            return;
        const QList<QWidget *> kn2 = form->Boxes(QStringLiteral("Kn2Data"));
        Fill_Boxes(kn2, rs);
        Split_Phone(kn2, rs);
        Split_Dates(kn2, rs);
        Select_Combos(form->Combo5(), rs);
        Select_Group(form->Check11(), rs);
        Select_Group(form->Check12(), rs);
    });

    // 报告: the report boxes of the first page.
    Step([&] {
        const Recordset rs = Read_Row(QStringLiteral("报告"), number);
        if (rs.Eof())
            return;
        const QList<QWidget *> kn3 = form->Boxes(QStringLiteral("Kn3Data"));
        Fill_Boxes(kn3, rs);
        Select_Combos(form->Combo1(), rs);
        Split_Dates(kn3, rs);
    });

    // 坐标: areas, elevations, both grids and the sketch.
    Step([&] {
        const Recordset rs = Read_Row(QStringLiteral("坐标"), number);
        if (rs.Eof())
            return;
        Fill_Boxes(form->Boxes(QStringLiteral("Kn6Data")), rs);
        const QString columns[] = {QStringLiteral("矿权坐标"), QStringLiteral("计算坐标")};
        for (int i = 0; i < 2; ++i)
            Step([&] {
                const Field f = rs.Field(columns[i]);
                Coord_Text = f.Is_Null() ? QString() : Coord_Str_To_Text(Get_Field_Str(f));
                form->Init_Flex(i);
            });
        form->KnPic_Paint();
    });

    Filling_Form = false;
    Set_Toolbar_Button(QStringLiteral("SAVE"), true);
    Sync_DJ_Menu();
}

// ---------------------------------------------------------------------------
// The dialog.

Frm_Yyzy::Frm_Yyzy(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm引用占用"));
    setWindowTitle(QStringLiteral("引用占用数据"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(Px(7410), Px(3945));

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("ListView1"));
    list_->setGeometry(Px(45), Px(45), Px(7290), Px(3135));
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

    pick_ = new QPushButton(QStringLiteral("引  用"), this);
    pick_->setObjectName(QStringLiteral("Command1(0)"));
    pick_->setGeometry(Px(1275), Px(3315), Px(1230), Px(330));
    pick_->setEnabled(false);
    cancel_ = new QPushButton(QStringLiteral("取  消"), this);
    cancel_->setObjectName(QStringLiteral("Command1(1)"));
    cancel_->setGeometry(Px(4545), Px(3330), Px(1230), Px(330));
    // Neither is the default button: Enter does not pick.
    for (QPushButton *b : {pick_, cancel_}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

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

void Frm_Yyzy::Pick()
{
    const QList<QTreeWidgetItem *> selected = list_->selectedItems();
    if (selected.isEmpty())
        return;
    Get_Data_ZY(Selected_Number());
}

void Frm_Yyzy::ListView1_DblClick()
{
    if (list_->selectedItems().isEmpty())
        return;
    Pick();
    accept();
}

void Frm_Yyzy::Command1_Click(int index)
{
    if (index == 0) {
        Pick();
        accept();
    } else {
        reject();
    }
}

// ---------------------------------------------------------------------------

void Show_Frm_Yyzy(QWidget *opener)
{
    if (!opener)
        opener = Main_Window_If_Loaded();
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
    FrmPara_Hooks().Get_Data_All = [] { Get_Data_All(); };
}
