/*
 * Drives Number_Chooser over a template database copied for each test, checking which numbers it
 * offers, how they move to the chosen list and which buttons are on afterwards. The fixture's
 * connection DB_Conn feeds Fill_Djh_List1, while the import kind reads from a connection handed to
 * Set_Source. Many tests call the click handlers directly, which works even when a button is off
 * or no window is shown; RealClicksAndDoubleClicks sends mouse events instead. Message boxes are
 * caught by a scope the fixture holds, so a test can also assert that none appeared.
 */
#include <QApplication>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <memory>

#include "db/database.h"
#include "export/number_chooser.h"
#include "platform/msgbox.h"
#include "services/globals.h"
#include "support/fixtures.h"

namespace {

class NumberChooserTest : public ProgramFolderTest {
protected:
    // The order matters: the base class goes first, DB_File is set before the template is copied
    // under that name, and the copy has to exist before DB_Conn opens it.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        Reset_Shell_Globals();
        DB_File = QStringLiteral("djk.mdb");
        Copy_Template_As(DB_File);
        DB_Conn = std::make_unique<Connection>(Connection::Open(DB_Full_Path()));
        boxes_ = std::make_unique<MsgBox_Test::Scope>();
    }
    // Undoes SetUp in reverse. DB_Conn is dereferenced here, so a test has to leave a connection
    // object in it, and it is closed before the base class cleans up.
    void TearDown() override
    {
        boxes_.reset();
        DB_Conn->Close();
        Reset_Shell_Globals();
        ProgramFolderTest::TearDown();
    }
    // All rows go in under one transaction, which matters for the test that adds 50,000 numbers.
    // If an insert throws, Commit is not reached.
    static void Add(Connection &conn, const QStringList &numbers)
    {
        Transaction t(conn);
        for (const QString &djh : numbers)
            conn.Execute(QStringLiteral("INSERT INTO 登记 (登记号) VALUES (?)"), {djh});
        t.Commit();
    }
    // Five closed-mine numbers (inserted out of order) and two of other kinds.
    void Add_Standard()
    {
        // Offered in ascending order, row r holds serial r + 1, which is how the row numbers in
        // the tests relate to N(). The numbers starting with 1 and 2 are the ones the default list
        // has to leave out.
        Add(*DB_Conn, {"3110101052004", "1110101052001", "3110101052002", "3110101052001", "3110101052005",
                       "2110101052001", "3110101052003"});
    }
    // Packs the four button states into one string in index order, with "-" for a button the kind
    // does not have. "10--" means button 0 is on, button 1 is off, and 2 and 3 do not exist.
    static QString Buttons(const Number_Chooser &c)
    {
        QString s;
        for (int i = 0; i < 4; ++i)
            s += !c.Command1(i) ? QLatin1Char('-') : c.Command1(i)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }
    // Makes rows the whole selection by clearing the old one first. It works on the items without
    // a mouse click, so tests that need the button states of a click call List1_Click themselves.
    // Each row must exist, because item() returns null beyond the end.
    static void Select(Number_Chooser &c, int list, const QList<int> &rows)
    {
        c.List1(list)->clearSelection();
        for (int r : rows)
            c.List1(list)->item(r)->setSelected(true);
    }
    // Builds full numbers from single-digit serials: 3 becomes "3110101052003". A serial of 10 or
    // more would give a number of the wrong length.
    static QStringList N(const QList<int> &serials)
    {
        QStringList out;
        for (int s : serials)
            out << QStringLiteral("311010105200%1").arg(s);
        return out;
    }

    std::unique_ptr<MsgBox_Test::Scope> boxes_;
};

TEST_F(NumberChooserTest, OffersTheClosedMineNumbersAscendingAndEmptiesTheChoiceOnEveryFill)
{
    Add_Standard();
    Number_Chooser c(Chooser_Kind::Export);
    EXPECT_EQ(c.title(), QStringLiteral("登记号选择"));
    EXPECT_EQ(c.Label1(0)->text(), QStringLiteral("可选储量登记号："));
    EXPECT_EQ(c.Label1(1)->text(), QStringLiteral("已选储量登记号："));
    ASSERT_TRUE(c.Fill_Djh_List1());
    EXPECT_EQ(c.Offered_Numbers(), N({1, 2, 3, 4, 5}));
    EXPECT_EQ(c.Offered_Count(), 5);

    // Two numbers are moved first so that the refill has a choice to discard. The same five
    // numbers come back, yet the chosen list ends empty.
    Select(c, 0, {0, 1});
    c.Command1_Click(0);
    EXPECT_EQ(c.Chosen_Count(), 2);
    c.Fill_Djh_List1();
    EXPECT_EQ(c.Chosen_Count(), 0);
    EXPECT_EQ(c.Offered_Count(), 5);
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
}

TEST_F(NumberChooserTest, NoNumberOrAFailingQueryLeavesEveryButtonOff)
{
    // The only number starts with 1, so the fill succeeds with an empty list. The opening states
    // are applied both before and after the fill, and neither call may turn a button on.
    Add(*DB_Conn, {"1110101052009"});
    Number_Chooser c(Chooser_Kind::Delete);
    c.Set_Opening_Buttons();
    c.Fill_Djh_List1();
    c.Set_Opening_Buttons();
    EXPECT_EQ(Buttons(c), "0000");
    EXPECT_EQ(c.Offered_Count(), 0);

    // A foreign database without 登记: the error box, nothing offered.
    Add_Standard();
    c.Fill_Djh_List1();
    Select(c, 0, {0});
    c.List1_Click(0);
    ASSERT_EQ(Buttons(c), "1010");
    // The buttons stand at "1010" before the table goes, so the "0000" afterwards shows that a
    // failed fill turns them off and does not merely leave them alone.
    DB_Conn->Execute(QStringLiteral("DROP TABLE 登记"));
    EXPECT_FALSE(c.Fill_Djh_List1());
    EXPECT_EQ(Buttons(c), "0000");
    EXPECT_EQ(c.Offered_Count(), 0);
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].title, QStringLiteral("Error"));
}

TEST_F(NumberChooserTest, MovesKeepInsertionOrderAndAddEachNumberOnce)
{
    Add_Standard();
    Number_Chooser c(Chooser_Kind::Export);
    c.Fill_Djh_List1();
    // Rows 1 and 3 give serials 2 and 4, and the repeated click adds nothing. Rows 0 and 1 then
    // give serials 1 and 2; 2 is already chosen, so only 1 is appended and the result is 2, 4, 1.
    Select(c, 0, {1, 3});
    c.Command1_Click(0);
    c.Command1_Click(0);  // twice over the same selection
    Select(c, 0, {0, 1});
    c.Command1_Click(0);
    EXPECT_EQ(c.Chosen_Numbers(), N({2, 4, 1}));
    // The offered list keeps its items and its selection.
    EXPECT_EQ(c.Offered_Count(), 5);
    EXPECT_TRUE(c.List1(0)->item(0)->isSelected());

    // The chosen list is 2, 4, 1 here, so rows 0 and 2 are serials 2 and 1. Removing the first
    // must not shift which row the second refers to; 4 is what stays.
    Select(c, 1, {0, 2});
    c.Command1_Click(1);
    EXPECT_EQ(c.Chosen_Numbers(), N({4}));
    // Nothing selected: nothing removed, "←" and "全不选" still turned off.
    c.List1_Click(1);
    // The selection is cleared after the list click, so "←" is still on while there is nothing for
    // it to remove.
    c.List1(1)->clearSelection();
    ASSERT_EQ(Buttons(c), "0101");
    c.Command1_Click(1);
    EXPECT_EQ(c.Chosen_Numbers(), N({4}));
    EXPECT_EQ(Buttons(c), "0000");
}

TEST_F(NumberChooserTest, ChoosingAllFollowsTheOfferedOrderOrKeepsTheEarlierChoiceOnImport)
{
    Add_Standard();
    // The move of rows 3 and 1 gives 2, 4, by list order and not by selection order. On export
    // "全选" rebuilds the choice as 1 to 5; on import it keeps 2, 4 and appends the missing 1, 3, 5.
    const struct {
        Chooser_Kind kind;
        QList<int> chosen;
    } cases[] = {{Chooser_Kind::Export, {1, 2, 3, 4, 5}}, {Chooser_Kind::Import, {2, 4, 1, 3, 5}}};
    for (const auto &k : cases) {
        Number_Chooser c(k.kind);
        // Set_Source fills the offered list itself, so the import kind needs no separate fill
        // call.
        if (k.kind == Chooser_Kind::Import)
            c.Set_Source(*DB_Conn);
        else
            c.Fill_Djh_List1();
        Select(c, 0, {3, 1});
        c.Command1_Click(0);
        c.Command1_Click(2);
        EXPECT_EQ(c.Chosen_Numbers(), N(k.chosen));
        EXPECT_TRUE(c.All_Chosen());
    }
}

TEST_F(NumberChooserTest, EveryNumberChosenOneByOneIsTheAllChosenCase)
{
    Add_Standard();
    Number_Chooser c(Chooser_Kind::Delete);
    c.Fill_Djh_List1();
    EXPECT_FALSE(c.All_Chosen());  // nothing chosen is never "all"
    // Four of the five rows go over in mixed order, and row 3 completes the set below. All_Chosen
    // therefore depends on what has been chosen, not on "全选" having been pressed or on the order.
    for (int row : {4, 0, 2, 1}) {
        Select(c, 0, {row});
        c.Command1_Click(0);
        EXPECT_FALSE(c.All_Chosen());
    }
    Select(c, 0, {3});
    c.Command1_Click(0);
    EXPECT_TRUE(c.All_Chosen());
}

// One action and the button string expected right after it. Steps run on the same chooser, so each
// starts from the state the previous one left.
struct State_Step {
    const char *what;
    std::function<void(Number_Chooser &)> act;
    const char *buttons;  // "→←全选全不选": 1 on, 0 off
};

TEST_F(NumberChooserTest, ButtonStatesOfExportAndDeletion)
{
    Add_Standard();
    for (Chooser_Kind kind : {Chooser_Kind::Export, Chooser_Kind::Delete}) {
        Number_Chooser c(kind);
        c.Fill_Djh_List1();
        c.Set_Opening_Buttons();
        EXPECT_EQ(Buttons(c), "0010");
        // Clicking the offered list turns "→" and "全选" on even with no row selected, whereas
        // clicking an empty chosen list turns everything off. The handlers are called directly,
        // which is why "全选" can run while its button is off.
        const QList<State_Step> steps{
            {"click offered", [](Number_Chooser &c) { c.List1_Click(0); }, "1010"},
            {"→ (nothing selected)", [](Number_Chooser &c) { c.Command1_Click(0); }, "1010"},
            {"click chosen (empty)", [](Number_Chooser &c) { c.List1_Click(1); }, "0000"},
            {"全选 whatever its state", [](Number_Chooser &c) { c.Command1_Click(2); }, "0001"},
            {"click chosen", [](Number_Chooser &c) { c.List1_Click(1); }, "0101"},
            {"←",
             [](Number_Chooser &c) {
                 // Four of the five numbers are still chosen after this removal, yet all buttons
                 // are expected off: the state follows the last action, not just the contents of
                 // the lists.
                 Select(c, 1, {0});
                 c.Command1_Click(1);
             },
             "0000"},
            {"全不选", [](Number_Chooser &c) { c.Command1_Click(3); }, "0010"},
            {"click offered", [](Number_Chooser &c) { c.List1_Click(0); }, "1010"},
        };
        for (const State_Step &s : steps) {
            s.act(c);
            EXPECT_EQ(Buttons(c), s.buttons) << s.what;
        }
        EXPECT_EQ(c.Chosen_Count(), 0);
    }
}

TEST_F(NumberChooserTest, ImportFillsFromItsSourceAndItsActionsOnlyTurnButtonsOff)
{
    Add_Standard();
    const QString sourcePath = Path(QStringLiteral("source.mdb"));
    // The copy has to be made before the table is emptied. After that, any number the chooser
    // offers can only have come from the source file.
    Connection::Open(DB_Full_Path()).Copy_To(sourcePath);
    DB_Conn->Execute(QStringLiteral("DELETE FROM 登记"));  // the source is what counts
    // Declared before the chooser, so it is destroyed after it and the connection outlives the
    // object that reads from it.
    Connection source = Connection::Open(sourcePath, true);

    Number_Chooser c(Chooser_Kind::Import);
    EXPECT_EQ(c.Label1(0)->text(), QStringLiteral("可选登记号："));
    EXPECT_EQ(c.Label1(1)->text(), QStringLiteral("已选登记号："));
    c.Set_Opening_Buttons();
    ASSERT_NE(c.Check1(), nullptr);
    EXPECT_FALSE(c.Check1()->isEnabled());
    EXPECT_EQ(Buttons(c), "0000");

    c.Set_Source(source);
    EXPECT_TRUE(c.Check1()->isEnabled());
    EXPECT_EQ(c.Offered_Count(), 5);
    EXPECT_EQ(Buttons(c), "0010");

    // One number is chosen first so that the zero count below shows that ticking the box also
    // empties the choice. The list grows from 5 to 7 as the two numbers of other kinds join, and
    // 1110101052001 sorts first.
    Select(c, 0, {0});
    c.Command1_Click(0);
    QTest::mouseClick(c.Check1(), Qt::LeftButton);  // "全部登记号": every number of the source
    EXPECT_EQ(c.Offered_Count(), 7);
    EXPECT_EQ(c.Offered_Numbers().first(), QStringLiteral("1110101052001"));
    EXPECT_EQ(c.Chosen_Count(), 0);
    QTest::mouseClick(c.Check1(), Qt::LeftButton);
    EXPECT_EQ(c.Offered_Count(), 5);

    // Here "全选" and "全不选" both end at "0000", where the export and deletion kinds go to "0001" and
    // "0010". On import it takes a click on a list to turn buttons on again.
    const QList<State_Step> steps{
        {"click offered", [](Number_Chooser &c) { c.List1_Click(0); }, "1010"},
        {"全选", [](Number_Chooser &c) { c.Command1_Click(2); }, "0000"},
        {"click chosen", [](Number_Chooser &c) { c.List1_Click(1); }, "0101"},
        {"全不选", [](Number_Chooser &c) { c.Command1_Click(3); }, "0000"},
    };
    for (const State_Step &s : steps) {
        s.act(c);
        EXPECT_EQ(Buttons(c), s.buttons) << s.what;
    }

    c.Clear_Source();
    EXPECT_EQ(c.Offered_Count(), 0);
    EXPECT_FALSE(c.Check1()->isEnabled());
}

TEST_F(NumberChooserTest, XmlExportTakesOneNumberAtMost)
{
    Add_Standard();
    Number_Chooser c(Chooser_Kind::Xml_Export);
    EXPECT_EQ(c.Command1(2), nullptr);
    EXPECT_EQ(c.Command1(3), nullptr);
    c.Fill_Djh_List1();
    c.Set_Opening_Buttons();
    EXPECT_EQ(Buttons(c), "00--");
    c.List1_Click(0);
    EXPECT_EQ(Buttons(c), "10--");

    // The selection is made in the order 4, 1, 2, but the topmost selected row is taken, which is
    // row 1 and serial 2. With one number chosen, a further move is ignored without a message.
    Select(c, 0, {4, 1, 2});
    c.Command1_Click(0);
    EXPECT_EQ(c.Chosen_Numbers(), N({2}));
    Select(c, 0, {0});
    c.Command1_Click(0);
    EXPECT_EQ(c.Chosen_Numbers(), N({2}));
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());

    c.List1_Click(1);
    EXPECT_EQ(Buttons(c), "01--");
    Select(c, 1, {0});
    c.Command1_Click(1);
    EXPECT_EQ(c.Chosen_Count(), 0);
    EXPECT_EQ(Buttons(c), "00--");
}

TEST_F(NumberChooserTest, RealClicksAndDoubleClicks)
{
    Add_Standard();
    for (Chooser_Kind kind : {Chooser_Kind::Export, Chooser_Kind::Delete}) {
        Number_Chooser c(kind);
        c.resize(500, 300);
        c.show();
        // The item rectangles used as click positions depend on the laid-out window, so the test
        // waits until it is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
        c.Fill_Djh_List1();
        c.Set_Opening_Buttons();
        QListWidget *offered = c.List1(0);
        const QPoint second = offered->visualItemRect(offered->item(1)).center();
        QTest::mouseClick(offered->viewport(), Qt::LeftButton, {}, second);
        EXPECT_EQ(Buttons(c), "1010");
        QTest::mouseClick(c.Command1(0), Qt::LeftButton);
        EXPECT_EQ(c.Chosen_Numbers(), N({2}));

        // Shift+click selects a range; the keyboard moves the selection too.
        const QPoint fourth = offered->visualItemRect(offered->item(3)).center();
        // The plain click on row 1 set the anchor, so shift-clicking row 3 selects rows 1 to 3,
        // three items.
        QTest::mouseClick(offered->viewport(), Qt::LeftButton, Qt::ShiftModifier, fourth);
        EXPECT_EQ(offered->selectedItems().size(), 3);

        QListWidget *chosen = c.List1(1);
        QTest::mouseClick(chosen->viewport(), Qt::LeftButton, {}, chosen->visualItemRect(chosen->item(0)).center());
        EXPECT_EQ(Buttons(c), "0101");

        const QPoint fifth = offered->visualItemRect(offered->item(4)).center();
        int dbl = 0;
        QObject::connect(offered, &QListWidget::itemDoubleClicked, [&] { ++dbl; });
        // The plain click first reduces the shift range to row 4 alone; otherwise the double click
        // could carry several numbers over. The counter shows that the list emits its signal for
        // both kinds, so the difference below lies in how the chooser reacts.
        QTest::mouseClick(offered->viewport(), Qt::LeftButton, {}, fifth);
        QTest::mouseDClick(offered->viewport(), Qt::LeftButton, {}, fifth);
        EXPECT_EQ(dbl, 1);
        EXPECT_EQ(offered->selectedItems().size(), 1);
        if (kind == Chooser_Kind::Export)
            EXPECT_EQ(c.Chosen_Numbers(), N({2, 5}));
        else
            EXPECT_EQ(c.Chosen_Numbers(), N({2}));  // no double click in the deletion
        // For export the chosen list is 2, 5 and a double click on its first row takes 2 out. For
        // deletion the same gesture leaves the single 2 in place.
        const QPoint first = chosen->visualItemRect(chosen->item(0)).center();
        QTest::mouseClick(chosen->viewport(), Qt::LeftButton, {}, first);
        QTest::mouseDClick(chosen->viewport(), Qt::LeftButton, {}, first);
        if (kind == Chooser_Kind::Export)
            EXPECT_EQ(c.Chosen_Numbers(), N({5}));
        else
            EXPECT_EQ(c.Chosen_Numbers(), N({2}));
    }
}

TEST_F(NumberChooserTest, FiftyThousandNumbersMoveBothWays)
{
    QStringList many;
    // Builds 13-digit numbers that ascend with i, so the index in many equals the offered row. For
    // i = 12345 the middle part is 110101 + 12 = 110113 and the number is 3110113052345.
    for (int i = 0; i < 50000; ++i)
        many << QStringLiteral("3") + QString::number(110101 + i / 1000) + QStringLiteral("052")
                    + QStringLiteral("%1").arg(i % 1000, 3, 10, QLatin1Char('0'));
    Add(*DB_Conn, many);
    Number_Chooser c(Chooser_Kind::Export);
    c.resize(500, 300);
    c.show();

    c.Fill_Djh_List1();
    c.List1(0)->selectAll();
    c.Command1_Click(0);  // every offered number through "→"
    EXPECT_TRUE(c.All_Chosen());
    // Every other number out: removals scattered over the whole list.
    QItemSelection odd;
    // Collects 25,000 separate one-row ranges and applies them in a single select call below. No
    // two are adjacent, so the removal cannot work on one contiguous block.
    for (int i = 1; i < 50000; i += 2)
        odd.select(c.List1(1)->model()->index(i, 0), c.List1(1)->model()->index(i, 0));
    c.List1(1)->selectionModel()->select(odd, QItemSelectionModel::ClearAndSelect);
    QApplication::processEvents();
    c.List1(1)->verticalScrollBar()->setValue(20000);
    c.Command1_Click(1);
    ASSERT_EQ(c.Chosen_Count(), 25000);
    EXPECT_EQ(c.List1(1)->verticalScrollBar()->value(), 20000);  // the view stays where it was
    // The even indexes remain, so position p holds many[2p]: position 3 is index 6, and row 7,
    // spared below, is index 14.
    EXPECT_EQ(c.Chosen_Numbers().value(3), many.value(6));
    c.List1(1)->selectAll();
    c.List1(1)->item(7)->setSelected(false);
    c.Command1_Click(1);
    EXPECT_EQ(c.Chosen_Numbers(), QStringList{many.value(14)});
    c.Command1_Click(2);
    c.Command1_Click(3);
    c.Fill_Djh_List1();
    QApplication::processEvents();
    EXPECT_EQ(c.Offered_Count(), 50000);
}

}  // namespace
