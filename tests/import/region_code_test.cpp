/*
 * Tests the DataModification dialog, which replaces one region code with another in 停办 alone or in
 * all four kind tables. The fixture loads the same six kind rows before each test; a test then
 * fills the dialog's widgets and presses its OK button. Results are read in two places: the
 * message boxes recorded by MsgBox_Test and the table contents listed by Codes(). The tests go
 * from the opening state and typing, through refused codes and successful replacements, to
 * database errors and the refresh of an open form window. Choose_Field has to run before codes are
 * typed or accepted, as the dialog opens with no field selected.
 */
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "db/database.h"
#include "form/form_globals.h"
#include "form/form_host.h"
#include "form/new_tab.h"
#include "import/region_code.h"
#include "import_source_fixture.h"
#include "navigation/navigator.h"
#include "navigation/query_filter.h"
#include "platform/msgbox.h"
#include "records/record_globals.h"
#include "services/globals.h"
#include "window/main_window.h"

namespace {

// Kind rows with their region codes; the rows of the common tables do not
// matter here.
void Add_Kind_Rows()
{
    // The spread of codes lets a case tell one table from four: 110101 stands in 停办, 查明 and 压覆,
    // 110102 in 停办 only. The first digit of each number differs by table, which the expected lists
    // below rely on.
    const struct {
        const char *kind, *djh;
        int code;
    } rows[] = {
        {"停办", "3110101052001", 110101}, {"停办", "3110101052002", 110101},
        {"停办", "3110102052001", 110102}, {"查明", "1110101052001", 110101},
        {"压覆", "4110101052001", 110101}, {"占用", "2120101052001", 120101},  // used by 占用 alone
    };
    Transaction t(*DB_Conn);
    for (const auto &r : rows)
        DB_Conn->Execute(QStringLiteral("INSERT INTO \"%1\" (登记号, 行政区代码) VALUES (?, ?)").arg(r.kind),
                         {r.djh, r.code});
    t.Commit();
}

class RegionCodeTest : public ImportTest {
protected:
    // The rows go in last, through DB_Conn, after the base set-up and the resets of the globals.
    // TearDown undoes this in reverse, with the base class last.
    void SetUp() override
    {
        ImportTest::SetUp();
        Reset_Records_Globals();
        Reset_Navigation_Globals();
        Add_Kind_Rows();
    }
    void TearDown() override
    {
        Reset_Navigation_Globals();
        Reset_Records_Globals();
        ImportTest::TearDown();
    }
    // "登记号=code" of every row of the four kind tables, in a fixed order.
    static QStringList Codes()
    {
        // The table name is not part of the output; a row is traced to its table by its first
        // digit. The start state begins "1110101052001=110101", "2120101052001=120101", followed
        // by the three 停办 rows and the 压覆 row.
        QStringList out;
        for (const QString &kind : QStringList{"查明", "占用", "停办", "压覆"}) {
            Recordset rs =
                DB_Conn->Query(QStringLiteral("SELECT 登记号, 行政区代码 FROM \"%1\" ORDER BY 登记号").arg(kind));
            for (; !rs.Eof(); rs.Move_Next())
                out << rs.Value(0).toString() + QLatin1Char('=') + rs.Value(1).toString();
        }
        return out;
    }
    // Qt emits activated only when a user picks an item, so setting the index from code has to be
    // followed by the signal for the dialog to notice the choice.
    static void Choose_Field(DataModification &d)
    {
        d.Combo1()->setCurrentIndex(0);
        emit d.Combo1()->activated(0);
    }
    // This overload hides the base class's Texts, hence the qualified call. It covers every box
    // recorded since the last Clear.
    static QStringList Texts() { return ImportTest::Texts(MsgBox_Test::Shown()); }
};

TEST_F(RegionCodeTest, OpensWithNoFieldChosenAndTheStoppedTableOnly)
{
    DataModification d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("数据修改"));
    EXPECT_EQ(d.Combo1()->count(), 1);
    EXPECT_EQ(d.Combo1()->itemText(0), QStringLiteral("行政区代码"));
    // A filled combo box normally sits on its first item; -1 is what makes the user choose the
    // field explicitly.
    EXPECT_EQ(d.Combo1()->currentIndex(), -1);
    EXPECT_TRUE(d.Option1(0)->isChecked());
    EXPECT_EQ(d.Option1(1)->text(), QStringLiteral("查明、占用、停办、压覆全部登记"));
    EXPECT_EQ(d.Command1(0)->text(), QStringLiteral("确定"));
    EXPECT_EQ(d.Command1(1)->text(), QStringLiteral("退出"));
}

TEST_F(RegionCodeTest, CodeBoxesTakeDigitsOnlyOnceTheFieldIsChosen)
{
    DataModification d;
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));

    // Before a field is chosen anything typed goes again, with a message.
    QTest::keyClicks(d.txtReplaced(), "1");
    EXPECT_EQ(d.txtReplaced()->text(), QString());
    EXPECT_EQ(Texts(), QStringList{"请先选择修改的字段"});

    Choose_Field(d);
    // Drops the message of the refused keystroke, so that the final check covers only typing done
    // after the field was chosen.
    MsgBox_Test::Clear();
    // The digits in order are 1 1 0 1 0 1 9 9: the letters, space and hyphen are dropped, and the
    // last two digits exceed the limit of six.
    QTest::keyClicks(d.txtReplaced(), "11a0 1-01x99");
    EXPECT_EQ(d.txtReplaced()->text(), QStringLiteral("110101"));  // at most six
    QTest::keyClick(d.txtReplaced(), Qt::Key_Backspace);
    EXPECT_EQ(d.txtReplaced()->text(), QStringLiteral("11010"));
    QTest::keyClicks(d.txtReplace(), "12Z0101");
    EXPECT_EQ(d.txtReplace()->text(), QStringLiteral("120101"));
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
}

// Both code boxes are empty here too, so this message also shows that the field is checked before
// the codes.
TEST_F(RegionCodeTest, OkWithoutAFieldIsRefused)
{
    DataModification d;
    d.Command1_Click(0);
    EXPECT_EQ(Texts(), QStringList{"修改字段不能为空！"});
    EXPECT_EQ(MsgBox_Test::Shown()[0].title, QStringLiteral("提示"));
    EXPECT_EQ(MsgBox_Test::Shown()[0].flags, vbOKOnly);  // no icon
}

// One refused replacement. Exactly one message is expected, and only the box at fault loses its
// text.
struct Check_Case {
    const char *oldCode, *newCode;
    bool allFour;
    const char *message;
    bool oldEmptied;  // which box is emptied: the old code's or the new code's
};

TEST_F(RegionCodeTest, ChecksTheOldCodeFirstThenTheNewOne)
{
    // Each case passes the checks listed before its own. For a new code to be judged at all, the
    // old one must be filled, have six digits and occur in the chosen tables, as 110101 does in
    // 停办.
    const QList<Check_Case> cases{
        {"", "110102", false, "替换的内容不能为空！", true},
        {"11010", "110102", false, "行政区代码为6位有效数字！", true},
        {"11010", "1", false, "行政区代码为6位有效数字！", true},  // both wrong: the old one's message
        {"130102", "110102", false, "登记表表中不存在此行政区代码！", true},
        {"120101", "110102", false, "登记表表中不存在此行政区代码！", true},  // only in 占用
        {"110101", " ", false, "替换的内容不能为空！", false},
        {"110101", "11010x", false, "行政区代码为6位有效数字！", false},
        {"110101", "011010", false, "行政区代码首位不能为零！", false},
        {"110101", "110100", false, "必须填写县级行政区代码！", false},
        {"110101", "119999", false, "行政区词表中不存在此行政区代码！", false},
        {"120101", "119999", true, "行政区词表中不存在此行政区代码！", false},  // 占用 counts for all four
    };
    const QStringList before = Codes();
    for (const Check_Case &c : cases) {
        // A new dialog for each case keeps an emptied box or a chosen option from carrying over
        // into the next one.
        DataModification d;
        Choose_Field(d);
        d.Option1(c.allFour ? 1 : 0)->setChecked(true);
        d.txtReplaced()->setText(c.oldCode);
        d.txtReplace()->setText(c.newCode);
        MsgBox_Test::Clear();
        d.Command1_Click(0);
        EXPECT_EQ(Texts(), QStringList{c.message}) << c.oldCode << " -> " << c.newCode;
        // value(0) yields a default box when none was shown, where indexing an empty list would be
        // out of range.
        EXPECT_EQ(MsgBox_Test::Shown().value(0).flags, vbOKOnly) << c.message;  // no icon
        // With 130102 -> 110102 the old box must end empty and the new one still hold 110102; with
        // 110101 -> 110100 it is the other way round.
        EXPECT_EQ(d.txtReplaced()->text().isEmpty(), c.oldEmptied || QString(c.oldCode).isEmpty()) << c.oldCode;
        EXPECT_EQ(d.txtReplace()->text().isEmpty(), !c.oldEmptied || QString(c.newCode).isEmpty()) << c.newCode;
    }
    EXPECT_EQ(Codes(), before);
}

TEST_F(RegionCodeTest, ReplacesInTheChosenKindTablesAndKeepsTheNumbers)
{
    struct Case {
        bool allFour;
        const char *oldCode, *newCode;
        QStringList after;
    };
    // The new code may lie in another province: 2120101052001 moves to 130102 while its number
    // keeps the digits 120101.
    const QList<Case> cases{
        // 停办 alone; 110102 is in use already and both end up under it.
        {false,
         "110101",
         "110102",
         {"1110101052001=110101", "2120101052001=120101", "3110101052001=110102", "3110101052002=110102",
          "3110102052001=110102", "4110101052001=110101"}},
        {true,
         "110101",
         "110102",
         {"1110101052001=110102", "2120101052001=120101", "3110101052001=110102", "3110101052002=110102",
          "3110102052001=110102", "4110101052001=110102"}},
        {true,
         "120101",
         "130102",
         {"1110101052001=110101", "2120101052001=130102", "3110101052001=110101", "3110101052002=110101",
          "3110102052001=110102", "4110101052001=110101"}},
        // The same code: done, nothing changes.
        {false,
         "110101",
         "110101",
         {"1110101052001=110101", "2120101052001=120101", "3110101052001=110101", "3110101052002=110101",
          "3110102052001=110102", "4110101052001=110101"}},
    };
    const QStringList start = Codes();
    for (const Case &c : cases) {
        // Each case changes the rows, so they are removed and inserted afresh; the ASSERT below
        // ends the test if the start state is not restored.
        for (const QString &kind : QStringList{"查明", "占用", "停办", "压覆"})
            DB_Conn->Execute(QStringLiteral("DELETE FROM \"%1\"").arg(kind));
        Add_Kind_Rows();
        ASSERT_EQ(Codes(), start);

        DataModification d;
        // Without being shown, the dialog would be invisible anyway and the later isVisible check
        // would prove nothing.
        d.show();
        Choose_Field(d);
        d.Option1(c.allFour ? 1 : 0)->setChecked(true);
        d.txtReplaced()->setText(c.oldCode);
        d.txtReplace()->setText(c.newCode);
        MsgBox_Test::Clear();
        QTest::mouseClick(d.Command1(0), Qt::LeftButton);
        EXPECT_EQ(Texts(), QStringList{"替换完成！"});
        EXPECT_EQ(MsgBox_Test::Shown().value(0).flags, vbOKOnly);
        // Sorted by number within each table, the tables in 查明, 占用, 停办, 压覆 order.
        QStringList expected;
        // Regroups the case's rows by first digit into the table order of Codes(). Rows sharing a
        // digit keep their listed order, so a case must list them by number.
        for (const char kind : {'1', '2', '3', '4'})
            for (const QString &row : c.after)
                if (row.at(0) == QLatin1Char(kind))
                    expected << row;
        EXPECT_EQ(Codes(), expected) << c.oldCode << " -> " << c.newCode << " all " << c.allFour;
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(NewTab_If_Loaded(), nullptr);  // a closed form window stays closed
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// SQLite's ABORT undoes only the failing statement, so the 查明 and 停办 rows already changed return
// only if the whole replacement is rolled back. The trigger fires per updated row, which needs the
// 压覆 row holding 110101.
TEST_F(RegionCodeTest, AFailingUpdateLeavesEveryTableAsItWas)
{
    // 压覆 is updated last: the tables before it must come back.
    DB_Conn->Execute(QStringLiteral("CREATE TRIGGER keep BEFORE UPDATE ON 压覆 "
                                    "BEGIN SELECT RAISE(ABORT, 'table is locked'); END"));
    const QStringList before = Codes();
    DataModification d;
    d.show();
    Choose_Field(d);
    d.Option1(1)->setChecked(true);
    d.txtReplaced()->setText("110101");
    d.txtReplace()->setText("110102");
    d.Command1_Click(0);
    const QList<MsgBox_Test::Box> shown = MsgBox_Test::Shown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].title, QStringLiteral("Error"));
    EXPECT_TRUE(shown[0].text.contains("table is locked"));
    EXPECT_EQ(Codes(), before);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The failed count is reported first, then treated as if the code had not been found, so two boxes
// appear. Codes() cannot be used here because it reads the dropped table.
TEST_F(RegionCodeTest, AFailingCountShowsItsDescriptionBeforeTheCheck)
{
    DB_Conn->Execute("DROP TABLE 停办");
    DataModification d;
    Choose_Field(d);
    d.txtReplaced()->setText("110101");
    d.txtReplace()->setText("110102");
    d.Command1_Click(0);
    const QStringList texts = Texts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].contains("停办")) << texts[0].toStdString();
    EXPECT_EQ(texts[1], QStringLiteral("登记表表中不存在此行政区代码！"));
    for (const MsgBox_Test::Box &box : MsgBox_Test::Shown()) {
        EXPECT_EQ(box.flags, vbOKOnly) << box.text.toStdString();  // no icon
        EXPECT_EQ(box.title, QStringLiteral("提示"));
    }
}

// With the form window open, its navigator is rebuilt after a replacement:
// the region tree no longer offers the old code.
TEST_F(RegionCodeTest, AnOpenFormWindowShowsTheNewCodes)
{
    Form_Window_Scope windows;
    NewTab *form = windows.Open_Form();
    form->cobNavigate()->setCurrentText(Mode_Region_Djh());
    cobNavigate_Click();
    // Reads the tree afresh on each call, nested items included. The checks match substrings, so
    // an item showing the number 3110101052001 would also count as 110101.
    auto regions = [form] {
        QStringList keys;
        for (QTreeWidgetItemIterator it(form->TvDataList()); *it; ++it)
            keys << (*it)->text(0);
        return keys.join(QLatin1Char(','));
    };
    const QString before = regions();
    // Makes sure the old code is on offer beforehand; otherwise its absence afterwards would mean
    // nothing.
    ASSERT_TRUE(before.contains("110101")) << before.toStdString();

    DataModification d;
    d.show();
    Choose_Field(d);
    // The default option changes 停办 alone. 查明 and 压覆 still hold 110101, so the expected tree must
    // not take its codes from those rows.
    d.txtReplaced()->setText("110101");
    d.txtReplace()->setText("110102");
    d.Command1_Click(0);
    EXPECT_EQ(Texts(), QStringList{"替换完成！"});
    EXPECT_FALSE(regions().contains("110101")) << regions().toStdString();
    EXPECT_TRUE(regions().contains("110102")) << regions().toStdString();
}

}  // namespace
