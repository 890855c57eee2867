// Access files where a database is named: the copy of a converted
// registration database into a new database made from the template (with a
// SQLite file standing in for the converted copy), start-up with djk.ini
// naming an Access file, and the registration and statistics databases
// chosen in 参数设置. The Access file is never changed.
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "db/access_file.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "records/dj_check.h"
#include "reserves/zycl_compare.h"
#include "services/access_databases.h"
#include "services/db_connection.h"
#include "services/globals.h"
#include "services/settings.h"
#include "shell/frm_para.h"
#include "shell/startup.h"
#include "shell_fixture.h"
#include "window/main_window.h"

namespace {

const QString Monitor_Fixture = QStringLiteral(QUARNEL_SOURCE_DIR "/tests/fixtures/access/Monitor.mdb");

QStringList Texts()
{
    QStringList t;
    for (const auto &b : MsgBox_Test::Shown())
        t << b.text;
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
        // Temporary converted copies too.
        previousTmp_ = qgetenv("TMPDIR");
        QDir(Path("tmp")).mkpath(QStringLiteral("."));
        qputenv("TMPDIR", Path("tmp").toUtf8());
    }
    void TearDown() override
    {
        Set_Access_Converter({});
        for (const auto &[name, value] :
             {std::pair{"XDG_CACHE_HOME", previousCache_}, std::pair{"TMPDIR", previousTmp_}}) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
        ShellTest::TearDown();
    }
    QByteArray previousCache_, previousTmp_;

    // Temporary converted copies left behind.
    QStringList Temporary_Copies() const { return QDir(Path("tmp")).entryList(QDir::Files); }

    // Access files then convert into a copy of the SQLite file `standIn`:
    // nothing here writes an Access file that holds Quarnel's tables.
    static void Convert_Into(const QString &standIn)
    {
        Set_Access_Converter([standIn](const QString &, const QString &sqlitePath, const Access_Progress &) {
            QFile::remove(sqlitePath);
            ASSERT_TRUE(QFile::copy(standIn, sqlitePath));
        });
    }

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
        c.Execute_Script(
            QStringLiteral("CREATE TABLE 停办 (登记号 TEXT(13), 采矿权人 TEXT(80), 行政区代码 TEXT(10), 备用 TEXT(5));"
                           "CREATE TABLE 登记 (登记号 TEXT(13), 填表人 TEXT(10), 填表日期 DATETIME);"
                           "CREATE TABLE 参数表 (省代码 LONG);"
                           "CREATE TABLE 查明 (登记号 TEXT(13));"
                           "CREATE TABLE 别的表 (a TEXT(5));"));
        c.Execute(QStringLiteral("INSERT INTO 停办 VALUES (?, ?, '110101', 'x')"),
                  {QStringLiteral("3110000000001"), ownerName});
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
    EXPECT_EQ(report.Missing.join(QLatin1Char(',')), QStringLiteral("报告,坐标,质量,资源储量,占用,压覆"));
    ASSERT_EQ(report.Left_Out.size(), 2);
    EXPECT_TRUE(report.Left_Out[0].startsWith(QStringLiteral("[停办]表字段[行政区代码]")))
        << report.Left_Out[0].toStdString();
    EXPECT_TRUE(report.Left_Out[1].startsWith(QStringLiteral("[停办]表字段[备用]")))
        << report.Left_Out[1].toStdString();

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
    // Converted: the new database is used and remembered. Otherwise this run
    // uses the default database, says so, and djk.ini keeps its lines.
    enum Outcome { Converted, Not_Registration, Declined, Unreadable };
    const struct {
        const char *name;
        int bytes;
        bool standIn;  // converts into a registration database
        int answer;
        Outcome outcome;
    } cases[] = {
        {"Monitor.mdb", -1, true, vbYes, Converted},
        // Holds no table 查明: no empty database is made in its name.
        {"Monitor.mdb", -1, false, vbYes, Not_Registration},
        {"Monitor.mdb", -1, false, vbNo, Declined},
        {"cut.mdb", 50000, false, vbYes, Unreadable},
    };
    const QString standIn = Converted_Source(QStringLiteral("某某矿业公司"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name + std::to_string(c.outcome));
        Reset_Shell_Globals();
        DB_Conn->Close();
        MsgBox_Test::Clear();
        QDir(Path("old")).removeRecursively();
        QFile::remove(Path("djk.mdb"));
        With_Template();
        if (c.standIn)
            Convert_Into(standIn);
        else
            Set_Access_Converter({});
        const QString access = Access_File(QStringLiteral("old/") + QString::fromLatin1(c.name), c.bytes);
        QFile::setPermissions(access, QFile::ReadOwner | QFile::ReadGroup);
        const QByteArray bytes = File_Bytes(access);
        const QDateTime modified = QFileInfo(access).lastModified();
        const QByteArray ini =
            (QDir::toNativeSeparators(Path("old")) + "\r\n" + QString::fromLatin1(c.name) + "\r\n").toUtf8();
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
            // The registrations of the Access file are there.
            EXPECT_EQ(
                DB_Conn->Scalar(QStringLiteral("SELECT 采矿权人 FROM 停办 WHERE 登记号 = '3110000000001'")).toString(),
                QStringLiteral("某某矿业公司"));
            ASSERT_EQ(shown.size(), 2);
            EXPECT_TRUE(shown[1].contains(QDir::toNativeSeparators(converted)));
            EXPECT_TRUE(shown[1].contains(QStringLiteral("[停办]表字段[行政区代码]")));
            EXPECT_TRUE(shown[1].contains(QStringLiteral("以后使用这个新数据库。")));
            // The record tables the Access file lacks are named: a damaged
            // file can lose one from its catalog.
            EXPECT_TRUE(shown[1].contains(QStringLiteral("Access 数据库中没有以下的表，新数据库中这些表没有记录：\n"
                                                         "报告、坐标、质量、资源储量、占用、压覆")))
                << shown[1].toStdString();
            EXPECT_EQ(MsgBox_Test::Shown()[1].flags, vbExclamation);
            // Remembered for later starts.
            EXPECT_EQ(Read_Settings_Lines(Path("djk.ini")).value(1), QStringLiteral("Monitor(转换).mdb"));
        } else {
            EXPECT_EQ(DB_File, QStringLiteral("djk.mdb"));
            EXPECT_EQ(DB_Path, Program_Folder_Path());
            EXPECT_FALSE(QFileInfo::exists(converted));
            EXPECT_EQ(File_Bytes(Path("djk.ini")), ini);
            ASSERT_EQ(shown.size(), c.outcome == Declined ? 2 : 3);
            if (c.outcome != Declined) {
                EXPECT_TRUE(shown[1].contains(QDir::toNativeSeparators(access)));
            }
            if (c.outcome == Not_Registration) {
                EXPECT_TRUE(shown[1].contains(QStringLiteral("非固体查明数据库")));
            }
            EXPECT_EQ(shown.last(),
                      QStringLiteral("本次使用默认数据库“%1”。").arg(QDir::toNativeSeparators(Path("djk.mdb"))));
        }
        EXPECT_EQ(QDir(Path("old")).entryList(QDir::Files).size(), c.outcome == Converted ? 2 : 1);
        EXPECT_EQ(Temporary_Copies(), QStringList());
        EXPECT_EQ(File_Bytes(access), bytes);
        EXPECT_EQ(QFileInfo(access).lastModified(), modified);
        DB_Conn->Close();
    }
}

TEST_F(AccessDatabasesTest, ADefaultDatabaseThatIsAnAccessFileIsConvertedOrEndsTheStart)
{
    const QString standIn = Converted_Source(QStringLiteral("某某矿业公司"));
    const struct {
        int answer;
        bool standIn;
        int messages;  // when the start ends
    } cases[] = {
        {vbNo, false, 2},
        {vbYes, false, 3},  // no table 查明: refused, and then the start ends
        {vbYes, true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.answer) + (c.standIn ? " converted" : ""));
        Reset_Shell_Globals();
        MsgBox_Test::Clear();
        QFile::remove(Path("djk.ini"));
        QFile::remove(Path("djk(转换).mdb"));
        With_Template();
        if (c.standIn)
            Convert_Into(standIn);
        else
            Set_Access_Converter({});
        const QString access = Access_File(QStringLiteral("djk.mdb"));
        const QByteArray bytes = File_Bytes(access);
        MsgBox_Test::Queue(c.answer);
        if (!c.standIn) {
            // Never opened as the registration database.
            EXPECT_EQ(Run_Startup(), Startup_End);
            EXPECT_FALSE(DB_Conn->Is_Open());
            ASSERT_EQ(Texts().size(), c.messages);
            EXPECT_TRUE(Texts().last().contains(QDir::toNativeSeparators(access)));
            EXPECT_FALSE(QFileInfo::exists(Path("djk.ini")));
            EXPECT_FALSE(QFileInfo::exists(Path("djk(转换).mdb")));
        } else {
            EXPECT_EQ(Run_Startup(), Startup_Go_On);
            EXPECT_EQ(DB_File, QStringLiteral("djk(转换).mdb"));
            EXPECT_TRUE(DB_Conn->Is_Open());
            EXPECT_EQ(DB_Conn->Scalar(QStringLiteral("SELECT count(*) FROM 停办")).toInt(), 2);
            EXPECT_EQ(Read_Settings_Lines(Path("djk.ini")).value(1), QStringLiteral("djk(转换).mdb"));
        }
        EXPECT_EQ(File_Bytes(access), bytes);
        EXPECT_EQ(Temporary_Copies(), QStringList());
        DB_Conn->Close();
    }
}

TEST_F(AccessDatabasesTest, AConvertedRegistrationDatabaseOfTheTemplatesShapeIsTakenWhole)
{
    // What the conversion gives for a registration database of an earlier
    // installation: every record table with the template's columns and
    // declared types, and none of its constraints.
    const QString templ = Copy_Template_As(QStringLiteral("shape.mdb"));
    const QString standIn = Path(QStringLiteral("converted.sqlite"));
    {
        Connection shape = Connection::Open(templ, true);
        Connection c = Connection::Create(standIn);
        for (const QString &table : Registration_Record_Tables()) {
            QStringList defs;
            for (const Column_Info &col : shape.Columns(table))
                defs << Sql_Name(col.Name) + QLatin1Char(' ') + col.Declared_Type;
            c.Execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(Sql_Name(table), defs.join(QStringLiteral(", "))));
        }
        c.Execute(QStringLiteral(
            "INSERT INTO 停办 (登记号, 采矿权人, 行政区代码, 方位) VALUES ('3110000000001', '某某矿业公司', 110101, 1.5)"));
        c.Execute(QStringLiteral("INSERT INTO 登记 (登记号) VALUES ('3110000000001')"));
        c.Close();
    }
    Convert_Into(standIn);
    With_Template();
    Access_File(QStringLiteral("old/djk.mdb"));
    Put_File(Path("djk.ini"), (QDir::toNativeSeparators(Path("old")) + "\r\ndjk.mdb\r\n").toUtf8());
    MsgBox_Test::Queue(vbYes);

    ASSERT_EQ(Run_Startup(), Startup_Go_On) << Texts().join(QLatin1Char('\n')).toStdString();

    ASSERT_EQ(Texts().size(), 2);
    EXPECT_FALSE(Texts()[1].contains(QStringLiteral("没有转换")));      // every column found its place
    EXPECT_FALSE(Texts()[1].contains(QStringLiteral("没有以下的表")));  // and every table
    EXPECT_EQ(MsgBox_Test::Shown()[1].flags, vbInformation);
    EXPECT_EQ(DB_File, QStringLiteral("djk(转换).mdb"));
    const Recordset r =
        DB_Conn->Query(QStringLiteral("SELECT 采矿权人, 行政区代码, 方位, typeof(行政区代码) FROM 停办"));
    ASSERT_EQ(r.Record_Count(), 1);
    EXPECT_EQ(r.Value(0).toString(), QStringLiteral("某某矿业公司"));
    EXPECT_EQ(r.Value(1).toInt(), 110101);
    EXPECT_EQ(r.Value(2).toDouble(), 1.5);
    EXPECT_EQ(r.Value(3).toString(), QStringLiteral("integer"));
    EXPECT_EQ(DB_Conn->Scalar(QStringLiteral("SELECT count(*) FROM 登记")).toInt(), 1);
    EXPECT_EQ(Temporary_Copies(), QStringList());
    DB_Conn->Close();
}

TEST_F(AccessDatabasesTest, TheCacheKeepsOnlyTheCopiesInUse)
{
    const QString a = Access_File(QStringLiteral("stats/a.mdb"));
    const QString b = Access_File(QStringLiteral("stats/b.mdb"));
    const QString c = Access_File(QStringLiteral("stats/c.mdb"));
    const auto copies = [] { return QDir(Statistics_Cache_Folder()).entryList(QDir::Files).size(); };
    const auto open = [](const QString &path) { Open_Statistics_Database(path).Close(); };

    // The part file of a conversion that ended with the program.
    QDir(Statistics_Cache_Folder()).mkpath(QStringLiteral("."));
    Put_File(QDir(Statistics_Cache_Folder()).filePath(QStringLiteral("0123456789abcdef-110592-1.sqlite.new.part")),
             "SQLite");

    // No statistics database in use: a file tried replaces the one before,
    // and what was left unfinished goes.
    open(a);
    open(b);
    EXPECT_EQ(copies(), 1);

    // The copy of the one in use stays while others are tried.
    TJK_Path = QFileInfo(a).absolutePath();
    TJK_File = QStringLiteral("a.mdb");
    open(a);
    open(b);
    open(c);
    EXPECT_EQ(copies(), 2);
    const QStringList before = QDir(Statistics_Cache_Folder()).entryList(QDir::Files);

    // A changed file is converted again, its earlier copy replaced (and
    // the copy of the file tried last goes too).
    QFile file(a);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    file.close();
    open(a);
    const QStringList after = QDir(Statistics_Cache_Folder()).entryList(QDir::Files);
    ASSERT_EQ(after.size(), 1);
    EXPECT_FALSE(before.contains(after[0]));
    // An open copy stays readable while a newer one replaces it.
    Connection held = Open_Statistics_Database(a);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
    file.close();
    open(a);
    EXPECT_EQ(held.Tables(), QStringList{QStringLiteral("Monitor_Authenticate")});
    EXPECT_EQ(copies(), 1);
}

// A SQLite file standing in for a converted statistics database: tables
// without any index, as a conversion writes them, their names in upper or
// lower case (an Access file's names may come in either), with the mine of
// area "110000001", class 2001, in 2007.
QString Statistics_Stand_In(const QString &path, bool lowerCase = false, bool withZycl = true)
{
    Connection c = Connection::Create(path);
    QString script = QStringLiteral("CREATE TABLE KCL_KS (KQBH TEXT(20), DJFLBH LONG, ND LONG, KSMC TEXT(50));"
                                    "CREATE TABLE KCL_SJKCS (BBH TEXT(10));"
                                    "INSERT INTO KCL_SJKCS VALUES ('1.44');"
                                    "INSERT INTO KCL_KS VALUES ('110000001', 2001, 2007, '某矿');"
                                    "INSERT INTO KCL_KS VALUES ('110000001', 2002, 2005, '别的矿');");
    if (withZycl)
        script += QStringLiteral(
            "CREATE TABLE KCL_ZYCL (ND LONG, KQBH TEXT(20), DJFLBH LONG, KCDM LONG, TJDX INTEGER, KSLX LONG, "
            "KSPJ INTEGER, ZYCLLB LONG, ZYCLLX TEXT(10), JSL DOUBLE, KSL DOUBLE, KCZHM INTEGER, KCZH TEXT(50));"
            "INSERT INTO KCL_ZYCL VALUES (2007, '110000001', 2001, 22001, 0, 22101, 201, 19001, '122', 1, 2, 2, '主要矿产');");
    c.Execute_Script(lowerCase ? script.toLower() : script);
    c.Close();
    return path;
}

// The query plan of `sql` (every parameter Null: values do not change it).
QString Plan_Of(Connection &db, const QString &sql)
{
    QVariantList nulls;
    for (int i = 0; i < int(sql.count(QLatin1Char('?'))); ++i)
        nulls << QVariant();
    QStringList plan;
    Recordset r = db.Query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, nulls);
    for (r.Move_First(); !r.Eof(); r.Move_Next())
        plan << r.Value(3).toString();
    return plan.join(QLatin1Char('\n'));
}

QStringList Index_Names(Connection &db)
{
    QStringList names;
    Recordset r = db.Query(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'index' ORDER BY name"));
    for (r.Move_First(); !r.Eof(); r.Move_Next())
        names << r.Value(0).toString();
    return names;
}

TEST_F(AccessDatabasesTest, TheLookupsOfAConvertedStatisticsDatabaseSearchAnIndex)
{
    for (const bool lowerCase : {false, true}) {
        SCOPED_TRACE(lowerCase ? "names in lower case" : "names in upper case");
        QDir(Statistics_Cache_Folder()).removeRecursively();
        Convert_Into(Statistics_Stand_In(Path(QStringLiteral("stand-in-%1.sqlite").arg(int(lowerCase))), lowerCase));
        const QString access = Access_File(QStringLiteral("stats/tjk.mdb"));
        const QByteArray before = File_Bytes(access);
        {
            Connection tjk = Open_Statistics_Database(access);
            // The mine check at every save and the reserves comparison, as
            // they are worded, each search an index, not the whole table.
            const QString mine = Plan_Of(tjk, Tjk_Mine_Sql());
            EXPECT_TRUE(mine.contains(
                QStringLiteral("INDEX quarnel_KCL_KS_DJFLBH_ND_KQBH (DJFLBH=? AND ND=? AND KQBH>? AND KQBH<?)"),
                Qt::CaseInsensitive))
                << mine.toStdString();
            EXPECT_FALSE(mine.contains(QStringLiteral("SCAN"))) << mine.toStdString();
            const QString reserves = Plan_Of(tjk, Statistics_Match_Sql());
            EXPECT_TRUE(reserves.contains(
                QStringLiteral("INDEX quarnel_KCL_ZYCL_DJFLBH_ND_KQBH (DJFLBH=? AND ND=? AND KQBH>? AND KQBH<?)"),
                Qt::CaseInsensitive))
                << reserves.toStdString();
            EXPECT_FALSE(reserves.contains(QStringLiteral("SCAN KCL_ZYCL"), Qt::CaseInsensitive))
                << reserves.toStdString();
        }
        // The lookups find what they found without the index.
        TJK_Path = QFileInfo(access).absolutePath();
        TJK_File = QStringLiteral("tjk.mdb");
        struct Case {
            const char *what;
            QString djh, area, mine;
            qint16 found;
        } cases[] = {
            {"the year", "3110000072001", "110000001", "1", Tjk_Mine_Found},
            {"the year before", "3110000082001", "110000001", "1", Tjk_Mine_Found},
            {"two years later", "3110000092001", "110000001", "1", Tjk_Mine_Missing},
            {"another mine", "3110000072001", "110000001", "3", Tjk_Mine_Missing},
            {"another area", "3110000072001", "110000002", "1", Tjk_Mine_Missing},
            {"the mine of another year", "3110000052001", "110000001", "2", Tjk_Mine_Found},
        };
        for (const Case &c : cases)
            EXPECT_EQ(Check_Tjk_Mine(c.djh, c.area, c.mine), c.found) << c.what;
        // The Access file is read, never written.
        EXPECT_EQ(File_Bytes(access), before);
    }
}

TEST_F(AccessDatabasesTest, ACachedStatisticsCopyWithoutItsIndexesGainsThemOnce)
{
    int conversions = 0;
    const QString standIn = Statistics_Stand_In(Path("stand-in.sqlite"), false, false);
    Set_Access_Converter([&](const QString &, const QString &sqlitePath, const Access_Progress &) {
        ++conversions;
        QFile::remove(sqlitePath);
        ASSERT_TRUE(QFile::copy(standIn, sqlitePath));
    });
    const QString access = Access_File(QStringLiteral("stats/tjk.mdb"));
    const QDir cache(Statistics_Cache_Folder());
    // A copy left unfinished by an earlier run goes with the next one made.
    ASSERT_TRUE(cache.mkpath(QStringLiteral(".")));
    Put_File(cache.filePath(QStringLiteral("0123456789abcdef-1-1.sqlite.new")), "half");
    // Made with the copy; a file without KCL_ZYCL has no index of it.
    Open_Statistics_Database(access).Close();
    ASSERT_EQ(cache.entryList(QDir::Files).size(), 1);
    const QString copy = cache.filePath(cache.entryList(QDir::Files)[0]);
    {
        Connection c = Connection::Open(copy, true);
        EXPECT_EQ(Index_Names(c), QStringList{QStringLiteral("quarnel_KCL_KS_DJFLBH_ND_KQBH")});
    }
    // A copy made before the indexes were asked for gets them at its next
    // opening, without a new conversion; later openings leave it as it is.
    {
        Connection c = Connection::Open(copy, false);
        c.Execute(QStringLiteral("DROP INDEX quarnel_KCL_KS_DJFLBH_ND_KQBH"));
    }
    {
        Connection c = Open_Statistics_Database(access);
        EXPECT_EQ(Index_Names(c), QStringList{QStringLiteral("quarnel_KCL_KS_DJFLBH_ND_KQBH")});
        EXPECT_EQ(c.Scalar(QStringLiteral("SELECT count(*) FROM KCL_KS")).toInt(), 2);
    }
    const QDateTime indexed = QFileInfo(copy).lastModified();
    Open_Statistics_Database(access).Close();
    EXPECT_EQ(QFileInfo(copy).lastModified(), indexed);
    EXPECT_EQ(conversions, 1);
    EXPECT_EQ(cache.entryList(QDir::Files), QStringList{QFileInfo(copy).fileName()});
}

TEST_F(AccessDatabasesTest, ASQLiteStatisticsDatabaseIsReadAsItIsWithoutIndex)
{
    // A statistics database the user names as a SQLite file is never
    // written, an index it lacks included: its lookups read the tables.
    QDir().mkpath(Path("stats"));
    const QString path = Statistics_Stand_In(Path("stats/tjk.db"));
    const QByteArray before = File_Bytes(path);
    const QDateTime modified = QFileInfo(path).lastModified();
    {
        Connection tjk = Open_Statistics_Database(path);
        EXPECT_EQ(Index_Names(tjk), QStringList());
        EXPECT_TRUE(Plan_Of(tjk, Tjk_Mine_Sql()).contains(QStringLiteral("SCAN KCL_KS")));
    }
    TJK_Path = QFileInfo(path).absolutePath();
    TJK_File = QStringLiteral("tjk.db");
    EXPECT_EQ(Check_Tjk_Mine(QStringLiteral("3110000082001"), QStringLiteral("110000001"), QStringLiteral("1")),
              Tjk_Mine_Found);
    EXPECT_EQ(File_Bytes(path), before);
    EXPECT_EQ(QFileInfo(path).lastModified(), modified);
    EXPECT_FALSE(QFileInfo::exists(Statistics_Cache_Folder()));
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

    // A file without the table 查明 is no registration database: refused,
    // and no empty database is made in its name.
    MsgBox_Test::Clear();
    MsgBox_Test::Queue(vbYes);
    FileDialog_Test::Queue(access);
    dialog_->Command3_Click();
    ASSERT_EQ(Texts().size(), 2);
    EXPECT_EQ(Texts()[1],
              QStringLiteral("Access 数据库“%1”非固体查明数据库（其中没有“查明”表），未转换，也未生成新数据库。")
                  .arg(QDir::toNativeSeparators(access)));
    EXPECT_EQ(dialog_->Text2()->toPlainText(), DB_Full_Path());
    EXPECT_FALSE(QFileInfo::exists(converted));

    Convert_Into(Converted_Source(QStringLiteral("某某矿业公司")));
    MsgBox_Test::Clear();
    MsgBox_Test::Queue(vbYes);
    FileDialog_Test::Queue(access);
    dialog_->Command3_Click();
    ASSERT_EQ(Texts().size(), 2);
    EXPECT_TRUE(Texts()[1].contains(QDir::toNativeSeparators(converted)));
    // Not in use until the settings are applied.
    EXPECT_TRUE(Texts()[1].contains(QStringLiteral("按“确定”后使用这个新数据库。")));
    EXPECT_EQ(dialog_->Text2()->toPlainText(), converted);
    EXPECT_FALSE(dialog_->Check1()->isHidden());
    EXPECT_EQ(File_Bytes(access), bytes);

    // Applied, it becomes the registration database.
    MsgBox_Test::Clear();
    MsgBox_Test::Queue(vbOK);
    dialog_->Text1()->setText(QStringLiteral("110000"));
    dialog_->Command2_Click(0);
    EXPECT_EQ(QFileInfo(DB_Conn->Path()).canonicalFilePath(), QFileInfo(converted).canonicalFilePath());
    EXPECT_EQ(DB_Conn->Scalar(QStringLiteral("SELECT count(*) FROM 停办")).toInt(), 2);
    EXPECT_EQ(File_Bytes(access), bytes);
    EXPECT_EQ(Temporary_Copies(), QStringList());

    // A damaged Access file: said with its name; nothing written.
    Set_Access_Converter({});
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

}  // namespace
