// Batch printing: the two lists and their moves, the page boxes, the
// refusals, and a batch that shows each registration in the form window and
// prints its pages.
#include <QCheckBox>
#include <QDir>
#include <QInputMethodEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "db/database.h"
#include "form/field_rules.h"
#include "form/form_dj.h"
#include "form/text_box.h"
#include "navigation/navigator.h"
#include "navigation/query_filter.h"
#include "printing/frm_print_many.h"
#include "printing/frm_print_select.h"
#include "printing_fixture.h"
#include "records/dj_commands.h"
#include "records/record_globals.h"
#include "records/registration_list.h"

namespace {
// Drives the batch print dialog through real mouse clicks and checks what reaches the lists, the
// message boxes, the recording printer and the database. The base fixture supplies the recorder
// and the form window, and this one adds a throwaway database holding five registrations. Tests
// that print call Open() first, then move numbers from List1 to List2, tick pages and click
// Command1. The derived window fixture adds the navigator, so that unsaved edits and the return to
// the earlier registration can be tested. Globals are shared between tests, so set-up and
// tear-down both reset them.
class PrintMany : public PrintingForm {
protected:
    void SetUp() override
    {
        PrintingForm::SetUp();
        Reset_Records_Globals();
        // A count of zero makes the dialog refuse to print, so tests start with printers present.
        Printer_Count = 2;
        // The inserts below go into a copy, so the template stays as it was for the next test.
        DB_Conn = std::make_unique<Connection>(Connection::Open(Copy_Template_As("djk.mdb")));
        // Inserted out of order, so the sorted List1 can't come from insertion order.
        // 2100000000001 is in the tables too, but the dialog is expected to leave it out.
        for (const char *djh : {"3100000000005", "3100000000001", "2100000000001", "3100000000003", "3100000000002"}) {
            DB_Conn->Execute("INSERT INTO 登记 (登记号) VALUES (?)", {QString::fromLatin1(djh)});
            // The holder ends in the number's last digit, so 3100000000003 gets 权人3 and a printed
            // holder tells which registration was on the form.
            DB_Conn->Execute("INSERT INTO 停办 (登记号, 采矿权人) VALUES (?, ?)",
                             {QString::fromLatin1(djh), QStringLiteral("权人") + QString::fromLatin1(djh).right(1)});
        }
        // Registered before a test calls Open(), since the step acts on a form when it is created.
        Add_NewTab_Step(NewTab_Step::Created, [](NewTab &form) { Attach_DJ_Form(form); });
    }
    void TearDown() override
    {
        DB_Conn->Close();
        Reset_Records_Globals();
        PrintingForm::TearDown();
    }
    static QStringList Items(QListWidget *l)
    {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }
    // Tests compare this whole list, so an extra message fails them as surely as a missing or
    // wrong one.
    static QStringList Texts()
    {
        QStringList out;
        for (const auto &b : MsgBox_Test::Shown())
            out << b.text;
        return out;
    }
};
}  // namespace

TEST_F(PrintMany, ListsMoveAsTheButtonsSay)
{
    FrmPrintMany d;
    d.show();
    EXPECT_EQ(d.windowTitle(), "批量打印");
    EXPECT_EQ(Items(d.List1()), (QStringList{"3100000000001", "3100000000002", "3100000000003", "3100000000005"}));
    // The 2nd and 4th selected: the 4th arrives first.
    d.List1()->item(1)->setSelected(true);
    d.List1()->item(3)->setSelected(true);
    QTest::mouseClick(d.Command3(0), Qt::LeftButton);
    EXPECT_EQ(Items(d.List2()), (QStringList{"3100000000005", "3100000000002"}));
    EXPECT_EQ(Items(d.List1()), (QStringList{"3100000000001", "3100000000003"}));
    // Back with "<": at the end of List1.
    d.List2()->item(0)->setSelected(true);
    QTest::mouseClick(d.Command3(1), Qt::LeftButton);
    EXPECT_EQ(Items(d.List1()), (QStringList{"3100000000001", "3100000000003", "3100000000005"}));
    // Moves the rest in list order, top down, behind the 002 still in List2. Moving a selection
    // works from the bottom up instead.
    QTest::mouseClick(d.Command3(2), Qt::LeftButton);
    EXPECT_TRUE(Items(d.List1()).isEmpty());
    EXPECT_EQ(Items(d.List2()), (QStringList{"3100000000002", "3100000000001", "3100000000003", "3100000000005"}));
    QTest::mouseClick(d.Command3(3), Qt::LeftButton);
    EXPECT_TRUE(Items(d.List2()).isEmpty());
    EXPECT_EQ(Items(d.List1()).size(), 4);
}

TEST_F(PrintMany, PrintAllTicksThePagesAndTheOptionFollowsTheCover)
{
    FrmPrintMany d;
    d.show();
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(d.Check1(i)->isChecked());
    QTest::mouseClick(d.Check5(), Qt::LeftButton);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(d.Check1(i)->isChecked());
    EXPECT_TRUE(d.Check2()->isEnabled());
    QTest::mouseClick(d.Check5(), Qt::LeftButton);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(d.Check1(i)->isChecked());
    EXPECT_FALSE(d.Check2()->isEnabled());
}

TEST_F(PrintMany, RefusalsComeInOrder)
{
    // Each row gets one condition further. The first lacks both a number and a page and must name
    // the number alone, which shows that the number is checked before the page.
    const struct {
        bool number, page;
        int printers;
        const char *message;
    } cases[] = {
        {false, false, 2, "没有选择登记号!"},
        {true, false, 2, "请先选择打印页！"},
        {true, true, 0, "没有安装任何打印机，无法执行打印操作..."},
    };
    for (const auto &c : cases) {
        // Set before the dialog is built, so the case holds whether the count is read then or at
        // the click.
        Printer_Count = short(c.printers);
        MsgBox_Test::Clear();
        FrmPrintMany d;
        d.show();
        if (c.number)
            QTest::mouseClick(d.Command3(2), Qt::LeftButton);
        d.Check1(1)->setChecked(c.page);
        QTest::mouseClick(d.Command1(), Qt::LeftButton);
        EXPECT_EQ(Texts(), QStringList{QString::fromUtf8(c.message)});
        // A refusal must come before any job reaches the printer.
        EXPECT_EQ(rec_->Jobs_Ended(), 0);
    }
}

TEST_F(PrintMany, EachRegistrationIsShownAndPrinted)
{
    Open();
    FrmPrintMany d;
    d.show();
    d.List1()->item(2)->setSelected(true);  // ...003
    QTest::mouseClick(d.Command3(0), Qt::LeftButton);
    // 003 has left List1, so row 0 is still 001. List2 now reads 003, 001, against the sorted
    // order, which shows that the batch follows List2.
    d.List1()->item(0)->setSelected(true);  // ...001
    QTest::mouseClick(d.Command3(0), Qt::LeftButton);
    QTest::mouseClick(d.Check5(), Qt::LeftButton);
    QTest::mouseClick(d.Command1(), Qt::LeftButton);
    EXPECT_EQ(Texts(), QStringList{"输出完毕!"});
    // Two registrations of four pages, each page a job of its own: jobs 1 to 4 for 003 and 5 to 8
    // for 001.
    EXPECT_EQ(rec_->Jobs_Ended(), 8);
    // The cover and first page carry each registration's own holder, in the list's order.
    QList<int> jobs3, jobs1;
    // A job number is added for each print of the holder, so a holder printed twice on a page, or
    // on another registration's page, breaks the exact lists below.
    for (const Printer_Call &c : rec_->Calls("Print")) {
        if (c.args.value(0).toString() == "权人3")
            jobs3 << c.job;
        if (c.args.value(0).toString() == "权人1")
            jobs1 << c.job;
    }
    EXPECT_EQ(jobs3, (QList<int>{1, 2}));  // cover and first page
    EXPECT_EQ(jobs1, (QList<int>{5, 6}));
}

TEST_F(PrintMany, OnThePdfPrinterEachRegistrationIsOneFileNamedAfterIt)
{
    Open();
    Set_Pdf_Printer_Folder(Path("pdf"));
    Set_Default_Printer(Pdf_Printer_Name());
    FrmPrintMany d;
    d.show();
    d.List1()->item(0)->setSelected(true);  // ...001
    d.List1()->item(2)->setSelected(true);  // ...003
    // One click moves both, the lower row first, so 003 is printed before 001 and the files are
    // expected in that order.
    QTest::mouseClick(d.Command3(0), Qt::LeftButton);
    d.Check1(0)->setChecked(true);
    d.Check1(1)->setChecked(true);
    QTest::mouseClick(d.Command1(), Qt::LeftButton);
    EXPECT_EQ(Pdf_Printer_Files(), (QStringList{Path("pdf/3100000000003.pdf"), Path("pdf/3100000000001.pdf")}));
    // Both ticked pages land in one file here, while the recording printer counts a job for each
    // page.
    for (const QString &file : Pdf_Printer_Files())
        EXPECT_EQ(Pdf_Pages(file), 2) << file.toStdString();
    EXPECT_EQ(Texts(), QStringList{"输出完毕!\nPDF 文件保存在：" + QDir::toNativeSeparators(Path("pdf"))});
}

TEST_F(PrintMany, AFailedPrintEndsTheBatchWithItsFailureOnly)
{
    Open();
    rec_->Set_Job_Fails(true);  // the printer refuses the job
    FrmPrintMany d;
    d.show();
    QTest::mouseClick(d.Command3(2), Qt::LeftButton);
    d.Check1(3)->setChecked(true);
    QTest::mouseClick(d.Command1(), Qt::LeftButton);
    // One message, for the first registration: the others would fail alike.
    ASSERT_EQ(Texts().size(), 1);
    // Compared by its start, because details of the failure may follow the fixed text.
    EXPECT_TRUE(Texts().first().startsWith("当前设置的打印机不可用...")) << Texts().first().toStdString();
    EXPECT_EQ(MsgBox_Test::Shown().first().title, "错误");
    EXPECT_EQ(rec_->Jobs_Ended(), 0);
}

namespace {
// The batch as the user meets it: the main window, and the form window with
// its navigator showing a registration.
class PrintManyWindow : public PrintMany {
protected:
    void SetUp() override
    {
        // The base goes first: it opens the database that the navigator reads and registers the
        // step for new forms. The attach calls then precede Open(), and the navigator is clicked
        // once there is a form to fill.
        PrintMany::SetUp();
        Reset_Navigation_Globals();
        Main_Window();
        Attach_Navigator();
        Attach_Field_Rules();
        form_ = Open();
        cobNavigate_Click();
    }
    void TearDown() override
    {
        Reset_Navigation_Globals();
        PrintMany::TearDown();
    }
    // Returns nothing because ASSERT macros need a void function. A failed one leaves this helper
    // but not the calling test.
    void Show(const QString &djh)
    {
        positionDJH(djh);
        ASSERT_EQ(Cur_DJH, djh);
        // SAVE disabled means that the form holds no unsaved edits, the starting point for each
        // case.
        ASSERT_FALSE(Toolbar_Button_Enabled("SAVE"));
    }
    // Types into the holder's box on the cover as the user does (Chinese
    // comes from the input method as committed text); the box's text after.
    QString Type_Holder(const QString &text)
    {
        form_->Select_Page(0);
        QApplication::processEvents();
        QWidget *editor = form_->Data_Box("Kn2Data", 0)->editor();
        // The commit text goes to this editor as an input event instead of through a setter, so
        // the form takes it for a user's edit and enables SAVE.
        editor->setFocus(Qt::MouseFocusReason);
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(editor, &commit);
        QApplication::processEvents();
        // Read back instead of assumed, since the old text may remain beside the new, depending on
        // the cursor and selection.
        return Holder_Shown();
    }
    QString Holder_Shown() const { return form_->Data_Box("Kn2Data", 0)->text(); }
    // Reads the table, not the form, so a test can tell a saved edit from one that is merely
    // displayed.
    QString Holder_Stored(const QString &djh) const
    {
        return DB_Conn->Scalar("SELECT 采矿权人 FROM 停办 WHERE 登记号 = ?", {djh}).toString();
    }
    // A batch of the cover pages of two other registrations.
    void Print_Two_Others()
    {
        // The dialog is gone when this returns, so callers check the state left after the batch.
        // They must show a registration other than 001 and 002 beforehand.
        FrmPrintMany d;
        d.show();
        d.List1()->item(0)->setSelected(true);  // ...001
        d.List1()->item(1)->setSelected(true);  // ...002
        QTest::mouseClick(d.Command3(0), Qt::LeftButton);
        d.Check1(0)->setChecked(true);
        QTest::mouseClick(d.Command1(), Qt::LeftButton);
    }
    NewTab *form_ = nullptr;
};
}  // namespace

TEST_F(PrintManyWindow, UnsavedEditsAreAskedAboutBeforeTheBatchLeavesThem)
{
    const QString shown = "3100000000003";
    const QString question = "[停办矿产资源储量登记书]已经发生改变,保存吗?";
    const struct {
        int answer;
        bool printed;
        bool editsShown;  // on the form after the batch
        bool editsStored;
    } cases[] = {
        {vbCancel, false, true, false},  // nothing printed, the edits kept on the form
        {vbNo, true, false, false},      // the edits dropped
        {vbYes, true, true, true},       // the edits saved first
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        // The vbYes case stores its edit, so the holder is put back on each pass, before Show
        // loads it into the form.
        DB_Conn->Execute("UPDATE 停办 SET 采矿权人 = '权人3' WHERE 登记号 = ?", {shown});
        Show(shown);
        const QString edited = Type_Holder("新");
        // Had the typing changed nothing, the checks on kept, dropped and saved edits would prove
        // nothing.
        ASSERT_NE(edited, "权人3");
        ASSERT_TRUE(Toolbar_Button_Enabled("SAVE"));
        // A new recorder for each case starts the job count at zero; otherwise vbYes would see 4
        // jobs instead of 2.
        rec_ = Printer_Test::Install_Recording();
        MsgBox_Test::Clear();
        // Queued beforehand, because the question comes up inside the click that starts the batch.
        MsgBox_Test::Queue(c.answer);
        Print_Two_Others();
        ASSERT_FALSE(Texts().isEmpty());
        EXPECT_EQ(Texts().first(), question);
        EXPECT_EQ(MsgBox_Test::Shown().first().flags, vbYesNoCancel + vbQuestion);
        // After Cancel the question is both the first and the last message, so no completion
        // message may follow it.
        EXPECT_EQ(Texts().last(), c.printed ? QString("输出完毕!") : question);
        EXPECT_EQ(rec_->Jobs_Ended(), c.printed ? 2 : 0);
        EXPECT_EQ(Holder_Stored(shown), c.editsStored ? edited : QString("权人3"));
        // The registration shown before the batch is shown again.
        EXPECT_EQ(Cur_DJH, shown);
        EXPECT_EQ(form_->Data_Box("Kn1Data", 0)->text(), shown);
        EXPECT_EQ(Holder_Shown(), c.editsShown ? edited : QString("权人3"));
        EXPECT_EQ(Toolbar_Button_Enabled("SAVE"), c.answer == vbCancel);
        // The edit belongs to 003 and must not be written to a registration that the batch passes
        // through.
        EXPECT_EQ(Holder_Stored("3100000000001"), "权人1");
    }
}

TEST_F(PrintManyWindow, AfterTheBatchTheNavigatorShowsTheRegistrationShownBefore)
{
    Show("3100000000005");
    Print_Two_Others();
    EXPECT_EQ(Texts(), QStringList{"输出完毕!"});  // nothing was edited: no question
    EXPECT_EQ(rec_->Jobs_Ended(), 2);
    EXPECT_EQ(Cur_DJH, "3100000000005");
    EXPECT_EQ(Holder_Shown(), "权人5");
    QTreeWidget *list = form_->TvmDataList();
    ASSERT_TRUE(list->currentItem());
    EXPECT_EQ(list->currentItem()->text(0), "3100000000005");
    EXPECT_EQ(list->topLevelItemCount(), 5);  // the four numbers and "..."
}

// Pictures of both print dialogs for a person to look at: with SCREENSHOT_DIR
// set, saves each as a PNG file there; skipped otherwise.
TEST_F(PrintMany, Screenshots)
{
    const QString dir = qEnvironmentVariable("SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "SCREENSHOT_DIR not set";
    QDir().mkpath(dir);
    // A failed ASSERT in this lambda ends that one picture, and the next dialog is still tried.
    // Waiting for exposure and then handling pending events lets the window paint before it is
    // grabbed.
    auto save = [&](QWidget &w, const QString &name) {
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QApplication::processEvents();
        ASSERT_TRUE(w.grab().save(dir + "/" + name));
    };
    FrmPrintSelect one;
    save(one, "frm_print_select.png");
    FrmPrintMany many;
    // Moving 002 across gives the picture numbers in both lists.
    many.List1()->item(1)->setSelected(true);
    many.Command3(0)->click();
    save(many, "frm_print_many.png");
}

TEST_F(PrintMany, MovingNumbersLeavesTheCurrentNumberWhereItWas)
{
    // The numbers are 001, 002, 003, 005. The current number stays current
    // when it stays; when it moves, the nearest staying number above it
    // becomes current, else the nearest below; the lists keep no selection.
    const struct {
        QList<int> selected;
        // Row in List1 before the move; -1 leaves the dialog without a current number.
        int current;
        QStringList left, chosen;
        // Row in the shortened list. With rows 1 and 3 moving and 3 current, 005 leaves, 003 above
        // it stays, and 003 is now row 1 because 002 left too. With rows 0 and 1 moving and 1
        // current, nothing above stays, so 003 below becomes current at row 0.
        int currentAfter;
    } cases[] = {
        {{1, 3}, -1, {"3100000000001", "3100000000003"}, {"3100000000005", "3100000000002"}, -1},
        {{1, 3}, 1, {"3100000000001", "3100000000003"}, {"3100000000005", "3100000000002"}, 0},
        {{1, 3}, 3, {"3100000000001", "3100000000003"}, {"3100000000005", "3100000000002"}, 1},
        {{1, 3}, 0, {"3100000000001", "3100000000003"}, {"3100000000005", "3100000000002"}, 0},
        {{1, 3}, 2, {"3100000000001", "3100000000003"}, {"3100000000005", "3100000000002"}, 1},
        {{0, 1}, 1, {"3100000000003", "3100000000005"}, {"3100000000002", "3100000000001"}, 0},
        {{1, 2}, 2, {"3100000000001", "3100000000005"}, {"3100000000003", "3100000000002"}, 0},
        {{0, 1, 2, 3}, 2, {}, {"3100000000005", "3100000000003", "3100000000002", "3100000000001"}, -1},
    };
    for (const auto &c : cases) {
        FrmPrintMany d;
        d.show();
        // NoUpdate sets the current row without selecting it. A plain setCurrentRow would change
        // the selection, and with it the numbers that move.
        if (c.current >= 0)
            d.List1()->setCurrentRow(c.current, QItemSelectionModel::NoUpdate);
        for (int row : c.selected)
            d.List1()->item(row)->setSelected(true);
        QTest::mouseClick(d.Command3(0), Qt::LeftButton);
        EXPECT_EQ(Items(d.List1()), c.left) << c.current;
        EXPECT_EQ(Items(d.List2()), c.chosen) << c.current;
        EXPECT_EQ(d.List1()->currentRow(), c.currentAfter) << c.current;
        EXPECT_TRUE(d.List1()->selectedItems().isEmpty()) << c.current;
        EXPECT_EQ(d.List2()->currentRow(), -1) << c.current;
        EXPECT_TRUE(d.List2()->selectedItems().isEmpty()) << c.current;
    }
}
