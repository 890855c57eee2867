// The mineral rows dialog as it opens: the grid laid out and filled from the
// stored rows, the tree and the combination list loaded, the open flag.
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "reserves/frm_edit.h"
#include "reserves/mineral_tree.h"
#include "reserves/reserves_fixture.h"
#include "services/code_lookup.h"

namespace {

// Loading happens in the FrmEdit constructor, so each test adds its stored rows first, then builds
// the dialog and reads it back without showing it. Cell texts come from TextMatrix, while the
// numeric codes behind columns 1 to 5 come from Code_Array. The global FrmEdit_Open is -1 while a
// dialog exists and 0 once it is destroyed.
class FrmEditLoadTest : public ReservesTest {};

TEST_F(FrmEditLoadTest, LayoutTitlesAndRowNumbers)
{
    FrmEdit dialog(DJH);
    EXPECT_EQ(dialog.windowTitle(), "停办矿产资源储量编辑");
    EXPECT_EQ(FrmEdit_Open, -1);
    // The count includes title row 0, so 26 means data rows 1 to 25.
    EXPECT_EQ(dialog.Rows(), 26);
    EXPECT_EQ(dialog.MSFlexGrid1()->columnCount(), 8);
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(dialog.TextMatrix(0, c), FrmEdit::Column_Titles()[c]);
    EXPECT_EQ(FrmEdit::Column_Titles()[3], "统计对象及单位");
    for (int r = 1; r <= 25; ++r)
        EXPECT_EQ(dialog.TextMatrix(r, 0), QString::number(r));
    // 8 mm and 18 mm columns, 7 mm rows, at 15 twips a pixel.
    EXPECT_EQ(dialog.MSFlexGrid1()->columnWidth(0), 30);
    // 18 mm is about 1020 twips at 1440 an inch, and 1020 / 15 gives 68 pixels.
    EXPECT_EQ(dialog.MSFlexGrid1()->columnWidth(1), 68);
    EXPECT_EQ(dialog.MSFlexGrid1()->rowHeight(0), 26);
    EXPECT_EQ(dialog.MSFlexGrid1()->horizontalHeader()->height(), 26);
    EXPECT_FALSE(dialog.Command2(0)->isEnabled());
    EXPECT_FALSE(dialog.Command2(2)->isEnabled());
    EXPECT_TRUE(dialog.Command2(1)->isEnabled());
    EXPECT_EQ(dialog.Command2(0)->text(), "删 除");
    EXPECT_EQ(dialog.Command2(1)->text(), "退  出");
    EXPECT_EQ(dialog.Command2(2)->text(), "插入行");
    EXPECT_FALSE(dialog.Command1()->isVisible());
    // isVisibleTo ignores that the dialog itself is not shown and reports the tree's own hidden
    // state.
    EXPECT_FALSE(dialog.TreeView1()->isVisibleTo(&dialog));
    // The tree has its categories, the combination list its five items.
    EXPECT_NE(dialog.TreeView1()->Node("B22000"), nullptr);
    ASSERT_EQ(dialog.List1(0)->count(), 5);
    EXPECT_EQ(dialog.List1(0)->item(0)->text(), "1. 单一矿产");
}

TEST_F(FrmEditLoadTest, StoredRowsFillTheGridAndTheCodes)
{
    Add(Q_Row{.order = 101});
    // This single reserves row puts 有 in column 7 of both rows 1 and 4, because they share its
    // key.
    Add(R_Row{});
    // A mean row keeps free text as type and grade, so the grid leaves both cells blank with code
    // 0.
    Add(Q_Row{.type = "硫化", .grade = "工业", .mean = -1, .order = 201});
    Add(Q_Row{.mineral = 11001, .type = "10002", .grade = "13", .order = 301});
    Add(Q_Row{.order = 401});  // the first key again, split
    {
        // The inner block destroys the dialog before FrmEdit_Open is tested again.
        FrmEdit dialog(DJH);
        const QString expected[4][8] = {
            {"1", "铜矿", "主要矿产", "铜\n吨/千吨", "硫化矿石", "工业矿石", "有", "有"},
            {"2", "铜矿", "主要矿产", "铜\n吨/千吨", "", "", "平均含量", ""},
            {"3", "煤", "", "千吨", "精煤", "未分类煤(58牌号)", "有", ""},
            {"4", "铜矿", "主要矿产", "铜\n吨/千吨", "硫化矿石", "工业矿石", "有", "有"},
        };
        for (int r = 1; r <= 4; ++r)
            for (int c = 0; c < 8; ++c)
                EXPECT_EQ(dialog.TextMatrix(r, c), expected[r - 1][c]) << "row " << r << " column " << c;
        EXPECT_EQ(dialog.TextMatrix(5, 1), "");
        // Combination 2 reaches copper's mean row as well, while coal, without reserves, gets 0.
        const qint32 codes[4][5] = {
            {22001, 2, 0, 22101, 201}, {22001, 2, 0, 0, 0}, {11001, 0, 0, 10002, 13}, {22001, 2, 0, 22101, 201}};
        for (int r = 1; r <= 4; ++r)
            for (int c = 1; c <= 5; ++c)
                EXPECT_EQ(dialog.Code_Array(r, c), codes[r - 1][c - 1]) << "row " << r << " code " << c;
    }
    EXPECT_EQ(FrmEdit_Open, 0);
    // With the dialog closed the coal grade has no mark.
    EXPECT_EQ(Get_Kspj_Name(Db(), 11001, 13), "未分类煤");
}

TEST_F(FrmEditLoadTest, MoreRunsThanRowsGrowTheGrid)
{
    // Alternating minerals keep neighbouring keys different, so the 30 stored rows stay 30 runs;
    // with the title row that makes 31.
    for (int i = 1; i <= 30; ++i)
        Add(Q_Row{.mineral = i % 2 ? 22001 : 23001, .order = i * 100 + 1});
    FrmEdit dialog(DJH);
    EXPECT_EQ(dialog.Rows(), 31);
    EXPECT_EQ(dialog.TextMatrix(30, 0), "30");
    EXPECT_EQ(dialog.TextMatrix(30, 1), "金矿");
    EXPECT_EQ(dialog.TextMatrix(29, 1), "铜矿");
}

TEST_F(FrmEditLoadTest, ReopeningShowsTheStoredStateNotTheGridAsLeft)
{
    Add(Q_Row{.order = 101});
    {
        FrmEdit dialog(DJH);
        // These setters change only the dialog, not the stored rows, so row 2 must load blank next
        // time, in text and code.
        dialog.Set_TextMatrix(2, 1, "铅矿");
        dialog.Set_Code_Array(2, 1, 22002);
    }
    FrmEdit again(DJH);
    EXPECT_EQ(again.TextMatrix(1, 1), "铜矿");
    EXPECT_EQ(again.TextMatrix(2, 1), "");
    EXPECT_EQ(again.Code_Array(2, 1), 0);
}

}  // namespace
