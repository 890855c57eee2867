/*
 * Checks how settings files are read into the shell's global variables, how the globals are
 * written back, and how a folder and a file name join into a full database path. A read test puts
 * bytes into the program folder, sets the globals to known start values, calls the reader and then
 * looks at the globals, so a value left alone can be told from one that was set. The globals are
 * shared by the whole process.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/program_folder.h"
#include "services/globals.h"
#include "services/settings.h"
#include "support/fixtures.h"

namespace {

// The globals outlive a test, so they are reset on both sides of it; TearDown undoes the steps of
// SetUp in reverse order.
class SettingsTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        Reset_Shell_Globals();
    }
    void TearDown() override
    {
        Reset_Shell_Globals();
        ProgramFolderTest::TearDown();
    }
    void Put(const QString &name, const QByteArray &bytes) { Put_File(Path(name), bytes); }
    QByteArray Bytes(const QString &name) { return File_Bytes(Path(name)); }
};

// A null content means: no file at all.
struct PairCase {
    const char *what;
    QByteArray content;
    // This flag, not content, decides whether a file is written: an empty file and a missing one
    // leave the same globals but give different results from the reader.
    bool present;
    QString folder;  // expected folder global
    QString file;    // expected file global
};

const QString Start_Folder = QStringLiteral("/start");
const QString Start_File = QStringLiteral("start.mdb");

// The first two lines that are not blank are folder and file, in that order, and a global for
// which no line is found keeps its value. The UTF-16 cases pass a byte count because their text
// holds zero bytes, at which a plain literal would end.
const PairCase Pair_Cases[] = {
    {"missing file keeps the globals", {}, false, Start_Folder, Start_File},
    {"two lines", "/data\r\nx.mdb\r\n", true, "/data", "x.mdb"},
    {"blanks around values are removed", "   /data  \r\n  x.mdb \r\n", true, "/data", "x.mdb"},
    {"blank lines are skipped", "\r\n  \r\n/data\r\n\r\n   \r\nx.mdb\r\n", true, "/data", "x.mdb"},
    {"one line sets the folder only", "/data\r\n", true, "/data", Start_File},
    {"two empty lines change nothing", "\r\n\r\n", true, Start_Folder, Start_File},
    {"an empty file changes nothing", "", true, Start_Folder, Start_File},
    {"further lines are ignored", "/data\r\nx.mdb\r\n/other\r\ny.mdb\r\n", true, "/data", "x.mdb"},
    {"no line end after the last line", "/data\r\nx.mdb", true, "/data", "x.mdb"},
    {"LF line ends", "/data\nx.mdb\n", true, "/data", "x.mdb"},
    {"CR line ends", "/data\rx.mdb\r", true, "/data", "x.mdb"},
    {"blanks inside a value stay", "/my data\r\nx y.mdb\r\n", true, "/my data", "x y.mdb"},
    {"only blanks are trimmed, a tab stays", "\t/data\r\nx.mdb\r\n", true, "\t/data", "x.mdb"},
    {"UTF-8 text", "/数据\r\n登记.mdb\r\n", true, QStringLiteral("/数据"), QStringLiteral("登记.mdb")},
    {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF/数据\r\nx.mdb\r\n", true, QStringLiteral("/数据"), "x.mdb"},
    {"GBK text", "/\xCA\xFD\xBE\xDD\r\n\xB5\xC7\xBC\xC7.mdb\r\n", true, QStringLiteral("/数据"),
     QStringLiteral("登记.mdb")},
    // 䶵 is written in four bytes in GB18030, the superset of GBK.
    {"GB18030 text", "/\xCA\xFD\xBE\xDD\x82\x35\x87\x38\r\nx.mdb\r\n", true, QStringLiteral("/数据䶵"), "x.mdb"},
    {"UTF-16 with its byte-order mark", QByteArray("\xFF\xFE/\0\x70\x65\x6E\x63\r\0\n\0x\0.\0m\0d\0b\0\r\0\n\0", 24),
     true, QStringLiteral("/数据"), "x.mdb"},
    {"big-endian UTF-16 with its byte-order mark",
     QByteArray("\xFE\xFF\0/\x65\x70\x63\x6E\0\r\0\n\0x\0.\0m\0d\0b\0\r\0\n", 24), true, QStringLiteral("/数据"),
     "x.mdb"},
};

TEST_F(SettingsTest, DjkIniReading)
{
    for (const PairCase &c : Pair_Cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(Path("djk.ini"));
        if (c.present)
            Put("djk.ini", c.content);
        DB_Path = Start_Folder;
        DB_File = Start_File;
        EXPECT_EQ(Read_Djk_Ini(Path("djk.ini")), c.present ? Settings_Read_Ok : Settings_Missing);
        EXPECT_EQ(DB_Path, c.folder);
        EXPECT_EQ(DB_File, c.file);
    }
}

TEST_F(SettingsTest, TjkIniReadingFillsTheStatisticsGlobalsOnly)
{
    for (const PairCase &c : Pair_Cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(Path("tjk.ini"));
        if (c.present)
            Put("tjk.ini", c.content);
        TJK_Path = Start_Folder;
        TJK_File = Start_File;
        // The other pair gets values of its own, so a reader that filled the wrong globals would
        // show.
        DB_Path = "/db";
        DB_File = "db.mdb";
        Read_Tjk_Ini(Path("tjk.ini"));
        EXPECT_EQ(TJK_Path, c.folder);
        EXPECT_EQ(TJK_File, c.file);
        EXPECT_EQ(DB_Path, "/db");
        EXPECT_EQ(DB_File, "db.mdb");
    }
}

TEST_F(SettingsTest, ViewIniReading)
{
    // A line counts when, without its blanks, it is exactly "0" or "1"; "10" and "2" do not. With
    // several such lines the last decides, so "1" then "0" gives "0". Without one the mode stays
    // as it was.
    const struct {
        const char *what;
        QByteArray content;
        bool present;
        QString start;
        QString expected;
    } cases[] = {
        {"missing file", {}, false, "", ""},
        {"missing file keeps a value", {}, false, "1", "1"},
        {"1", "1\r\n", true, "", "1"},
        {"0", "0\r\n", true, "1", "0"},
        {"the last counted line wins", "1\r\n0\r\n", true, "", "0"},
        {"other lines are ignored", "1\r\nabc\r\n2\r\n", true, "", "1"},
        {"only other text", "abc\r\n10\r\n", true, "", ""},
        {"only other text keeps a value", "yes\r\n", true, "0", "0"},
        {"blanks and empty lines", "\r\n  1  \r\n\r\n", true, "", "1"},
        {"empty file", "", true, "0", "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(Path("view.ini"));
        if (c.present)
            Put("view.ini", c.content);
        View_Mode = c.start;
        Read_View_Ini(Path("view.ini"));
        EXPECT_EQ(View_Mode, c.expected);
    }
}

// The full path of a database from its folder and file as the settings hold
// them: a relative folder lies in the program folder; a Windows path is
// left as it is (it names no file here).
TEST_F(SettingsTest, FullPathOfADatabase)
{
    const QString prog = Program_Folder();
    const QString up = QFileInfo(prog).path();
    // An empty folder means the root, while "." means the program folder. ".." is resolved, so
    // that result lies beside the program folder. A backslash is enough for a folder to be left
    // alone, even in the relative "data\sub", to which just a slash and the file name are added.
    const struct {
        QString folder, file, full;
    } cases[] = {
        {"/data", "x.mdb", "/data/x.mdb"},
        {"/data/", "x.mdb", "/data/x.mdb"},
        {"/", "x.mdb", "/x.mdb"},
        {"", "x.mdb", "/x.mdb"},
        {"sub", "x.mdb", prog + "/sub/x.mdb"},
        {".", "x.mdb", prog + "/x.mdb"},
        {"../other", "x.mdb", up + "/other/x.mdb"},
        {QStringLiteral("D:\\数据"), "x.mdb", QStringLiteral("D:\\数据/x.mdb")},
        {"data\\sub", "x.mdb", "data\\sub/x.mdb"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        EXPECT_EQ(Database_Full_Path(c.folder, c.file), c.full);
        DB_Path = c.folder;
        DB_File = c.file;
        TJK_Path = c.folder;
        TJK_File = c.file;
        EXPECT_EQ(DB_Full_Path(), c.full);
        EXPECT_EQ(TJK_Full_Path(), c.full);
    }

    const struct {
        QString path, folder;
    } folders[] = {{"/data/x.mdb", "/data"}, {"/x.mdb", "/"}, {"", ""}, {"x.mdb", ""}};
    for (const auto &c : folders)
        EXPECT_EQ(Database_Folder(c.path), c.folder) << c.path.toStdString();
}

TEST_F(SettingsTest, AFileThatCannotBeReadIsReportedAndChangesNothing)
{
    // A folder under the file's name exists but cannot be read as a file, whatever rights the user
    // has; taking away read permission would not ensure that.
    ASSERT_TRUE(QDir(Program_Folder()).mkdir("djk.ini"));
    DB_Path = Start_Folder;
    EXPECT_EQ(Read_Djk_Ini(Path("djk.ini")), Settings_Unreadable);
    EXPECT_EQ(DB_Path, Start_Folder);
    EXPECT_EQ(DB_File, "djk.mdb");
}

TEST_F(SettingsTest, Writing)
{
    // Both values are written even when empty, each line ending in CR LF, in UTF-8 without a
    // byte-order mark. Nothing is trimmed here, so " /a " reaches the file with its blanks, which
    // a later reading removes.
    const struct {
        const char *what;
        QString a, b;     // DB_Path/DB_File and TJK_Path/TJK_File
        QByteArray pair;  // expected bytes of djk.ini and tjk.ini
    } pairs[] = {
        {"values", "/data", "x.mdb", "/data\r\nx.mdb\r\n"},
        {"empty values give empty lines", "", "", "\r\n\r\n"},
        {"Chinese in UTF-8", QStringLiteral("/数据"), QStringLiteral("登记.mdb"), "/数据\r\n登记.mdb\r\n"},
        {"written as they stand", " /a ", "", " /a \r\n\r\n"},
    };
    for (const auto &c : pairs) {
        SCOPED_TRACE(c.what);
        Put("djk.ini", "old content\r\nthat is longer than the new one\r\nthird line\r\n");
        DB_Path = c.a;
        DB_File = c.b;
        TJK_Path = c.a;
        TJK_File = c.b;
        EXPECT_TRUE(Write_Djk_Ini(Path("djk.ini")));
        EXPECT_TRUE(Write_Tjk_Ini(Path("tjk.ini")));
        EXPECT_EQ(Bytes("djk.ini"), c.pair);
        EXPECT_EQ(Bytes("tjk.ini"), c.pair);
    }

    // A mode that is not exactly "0" or "1" leaves an empty file, and the write still succeeds; "
    // 1" is not trimmed first. Reading such an empty file keeps the current mode.
    const struct {
        QString mode;
        QByteArray bytes;
    } views[] = {{"1", "1\r\n"}, {"0", "0\r\n"}, {"", ""}, {"2", ""}, {" 1", ""}};
    for (const auto &c : views) {
        SCOPED_TRACE(c.mode.toStdString());
        Put("view.ini", "1\r\n1\r\n");
        View_Mode = c.mode;
        EXPECT_TRUE(Write_View_Ini(Path("view.ini")));
        EXPECT_EQ(Bytes("view.ini"), c.bytes);
    }
}

TEST_F(SettingsTest, WrittenFilesReadBack)
{
    DB_Path = QStringLiteral("/矿产/登记 库");
    DB_File = QStringLiteral("停办.mdb");
    ASSERT_TRUE(Write_Djk_Ini(Path("djk.ini")));
    DB_Path.clear();
    DB_File.clear();
    Read_Djk_Ini(Path("djk.ini"));
    EXPECT_EQ(DB_Path, QStringLiteral("/矿产/登记 库"));
    EXPECT_EQ(DB_File, QStringLiteral("停办.mdb"));
}

TEST_F(SettingsTest, AFailedWriteSaysWhyAndKeepsTheOldFile)
{
    QString error;
    // The parent folder does not exist, so the file cannot be created. The error text is optional,
    // as the calls without it show.
    EXPECT_FALSE(Write_Djk_Ini(Path("no such folder/djk.ini"), &error));
    EXPECT_FALSE(error.isEmpty());

    ASSERT_TRUE(QDir(Program_Folder()).mkdir("view.ini"));
    View_Mode = "1";
    EXPECT_FALSE(Write_View_Ini(Path("view.ini")));
    // The failed write must not have removed or replaced what stood under the name.
    EXPECT_TRUE(QFileInfo(Path("view.ini")).isDir());
}

}  // namespace
