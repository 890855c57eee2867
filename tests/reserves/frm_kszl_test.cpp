// The ore-quality dialog: loading by the row handed over, the average-content
// switch, the entry checks, saving and deleting with the answer to the
// mineral rows dialog, the cb04 lists, the keys and the closing question.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

#include "platform/msgbox.h"
#include "reserves/frm_kszl.h"
#include "reserves/reserve_rows.h"
#include "reserves/reserves_fixture.h"

namespace {

// The four parts are printed first by Quality_Rows(), so component rows of this key begin
// 22001|0|22101|201. With the last two parts 0 the dialog opens in average-content mode instead.
const Row_Key Copper{22001, 0, 22101, 201};

// The dialog takes its key, its display numbers and its answer through globals (Hand_Over_Key,
// Row_Order_Base, Kszl_Result). A test therefore sets them before it constructs a FrmKszl and
// reads Kszl_Result after a save or a delete.
class FrmKszlTest : public ReservesTest {
protected:
    void SetUp() override
    {
        ReservesTest::SetUp();
        Hand(Copper, 300);
    }
    void Hand(const Row_Key &key, int base)
    {
        Hand_Over_Key(key);
        Row_Order_Base = base;
    }
    static void Fill(FrmKszl &d, int line, const QString &name, const QString &value, const QString &unit)
    {
        d.Set_Box_Text(3 * line - 1, name);
        d.Set_Box_Text(3 * line, value);
        d.Set_Box_Text(3 * line + 1, unit);
    }
    // Held as a member so that it lasts for the whole test: messages are recorded for Shown() and
    // answered from the answers queued beforehand.
    MsgBox_Test::Scope boxes_;
};

// The mode follows the key: type and grade both 0 mean average content. The switch stays free only
// for a typed key with nothing stored, and even a bare key row fixes the mode and enables
// deleting.
TEST_F(FrmKszlTest, OpensByTheRowHandedOver)
{
    // Values are shown with at most four decimals, so 1.234567 appears as 1.2346, while a stored 0
    // and a null both appear as an empty box.
    struct Case {
        const char *what;
        Row_Key key;
        std::vector<Q_Row> stored;
        bool checked, checkEnabled, deleteEnabled;
        QString type, grade, line1Name, line1Value;
    } cases[] = {
        {"typed, nothing stored", Copper, {}, false, true, false, "22101", "201", "", ""},
        {"no type and grade, nothing stored", Row_Key{22001, 0, 0, 0}, {}, true, false, false, "0", "0", "", ""},
        {"only the key row",
         Copper,
         {Q_Row{.name = QVariant(), .value = QVariant(), .unit = QVariant()}},
         false,
         false,
         true,
         "22101",
         "201",
         "",
         ""},
        {"components", Copper, {Q_Row{.value = 1.234567}}, false, false, true, "22101", "201", "Cu", "1.2346"},
        {"a stored 0 shows empty", Copper, {Q_Row{.value = 0}}, false, false, true, "22101", "201", "Cu", ""},
        {"mean rows",
         Row_Key{22001, 0, 0, 0},
         {Q_Row{.type = "硫化", .grade = "工业", .mean = -1, .value = 2.5}},
         true,
         false,
         true,
         "硫化",
         "工业",
         "Cu",
         "2.5"},
    };
    for (const Case &c : cases) {
        // The cases share one database, so the rows of the case before have to go first or they
        // would decide the mode of this one.
        Db().Execute("DELETE FROM 质量");
        for (const Q_Row &q : c.stored)
            Add(q);
        Hand(c.key, 300);
        FrmKszl d(DJH);
        EXPECT_EQ(d.windowTitle(), "矿石质量输入");
        EXPECT_EQ(d.Check1()->isChecked(), c.checked) << c.what;
        EXPECT_EQ(d.Check1()->isEnabled(), c.checkEnabled) << c.what;
        // The dialog is never shown here, so isVisible() would be false for every child.
        // isVisibleTo() tells whether the box would appear once the dialog does.
        EXPECT_EQ(d.Kn4Data(0)->isVisibleTo(&d), c.checked) << c.what;
        EXPECT_EQ(d.Label3(1)->isVisibleTo(&d), c.checked) << c.what;
        // Filling the boxes while loading must not count as an edit, or saving would be enabled
        // from the start.
        EXPECT_FALSE(d.Command1(0)->isEnabled()) << c.what;
        EXPECT_EQ(d.Command1(1)->isEnabled(), c.deleteEnabled) << c.what;
        // In average mode these two boxes show the descriptions stored with the mean rows, or 0
        // when there are none. Otherwise they show the codes of the key.
        EXPECT_EQ(d.Box_Text(0), c.type) << c.what;
        EXPECT_EQ(d.Box_Text(1), c.grade) << c.what;
        EXPECT_EQ(d.Box_Text(2), c.line1Name) << c.what;
        EXPECT_EQ(d.Box_Text(3), c.line1Value) << c.what;
    }
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
}

TEST_F(FrmKszlTest, ValueBoxesWarnOfTextsThatAreNoNumbers)
{
    FrmKszl d(DJH);
    struct Case {
        int box;
        QString text;
        bool warns;
    } cases[] = {{3, "12.", false}, {3, "  ", false},  {3, "12a", true},  {30, "x", true}, {30, "-5", false},
                 {3, "1.5", false}, {2, "abc", false}, {4, "g/t", false}, {6, "7", false}};
    for (const Case &c : cases) {
        // Shown messages add up, so without clearing them a warning of an earlier case would be
        // counted for this one.
        MsgBox_Test::Clear();
        d.Set_Box_Text(c.box, c.text);
        EXPECT_EQ(MsgBox_Test::Shown_Texts(), c.warns ? QStringList{"请填写数值型数据！"} : QStringList{})
            << c.box << " " << c.text.toStdString();
        if (c.warns) {
            EXPECT_EQ(MsgBox_Test::Shown()[0].title, "提示");
        }
    }
    // The text stays as typed; typing enabled 保 存.
    EXPECT_EQ(d.Box_Text(3), "1.5");
    // The warnings before did not block the dialog: an edit is enough to enable saving, and the
    // numbers are checked again when the save runs.
    EXPECT_TRUE(d.Command1(0)->isEnabled());
}

// The save and the second dialog share only the database, so what the second one shows proves what
// was really written.
TEST_F(FrmKszlTest, ComponentsAreStoredAndReopenUnchanged)
{
    {
        FrmKszl d(DJH);
        Fill(d, 1, "Cu", "1.25", "%");
        Fill(d, 2, "Au", "0.3", "g/t");
        // A single space counts as filled in, so this line is not refused as incomplete. Its value
        // is stored as null, printed as ~, while its unit keeps the space.
        Fill(d, 5, "S", " ", " ");
        // Cleared first, so that the answer found below can only come from this save.
        Kszl_Result = "";
        d.Command1_Click(0);
        EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
        EXPECT_EQ(Kszl_Result, "有");
        EXPECT_FALSE(d.Command1(0)->isEnabled());
        EXPECT_TRUE(d.Command1(1)->isEnabled());
    }
    EXPECT_EQ(Quality_Rows(), (QStringList{"22001|0|22101|201|0|Cu|1.25|%|301", "22001|0|22101|201|0|Au|0.3|g/t|302",
                                           "22001|0|22101|201|0|S|~| |305"}));
    // Loading fills the lines from the top in display order and ignores gaps in the numbers, so
    // the third row lands in boxes 8 to 10.
    FrmKszl again(DJH);
    EXPECT_EQ(again.Box_Text(2), "Cu");
    EXPECT_EQ(again.Box_Text(3), "1.25");
    EXPECT_EQ(again.Box_Text(5), "Au");
    EXPECT_EQ(again.Box_Text(8), "S");  // line 5 comes back as line 3
    EXPECT_EQ(again.Box_Text(10), " ");
    EXPECT_FALSE(again.Changed());
}

TEST_F(FrmKszlTest, AverageContentStoresMeanRowsWithTheDescriptions)
{
    Hand(Copper, 200);
    FrmKszl d(DJH);
    // Switch to average content and back: the row's own codes return.
    d.Check1()->click();
    // The switch writes to the global key itself: in average mode the type is 0, and the dialog
    // has to remember the codes of the row to put them back.
    EXPECT_EQ(Row_Ore_Type, 0);
    EXPECT_TRUE(d.Kn4Data(1)->isVisibleTo(&d));
    d.Check1()->click();
    EXPECT_EQ(Row_Ore_Type, 22101);
    EXPECT_EQ(Row_Ore_Grade, 201);
    EXPECT_EQ(d.Box_Text(0), "22101");
    // Switching there and back is no edit, so closing now would not ask.
    EXPECT_FALSE(d.Changed());

    d.Check1()->click();
    d.Set_Box_Text(0, "硫化矿石为主");
    // One description is enough. The empty one is stored as an empty text, not as null, which
    // would be printed as ~.
    d.Set_Box_Text(1, "");
    Fill(d, 1, "Cu", "0.9", "%");
    d.Command1_Click(0);
    EXPECT_EQ(Kszl_Result, "平均含量");
    // The descriptions take the places of the type and grade codes, and -1 in the fifth field
    // marks a mean row.
    EXPECT_EQ(Quality_Rows(), (QStringList{"22001|0|硫化矿石为主||-1|Cu|0.9|%|201"}));

    // Both descriptions empty: a note, and the save goes on.
    d.Set_Box_Text(0, "   ");
    // Only the messages of the second save are of interest, so the list is emptied before it.
    MsgBox_Test::Clear();
    d.Command1_Click(0);
    EXPECT_EQ(MsgBox_Test::Shown_Texts(), (QStringList{"请填写平均组分含量描述信息：矿石类型/矿石品级！"}));
    // The second save replaced the row of the first although the description changed, so mean rows
    // are not looked up by their descriptions. The blanks are stored as typed.
    EXPECT_EQ(Quality_Rows(), (QStringList{"22001|0|   ||-1|Cu|0.9|%|201"}));
}

TEST_F(FrmKszlTest, TheAverageSwitchShowsTheStoredMeanRowsSoASaveReplacesOnlyWhatWasShown)
{
    // Grid row 1 holds copper's mean rows; grid row 2 is a typed copper row
    // with nothing stored.
    auto store = [this] {
        // Puts back the same three mean rows with display numbers 101 to 103 before each case,
        // because the save of the case before has rewritten them.
        Db().Execute("DELETE FROM 质量");
        for (int i = 1; i <= 3; ++i)
            Add(Q_Row{.type = "硫化",
                      .grade = "工业",
                      .mean = -1,
                      .name = QStringLiteral("M%1").arg(i),
                      .value = i,
                      .order = 100 + i});
    };
    // Builds a row as Quality_Rows() prints it. For example mean(2, 7, 202) gives
    // 22001|0|硫化|工业|-1|M2|7|%|202.
    auto mean = [](int i, int value, int order) {
        return QStringLiteral("22001|0|硫化|工业|-1|M%1|%2|%|%3").arg(i).arg(value).arg(order);
    };
    // The save replaces the mean rows as a set: they move from 101 and up to 201 and up, the
    // numbers of the grid row that was opened. A line emptied loses its row, and the others keep
    // their own line numbers.
    struct Case {
        const char *what;
        std::function<void(FrmKszl &)> edit;
        QStringList stored;
    } cases[] = {
        {"a line added",
         [](FrmKszl &d) { Fill(d, 4, "M4", "4", "%"); },
         {mean(1, 1, 201), mean(2, 2, 202), mean(3, 3, 203), mean(4, 4, 204)}},
        {"a value changed",
         [](FrmKszl &d) { d.Set_Box_Text(6, "7"); },
         {mean(1, 1, 201), mean(2, 7, 202), mean(3, 3, 203)}},
        {"a line emptied", [](FrmKszl &d) { Fill(d, 1, "", "", ""); }, {mean(2, 2, 202), mean(3, 3, 203)}},
    };
    for (const Case &c : cases) {
        store();
        Hand(Copper, 200);
        FrmKszl d(DJH);
        // A click on a disabled check box does nothing, so the rest of the case would test the
        // wrong mode; the test stops here instead.
        ASSERT_TRUE(d.Check1()->isEnabled()) << c.what;
        d.Check1()->click();
        EXPECT_EQ(d.Box_Text(2), "M1") << c.what;
        EXPECT_EQ(d.Box_Text(9), "3") << c.what;
        EXPECT_EQ(d.Box_Text(11), "") << c.what;
        EXPECT_EQ(d.Box_Text(0), "硫化") << c.what;
        EXPECT_EQ(d.Box_Text(1), "工业") << c.what;
        // The lines now match the stored mean rows, so showing them is no edit. Without this load
        // a save would delete rows the user never saw.
        EXPECT_FALSE(d.Changed()) << c.what;
        EXPECT_TRUE(d.Command1(1)->isEnabled()) << c.what;
        c.edit(d);
        d.Command1_Click(0);
        EXPECT_EQ(Kszl_Result, "平均含量") << c.what;
        EXPECT_EQ(Quality_Rows(), c.stored) << c.what;
    }
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());

    // More mean rows than lines: shown in part, so not replaced.
    store();
    // Adds M4 to M11 to the three rows of store(), eleven in all, one more than the dialog has
    // lines.
    for (int i = 4; i <= 11; ++i)
        Add(Q_Row{.type = "硫化", .grade = "工业", .mean = -1, .name = QStringLiteral("M%1").arg(i), .order = 100 + i});
    const QStringList eleven = Quality_Rows();
    Hand(Copper, 200);
    FrmKszl d(DJH);
    d.Check1()->click();
    d.Set_Box_Text(3, "2");
    // The limit holds for rows loaded by the switch as well as for rows loaded on opening: a save
    // would delete the eleventh row, which was never shown.
    d.Command1_Click(0);
    EXPECT_EQ(MsgBox_Test::Shown_Texts(),
              QStringList{"该矿石已存有11组组分含量数据，本窗口只能显示前10组，不能保存！"});
    EXPECT_EQ(Quality_Rows(), eleven);
}

TEST_F(FrmKszlTest, SwitchingTheModeShowsTheRowsStoredForTheModeSwitchedToUntilASaveFixesIt)
{
    // Copper's mean rows stand at grid row 1; grid row 2 is a typed row
    // with nothing stored.
    Add(Q_Row{.type = "d", .grade = "g", .mean = -1, .name = "Zn", .value = 2, .order = 101});
    Hand(Copper, 200);
    FrmKszl d(DJH);
    // Typed but not saved. The switch below overwrites it with the stored Zn row, without asking.
    Fill(d, 1, "Cu", "1", "%");
    d.Check1()->click();
    EXPECT_EQ(d.Box_Text(2), "Zn");
    // Deleting follows the rows stored for the present mode: mean rows exist here, while after
    // switching back there are no component rows and the button is disabled again.
    EXPECT_TRUE(d.Command1(1)->isEnabled());
    EXPECT_FALSE(d.Changed());
    // No component rows stored: what the lines hold stays.
    d.Check1()->click();
    EXPECT_EQ(d.Box_Text(2), "Zn");
    EXPECT_FALSE(d.Command1(1)->isEnabled());
    Fill(d, 1, "Cu", "1", "%");
    d.Command1_Click(0);
    // Stored component rows fix the mode, as they do when the dialog opens:
    // mean rows saved now would be another key's rows on this grid row's
    // display numbers.
    EXPECT_FALSE(d.Check1()->isEnabled());
    // QAbstractButton::click() does nothing on a disabled button, so the mode has to stay as it
    // is.
    d.Check1()->click();
    EXPECT_FALSE(d.Check1()->isChecked());
    // The two sets stand side by side: saving components replaced only component rows and left the
    // mean row with its number 101.
    EXPECT_EQ(Quality_Rows(), (QStringList{"22001|0|d|g|-1|Zn|2|%|101", "22001|0|22101|201|0|Cu|1|%|201"}));
    // With the components removed again the mode is free.
    Fill(d, 1, "", "", "");
    // With every line empty the save only removes the component rows. No key row stays behind, as
    // the reserves table holds no row of this key.
    d.Command1_Click(0);
    EXPECT_TRUE(d.Check1()->isEnabled());
    EXPECT_EQ(Quality_Rows(), (QStringList{"22001|0|d|g|-1|Zn|2|%|101"}));
}

// A dialog that read its rows only in part must not replace them, since the rows it failed to read
// would be lost.
TEST_F(FrmKszlTest, ADialogWhoseRowsCouldNotBeReadNeitherSavesNorDeletes)
{
    // The third key has no component rows, so the dialog opens without an error and its switch is
    // free. The failure comes only when the click reads the mean rows.
    struct Case {
        const char *what;
        Row_Key key;
        bool switchToMean;
    } cases[] = {
        {"component rows", Copper, false},
        {"mean rows", Row_Key{22001, 0, 0, 0}, false},
        {"mean rows read by the switch", Row_Key{22001, 0, 22101, 202}, true},
    };
    // Each mode gets one readable row and one that is then made unreadable, found by its display
    // number, so loading fails after it has begun.
    Add(Q_Row{.order = 101});
    Add(Q_Row{.name = "Au", .order = 102});
    Add(Q_Row{.type = "硫化", .grade = "工业", .mean = -1, .order = 201});
    Add(Q_Row{.type = "硫化", .grade = "工业", .mean = -1, .name = "Ag", .order = 202});
    Make_Unreadable("质量", 102);
    Make_Unreadable("质量", 202);
    const QStringList before = Quality_Rows();
    for (const Case &c : cases) {
        MsgBox_Test::Clear();
        Hand(c.key, 300);
        Kszl_Result = "有";
        FrmKszl d(DJH);
        if (c.switchToMean)
            d.Check1()->click();
        // The single message is the one from loading. The count is checked again after the clicks,
        // to show that they asked and reported nothing.
        ASSERT_EQ(MsgBox_Test::Shown().size(), 1) << c.what;
        EXPECT_EQ(MsgBox_Test::Shown()[0].title, "Error") << c.what;
        EXPECT_FALSE(d.Command1(0)->isEnabled()) << c.what;
        EXPECT_FALSE(d.Command1(1)->isEnabled()) << c.what;
        Fill(d, 1, "Cu", "2", "%");
        // An edit normally enables saving; after a failed load it must not.
        EXPECT_FALSE(d.Command1(0)->isEnabled()) << c.what;
        // If the delete did ask, this OK would confirm it and the rows would be gone, so the
        // comparison below would notice.
        MsgBox_Test::Queue(vbOK);
        // Calling the handlers directly passes by the disabled buttons, so the handlers themselves
        // have to refuse.
        d.Command1_Click(0);
        d.Command1_Click(1);
        EXPECT_EQ(MsgBox_Test::Shown().size(), 1) << c.what;
        EXPECT_EQ(Quality_Rows(), before) << c.what;
        EXPECT_EQ(Kszl_Result, "有") << c.what;
        // The answer queued above was not used. Each Msg_Box call takes one from the queue, so
        // that none is left over for the next case.
        while (MsgBox_Test::Pending())
            Msg_Box(QString());
    }
}

TEST_F(FrmKszlTest, LineBreaksOfTheDescriptionsAreStoredAsCrLf)
{
    Hand(Row_Key{22001, 0, 0, 0}, 200);
    {
        FrmKszl d(DJH);
        d.show();
        // The cast is unchecked: it relies on boxes 0 and 1 being QPlainTextEdit, unlike the boxes
        // of the component lines.
        auto *type = static_cast<QPlainTextEdit *>(d.Kn4Data(0));
        // On opening, the box holds the 0 of the key. The grade box is left alone, which is why 0
        // stands in the grade field of the stored row.
        type->clear();
        type->setFocus();
        QTest::keyClicks(type, "sulphide");
        // Return breaks the line in a description box, whereas in the boxes of the component lines
        // it moves the focus on.
        QTest::keyClick(type, Qt::Key_Return);
        QTest::keyClicks(type, "oxide");
        Fill(d, 1, "Cu", "0.9", "%");
        d.Command1_Click(0);
    }
    EXPECT_EQ(Quality_Rows(), (QStringList{"22001|0|sulphide\r\noxide|0|-1|Cu|0.9|%|201"}));
    // Shown as two lines, and saved back unchanged.
    FrmKszl again(DJH);
    // The editor works with a plain \n, so the stored \r\n is turned into one break on loading and
    // back again on saving. A one-sided change would double or lose characters with each save.
    EXPECT_EQ(static_cast<QPlainTextEdit *>(again.Kn4Data(0))->toPlainText(), "sulphide\noxide");
    Fill(again, 1, "Cu", "1.1", "%");
    again.Command1_Click(0);
    EXPECT_EQ(Quality_Rows(), (QStringList{"22001|0|sulphide\r\noxide|0|-1|Cu|1.1|%|201"}));
}

// Whatever stops a save, whether a check or the database, the rows stored before have to stand,
// the answer must not change and the edits must still count as unsaved.
TEST_F(FrmKszlTest, RefusedSavesLeaveTheStoredRows)
{
    Add(Q_Row{.order = 301});
    Add(Q_Row{.name = "Au", .order = 302});
    const QStringList before = Quality_Rows();
    Kszl_Result = "有";
    FrmKszl d(DJH);
    // The number of 401 digits looks like one but exceeds the largest double, about 1.8e308. The
    // last case passes the dialog's checks and fails only on writing.
    struct Case {
        int line;
        QString name, value, unit;
        QString message;
    } cases[] = {
        {2, "Au", "12a", "g/t", "请填写数值型数据！"},
        {2, "Au", "1" + QString(400, u'0'), "g/t", "请填写数值型数据！"},  // beyond any double
        {3, "Ag", "", "g/t", "请将第3组数据填写完整！"},
        {3, QString(51, QLatin1Char('x')), "1", "%", ""},  // longer than 组分名 holds: the error box
    };
    for (const Case &c : cases) {
        Fill(d, c.line, c.name, c.value, c.unit);
        // Filling in "12a" has already warned once. Clearing after Fill leaves only what the save
        // itself reports.
        MsgBox_Test::Clear();
        d.Command1_Click(0);
        ASSERT_EQ(MsgBox_Test::Shown().size(), 1) << c.line;
        if (c.message.isEmpty())
            EXPECT_EQ(MsgBox_Test::Shown()[0].title, "Error");
        else
            EXPECT_EQ(MsgBox_Test::Shown()[0].text, c.message);
        EXPECT_EQ(Quality_Rows(), before);
        EXPECT_EQ(Kszl_Result, "有");
        EXPECT_TRUE(d.Changed());
        Fill(d, c.line, "", "", "");
        Fill(d, 2, "Au", "1.5", "%");
    }
}

TEST_F(FrmKszlTest, MoreStoredRowsThanLinesAreNotReplacedByTheLinesShown)
{
    for (int i = 1; i <= 11; ++i)
        Add(Q_Row{.name = QStringLiteral("C%1").arg(i), .order = 300 + i});
    FrmKszl d(DJH);
    EXPECT_EQ(d.Box_Text(29), "C10");
    d.Set_Box_Text(3, "2");
    d.Command1_Click(0);
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].text, "该矿石已存有11组组分含量数据，本窗口只能显示前10组，不能保存！");
    EXPECT_EQ(Quality_Rows().size(), 11);
}

TEST_F(FrmKszlTest, NothingWrittenLeavesNoMarkAndKeepsTheKeyRowOfReserves)
{
    // Both tables hold a row of the key. The one in the reserves table decides that the quality
    // table keeps a key row when the last component goes.
    Add(Q_Row{.order = 301});
    Add(R_Row{.order = 301});
    Kszl_Result = "有";
    FrmKszl d(DJH);
    Fill(d, 1, "", "", "");
    d.Command1_Click(0);
    EXPECT_EQ(Kszl_Result, "");
    EXPECT_EQ(Quality_Rows(), (QStringList{"22001|0|22101|201|0|~|~|~|301"}));
}

TEST_F(FrmKszlTest, DeleteAsksThenRemovesTheRowsOfTheMode)
{
    // One row for each mode under the same mineral, to show that a delete touches only the mode
    // the dialog is in.
    Add(Q_Row{.order = 301});
    Add(Q_Row{.type = "d", .grade = "g", .mean = -1, .order = 401});
    Kszl_Result = "有";
    FrmKszl d(DJH);
    // The answer has to be queued before the click, since the box is answered while the handler
    // runs.
    MsgBox_Test::Queue(vbCancel);
    d.Command1_Click(1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].text, "确定要删除组分含量数据吗？");
    EXPECT_EQ(MsgBox_Test::Shown()[0].flags, vbQuestion + vbOKCancel);
    EXPECT_EQ(Quality_Rows().size(), 2);
    MsgBox_Test::Queue(vbOK);
    d.Command1_Click(1);
    EXPECT_EQ(Kszl_Result, "");
    EXPECT_EQ(Quality_Rows(), (QStringList{"22001|0|d|g|-1|Cu|1.5|%|401"}));
    // After the delete the lines are empty and there is nothing to save or to delete, so both
    // buttons are disabled.
    EXPECT_FALSE(d.Command1(0)->isEnabled());
    EXPECT_FALSE(d.Command1(1)->isEnabled());
    EXPECT_EQ(d.Box_Text(2), "");

    Hand(Row_Key{22001, 0, 0, 0}, 400);
    FrmKszl mean(DJH);
    MsgBox_Test::Clear();
    mean.Command1_Click(1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].text, "确定要删除平均组分含量数据吗？");
    EXPECT_TRUE(Quality_Rows().isEmpty());
    EXPECT_TRUE(mean.Check1()->isChecked());
    // The switch stays fixed although nothing is stored now: the key handed over has no type and
    // grade to return to.
    EXPECT_FALSE(mean.Check1()->isEnabled());
}

TEST_F(FrmKszlTest, PickListsOfComponentsAndUnits)
{
    FrmKszl d(DJH);
    struct Case {
        int box;
        bool shown;
    } cases[] = {{2, true}, {4, true}, {3, false}, {5, false}, {7, false}, {0, false}};
    for (const Case &c : cases) {
        d.Box_Activated(c.box);
        EXPECT_EQ(d.Command2()->isVisibleTo(&d), c.shown) << c.box;
    }
    d.Set_Box_Text(2, "Cu");
    d.Box_Activated(5);
    EXPECT_TRUE(d.Command2()->isVisibleTo(&d));  // the line above has a name
    d.Box_Activated(7);
    EXPECT_FALSE(d.Command2()->isVisibleTo(&d));  // its own line has none

    d.Box_Activated(5);
    EXPECT_EQ(d.Command2()->toolTip(), "组分名");
    d.Command2_Click();
    QListWidget *names = d.List1(0);
    EXPECT_TRUE(names->isVisibleTo(&d));
    // An empty entry comes first, followed by five components. The entry shows code and name, as
    // in Cu（铜）, but picking it puts only the code into the box.
    ASSERT_EQ(names->count(), 6);
    EXPECT_EQ(names->item(0)->text(), "");
    EXPECT_EQ(names->item(1)->text(), "Cu（铜）");
    names->setCurrentRow(2);
    // Selecting the row does not fill the box yet; the click handler takes the current entry,
    // hides the list and marks the dialog as changed.
    d.List1_Click(0);
    EXPECT_EQ(d.Box_Text(5), "Au");
    EXPECT_FALSE(names->isVisibleTo(&d));
    EXPECT_TRUE(d.Changed());
    d.Box_Activated(5);
    d.Command2_Click();
    // The empty entry at the top is the way to clear a box through the list.
    names->setCurrentRow(0);
    d.List1_Click(0);
    EXPECT_EQ(d.Box_Text(5), "");

    d.Box_Activated(4);
    d.Command2_Click();
    // List 0 belongs to the names and list 1 to the units; the box activated last decides which
    // one the button opens.
    QListWidget *units = d.List1(1);
    EXPECT_EQ(units->item(0)->text(), "");
    EXPECT_EQ(units->item(1)->text(), "%");
    units->setCurrentRow(2);
    d.List1_Click(1);
    EXPECT_EQ(d.Box_Text(4), "g/t");
}

TEST_F(FrmKszlTest, ClosingAsksOnlyWithUnsavedChanges)
{
    {
        FrmKszl d(DJH);
        d.show();
        d.Command1_Click(2);
        EXPECT_FALSE(d.isVisible());
        EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
    }
    FrmKszl d(DJH);
    d.show();
    d.Set_Box_Text(2, "Cu");
    MsgBox_Test::Queue(vbCancel);
    // Closing the window and the close button, used further down, lead to the same question.
    // Cancel keeps the dialog open with its text.
    d.close();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(MsgBox_Test::Shown_Texts(), (QStringList{"矿石质量信息已经修改，将不保存，确定要退出吗？"}));
    EXPECT_EQ(d.Box_Text(2), "Cu");
    MsgBox_Test::Queue(vbOK);
    d.Command1_Click(2);
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(Quality_Rows().isEmpty());
}

TEST_F(FrmKszlTest, UpDownAndEnterMoveBetweenTheBoxes)
{
    FrmKszl d(DJH);
    d.show();
    d.activateWindow();
    // Without an active window QApplication::focusWidget() would not report the box, so the focus
    // checks would fail for the wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.Kn4Data(2)->setFocus();
    QTest::keyClick(d.Kn4Data(2), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), d.Kn4Data(3));
    QTest::keyClick(d.Kn4Data(3), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), d.Kn4Data(4));
    // Two steps up from box 4 lead over box 3 to box 2. Each key is sent to the box that should
    // have the focus by then.
    QTest::keyClick(d.Kn4Data(4), Qt::Key_Up);
    QTest::keyClick(d.Kn4Data(3), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), d.Kn4Data(2));
    // Esc neither reaches a box nor closes the dialog.
    QTest::keyClick(d.Kn4Data(2), Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.Box_Text(2), "");
}

}  // namespace
