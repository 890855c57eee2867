/*
 * Runs start-up on a program folder filled with real template, database and settings files, and
 * checks what it leaves behind: the returned status, the path and file chosen, the shared
 * connection, the message boxes and the bytes on disk. A test first puts its files in place, then
 * calls Run_Startup, which reads them and sets the globals. The globals and the recorded boxes
 * outlive a call, so a test that starts up more than once resets the globals before the next run,
 * and clears the boxes where it checks the messages of one run. Two tests call a single step
 * directly instead: making a database from the template, and ending the program.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <functional>

#include "common/paths.h"
#include "common/program_folder.h"
#include "db/database.h"
#include "platform/msgbox.h"
#include "platform/printers.h"
#include "services/database_file.h"
#include "services/db_connection.h"
#include "services/globals.h"
#include "services/settings.h"
#include "shell/startup.h"
#include "shell_fixture.h"

namespace {

// Compared as a whole, so a change of wording in start-up has to be repeated here. It is shown
// both for a file that is no database at all and for a database that lacks the table 查明.
const QString Open_Error = QStringLiteral("数据库打开错误！请确认连接的数据库是否为登记库或是否已打开！");
// Shown when a version-checked database is older than the template; start-up then ends and blanks
// djk.ini and tjk.ini.
const QString Version_Message =
    QStringLiteral("当前连接的数据库词表比最新发布的旧！请先使用数据库升级转换模块来升级数据库！再启动此系统");

// The helpers take names relative to the program folder, so a test can write "sub/x.mdb" for a
// file in a sub folder.
class StartupTest : public ShellTest {
protected:
    void Put(const QString &name, const QByteArray &bytes) { Put_File(Path(name), bytes); }
    // A file that does not exist reads as "<missing>", so a test can compare absence in the same
    // way as content.
    QByteArray Bytes(const QString &name) { return File_Bytes(Path(name)); }
    // A copy of the template as `name`, its version set to `version`.
    void Database(const QString &name, const QString &version)
    {
        // Copying a file creates no folders, so for a name such as "sub/x.mdb" the folder "sub"
        // has to be made first. mkpath also succeeds when the folder is already there.
        QDir(Program_Folder()).mkpath(QFileInfo(Path(name)).path());
        Copy_Template_As(name);
        Connection c = Connection::Open(Path(name));
        // There is no WHERE clause, so the version is set in every row of the table.
        c.Execute("update 数据库参数 set 版本号 = ?", {version});
    }
    // Makes a real database with one unrelated table. It differs from a file of plain text: this
    // one gives only the open error, while the text file gives a general error box before it.
    void Foreign_Database(const QString &name)
    {
        QDir(Program_Folder()).mkpath(QFileInfo(Path(name)).path());
        Connection c = Connection::Create(Path(name));
        c.Execute("create table 其他 (a TEXT(10))");
    }
    // Keeps the order in which the boxes were shown. Comparing the whole list also catches a box
    // too many, which a search for one text would miss.
    QStringList Texts() const
    {
        QStringList t;
        for (const auto &b : MsgBox_Test::Shown())
            t.append(b.text);
        return t;
    }
};

TEST_F(StartupTest, AFolderWithOnlyTheTemplateGetsItsDatabase)
{
    With_Template();
    // Without this check a djk.mdb that was already there would let the test pass although
    // start-up made nothing.
    ASSERT_FALSE(QFileInfo::exists(Path("djk.mdb")));

    EXPECT_EQ(Run_Startup(), Startup_Go_On);

    EXPECT_TRUE(QFileInfo::exists(Path("djk.mdb")));
    // A copied file can take over the permissions of its source, so being there is not enough: the
    // database must also accept registrations.
    EXPECT_TRUE(QFileInfo(Path("djk.mdb")).isWritable());
    EXPECT_EQ(DB_Path, Program_Folder());
    EXPECT_EQ(DB_File, "djk.mdb");
    ASSERT_TRUE(DB_Conn->Is_Open());
    // Canonical paths make different spellings of one file equal. They are empty for a missing
    // file, so the existence check above is what rules out a match of two empty strings.
    EXPECT_EQ(QFileInfo(DB_Conn->Path()).canonicalFilePath(), QFileInfo(Path("djk.mdb")).canonicalFilePath());
    EXPECT_EQ(Province_Code, 0);  // the template has no province yet
    EXPECT_EQ(Texts(), QStringList());
    // The fallback is not written into the settings.
    EXPECT_FALSE(QFileInfo::exists(Path("djk.ini")));
    EXPECT_FALSE(QFileInfo::exists(Path("tjk.ini")));
    // The database can be written through the shared connection.
    DB_Conn->Execute("update 参数表 set 省代码 = 110000");
}

TEST_F(StartupTest, StartValuesAndSettings)
{
    With_Template();
    Put("tjk.ini", "/stat\r\ntjk.mdb\r\n");
    Put("view.ini", "1\r\n");
    // Values that start-up must replace. With them in place, the checks for 1.2 and for false
    // below show that start-up sets these globals itself and does not merely find them so.
    Print_Scale_X = 3;
    Print_DJH = true;
    ASSERT_EQ(Run_Startup(), Startup_Go_On);
    EXPECT_EQ(Help_File, Path(Help_File_Name));
    EXPECT_FLOAT_EQ(Print_Scale_X, 1.2f);
    EXPECT_FLOAT_EQ(Print_Scale_Y, 1.5f);
    EXPECT_FALSE(Print_DJH);
    EXPECT_EQ(Printer_Count, Count_Printers());
    // The first line of tjk.ini is the folder and the second the file. Both arrive without their
    // line ends, as does the single line of view.ini.
    EXPECT_EQ(TJK_Path, "/stat");
    EXPECT_EQ(TJK_File, "tjk.mdb");
    EXPECT_EQ(View_Mode, "1");
}

TEST_F(StartupTest, PrinterCountWithAndWithoutPrinters)
{
    With_Template();
    // The first round makes djk.mdb from the template; the later rounds find it there and open it.
    for (int n : {0, 1, 3}) {
        SCOPED_TRACE(n);
        // The forced number holds until Printer_Test::Reset, so the result does not depend on the
        // printers of the machine that runs the test.
        Printer_Test::Force_Count(n);
        Reset_Shell_Globals();
        EXPECT_EQ(Run_Startup(), Startup_Go_On);  // no printer does not stop start-up
        EXPECT_EQ(Printer_Count, n);
    }
    Printer_Test::Reset();
    // The loop clears no boxes, so this one check covers all three runs.
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
}

TEST_F(StartupTest, ProvinceCodeIsReadFromTheDatabase)
{
    Database("djk.mdb", "2.0");
    {
        // The block ends this connection before start-up opens the same file.
        Connection c = Connection::Open(Path("djk.mdb"));
        c.Execute("update 参数表 set 省代码 = 420000");
    }
    ASSERT_EQ(Run_Startup(), Startup_Go_On);
    // The template's own code is 0, so 420000 can only have come from the row changed above.
    EXPECT_EQ(Province_Code, 420000);
}

// The choice of the database from djk.ini. The template's version is 2.0;
// "old" databases have 1.0, "new" ones 2.0.
TEST_F(StartupTest, ChoiceOfTheDatabase)
{
    // The real folder is known only at run time, so the table holds this marker, which is replaced
    // in the text of djk.ini and in the expected path.
    const QString folder = QStringLiteral("<folder>");  // stands for the program folder
    // A database older than the template ends start-up, a missing file leads to the default
    // database, and a file without the table 查明 ends start-up with the open error. The version
    // check goes by the way the database is named: djk.mdb in the program folder is exempt, even
    // at 1.0, when djk.ini is absent, blank or gives just that folder, but DJK.MDB in the same
    // folder is checked and refused.
    const struct {
        const char *what;
        const char *djkIni;        // nullptr: no djk.ini
        const char *defaultDb;     // version of djk.mdb in the program folder; nullptr: none
        const char *otherName;     // another database; nullptr: none
        const char *otherVersion;  // its version; "foreign": not a registration database
        Startup_Status status;
        // Both are empty after a refused version. Where the named file is used they keep the
        // spelling of djk.ini, so "sub" stays relative and "<folder>/sub/" keeps its slash. After
        // the open error they stay set although nothing is open.
        QString path, file;  // the database chosen
        // At most one of the two flags is set in a case, so a case expects one box or none.
        bool versionMessage;
        bool openError;
    } cases[] = {
        {"no djk.ini: the default database, never version-checked", nullptr, "1.0", nullptr, nullptr, Startup_Go_On,
         folder, "djk.mdb", false, false},
        {"no djk.ini and no default database: made from the template", nullptr, nullptr, nullptr, nullptr,
         Startup_Go_On, folder, "djk.mdb", false, false},
        {"djk.ini names a current database", "<folder>/sub\r\nx.mdb\r\n", nullptr, "sub/x.mdb", "2.0", Startup_Go_On,
         "<folder>/sub", "x.mdb", false, false},
        {"blanks and blank lines in djk.ini", "\r\n   <folder>/sub   \r\n\r\n  x.mdb  \r\n", nullptr, "sub/x.mdb",
         "2.0", Startup_Go_On, "<folder>/sub", "x.mdb", false, false},
        {"djk.ini names an older database", "<folder>/sub\r\nx.mdb\r\n", "1.0", "sub/x.mdb", "1.0", Startup_End, "", "",
         true, false},
        {"one line: a folder with an older djk.mdb is version-checked", "<folder>/sub\r\n", "2.0", "sub/djk.mdb", "1.0",
         Startup_End, "", "", true, false},
        {"one line naming the program folder: no version check", "<folder>\r\n", "1.0", nullptr, nullptr, Startup_Go_On,
         folder, "djk.mdb", false, false},
        {"the default file in another letter case is version-checked", "<folder>\r\nDJK.MDB\r\n", "2.0", "DJK.MDB",
         "1.0", Startup_End, "", "", true, false},
        {"djk.ini names a missing file: the default database", "<folder>/sub\r\nmissing.mdb\r\n", "2.0", nullptr,
         nullptr, Startup_Go_On, folder, "djk.mdb", false, false},
        {"djk.ini with two empty lines is like no djk.ini", "\r\n\r\n", "1.0", nullptr, nullptr, Startup_Go_On, folder,
         "djk.mdb", false, false},
        {"djk.ini names a file without table 查明", "<folder>/sub\r\nforeign.mdb\r\n", "2.0", "sub/foreign.mdb",
         "foreign", Startup_End, "<folder>/sub", "foreign.mdb", false, true},
        {"a relative folder lies in the program folder", "sub\r\nx.mdb\r\n", "2.0", "sub/x.mdb", "2.0", Startup_Go_On,
         "sub", "x.mdb", false, false},
        {"a relative folder is version-checked", "./sub\r\nx.mdb\r\n", "2.0", "sub/x.mdb", "1.0", Startup_End, "", "",
         true, false},
        {"a folder with a trailing slash", "<folder>/sub/\r\nx.mdb\r\n", nullptr, "sub/x.mdb", "2.0", Startup_Go_On,
         "<folder>/sub/", "x.mdb", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh program folder for each case.
        for (const QString &name : QDir(Program_Folder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries))
            QFileInfo(Path(name)).isDir() ? (void)QDir(Path(name)).removeRecursively()
                                          : (void)QFile::remove(Path(name));
        // The previous case set these globals and may have recorded a box; either would be taken
        // for a result of this case.
        Reset_Shell_Globals();
        MsgBox_Test::Clear();
        // Has to come before Database, which copies the template.
        With_Template();
        if (c.defaultDb)
            Database("djk.mdb", c.defaultDb);
        // otherVersion is null in the cases without another database, so it may be read only
        // inside this branch.
        if (c.otherName) {
            if (QString(c.otherVersion) == "foreign")
                Foreign_Database(c.otherName);
            else
                Database(c.otherName, c.otherVersion);
        }
        // Stays empty when the case has no djk.ini; the check at the end then expects "<missing>"
        // instead of these bytes.
        QByteArray ini;
        if (c.djkIni) {
            // In a program folder /p, "<folder>/sub\r\nx.mdb\r\n" is written as
            // "/p/sub\r\nx.mdb\r\n".
            ini = QString(c.djkIni).replace("<folder>", Program_Folder()).toUtf8();
            Put("djk.ini", ini);
        }
        // Written in every case, so that the end of the loop can tell a tjk.ini that was blanked
        // from one that was left alone.
        Put("tjk.ini", "/stat\r\ntjk.mdb\r\n");

        EXPECT_EQ(Run_Startup(), c.status);

        // replace changes the string it is called on, and the case is const, so it works on a
        // copy.
        EXPECT_EQ(DB_Path, QString(c.path).replace("<folder>", Program_Folder()));
        EXPECT_EQ(DB_File, c.file);
        QStringList expected;
        if (c.versionMessage)
            expected.append(Version_Message);
        if (c.openError)
            expected.append(Open_Error);
        EXPECT_EQ(Texts(), expected);
        // Also covers the open error, where the file was found but the shared connection must not
        // stay open on it.
        EXPECT_EQ(DB_Conn->Is_Open(), c.status == Startup_Go_On);
        // The globals alone would not show which file was really opened. For the relative folder
        // "sub", both the connection and DB_Full_Path must lead to sub/x.mdb in the program
        // folder.
        if (DB_Conn->Is_Open()) {
            // The file opened is the one chosen.
            const QString chosen = c.otherName && c.path != folder ? Path(c.otherName) : Path("djk.mdb");
            EXPECT_EQ(QFileInfo(DB_Conn->Path()).canonicalFilePath(), QFileInfo(chosen).canonicalFilePath());
            EXPECT_EQ(QFileInfo(DB_Full_Path()).canonicalFilePath(), QFileInfo(chosen).canonicalFilePath());
        }
        if (c.versionMessage) {
            // Two empty lines count as no setting, so the next start goes to the default database
            // instead of ending on the same old one again.
            EXPECT_EQ(Bytes("djk.ini"), "\r\n\r\n");
            EXPECT_EQ(Bytes("tjk.ini"), "\r\n\r\n");
        } else {
            // Start-up itself never writes the settings files.
            EXPECT_EQ(Bytes("djk.ini"), c.djkIni ? ini : QByteArray("<missing>"));
            EXPECT_EQ(Bytes("tjk.ini"), "/stat\r\ntjk.mdb\r\n");
        }
    }
}

// A djk.ini brought from a Windows installation names its database by a
// Windows path, which names no file here: start-up says so, naming the path,
// and uses the default database; djk.ini keeps its lines.
TEST_F(StartupTest, AWindowsPathInDjkIniIsReportedAndTheDefaultIsUsed)
{
    // The settings are given as bytes because their encoding belongs to the case: start-up has to
    // read both GBK and UTF-8 with a byte-order mark.
    const struct {
        const char *what;
        QByteArray ini;
        // Folder and file are joined by exactly one backslash: a folder that already ends in one
        // gets no second, and "C:" becomes "C:\djk.mdb". A folder alone gets djk.mdb added.
        // Forward slashes inside the folder stay as they are, hence "D:/数据\x.mdb".
        QString named;  // as the message names it
    } cases[] = {
        {"GBK folder and file", "D:\\\xCA\xFD\xBE\xDD\r\n\xB5\xC7\xBC\xC7.mdb\r\n",
         QStringLiteral("D:\\数据\\登记.mdb")},
        {"a folder ending in a backslash", "D:\\\xCA\xFD\xBE\xDD\\\r\ndjk.mdb\r\n",
         QStringLiteral("D:\\数据\\djk.mdb")},
        {"a drive's root", "C:\r\ndjk.mdb\r\n", QStringLiteral("C:\\djk.mdb")},
        {"one line: the folder only", "E:\\data\r\n", QStringLiteral("E:\\data\\djk.mdb")},
        {"a network folder", "\\\\server\\share\r\nx.mdb\r\n", QStringLiteral("\\\\server\\share\\x.mdb")},
        {"UTF-8 with a byte-order mark, forward slashes",
         "\xEF\xBB\xBF"
         "D:/\xE6\x95\xB0\xE6\x8D\xAE\r\nx.mdb\r\n",
         QStringLiteral("D:/数据\\x.mdb")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Reset_Shell_Globals();
        MsgBox_Test::Clear();
        // Makes start-up create the default database anew in each round rather than open the one
        // from the round before.
        QFile::remove(Path("djk.mdb"));
        With_Template();
        Put("djk.ini", c.ini);

        EXPECT_EQ(Run_Startup(), Startup_Go_On);

        // Asserted rather than expected, because the next line reads the first element, which must
        // exist.
        ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
        const auto box = MsgBox_Test::Shown()[0];
        EXPECT_EQ(box.text,
                  QStringLiteral("设置文件 djk.ini 指定的登记数据库“%1”是 Windows 下的路径，本机上找不到这个文件。\n"
                                 "本次使用默认数据库，可在“参数设置”中重新选择登记数据库。")
                      .arg(c.named));
        EXPECT_EQ(box.title, QStringLiteral("提示"));
        EXPECT_EQ(box.flags, vbExclamation);
        EXPECT_EQ(DB_Path, Program_Folder());
        EXPECT_EQ(DB_File, "djk.mdb");
        EXPECT_TRUE(DB_Conn->Is_Open());
        // The fallback holds for this run only: unlike after a version message, the settings keep
        // their bytes.
        EXPECT_EQ(Bytes("djk.ini"), c.ini);
        // Lets go of djk.mdb before the next round removes it; some systems refuse to delete an
        // open file.
        DB_Conn->Close();
    }
}

// The table of choices above compares only the texts of the boxes; here the title and the icon of
// the open error are checked too.
TEST_F(StartupTest, OpenErrorMessage)
{
    With_Template();
    Foreign_Database("sub/foreign.mdb");
    Put("djk.ini", (Path("sub") + "\r\nforeign.mdb\r\n").toUtf8());
    EXPECT_EQ(Run_Startup(), Startup_End);
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].text, Open_Error);
    EXPECT_EQ(MsgBox_Test::Shown()[0].title, QStringLiteral("提示"));
    EXPECT_EQ(MsgBox_Test::Shown()[0].flags, vbExclamation);
}

TEST_F(StartupTest, ADatabaseThatCannotBeOpenedShowsTheErrorBoxFirst)
{
    With_Template();
    // There is no djk.ini, so this file is taken as the default database. Since it exists, the
    // template is not copied over it, and opening it has to fail.
    Put("djk.mdb", "this is not a database file, just some text that is long enough to fill a header");
    EXPECT_EQ(Run_Startup(), Startup_End);
    // A general box titled "Error" comes first and start-up's own message second; swapping them
    // would break the two checks below.
    ASSERT_EQ(MsgBox_Test::Shown().size(), 2);
    EXPECT_EQ(MsgBox_Test::Shown()[0].title, "Error");
    EXPECT_EQ(MsgBox_Test::Shown()[1].text, Open_Error);
}

TEST_F(StartupTest, AfterAnOlderDatabaseTheNextStartUsesTheDefault)
{
    With_Template();
    Database("sub/old.mdb", "1.0");
    Put("djk.ini", (Path("sub") + "\r\nold.mdb\r\n").toUtf8());
    Put("tjk.ini", "/stat\r\ntjk.mdb\r\n");
    ASSERT_EQ(Run_Startup(), Startup_End);
    // The version check ended start-up before a default database was made, so the djk.mdb found
    // after the second run is the work of that run.
    EXPECT_FALSE(QFileInfo::exists(Path("djk.mdb")));

    // Stands in for a new process, which would begin with fresh globals and no boxes shown.
    Reset_Shell_Globals();
    MsgBox_Test::Clear();
    // The first run left two empty lines in djk.ini and tjk.ini. This run therefore makes djk.mdb
    // from the template and finds no path or file for the other database.
    EXPECT_EQ(Run_Startup(), Startup_Go_On);
    EXPECT_EQ(DB_Path, Program_Folder());
    EXPECT_EQ(DB_File, "djk.mdb");
    EXPECT_EQ(TJK_Path, "");
    EXPECT_EQ(TJK_File, "");
    EXPECT_TRUE(DB_Conn->Is_Open());
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
}

TEST_F(StartupTest, AMissingTemplateIsReportedAndEnds)
{
    // With_Template was not called, so there is neither a default database nor anything to make
    // one from.
    EXPECT_EQ(Run_Startup(), Startup_End);
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    const auto box = MsgBox_Test::Shown()[0];
    EXPECT_TRUE(box.text.contains(Path("djk.sys"))) << box.text.toStdString();
    EXPECT_EQ(box.title, QStringLiteral("错误"));
    EXPECT_EQ(box.flags, vbCritical);
    // A file left behind here would be taken for the default database at the next start.
    EXPECT_FALSE(QFileInfo::exists(Path("djk.mdb")));
    EXPECT_FALSE(DB_Conn->Is_Open());
}

TEST_F(StartupTest, ATemplateThatCannotBeCopiedIsReportedAndEnds)
{
    With_Template();
    // Something that is not a file stands where the database would go.
    ASSERT_TRUE(QDir(Program_Folder()).mkdir("djk.mdb"));
    EXPECT_EQ(Run_Startup(), Startup_End);
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_TRUE(MsgBox_Test::Shown()[0].text.contains(Path("djk.mdb")));
    EXPECT_EQ(MsgBox_Test::Shown()[0].flags, vbCritical);
    // Start-up must not clear the way for its copy by removing what it finds.
    EXPECT_TRUE(QFileInfo(Path("djk.mdb")).isDir());
}

// A database deleted after a write was stopped half-way in it leaves its
// journal behind. The new database made from the template in its place is
// the template's, not the old database's pages played back into it.
TEST_F(StartupTest, AJournalLeftByADeletedDatabaseIsNotPlayedIntoTheNewOne)
{
    With_Template();
    const QString db = Path("djk.mdb");
    {
        // This database gets a table that the template does not have, so the list of tables can
        // later show whether old pages came back.
        Connection old = Connection::Open(Copy_Template_As("djk.mdb"));
        old.Execute("CREATE TABLE 旧表 (x)");
        old.Execute("INSERT INTO 旧表 VALUES (randomblob(5000))");
    }
    ASSERT_TRUE(Leave_Interrupted_Write(db));
    // Only the database goes; djk.mdb-journal stays. SQLite rolls a journal left by an interrupted
    // write back into the file of that name at its next opening, which would now be the fresh
    // copy.
    ASSERT_TRUE(QFile::remove(db));
    EXPECT_EQ(Run_Startup(), Startup_Go_On);
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
    ASSERT_TRUE(DB_Conn->Is_Open());
    // SQLite answers with the single word "ok" when it finds no damage; pages of another database
    // mixed into the file would be reported instead.
    EXPECT_EQ(DB_Conn->Scalar("PRAGMA integrity_check").toString(), "ok");
    // The table 旧表 would be one too many here if the old journal had been played back.
    EXPECT_EQ(DB_Conn->Tables(), Connection::Open(Path("djk.sys"), true).Tables());
    EXPECT_FALSE(QFileInfo::exists(db + "-journal"));
}

// Making a database from the template never takes away what stands at the
// target: the copy is refused with a message naming the file and why, what
// was there stays byte for byte, and no temporary copy is left beside it.
TEST_F(StartupTest, TheTemplateIsNeverCopiedOverWhatIsThere)
{
    With_Template();
    const QString target = Path("old.mdb");
    struct Case {
        const char *what;
        std::function<void()> put;
    };
    const Case cases[] = {
        {"a database", [&] { Put_File(target, "somebody's registrations"); }},
        {"a read-only file",
         [&] {
             Put_File(target, "read-only registrations");
             QFile::setPermissions(target, QFile::ReadOwner);
         }},
        {"a file that cannot be opened", [&] { Put_Unopenable(target); }},
        {"a link to nothing", [&] { ASSERT_TRUE(QFile::link(Path("nowhere.mdb"), target)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // QFile::link does not overwrite, so what the previous case left at the target has to go
        // first.
        QFile::remove(target);
        c.put();
        const QByteArray before = File_Bytes(target);
        const QFileInfo was(target);
        MsgBox_Test::Clear();

        // Called directly, without start-up, so the one box checked below comes from the copying
        // step itself.
        EXPECT_FALSE(Create_Database_From_Template(target));

        ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
        const auto box = MsgBox_Test::Shown()[0];
        EXPECT_TRUE(box.text.contains(target)) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(QStringLiteral("已有同名"))) << box.text.toStdString();
        EXPECT_EQ(box.flags, vbCritical);
        const QFileInfo is(target);
        // exists() follows a link and is false for a link to nothing, so that case passes through
        // isSymLink().
        EXPECT_TRUE(is.exists() || is.isSymLink());
        EXPECT_EQ(is.isSymLink(), was.isSymLink());
        EXPECT_EQ(File_Bytes(target), before);
        // Hidden and system entries are listed too, because a temporary copy could carry a hidden
        // name and QDir shows a link to nothing only with the System flag.
        EXPECT_EQ(QDir(Program_Folder())
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                      .size(),
                  2);  // the template and what was there
    }
    QFile::remove(target);

    // Where nothing stands, the copy is the template, writable, and alone.
    MsgBox_Test::Clear();
    // With a read-only template, a copy that merely took over its permissions would fail the check
    // for write permission below.
    QFile::setPermissions(Path("djk.sys"), QFile::ReadOwner | QFile::ReadGroup);
    EXPECT_TRUE(Create_Database_From_Template(target));
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
    EXPECT_EQ(File_Bytes(target), File_Bytes(Path("djk.sys")));
    EXPECT_TRUE(QFileInfo(target).permissions() & QFile::WriteOwner);
    EXPECT_EQ(
        QDir(Program_Folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(),
        2);
}

// None of the program's own files is ever the registration database, by
// whatever name djk.ini reaches it: start-up says so naming the file, uses
// the default database and leaves djk.ini as it is. A default database that
// is itself one of them ends start-up.
TEST_F(StartupTest, TheProgramsOwnFilesAreNeverTheRegistrationDatabase)
{
    const QString Default_Instead = QStringLiteral("\n本次使用默认数据库。");
    // The box for a refused choice in djk.ini. It gives the full path and the kind of the file,
    // and its last line says that the default database is used.
    const auto refusal = [&](const QString &file, const QString &kind) {
        return QStringLiteral("设置文件 djk.ini 指定的登记数据库“%1”是本系统的%2，不能作为登记数据库！")
                   .arg(Path(file), kind)
               + Default_Instead;
    };
    // When the default database is itself refused there is nothing to fall back on, so this text
    // announces the end of the program.
    const auto defaultRefusal = [&](const QString &kind) {
        return QStringLiteral("默认登记数据库“%1”是本系统的%2，不能作为登记数据库，程序结束。")
            .arg(Path("djk.mdb"), kind);
    };
    struct Case {
        const char *what;
        QString named;              // the file djk.ini names, in the program folder
        std::function<void()> put;  // makes the files of the case
        QStringList shown;
        Startup_Status status;
    };
    // An ASSERT in a lambda leaves only the lambda: a link that cannot be made marks the test as
    // failed, but the case runs on.
    const auto hardLink = [&](const QString &from, const QString &to) {
        std::error_code ec;
        // Two hard links are equal names of one file. There is no link to resolve and the
        // canonical paths differ, so only the identity of the file on disk can reveal it.
        std::filesystem::create_hard_link(Path(from).toStdString(), Path(to).toStdString(), ec);
        ASSERT_FALSE(ec) << ec.message();
    };
    // The work file gets version 9.9, newer than the template's 2.0, so that its refusal cannot be
    // mistaken for the version check. In the last case djk.ini names the template and djk.mdb is a
    // link to it, so both texts are expected, the refused choice first and the refused default
    // second.
    const Case cases[] = {
        {"the template", "djk.sys", [] {}, {refusal("djk.sys", "模板数据库")}, Startup_Go_On},
        {"a work file an export left",
         "Export.mdb",
         [&] { Database("Export.mdb", "9.9"); },
         {refusal("Export.mdb", "导出工作文件")},
         Startup_Go_On},
        {"the XML key file",
         "key.sys",
         [&] { Put("key.sys", "登记=登记号\n"); },
         {refusal("key.sys", "XML交换配置文件")},
         Startup_Go_On},
        {"the XML value file",
         "value.sys",
         [&] { Put("value.sys", "MaxRows=1\n"); },
         {refusal("value.sys", "XML交换配置文件")},
         Startup_Go_On},
        {"djk.ini itself", "djk.ini", [] {}, {refusal("djk.ini", "设置文件")}, Startup_Go_On},
        {"a symbolic link to the template",
         "sub/link.mdb",
         [&] {
             QDir(Program_Folder()).mkpath("sub");
             ASSERT_TRUE(QFile::link(Path("djk.sys"), Path("sub/link.mdb")));
         },
         {refusal("sub/link.mdb", "模板数据库")},
         Startup_Go_On},
        {"a hard link to the work file",
         "sub/hard.mdb",
         [&] {
             Database("Export.mdb", "9.9");
             QDir(Program_Folder()).mkpath("sub");
             hardLink("Export.mdb", "sub/hard.mdb");
         },
         {refusal("sub/hard.mdb", "导出工作文件")},
         Startup_Go_On},
        {"a default database that is a link to the template",
         "djk.mdb",
         [&] { ASSERT_TRUE(QFile::link(Path("djk.sys"), Path("djk.mdb"))); },
         {defaultRefusal("模板数据库")},
         Startup_End},
        {"the template, and a default database that is a link to it",
         "djk.sys",
         [&] { ASSERT_TRUE(QFile::link(Path("djk.sys"), Path("djk.mdb"))); },
         {refusal("djk.sys", "模板数据库"), defaultRefusal("模板数据库")},
         Startup_End},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The System flag adds links whose target is gone, which QDir leaves out otherwise.
        // QFile::remove takes away the link, not the file it points to.
        for (const QString &name :
             QDir(Program_Folder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System))
            QFileInfo(Path(name)).isDir() ? (void)QDir(Path(name)).removeRecursively()
                                          : (void)QFile::remove(Path(name));
        Reset_Shell_Globals();
        MsgBox_Test::Clear();
        With_Template();
        c.put();
        const QString named = Path(c.named);
        // Splits the path into the two lines of djk.ini: sub/link.mdb gives the folder sub with
        // its full path, then link.mdb.
        const QByteArray ini = (Get_Parent_Path(named) + "\r\n" + Get_File_Name(named) + "\r\n").toUtf8();
        // Written after the files of the case, and also what the case of djk.ini naming itself
        // relies on: the file then exists with its final content.
        Put("djk.ini", ini);
        // Several cases reach the template through a link, where a write to the database would
        // land in the template itself.
        const QByteArray templ = Bytes("djk.sys");

        EXPECT_EQ(Run_Startup(), c.status);

        EXPECT_EQ(Texts(), c.shown);
        EXPECT_EQ(DB_Conn->Is_Open(), c.status == Startup_Go_On);
        if (c.status == Startup_Go_On) {
            EXPECT_EQ(DB_Path, Program_Folder());
            EXPECT_EQ(DB_File, "djk.mdb");
            // The default database must be a file of its own; through a link, registrations would
            // go into one of the program's files.
            EXPECT_FALSE(QFileInfo(Path("djk.mdb")).isSymLink());
        }
        EXPECT_EQ(Bytes("djk.ini"), ini);
        EXPECT_EQ(Bytes("djk.sys"), templ);
        // Closes the file before the next case empties the folder.
        DB_Conn->Close();
    }
}

// A template that holds registrations makes no database: they would be in
// every database made from it.
TEST_F(StartupTest, ATemplateHoldingRegistrationsMakesNoDatabase)
{
    With_Template();
    {
        // One row in each of two tables, the same two that the expected message names. The block
        // ends the connection before start-up reads the template.
        Connection t = Connection::Open(Path("djk.sys"));
        t.Execute("INSERT INTO 登记 (登记号) VALUES ('3110101082001')");
        t.Execute("INSERT INTO 资源储量 (登记号, 矿产代码) VALUES ('3110101082001', 10101)");
    }
    EXPECT_EQ(Run_Startup(), Startup_End);
    EXPECT_EQ(Texts(),
              QStringList{"模板数据库“" + Path("djk.sys")
                          + "”中存有登记数据（登记、资源储量表），不能作为模板使用！\n请重新安装本系统的模板文件。"});
    EXPECT_EQ(MsgBox_Test::Shown()[0].title, "错误");
    EXPECT_EQ(MsgBox_Test::Shown()[0].flags, vbCritical);
    // No copy may remain: the next start would open it as the default database, with the
    // template's registrations in it.
    EXPECT_FALSE(QFileInfo::exists(Path("djk.mdb")));
    EXPECT_FALSE(DB_Conn->Is_Open());
}

// A djk.mdb that start-up cannot open is somebody's database all the same:
// start-up ends with the message and leaves it.
TEST_F(StartupTest, AnUnopenableDefaultDatabaseIsLeftAsItIs)
{
    With_Template();
    Put_Unopenable(Path("djk.mdb"));
    EXPECT_EQ(Run_Startup(), Startup_End);
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_TRUE(MsgBox_Test::Shown()[0].text.contains(Path("djk.mdb")));
    EXPECT_TRUE(QFileInfo::exists(Path("djk.mdb")));
    // What Put_Unopenable leaves is not a regular file, so a regular file here would mean that a
    // new database had taken its place.
    EXPECT_FALSE(QFileInfo(Path("djk.mdb")).isFile());  // still the same thing
    EXPECT_FALSE(DB_Conn->Is_Open());
}

TEST_F(StartupTest, AnUnreadableSettingsFileIsReportedAndStartUpGoesOn)
{
    With_Template();
    // A folder cannot be read as a file by any user, whereas missing read permission would not
    // stop an administrator.
    ASSERT_TRUE(QDir(Program_Folder()).mkdir("djk.ini"));
    EXPECT_EQ(Run_Startup(), Startup_Go_On);
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_TRUE(MsgBox_Test::Shown()[0].text.contains(Path("djk.ini")));
    EXPECT_EQ(DB_File, "djk.mdb");
    EXPECT_TRUE(DB_Conn->Is_Open());
}

TEST_F(StartupTest, EndProgramRunsTheInstalledAction)
{
    int ended = 0;
    // With an action installed, End_Program comes back to the test, and the counter shows that the
    // action ran exactly once.
    Set_End_Program_Action([&] { ++ended; });
    End_Program();
    // The action refers to a local variable of this test, so it has to be taken out before the
    // test returns.
    Set_End_Program_Action({});
    EXPECT_EQ(ended, 1);
}

}  // namespace
