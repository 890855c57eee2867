// The mineral rows dialog at work: which cells offer their button, the
// pickers and what a pick writes (grid, codes and stored rows), the
// duplicate test, the two sub-dialogs with their hand-over and answer, the
// row commands with renumbering, and a registration's rows built from
// nothing through the dialogs alone.
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

#include "form/form_host.h"
#include "form/new_tab.h"
#include "form/summary_rows.h"
#include "form/summary_table.h"
#include "platform/msgbox.h"
#include "platform/recording_surface.h"
#include "printing/print_zycl.h"
#include "records/record_globals.h"
#include "reserves/frm_edit.h"
#include "reserves/frm_kszl.h"
#include "reserves/frm_zycl.h"
#include "reserves/mineral_tree.h"
#include "reserves/reserve_rows.h"
#include "reserves/reserves_fixture.h"
#include "services/code_lookup.h"
#include "window/main_window.h"

namespace {

class FrmEditTest : public ReservesTest {
protected:
    // Row 1 copper with components and reserves, row 2 its mean rows, row 3
    // gold placer with its key row only.
    void Three_Rows()
    {
        Add(Q_Row{.order = 101});
        Add(Q_Row{.name = "Au", .order = 102});
        Add(R_Row{.order = 101});
        Add(Q_Row{.type = "描述", .grade = "品级", .mean = -1, .order = 201});
        Add(Q_Row{.mineral = 23001,
                  .stat = 2,
                  .type = "23101",
                  .grade = "202",
                  .name = QVariant(),
                  .value = QVariant(),
                  .unit = QVariant(),
                  .order = 301});
        Add(R_Row{.mineral = 23001,
                  .stat = 2,
                  .type = 23101,
                  .grade = 202,
                  .comboCode = 4,
                  .combo = "伴生矿产",
                  .order = 301});
    }
    std::unique_ptr<FrmEdit> Open()
    {
        auto d = std::make_unique<FrmEdit>(DJH);
        d->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(d.get()));
        return d;
    }
    static void Pick_Node(FrmEdit &d, int row, const QStringList &path)
    {
        d.Click_Cell(row, 1);
        ASSERT_TRUE(d.Command1()->isVisible()) << "row " << row;
        d.Command1()->click();
        ASSERT_TRUE(d.TreeView1()->isVisible());
        for (int i = 0; i + 1 < path.size(); ++i)
            d.TreeView1()->Node(path[i])->setExpanded(true);
        QTreeWidgetItem *node = d.TreeView1()->Node(path.last());
        ASSERT_NE(node, nullptr) << path.last().toStdString();
        d.TreeView1()->scrollToItem(node);
        QTest::mouseClick(d.TreeView1()->viewport(), Qt::LeftButton, {}, d.TreeView1()->visualItemRect(node).center());
        EXPECT_FALSE(d.TreeView1()->isVisible());
    }
    static void Pick_Item(FrmEdit &d, int row, int col, const QString &prefix)
    {
        d.Click_Cell(row, col);
        ASSERT_TRUE(d.Command1()->isVisible()) << row << "/" << col;
        d.Command1()->click();
        QListWidget *list = d.List1(col == 2 ? 0 : col - 3);
        ASSERT_TRUE(list->isVisible());
        QListWidgetItem *item = nullptr;
        for (int i = 0; i < list->count() && !item; ++i)
            if (prefix.isEmpty() ? list->item(i)->text().isEmpty() : list->item(i)->text().startsWith(prefix))
                item = list->item(i);
        ASSERT_NE(item, nullptr) << prefix.toStdString();
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }
    MsgBox_Test::Scope boxes_;
};

TEST_F(FrmEditTest, WhichCellsOfferTheirButton)
{
    Three_Rows();
    auto d = Open();
    struct Case {
        int row, col;
        QString button;  // "" none
        bool rowButtons;
    } cases[] = {
        {4, 1, "▼", false},  // a new row begins with its mineral
        {4, 2, "", false},   // ... and nothing else
        {5, 1, "", false},   // no gaps
        {2, 4, "", true},    // mean row: no type, grade or reserves
        {2, 5, "", true},    {2, 7, "", true},    {2, 2, "▼", true},
        {2, 6, "...", true}, {1, 1, "", true},  // quality or reserves stored: the key is fixed
        {3, 3, "", true},    {3, 1, "", true},    {1, 4, "▼", true},
        {1, 5, "▼", true},   {3, 7, "...", true}, {1, 6, "...", true},
    };
    for (const Case &c : cases) {
        d->Click_Cell(c.row, c.col);
        EXPECT_EQ(d->Command1()->isVisible(), !c.button.isEmpty()) << c.row << "/" << c.col;
        if (!c.button.isEmpty()) {
            EXPECT_EQ(d->Command1()->text(), c.button) << c.row << "/" << c.col;
        }
        EXPECT_EQ(d->Command2(0)->isEnabled(), c.rowButtons) << c.row << "/" << c.col;
        EXPECT_EQ(d->Command2(2)->isEnabled(), c.rowButtons) << c.row << "/" << c.col;
    }
    // The button stands on the right edge of its cell, as high as the cell.
    d->Click_Cell(1, 4);
    const QTableWidget *grid = d->MSFlexGrid1();
    const QRect cell = grid->visualRect(grid->model()->index(0, 4));
    const QPoint topLeft = grid->viewport()->mapTo(d.get(), cell.topLeft());
    EXPECT_EQ(d->Command1()->geometry().right(), topLeft.x() + cell.width() - 1);
    EXPECT_EQ(d->Command1()->y(), topLeft.y());
    EXPECT_EQ(d->Command1()->height(), cell.height());
    // A new row with a mineral only: statistical object never, quality asks.
    d->Set_TextMatrix(4, 1, "铜矿");
    d->Click_Cell(4, 3);
    EXPECT_FALSE(d->Command1()->isVisible());
    d->Click_Cell(4, 1);
    EXPECT_TRUE(d->Command1()->isVisible());
}

TEST_F(FrmEditTest, KeysThatMoveTheCurrentCellTakeTheButtonAndPickersAlong)
{
    Three_Rows();
    auto d = Open();
    QTableWidget *grid = d->MSFlexGrid1();
    grid->setFocus();
    // Type list of row 1 open; Down makes row 2 (a mean row) current: the
    // list and the button go, so no pick can move row 2's stored rows.
    d->Click_Cell(1, 4);
    d->Command1()->click();
    ASSERT_TRUE(d->List1(1)->isVisible());
    QTest::keyClick(grid, Qt::Key_Down);
    ASSERT_EQ(d->Row(), 2);
    EXPECT_FALSE(d->List1(1)->isVisible());
    EXPECT_FALSE(d->Command1()->isVisible());
    EXPECT_TRUE(d->Command2(0)->isEnabled());
    // Up again: the button stands on the new current cell.
    QTest::keyClick(grid, Qt::Key_Up);
    ASSERT_EQ(d->Row(), 1);
    ASSERT_TRUE(d->Command1()->isVisible());
    const QRect cell = grid->visualRect(grid->model()->index(0, 4));
    EXPECT_EQ(d->Command1()->y(), grid->viewport()->mapTo(d.get(), cell.topLeft()).y());
    // Onto the empty row 4: nothing to pick, no row to delete.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(grid, Qt::Key_Down);
    ASSERT_EQ(d->Row(), 4);
    EXPECT_FALSE(d->Command1()->isVisible());
    EXPECT_FALSE(d->Command2(0)->isEnabled());
    EXPECT_FALSE(d->Command2(2)->isEnabled());
}

TEST_F(FrmEditTest, PickersOpenUnderTheCellOrAboveIt)
{
    Three_Rows();
    auto d = Open();
    d->Click_Cell(1, 5);
    d->Command1()->click();
    QListWidget *grades = d->List1(2);
    ASSERT_TRUE(grades->isVisible());
    EXPECT_EQ(grades->width(), 137);
    EXPECT_EQ(grades->height(), 100);
    EXPECT_EQ(grades->item(0)->text(), "");
    EXPECT_EQ(grades->item(1)->text(), "201. 工业矿石");
    // Row 1 lies high in the dialog: under its cell.
    EXPECT_GT(grades->y(), d->Command1()->y());
    // Row 4 lies low: above its cell.
    d->Click_Cell(4, 1);
    d->Command1()->click();
    EXPECT_TRUE(d->TreeView1()->isVisible());
    EXPECT_EQ(d->TreeView1()->width(), 233);
    EXPECT_EQ(d->TreeView1()->geometry().bottom() + 1, d->Command1()->y());
    // A click on the grid hides every picker.
    d->Click_Cell(1, 2);
    EXPECT_FALSE(d->TreeView1()->isVisible());
    EXPECT_FALSE(grades->isVisible());
    // Type and grade lists need a mineral.
    d->Set_TextMatrix(4, 1, "?");
    d->Click_Cell(4, 4);
    d->Command1_Click();
    EXPECT_EQ(MsgBox_Test::Shown_Texts(), (QStringList{"请先选择矿产名称！"}));
}

TEST_F(FrmEditTest, ListPicksWriteTheRowAndMoveItsStoredRows)
{
    Three_Rows();
    auto d = Open();
    // Another type: grid, code and both tables move.
    Pick_Item(*d, 1, 4, "22103.");
    EXPECT_EQ(d->TextMatrix(1, 4), "混合矿石");
    EXPECT_EQ(d->Code_Array(1, 4), 22103);
    EXPECT_FALSE(d->List1(1)->isVisible());
    EXPECT_EQ(Quality_Rows().mid(0, 2),
              (QStringList{"22001|0|22103|201|0|Cu|1.5|%|101", "22001|0|22103|201|0|Au|1.5|%|102"}));
    EXPECT_TRUE(Reserve_Rows()[0].startsWith("22001|0|22103|201|"));
    // The blank item empties the cell and stores code 0.
    Pick_Item(*d, 1, 5, "");
    EXPECT_EQ(d->TextMatrix(1, 5), "");
    EXPECT_EQ(d->Code_Array(1, 5), 0);
    EXPECT_TRUE(Quality_Rows()[0].startsWith("22001|0|22103|0|"));
    // The same code again: only the text is written.
    Db().Execute("UPDATE 质量 SET 组分名 = 'X' WHERE 显示序号 = 101");
    const QStringList before = Quality_Rows();
    Pick_Item(*d, 1, 4, "22103.");
    EXPECT_EQ(Quality_Rows(), before);

    // Another combination: every row of the mineral, grid and reserves.
    Pick_Item(*d, 2, 2, "3.");
    EXPECT_EQ(d->TextMatrix(1, 2), "共生矿产");
    EXPECT_EQ(d->TextMatrix(2, 2), "共生矿产");
    EXPECT_EQ(d->Code_Array(1, 2), 3);
    EXPECT_EQ(d->TextMatrix(3, 2), "伴生矿产");
    EXPECT_TRUE(Reserve_Rows()[0].contains("|3|共生矿产|"));
}

TEST_F(FrmEditTest, CoalStatisticalGroupsAndDuplicateRowsAreRefused)
{
    Add(Q_Row{.mineral = 11001, .type = "10001", .grade = "14", .order = 101});
    Add(Q_Row{.mineral = 11001, .type = "10002", .grade = "14", .order = 201});
    auto d = Open();
    Pick_Item(*d, 1, 5, "51.");
    EXPECT_TRUE(d->List1(2)->isVisible());  // nothing happens, the list stays
    EXPECT_EQ(d->Code_Array(1, 5), 14);
    // Type 10002 would make row 1 equal to row 2.
    Pick_Item(*d, 1, 4, "10002.");
    EXPECT_EQ(MsgBox_Test::Shown_Texts(), (QStringList{"数据与第【2】行重复！请重新输入！"}));
    EXPECT_EQ(MsgBox_Test::Shown()[0].flags, vbExclamation);
    EXPECT_FALSE(d->List1(1)->isVisible());
    EXPECT_EQ(d->Code_Array(1, 4), 10001);
    EXPECT_EQ(d->Repeat_Row(), 2);
    EXPECT_TRUE(Quality_Rows()[0].startsWith("11001|0|10001|14|"));
}

TEST_F(FrmEditTest, ANewMineralClearsTheRowsCodesThatBelongToTheOldOne)
{
    auto d = Open();
    Pick_Node(*d, 1, {"B22000", "C22001"});
    EXPECT_EQ(d->TextMatrix(1, 1), "铜矿");
    EXPECT_EQ(d->TextMatrix(1, 3), "吨/千吨");
    EXPECT_EQ(d->Code_Array(1, 1), 22001);
    Pick_Item(*d, 1, 2, "2.");
    Pick_Item(*d, 1, 4, "22101.");
    Pick_Item(*d, 1, 5, "201.");
    // The same mineral again keeps them; another one clears them.
    Pick_Node(*d, 1, {"B22000", "C22001"});
    EXPECT_EQ(d->Code_Array(1, 4), 22101);
    Pick_Node(*d, 1, {"B23000", "C23001", "D230012"});
    EXPECT_EQ(d->TextMatrix(1, 1), "金矿");
    EXPECT_EQ(d->TextMatrix(1, 3), "砂金  千克/千立方米");
    EXPECT_EQ(d->Code_Array(1, 3), 2);
    for (int c : {2, 4, 5}) {
        EXPECT_EQ(d->TextMatrix(1, c), "") << c;
        EXPECT_EQ(d->Code_Array(1, c), 0) << c;
    }
}

TEST_F(FrmEditTest, SubDialogsNeedTheirColumnsAndAskForAverageContent)
{
    auto d = Open();
    Pick_Node(*d, 1, {"B22000", "C22001"});
    d->Click_Cell(1, 6);
    d->Command1()->click();
    EXPECT_EQ(MsgBox_Test::Shown_Texts(), (QStringList{"请先填写以下数据：\n矿产组合"}));
    d->Click_Cell(1, 7);
    MsgBox_Test::Clear();
    d->Command1()->click();
    EXPECT_EQ(MsgBox_Test::Shown_Texts(), (QStringList{"请先填写以下数据：\n矿产组合、矿石类型"}));

    Pick_Item(*d, 1, 2, "2.");
    d->Click_Cell(1, 6);
    MsgBox_Test::Clear();
    MsgBox_Test::Queue(vbCancel);
    d->Command1()->click();  // no type and grade: average content?
    EXPECT_EQ(MsgBox_Test::Shown_Texts(), (QStringList{"矿石类型/矿石品级未选择，确定是要填写平均组分含量吗？"}));
    EXPECT_EQ(MsgBox_Test::Shown()[0].flags, vbInformation + vbOKCancel);

    // OK: the quality dialog opens in average mode with the hand-over values.
    Pick_Item(*d, 1, 4, "22101.");
    Pick_Item(*d, 1, 4, "");
    bool ran = false;
    When_Modal<FrmKszl>(
        [&](FrmKszl *k) {
            EXPECT_TRUE(k->Check1()->isChecked());
            EXPECT_EQ(Row_Mineral_Code, 22001);
            EXPECT_EQ(Row_Combo_Code, 2);
            EXPECT_EQ(Row_Combo_Name, "主要矿产");
            EXPECT_EQ(Row_Order_Base, 100);
            EXPECT_EQ(Kszl_Result, "");
            k->Command1_Click(2);
        },
        &ran);
    d->Click_Cell(1, 6);
    d->Command1()->click();
    EXPECT_TRUE(ran);
    EXPECT_EQ(d->TextMatrix(1, 6), "");  // closed without saving
}

TEST_F(FrmEditTest, InsertMovesRowsDownAndRenumbersTheirQualityRows)
{
    Add(Q_Row{.order = 101});
    Add(Q_Row{.mineral = 23001, .type = "23101", .order = 201});
    Add(Q_Row{.mineral = 23001, .type = "23101", .name = "Ag", .order = 202});
    Add(R_Row{.mineral = 23001, .type = 23101, .order = 201});
    Add(Q_Row{.type = "d", .grade = "g", .mean = -1, .order = 301});
    auto d = Open();
    d->Click_Cell(2, 6);
    d->Command2(2)->click();
    EXPECT_EQ(d->TextMatrix(2, 1), "");
    EXPECT_EQ(d->Code_Array(2, 1), 0);
    EXPECT_EQ(d->TextMatrix(3, 1), "金矿");
    EXPECT_EQ(d->Code_Array(3, 4), 23101);
    EXPECT_EQ(d->TextMatrix(4, 6), "平均含量");
    EXPECT_EQ(d->TextMatrix(3, 0), "3");
    EXPECT_FALSE(d->Command2(0)->isEnabled());
    EXPECT_FALSE(d->Command1()->isVisible());
    EXPECT_EQ(Quality_Rows(), (QStringList{"22001|0|22101|201|0|Cu|1.5|%|101", "23001|0|23101|201|0|Cu|1.5|%|301",
                                           "23001|0|23101|201|0|Ag|1.5|%|302", "22001|0|d|g|-1|Cu|1.5|%|401"}));
    EXPECT_TRUE(Reserve_Rows()[0].endsWith("|201|~"));  // reserves keep their number
}

TEST_F(FrmEditTest, AStoredMineralTheCodeTableDoesNotNameStillHoldsItsRow)
{
    Add(Q_Row{.order = 101});
    Add(Q_Row{.mineral = 99999, .type = "1", .grade = "1", .order = 201});  // not in cb06
    Add(Q_Row{.mineral = 23001, .type = "23101", .order = 301});
    auto d = Open();
    ASSERT_EQ(d->TextMatrix(2, 1), "");
    ASSERT_EQ(d->Code_Array(2, 1), 99999);
    // Its row can be chosen and deleted, the rows below it edited.
    d->Click_Cell(2, 6);
    EXPECT_TRUE(d->Command1()->isVisible());
    EXPECT_TRUE(d->Command2(0)->isEnabled());
    d->Click_Cell(3, 4);
    EXPECT_TRUE(d->Command1()->isVisible());
    // An insert above moves it along with the others.
    d->Click_Cell(1, 6);
    d->Command2(2)->click();
    EXPECT_EQ(Quality_Rows(), (QStringList{"22001|0|22101|201|0|Cu|1.5|%|201", "99999|0|1|1|0|Cu|1.5|%|301",
                                           "23001|0|23101|201|0|Cu|1.5|%|401"}));
}

TEST_F(FrmEditTest, AFullGridTakesNoFurtherRow)
{
    for (int i = 1; i <= 25; ++i)
        Add(Q_Row{.mineral = i % 2 ? 22001 : 23001, .order = i * 100 + 1});
    auto d = Open();
    d->Click_Cell(3, 6);
    d->Command2(2)->click();
    EXPECT_EQ(MsgBox_Test::Shown_Texts(), (QStringList{"数据已达到最大，无法再插入行！"}));
    EXPECT_EQ(d->TextMatrix(3, 1), "铜矿");
    EXPECT_EQ(Quality_Rows()[2].section('|', 8), "301");
}

TEST_F(FrmEditTest, DeleteRemovesTheRowsStoredRowsAndRenumbersTheRest)
{
    Add(Q_Row{.order = 101});
    Add(R_Row{.order = 101});
    Add(R_Row{.code1 = "121", .order = 102, .deducted = "K1"});
    Add(Q_Row{.type = "d", .grade = "g", .mean = -1, .order = 201});
    Add(Q_Row{.mineral = 23001, .type = "23101", .order = 301});
    Add(Q_Row{.mineral = 23001, .type = "23101", .name = "Ag", .order = 303});
    auto d = Open();
    d->Click_Cell(1, 2);
    MsgBox_Test::Queue(vbCancel);
    d->Command2(0)->click();
    EXPECT_EQ(MsgBox_Test::Shown_Texts(), (QStringList{"确定要删除第1行资源储量数据吗？"}));
    EXPECT_EQ(Quality_Rows().size(), 4);
    d->Command2(0)->click();
    // The mean row moves up to row 1, the gold row to row 2.
    EXPECT_EQ(d->TextMatrix(1, 6), "平均含量");
    EXPECT_EQ(d->Code_Array(1, 4), 0);
    EXPECT_EQ(d->TextMatrix(2, 1), "金矿");
    EXPECT_EQ(d->TextMatrix(3, 1), "");
    EXPECT_EQ(Quality_Rows(), (QStringList{"22001|0|d|g|-1|Cu|1.5|%|101", "23001|0|23101|201|0|Cu|1.5|%|201",
                                           "23001|0|23101|201|0|Ag|1.5|%|203"}));
    EXPECT_EQ(Reserve_Rows().size(), 1);  // the deducted row stays
    EXPECT_FALSE(d->Command2(0)->isEnabled());

    // Deleting the mean row keeps the mineral's component rows elsewhere.
    d->Click_Cell(1, 1);
    d->Command2(0)->click();
    EXPECT_EQ(Quality_Rows(), (QStringList{"23001|0|23101|201|0|Cu|1.5|%|101", "23001|0|23101|201|0|Ag|1.5|%|103"}));
}

TEST_F(FrmEditTest, RowsWithoutStoredDataAreNamedBeforeEveryCommand)
{
    Add(Q_Row{.order = 101});
    auto d = Open();
    Pick_Node(*d, 2, {"B23000", "C23002"});
    Pick_Node(*d, 3, {"B11000", "C11001"});
    for (int button : {2, 0, 1}) {
        MsgBox_Test::Clear();
        d->Click_Cell(1, 2);
        MsgBox_Test::Queue(vbCancel);
        d->Command2(button)->click();
        EXPECT_EQ(MsgBox_Test::Shown_Texts(), (QStringList{"以下数据无矿石质量/资源储量数据，将不保存：\n银矿、煤"}))
            << button;
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->TextMatrix(2, 1), "银矿");
    }
    // OK, then the delete question of its own.
    MsgBox_Test::Clear();
    MsgBox_Test::Queue(vbOK);
    MsgBox_Test::Queue(vbCancel);
    d->Command2(0)->click();
    EXPECT_EQ(MsgBox_Test::Shown_Texts().size(), 2);
    EXPECT_EQ(MsgBox_Test::Shown_Texts()[1], "确定要删除第1行资源储量数据吗？");
    // Exit: the unsaved rows are gone at the next opening.
    d->Command2(1)->click();
    EXPECT_FALSE(d->isVisible());
    d.reset();
    FrmEdit again(DJH);
    EXPECT_EQ(again.TextMatrix(2, 1), "");
}

TEST_F(FrmEditTest, EscAndTheCloseBoxLeaveAsExitDoesAndEscClosesAnOpenPickerAlone)
{
    const QString question = QStringLiteral("以下数据无矿石质量/资源储量数据，将不保存：\n银矿");
    Add(Q_Row{.order = 101});
    auto d = Open();
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
    Pick_Node(*d, 2, {"B23000", "C23002"});

    // Esc in the open tree, or with a pick list open, closes only that.
    d->Click_Cell(3, 1);
    d->Command1()->click();
    ASSERT_TRUE(d->TreeView1()->isVisible());
    d->TreeView1()->setFocus();
    QTest::keyClick(d->TreeView1(), Qt::Key_Escape);
    EXPECT_FALSE(d->TreeView1()->isVisible());
    EXPECT_TRUE(d->isVisible());
    d->Click_Cell(1, 4);
    d->Command1()->click();
    ASSERT_TRUE(d->List1(1)->isVisible());
    d->List1(1)->setFocus();
    QTest::keyClick(d->List1(1), Qt::Key_Escape);
    EXPECT_FALSE(d->List1(1)->isVisible());
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());

    // Esc on the grid and the close box ask the question of "退  出";
    // Cancel keeps the dialog and its rows.
    struct Case {
        const char *what;
        std::function<void()> leave;
    } cases[] = {
        {"Esc", [&] { QTest::keyClick(d->MSFlexGrid1(), Qt::Key_Escape); }},
        {"close box", [&] { d->close(); }},
    };
    for (const Case &c : cases) {
        MsgBox_Test::Clear();
        d->MSFlexGrid1()->setFocus();
        MsgBox_Test::Queue(vbCancel);
        c.leave();
        EXPECT_EQ(MsgBox_Test::Shown_Texts(), QStringList{question}) << c.what;
        EXPECT_TRUE(d->isVisible()) << c.what;
        EXPECT_EQ(d->TextMatrix(2, 1), "银矿") << c.what;
    }
    MsgBox_Test::Clear();
    MsgBox_Test::Queue(vbOK);
    QTest::keyClick(d->MSFlexGrid1(), Qt::Key_Escape);
    EXPECT_EQ(MsgBox_Test::Shown_Texts(), QStringList{question});
    EXPECT_FALSE(d->isVisible());

    // Without such rows Esc closes at once.
    d = Open();
    MsgBox_Test::Clear();
    QTest::keyClick(d->MSFlexGrid1(), Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
}

// ---------------------------------------------------------------------------

TEST_F(FrmEditTest, ARegistrationsRowsBuiltFromNothingThroughTheDialogs)
{
    auto d = Open();

    // Row 1: copper with two components and two reserve lines.
    Pick_Node(*d, 1, {"B22000", "C22001"});
    Pick_Item(*d, 1, 2, "2.");
    Pick_Item(*d, 1, 4, "22101.");
    Pick_Item(*d, 1, 5, "201.");
    When_Modal<FrmKszl>([](FrmKszl *k) {
        EXPECT_FALSE(k->Check1()->isChecked());
        QTest::keyClicks(static_cast<QLineEdit *>(k->Kn4Data(2)), "Cu");
        QTest::keyClicks(static_cast<QLineEdit *>(k->Kn4Data(3)), "1.2");
        QTest::keyClicks(static_cast<QLineEdit *>(k->Kn4Data(4)), "%");
        k->Box_Activated(5);
        k->Command2_Click();
        k->List1(0)->setCurrentRow(2);  // Au（金）
        k->List1_Click(0);
        k->Set_Box_Text(6, "0.5");
        k->Box_Activated(7);
        k->Command2_Click();
        k->List1(1)->setCurrentRow(2);  // g/t
        k->List1_Click(1);
        QTest::mouseClick(k->Command1(0), Qt::LeftButton);
        QTest::mouseClick(k->Command1(2), Qt::LeftButton);
    });
    d->Click_Cell(1, 6);
    d->Command1()->click();
    EXPECT_EQ(d->TextMatrix(1, 6), "有");

    When_Modal<FrmZycl>([](FrmZycl *z) {
        auto pick = [z](int box, const QString &code) {
            z->Code_Box_Focused(box);
            QTest::mouseClick(z->Command5(), Qt::LeftButton);
            QListWidget *list = z->List2(box % 9 / 3);
            const auto items = list->findItems(code, Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items[0]).center());
        };
        pick(0, "122");  // fills 122b beside it
        QTest::keyClicks(z->Kn5Data(1), "100");
        QTest::keyClicks(z->Kn5Data(2), "20");
        QTest::keyClicks(z->Kn5Data(4), "150");
        QTest::keyClicks(z->Kn5Data(5), "30");
        pick(15, "333");
        QTest::keyClicks(z->Kn5Data(17), "40");
        QTest::mouseClick(z->Command1(0), Qt::LeftButton);  // "不一致" answered Yes
        QTest::mouseClick(z->Command1(2), Qt::LeftButton);
    });
    d->Click_Cell(1, 7);
    d->Command1()->click();
    EXPECT_EQ(d->TextMatrix(1, 7), "有");

    // Row 2: copper's average content.
    Pick_Node(*d, 2, {"B22000", "C22001"});
    Pick_Item(*d, 2, 2, "2.");
    When_Modal<FrmKszl>([](FrmKszl *k) {
        EXPECT_TRUE(k->Check1()->isChecked());
        k->Set_Box_Text(0, "硫化矿石为主");
        k->Set_Box_Text(1, "工业品级");
        k->Set_Box_Text(2, "Cu");
        k->Set_Box_Text(3, "0.9");
        k->Set_Box_Text(4, "%");
        QTest::mouseClick(k->Command1(0), Qt::LeftButton);
        QTest::mouseClick(k->Command1(2), Qt::LeftButton);
    });
    d->Click_Cell(2, 6);
    d->Command1()->click();  // the average-content question answered OK
    EXPECT_EQ(d->TextMatrix(2, 6), "平均含量");

    // Row 3: gold placer with reserves only.
    Pick_Node(*d, 3, {"B23000", "C23001", "D230012"});
    Pick_Item(*d, 3, 2, "4.");
    Pick_Item(*d, 3, 4, "23101.");
    When_Modal<FrmZycl>([](FrmZycl *z) {
        z->Code_Box_Focused(6);
        z->Command5_Click();
        z->List2(2)->setCurrentRow(4);  // 332
        z->List2_Click(2);
        z->Kn5Data(7)->setText("5");
        z->Kn5Data(8)->setText("6");
        z->Command1_Click(0);
        z->Command1_Click(2);
    });
    d->Click_Cell(3, 7);
    d->Command1()->click();
    EXPECT_EQ(d->TextMatrix(3, 7), "有");
    d->Command2(1)->click();
    EXPECT_FALSE(d->isVisible());

    EXPECT_EQ(Quality_Rows(),
              (QStringList{"22001|0|22101|201|0|Cu|1.2|%|101", "22001|0|22101|201|0|Au|0.5|g/t|102",
                           "22001|0|硫化矿石为主|工业品级|-1|Cu|0.9|%|201", "23001|2|23101|0|0|~|~|~|301"}));
    EXPECT_EQ(Reserve_Rows(), (QStringList{"22001|0|22101|201|122|100|20|122b|150|30|~|~|~|2|主要矿产|101|~",
                                           "22001|0|22101|201|~|~|~|~|~|~|333|~|40|2|主要矿产|102|~",
                                           "23001|2|23101|0|~|~|~|~|~|~|332|5|6|4|伴生矿产|301|~"}));

    // The next opening shows what was built; the summary reads the rows.
    d.reset();
    FrmEdit again(DJH);
    const QString rows[3][8] = {
        {"1", "铜矿", "主要矿产", "铜\n吨/千吨", "硫化矿石", "工业矿石", "有", "有"},
        {"2", "铜矿", "主要矿产", "铜\n吨/千吨", "", "", "平均含量", ""},
        {"3", "金矿", "伴生矿产", "砂金\n千克/千立方米", "氧化矿石", "", "", "有"},
    };
    for (int r = 1; r <= 3; ++r)
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(again.TextMatrix(r, c), rows[r - 1][c]) << r << "/" << c;
    Zycl_Body body;
    Build_Zycl_Body(Db(), DJH, body);
    EXPECT_EQ(body.Rows.size(), 4u);  // two reserve lines, one mean row, one line of gold
}

}  // namespace

namespace {

TEST_F(FrmEditTest, TheFormsEditButtonOpensTheDialogAndRefreshesTheSummary)
{
    Clear_NewTab_Steps();
    Attach_Summary_Table();
    Attach_Reserves_Editor();
    auto form = std::make_unique<NewTab>();
    form->resize(800, 700);
    form->Load();
    Cur_DJH = DJH;
    bool ran = false;
    When_Modal<FrmEdit>(
        [&](FrmEdit *d) {
            EXPECT_EQ(d->DJH(), DJH);
            EXPECT_EQ(FrmEdit_Open, -1);
            Add(Q_Row{.order = 101});  // stored while the dialog is open
            d->Command2_Click(1);
        },
        &ran);
    form->Command2()->setEnabled(true);
    form->Command2()->click();
    EXPECT_TRUE(ran);
    EXPECT_EQ(FrmEdit_Open, 0);
    EXPECT_EQ(form->TBFLEX(0)->rowCount(), 1);
    form.reset();
    Clear_NewTab_Steps();

    // Without the form window the dialog runs all the same.
    ran = false;
    When_Modal<FrmEdit>([&](FrmEdit *d) { d->Command2_Click(1); }, &ran);
    Show_FrmEdit(nullptr, DJH);
    EXPECT_TRUE(ran);
}

}  // namespace

namespace {

// Status panel 1: the mineral rows dialog writes its task when it opens and
// leaves it standing when it closes; the reserves and ore-quality dialogs
// opened from it do not touch it.
TEST_F(FrmEditTest, StatusTextOfTheReservesDialogs)
{
    TabMain *main = Main_Window();
    main->Set_Panel_Text(1, Idle_Task_Text());
    {
        auto d = Open();
        EXPECT_EQ(main->Panel_Text(1), FrmEdit::Task_Text());
        d->close();
    }
    EXPECT_EQ(main->Panel_Text(1), FrmEdit::Task_Text());

    main->Set_Panel_Text(1, QStringLiteral("其他任务..."));
    {
        FrmEdit d(DJH);
        d.show();
        d.close();
    }
    EXPECT_EQ(main->Panel_Text(1), FrmEdit::Task_Text());

    auto untouched = [main](QDialog &d) {
        main->Set_Panel_Text(1, QStringLiteral("其他任务..."));
        d.show();
        EXPECT_EQ(main->Panel_Text(1), QStringLiteral("其他任务..."));
        d.close();
        EXPECT_EQ(main->Panel_Text(1), QStringLiteral("其他任务..."));
    };
    Hand_Over_Key(Row_Key{22001, 0, 22101, 201});
    {
        FrmZycl d(DJH);
        untouched(d);
    }
    {
        FrmKszl d(DJH);
        untouched(d);
    }
    Destroy_Main_Window();
}

}  // namespace

namespace {

// Each 资源储量 row of a key shows once in the review page's summary and on
// the printed reserves table, however the key's 质量 rows are numbered; one
// grid row's rows never share display numbers with another's.
class ListedOnceTest : public FrmEditTest {
protected:
    void Copper_Reserves()
    {
        Add(R_Row{.code1 = "122", .metal1 = 100, .ore1 = 20, .order = 101});
        Add(R_Row{.code1 = QVariant(),
                  .metal1 = QVariant(),
                  .ore1 = QVariant(),
                  .code3 = "333",
                  .metal3 = 7,
                  .ore3 = 8,
                  .order = 102});
    }
    // How often the summary and the printed table show the code.
    int Summary_Cells(const QString &code)
    {
        Zycl_Body body;
        Build_Zycl_Body(Db(), DJH, body);
        int n = 0;
        for (const Zycl_Row &row : body.Rows)
            n += int(std::count(row.begin(), row.end(), code));
        return n;
    }
    int Printed(const QString &code)
    {
        Cur_DJH = DJH;
        Reset_Zycl_Print_Globals();
        Recording_Surface r;
        const auto form = std::make_unique<NewTab>();
        Print_Zycl_Table(r, *form);
        return int(r.Printed_Texts().count(code));
    }
};

TEST_F(ListedOnceTest, ComponentsSavedFixTheModeSoTheRowStaysOneRow)
{
    // Reserves brought without quality rows; the user adds copper's row and
    // its components, then tries average content in the same session.
    Copper_Reserves();
    auto d = Open();
    Pick_Node(*d, 1, {"B22000", "C22001"});
    Pick_Item(*d, 1, 2, "2.");
    Pick_Item(*d, 1, 4, "22101.");
    Pick_Item(*d, 1, 5, "201.");
    When_Modal<FrmKszl>([](FrmKszl *k) {
        EXPECT_TRUE(k->Check1()->isEnabled());
        k->Set_Box_Text(2, "Cu"), k->Set_Box_Text(3, "1.2"), k->Set_Box_Text(4, "%");
        k->Set_Box_Text(5, "Au"), k->Set_Box_Text(6, "0.5"), k->Set_Box_Text(7, "g/t");
        k->Command1_Click(0);
        EXPECT_FALSE(k->Check1()->isEnabled());
        QTest::mouseClick(k->Check1(), Qt::LeftButton);
        if (k->Check1()->isChecked()) {
            k->Set_Box_Text(0, "硫化矿为主");
            k->Command1_Click(0);
        }
        k->Command1_Click(2);
    });
    d->Click_Cell(1, 6);
    d->Command1()->click();
    EXPECT_EQ(d->TextMatrix(1, 6), "有");
    d->Command2(1)->click();
    d.reset();

    FrmEdit again(DJH);
    int copper = 0;
    for (int r = 1; r < again.Rows(); ++r)
        copper += again.TextMatrix(r, 1) == "铜矿" ? 1 : 0;
    EXPECT_EQ(copper, 1);
    EXPECT_EQ(again.TextMatrix(1, 7), "有");
    for (const char *code : {"122", "333"}) {
        EXPECT_EQ(Summary_Cells(code), 1) << code;
        EXPECT_EQ(Printed(code), 1) << code;
    }
}

TEST_F(ListedOnceTest, StoredRowsSplitIntoSeveralRunsListTheirReservesOnce)
{
    struct Case {
        const char *what;
        std::vector<Q_Row> quality;
        int shown;  // how often 122 shows: its row once, and once more as a mean group's sum
    } cases[] = {
        {"a key split by another key",
         {Q_Row{.order = 101}, Q_Row{.mineral = 23001, .order = 201}, Q_Row{.name = "Au", .order = 301}},
         1},
        {"a key written as 22101 and as 022101",
         {Q_Row{.order = 101}, Q_Row{.type = "022101", .name = "Au", .order = 102}},
         1},
        {"component rows and mean rows sharing display numbers",
         {Q_Row{.order = 101}, Q_Row{.type = "硫化矿为主", .grade = "", .mean = -1, .order = 101},
          Q_Row{.name = "Au", .order = 102},
          Q_Row{.type = "硫化矿为主", .grade = "", .mean = -1, .name = "Ag", .order = 102}},
         2},
        {"two runs of mean rows",
         {Q_Row{.order = 101}, Q_Row{.type = "硫化", .grade = "", .mean = -1, .order = 201},
          Q_Row{.type = "氧化", .grade = "", .mean = -1, .order = 301}},
         2},
    };
    for (const Case &c : cases) {
        Db().Execute("DELETE FROM 质量");
        Db().Execute("DELETE FROM 资源储量");
        Copper_Reserves();
        for (const Q_Row &q : c.quality)
            Add(q);
        EXPECT_EQ(Summary_Cells("122"), c.shown) << c.what;
        EXPECT_EQ(Printed("122"), c.shown) << c.what;
        EXPECT_EQ(Summary_Cells("333"), c.shown) << c.what;
        EXPECT_EQ(Printed("333"), c.shown) << c.what;
    }
}

TEST_F(ListedOnceTest, InsertingARowKeepsTwoMeanRunsOnTheirOwnNumbers)
{
    Add(Q_Row{.order = 101});
    Add(Q_Row{.type = "硫化", .grade = "g", .mean = -1, .order = 201});
    Add(Q_Row{.type = "硫化", .grade = "g", .mean = -1, .name = "Ag", .order = 202});
    Add(Q_Row{.type = "氧化", .grade = "g", .mean = -1, .order = 301});
    auto d = Open();
    d->Click_Cell(1, 6);
    d->Command2(2)->click();
    EXPECT_EQ(Quality_Rows(), (QStringList{"22001|0|22101|201|0|Cu|1.5|%|201", "22001|0|硫化|g|-1|Cu|1.5|%|301",
                                           "22001|0|硫化|g|-1|Ag|1.5|%|302", "22001|0|氧化|g|-1|Cu|1.5|%|401"}));
    // Deleting one run leaves the other.
    d->Click_Cell(4, 6);
    MsgBox_Test::Queue(vbOK);
    d->Command2(0)->click();
    EXPECT_EQ(Quality_Rows(), (QStringList{"22001|0|22101|201|0|Cu|1.5|%|101", "22001|0|硫化|g|-1|Cu|1.5|%|201",
                                           "22001|0|硫化|g|-1|Ag|1.5|%|202"}));
}

}  // namespace
