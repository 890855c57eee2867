/*
 * Lets the user set search conditions for the navigator, then opens a matching registration.
 * Command6_Click empties the shared Query_Conditions, runs the dialog modally, rebuilds the lists
 * and picks a node. Inside the dialog, OK sends the raw box texts through Check_Query_Boxes, which
 * touches no widget; the resulting filter goes to Query_Conditions and the raw texts to
 * Query_Text, from which the next dialog is filled. The two trees feed codes into their boxes
 * through Picked signals. Attach_Query must have run for a click on the query button to get here.
 */
#include "navigation/frm_query.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>

#include "common/numbers.h"
#include "common/text.h"
#include "form/form_host.h"
#include "form/new_tab.h"
#include "navigation/navigator.h"
#include "navigation/query_region_tree.h"
#include "platform/dialog_look.h"
#include "platform/msgbox.h"
#include "platform/twips.h"
#include "records/dj_commands.h"
#include "records/registration_list.h"
#include "reserves/mineral_tree.h"
#include "services/globals.h"
#include "shell/dialog_convention.h"
#include "shell/frm_para.h"

std::array<QString, Query_Box_Count> Query_Text;

void Reset_Query_Text() { Query_Text.fill(QString()); }

namespace {

// The values index text1_, Query_Text and the texts given to Check_Query_Boxes alike, so a
// renumbering has to reach all of them. They do not follow the order on screen; Box_Order holds
// that and must name each box once.
enum Box {
    Box_Year = 0,
    Box_Holder = 1,
    Box_Area_Name = 2,
    Box_Mine_Name = 3,
    Box_Region = 4,
    Box_Area_Number = 5,
    Box_Mineral = 6,
    Box_Number = 7,
};

// The boxes from the top of the frame to its bottom: the order of Up, Down
// and Enter, and of Tab.
constexpr int Box_Order[Query_Box_Count] = {Box_Number,    Box_Year,        Box_Mineral,   Box_Holder,
                                            Box_Area_Name, Box_Area_Number, Box_Mine_Name, Box_Region};

// Layout in twips.
constexpr int Form_Width = 7410;
constexpr int Form_Height = 4575;
constexpr int Frame_Left = 150;
constexpr int Frame_Top = 720;
constexpr int Frame_Width = 7110;
constexpr int Frame_Height = 3090;
constexpr int Row_Top = 360;
// Seven rows fit the frame: the last starts at 360 + 6 * 375 = 2610 and ends at 2910, inside the
// height of 3090. An eighth would end at 3285 and be cut off.
constexpr int Row_Step = 375;
constexpr int Box_Height = 300;
constexpr int Label_Left = 120;
constexpr int Label_Width = 1500;
constexpr int Box_Left = 1650;
constexpr int Box_Width = 5220;
// 1650 + 4860 = 6510 leaves a gap of 30 before the "..." button, whose right edge, 6540 + 330 =
// 6870, lines up with that of the full-width boxes (1650 + 5220).
constexpr int Button_Box_Width = 4860;  // a box with "..." beside it
constexpr int Dots_Left = 6540;
constexpr int Dots_Width = 330;
constexpr int Year_Width = 1380;
constexpr int Mineral_Label_Left = 3210;
constexpr int Mineral_Label_Width = 1000;
constexpr int Mineral_Left = 4260;
constexpr int Mineral_Width = 2250;
constexpr int Region_Tree_Width = 3500;
constexpr int Mineral_Tree_Width = 2500;
constexpr int Tree_Height = 2000;

}  // namespace

// The checks run one after another and the first failure returns, so one message is shown at a
// time. The free-text boxes have no check and cannot be refused.
Query_Check Check_Query_Boxes(const std::array<QString, Query_Box_Count> &texts)
{
    Query_Check check;
    auto value = [&](int box) { return VB_Trim(texts[box]); };
    // Hands back a copy of the result, so a check can return it directly. The filter in a refused
    // result is empty and must not be taken for conditions.
    auto refuse = [&](int box, const char *message) {
        check.Refused_Box = box;
        check.Message = QString::fromUtf8(message);
        check.Filter = Query_Filter();
        return check;
    };

    const QString year = value(Box_Year);
    // The length is taken after trimming: " 215" fills the four places of the box but counts as
    // three digits and is refused, while "2015" passes.
    if (!year.isEmpty() && !(year.size() == 4 && All_Digits(year)))
        return refuse(Box_Year, "请填写4位数值！");
    const QString number = value(Box_Number);
    if (!number.isEmpty() && !Is_Numeric(number))
        return refuse(Box_Number, "请填写数字！");
    const QString region = value(Box_Region);
    if (!region.isEmpty() && !Is_Numeric(region))
        return refuse(Box_Region, "请填写数值型代码！");
    // The mineral code is compared as a number; anything but digits would
    // make a condition that no registration meets.
    const QString mineral = value(Box_Mineral);
    if (!mineral.isEmpty() && !All_Digits(mineral))
        return refuse(Box_Mineral, "请填写数字型矿种代码！");

    // Reached when no check has refused. The filter gets the trimmed texts, and a box of blanks
    // gives an empty string, which sets no condition.
    check.Filter.Year = year;
    check.Filter.Number = number;
    check.Filter.Holder = value(Box_Holder);
    check.Filter.Area_Name = value(Box_Area_Name);
    check.Filter.Mine_Name = value(Box_Mine_Name);
    check.Filter.Region = region;
    check.Filter.Area_Number = value(Box_Area_Number);
    check.Filter.Mineral = mineral;
    return check;
}

// ---------------------------------------------------------------------------
// The dialog.

FrmQuery::FrmQuery(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmQuery"));
    Make_Fixed_Dialog(this, QStringLiteral("查询条件设置"), Form_Width, Form_Height);
    Place_Dialog_Banner(this, Form_Width, QStringLiteral("数据查询条件设置"), QPixmap());

    // The boxes and labels are children of this frame, so their positions count from its corner;
    // the trees are children of the dialog. Code that places a tree beside a box has to add the
    // frame's position.
    frame1_ = new QGroupBox(QStringLiteral("查询条件"), this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    frame1_->setGeometry(Twips_Rect(Frame_Left, Frame_Top, Frame_Width, Frame_Height));

    auto rowTop = [](int row) { return Row_Top + row * Row_Step; };
    auto label = [&](const char *caption, int left, int top, int width) {
        auto *l = new QLabel(QString::fromUtf8(caption), frame1_);
        l->setGeometry(Twips_Rect(left, top, width, Box_Height));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    // A maxLength of 0 leaves the line edit's own limit in place. Each index of text1_ must be
    // filled by one call, because the loops further down use all the pointers without a null
    // check.
    auto box = [&](int index, int left, int top, int width, int maxLength) {
        auto *b = new QLineEdit(frame1_);
        b->setObjectName(QStringLiteral("Text1(%1)").arg(index));
        b->setGeometry(Twips_Rect(left, top, width, Box_Height));
        if (maxLength > 0)
            b->setMaxLength(maxLength);
        // A line edit handles key presses itself; the filter sees them first and can turn Up, Down
        // and Enter into moves between boxes.
        b->installEventFilter(this);
        text1_[index] = b;
    };
    auto dots = [&](const char *name, int top) {
        return Add_Button(frame1_, QString::fromUtf8(name), QStringLiteral("..."),
                          Twips_Rect(Dots_Left, top, Dots_Width, Box_Height));
    };

    // One row a condition, top to bottom.
    label("登 记 号：", Label_Left, rowTop(0), Label_Width);
    box(Box_Number, Box_Left, rowTop(0), Box_Width, 0);
    label("登记年度：", Label_Left, rowTop(1), Label_Width);
    box(Box_Year, Box_Left, rowTop(1), Year_Width, 4);
    label("矿种：", Mineral_Label_Left, rowTop(1), Mineral_Label_Width);
    box(Box_Mineral, Mineral_Left, rowTop(1), Mineral_Width, 5);
    command1_ = dots("Command1", rowTop(1));
    label("采矿权人：", Label_Left, rowTop(2), Label_Width);
    box(Box_Holder, Box_Left, rowTop(2), Box_Width, 0);
    label("矿区名称：", Label_Left, rowTop(3), Label_Width);
    box(Box_Area_Name, Box_Left, rowTop(3), Box_Width, 0);
    label("矿区编号：", Label_Left, rowTop(4), Label_Width);
    box(Box_Area_Number, Box_Left, rowTop(4), Box_Width, 0);
    label("矿山名称：", Label_Left, rowTop(5), Label_Width);
    box(Box_Mine_Name, Box_Left, rowTop(5), Box_Width, 0);
    label("所在政区代码：", Label_Left, rowTop(6), Label_Width);
    box(Box_Region, Box_Left, rowTop(6), Button_Box_Width, 6);
    command3_ = dots("Command3", rowTop(6));

    Place_Button_Rule(this, Form_Width, Frame_Top + Frame_Height + 60);
    // Neither button is a default one: Enter in a box moves to the next box,
    // from the last box to "确 定". Enter on a button that has the focus
    // presses it.
    ok_ = Add_Button(this, QStringLiteral("Command2(0)"), QStringLiteral("确 定"), Twips_Rect(4560, 4020, 1215, 390));
    cancel_ =
        Add_Button(this, QStringLiteral("Command2(1)"), QStringLiteral("取 消"), Twips_Rect(5955, 4020, 1215, 390));
    for (QPushButton *button : {ok_, cancel_})
        button->installEventFilter(this);

    // The trees stand over the frame, hidden until asked for.
    treeView1_ = new Mineral_Code_Tree(this);
    treeView1_->hide();
    treeView2_ = new Query_Region_Tree(this);
    treeView2_->hide();

    // setTabOrder links two widgets at a time, so the loop carries the box before; the first one
    // has none. After the loop previous is the region box, the last in Box_Order, and the two
    // buttons follow it.
    QWidget *previous = nullptr;
    for (const int index : Box_Order) {
        if (previous)
            setTabOrder(previous, text1_[index]);
        previous = text1_[index];
    }
    setTabOrder(previous, ok_);
    setTabOrder(ok_, cancel_);

    connect(ok_, &QPushButton::clicked, this, [this] { Command2_Click(0); });
    connect(cancel_, &QPushButton::clicked, this, [this] { Command2_Click(1); });
    connect(command1_, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(command3_, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(treeView1_, &Mineral_Code_Tree::Picked, this, &FrmQuery::Mineral_Picked);
    connect(treeView2_, &Query_Region_Tree::Picked, this, &FrmQuery::Region_Picked);

    // Load: the texts of the last OK.
    for (int i = 0; i < Query_Box_Count; ++i)
        text1_[i]->setText(Query_Text[i]);
    text1_[Box_Number]->setFocus();
    Apply_Dialog_Convention(this, QString());
}

QLineEdit *FrmQuery::Text1(int index) const { return index >= 0 && index < Query_Box_Count ? text1_[index] : nullptr; }

QPushButton *FrmQuery::Command2(int index) const { return index == 0 ? ok_ : index == 1 ? cancel_ : nullptr; }

void FrmQuery::Command2_Click(int index)
{
    // Cancel skips the checks, so a box with a bad text cannot keep the dialog open.
    if (index == 1) {
        Query_Conditions = Query_Filter();
        reject();
        return;
    }
    if (index != 0)
        return;
    std::array<QString, Query_Box_Count> texts;
    for (int i = 0; i < Query_Box_Count; ++i)
        texts[i] = text1_[i]->text();
    // Checked as a whole before anything is stored: a refused OK leaves the
    // conditions as they were, however the dialog is closed afterwards.
    const Query_Check check = Check_Query_Boxes(texts);
    if (!check.Ok()) {
        Msg_Box(check.Message, vbOKOnly | vbInformation, QStringLiteral("提示"));
        text1_[check.Refused_Box]->setFocus();
        return;
    }
    Query_Conditions = check.Filter;
    // Stored as typed, unlike the filter: for " 12 " in the number box the condition is "12", but
    // the next opening shows " 12 " again.
    Query_Text = texts;
    accept();
}

void FrmQuery::Command1_Click()
{
    // An empty tree stands for "not loaded yet", so later clicks show the loaded tree again
    // without another load.
    if (treeView1_->topLevelItemCount() == 0)
        treeView1_->Load_Kclb_Tree();
    // In twips the tree starts at 150 + 4260 = 4410 from the left and 720 + 735 + 300 = 1755 from
    // the top. It ends at 3755, within the form height of 4575.
    const QLineEdit *mineral = text1_[Box_Mineral];
    // Directly under the box.
    treeView1_->setGeometry(frame1_->x() + mineral->x(), frame1_->y() + mineral->y() + mineral->height(),
                            Px(Mineral_Tree_Width), Px(Tree_Height));
    treeView1_->show();
    treeView1_->raise();
}

void FrmQuery::Command3_Click()
{
    if (Province_Code == 0)
        Show_FrmPara();
    // The region box is in the last row, where a tree of 2000 below it would run past the form.
    // Above it, the tree reaches from 720 + 2610 - 2000 = 1330 down to 3330, the top of the box.
    const QLineEdit *region = text1_[Box_Region];
    // Directly above the box, ending at its upper edge.
    treeView2_->setGeometry(frame1_->x() + region->x(), frame1_->y() + region->y() - Px(Tree_Height),
                            Px(Region_Tree_Width), Px(Tree_Height));
    treeView2_->show();
    treeView2_->raise();
    treeView2_->setFocus();
    treeView2_->Load_Xzq_Picker();
}

void FrmQuery::Form_Click() { treeView2_->hide(); }

void FrmQuery::Mineral_Picked(const Mineral_Pick &pick)
{
    text1_[Box_Mineral]->setText(QString::number(pick.Mineral_Code));
}

void FrmQuery::Region_Picked(const QString &code)
{
    QLineEdit *box = text1_[Box_Region];
    box->setText(code);
    // The end is measured on the box and not on the code, since the box keeps at most six
    // characters.
    box->setCursorPosition(box->text().size());
}

void FrmQuery::mousePressEvent(QMouseEvent *event)
{
    // A press that a child widget accepts, such as one in a text box, does not arrive here and
    // leaves the region picker open.
    QDialog::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        Form_Click();
}

// Finds the box in Box_Order and goes step places on: from the mineral box, 1 gives the holder and
// -1 the year. Returns null beyond either end and for a box not in the table.
QLineEdit *FrmQuery::Box_After(QLineEdit *box, int step) const
{
    for (int i = 0; i < Query_Box_Count; ++i)
        if (text1_[Box_Order[i]] == box) {
            const int next = i + step;
            return next >= 0 && next < Query_Box_Count ? text1_[Box_Order[next]] : nullptr;
        }
    return nullptr;
}

bool FrmQuery::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        // Null when the watched object is one of the two buttons, so arrow keys on a button fall
        // through to the default handling.
        auto *box = qobject_cast<QLineEdit *>(watched);
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (enter && (watched == ok_ || watched == cancel_)) {
            static_cast<QPushButton *>(watched)->click();
            return true;
        }
        if (box && (key == Qt::Key_Up || key == Qt::Key_Down || enter)) {
            // Up from the first box finds no neighbour and leaves the focus where it is; Down or
            // Enter from the last box goes on to the OK button.
            QLineEdit *next = Box_After(box, key == Qt::Key_Up ? -1 : 1);
            if (next)
                next->setFocus(Qt::TabFocusReason);
            else if (key != Qt::Key_Up)
                ok_->setFocus(Qt::TabFocusReason);
            // Swallowed even when the focus did not move: an Enter passed on would reach QDialog,
            // which can answer it by pressing a default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// The query button.

void Show_FrmQuery(QWidget *parent)
{
    // The result of exec is not needed: the outcome is passed on through Query_Conditions.
    FrmQuery dialog(parent);
    dialog.exec();
}

void Command6_Click()
{
    NewTab *form = NewTab_If_Loaded();
    if (!form)
        return;
    // Opening the first registration of the new list drops unsaved edits,
    // as choosing another registration would: ask first.
    if (!Confirm_Leave_DJ())
        return;
    // Emptied before the dialog opens because Esc or the title bar closes it without passing
    // through Command2_Click. Such a closing then has the same effect as Cancel: the refresh below
    // runs without conditions.
    Query_Conditions = Query_Filter();
    Show_FrmQuery(form);
    Data_All_Refresh();
    // Looked up again instead of reusing the earlier pointer, as the dialog's event loop and the
    // refresh have run in between. A missing form or list ends the work here.
    form = NewTab_If_Loaded();
    QTreeWidget *records = form ? form->TvmDataList() : nullptr;
    if (!records)
        return;
    QTreeWidgetItem *first = records->topLevelItemCount() > 0 ? records->topLevelItem(0) : nullptr;
    // A top-level node without children is a registration or the "..." node; a mining area has its
    // mines below it.
    if (first && first->childCount() == 0) {
        Select_Node_Silently(records, first);
        TvmDataList_NodeClick(first);
        return;
    }
    // Nothing to open first: a tree begins with a mining area, and a region
    // mode lists no registration until a county is chosen. The registration
    // shown before may be filtered out: none is shown.
    Clear_Shown_DJ();
}

void Attach_Query()
{
    auto plug = [](NewTab &form) {
        QPushButton *button = form.Command6();
        // The property marks a button that is already connected. Without it a second plug on the
        // same form would make one click run the query twice.
        if (!button || button->property("Query_Attached").toBool())
            return;
        button->setProperty("Query_Attached", true);
        QObject::connect(button, &QPushButton::clicked, button, [] { Command6_Click(); });
    };
    // The step serves forms created later; a form that already exists has passed that point and is
    // plugged directly below.
    Add_NewTab_Step(NewTab_Step::Created, plug);
    if (NewTab *form = NewTab_If_Loaded())
        plug(*form);
}
