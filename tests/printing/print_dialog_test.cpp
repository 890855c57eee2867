// The print dialog: the page choice, the registration-number option, the
// refusal without a printer and the question on a printer that refuses A4
// portrait.
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "printing/frm_print_select.h"
#include "printing_fixture.h"

namespace {
// Each test starts with a form open and two printers counted. A test builds FrmPrintSelect, clicks
// in it, then reads the outcome from two recorders: rec_ holds the print jobs and MsgBox_Test the
// messages shown.
class PrintDialog : public PrintingForm {
protected:
    void SetUp() override
    {
        PrintingForm::SetUp();
        // Any test that is to get as far as printing needs a count above zero: at zero the dialog
        // refuses at once, as NoPrinterInstalledIsRefused shows.
        Printer_Count = 2;
        Open();
    }
    // The pages printed: the numbers of the jobs' page-number texts ("" for the cover).
    int Jobs() const { return rec_->Jobs_Ended(); }
    QStringList Texts() const { return MsgBox_Test_Texts(); }
    // Texts only, in the order shown; titles and flags are read from MsgBox_Test::Shown() itself.
    static QStringList MsgBox_Test_Texts()
    {
        QStringList out;
        for (const auto &b : MsgBox_Test::Shown())
            out << b.text;
        return out;
    }
};
}  // namespace

TEST_F(PrintDialog, OpensWithEveryPageTickedAndTheOptionAsLastSet)
{
    // Both starting values are tried, so a box that ignored Print_DJH and always opened the same
    // way would fail one round.
    for (bool option : {false, true}) {
        Print_DJH = option;
        FrmPrintSelect d;
        d.show();
        EXPECT_EQ(d.windowTitle(), "打印登记表单");
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(d.Check1(i)->isChecked());
        EXPECT_EQ(d.Check2()->isChecked(), option);
        // The option follows the box.
        QTest::mouseClick(d.Check2(), Qt::LeftButton);
        EXPECT_EQ(Print_DJH, !option);
    }
}

TEST_F(PrintDialog, ClearingTheCoverGreysTheOptionButKeepsIt)
{
    Print_DJH = true;
    FrmPrintSelect d;
    d.show();
    // The page boxes open ticked, so this first click clears the cover and the second one below
    // ticks it again.
    QTest::mouseClick(d.Check1(0), Qt::LeftButton);
    EXPECT_FALSE(d.Check2()->isEnabled());
    EXPECT_TRUE(d.Check2()->isChecked());
    EXPECT_TRUE(Print_DJH);
    QTest::mouseClick(d.Check1(0), Qt::LeftButton);
    EXPECT_TRUE(d.Check2()->isEnabled());
}

TEST_F(PrintDialog, PrintsTheTickedPagesOneJobEach)
{
    const struct {
        bool pages[4];
        int jobs;
        const char *first;  // first message shown
    } cases[] = {
        {{true, true, true, true}, 4, "输出完毕!"},
        {{true, false, false, true}, 2, "输出完毕!"},
        {{false, false, true, false}, 1, "输出完毕!"},
        {{false, false, false, false}, 0, "请先选择打印页！"},
    };
    for (const auto &c : cases) {
        // A new recorder for each case makes Jobs() count from zero; with a shared one the second
        // case would see 4 + 2 = 6 jobs instead of 2.
        rec_ = Printer_Test::Install_Recording();
        MsgBox_Test::Clear();
        FrmPrintSelect d;
        d.show();
        // Sets each box outright, since a click would only toggle whatever state it opened in.
        for (int i = 0; i < 4; ++i)
            d.Check1(i)->setChecked(c.pages[i]);
        QTest::mouseClick(d.Command1(0), Qt::LeftButton);
        EXPECT_EQ(Jobs(), c.jobs);
        // One message exactly; the assertion also stops the test before first() is called on an
        // empty list.
        ASSERT_EQ(Texts().size(), 1);
        EXPECT_EQ(Texts().first(), QString::fromUtf8(c.first));
        // The choice is stored even when nothing prints: the last case expects four false entries,
        // though the case before it left entry 2 true.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Print_Page[i], c.pages[i]);
    }
}

TEST_F(PrintDialog, NoPrinterInstalledIsRefused)
{
    Printer_Count = 0;
    FrmPrintSelect d;
    d.show();
    QTest::mouseClick(d.Command1(0), Qt::LeftButton);
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown().first().text, "没有安装任何打印机，无法执行打印操作...");
    EXPECT_EQ(MsgBox_Test::Shown().first().title, "错误");
    EXPECT_EQ(MsgBox_Test::Shown().first().flags, vbOKOnly + vbCritical);
    EXPECT_EQ(Jobs(), 0);
}

TEST_F(PrintDialog, PrinterRefusingA4AsksWhetherToGoOn)
{
    for (int answer : {vbNo, vbYes}) {
        rec_ = Printer_Test::Install_Recording();
        // With Letter as the current paper and A4 refused, the printer stays on Letter, which
        // leads to the question.
        rec_->Set_PaperSize(Paper_Letter);
        rec_->Refuse_Paper(Paper_A4);
        MsgBox_Test::Clear();
        // The answer has to wait in the queue before the click, because the question is asked and
        // answered while the click is being handled.
        MsgBox_Test::Queue(answer);
        FrmPrintSelect d;
        d.show();
        QTest::mouseClick(d.Command1(0), Qt::LeftButton);
        // At least one, because the count depends on the answer: one message after No, two after
        // Yes.
        ASSERT_GE(MsgBox_Test::Shown().size(), 1);
        EXPECT_EQ(MsgBox_Test::Shown().first().text, "打印设置错误，应为[A4纵向],是否继续?");
        EXPECT_EQ(MsgBox_Test::Shown().first().flags, vbYesNo + vbQuestion);
        EXPECT_EQ(MsgBox_Test::Shown().first().title, "提示");
        if (answer == vbNo) {
            EXPECT_EQ(MsgBox_Test::Shown().size(), 1);
        } else {
            // Letter paper is too short: the driver refuses it, and nothing reports the output done.
            EXPECT_EQ(Texts(), (QStringList{"打印设置错误，应为[A4纵向],是否继续?",
                                            "打印机页面设置不正确(应设置为A4[纵向]大小)..."}));
        }
        EXPECT_EQ(Jobs(), 0);
    }
}

TEST_F(PrintDialog, AFailedPrintEndsWithItsFailureOnly)
{
    // A file where the PDF printer's folder should be: nothing can be written there.
    QFile blocker(Path("blocker"));
    // Opening for writing creates the file, so the path "blocker/pdf" used below has a file as its
    // parent and cannot become a folder.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const struct {
        bool pdf;            // the PDF printer, else a printer that refuses the job
        const char *reason;  // the second line of the failure message
    } cases[] = {
        {false, "打印机无法开始打印"},
        {true, "无法写入 PDF 文件："},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reason);
        rec_ = Printer_Test::Install_Recording();
        if (c.pdf) {
            Set_Pdf_Printer_Folder(Path("blocker/pdf"));
            Set_Default_Printer(Pdf_Printer_Name());
        } else {
            rec_->Set_Job_Fails(true);
        }
        MsgBox_Test::Clear();
        FrmPrintSelect d;
        d.show();
        QTest::mouseClick(d.Command1(0), Qt::LeftButton);
        // A second text here would mean that the failure was followed by another message, such as
        // "输出完毕!".
        ASSERT_EQ(Texts().size(), 1) << Texts().join(" | ").toStdString();
        // Only the start is compared, as the message may go on after the reason; the PDF reason
        // ends in a colon.
        EXPECT_TRUE(Texts().first().startsWith(QString("当前设置的打印机不可用...\n") + QString::fromUtf8(c.reason)))
            << Texts().first().toStdString();
        EXPECT_EQ(MsgBox_Test::Shown().first().title, "错误");
        EXPECT_EQ(Jobs(), 0);
        // In the PDF case the output does not go to rec_, so its job count proves little there;
        // the empty file list shows that no PDF was produced.
        EXPECT_TRUE(Pdf_Printer_Files().isEmpty());
    }
}

TEST_F(PrintDialog, RegisteredWithTheMainWindow)
{
    // This one call has to register both dialogs, including FrmPrintMany, which no other test of
    // this fixture opens.
    Register_Print_Dialogs();
    EXPECT_TRUE(Command_Registered("FrmPrintSelect"));
    EXPECT_TRUE(Command_Registered("FrmPrintMany"));
}
