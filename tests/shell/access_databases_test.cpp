// Access files where a database is named: the copy of a converted
// registration database into a new database made from the template (with a
// SQLite file standing in for the converted copy), start-up with djk.ini
// naming an Access file, and the registration and statistics databases
// chosen in 参数设置. The Access file is never changed.
#include "shell/access_databases.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QCheckBox>
#include <QLineEdit>

#include "db/access_file.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "shell/db_connection.h"
#include "shell/frm_para.h"
#include "shell/globals.h"
#include "shell/main_window.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell_fixture.h"

namespace {

const QString Monitor_Fixture = QStringLiteral(QUARNEL_SOURCE_DIR "/tests/fixtures/access/Monitor.mdb");

QStringList Texts()
{
    QStringList t;
    for (const auto &b : MsgBox_Test::Shown()) t << b.text;
    return t;
}

class AccessDatabasesTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The cache folder of this test's own.
        previousCache_ = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", Path("cache").toUtf8());
        ASSERT_TRUE(Statistics_Cache_Folder().startsWith(Path("cache")));
    }
    void TearDown() override
    {
        if (previousCache_.isNull())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", previousCache_);
        ShellTest::TearDown();
    }
    QByteArray previousCache_;

    // The Access fixture at `name` in the program folder, optionally cut short.
    QString Access_File(const QString &name, int bytes = -1)
    {
        QDir(Program_Folder_Path()).mkpath(QFileInfo(Path(name)).path());
        const QByteArray whole = File_Bytes(Monitor_Fixture);
        Put_File(Path(name), bytes < 0 ? whole : whole.left(bytes));
        return Path(name);
    }
    QString Program_Folder_Path() const { return dir_.path(); }

    // A SQLite file standing in for a converted Access registration database.
    QString Converted_Source(const QString &ownerName)
    {
        const QString path = Path(QStringLiteral("converted.sqlite"));
        Connection c = Connection::Create(path);
        c.Execute_Script(QStringLiteral(
            "CREATE TABLE 停办 (登记号 TEXT(13), 采矿权人 TEXT(80), 行政区代码 TEXT(10), 备用 TEXT(5));"
            "CREATE TABLE 登记 (登记号 TEXT(13), 填表人 TEXT(10), 填表日期 DATETIME);"
            "CREATE TABLE 参数表 (省代码 LONG);"
            "CREATE TABLE 别的表 (a TEXT(5));"));
        c.Execute(QStringLiteral("INSERT INTO 停办 VALUES (?, ?, '110101', 'x')"), {QStringLiteral("3110000000001"), ownerName});
        c.Execute(QStringLiteral("INSERT INTO 停办 VALUES ('3110000000002', NULL, NULL, NULL)"));
        c.Execute(QStringLiteral("INSERT INTO 登记 VALUES ('3110000000001', '', '2001-02-03')"));
        c.Execute(QStringLiteral("INSERT INTO 登记 VALUES ('3110000000002', NULL, NULL)"));
        c.Execute(QStringLiteral("INSERT INTO 参数表 VALUES (320000)"));
        c.Execute(QStringLiteral("INSERT INTO 别的表 VALUES ('y')"));
        c.Close();
        return path;
    }
};

TEST_F(AccessDatabasesTest, RegistrationRowsAreMatchedByColumnName)
{
    const QString source = Converted_Source(QStringLiteral("某某矿业公司"));
    Connection target = Connection::Open(Copy_Template_As(QStringLiteral("new.mdb")));
    Registration_Copy_Report report;
    ASSERT_TRUE(Copy_Registration_Tables(target, source, report));

    EXPECT_EQ(report.Rows, 4);
    EXPECT_TRUE(report.Too_Long.isEmpty());
    ASSERT_EQ(report.Left_Out.size(), 2);
    EXPECT_TRUE(report.Left_Out[0].startsWith(QStringLiteral("[停办]表字段[行政区代码]"))) << report.Left_Out[0].toStdString();
    EXPECT_TRUE(report.Left_Out[1].startsWith(QStringLiteral("[停办]表字段[备用]"))) << report.Left_Out[1].toStdString();

    const Recordset tb = target.Query(QStringLiteral("SELECT 登记号, 采矿权人, 行政区代码 FROM 停办 ORDER BY 登记号"));
    ASSERT_EQ(tb.Record_Count(), 2);
    EXPECT_EQ(tb.Value(1).toString(), QStringLiteral("某某矿业公司"));
    EXPECT_TRUE(tb.Value(2).isNull());  // left out, not turned into a number
    Recordset dj = target.Query(QStringLiteral("SELECT 填表人, 填表日期 FROM 登记 ORDER BY 登记号"));
    EXPECT_FALSE(dj.Value(0).isNull());  // "" stays ""
    EXPECT_EQ(dj.Value(0).toString(), QString());
    EXPECT_EQ(dj.Value(1).toString(), QStringLiteral("2001-02-03"));
    dj.Move_Next();
    EXPECT_TRUE(dj.Value(0).isNull());  // Null stays Null
    EXPECT_EQ(target.Scalar(QStringLiteral("SELECT 省代码 FROM 参数表")).toInt(), 320000);
    EXPECT_FALSE(target.Has_Table(QStringLiteral("别的表")));
    // The template's code tables stay as they were.
    EXPECT_GT(target.Scalar(QStringLiteral("SELECT count(*) FROM cb08")).toInt(), 0);
}

TEST_F(AccessDatabasesTest, ATextTooLongForItsColumnIsReportedAndNothingIsCopied)
{
    const QString source = Converted_Source(QString(51, QChar(u'矿')));
    Connection target = Connection::Open(Copy_Template_As(QStringLiteral("new.mdb")));
    const QVariant province = target.Scalar(QStringLiteral("SELECT 省代码 FROM 参数表"));
    Registration_Copy_Report report;
    EXPECT_FALSE(Copy_Registration_Tables(target, source, report));
    EXPECT_EQ(report.Too_Long,
              QStringList{QStringLiteral("[停办]表字段[采矿权人]登记号 3110000000001：51 个字符，最多 50 个")});
    EXPECT_EQ(target.Scalar(QStringLiteral("SELECT count(*) FROM 停办")).toInt(), 0);
    EXPECT_EQ(target.Scalar(QStringLiteral("SELECT count(*) FROM 登记")).toInt(), 0);
    EXPECT_EQ(target.Scalar(QStringLiteral("SELECT 省代码 FROM 参数表")), province);
    // The source is attached no longer.
    EXPECT_NO_THROW(target.Attach(source, QStringLiteral("access_src"), true));
}

TEST_F(AccessDatabasesTest, StartUpConvertsAnAccessDatabaseNamedInDjkIni)
{
    enum Outcome { Converted, Declined, Unreadable };
    const struct {
        const char *name;
        int bytes;
        int answer;
        Outcome outcome;
    } cases[] = {
        {"Monitor.mdb", -1, vbYes, Converted},
        {"Monitor.mdb", -1, vbNo, Declined},
        {"cut.mdb", 50000, vbYes, Unreadable},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name + std::to_string(c.answer));
        Reset_Shell_Globals();
        DB_Conn->Close();
        MsgBox_Test::Clear();
        QDir(Path("old")).removeRecursively();
        QFile::remove(Path("djk.mdb"));
        With_Template();
        const QString access = Access_File(QStringLiteral("old/") + QString::fromLatin1(c.name), c.bytes);
        QFile::setPermissions(access, QFile::ReadOwner | QFile::ReadGroup);
        const QByteArray bytes = File_Bytes(access);
        const QDateTime modified = QFileInfo(access).lastModified();
        const QByteArray ini = (QDir::toNativeSeparators(Path("old")) + "\r\n" + QString::fromLatin1(c.name) + "\r\n").toUtf8();
        Put_File(Path("djk.ini"), ini);
        MsgBox_Test::Queue(c.answer);

        ASSERT_EQ(Run_Startup(), Startup_Go_On);

        const QString converted = Path("old/Monitor(转换).mdb");
        const QStringList shown = Texts();
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_TRUE(shown[0].contains(QDir::toNativeSeparators(access)));
        ASSERT_TRUE(DB_Conn->Is_Open());
        if (c.outcome == Converted) {
            EXPECT_EQ(DB_File, QStringLiteral("Monitor(转换).mdb"));
            EXPECT_EQ(QFileInfo(DB_Conn->Path()).canonicalFilePath(), QFileInfo(converted).canonicalFilePath());
            EXPECT_TRUE(DB_Conn->Has_Table(QStringLiteral("查明")));
            ASSERT_EQ(shown.size(), 2);
            EXPECT_TRUE(shown[1].contains(QDir::toNativeSeparators(converted)));
            // Remembered for later starts.
            EXPECT_EQ(Read_Settings_Lines(Path("djk.ini")).value(1), QStringLiteral("Monitor(转换).mdb"));
        } else {
            EXPECT_EQ(DB_File, QStringLiteral("djk.mdb"));
            EXPECT_EQ(DB_Path, Program_Folder_Path());
            EXPECT_FALSE(QFileInfo::exists(converted));
            EXPECT_EQ(File_Bytes(Path("djk.ini")), ini);
            EXPECT_EQ(shown.size(), c.outcome == Unreadable ? 2 : 1);
            if (c.outcome == Unreadable) EXPECT_TRUE(shown[1].contains(QDir::toNativeSeparators(access)));
        }
        EXPECT_EQ(QDir(Path("old")).entryList(QDir::Files).size(), c.outcome == Converted ? 2 : 1);
        EXPECT_EQ(File_Bytes(access), bytes);
        EXPECT_EQ(QFileInfo(access).lastModified(), modified);
        DB_Conn->Close();
    }
}

TEST_F(AccessDatabasesTest, ADefaultDatabaseThatIsAnAccessFileIsConvertedOrEndsTheStart)
{
    for (const int answer : {vbNo, vbYes}) {
        SCOPED_TRACE(answer);
        Reset_Shell_Globals();
        MsgBox_Test::Clear();
        QFile::remove(Path("djk.ini"));
        QFile::remove(Path("djk(转换).mdb"));
        With_Template();
        const QString access = Access_File(QStringLiteral("djk.mdb"));
        const QByteArray bytes = File_Bytes(access);
        MsgBox_Test::Queue(answer);
        if (answer == vbNo) {
            // Never opened as the registration database.
            EXPECT_EQ(Run_Startup(), Startup_End);
            EXPECT_FALSE(DB_Conn->Is_Open());
            ASSERT_EQ(Texts().size(), 2);
            EXPECT_TRUE(Texts()[1].contains(QDir::toNativeSeparators(access)));
            EXPECT_FALSE(QFileInfo::exists(Path("djk.ini")));
        } else {
            EXPECT_EQ(Run_Startup(), Startup_Go_On);
            EXPECT_EQ(DB_File, QStringLiteral("djk(转换).mdb"));
            EXPECT_TRUE(DB_Conn->Is_Open());
            EXPECT_EQ(Read_Settings_Lines(Path("djk.ini")).value(1), QStringLiteral("djk(转换).mdb"));
        }
        EXPECT_EQ(File_Bytes(access), bytes);
        DB_Conn->Close();
    }
}

class AccessParaTest : public AccessDatabasesTest {
protected:
    void SetUp() override
    {
        AccessDatabasesTest::SetUp();
        Reset_Main_Window_Hooks();
        FrmPara_Hooks() = {};
        With_Template();
        Copy_Template_As(QStringLiteral("djk.mdb"));
        DB_Path = Program_Folder_Path();
        DB_File = QStringLiteral("djk.mdb");
        ASSERT_TRUE(Open_DB());
        Main_Window();
        files_ = std::make_unique<FileDialog_Test::Scope>();
        dialog_ = std::make_unique<FrmPara>(Main_Window());
        dialog_->show();
        MsgBox_Test::Clear();
    }
    void TearDown() override
    {
        dialog_.reset();
        files_.reset();
        Destroy_Main_Window();
        Reset_Main_Window_Hooks();
        DB_Conn->Close();
        AccessDatabasesTest::TearDown();
    }
    std::unique_ptr<FrmPara> dialog_;
    std::unique_ptr<FileDialog_Test::Scope> files_;
};

TEST_F(AccessParaTest, AnAccessRegistrationDatabaseIsChosenThroughItsConvertedCopy)
{
    const QString access = Access_File(QStringLiteral("other/Monitor.mdb"));
    const QByteArray bytes = File_Bytes(access);
    const QString converted = Path("other/Monitor(转换).mdb");

    // Declined: nothing is written, the box keeps the current database.
    MsgBox_Test::Queue(vbNo);
    FileDialog_Test::Queue(access);
    dialog_->Command3_Click();
    EXPECT_EQ(dialog_->Text2()->toPlainText(), DB_Full_Path());
    EXPECT_FALSE(QFileInfo::exists(converted));

    MsgBox_Test::Clear();
    MsgBox_Test::Queue(vbYes);
    FileDialog_Test::Queue(access);
    dialog_->Command3_Click();
    ASSERT_EQ(Texts().size(), 2);
    EXPECT_TRUE(Texts()[1].contains(QDir::toNativeSeparators(converted)));
    EXPECT_EQ(dialog_->Text2()->toPlainText(), converted);
    EXPECT_FALSE(dialog_->Check1()->isHidden());
    EXPECT_EQ(File_Bytes(access), bytes);

    // Applied, it becomes the registration database.
    MsgBox_Test::Clear();
    MsgBox_Test::Queue(vbOK);
    dialog_->Text1()->setText(QStringLiteral("110000"));
    dialog_->Command2_Click(0);
    EXPECT_EQ(QFileInfo(DB_Conn->Path()).canonicalFilePath(), QFileInfo(converted).canonicalFilePath());
    EXPECT_EQ(File_Bytes(access), bytes);

    // A damaged Access file: said with its name; nothing written.
    const QString cut = Access_File(QStringLiteral("other/cut.mdb"), 50000);
    MsgBox_Test::Clear();
    MsgBox_Test::Queue(vbYes);
    FileDialog_Test::Queue(cut);
    dialog_->Command3_Click();
    ASSERT_EQ(Texts().size(), 2);
    EXPECT_TRUE(Texts()[1].contains(QDir::toNativeSeparators(cut)));
    EXPECT_FALSE(QFileInfo::exists(Path("other/cut(转换).mdb")));
}

TEST_F(AccessParaTest, AnAccessStatisticsDatabaseIsReadThroughACachedCopy)
{
    // The fixture has no statistics tables: it is refused as a statistics
    // database, which needs it read; a damaged file is named.
    const QString access = Access_File(QStringLiteral("stats/Monitor.mdb"));
    const QString cut = Access_File(QStringLiteral("stats/cut.mdb"), 50000);
    FileDialog_Test::Queue(access);
    dialog_->Command4_Click();
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("指定的数据库文件非储量统计数据库,请重新选择！")});
    EXPECT_EQ(QDir(Statistics_Cache_Folder()).entryList(QDir::Files).size(), 1);

    MsgBox_Test::Clear();
    FileDialog_Test::Queue(cut);
    dialog_->Command4_Click();
    EXPECT_EQ(Texts(), QStringList{Access_Unreadable_Text(cut)});
    EXPECT_EQ(QDir(Statistics_Cache_Folder()).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(dialog_->txtTJK()->toPlainText(), QString());
}

} // namespace
