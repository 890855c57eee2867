/*
 * Checks how a typed region code becomes a query condition, how the codes in use become a
 * three-level tree, and how the picker joins the two. Make_Xzq_Condition reduces the text and sets
 * a level, and Xzq_Kind_Rows_Where turns that into SQL text plus bound values. Used_Xzq_Codes
 * supplies the codes from which Xzq_Tree builds its nodes, and a click on a node writes its code
 * into the box that the picker's Condition reads. The database tests start from rows they add
 * themselves, so the expected rows and node counts follow directly from those codes.
 */
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "db/database.h"
#include "export/xzq_picker.h"
#include "export_fixture.h"
#include "services/globals.h"

// ---------------------------------------------------------------------------
// The condition

struct Condition_Case {
    // The strings are UTF-8 and are converted in the loop; typed also labels a failing case.
    const char *typed;
    Xzq_Level level;
    const char *reduced;
};

TEST(XzqCondition, ReducesAndSetsTheLevel)
{
    // A code ending in 0000 keeps its first two characters and one ending in 00 its first four:
    // "110000" gives "11" and "110100" gives "1101". Taking the front, not cutting zeros, is what
    // makes "10000" give "10" and "0000" give "00". The level then goes by a length of 2, 4 or 6,
    // and other lengths get None.
    const Condition_Case cases[] = {
        {"", Xzq_Level::None, ""},
        {"   ", Xzq_Level::None, ""},
        {"11", Xzq_Level::Province, "11"},
        {" 110000 ", Xzq_Level::Province, "11"},
        {"1101", Xzq_Level::City, "1101"},
        {"110100", Xzq_Level::City, "1101"},
        {"110101", Xzq_Level::County, "110101"},
        {"1", Xzq_Level::None, "1"},
        {"110", Xzq_Level::None, "110"},
        {"11011", Xzq_Level::None, "11011"},
        {"1101011", Xzq_Level::None, "1101011"},
        {"10000", Xzq_Level::Province, "10"},  // five digits ending in 0000
        {"0000", Xzq_Level::Province, "00"},
        {"0", Xzq_Level::None, "0"},
    };
    for (const auto &c : cases) {
        const Xzq_Condition cond = Make_Xzq_Condition(QString::fromUtf8(c.typed));
        EXPECT_EQ(cond.Level, c.level) << c.typed;
        EXPECT_EQ(cond.Reduced, QString::fromUtf8(c.reduced)) << c.typed;
        // A length that fits no level is still Valid; it is letters in the code that make a
        // condition invalid. The difference decides between all rows and no rows in the database
        // test below.
        EXPECT_TRUE(cond.Valid) << c.typed;
    }
    EXPECT_FALSE(Make_Xzq_Condition(QStringLiteral("11a1b1")).Valid);
}

TEST(XzqCondition, CodeReachesTheStatementAsAValue)
{
    // The reduced code has to appear among the parameters and not inside the SQL text, so typed
    // input cannot change the statement.
    const Sql_Part p = Xzq_Kind_Rows_Where(Make_Xzq_Condition(QStringLiteral("110000")), QStringLiteral("停办"), "k");
    EXPECT_FALSE(p.Text.contains(QLatin1String("11'")));
    EXPECT_EQ(p.Params, QVariantList{QStringLiteral("11")});
    const Sql_Part county = Xzq_Kind_Rows_Where(Make_Xzq_Condition(QStringLiteral("110101")), QStringLiteral("停办"));
    // A county code is bound twice: as a number and as text.
    ASSERT_EQ(county.Params.size(), 2);
    EXPECT_EQ(county.Params[0].toDouble(), 110101.0);
    EXPECT_EQ(county.Params[1], QVariant(QStringLiteral("110101")));
    EXPECT_FALSE(county.Text.contains(QLatin1String("110101")));
    // No code means no restriction, and the part is then an empty string that can be appended to a
    // statement as it is.
    EXPECT_TRUE(Xzq_Kind_Rows_Where(Make_Xzq_Condition(QString()), QStringLiteral("停办")).Text.isEmpty());
}

class XzqConditionDb : public ExportDbTest {};

TEST_F(XzqConditionDb, SelectsTheRowsOfEachLevel)
{
    Add_Reg("停办", "3110101000001", 110101, false);
    Add_Reg("停办", "3110102000001", 110102, false);
    Add_Reg("停办", "3110201000001", 110201, false);
    Add_Reg("停办", "3120101000001", 120101, false);
    // A row without a region code. It may appear only where nothing is restricted, as for an empty
    // code or the five-digit "11011", and never under a province, city or county.
    Add_Reg("停办", "3000000000001", QVariant(), false);
    struct {
        const char *typed;
        QStringList rows;
    } cases[] = {
        {"11", {"3110101000001", "3110102000001", "3110201000001"}},
        {"110000", {"3110101000001", "3110102000001", "3110201000001"}},
        {"110100", {"3110101000001", "3110102000001"}},
        {"110102", {"3110102000001"}},
        {"120000", {"3120101000001"}},
        {"130000", {}},
        {"", {"3000000000001", "3110101000001", "3110102000001", "3110201000001", "3120101000001"}},
        {"11011", {"3000000000001", "3110101000001", "3110102000001", "3110201000001", "3120101000001"}},
        {"11a1b1", {}},
    };
    for (const auto &c : cases) {
        const Sql_Part where = Xzq_Kind_Rows_Where(Make_Xzq_Condition(QString::fromUtf8(c.typed)), "停办");
        // The part is appended straight after the table name, so it has to bring its own leading
        // space and WHERE. The ORDER BY makes the list comparison independent of storage order.
        Recordset rs = DB_Conn->Query("SELECT 登记号 FROM 停办" + where.Text + " ORDER BY 登记号", where.Params);
        QStringList got;
        for (; !rs.Eof(); rs.Move_Next())
            got << rs.Value(0).toString();
        EXPECT_EQ(got, c.rows) << c.typed;
    }
    // The city code 1101 covers counties 110101 and 110102 but not 110201, hence 2.
    const Sql_Part sub = Xzq_Djh_Subquery(Make_Xzq_Condition("1101"), "停办");
    EXPECT_EQ(DB_Conn->Scalar("SELECT count(*) FROM (" + sub.Text + ")", sub.Params).toInt(), 2);
}

// Files of other installations store 行政区代码 as text, or in a column
// without a type beside numbers: every level finds the code either way.
TEST(XzqConditionStorage, TheCodeMatchesAsANumberAndAsText)
{
    QTemporaryDir dir;
    Connection conn = Connection::Create(dir.filePath("codes.mdb"));
    // The same connection is used for each column type, so the table is dropped and made anew in
    // every round. Two rows pass the code in quotes and two as a plain number, including the same
    // code 131081 in both forms.
    for (const char *declared : {"LONG", "TEXT(6)", "", "DOUBLE"}) {
        SCOPED_TRACE(declared);
        conn.Execute("DROP TABLE IF EXISTS 停办");
        conn.Execute(
            QStringLiteral("CREATE TABLE 停办 (登记号 TEXT(13), 行政区代码 %1)").arg(QString::fromUtf8(declared)));
        conn.Execute("INSERT INTO 停办 VALUES ('3131081000001', '131081'), ('3131081000002', 131081), "
                     "('3131082000001', '131082'), ('3130101000001', 130101)");
        const struct {
            const char *typed;
            QStringList rows;
        } cases[] = {
            {"131081", {"3131081000001", "3131081000002"}},
            {"131000", {"3131081000001", "3131081000002", "3131082000001"}},
            {"130000", {"3130101000001", "3131081000001", "3131081000002", "3131082000001"}},
            {"130101", {"3130101000001"}},
        };
        for (const auto &c : cases) {
            // One condition has to find both forms at every level: 131081 matches rows 1 and 2,
            // the city 131000 adds 131082, and the province 130000 adds 130101 as well.
            const Sql_Part where = Xzq_Kind_Rows_Where(Make_Xzq_Condition(QString::fromUtf8(c.typed)), "停办");
            QStringList got;
            for (Recordset rs = conn.Query("SELECT 登记号 FROM 停办" + where.Text + " ORDER BY 登记号", where.Params);
                 !rs.Eof(); rs.Move_Next())
                got << rs.Value(0).toString();
            EXPECT_EQ(got, c.rows) << c.typed;
        }
    }
}

// ---------------------------------------------------------------------------
// The tree

TEST_F(XzqConditionDb, TreeOfStoppedCodes)
{
    // The codes go in out of order, with 110102 twice and one row without a code. The tree has to
    // sort them, show 110102 once and make no node for the missing code.
    Add_Reg("停办", "3110201000001", 110201, false);
    Add_Reg("停办", "3110101000001", 110101, false);
    Add_Reg("停办", "3110102000001", 110102, false);
    Add_Reg("停办", "3110102000002", 110102, false);
    Add_Reg("停办", "3000000000009", QVariant(), false);
    Xzq_Tree tree;
    // The tree gets its names through a callback and does not read the database itself. Node keys
    // are a level letter plus a prefix of the code: A with two digits, B with four, C with the
    // whole code.
    tree.Build(Used_Xzq_Codes(*DB_Conn, Xzq_Kinds::Stopped_Only),
               [](const QString &c) { return Get_Xzq_Mc(*DB_Conn, c); });
    EXPECT_EQ(Dump_Tree(&tree), (QStringList{"北京市 [A11]", "  市辖区 [B1101]", "    东城区 [C110101]",
                                             "    西城区 [C110102]", "  " + Get_Xzq_Mc(*DB_Conn, "110200") + " [B1102]",
                                             "    " + Get_Xzq_Mc(*DB_Conn, "110201") + " [C110201]"}));
    EXPECT_TRUE(tree.Node("A11")->isExpanded());
}

TEST_F(XzqConditionDb, ZeroCodesAndUnknownCodes)
{
    Add_Reg("停办", "3000000000001", 0, false);
    Add_Reg("压覆", "5990101000001", 990101, false);
    Add_Reg("查明", "1990101000001", 990101, false);
    Add_Reg("查明", "1000000000001", 0, false);
    // The code 0 is listed for stopped registrations alone, yet left out when all four kinds are
    // read. 990101 stands in two tables there and still comes back once.
    EXPECT_EQ(Used_Xzq_Codes(*DB_Conn, Xzq_Kinds::Stopped_Only), QStringList{"0"});
    EXPECT_EQ(Used_Xzq_Codes(*DB_Conn, Xzq_Kinds::All_Four), QStringList{"990101"});
    Xzq_Tree tree;
    const auto name = [](const QString &c) { return Get_Xzq_Mc(*DB_Conn, c); };
    tree.Build({"0"}, name);
    // Prefixes of a one-digit code are the code itself, so all three keys end in 0. With no name
    // on record the label is the prefix padded with zeros for its level: 0000 for A, 00 for B,
    // nothing for C.
    EXPECT_EQ(Dump_Tree(&tree), (QStringList{"00000 [A0]", "  000 [B0]", "    0 [C0]"}));
    tree.Build({"990101"}, name);
    EXPECT_EQ(Dump_Tree(&tree), (QStringList{"990000 [A99]", "  990100 [B9901]", "    990101 [C990101]"}));
    // Codes that are not six digits come back to prefixes already made.
    tree.Build({"11000", "12000", "110101"}, name);
    // 11000 and 12000 make three nodes each. 110101 finds A11 already there and adds only B1101
    // and C110101, so 3 + 3 + 2 = 8. The nodes of the earlier builds do not count, because Build
    // starts afresh.
    EXPECT_EQ(tree.Node_Count(), 8);
    EXPECT_EQ(tree.Node("C110101")->parent()->parent(), tree.Node("A11"));
}

TEST_F(XzqConditionDb, FourKindsListEachCodeOnceInOrder)
{
    Add_Reg("查明", "1120101000001", 120101, false);
    Add_Reg("压覆", "5110101000001", 110101, false);
    Add_Reg("占用", "2120101000001", 120101, false);
    Add_Reg("停办", "3110000000001", 110000, false);
    EXPECT_EQ(Used_Xzq_Codes(*DB_Conn, Xzq_Kinds::All_Four), (QStringList{"110000", "110101", "120101"}));
    EXPECT_EQ(Used_Xzq_Codes(*DB_Conn, Xzq_Kinds::Stopped_Only), QStringList{"110000"});
}

TEST_F(XzqConditionDb, FailedReadShowsTheErrorBoxAndKeepsGoing)
{
    // The region code itself can still be read from 停办; it is the missing cb08 that makes the fill
    // fail. One box is expected and a tree with no partly built branch.
    DB_Conn->Execute("DROP TABLE cb08");
    Add_Reg("停办", "3110101000001", 110101, false);
    QDialog dialog;
    auto *frame = new QGroupBox(&dialog);
    // The frame belongs to the dialog through its Qt parent. The picker is a local declared after
    // both, so it is destroyed before them.
    Xzq_Picker picker(&dialog, frame, QPoint(2730, 1320));
    picker.Fill_Used_Xzq_Picker();
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].title, "Error");
    EXPECT_EQ(picker.TreeView2()->Node_Count(), 0);
}

// ---------------------------------------------------------------------------
// The picker's clicks

TEST_F(XzqConditionDb, PickerClicks)
{
    Add_Reg("停办", "3110101000001", 110101, false);
    Add_Reg("查明", "1120101000001", 120101, false);
    QDialog dialog;
    dialog.resize(480, 271);
    auto *frame = new QGroupBox(&dialog);
    frame->setGeometry(52, 70, 373, 91);
    Xzq_Picker picker(&dialog, frame, QPoint(2730, 1320));
    // The picker only reports that a kind was clicked; refilling the tree is left to whoever
    // listens. Without this connection the node count would stay at 3 after the second option is
    // clicked.
    QObject::connect(&picker, &Xzq_Picker::Kind_Clicked, [&] { picker.Fill_Used_Xzq_Picker(); });
    picker.Hide_Tree_On_Click(frame);
    picker.Fill_Used_Xzq_Picker();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(picker.Option1(0)->isChecked());
    EXPECT_FALSE(picker.Tree_Visible());
    EXPECT_EQ(picker.TreeView2()->Node_Count(), 3);

    QTest::mouseClick(picker.Command1(), Qt::LeftButton);
    EXPECT_TRUE(picker.Tree_Visible());
    EXPECT_EQ(picker.TreeView2()->height(), 120);

    // A click on a node fills both boxes and leaves the tree open.
    auto *tree = picker.TreeView2();
    // The city node can be clicked at once because its province is expanded after a fill. Its key
    // B1101 puts 1101 into the code box, which the condition reads as city level.
    QTreeWidgetItem *city = tree->Node("B1101");
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(city).center());
    EXPECT_EQ(picker.Code_Box()->text(), "1101");
    EXPECT_EQ(picker.Name_Box()->text(), city->text(0));
    EXPECT_TRUE(picker.Tree_Visible());
    EXPECT_EQ(picker.Condition().Level, Xzq_Level::City);

    // A click on the frame hides it; the other kind refills, the boxes stay.
    QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(picker.Tree_Visible());
    QTest::mouseClick(picker.Option1(1), Qt::LeftButton);
    EXPECT_EQ(picker.Kinds(), Xzq_Kinds::All_Four);
    // The codes 110101 and 120101 share no prefix node, so each contributes a province, a city and
    // a county.
    EXPECT_EQ(picker.TreeView2()->Node_Count(), 6);
    EXPECT_EQ(picker.Code_Box()->text(), "1101");

    // The show guard keeps the tree hidden; a double click hides it.
    picker.Set_Show_Guard([] { return false; });
    picker.Command1_Click();
    EXPECT_FALSE(picker.Tree_Visible());
    picker.Set_Show_Guard({});
    picker.Command1_Click();
    QTreeWidgetItem *county = tree->Node("C120101");
    // City nodes start collapsed, and a hidden item has no usable rectangle to click. The parent
    // is expanded and the item scrolled into view before its position is asked for.
    county->parent()->setExpanded(true);
    tree->scrollToItem(county);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(county).center());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(county).center());
    EXPECT_FALSE(picker.Tree_Visible());
    EXPECT_EQ(picker.Code_Box()->text(), "120101");
}

TEST_F(XzqConditionDb, ProvinceCodeHeldAsARegistrationsRegion)
{
    Add_Reg("停办", "3110000000001", 110000, false);
    QDialog dialog;
    auto *frame = new QGroupBox(&dialog);
    Xzq_Picker picker(&dialog, frame, QPoint(2730, 1320));
    picker.Fill_Used_Xzq_Picker();
    const QString name = Get_Xzq_Mc(*DB_Conn, "110000");
    // 110000 yields the prefixes 11, 1100 and 110000, and all three levels carry the same name.
    // Clicking the lowest node enters the full code, but the condition reduces it to 11 and so
    // covers the whole province.
    EXPECT_EQ(Dump_Tree(picker.TreeView2()),
              (QStringList{name + " [A11]", "  " + name + " [B1100]", "    " + name + " [C110000]"}));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    picker.Show_Tree();
    Xzq_Tree *tree = picker.TreeView2();
    QTreeWidgetItem *county = tree->Node("C110000");
    county->parent()->setExpanded(true);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(county).center());
    EXPECT_EQ(picker.Code_Box()->text(), "110000");
    EXPECT_EQ(picker.Condition().Level, Xzq_Level::Province);
    EXPECT_EQ(picker.Condition().Reduced, "11");
}

TEST_F(XzqConditionDb, AKindClickDuringAFillLeavesOneFillOnTheTree)
{
    Add_Reg("停办", "3110101000001", 110101, false);
    Add_Reg("停办", "3110102000001", 110102, false);
    Add_Reg("查明", "1120101000001", 120101, false);
    QDialog dialog;
    auto *frame = new QGroupBox(&dialog);
    Xzq_Picker picker(&dialog, frame, QPoint(2730, 1320));
    QObject::connect(&picker, &Xzq_Picker::Kind_Clicked, [&] { picker.Fill_Used_Xzq_Picker(); });
    picker.Set_Kinds(Xzq_Kinds::All_Four);
    // The first code's nodes are there when the fill lets events through:
    // the user clicks "仅停办登记" then.
    bool clicked = false;
    // rowsInserted arrives while the fill is still adding nodes. The click is posted with a zero
    // timer so that it runs when the fill processes events and not inside the model's insertion;
    // the flag keeps it to one click.
    QObject::connect(picker.TreeView2()->model(), &QAbstractItemModel::rowsInserted, [&] {
        if (clicked)
            return;
        clicked = true;
        QTimer::singleShot(0, [&] { picker.Option1(0)->click(); });
    });
    picker.Fill_Used_Xzq_Picker();
    // The flag shows that the click was posted, and the changed kind below shows that it ran
    // during or before the end of the fill.
    ASSERT_TRUE(clicked);
    EXPECT_EQ(picker.Kinds(), Xzq_Kinds::Stopped_Only);
    // No node of the four kinds' list is added after the refill.
    EXPECT_EQ(picker.TreeView2()->Node_Count(), 4);
    EXPECT_EQ(picker.TreeView2()->Node("C120101"), nullptr);
}
