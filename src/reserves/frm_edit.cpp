/*
 * Shows the mineral rows of one registration in a grid and lets the user fill, insert, delete and
 * leave them. A click or key move runs MSFlexGrid1_Click, which decides whether the current cell
 * may be changed and puts a small button on it; that button opens the mineral tree, a pick list or
 * a sub-dialog, whose result goes back into the same row. Each row lives in three places that must
 * move together: the visible texts in the grid, the codes in codes_ and the run descriptions in
 * runs_. The stored rows are found by a key built from those codes, so a database update has to
 * run while the grid still holds the old codes. The sub-dialogs get their row through shared
 * globals that are set just before they open.
 */
#include "reserves/frm_edit.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

#include "common/numbers.h"
#include "common/text.h"
#include "db/database.h"
#include "form/form_host.h"
#include "form/new_tab.h"
#include "form/summary_table.h"
#include "platform/dialog_look.h"
#include "platform/msgbox.h"
#include "records/record_globals.h"
#include "reserves/frm_kszl.h"
#include "reserves/frm_zycl.h"
#include "reserves/mineral_tree.h"
#include "reserves/reserve_rows.h"
#include "reserves/reserves_look.h"
#include "services/code_lookup.h"
#include "services/globals.h"
#include "shell/dialog_convention.h"

namespace {

// Lengths are in twips, 1440 to the inch, and go through Px before they reach a widget. For
// example, 8 mm is 8 × 1440 / 25.4 = 453.5, kept as 454.
constexpr int Dialog_Width = 8280, Dialog_Height = 4770;
constexpr int Grid_Left = 330, Grid_Top = 1110;
constexpr int Column0_Width = 454, Column_Width = 1020;  // 8 mm and 18 mm
constexpr double Row_Height = 7 * 1440.0 / 25.4;         // 7 mm
constexpr int Cell_Button_Width = 345, Cell_Button_Height = 315;
constexpr int Tree_Width = 3500, Tree_Height = 2000;
constexpr int List_Width = 2060, List_Height = 1500;

}  // namespace

// The order is the grid's column order, and Init_EditFlex indexes entries 0 to 7, so there must be
// at least eight titles.
QStringList FrmEdit::Column_Titles()
{
    return {QStringLiteral("序号"),           QStringLiteral("矿产代码及名称"), QStringLiteral("矿产组合"),
            QStringLiteral("统计对象及单位"), QStringLiteral("矿石类型"),       QStringLiteral("矿石品级"),
            QStringLiteral("矿石质量"),       QStringLiteral("资源储量")};
}

FrmEdit::FrmEdit(const QString &djh, QWidget *parent) : QDialog(parent), djh_(djh)
{
    setObjectName(QStringLiteral("FrmEdit"));
    setWindowTitle(Caption_Text());
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(Reserves_Font());
    setFixedSize(Px(Dialog_Width), Px(Dialog_Height));
    Apply_Dialog_Convention(this, Task_Text(), QString(), Task_Text_On_Close::Keep);  // stays after closing
    FrmEdit_Open = -1;
    // The order matters: Init_EditFlex and Set_Row_Buttons use widgets made by Build_Controls, and
    // the code arrays get their size in Init_EditFlex before rows are loaded into them.
    Build_Controls();
    Init_EditFlex();
    Clear_Code_Array();
    Set_Row_Buttons(false);
    tree_->Load_Kclb_Tree();
    // A database error is shown but does not stop the dialog from opening; it then holds whatever
    // was loaded before the error.
    try {
        Load_dic_List1(16, lists_[0], QStringLiteral("cb01"));
        Load_Edit_Rows();
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
    }
}

FrmEdit::~FrmEdit() { FrmEdit_Open = 0; }

void FrmEdit::Build_Controls()
{
    Add_Header_Band(this, Dialog_Width, Caption_Text());
    Add_Label(
        this,
        QStringLiteral("请依次点击列表框中对应的单元格，填写查明矿产资源储量及质量特征。填写主要组分平均含量数据的"
                       "行，无需再填写储量、基础储量、资源量类型编码和该类型的数量。"),
        570, 630, 7095, 375);

    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("MSFlexGrid1"));
    grid_->setHorizontalHeader(new Tight_Header(Qt::Horizontal, grid_));
    grid_->setItemDelegate(new Tight_Cell_Delegate(grid_));
    grid_->verticalHeader()->hide();
    grid_->setWordWrap(true);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Scrolling by whole rows keeps a full row at the top of the view.
    grid_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->horizontalHeader()->setMinimumSectionSize(1);
    grid_->verticalHeader()->setMinimumSectionSize(1);
    grid_->horizontalHeader()->setHighlightSections(false);
    grid_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->setStyleSheet(QStringLiteral("QHeaderView::section { background: #d4d0c8; border: 1px solid #808080; }"));
    // The signal gives table rows counted from 0, the methods here count from 1, hence the + 1. A
    // click on the cell that is already current changes no current cell, so this handler is what
    // brings the cell button back there.
    connect(grid_, &QTableWidget::cellClicked, this, [this](int row, int col) {
        if (col == 0)
            return;
        Set_Current_Cell(row + 1, col);
        MSFlexGrid1_Click();
    });
    // The cell button is a child of the dialog, not of the grid, so it would stay in place over
    // another row when the grid scrolls.
    connect(grid_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { command1_->hide(); });

    command1_ = new QPushButton(QStringLiteral("▼"), this);
    command1_->setObjectName(QStringLiteral("Command1"));
    QFont small = Reserves_Font();
    small.setPointSizeF(7.5);
    command1_->setFont(small);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would press one
    // of them.
    command1_->setAutoDefault(false);
    // Keyboard focus stays where it was when the button is clicked.
    command1_->setFocusPolicy(Qt::NoFocus);
    command1_->resize(Px(Cell_Button_Width), Px(Cell_Button_Height));
    command1_->hide();
    connect(command1_, &QPushButton::clicked, this, &FrmEdit::Command1_Click);

    tree_ = new Mineral_Code_Tree(this);
    tree_->setGeometry(Px(270), Px(3840), Px(855), Px(645));
    tree_->hide();
    connect(tree_, &Mineral_Code_Tree::Picked, this, &FrmEdit::Tree_Picked);

    const int listPlaces[3][2] = {{2460, 3750}, {3870, 3780}, {5490, 3750}};
    for (int i = 0; i < 3; ++i) {
        auto *list = new QListWidget(this);
        list->setObjectName(QStringLiteral("List1_%1").arg(i));
        // This geometry is provisional; Place_Picker moves and resizes the list each time it is
        // opened.
        list->setGeometry(Px(listPlaces[i][0]), Px(listPlaces[i][1]), Px(1245), Px(240));
        list->hide();
        // List1_Click reads the list's current item, so the item is made current first. Mouse
        // clicks and activation, for instance by Enter, take the same way.
        connect(list, &QListWidget::itemClicked, this, [this, i](QListWidgetItem *item) {
            lists_[i]->setCurrentItem(item);
            List1_Click(i);
        });
        connect(list, &QListWidget::itemActivated, this, [this, i](QListWidgetItem *item) {
            lists_[i]->setCurrentItem(item);
            List1_Click(i);
        });
        lists_[i] = list;
    }

    Place_Button_Rule(this, Dialog_Width, 4110);
    // The index is the command number that Command2_Click switches on, while the array order is
    // the order from left to right on the screen.
    const struct {
        int index, left;
        const char *text;
    } buttons[] = {{2, 2910, "插入行"}, {0, 4470, "删 除"}, {1, 6030, "退  出"}};
    for (const auto &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(b.text), this);
        button->setObjectName(QStringLiteral("Command2_%1").arg(b.index));
        button->setAutoDefault(false);
        button->setGeometry(Px(b.left), Px(4290), Px(1125), Px(285));
        const int index = b.index;
        connect(button, &QPushButton::clicked, this, [this, index] { Command2_Click(index); });
        command2_[b.index] = button;
    }

    // The cell button and the pickers act on the current cell: when the keys
    // move it, they follow it as a click would, so that no pick lands in a
    // row other than the one the button stands on.
    connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int col, int oldRow, int oldCol) {
        if (row != oldRow || col != oldCol)
            MSFlexGrid1_Click();
    });
}

// ---------------------------------------------------------------------------
// The grid

int FrmEdit::Rows() const { return grid_->rowCount() + 1; }

int FrmEdit::Grid_Data_Rows() const { return grid_->rowCount(); }

// A cell without an item reads as an empty string, so callers need not tell an untouched cell from
// a cleared one.
QString FrmEdit::TextMatrix(int row, int col) const
{
    if (row == 0) {
        const QTableWidgetItem *h = grid_->horizontalHeaderItem(col);
        return h ? h->text() : QString();
    }
    const QTableWidgetItem *item = grid_->item(row - 1, col);
    return item ? item->text() : QString();
}

void FrmEdit::Set_TextMatrix(int row, int col, const QString &text)
{
    if (row == 0) {
        grid_->setHorizontalHeaderItem(col, new QTableWidgetItem(text));
        return;
    }
    // Items are made on first write. Their flags leave out editing, so texts change only through
    // this method and the pickers.
    QTableWidgetItem *item = grid_->item(row - 1, col);
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        grid_->setItem(row - 1, col, item);
    }
    item->setText(text);
}

qint32 FrmEdit::Code_Array(int row, int col) const
{
    // Outside the arrays the code reads as 0, the same value as "no code chosen". Each row has
    // nine slots, so column 8 is still valid.
    if (row < 0 || row >= codes_.size() || col < 0 || col > 8)
        return 0;
    return codes_[row][col];
}

void FrmEdit::Set_Code_Array(int row, int col, qint32 code)
{
    if (row >= 0 && row < codes_.size() && col >= 0 && col <= 8)
        codes_[row][col] = code;
}

// Qt reports -1 when no cell is current; this becomes 0, the title row, which callers test with
// row <= 0.
int FrmEdit::Row() const { return grid_->currentRow() < 0 ? 0 : grid_->currentRow() + 1; }

int FrmEdit::Col() const { return grid_->currentColumn() < 0 ? 0 : grid_->currentColumn(); }

void FrmEdit::Set_Current_Cell(int row, int col)
{
    // The title row and rows past the end are ignored, and the current cell then stays as it was.
    if (row >= 1 && row < Rows())
        grid_->setCurrentCell(row - 1, col);
}

// Rebuilds the grid from nothing: texts, titles, codes and runs are all lost, so callers load the
// rows again afterwards. The row count never falls below Max_Mineral_Rows.
void FrmEdit::Init_EditFlex(int dataRows)
{
    grid_->setUpdatesEnabled(false);
    grid_->clear();
    grid_->setColumnCount(8);
    grid_->setRowCount(std::max(dataRows, Max_Mineral_Rows));
    grid_->horizontalHeader()->setFixedHeight(Px(Row_Height));
    const QStringList titles = Column_Titles();
    for (int c = 0; c < 8; ++c) {
        auto *h = new QTableWidgetItem(titles[c]);
        grid_->setHorizontalHeaderItem(c, h);
        grid_->setColumnWidth(c, Px(c == 0 ? Column0_Width : Column_Width));
    }
    for (int r = 0; r < grid_->rowCount(); ++r) {
        grid_->setRowHeight(r, Px(Row_Height));
        // The number belongs to the position, not to the data: inserting a row shifts columns 1 to
        // 7 and leaves this column alone.
        auto *number = new QTableWidgetItem(QString::number(r + 1));
        number->setFlags(Qt::ItemIsEnabled);
        number->setTextAlignment(Qt::AlignCenter);
        number->setBackground(QColor(0xd4, 0xd0, 0xc8));
        grid_->setItem(r, 0, number);
    }
    // The arrays are indexed by grid row, which starts at 1, so they need more entries than the
    // table has rows. With 30 table rows there are 32 entries, 0 to 31, and rows 1 to 30 index
    // directly.
    codes_ = QVector<std::array<qint32, 9>>(grid_->rowCount() + 2, std::array<qint32, 9>{});
    runs_ = QVector<QPair<QString, QString>>(grid_->rowCount() + 2);
    // Seven rows show, the title row included; the grid scrolls for the rest.
    const int columns = Px(Column0_Width) + 7 * Px(Column_Width);
    const int frame = 2 * grid_->frameWidth();
    // The frame and the scroll bar take their space from the widget, so both are added to keep the
    // columns fully visible. The height is 7 × 396.85 / 15 = 185.2, rounded to 185 pixels, plus
    // the frame.
    grid_->setGeometry(Px(Grid_Left), Px(Grid_Top), columns + frame + grid_->verticalScrollBar()->sizeHint().width(),
                       int(7 * Row_Height / 15.0 + 0.5) + frame);
    grid_->setUpdatesEnabled(true);
}

void FrmEdit::Clear_Code_Array()
{
    for (auto &row : codes_)
        row.fill(0);
    for (auto &run : runs_)
        run = {};
}

void FrmEdit::Load_dic_List1(qint16 tableNo, QListWidget *list, const QString &codeTable)
{
    // Items are appended without clearing, so a second call on the same list would double them.
    list->addItems(Code_List_Items(*DB_Conn, tableNo, codeTable));
}

// Writes stored rows from grid row 1 downwards without blanking the rows after them, so the grid
// must be freshly initialised.
void FrmEdit::Load_Edit_Rows()
{
    const std::vector<Mineral_Row> rows = Load_Mineral_Rows(*DB_Conn, djh_);
    // Every stored run gets its row, also beyond the rows a user may fill.
    if (int(rows.size()) > Grid_Data_Rows()) {
        Init_EditFlex(int(rows.size()));
        Clear_Code_Array();
    }
    for (int i = 0; i < int(rows.size()); ++i) {
        const int r = i + 1;
        for (int c = 1; c <= 7; ++c)
            Set_TextMatrix(r, c, rows[i].Text[c]);
        // Only columns 1 to 5 carry codes; columns 6 and 7 are texts alone.
        for (int c = 1; c <= 5; ++c)
            Set_Code_Array(r, c, rows[i].Code[c]);
        runs_[r] = {rows[i].Mean_Type, rows[i].Mean_Grade};
    }
}

// Builds the key from columns 1, 3, 4 and 5 plus the run descriptions. The combination in column 2
// is not part of it, so changing the combination leaves the key as it is.
Row_Key FrmEdit::Key_Of_Row(int row) const
{
    const QPair<QString, QString> run = row >= 0 && row < runs_.size() ? runs_[row] : QPair<QString, QString>();
    return Row_Key{Code_Array(row, 1), qint16(Code_Array(row, 3)),
                   Code_Array(row, 4), qint16(Code_Array(row, 5)),
                   run.first,          run.second};
}

// There is no separate flag: the text in column 6 alone marks a mean row, so whatever writes that
// cell also decides how the row is keyed, updated and deleted.
bool FrmEdit::Is_Mean_Row(int row) const { return TextMatrix(row, 6) == Mean_Content_Text(); }

// A row holds a mineral when its name shows or, for a stored mineral code
// that the code table does not name, when the code is there.
bool FrmEdit::Row_Filled(int row) const { return !TextMatrix(row, 1).isEmpty() || Code_Array(row, 1) != 0; }

// ---------------------------------------------------------------------------
// Cells and pickers

void FrmEdit::Click_Cell(int row, int col)
{
    // If this changes the current cell, the change signal already runs the click. The explicit
    // call covers a cell that was current before.
    Set_Current_Cell(row, col);
    MSFlexGrid1_Click();
}

QRect FrmEdit::Cell_Rect(int row, int col) const
{
    // visualRect gives viewport coordinates; they are mapped to the dialog because the button and
    // the pickers are its children.
    const QRect r = grid_->visualRect(grid_->model()->index(row - 1, col));
    return QRect(grid_->viewport()->mapTo(this, r.topLeft()), r.size());
}

void FrmEdit::Hide_Pickers()
{
    tree_->hide();
    for (QListWidget *l : lists_)
        l->hide();
    command1_->hide();
}

// The exit button is left out, so leaving stays possible on an empty row.
void FrmEdit::Set_Row_Buttons(bool enabled)
{
    command2_[0]->setEnabled(enabled);
    command2_[2]->setEnabled(enabled);
}

void FrmEdit::MSFlexGrid1_Click()
{
    // Hiding comes first so that every early return below leaves the cell without a button.
    Hide_Pickers();
    const int row = Row(), col = Col();
    // Insert and delete follow the row alone, so they are set before the tests that concern the
    // column.
    Set_Row_Buttons(row > 0 && Row_Filled(row));
    if (row <= 0 || col <= 0)
        return;
    const bool empty = !Row_Filled(row);
    if (empty && col != 1)
        return;  // a new row begins with its mineral
    // Row 1 has no row before it and is exempt.
    if (row != 1 && !Row_Filled(row - 1))
        return;  // rows are filled without gaps
    // A mean row has no ore type or grade and takes no reserve entry, so these three cells stay
    // closed.
    if (Is_Mean_Row(row) && (col == 4 || col == 5 || col == 7))
        return;
    if ((!TextMatrix(row, 6).isEmpty() || !TextMatrix(row, 7).isEmpty()) && (col == 1 || col == 3))
        return;  // the key is fixed once rows are stored for it
    if (col == 3)
        return;  // the statistical object comes with the mineral
    const QRect cell = Cell_Rect(row, col);
    command1_->setText(col == 6 || col == 7 ? QStringLiteral("...") : QStringLiteral("▼"));
    // QRect::right() is the last pixel inside the cell, hence the + 1. A cell at 100 that is 68
    // wide has right() = 167, so a button 23 wide starts at 145 and ends flush with the cell.
    command1_->setGeometry(cell.right() + 1 - command1_->width(), cell.top(), command1_->width(), cell.height());
    command1_->raise();
    command1_->show();
}

void FrmEdit::Place_Picker(QWidget *picker, int width, int height)
{
    const QRect cell = Cell_Rect(Row(), Col());
    int top = cell.bottom() + 1;
    // The picker opens above the cell when it would run past the lower edge. In a dialog 318 high,
    // a list 100 high starting at 226 would end at 326, so it ends at the cell's top instead.
    if (top + height > this->height())
        top = cell.top() - height;
    picker->setGeometry(cell.left(), top, width, height);
    picker->raise();
    picker->show();
}

void FrmEdit::Command1_Click()
{
    // The combination list was filled once in the constructor; the type and grade lists depend on
    // the row's mineral and are filled at each opening.
    switch (Col()) {
    case 1: Place_Picker(tree_, Px(Tree_Width), Px(Tree_Height)); break;
    case 2: Place_Picker(lists_[0], Px(List_Width), Px(List_Height)); break;
    case 4:
        Place_Picker(lists_[1], Px(List_Width), Px(List_Height));
        Load_Kslx_List(1);
        break;
    case 5:
        Place_Picker(lists_[2], Px(List_Width), Px(List_Height));
        Load_Kslx_List(2);
        break;
    case 6: Open_Kszl(); break;
    case 7: Open_Zycl(); break;
    default: break;
    }
}

void FrmEdit::Load_Kslx_List(int index)
{
    const qint32 mineral = Code_Array(Row(), 1);
    if (mineral == 0) {
        Msg_Box(QStringLiteral("请先选择矿产名称！"), vbInformation, Reserves_Title());
        return;
    }
    QListWidget *list = lists_[index];
    list->clear();
    try {
        list->addItems(Ore_Code_Items(*DB_Conn, index, mineral));
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
    }
}

void FrmEdit::List1_Click(int index)
{
    QListWidget *list = lists_[index];
    const QListWidgetItem *item = list->currentItem();
    if (!item)
        return;
    const int row = Row();
    // List 0 serves column 2, list 1 column 4 and list 2 column 5; column 3 has no list.
    const int col = index == 0 ? 2 : index + 3;
    const QString t = item->text();
    // An item reads as code, dot, name: "3.abc" gives code 3 and name "abc". Without a dot the
    // name is empty.
    const qint32 code = qint32(Val(t));
    const int dot = t.indexOf(QLatin1Char('.'));
    const QString name = dot < 0 ? QString() : t.mid(dot + 1).trimmed();
    // Coal's statistical groups are not grades of a row.
    if (Code_Array(row, 1) == Coal_Mineral_Code && index == 2 && code > 50)
        return;
    if (Check_Row_Repeat(index, code)) {
        Msg_Box(QStringLiteral("数据与第【%1】行重复！请重新输入！").arg(repeatRow_), vbExclamation, Reserves_Title());
        list->hide();
        return;
    }
    // The code is unchanged, so only the name is written again and the database is left alone.
    if (code == Code_Array(row, col)) {
        Set_TextMatrix(row, col, name);
        list->hide();
        return;
    }
    try {
        // The database comes before the grid for two reasons: the update finds the stored rows by
        // the old codes still in the grid, and after an error the row keeps its old values.
        Update_Row_Codes(index, code, name);
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
        list->hide();
        return;
    }
    Set_TextMatrix(row, col, name);
    Set_Code_Array(row, col, code);
    list->hide();
}

// Compares the row, as it would be after the pick, with each other row on columns 1, 3, 4 and 5.
// For list 0 the code is ignored, since the combination is not compared. On a match repeatRow_
// holds the row for the message; otherwise it keeps its earlier value.
bool FrmEdit::Check_Row_Repeat(int index, qint32 code)
{
    const int row = Row();
    qint32 mine[6] = {0, Code_Array(row, 1), 0, Code_Array(row, 3), Code_Array(row, 4), Code_Array(row, 5)};
    if (index == 1)
        mine[4] = code;
    if (index == 2)
        mine[5] = code;
    for (int i = 1; i < Rows(); ++i) {
        if (i == row)
            continue;
        bool equal = true;
        for (int j : {1, 3, 4, 5})
            equal = equal && Code_Array(i, j) == mine[j];
        if (equal) {
            repeatRow_ = i;
            return true;
        }
    }
    return false;
}

void FrmEdit::Tree_Picked(const Mineral_Pick &pick)
{
    const int row = Row();
    if (row <= 0)
        return;
    // Combination, type and grade belong to the mineral: a new mineral
    // starts without them.
    if (pick.Mineral_Code != Code_Array(row, 1)) {
        // The test above needs the old mineral code, which is why the new one is stored only at
        // the end. Picking another statistical object of the same mineral keeps these three cells.
        for (int c : {2, 4, 5}) {
            Set_TextMatrix(row, c, QString());
            Set_Code_Array(row, c, 0);
        }
    }
    // A statistical object brings its mineral's text along and fills column 3 itself. For a
    // mineral node the units are looked up; if that fails, column 3 stays empty and the mineral is
    // still taken.
    if (pick.Is_Stat_Object) {
        Set_TextMatrix(row, 1, pick.Mineral_Text);
        Set_TextMatrix(row, 3, pick.Node_Text);
    } else {
        Set_TextMatrix(row, 1, pick.Node_Text);
        QString units;
        try {
            units = Get_Unit_Text(*DB_Conn, pick.Mineral_Code);
        } catch (const Db_Error &e) {
            Show_Db_Error(e);
        }
        Set_TextMatrix(row, 3, units);
    }
    Set_Code_Array(row, 1, pick.Mineral_Code);
    Set_Code_Array(row, 3, pick.Stat_Object);
}

// ---------------------------------------------------------------------------
// The sub-dialogs

void FrmEdit::Hand_Over_Row(int row)
{
    // The sub-dialogs are constructed with the registration alone, so the row's key and
    // combination travel in these globals.
    Hand_Over_Key(Key_Of_Row(row));
    Row_Combo_Code = qint16(Code_Array(row, 2));
    Row_Combo_Name = TextMatrix(row, 2);
}

void FrmEdit::Open_Kszl()
{
    const int row = Row();
    QStringList missing;
    if (TextMatrix(row, 1).isEmpty())
        missing << QStringLiteral("矿产代码及名称");
    if (TextMatrix(row, 2).isEmpty())
        missing << QStringLiteral("矿产组合");
    if (TextMatrix(row, 3).isEmpty())
        missing << QStringLiteral("统计对象及单位");
    if (!missing.isEmpty()) {
        Msg_Box(QStringLiteral("请先填写以下数据：\n") + missing.join(QStringLiteral("、")), vbInformation,
                Reserves_Title());
        return;
    }
    // The hand-over must precede the question below, which reads the type and grade from the
    // globals.
    Hand_Over_Row(row);
    if (Row_Ore_Type == 0 && Row_Ore_Grade == 0 && TextMatrix(row, 6).isEmpty()
        && Msg_Box(QStringLiteral("矿石类型/矿石品级未选择，确定是要填写平均组分含量吗？"), vbInformation + vbOKCancel,
                   Reserves_Title())
               == vbCancel)
        return;
    // The result global starts as the cell's present text, so the cell keeps it if the dialog
    // leaves the global untouched.
    Kszl_Result = TextMatrix(row, 6);
    // Row 3 gives 300 and row 4 gives 400, so neighbouring rows are 100 apart.
    Row_Order_Base = qint32(Val(TextMatrix(row, 0))) * 100;
    {
        FrmKszl dialog(djh_, this);
        dialog.exec();
    }
    Set_TextMatrix(row, 6, Kszl_Result);
    if (Kszl_Result == Mean_Content_Text()) {
        // Texts and codes are cleared together, because the key is built from the codes and the
        // user sees the texts.
        for (int c : {4, 5}) {
            Set_TextMatrix(row, c, QString());
            Set_Code_Array(row, c, 0);
        }
        // The run the dialog saved.
        runs_[row] = {Row_Mean_Type, Row_Mean_Grade};
    }
}

void FrmEdit::Open_Zycl()
{
    const int row = Row();
    QStringList missing;
    // Cells that hold nothing but blanks count as missing here. The ore type is required as well,
    // but the grade may stay open.
    auto blank = [&](int c) { return VB_Trim(TextMatrix(row, c)).isEmpty(); };
    if (blank(1))
        missing << QStringLiteral("矿产代码及名称");
    if (blank(2))
        missing << QStringLiteral("矿产组合");
    if (blank(3))
        missing << QStringLiteral("统计对象及单位");
    if (blank(4))
        missing << QStringLiteral("矿石类型");
    Hand_Over_Row(row);
    if (!missing.isEmpty()) {
        Msg_Box(QStringLiteral("请先填写以下数据：\n") + missing.join(QStringLiteral("、")), vbInformation,
                Reserves_Title());
        return;
    }
    Zycl_Result = TextMatrix(row, 7);
    Row_Order_Base = qint32(Val(TextMatrix(row, 0))) * 100;
    {
        FrmZycl dialog(djh_, this);
        dialog.exec();
    }
    Set_TextMatrix(row, 7, Zycl_Result);
}

// ---------------------------------------------------------------------------
// Row commands

bool FrmEdit::Ask_Unsaved_Rows()
{
    QStringList names;
    // Names the rows that have a mineral but neither a quality nor a reserve entry. The result is
    // true when there are none or the user accepts, and false only on cancel.
    for (int r = 1; r < Rows(); ++r)
        if (!TextMatrix(r, 1).isEmpty() && TextMatrix(r, 6).isEmpty() && TextMatrix(r, 7).isEmpty())
            names << TextMatrix(r, 1);
    if (names.isEmpty())
        return true;
    return Msg_Box(QStringLiteral("以下数据无矿石质量/资源储量数据，将不保存：\n") + names.join(QStringLiteral("、")),
                   vbInformation + vbOKCancel, Reserves_Title())
           != vbCancel;
}

void FrmEdit::reject()
{
    // Esc and the close box leave the dialog as "退  出" does: the typed
    // rows that nothing is stored for are named first.
    Command2_Click(1);
}

void FrmEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // An open tree or pick list closes alone.
        QWidget *open = nullptr;
        if (tree_->isVisible())
            open = tree_;
        for (QListWidget *list : lists_)
            if (list->isVisible())
                open = list;
        if (open) {
            // Only the picker closes and the key goes no further; otherwise QDialog would turn Esc
            // into reject() and leave the dialog.
            open->hide();
            grid_->setFocus();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void FrmEdit::Command2_Click(int index)
{
    // The question comes before all three commands, not just before leaving: deleting, for one,
    // reloads the grid from the database, and rows that were only typed disappear.
    if (!Ask_Unsaved_Rows())
        return;
    switch (index) {
    case 0: Delete_Row(); break;
    // Leaving uses accept() because reject() is overridden to call this method and would recurse.
    case 1: accept(); break;
    case 2: Insert_Row(); break;
    default: break;
    }
}

void FrmEdit::Insert_Row()
{
    const int last = Rows() - 1;
    // Shifting down would push the last row out of the grid, so it must be empty.
    if (Row_Filled(last)) {
        Msg_Box(QStringLiteral("数据已达到最大，无法再插入行！"), vbInformation, Reserves_Title());
        return;
    }
    const int r = Row();
    if (r <= 0)
        return;
    // Works from the bottom up so that each row is copied before it is overwritten. With 25 rows
    // and row 3 current, 24 goes to 25 and so on until 3 goes to 4; then row 3 is cleared.
    for (int t = last; t > r; --t) {
        for (int c = 1; c <= 7; ++c) {
            Set_TextMatrix(t, c, TextMatrix(t - 1, c));
            Set_Code_Array(t, c, Code_Array(t - 1, c));
        }
        runs_[t] = runs_[t - 1];
    }
    for (int c = 1; c <= 7; ++c) {
        Set_TextMatrix(r, c, QString());
        Set_Code_Array(r, c, 0);
    }
    runs_[r] = {};
    Renumber();
    // The current cell has not moved, so no signal hides its button, and the row under it is now
    // empty.
    command1_->hide();
    Set_Row_Buttons(false);
}

void FrmEdit::Delete_Row()
{
    const int r = Row();
    if (r <= 0)
        return;
    if (Msg_Box(QStringLiteral("确定要删除第%1行资源储量数据吗？").arg(TextMatrix(r, 0)), vbQuestion + vbOKCancel,
                Reserves_Title())
        == vbCancel)
        return;
    Hand_Over_Key(Key_Of_Row(r));
    try {
        // On an error the method returns before the grid is touched, so the row stays visible.
        Delete_Mineral_Row(*DB_Conn, djh_, Key_Of_Row(r), Is_Mean_Row(r));
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
        return;
    }
    // The grid is rebuilt from the database, so the remaining rows close up: after deleting row 2,
    // the former row 3 loads into row 2. Renumber then passes on the new positions.
    Init_EditFlex();
    Clear_Code_Array();
    try {
        Load_Edit_Rows();
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
    }
    Renumber();
    Hide_Pickers();
    Set_Row_Buttons(false);
}

void FrmEdit::Renumber()
{
    std::vector<Renumber_Entry> entries;
    for (int i = 1; i < Rows(); ++i) {
        if (!Row_Filled(i))
            continue;
        // This leaves the shared key on the last filled row, so a sub-dialog opened later needs
        // its own hand-over first.
        Hand_Over_Key(Key_Of_Row(i));
        // The number is taken from column 0, so an empty row in between keeps its place: with row
        // 3 just inserted, the next row is passed on as 4.
        entries.push_back({Key_Of_Row(i), Is_Mean_Row(i), int(Val(TextMatrix(i, 0)))});
    }
    try {
        Renumber_Quality_Rows(*DB_Conn, djh_, entries);
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
    }
}

// A combination applies to the mineral as a whole, so each grid row with the same mineral code
// takes it. For type and grade just the current row's key is updated, and the caller puts the new
// code into the grid.
void FrmEdit::Update_Row_Codes(int which, qint32 code, const QString &name)
{
    const int row = Row();
    if (which == 0) {
        const qint32 mineral = Code_Array(row, 1);
        Update_Combo_Rows(*DB_Conn, djh_, mineral, qint16(code), name);
        for (int i = 1; i < Rows(); ++i) {
            if (Code_Array(i, 1) != mineral)
                continue;
            Set_Code_Array(i, 2, code);
            Set_TextMatrix(i, 2, name);
        }
    } else {
        Update_Key_Code(*DB_Conn, djh_, Key_Of_Row(row), Is_Mean_Row(row), which, code);
    }
    grid_->viewport()->update();
}

// ---------------------------------------------------------------------------

void Show_FrmEdit(QWidget *parent, const QString &djh)
{
    {
        // The inner block destroys the dialog before the summary is rebuilt, so FrmEdit_Open is
        // already 0 by then.
        FrmEdit dialog(djh, parent);
        dialog.exec();
    }
    // Climbs from the parent to the nearest registration form and stops there; with a null parent
    // or no such form nothing is rebuilt.
    for (QWidget *w = parent; w; w = w->parentWidget()) {
        if (auto *form = qobject_cast<NewTab *>(w)) {
            try {
                view_zycl(*form, djh);
            } catch (const Db_Error &e) {
                Show_Db_Error(e);
            }
            break;
        }
    }
}

void Attach_Reserves_Editor()
{
    Add_NewTab_Step(NewTab_Step::Created, [](NewTab &form) {
        QPushButton *edit = form.Command2();
        if (!edit)
            return;
        NewTab *target = &form;
        // Cur_DJH is read at the time of the click, so the editor opens for the registration
        // current then. Passing the form as context object ends the connection when the form is
        // destroyed.
        QObject::connect(edit, &QPushButton::clicked, target, [target] { Show_FrmEdit(target, Cur_DJH); });
    });
}
