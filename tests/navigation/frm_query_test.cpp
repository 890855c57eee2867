// The query-condition dialog, its region picker and mineral tree, and the
// query button of the navigator: the conditions of the dialog filter every
// mode of the navigator, on the navigator's fixture database.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "db/database.h"
#include "form/new_tab.h"
#include "nav_fixture.h"
#include "navigation/frm_query.h"
#include "navigation/navigator.h"
#include "navigation/query_filter.h"
#include "navigation/query_region_tree.h"
#include "platform/twips.h"
#include "records/dj_commands.h"
#include "records/record_globals.h"
#include "records/registration_list.h"
#include "reserves/mineral_tree.h"
#include "services/globals.h"
#include "shell/frm_para.h"
#include "support/qstring_print.h"
#include "window/main_window.h"

namespace {

using Texts = std::map<int, QString>;  // box index of Text1 -> text
using Djh_Set = std::set<QString>;

// Box indexes of Text1.
enum { Year = 0, Holder = 1, Area_Name = 2, Mine_Name = 3, Region = 4, Area_Number = 5, Mineral = 6, Number = 7 };

// Spreads the sparse map over one text per box. A box the map leaves out keeps a null string,
// which the checks take as blank. The keys must be box indexes below Query_Box_Count, since the
// array's operator[] checks no range.
std::array<QString, Query_Box_Count> Box_Texts(const Texts &texts)
{
    std::array<QString, Query_Box_Count> out;
    for (const auto &[box, text] : texts)
        out[box] = text;
    return out;
}

// --- Modal dialogs ----------------------------------------------------------

// Tests bump it, so that a waiting poll of an earlier test never acts.
int g_generation = 0;

// Runs `act` on the first visible top-level widget of type D as soon as one
// shows (a modal dialog opened by the code under test).
template <typename D>
void Poll(std::function<void(D &)> act, int generation, int left)
{
    // A stale poll ends here without setting another timer, so bumping g_generation once stops the
    // whole chain.
    if (generation != g_generation)
        return;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = dynamic_cast<D *>(w); d && d->isVisible()) {
            // The poll returns straight after acting and sets no new timer, so one When_Shown acts
            // on one dialog at most.
            act(*d);
            return;
        }
    // Tries again in 10 ms. With the 500 tries that When_Shown grants, the poll gives up after
    // about five seconds, without a failure of its own; a test has to count the calls of `act` to
    // know whether the dialog came.
    if (left > 0)
        QTimer::singleShot(10, [act, generation, left] { Poll<D>(act, generation, left - 1); });
}

// Must be called before the code that opens the dialog, because a modal dialog blocks its caller
// and the timers then run inside the dialog's own event loop. An `act` that captures locals by
// reference needs g_generation bumped before those locals go out of scope.
template <typename D>
void When_Shown(std::function<void(D &)> act)
{
    // Taken now and not when the timer fires, so that a bump between the two already cancels the
    // poll.
    const int generation = g_generation;
    QTimer::singleShot(0, [act, generation] { Poll<D>(act, generation, 500); });
}

// --- The database fixture with a few reserve rows ---------------------------

// The registrations of 停办 in the fixture, as the tests name them.
Djh_Set All_Tingban()
{
    // The set keeps the numbers sorted as text. As the lists of the navigator are compared with it
    // in order, its order matters as well as its content.
    Djh_Set all;
    for (const Nav_Reg &reg : Nav_Fixture_Regs())
        if (reg.inTingban)
            all.insert(reg.djh);
    return all;
}

const Nav_Reg *Reg_Of(const QString &djh)
{
    // Null is an ordinary answer for a number the fixture list does not hold; Only relies on it.
    for (const Nav_Reg &reg : Nav_Fixture_Regs())
        if (reg.djh == djh)
            return &reg;
    return nullptr;
}

// In a mining-area tree: a mining-area number and a mine number.
bool In_Mine_Tree(const Nav_Reg &reg)
{
    // The area number may be absent in two ways, Null or an empty text, and either keeps the
    // registration out of the tree. For the mine number only Null does.
    return !reg.areaNumber.isNull() && !reg.areaNumber.toString().isEmpty() && !reg.mineNumber.isNull();
}

// Reachable through the region tree: a code of cb08 whose city and province
// are in cb08 as well (999999 is not, Null never is).
bool In_Region_Tree(const Nav_Reg &reg) { return !reg.region.isNull() && reg.region.toInt() != 999999; }

// Narrows the expected registrations to those a given tree can reach. A number that is not in the
// fixture list is kept without asking `keep`, so a test that adds a registration of its own and
// calls Expect_Every_Mode must give it an area number, a mine number and a county of cb08.
Djh_Set Only(const Djh_Set &set, bool (*keep)(const Nav_Reg &))
{
    Djh_Set out;
    for (const QString &djh : set) {
        const Nav_Reg *reg = Reg_Of(djh);
        if (!reg || keep(*reg))
            out.insert(djh);
    }
    return out;
}

// Surrounds each test with a reset of what lives outside the dialog: the waiting polls, the stored
// texts of the boxes and the province code. Without it a test would open the dialog with the texts
// an earlier one had accepted.
class QueryDbTest : public NavDbTest {
protected:
    void SetUp() override
    {
        NavDbTest::SetUp();
        ++g_generation;
        Reset_Query_Text();
        // A province code other than 0 lets the region picker load at once; with 0 it would open
        // the parameters dialog first.
        Province_Code = 130000;
        // Two rows of one mineral for the same registration.
        Add_Reserve(QStringLiteral("3130102082001"), 10101, 1);
        Add_Reserve(QStringLiteral("3130102082001"), 10101, 2);
        Add_Reserve(QStringLiteral("3130104082001"), 10101, 1);
        Add_Reserve(QStringLiteral("3130102082004"), 10102, 1);
    }
    void TearDown() override
    {
        // Bumped before the base fixture is taken down, so that a poll left over from this test
        // can no longer reach a dialog.
        ++g_generation;
        Reset_Query_Text();
        NavDbTest::TearDown();
    }

    // A Null and an empty text both come back as an empty string, so the tests use isEmpty() to
    // tell that a query found nothing.
    static QString Scalar(const QString &sql, const QVariantList &params = {})
    {
        return DB_Conn->Scalar(sql, params).toString();
    }
};

// ---------------------------------------------------------------------------
// The checks of the boxes.

TEST(QueryBoxes, ValuesAreTrimmedOfBlanksAndBlankBoxesSetNoCondition)
{
    // Number holds two blanks and is not refused, though it is no number: trimming comes before
    // the checks, and an empty box sets no condition. The quote in " 王'五 " must come through as it
    // is, neither doubled nor dropped.
    const Query_Check check = Check_Query_Boxes(Box_Texts({{Year, " 2008 "},
                                                           {Number, "  "},
                                                           {Holder, " 王'五 "},
                                                           {Region, "13 "},
                                                           {Mineral, " 10101"},
                                                           {Area_Number, "\tK0"}}));
    ASSERT_TRUE(check.Ok());
    EXPECT_EQ(check.Filter.Year, "2008");
    EXPECT_EQ(check.Filter.Number, "");
    EXPECT_EQ(check.Filter.Holder, "王'五");
    EXPECT_EQ(check.Filter.Region, "13");
    EXPECT_EQ(check.Filter.Mineral, "10101");
    // Only blanks are trimmed, as the boxes' rule has it.
    EXPECT_EQ(check.Filter.Area_Number, "\tK0");
    // The empty braces give an array of null strings, which is eight blank boxes.
    EXPECT_TRUE(Check_Query_Boxes({}).Filter.Is_Empty());
}

// Each case names the box that must be refused and its message. The last four leave two boxes
// wrong at once and so fix the order of checking: year, number, region, mineral.
TEST(QueryBoxes, TheFirstWrongBoxInCheckingOrderIsRefused)
{
    struct Case {
        const char *name;
        Texts texts;
        int box;
        const char *message;
    };
    // "+208" has four characters and reads as a number, yet is refused, and so is "-101" as a
    // mineral: these two boxes take digits only. The number box is looser and lets "3.5" pass, as
    // the last check of this test shows.
    const Case cases[] = {
        {"three-digit year", {{Year, "200"}}, Year, "请填写4位数值！"},
        {"year with a letter", {{Year, "20a8"}}, Year, "请填写4位数值！"},
        {"year with a sign", {{Year, "+208"}}, Year, "请填写4位数值！"},
        {"number with letters", {{Number, "31a"}}, Number, "请填写数字！"},
        {"region with letters", {{Region, "13x"}}, Region, "请填写数值型代码！"},
        {"mineral with a letter", {{Mineral, "1o1"}}, Mineral, "请填写数字型矿种代码！"},
        {"mineral with a sign", {{Mineral, "-101"}}, Mineral, "请填写数字型矿种代码！"},
        {"mineral with a quote", {{Mineral, "1'--"}}, Mineral, "请填写数字型矿种代码！"},
        {"year before number", {{Number, "x"}, {Year, "x"}}, Year, "请填写4位数值！"},
        {"number before region", {{Region, "x"}, {Number, "x"}}, Number, "请填写数字！"},
        {"region before mineral", {{Mineral, "x"}, {Region, "x"}}, Region, "请填写数值型代码！"},
    };
    for (const Case &c : cases) {
        const Query_Check check = Check_Query_Boxes(Box_Texts(c.texts));
        EXPECT_EQ(check.Refused_Box, c.box) << c.name;
        EXPECT_EQ(check.Message, QString::fromUtf8(c.message)) << c.name;
        EXPECT_TRUE(check.Filter.Is_Empty()) << c.name;
    }
    // What reads as a number passes: the number and the region need not be
    // whole digits.
    EXPECT_TRUE(Check_Query_Boxes(Box_Texts({{Number, "3.5"}, {Region, " 13 "}})).Ok());
}

// ---------------------------------------------------------------------------
// The dialog on its own.

class FrmQueryTest : public QueryDbTest {};

TEST_F(FrmQueryTest, OpensWithTheTextsOfTheLastOkAndStoresTheNewOnes)
{
    // Set before the dialog is constructed, because the boxes are filled by the constructor; the
    // dialog is never shown here.
    Query_Text[Holder] = QStringLiteral("张");
    Query_Text[Region] = QStringLiteral("13");
    FrmQuery first;
    EXPECT_EQ(first.windowTitle(), "查询条件设置");
    EXPECT_EQ(first.Frame1()->title(), "查询条件");
    EXPECT_EQ(first.Text1(Holder)->text(), "张");
    EXPECT_EQ(first.Text1(Region)->text(), "13");
    EXPECT_EQ(first.Text1(Year)->maxLength(), 4);
    EXPECT_EQ(first.Text1(Mineral)->maxLength(), 5);
    EXPECT_EQ(first.Text1(Region)->maxLength(), 6);
    // isVisibleTo() and not isVisible(): in a dialog that was not shown, isVisible() is false for
    // every child and would prove nothing.
    EXPECT_FALSE(first.TreeView1()->isVisibleTo(&first));
    EXPECT_FALSE(first.TreeView2()->isVisibleTo(&first));

    first.Text1(Holder)->setText(QStringLiteral(" 张三 "));
    first.Text1(Year)->setText(QStringLiteral("2008"));
    first.Text1(Region)->clear();
    // Index 0 is OK and 1 is cancel. OK writes two stores: Query_Conditions gets the trimmed
    // values that filter, Query_Text the texts as typed, from which the next dialog is filled. So
    // " 张三 " becomes "张三" in the first and stays " 张三 " in the second.
    first.Command2_Click(0);
    EXPECT_EQ(first.result(), QDialog::Accepted);
    EXPECT_EQ(Query_Conditions.Holder, "张三");
    EXPECT_EQ(Query_Conditions.Year, "2008");
    EXPECT_EQ(Query_Conditions.Region, "");
    EXPECT_EQ(Query_Text[Holder], " 张三 ");  // kept untrimmed
    EXPECT_EQ(Query_Text[Region], "");

    // A new dialog object, so what it shows can only come from Query_Text.
    FrmQuery second;
    EXPECT_EQ(second.Text1(Holder)->text(), " 张三 ");
    EXPECT_EQ(second.Text1(Year)->text(), "2008");
    // Cancel empties the conditions and keeps the texts.
    second.Text1(Holder)->setText(QStringLiteral("李"));
    second.Command2_Click(1);
    EXPECT_EQ(second.result(), QDialog::Rejected);
    EXPECT_TRUE(Query_Conditions.Is_Empty());
    EXPECT_EQ(Query_Text[Holder], " 张三 ");
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
}

TEST_F(FrmQueryTest, ARefusedOkShowsItsMessageFocusesTheBoxAndStaysOpen)
{
    Query_Text[Holder] = QStringLiteral("旧");
    // Region and Mineral are both wrong here and Holder is acceptable. Only the region may be
    // reported, and the acceptable holder must not be stored either: a refused OK stores nothing
    // at all.
    FrmQuery dialog;
    dialog.show();
    dialog.Text1(Holder)->setText(QStringLiteral("张"));
    dialog.Text1(Region)->setText(QStringLiteral("13a"));
    dialog.Text1(Mineral)->setText(QStringLiteral("1x"));
    dialog.Command2_Click(0);

    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    const MsgBox_Test::Box box = MsgBox_Test::Shown().first();
    EXPECT_EQ(box.text, "请填写数值型代码！");
    EXPECT_EQ(box.title, "提示");
    EXPECT_EQ(box.flags, vbOKOnly | vbInformation);
    // The dialog's own focusWidget() is asked and not the application's, since it gives the
    // focused child even when the window is not the active one.
    EXPECT_EQ(dialog.focusWidget(), dialog.Text1(Region));
    EXPECT_TRUE(dialog.isVisible());
    // 0 is also the value of Rejected, so this shows only that the dialog was not accepted; that
    // it stayed open is shown by isVisible().
    EXPECT_EQ(dialog.result(), 0);
    // Nothing was stored: the conditions stay empty, the texts those of the last OK.
    EXPECT_TRUE(Query_Conditions.Is_Empty());
    EXPECT_EQ(Query_Text[Holder], "旧");

    // With the region put right, the next OK gets as far as the mineral. One message is shown per
    // attempt, hence two boxes in all.
    dialog.Text1(Region)->setText(QStringLiteral("13"));
    dialog.Command2_Click(0);
    ASSERT_EQ(MsgBox_Test::Shown().size(), 2);
    EXPECT_EQ(MsgBox_Test::Shown().last().text, "请填写数字型矿种代码！");
    EXPECT_EQ(dialog.focusWidget(), dialog.Text1(Mineral));
    EXPECT_TRUE(Query_Conditions.Is_Empty());
}

TEST_F(FrmQueryTest, UpDownAndEnterMoveBetweenTheBoxesFromTopToBottom)
{
    FrmQuery dialog;
    dialog.show();
    dialog.activateWindow();
    // The application has a focus widget only while one of its windows is active. Without this
    // wait the keys below could be sent to a null widget.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // The boxes in the order they are walked through, which is not the order of their indexes: the
    // walk begins at 7 and ends at 4.
    const int order[] = {Number, Year, Mineral, Holder, Area_Name, Area_Number, Mine_Name, Region};
    dialog.Text1(order[0])->setFocus();
    for (int i = 1; i < 8; ++i) {
        // Enter and Down take turns, so both are tried: i = 1 goes from Number to Year with Enter,
        // i = 2 from Year to Mineral with Down, and i = 7 reaches Region with Enter.
        QTest::keyClick(QApplication::focusWidget(), i % 2 ? Qt::Key_Return : Qt::Key_Down);
        EXPECT_EQ(QApplication::focusWidget(), dialog.Text1(order[i])) << i;
    }
    // Up goes back one step, from Region, the last box, to Mine_Name before it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), dialog.Text1(Mine_Name));
    // Enter in a box presses no button.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
    // From the last box Enter goes to "确 定", and Enter there presses it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dialog.Text1(Region));
    EXPECT_TRUE(dialog.isVisible());
    // Two presses are needed from the last box: this one only moves the focus to the button, and
    // the next one accepts the dialog.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), dialog.Command2(0));
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
}

// --- The mineral tree -------------------------------------------------------

TEST_F(FrmQueryTest, TheMineralTreeOpensUnderItsBoxAndAPickWritesTheMineralCode)
{
    // A mineral with one statistical object and one with several.
    const QString single = Scalar(
        QStringLiteral("SELECT 矿产代码 FROM cb06 GROUP BY 矿产代码 HAVING count(*) = 1 ORDER BY 矿产代码 LIMIT 1"));
    // The rows of one 矿产代码 in cb06 are its statistical objects. Both codes are looked up and not
    // written out, so the test follows whatever the table holds.
    const QString many = Scalar(
        QStringLiteral("SELECT 矿产代码 FROM cb06 GROUP BY 矿产代码 HAVING count(*) > 1 ORDER BY 矿产代码 LIMIT 1"));
    ASSERT_FALSE(single.isEmpty());
    ASSERT_FALSE(many.isEmpty());
    // Gives the category under which a mineral hangs in the tree, for building the key "B" +
    // category. The code is bound as an integer and not as text.
    auto category = [&](const QString &code) {
        return Scalar(QStringLiteral("SELECT 矿产类别 FROM cb06 WHERE 矿产代码 = ?"), {code.toInt()});
    };

    FrmQuery dialog;
    dialog.show();
    dialog.Command1_Click();
    Mineral_Code_Tree *tree = dialog.TreeView1();
    ASSERT_TRUE(tree->isVisible());
    ASSERT_NE(tree->Node(QStringLiteral("A")), nullptr);
    QLineEdit *box = dialog.Text1(Mineral);
    // The position of the box is turned into the coordinates of the dialog, because the geometry
    // of the tree is compared in them. The point is the lower left corner of the box, where the
    // tree has to begin.
    const QPoint under = box->mapTo(&dialog, QPoint(0, box->height()));
    EXPECT_EQ(tree->geometry(), QRect(under, QSize(Px(2500), Px(2000))));

    // The way down the tree goes by keys: "A" for the root, "B" with the category, "C" with the
    // mineral code. A mineral with a single object can be picked itself, and Node_Click answers
    // true when it has written a code.
    tree->Node("B" + category(single))->setExpanded(true);
    ASSERT_NE(tree->Node("C" + single), nullptr);
    EXPECT_TRUE(tree->Node_Click(tree->Node("C" + single)));
    EXPECT_EQ(box->text(), single);
    EXPECT_FALSE(tree->isVisible());

    // Loaded once per opening: the expanded level is still there.
    dialog.Command1_Click();
    // Found without expanding its category again.
    ASSERT_NE(tree->Node("C" + single), nullptr);
    tree->Node("B" + category(many))->setExpanded(true);
    QTreeWidgetItem *mineral = tree->Node("C" + many);
    ASSERT_NE(mineral, nullptr);
    EXPECT_FALSE(tree->Node_Click(mineral));  // several objects: no pick
    mineral->setExpanded(true);
    ASSERT_GT(mineral->childCount(), 1);
    // The second object is picked, and the box still receives the code of the mineral above it,
    // not one of the object.
    EXPECT_TRUE(tree->Node_Click(mineral->child(1)));
    EXPECT_EQ(box->text(), many);
}

// --- The region picker ------------------------------------------------------

QStringList Keys(const QTreeWidget *tree, const QTreeWidgetItem *parent)
{
    // A null parent stands for the top level, which a QTreeWidget reaches through calls of its
    // own. The keys come in display order, so a comparison checks the order of the nodes too.
    QStringList keys;
    const int n = parent ? parent->childCount() : tree->topLevelItemCount();
    for (int i = 0; i < n; ++i)
        keys << Query_Region_Tree::Key_Of(parent ? parent->child(i) : tree->topLevelItem(i));
    return keys;
}

TEST_F(FrmQueryTest, TheRegionPickerShowsTheProvinceItsCitiesAndPlaceholdersAboveTheBox)
{
    FrmQuery dialog;
    dialog.show();
    dialog.Command3_Click();
    Query_Region_Tree *tree = dialog.TreeView2();
    ASSERT_TRUE(tree->isVisible());
    EXPECT_EQ(dialog.focusWidget(), tree);
    QLineEdit *box = dialog.Text1(Region);
    const QPoint corner = box->mapTo(&dialog, QPoint(0, 0));
    // The picker opens upwards: its top lies its own height, Px(2000), above the top of the box,
    // so its lower edge meets the box.
    EXPECT_EQ(tree->geometry(), QRect(corner.x(), corner.y() - Px(2000), Px(3500), Px(2000)));

    EXPECT_EQ(Keys(tree, nullptr), QStringList{"A13"});
    QTreeWidgetItem *province = tree->Node(QStringLiteral("A13"));
    EXPECT_EQ(province->text(0), "河北省");
    const QStringList cities = Keys(tree, province);
    QStringList expected;
    for (const char *c : {"1301", "1302", "1303", "1304", "1305", "1306", "1307", "1308", "1309", "1310", "1311"})
        expected << QStringLiteral("B") + QString::fromLatin1(c);
    EXPECT_EQ(cities, expected);
    EXPECT_EQ(tree->Node(QStringLiteral("B1301"))->text(0), "石家庄市");
    // Each city starts with one child, so that it can be expanded before its counties are read.
    // The key of that child is "C" and the position of the city, C0 for B1301 up to C10 for B1311,
    // so no two placeholders share a key.
    for (int i = 0; i < cities.size(); ++i) {
        const QTreeWidgetItem *city = tree->Node(cities[i]);
        ASSERT_EQ(city->childCount(), 1) << i;
        EXPECT_EQ(city->child(0)->text(0), "NULL");
        EXPECT_EQ(Query_Region_Tree::Key_Of(city->child(0)), QStringLiteral("C%1").arg(i));
    }

    // Expanding a city loads its counties in place of the placeholder, once.
    const int counties = Scalar(QStringLiteral("SELECT count(*) FROM cb08 WHERE DM > 130100 AND DM < 130200")).toInt();
    // The bounds are exclusive and leave out 130100, the row of the city itself. The check for
    // more than five keeps the comparison below from passing on an almost empty table.
    ASSERT_GT(counties, 5);
    QTreeWidgetItem *city = tree->Node(QStringLiteral("B1301"));
    city->setExpanded(true);
    ASSERT_EQ(city->childCount(), counties);
    EXPECT_EQ(Query_Region_Tree::Key_Of(city->child(0)), "C130102");
    EXPECT_EQ(city->child(0)->text(0), "长安区");
    // C0 was the placeholder of this first city; it has to be gone, not merely joined by the
    // counties.
    EXPECT_EQ(tree->Node(QStringLiteral("C0")), nullptr);
    // Closing and expanding again must not read the counties a second time, which would double the
    // count.
    city->setExpanded(false);
    city->setExpanded(true);
    EXPECT_EQ(city->childCount(), counties);

    // Opening again loads afresh.
    dialog.Command3_Click();
    // Looked up by key again and not through `city`, which belongs to the load before.
    EXPECT_EQ(tree->Node(QStringLiteral("B1301"))->child(0)->text(0), "NULL");
}

TEST_F(FrmQueryTest, ClickingANodeWritesItsCodeOfTwoFourOrSixDigitsAndTheTreeStaysOpen)
{
    FrmQuery dialog;
    dialog.show();
    // A leftover code, to show that a pick replaces the text of the box and does not add to it.
    dialog.Text1(Region)->setText(QStringLiteral("99"));
    dialog.Command3_Click();
    Query_Region_Tree *tree = dialog.TreeView2();
    tree->Node(QStringLiteral("A13"))->setExpanded(true);
    tree->Node(QStringLiteral("B1301"))->setExpanded(true);
    // Lets the tree lay out its new nodes before their rectangles are asked for.
    QApplication::processEvents();
    // The key without its letter is the code: A13 gives 13, B1301 gives 1301, C130104 gives
    // 130104. The last case goes back from a county to a city, so a shorter code has to replace a
    // longer one.
    const struct {
        const char *key;
        const char *code;
    } cases[] = {{"A13", "13"}, {"B1301", "1301"}, {"C130104", "130104"}, {"B1311", "1311"}};
    for (const auto &c : cases) {
        QTreeWidgetItem *node = tree->Node(QString::fromLatin1(c.key));
        ASSERT_NE(node, nullptr) << c.key;
        // visualItemRect() is in the coordinates of the viewport, so a node scrolled out of sight
        // could not be hit. B1311 lies below all the expanded counties of B1301 and needs this.
        tree->scrollToItem(node);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
        EXPECT_EQ(dialog.Text1(Region)->text(), QString::fromLatin1(c.code)) << c.key;
        EXPECT_EQ(dialog.Text1(Region)->cursorPosition(), int(strlen(c.code))) << c.key;
        EXPECT_TRUE(tree->isVisible()) << c.key;
    }
}

TEST_F(FrmQueryTest, ADoubleClickOnANodeAClickOnTheDialogAndLeavingTheTreeHideIt)
{
    FrmQuery dialog;
    dialog.show();
    dialog.activateWindow();
    // Hiding on loss of focus is part of this test, and focus moves between widgets only in an
    // active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    Query_Region_Tree *tree = dialog.TreeView2();

    // A double click with no node selected leaves it open.
    dialog.Command3_Click();
    ASSERT_EQ(tree->currentItem(), nullptr);
    // Near the lower right corner of the viewport, away from the one collapsed node at the top.
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {},
                       QPoint(tree->viewport()->width() - 5, tree->viewport()->height() - 5));
    EXPECT_TRUE(tree->isVisible());
    // On a node it hides the picker.
    tree->Node(QStringLiteral("A13"))->setExpanded(true);
    // A double click begins with a click, which picks.
    const QPoint onCity = tree->visualItemRect(tree->Node(QStringLiteral("B1302"))).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, onCity);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, onCity);
    EXPECT_FALSE(tree->isVisible());
    // The click before the double click has written the code, and hiding the picker keeps it.
    EXPECT_EQ(dialog.Text1(Region)->text(), "1302");

    // A click on the free surface of the dialog.
    dialog.Command3_Click();
    ASSERT_TRUE(tree->isVisible());
    // Three pixels inside the corner, so that the click lands on the dialog itself and not on one
    // of its controls.
    QTest::mouseClick(&dialog, Qt::LeftButton, {}, QPoint(dialog.width() - 3, dialog.height() - 3));
    EXPECT_FALSE(tree->isVisible());

    // The focus moving elsewhere.
    dialog.Command3_Click();
    // Only a tree that has the focus can lose it; without this the check below would say nothing
    // about leaving it.
    ASSERT_TRUE(tree->hasFocus());
    dialog.Text1(Holder)->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(tree->isVisible());
}

TEST_F(FrmQueryTest, WithoutAProvinceCodeTheParametersDialogOpensFirst)
{
    struct Case {
        const char *name;
        bool setProvince;
        int nodes;
    };
    // 23 nodes are 1 province, 11 cities and 11 placeholders. In the second case the parameters
    // dialog is cancelled, the code stays 0 and the picker opens all the same, with no nodes.
    for (const Case c : {Case{"code set there", true, 23}, Case{"left without a code", false, 0}}) {
        Province_Code = 0;
        FrmQuery dialog;
        dialog.show();
        int shown = 0;
        // Set up before Command3_Click, which does not return until the parameters dialog is
        // closed; the poll works that dialog from within.
        When_Shown<FrmPara>([&](FrmPara &para) {
            ++shown;
            if (c.setProvince) {
                // The box holds the code followed by the name, and 130000 is what must end up in
                // Province_Code.
                para.Text1()->setText(QStringLiteral("130000 河北省"));
                para.Command2_Click(0);
            } else {
                para.Command2_Click(1);
            }
        });
        dialog.Command3_Click();
        EXPECT_EQ(shown, 1) << c.name;
        EXPECT_EQ(Province_Code, c.setProvince ? 130000 : 0) << c.name;
        EXPECT_TRUE(dialog.TreeView2()->isVisible()) << c.name;
        // The province, its eleven cities and their placeholders.
        EXPECT_EQ(dialog.TreeView2()->Node_Count(), c.nodes) << c.name;
        // `shown` and `c` belong to this round of the loop and are captured by reference, so no
        // poll may outlive the round.
        ++g_generation;
    }
    // With the code set, no parameters dialog.
    Province_Code = 130000;
    FrmQuery dialog;
    int shown = 0;
    When_Shown<FrmPara>([&](FrmPara &para) {
        ++shown;
        para.Command2_Click(1);
    });
    dialog.Command3_Click();
    // Nothing has run the event loop since When_Shown, so the poll has not looked yet. The wait
    // gives it a few tries; without it the count would be 0 even with a dialog open.
    QTest::qWait(30);
    EXPECT_EQ(shown, 0);
}

TEST_F(FrmQueryTest, UnusualCodeTablesGiveNoNodesOfSkippedRowsAndNoFailure)
{
    // Three further provinces, each with a city, and 139900, a city of the ordinary province
    // 130000 that gets no counties.
    const QList<std::pair<int, QString>> rows = {
        {200000, "二十省"}, {200100, "二十市"}, {200101, "二十县"}, {300000, "三十省"},
        {300100, "三十市"}, {100000, "十省"},   {100100, "十市"},   {139900, "空市"},
    };
    for (const auto &[code, name] : rows)
        DB_Conn->Execute(QStringLiteral("INSERT INTO cb08 (DM, MC) VALUES (?, ?)"), {code, name});
    struct Case {
        const char *name;
        qint32 province;
        QStringList topLevel;
    };
    const Case cases[] = {
        {"province beginning with 20", 200000, {}},
        {"province beginning with 30", 300000, {}},
        {"province beginning with 10: no node, its city left out", 100000, {}},
        {"ordinary province", 130000, {"A13"}},
    };
    // The first three provinces are in cb08 and still give an empty tree without a message, so a
    // row that is left out must not bring down the cities below it. 130000 is loaded from the same
    // table to show that the added rows do not disturb it.
    for (const Case &c : cases) {
        Province_Code = c.province;
        FrmQuery dialog;
        dialog.Command3_Click();
        EXPECT_EQ(Keys(dialog.TreeView2(), nullptr), c.topLevel) << c.name;
        EXPECT_TRUE(MsgBox_Test::Shown().isEmpty()) << c.name;
        if (c.province != 130000) {
            EXPECT_EQ(dialog.TreeView2()->Node_Count(), 0) << c.name;
        }
    }
    // A city without counties: expanding takes the placeholder away and
    // leaves it childless.
    FrmQuery dialog;
    dialog.Command3_Click();
    // B1399 comes from the added row 139900. It has a placeholder like any other city, because
    // whether counties exist is found out only on expanding.
    QTreeWidgetItem *empty = dialog.TreeView2()->Node(QStringLiteral("B1399"));
    ASSERT_NE(empty, nullptr);
    ASSERT_EQ(empty->childCount(), 1);
    empty->setExpanded(true);
    EXPECT_EQ(empty->childCount(), 0);
}

// ---------------------------------------------------------------------------
// The query button on the navigator.

class QueryFormTest : public NavFormTest {
protected:
    void SetUp() override
    {
        // The same preparation as in QueryDbTest, repeated here because this fixture derives from
        // the one with the form.
        NavFormTest::SetUp();
        ++g_generation;
        Reset_Query_Text();
        Province_Code = 130000;
        Add_Reserve(QStringLiteral("3130102082001"), 10101, 1);
        Add_Reserve(QStringLiteral("3130102082001"), 10101, 2);
        Add_Reserve(QStringLiteral("3130104082001"), 10101, 1);
        Add_Reserve(QStringLiteral("3130102082004"), 10102, 1);
        Attach_Query();
    }
    void TearDown() override
    {
        ++g_generation;
        Reset_Query_Text();
        NavFormTest::TearDown();
    }

    // Presses the query button; `act` works the dialog when it shows.
    // Returns how many times the dialog showed.
    int Press_Query(std::function<void(FrmQuery &)> act)
    {
        // Counts the showings by reference, which works because the click below returns only after
        // the modal dialog has closed. The answer is 0 when something stops the dialog from
        // opening, and `act` has then not run.
        int shown = 0;
        When_Shown<FrmQuery>([&shown, act](FrmQuery &d) {
            ++shown;
            act(d);
            // A dialog the action left open is closed, as its close box does.
            if (d.isVisible())
                d.reject();
        });
        QTest::mouseClick(form_->Command6(), Qt::LeftButton);
        // A poll still waiting (the dialog did not show) must not act later.
        ++g_generation;
        return shown;
    }
    // Fills the boxes (every other box emptied) and presses OK.
    int Query(const Texts &texts)
    {
        // The boxes not named are emptied on purpose: the dialog opens with the texts of the last
        // OK, and conditions of an earlier query would otherwise be added to this one.
        return Press_Query([texts](FrmQuery &d) {
            for (int i = 0; i < Query_Box_Count; ++i)
                d.Text1(i)->setText(texts.count(i) ? texts.at(i) : QString());
            d.Command2(0)->click();
        });
    }

    // The tree that registrations are read from; the one below it holds the county nodes that
    // Through_Counties clicks.
    QTreeWidget *Tvm() const { return form_->TvmDataList(); }
    QTreeWidget *Tv() const { return form_->TvDataList(); }

    // The registrations a tree shows: the list's texts, or the leaves "C" +
    // 登记号 of a mining-area tree; the "..." nodes are left out.
    static Djh_Set Registrations(QTreeWidget *tree)
    {
        // Only nodes without children count, so mining areas and mines that have registrations
        // under them are passed over. Being a set, the result hides a registration listed twice;
        // Top_Texts, which keeps order and repeats, is used where that matters.
        Djh_Set out;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->childCount() == 0 && (*it)->text(0) != New_Record_Node_Text())
                out.insert((*it)->text(0));
        return out;
    }
    static QStringList Top_Texts(QTreeWidget *tree)
    {
        QStringList out;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            out << tree->topLevelItem(i)->text(0);
        return out;
    }
    static QStringList County_Keys(QTreeWidget *tree)
    {
        QStringList out;
        // Visits the nodes of all levels, but only those already loaded into the tree.
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            const QString key = (*it)->data(0, Node_Key_Role).toString();
            if (key.startsWith(QLatin1Char('C')))
                out << key;
        }
        return out;
    }
    // In a region mode: every county node clicked in turn, the
    // registrations listed under them put together.
    Djh_Set Through_Counties()
    {
        // The keys are collected in full before the first click, so whatever a click changes in
        // the trees cannot upset the walk. A county that lists nothing adds nothing.
        Djh_Set out;
        for (const QString &key : County_Keys(Tv())) {
            Click(Tv(), key);
            const Djh_Set under = Registrations(Tvm());
            out.insert(under.begin(), under.end());
        }
        return out;
    }

    // What every mode shows under the conditions in force, for the
    // registrations `expected` that meet them.
    void Expect_Every_Mode(const Djh_Set &expected, const std::string &name)
    {
        // Each tree can reach only part of the registrations, so `expected` is narrowed for each
        // mode, and for Mode_Region_Ks by both rules. The conditions must already be in force. The
        // navigator is left in Mode_Region_Ks, so a caller that wants the plain list next has to
        // choose Mode_Djh again.
        Choose_Mode(Mode_Ks_Djh());
        EXPECT_EQ(Registrations(Tvm()), Only(expected, In_Mine_Tree)) << name;
        EXPECT_FALSE(Top_Texts(Tvm()).contains(New_Record_Node_Text())) << name;

        Choose_Mode(Mode_Region_Djh());
        EXPECT_EQ(Through_Counties(), Only(expected, In_Region_Tree)) << name;

        Choose_Mode(Mode_Region_Ks());
        EXPECT_EQ(Through_Counties(), Only(Only(expected, In_Region_Tree), In_Mine_Tree)) << name;
    }
};

TEST_F(QueryFormTest, EachConditionAloneAndAllTogetherFilterEveryMode)
{
    const Djh_Set all = All_Tingban();
    // The expected registrations for a region prefix, worked out from the fixture and not from the
    // database. A Null region meets no prefix.
    auto starting = [&](const QString &prefix) {
        Djh_Set out;
        for (const Nav_Reg &reg : Nav_Fixture_Regs())
            if (reg.inTingban && !reg.region.isNull() && reg.region.toString().startsWith(prefix))
                out.insert(reg.djh);
        return out;
    };
    struct Case {
        const char *name;
        Texts texts;
        Djh_Set expected;
    };
    // The boxes match parts of a text with the wildcards of SQL LIKE. "张三" finds two
    // registrations, while "张三_" asks for one more character after it and finds only
    // 3130102082004. The long case with every condition differs from the next by the mineral
    // alone, which removes 3130102082004, whose reserve row is of 10102.
    const Case cases[] = {
        {"no condition", {}, all},
        {"blanks only", {{Holder, "   "}, {Year, "  "}}, all},
        {"year 2007", {{Year, "2007"}}, {"3130102072001"}},
        {"year 2008",
         {{Year, "2008"}},
         [&] {
             Djh_Set s = all;
             s.erase("3130102072001");
             return s;
         }()},
        {"part of the number", {{Number, "3130104"}}, {"3130104082001"}},
        {"part of the holder", {{Holder, "张三"}}, {"3130102082001", "3130102082004"}},
        {"holder with a quote", {{Holder, "王'五"}}, {"3130102082003"}},
        {"underscore stands for one character", {{Holder, "张三_"}}, {"3130102082004"}},
        {"percent stands for any text", {{Holder, "%"}}, all},
        {"part of the mining-area name", {{Area_Name, "乙"}}, {"3130102082007", "3130104082001"}},
        {"part of the mine name", {{Mine_Name, "十号"}}, {"3130102072001", "3130102082003"}},
        {"province", {{Region, "13"}}, starting("13")},
        {"city", {{Region, "1301"}}, starting("1301")},
        {"county", {{Region, "130104"}}, {"3130104082001"}},
        {"part of the mining-area number",
         {{Area_Number, "K0"}},
         [&] {
             Djh_Set s;
             for (const Nav_Reg &reg : Nav_Fixture_Regs())
                 if (reg.inTingban && reg.areaNumber.toString().startsWith("K0"))
                     s.insert(reg.djh);
             return s;
         }()},
        {"mineral, once however many rows", {{Mineral, "10101"}}, {"3130102082001", "3130104082001"}},
        {"mineral and county", {{Mineral, "10101"}, {Region, "130104"}}, {"3130104082001"}},
        {"every condition",
         {{Year, "2008"},
          {Number, "31301"},
          {Holder, "张"},
          {Area_Name, "甲"},
          {Mine_Name, "二号"},
          {Region, "1301"},
          {Area_Number, "K01"},
          {Mineral, "10101"}},
         {"3130102082001"}},
        {"every condition but the mineral",
         {{Year, "2008"},
          {Number, "31301"},
          {Holder, "张"},
          {Area_Name, "甲"},
          {Mine_Name, "二号"},
          {Region, "1301"},
          {Area_Number, "K01"}},
         {"3130102082001", "3130102082004"}},
        {"nothing matches", {{Holder, "不存在"}}, {}},
    };
    for (const Case &c : cases) {
        // The case before ended in another mode, and the checks below are about the plain list.
        Choose_Mode(Mode_Djh());
        ASSERT_EQ(Query(c.texts), 1) << c.name;
        // The mode "登记号": the filtered list of 停办, then "...", and its
        // first node opened.
        QStringList list(c.expected.begin(), c.expected.end());
        // The set gives the numbers in text order, which for numbers of equal length is also their
        // numeric order. A list is compared, so the registration with two rows of mineral 10101
        // would fail here if it appeared twice.
        list << New_Record_Node_Text();
        EXPECT_EQ(Top_Texts(Tvm()), list) << c.name;
        // With no match the selected key is empty, which is not the "(none)" expected in a tree
        // mode, and the form stays unlocked.
        EXPECT_EQ(Selected_Key(Tvm()), c.expected.empty() ? QString() : *c.expected.begin()) << c.name;
        EXPECT_EQ(Cur_DJH, c.expected.empty() ? QString() : *c.expected.begin()) << c.name;
        EXPECT_FALSE(Form_Locked()) << c.name;

        Expect_Every_Mode(c.expected, c.name);
        EXPECT_TRUE(MsgBox_Test::Shown().isEmpty()) << c.name;
    }
}

TEST_F(QueryFormTest, AHolderNameWithQuotesPercentAndSqlFiltersByItsTextAndChangesNothingElse)
{
    const QString hostile = QStringLiteral("O'Brien%' OR 1=1; DROP TABLE 停办; --");
    Add({"3130102082050", 130102, "K09", "壬矿区", 1, "壬一矿", hostile});
    Add({"3130102082051", 130102, "K09", "壬矿区", 1, "壬一矿", "O'Brien"});
    Add({"3130102082052", 130102, "K09", "壬矿区", 2, "壬二矿", "x' OR '1'='1"});
    // Counted after the three registrations are added, so the comparison at the end covers them
    // too.
    const QString before = DB_Conn->Scalar(QStringLiteral("SELECT count(*) FROM 停办")).toString();

    // The whole text has to match: 3130102082051, whose holder is just "O'Brien", must stay out of
    // the list.
    ASSERT_EQ(Query({{Holder, hostile}}), 1);
    EXPECT_EQ(Top_Texts(Tvm()), (QStringList{"3130102082050", "..."}));
    EXPECT_EQ(Query_Conditions.Holder, hostile);
    // Compares the whole filter, to show that the text in the holder box has set no other
    // condition.
    Query_Filter onlyHolder;
    onlyHolder.Holder = hostile;
    EXPECT_EQ(Query_Conditions, onlyHolder);
    Expect_Every_Mode({"3130102082050"}, "hostile holder");

    Choose_Mode(Mode_Djh());
    // Taken as text, "' OR '1'='1" occurs only in the holder of 3130102082052. Of the other two in
    // area 壬, one has "' OR 1=1" without the inner quotes and one has no OR at all.
    ASSERT_EQ(Query({{Holder, "' OR '1'='1"}, {Area_Name, "壬"}}), 1);
    EXPECT_EQ(Top_Texts(Tvm()), (QStringList{"3130102082052", "..."}));

    // Every table is still there, with all its rows.
    EXPECT_EQ(DB_Conn->Scalar(QStringLiteral("SELECT count(*) FROM 停办")).toString(), before);
    // The four rows that SetUp added.
    EXPECT_EQ(DB_Conn->Scalar(QStringLiteral("SELECT count(*) FROM 资源储量")).toInt(), 4);
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
}

TEST_F(QueryFormTest, ThePickedRegionCodeFiltersTheLists)
{
    const struct {
        const char *key;
        const char *code;
        Djh_Set expected;
    } cases[] = {
        {"C130104", "130104", {"3130104082001"}},
        {"B1302", "1302", {"3130202082001"}},
    };
    for (const auto &c : cases) {
        Choose_Mode(Mode_Djh());
        // The region is picked with the mouse inside the open dialog, so the code goes the whole
        // way from the tree through the box to the lists. A failed ASSERT in the lambda leaves
        // only the lambda; Press_Query then closes the dialog and the test goes on.
        ASSERT_EQ(Press_Query([&](FrmQuery &d) {
                      // From the second case on, the boxes open with the region picked before.
                      for (int i = 0; i < Query_Box_Count; ++i)
                          d.Text1(i)->clear();
                      d.Command3()->click();
                      Query_Region_Tree *tree = d.TreeView2();
                      tree->Node(QStringLiteral("A13"))->setExpanded(true);
                      tree->Node(QStringLiteral("B1301"))->setExpanded(true);
                      QTreeWidgetItem *node = tree->Node(QString::fromLatin1(c.key));
                      ASSERT_NE(node, nullptr);
                      tree->scrollToItem(node);
                      QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
                      EXPECT_EQ(d.Text1(Region)->text(), QString::fromLatin1(c.code));
                      d.Command2(0)->click();
                  }),
                  1);
        EXPECT_EQ(Registrations(Tvm()), c.expected) << c.key;
        Expect_Every_Mode(c.expected, c.key);
    }
}

TEST_F(QueryFormTest, CancelRefusalAndTheCloseBoxLeaveTheNavigatorUnfiltered)
{
    // Every registration of 停办 in order, then the "..." node: the list as it stands with no
    // condition.
    const QStringList unfiltered = [&] {
        QStringList l;
        for (const QString &d : All_Tingban())
            l << d;
        return l << New_Record_Node_Text();
    }();
    ASSERT_EQ(Query({{Holder, "张三"}}), 1);
    // The two registrations of "张三" and the "..." node.
    ASSERT_EQ(Top_Texts(Tvm()).size(), 3);

    // Reopened, the boxes show the last texts; cancel shows every registration.
    QString shownHolder;
    ASSERT_EQ(Press_Query([&](FrmQuery &d) {
                  shownHolder = d.Text1(Holder)->text();
                  d.Command2(1)->click();
              }),
              1);
    EXPECT_EQ(shownHolder, "张三");
    EXPECT_EQ(Top_Texts(Tvm()), unfiltered);
    EXPECT_EQ(Query_Text[Holder], "张三");

    // A refused OK, then cancel: unfiltered, the earlier texts kept.
    ASSERT_EQ(Press_Query([&](FrmQuery &d) {
                  d.Text1(Holder)->setText(QStringLiteral("李四"));
                  d.Text1(Year)->setText(QStringLiteral("208"));
                  d.Command2(0)->click();
                  EXPECT_TRUE(d.isVisible());
                  // Cancel after a refusal: the conditions are empty, and the stored text is still
                  // "张三" and not the refused "李四".
                  d.Command2(1)->click();
              }),
              1);
    EXPECT_EQ(Top_Texts(Tvm()), unfiltered);
    EXPECT_EQ(Query_Text[Holder], "张三");
    // Still one message in all, so neither cancel has shown any.
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown().first().text, "请填写4位数值！");

    // A refused OK, then the close box: nothing of the refused boxes applies.
    ASSERT_EQ(Press_Query([&](FrmQuery &d) {
                  d.Text1(Holder)->setText(QStringLiteral("李四"));
                  d.Text1(Region)->setText(QStringLiteral("x"));
                  d.Command2(0)->click();
              }),
              1);
    // The action left the dialog open after the refusal, so Press_Query has rejected it, which
    // stands for the close box. It must have the same effect as cancel.
    EXPECT_TRUE(Query_Conditions.Is_Empty());
    EXPECT_EQ(Top_Texts(Tvm()), unfiltered);
}

TEST_F(QueryFormTest, ConditionsStayInForceForLaterRebuildsUntilTheNextQuery)
{
    ASSERT_EQ(Query({{Mineral, "10101"}}), 1);
    const Query_Filter kept = Query_Conditions;
    Choose_Mode(Mode_Ks_Djh());
    EXPECT_EQ(Registrations(Tvm()), (Djh_Set{"3130102082001", "3130104082001"}));
    EXPECT_EQ(Query_Conditions, kept);
    // Rebuilds the trees without a change of mode; the filter has to hold for that as well.
    cobNavigate_Click();
    EXPECT_EQ(Registrations(Tvm()), (Djh_Set{"3130102082001", "3130104082001"}));
    // A mode change to "登记号" lists 登记 unfiltered, the conditions still kept.
    Choose_Mode(Mode_Djh());
    // The filtered list would have exactly three nodes, two registrations and "...", so more than
    // three means that the filter was not applied.
    EXPECT_GT(Top_Texts(Tvm()).size(), 3);
    EXPECT_EQ(Query_Conditions, kept);
}

// In a mining-area mode the first node of the filtered tree is a mining
// area, and in a region mode the record tree is empty until a county is
// chosen: no registration is opened, and the one shown before (which the
// conditions may leave out) stays shown neither: the form is emptied and
// locked, and the commands that act on the registration shown are off.
TEST_F(QueryFormTest, InATreeModeNoRegistrationIsShownAfterTheQuery)
{
    struct Case {
        QString mode;
        Texts texts;
        int topNodes;  // of the record tree
        QStringList counties;
    };
    // The empty `counties` of the first and third case mean that the county nodes are not compared
    // there, not that there are none. With "1302" only the county 130202 remains.
    const Case cases[] = {
        {Mode_Ks_Djh(), {{Holder, "张三"}}, 1, {}},
        {Mode_Region_Djh(), {{Region, "1302"}}, 0, {"C130202"}},
        {Mode_Region_Ks(), {{Holder, "张三"}}, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode.toStdString());
        Query_Conditions = Query_Filter();  // those of the case before
        Choose_Mode(Mode_Djh());
        // Opens a registration first, so that there is something on the form for the query to take
        // away. It meets the holder condition of the first and third case but not region 1302 of
        // the second, and it has to go in all three.
        Click(Tvm(), QStringLiteral("3130102082004"));
        Choose_Mode(c.mode);
        // The change of mode alone keeps it on the form, so it is the query that empties it below.
        ASSERT_EQ(Shown_Djh(), QStringLiteral("3130102082004"));
        ASSERT_EQ(Query(c.texts), 1);
        EXPECT_EQ(Tvm()->topLevelItemCount(), c.topNodes);
        if (c.topNodes > 0) {
            // The key of a mining area is "A" and its number, here K01.
            EXPECT_EQ(Tvm()->topLevelItem(0)->data(0, Node_Key_Role).toString(), "AK01");
        }
        if (!c.counties.isEmpty()) {
            EXPECT_EQ(County_Keys(Tv()), c.counties);
        }
        EXPECT_EQ(Selected_Key(Tvm()), "(none)");
        EXPECT_TRUE(Cur_DJH.isEmpty());
        EXPECT_TRUE(Shown_Djh().isEmpty());
        EXPECT_TRUE(Form_Locked());
        for (const char *key : {"SAVE", "DEL", "PRINT"})
            EXPECT_FALSE(Button(QString::fromLatin1(key))) << key;
        EXPECT_FALSE(form_->Command2()->isEnabled());
    }
}

TEST_F(QueryFormTest, UnsavedChangesAreAskedAboutBeforeTheDialogOpens)
{
    ASSERT_EQ(Query({{Holder, "张三"}}), 1);
    const Query_Filter kept = Query_Conditions;
    // An enabled SAVE button is what marks the registration as changed.
    Set_Toolbar_Button(QStringLiteral("SAVE"), true);
    MsgBox_Test::Clear();
    // The answer is queued before the click, because the question is asked while the click is
    // being handled.
    MsgBox_Test::Queue(vbCancel);
    // 0 showings: cancelling the question stops the query before its dialog, so the conditions in
    // force and the unsaved state both stay.
    EXPECT_EQ(Press_Query([](FrmQuery &d) { d.Command2(1)->click(); }), 0);
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    // The low three bits of the flags hold the set of buttons; the mask removes the icon and the
    // default button.
    EXPECT_EQ(MsgBox_Test::Shown().first().flags & 7, vbYesNoCancel);
    EXPECT_EQ(Query_Conditions, kept);
    EXPECT_TRUE(Button(QStringLiteral("SAVE")));

    // No drops the changes and goes on.
    MsgBox_Test::Queue(vbNo);
    // This time the dialog opens, and its cancel button empties the conditions kept until now.
    EXPECT_EQ(Press_Query([](FrmQuery &d) { d.Command2(1)->click(); }), 1);
    EXPECT_TRUE(Query_Conditions.Is_Empty());
}

// A picture of the dialog for a person to look at (SCREENSHOT_DIR set).
TEST_F(FrmQueryTest, Screenshot)
{
    const QString dir = qEnvironmentVariable("SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "SCREENSHOT_DIR not set";
    // Creates missing parent folders as well, and does nothing when the folder is there.
    QDir().mkpath(dir);
    Query_Text[Year] = QStringLiteral("2008");
    Query_Text[Holder] = QStringLiteral("张三");
    FrmQuery dialog;
    dialog.show();
    // Waits until the window is really on the screen, so that the first picture is taken of a
    // finished layout.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_TRUE(dialog.grab().save(dir + "/frm_query.png"));
    dialog.Command3_Click();
    dialog.TreeView2()->Node(QStringLiteral("A13"))->setExpanded(true);
    dialog.TreeView2()->Node(QStringLiteral("B1301"))->setExpanded(true);
    QApplication::processEvents();
    ASSERT_TRUE(dialog.grab().save(dir + "/frm_query_region.png"));
    // Hidden by hand, or the region picker could still be in the picture of the mineral tree.
    dialog.TreeView2()->hide();
    dialog.Command1_Click();
    QApplication::processEvents();
    ASSERT_TRUE(dialog.grab().save(dir + "/frm_query_mineral.png"));
}

}  // namespace
