/*
 * Checks the printer list, the current printer, paper switching and the PDF printer through global
 * functions, with recording printers installed in place of real ones. These functions work on
 * state shared by the whole process, so the fixture resets it before and after every test, and the
 * loop over refusals does so again for each case. A test installs a printer, calls a function,
 * then reads the result from the printer itself, the reported values or the saved old settings.
 * Line splitting needs no printer and is checked without the fixture.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/printers.h"
#include "platform/recording_surface.h"

namespace {

// Every test starts with only the PDF printer and its own printers.
class PrintersTest : public ::testing::Test {
protected:
    // Printers are hidden after the reset, the same order the loop over refusals uses. A folder
    // that could not be made fails here, and GoogleTest then skips the test body.
    void SetUp() override
    {
        Printer_Test::Reset();
        Printer_Test::Hide_System_Printers(true);
        ASSERT_TRUE(pdfDir_.isValid());
        Set_Pdf_Printer_Folder(pdfDir_.path());
    }
    void TearDown() override { Printer_Test::Reset(); }
    // GoogleTest builds a new fixture for each test, so each has its own folder. As a member it
    // outlives TearDown and is deleted with its files after the reset.
    QTemporaryDir pdfDir_;
};

TEST_F(PrintersTest, ThePdfPrinterIsAlwaysThere)
{
    EXPECT_EQ(Printer_Names(), QStringList{"PDF 文件"});
    EXPECT_EQ(Count_Printers(), 1);
    EXPECT_EQ(Default_Printer_Name(), "PDF 文件");
    EXPECT_EQ(Printer().DeviceName(), "PDF 文件");
    EXPECT_TRUE(Printer_Exists("PDF 文件"));
    EXPECT_FALSE(Printer_Exists("HP LaserJet"));
    EXPECT_FALSE(Printer_Exists(""));
}

TEST_F(PrintersTest, AnInstalledPrinterIsCountedListedAndCurrent)
{
    Recording_Surface *rec = Printer_Test::Install_Recording("测试打印机");
    EXPECT_EQ(Count_Printers(), 2);
    // The pointer returned is the installed printer itself, so later changes through rec act on
    // the current printer. Installing makes it current without a call to Set_Default_Printer.
    EXPECT_EQ(&Printer(), rec);
    EXPECT_TRUE(Printer_Exists("测试打印机"));
    // The printer stays installed, yet it no longer counts as existing: being listed is not
    // enough, it must also open.
    rec->Set_Openable(false);
    EXPECT_FALSE(Printer_Exists("测试打印机")) << "a printer the spooler cannot open";
}

TEST_F(PrintersTest, ForcedCountStandsForNoPrinterInstalled)
{
    Printer_Test::Force_Count(0);
    EXPECT_EQ(Count_Printers(), 0);
    // A count of -1 lifts the forced value, so the real count of one, the PDF printer, shows
    // again.
    Printer_Test::Force_Count(-1);
    EXPECT_EQ(Count_Printers(), 1);
}

TEST_F(PrintersTest, ChoosingAnotherDefaultMovesTheCurrentPrinterOnTracking)
{
    Printer_Test::Install_Recording("测试打印机");
    Set_Default_Printer("PDF 文件");
    EXPECT_EQ(Printer().DeviceName(), "测试打印机") << "the printer moves only when it follows the default";
    Printer_Track_Default();
    EXPECT_EQ(Printer().DeviceName(), "PDF 文件");
    // An empty name takes the choice back, and tracking then returns to the installed printer.
    Set_Default_Printer("");
    Printer_Track_Default();
    EXPECT_EQ(Printer().DeviceName(), "测试打印机");
}

TEST_F(PrintersTest, SetPaperSwitchesAndRemembersTheOldPaper)
{
    Recording_Surface *rec = Printer_Test::Install_Recording();
    ASSERT_TRUE(rec->Set_PaperSize(Paper_A3));
    ASSERT_TRUE(rec->Set_Orientation(Orientation_Landscape));
    rec->Clear_Calls();

    // Both start with values that success must overwrite, which shows that Set_Paper writes its
    // two results on success too.
    short failed = 7;
    QString text = "x";
    // Code 9 with 1 asks for A4 portrait. The printer stands at A3 landscape, so both settings
    // must change, and the old pair is saved for Restore_Paper.
    Set_Paper(9, 1, failed, text);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(text, "");
    EXPECT_EQ(Old_Paper_Size, Paper_A3);
    EXPECT_EQ(Old_Orientation, Orientation_Landscape);
    EXPECT_EQ(rec->PaperSize(), Paper_A4);
    EXPECT_EQ(rec->Orientation(), Orientation_Portrait);
    // A4 is 210 by 297 mm. At 1440 twips to the inch, 210 / 25.4 * 1440 is 11905.5, hence the
    // rounding to 11906.
    EXPECT_EQ(qRound(rec->Width()), 11906);
    EXPECT_EQ(qRound(rec->Height()), 16838);

    Restore_Paper();
    EXPECT_EQ(rec->PaperSize(), Paper_A3);
    EXPECT_EQ(rec->Orientation(), Orientation_Landscape);
}

TEST_F(PrintersTest, SetPaperTouchesOnlyWhatDiffers)
{
    Recording_Surface *rec = Printer_Test::Install_Recording();
    short failed = 0;
    QString text;
    Set_Paper(9, 1, failed, text);  // already A4 portrait
    // Calls with a name returns only the calls of that kind, so an empty list means the setter was
    // not called at all.
    EXPECT_TRUE(rec->Calls("PaperSize").isEmpty());
    EXPECT_TRUE(rec->Calls("Orientation").isEmpty());
}

TEST_F(PrintersTest, SetPaperReportsARefusalWithTheWantedPaper)
{
    struct Case {
        short paper, orientation;
        // A 0 here sets up no refusal, so that case must fail through its code or through the
        // other setting.
        int refusedPaper, refusedOrientation;
        QString text;
    };
    const Case cases[] = {
        {9, 1, Paper_A4, 0, "[A4纵向]"},
        {8, 2, Paper_A3, 0, "[A3横向]"},
        {12, 1, Paper_B4, 0, "[B4纵向]"},
        {5, 1, Paper_Legal, 0, "[未知纵向]"},
        {5, 2, Paper_Legal, 0, "[未知横向]"},
        {77, 1, 0, 0, "[未知纵向]"},  // a code no printer knows
        {8, 3, 0, 0, "[A3"},          // an orientation that does not exist
        {8, 2, 0, Orientation_Landscape, "[A3横向]"},
    };
    for (const Case &c : cases) {
        Printer_Test::Reset();
        Printer_Test::Hide_System_Printers(true);
        Recording_Surface *rec = Printer_Test::Install_Recording();
        // Letter is none of the papers asked for, so each case needs a real change and the saved
        // paper can be told from the wanted one.
        ASSERT_TRUE(rec->Set_PaperSize(Paper_Letter));
        if (c.refusedPaper)
            rec->Refuse_Paper(c.refusedPaper);
        if (c.refusedOrientation)
            rec->Refuse_Orientation(c.refusedOrientation);
        short failed = 0;
        QString text;
        Set_Paper(c.paper, c.orientation, failed, text);
        EXPECT_EQ(failed, 1) << c.paper << "/" << c.orientation;
        EXPECT_EQ(text, c.text) << c.paper << "/" << c.orientation;
        // The old settings are saved even when the switch is refused.
        EXPECT_EQ(Old_Paper_Size, Paper_Letter);
        EXPECT_EQ(Old_Orientation, Orientation_Portrait);
    }
}

TEST_F(PrintersTest, WithNoPrinterSetPaperAndRestorePaperDoNothing)
{
    Recording_Surface *rec = Printer_Test::Install_Recording();
    // These differ from the printer's A4 portrait, so a Restore_Paper that ran in spite of the
    // zero count would show up as calls on rec.
    Old_Paper_Size = 8;
    Old_Orientation = 2;
    Printer_Test::Force_Count(0);
    short failed = 5;
    QString text = "x";
    Set_Paper(9, 1, failed, text);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(text, "");
    EXPECT_EQ(Old_Paper_Size, 8) << "saved settings unchanged";
    EXPECT_EQ(Old_Orientation, 2);
    Restore_Paper();
    EXPECT_TRUE(rec->Calls().isEmpty());
    EXPECT_EQ(rec->PaperSize(), Paper_A4);
}

TEST_F(PrintersTest, RestorePaperIgnoresARefusal)
{
    Recording_Surface *rec = Printer_Test::Install_Recording();
    short failed = 0;
    QString text;
    Set_Paper(8, 2, failed, text);
    ASSERT_EQ(failed, 0);
    // Set_Paper saved A4 portrait before going to A3 landscape. Restoring now fails at the paper,
    // and the orientation stays landscape although portrait was not refused.
    rec->Refuse_Paper(Paper_A4);
    Restore_Paper();
    EXPECT_EQ(rec->PaperSize(), Paper_A3);
    EXPECT_EQ(rec->Orientation(), Orientation_Landscape) << "an error ends the restore";
}

TEST_F(PrintersTest, ThePdfPrinterWritesOneFilePerJobIntoItsFolder)
{
    QStringList announced;
    Set_Pdf_Printer_Handler([&](const QString &path) { announced << path; });
    Printer().Print("第一份");
    // EndDoc closes the job and so completes its file; two Print and EndDoc pairs give two files.
    Printer().EndDoc();
    Printer().Print("第二份");
    Printer().EndDoc();
    const QStringList files = Pdf_Printer_Files();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(announced, files);
    for (const QString &f : files) {
        EXPECT_TRUE(f.startsWith(pdfDir_.path() + "/Quarnel-")) << f.toStdString();
        EXPECT_TRUE(QFileInfo(f).size() > 0);
    }
    EXPECT_NE(files[0], files[1]);
}

TEST_F(PrintersTest, ThePdfPrinterWritesIntoTheDocumentsFolderElseTheHomeFolder)
{
    // A home of the test's own, without a user-dirs file.
    struct Env {
        // The flag is kept beside the value because qgetenv returns an empty array both for an
        // unset and for an empty variable, and the two are put back differently.
        const char *name;
        bool set;
        QByteArray value;
    } saved[] = {{"HOME", qEnvironmentVariableIsSet("HOME"), qgetenv("HOME")},
                 {"XDG_CONFIG_HOME", qEnvironmentVariableIsSet("XDG_CONFIG_HOME"), qgetenv("XDG_CONFIG_HOME")}};
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    qputenv("HOME", QFile::encodeName(home.path()));
    qunsetenv("XDG_CONFIG_HOME");
    // Takes back the folder chosen in SetUp, so that the search for a documents or home folder is
    // used.
    Set_Pdf_Printer_Folder(QString());

    EXPECT_EQ(Pdf_Printer_Folder(), home.path());
    Printer().Print("没有文档文件夹");
    Printer().EndDoc();
    ASSERT_EQ(Pdf_Printer_Files().size(), 1);
    EXPECT_EQ(QFileInfo(Pdf_Printer_Files().first()).absolutePath(), home.path());
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/Documents")) << "no folder is made for it";

    ASSERT_TRUE(QDir(home.path()).mkdir("Documents"));
    // The answer changes as soon as the folder exists: it is looked up anew, not remembered from
    // the first call.
    EXPECT_EQ(Pdf_Printer_Folder(), home.path() + "/Documents");

    for (const Env &e : saved) {
        if (e.set)
            qputenv(e.name, e.value);
        else
            qunsetenv(e.name);
    }
}

}  // namespace

// A text's lines end at CR LF, a lone CR or a lone LF, each one break; the
// empty lines before, between and after breaks count.
TEST(SplitPrintLines, EachBreakEndsOneLine)
{
    // There is always one line more than there are breaks, so an empty text gives one empty line.
    // "\r\r\n" is a lone CR and then one CR LF, two breaks and three lines; "\n\r" is no pair and
    // also makes two breaks.
    const struct {
        QString text;
        QStringList lines;
    } cases[] = {
        {QString(), {QString()}},
        {"a", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb\nc", {"a", "b", "c"}},
        {"a\r\n", {"a", ""}},
        {"\r\r\n", {"", "", ""}},
        {"\n\r", {"", "", ""}},
        {"a\n\nb", {"a", "", "b"}},
        {"文\r\n\r\n字", {"文", "", "字"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Split_Print_Lines(c.text), c.lines) << c.text.toStdString();
}
