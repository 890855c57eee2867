// The check before saving: each failure's message, the page shown and the
// box focused.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

#include "coordinates/coord_grid.h"
#include "db/database.h"
#include "records/dj_check.h"
#include "records/record_globals.h"
#include "records/registration_list.h"
#include "records_fixture.h"
#include "services/globals.h"

namespace {

// Starts each test on the "..." node with the unstored number 3110101082001 typed in, a form that
// passes the check until a test spoils it. Registration 3110101082002 is stored beside it as the
// duplicate to run into.
class CheckTest : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        Add_Registration("3110101082002");
        Get_Data_All();
        Select_Node_Silently(form_->TvmDataList(), form_->TvmDataList()->topLevelItem(1));  // "..."
        TvmDataList_NodeClick();
        form_->Type("Kn1Data", 0, "3110101082001");
        form_->Window()->show();
        form_->Window()->activateWindow();
        // QApplication::focusWidget gives null while no window of the application is active, so
        // the focus checks below depend on this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_->Window()));
        form_->Show_Page(2);
    }
};

// Each case spoils one thing in a valid form, runs the check, and compares the message, the page
// and the focused box. The form is loaded again from the "..." node after each case, so faults do
// not add up.
TEST_F(CheckTest, FailuresShowTheirMessagePageAndBox)
{
    using Setup = std::function<void(Fake_Form &)>;
    auto type = [](const char *array, int index, const QString &text) {
        return Setup([=](Fake_Form &f) { f.Type(array, index, text); });
    };
    // Fills three neighbouring boxes, year, month and day, from index first on. The box expected
    // to get the focus is the part at fault: month 13 with first 3 gives box 4, and 30 February
    // with first 16 gives the day box 18.
    auto date = [](const char *array, int first, const QString &y, const QString &m, const QString &d) {
        return Setup([=](Fake_Form &f) {
            f.Type(array, first, y);
            f.Type(array, first + 1, m);
            f.Type(array, first + 2, d);
        });
    };
    // An empty message means that just the title "Error" is compared. Page -1 expects page 2 to
    // stay and skips the title and flags, and an empty box expects the focus to stay on Command7.
    struct Case {
        const char *name;
        Setup setup;
        QString message;
        int page;     // -1: the page stays
        QString box;  // array of the box focused, empty: none
        int index = -1;
    };
    const QString info = "提示";
    // The number cases each get past the rules before the one they test. "4110101082001" has 13
    // characters and lies within the range, so its first digit alone is wrong. "3110101082.01"
    // also has 13 characters and starts with 3, but its value of about 3.1 billion is far below
    // 1110000041000. The area of 1 and 400 zeros consists of digits only, yet exceeds what a
    // double can hold.
    const Case cases[] = {
        {"number empty", type("Kn1Data", 0, ""), "【登记号】请填写13位代码！", 0, "Kn1Data", 0},
        {"number of 12", type("Kn1Data", 0, "311010108200"), "【登记号】请填写13位代码！", 0, "Kn1Data", 0},
        {"number not of kind 3", type("Kn1Data", 0, "4110101082001"), "登记号第一位应该为3！", 0, "Kn1Data", 0},
        {"number with a point", type("Kn1Data", 0, "3110101082.01"),
         "登记号超过范围（应在1110000041000～4659999994999之间）！", 0, "Kn1Data", 0},
        {"number of another", type("Kn1Data", 0, "3110101082002"), "登记号在数据库中已经存在，请重新输入！", 0,
         "Kn1Data", 0},
        {"fill date month 13", date("Kn1Data", 3, "2008", "13", "5"), "【填表日期】应填写日期型数值！", 0, "Kn1Data",
         4},
        {"review date year of 3", date("Kn1Data", 10, "208", "1", "1"), "【核实日期】应填写日期型数值！", 3, "Kn1Data",
         10},
        {"first review date 30 February", date("Kn1Data", 16, "2008", "2", "30"), "【初审日期】应填写日期型数值！", 3,
         "Kn1Data", 18},
        {"approval date month 0", date("Kn1Data", 22, "2008", "0", ""), "【审定日期】应填写日期型数值！", 3, "Kn1Data",
         23},
        {"production date day 32", date("Kn2Data", 21, "1990", "1", "32"), "【投产日期】应填写日期型数值！", 1,
         "Kn2Data", 23},
        {"closure date year only 2", date("Kn2Data", 24, "20", "", ""), "【停办日期】应填写日期型数值！", 1, "Kn2Data",
         24},
        {"cut-off date", date("Kn2Data", 42, "2008", "x", "1"), "【截止日期】应填写日期型数值！", 3, "Kn2Data", 43},
        {"report date", date("Kn3Data", 2, "2008", "4", "31"), "【报告提交日期】应填写日期型数值！", 1, "Kn3Data", 4},
        {"review date of report", date("Kn3Data", 8, "08", "4", "1"), "【评审日期】应填写日期型数值！", 1, "Kn3Data",
         8},
        {"filing date", date("Kn3Data", 15, "2008", "15", "1"), "【备案日期】应填写日期型数值！", 1, "Kn3Data", 16},
        {"bearing not a number", type("Kn2Data", 15, "东北"), "请填写数值型数据！", 1, "Kn2Data", 15},
        {"area not a number", type("Kn6Data", 0, "1.2.3"), "请填写数值型数据！", 2, "Kn6Data", 0},
        {"region code not a number", type("Kn2Data", 1, "11010x"), "请填写数值型数据！", 0, "Kn2Data", 1},
        {"area beyond any number", Setup([](Fake_Form &f) {
             // Far more than the box lets a user type: text the program puts
             // in (a stored or imported value) is shown whole.
             f.Type("Kn6Data", 0, "1" + QString(400, u'0'));
         }),
         "请填写数值型数据！", 2, "Kn6Data", 0},
        {"shape too long", type("Kn2Data", 33, QString(21, QChar(u'状'))), "", 1, "Kn2Data", 33},
        {"grid with a short area", Setup([](Fake_Form &f) {
             // Two corner points stand before the "*" row, one fewer than an area needs, and the
             // message names row 3 because that is where the "*" stands.
             f.Area_Grid(1) = Coord_Grid::With_Rows({{"1", "116", "39"}, {"2", "117", "39"}, {"*", "1", "2", "", "1"}});
         }),
         "第3行以上区域拐点个数小于3...", -1, "", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Typed before the setup runs, so that a case about the number itself can overwrite it.
        form_->Type("Kn1Data", 0, "3110101082001");
        c.setup(*form_);
        form_->Show_Page(2);
        // The focus is parked on a button that is no box of the form, which shows whether the
        // check moved it.
        form_->Command7()->setFocus();
        MsgBox_Test::Clear();

        EXPECT_FALSE(Check_DJ_Data());
        // The flag has to agree with the return value: -1 after a failure, 0 after a pass.
        EXPECT_EQ(DJ_Check_Failed, -1);
        const auto shown = MsgBox_Test::Shown();
        ASSERT_EQ(shown.size(), 1);
        if (c.message.isEmpty()) {
            EXPECT_EQ(shown[0].title, "Error");  // the column refuses the value
        } else {
            EXPECT_EQ(shown[0].text, c.message);
            if (c.page >= 0) {
                EXPECT_EQ(shown[0].title, info);
                EXPECT_EQ(shown[0].flags, vbInformation);
            }
        }
        EXPECT_EQ(form_->Shown_Page(), c.page >= 0 ? c.page : 2);
        if (!c.box.isEmpty())
            EXPECT_TRUE(form_->Box(c.box, c.index)->hasFocus())  // the box or its editor
                << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
        else
            EXPECT_EQ(QApplication::focusWidget(), form_->Command7());

        // Put the case back.
        Select_Node_Silently(form_->TvmDataList(), form_->TvmDataList()->topLevelItem(1));
        // The node was selected silently, so the click handler is called directly to load the
        // empty record over what the case typed.
        TvmDataList_NodeClick();
    }
}

TEST_F(CheckTest, ValidRegistrationPasses)
{
    form_->Type("Kn1Data", 3, "2008");  // a date of year and month only passes
    form_->Type("Kn1Data", 4, "3");
    // Blanks around a number are accepted in the same box that refuses "东北" above.
    form_->Type("Kn2Data", 15, " 12.5 ");
    EXPECT_TRUE(Check_DJ_Data());
    EXPECT_EQ(DJ_Check_Failed, 0);
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
    EXPECT_EQ(form_->Shown_Page(), 2);
}

// A database whose registrations cannot be read (a damaged file, a foreign
// one without 登记): the number cannot be looked up, which the error box
// says, and the check fails instead of ending the program.
TEST_F(CheckTest, NumberLookupThatFailsIsReported)
{
    // With the table renamed, the lookup of the number raises a database error while the form
    // itself stays valid.
    DB_Conn->Execute("ALTER TABLE 登记 RENAME TO 登记_旧");
    // Starts as true, so the expectation below fails if the call throws before it assigns a
    // result.
    bool passed = true;
    EXPECT_NO_THROW(passed = Check_DJ_Data());
    EXPECT_FALSE(passed);
    EXPECT_EQ(DJ_Check_Failed, -1);
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].title, "Error");
    EXPECT_TRUE(MsgBox_Test::Shown()[0].text.startsWith("Error # "));
    // The failing path also has to take back an override cursor, or the application would keep it
    // after the error box.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The question comes up only when both the area number and the mine number are filled in and the
// mine cannot be confirmed. Its answer then decides the result: Yes lets the check pass, No fails
// it without leaving the page.
TEST_F(CheckTest, MineQuestion)
{
    struct Case {
        const char *name;
        bool configured;
        QString area, mine;
        int answer;
        QString question;  // empty: not asked
        bool passes;
    };
    const QString missing = "储量统计库中无停办所对应的矿山！是否确定此操作？";
    const QString noDb = "无法获取统计库连接，请检查统计库配置！是否确定此操作？";
    const Case cases[] = {
        {"no area number: not asked", false, "", "1", vbNo, "", true},
        {"no mine number: not asked", false, "110000001", "", vbNo, "", true},
        {"not configured, No", false, "110000001", "1", vbNo, noDb, false},
        {"not configured, Yes", false, "110000001", "1", vbYes, noDb, true},
        {"mine found", true, "110000001", "1", vbNo, "", true},
        {"mine missing, No", true, "110000001", "2", vbNo, missing, false},
        {"mine missing, Yes", true, "110000001", "2", vbYes, missing, true},
    };
    // The check finds mine 1 of area 110000001 in this database but not mine 2, which separates
    // the "found" and "missing" cases.
    Make_Stats_Database(Path("tjk.mdb"), {{"110000001", 2001, 2008}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty path together with an empty file name stands for a statistics database that is
        // not configured.
        TJK_Path = c.configured ? dir_.path() : QString();
        TJK_File = c.configured ? QStringLiteral("tjk.mdb") : QString();
        form_->Type("Kn2Data", 12, c.area);
        form_->Type("Kn2Data", 13, c.mine);
        form_->Show_Page(2);
        MsgBox_Test::Clear();
        // Queued even where no question is expected. Those cases queue vbNo, so a question asked
        // by mistake would also turn the result to false.
        MsgBox_Test::Queue(c.answer);
        EXPECT_EQ(Check_DJ_Data(), c.passes);
        const auto shown = MsgBox_Test::Shown();
        if (c.question.isEmpty()) {
            EXPECT_TRUE(shown.isEmpty());
        } else {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown[0].text, c.question);
            EXPECT_EQ(shown[0].title, "提示");
            EXPECT_EQ(shown[0].flags, vbYesNo);
        }
        EXPECT_EQ(form_->Shown_Page(), 2);
        // A case that asks nothing leaves its answer unused, and the next question would receive
        // it instead of its own, so the message box recording is started anew.
        MsgBox_Test::End();
        MsgBox_Test::Begin();
    }
}

}  // namespace
