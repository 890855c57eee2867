/*
 * Tests how the program's database is version-checked against the template, opened into the shared
 * DB_Conn, and read or written for the province code. Make_Db builds small files whose optional
 * tables decide which path a call takes; results show in return values, globals, ini files and
 * recorded message boxes. Check_DB_Version and Open_DB find their file through DB_Path and
 * DB_File, so tests set these first, and Get_Sys_Para needs a successful Open_DB before it.
 * Recorded boxes pile up until MsgBox_Test::Clear, so loops that count them for each case clear
 * them first.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

#include "common/program_folder.h"
#include "db/database.h"
#include "platform/msgbox.h"
#include "services/db_connection.h"
#include "services/globals.h"
#include "support/fixtures.h"

namespace {

// No 数据库参数 table at all.
const std::optional<QStringList> No_Version_Table;

// A small database file: a table 查明 when `registration`, a table
// 数据库参数 holding `versions` (a null QString stores Null) when given.
void Make_Db(const QString &path, bool registration, const std::optional<QStringList> &versions)
{
    // Callers rebuild the same path case after case; starting from no file keeps the tables of the
    // case before from showing through.
    QFile::remove(path);
    Connection c = Connection::Create(path);
    c.Execute("create table 其他 (a TEXT(10))");
    if (registration)
        c.Execute(R"(create table 查明 ("登记号" TEXT(13)))");
    // Gives four different states: no table (nullopt), a table without rows (empty list), a row
    // with Null (null QString) and a row with empty text ("", which is empty but not null).
    if (versions) {
        c.Execute(R"(create table 数据库参数 ("版本号" TEXT(20)))");
        for (const QString &v : *versions)
            c.Execute("insert into 数据库参数 values (?)", {v.isNull() ? QVariant() : QVariant(v)});
    }
    // Created in every file but left empty; the province code tests add their own rows.
    c.Execute(R"(create table 参数表 ("省代码" LONG))");
}

class DbConnectionTest : public ShellTest {
protected:
    QString Template() const { return Path("djk.sys"); }
};

TEST(VersionRule, ComparesTheLeadingNumbers)
{
    // The database is older when its leading number is smaller than the template's. The numbers
    // are read as decimals, so "1.10" is 1.1 and less than 1.9, and 10 is more than 2.0. Leading
    // spaces are skipped and text after the number is ignored. Two cases go beyond the numbers: an
    // empty template text makes nothing older, and an empty database text is older than any other
    // template text, so "abc" against "" is true although "abc" against "0" is false.
    const struct {
        QString templ, db;
        bool older;
    } cases[] = {
        {"", "", false},  // a template without a version makes nothing older
        {"", "1.0", false},
        {"", "abc", false},
        {"2.0", "", true},  // a database without a version is older
        {"2.0", "1.9", true},
        {"2.0", "2.0", false},
        {"2.0", "2", false},  // equal numbers, different texts
        {"2.0", "2.00", false},
        {"2.0", "10", false},  // by value, not character by character
        {"2.0", "3.1", false},
        {"1.9", "1.10", true},  // 1.10 counts as less than 1.9
        {"1.10", "1.9", false},
        {"2.0", "abc", true},  // no leading number counts as 0
        {"2.0", "2.0 beta", false},
        {"abc", "", true},  // a template text counts even without a number
        {"abc", "0", false},
        {"2.0", " 2.5", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(("template '" + c.templ + "', database '" + c.db + "'").toStdString());
        EXPECT_EQ(Is_Older_Version(c.templ, c.db), c.older);
    }
}

TEST_F(DbConnectionTest, CheckImportVersionResults)
{
    // 1 means the file can be imported, -3 that its version is older, and -2 that it has no table
    // 查明. The table is decided first: a file without it gives -2 even with version 9.0 against
    // 2.0. A version table that is missing, empty or Null counts as an empty version text, in the
    // template as in the file.
    const struct {
        const char *what;
        std::optional<QStringList> templ;  // the template's 数据库参数
        bool registration;                 // the file has 查明
        std::optional<QStringList> file;   // the file's 数据库参数
        int result;
    } cases[] = {
        {"equal versions", QStringList{"2.0"}, true, QStringList{"2.0"}, 1},
        {"newer file", QStringList{"2.0"}, true, QStringList{"2.1"}, 1},
        {"older file", QStringList{"2.0"}, true, QStringList{"1.9"}, -3},
        {"1.10 against 1.9", QStringList{"1.9"}, true, QStringList{"1.10"}, -3},
        {"file without version table", QStringList{"2.0"}, true, No_Version_Table, -3},
        {"file with empty version table", QStringList{"2.0"}, true, QStringList{}, -3},
        {"file with Null version", QStringList{"2.0"}, true, QStringList{QString()}, -3},
        {"file with empty version text", QStringList{"2.0"}, true, QStringList{""}, -3},
        {"only the first row counts (older)", QStringList{"2.0"}, true, QStringList{"1.0", "3.0"}, -3},
        {"only the first row counts (newer)", QStringList{"2.0"}, true, QStringList{"3.0", "1.0"}, 1},
        {"template without version table", No_Version_Table, true, No_Version_Table, 1},
        {"template with empty version table", QStringList{}, true, QStringList{"0.1"}, 1},
        {"template with empty version text", QStringList{""}, true, No_Version_Table, 1},
        {"neither has a version", QStringList{QString()}, true, QStringList{QString()}, 1},
        {"no table 查明, newer", QStringList{"2.0"}, false, QStringList{"9.0"}, -2},
        {"no table 查明, older", QStringList{"2.0"}, false, QStringList{"1.0"}, -2},
        {"no table 查明, no version", No_Version_Table, false, No_Version_Table, -2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The template is rebuilt as well, because its version changes from case to case.
        Make_Db(Template(), true, c.templ);
        Make_Db(Path("import.mdb"), c.registration, c.file);
        EXPECT_EQ(Check_Import_Version(Path("import.mdb")), c.result);
    }
    // Refusals by -2 and -3 come without a box; telling the user is left to the caller.
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
}

TEST_F(DbConnectionTest, CheckImportVersionErrorsShowTheErrorBox)
{
    Make_Db(Template(), true, QStringList{"2.0"});
    Put_File(Path("text.mdb"), "this is not a database file, just some text that is long enough to fill a header");
    // A file that cannot be read as a database gives -1 and exactly one error box, which keeps it
    // apart from the silent -2 and -3.
    const struct {
        const char *what;
        QString path;
    } cases[] = {
        {"missing file", Path("missing.mdb")},
        {"not a database", Path("text.mdb")},
        {"a folder", Program_Folder()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        MsgBox_Test::Clear();
        EXPECT_EQ(Check_Import_Version(c.path), -1);
        ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
        EXPECT_EQ(MsgBox_Test::Shown()[0].title, "Error");
        EXPECT_TRUE(MsgBox_Test::Shown()[0].text.startsWith("Error # "));
    }

    SCOPED_TRACE("missing template");
    // This file would pass with an equal version, so -1 can only come from the missing template.
    Make_Db(Path("good.mdb"), true, QStringList{"2.0"});
    QFile::remove(Template());
    MsgBox_Test::Clear();
    EXPECT_EQ(Check_Import_Version(Path("good.mdb")), -1);
    EXPECT_EQ(MsgBox_Test::Shown().size(), 1);
}

const QString Version_Message =
    QStringLiteral("当前连接的数据库词表比最新发布的旧！请先使用数据库升级转换模块来升级数据库！再启动此系统");

TEST_F(DbConnectionTest, CheckDbVersionOnAnOlderDatabaseEmptiesTheSettings)
{
    Make_Db(Template(), true, QStringList{"2.0"});
    QDir(Program_Folder()).mkdir("sub");
    Make_Db(Path("sub/old.mdb"), true, QStringList{"1.10"});
    // The folder in the ini file differs from DB_Path on purpose. The old database is found only
    // through the globals; going by the ini file would lead to /x and to no version result.
    Put_File(Path("djk.ini"), "/x\r\nold.mdb\r\n");
    Put_File(Path("tjk.ini"), "/stat\r\ntjk.mdb\r\n");
    DB_Path = Path("sub");
    DB_File = "old.mdb";
    TJK_Path = "/stat";
    TJK_File = "tjk.mdb";

    // 1.10 against 2.0 is older, which must show one message and then empty all four globals and
    // both ini files.
    EXPECT_EQ(Check_DB_Version(), Version_Older);

    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].text, Version_Message);
    EXPECT_EQ(MsgBox_Test::Shown()[0].title, QStringLiteral("提示"));
    EXPECT_EQ(MsgBox_Test::Shown()[0].flags, vbOKOnly);
    EXPECT_EQ(DB_Path, "");
    EXPECT_EQ(DB_File, "");
    EXPECT_EQ(TJK_Path, "");
    EXPECT_EQ(TJK_File, "");
    // The file is kept with its two lines, path and file name, both empty; it is not deleted.
    EXPECT_EQ(File_Bytes(Path("djk.ini")), "\r\n\r\n");
    EXPECT_EQ(File_Bytes(Path("tjk.ini")), "\r\n\r\n");
}

TEST_F(DbConnectionTest, CheckDbVersionSaysWhenTheSettingsCannotBeEmptied)
{
    Make_Db(Template(), true, QStringList{"2.0"});
    Make_Db(Path("old.mdb"), true, QStringList{"1.0"});
    // A folder named djk.ini stands where the file should be written, so emptying that setting
    // fails.
    ASSERT_TRUE(QDir(Program_Folder()).mkdir("djk.ini"));
    DB_Path = Program_Folder();
    DB_File = "old.mdb";

    // The database is still older: the program must end all the same.
    EXPECT_EQ(Check_DB_Version(), Version_Older);

    ASSERT_EQ(MsgBox_Test::Shown().size(), 2);
    EXPECT_EQ(MsgBox_Test::Shown()[0].text, Version_Message);
    // The second box has to name the file that could not be written.
    EXPECT_TRUE(MsgBox_Test::Shown()[1].text.contains(Path("djk.ini")));
    EXPECT_EQ(MsgBox_Test::Shown()[1].flags, vbCritical);
    // The failure on djk.ini must not stop tjk.ini from being emptied. The file did not exist
    // before, so these bytes come from the call.
    EXPECT_EQ(File_Bytes(Path("tjk.ini")), "\r\n\r\n");
}

TEST_F(DbConnectionTest, CheckDbVersionLetsOtherDatabasesPass)
{
    // The last case has an older version but no table 查明 and still passes: the version check
    // speaks only about registration databases, and Open_DB is the one that turns such a file
    // down.
    const struct {
        const char *what;
        std::optional<QStringList> templ;
        bool registration;
        std::optional<QStringList> db;
    } cases[] = {
        {"same version", QStringList{"2.0"}, true, QStringList{"2.0"}},
        {"newer", QStringList{"2.0"}, true, QStringList{"10"}},
        {"template without version", QStringList{}, true, No_Version_Table},
        {"no table 查明, older", QStringList{"2.0"}, false, QStringList{"1.0"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Make_Db(Template(), true, c.templ);
        Make_Db(Path("other.mdb"), c.registration, c.db);
        Put_File(Path("djk.ini"), "/keep\r\nother.mdb\r\n");
        DB_Path = Program_Folder();
        DB_File = "other.mdb";
        // A value to lose: if the check emptied the settings by mistake, this and the ini file
        // would show it.
        TJK_Path = "/stat";
        EXPECT_EQ(Check_DB_Version(), Version_Ok);
        EXPECT_EQ(DB_File, "other.mdb");
        EXPECT_EQ(TJK_Path, "/stat");
        EXPECT_EQ(File_Bytes(Path("djk.ini")), "/keep\r\nother.mdb\r\n");
    }
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
}

TEST_F(DbConnectionTest, CheckDbVersionErrorShowsTheErrorBoxAndGoesOn)
{
    Make_Db(Path("other.mdb"), true, QStringList{"1.0"});
    DB_Path = Program_Folder();
    DB_File = "other.mdb";
    // No template in the program folder.
    EXPECT_EQ(Check_DB_Version(), Version_Ok);
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].title, "Error");
    EXPECT_EQ(DB_File, "other.mdb");
}

TEST_F(DbConnectionTest, OpenDb)
{
    Make_Db(Path("good.mdb"), true, No_Version_Table);
    Make_Db(Path("foreign.mdb"), false, QStringList{"2.0"});
    Put_File(Path("text.mdb"), "this is not a database file, just some text that is long enough to fill a header");
    // There are two kinds of failure. A readable database without 查明 gives false and no box, so
    // the caller has to say why; a file that cannot be opened gives false and an error box.
    const struct {
        const char *what;
        QString file;
        bool result;
        bool errorBox;
    } cases[] = {
        {"registration database", "good.mdb", true, false},
        {"no table 查明", "foreign.mdb", false, false},
        {"not a database", "text.mdb", false, true},
        {"missing file", "missing.mdb", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        MsgBox_Test::Clear();
        DB_Path = Program_Folder();
        DB_File = c.file;
        EXPECT_EQ(Open_DB(), c.result);
        // DB_Conn holds an object after a failure too, only a closed one, so code that tests
        // Is_Open need not test for null first.
        ASSERT_TRUE(DB_Conn);
        EXPECT_EQ(DB_Conn->Is_Open(), c.result);
        if (c.result) {
            EXPECT_EQ(DB_Conn->Path(), QFileInfo(Path(c.file)).absoluteFilePath());
        }
        ASSERT_EQ(MsgBox_Test::Shown().size(), c.errorBox ? 1 : 0);
        if (c.errorBox) {
            EXPECT_EQ(MsgBox_Test::Shown()[0].title, "Error");
        }
    }
}

TEST_F(DbConnectionTest, OpenDbReplacesTheConnection)
{
    Make_Db(Path("a.mdb"), true, No_Version_Table);
    Make_Db(Path("b.mdb"), true, No_Version_Table);
    DB_Path = Program_Folder();
    DB_File = "a.mdb";
    ASSERT_TRUE(Open_DB());
    Connection kept = *DB_Conn;  // a copy shares the open database
    DB_File = "b.mdb";
    ASSERT_TRUE(Open_DB());
    EXPECT_TRUE(DB_Conn->Path().endsWith("b.mdb"));
    // Open_DB has to let go of the old database without closing it for others who hold a copy of
    // the connection.
    EXPECT_TRUE(kept.Is_Open());
    EXPECT_TRUE(kept.Path().endsWith("a.mdb"));
}

TEST_F(DbConnectionTest, GetSysPara)
{
    // The starting value 77 is in no row, so it tells "no row, value kept" (77) from "Null read as
    // 0" (0). The fraction case uses 2.5 because plain rounding up would give 3, while halves to
    // even give 2.
    const struct {
        const char *what;
        QVariantList rows;  // 省代码 of each row
        qint32 expected;
    } cases[] = {
        {"no row keeps the value", {}, 77},
        {"a code", {110000}, 110000},
        {"Null reads as 0", {QVariant()}, 0},
        {"the first row counts", {420000, 110000}, 420000},
        {"a text with a leading number", {QStringLiteral(" 430000abc")}, 430000},
        {"a fraction rounds to the nearest, halves to even", {2.5}, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Make_Db(Path("db.mdb"), true, No_Version_Table);
        {
            // The writing connection lives in its own block, so it is gone before Open_DB opens
            // the same file.
            Connection w = Connection::Open(Path("db.mdb"));
            for (const QVariant &v : c.rows)
                w.Execute("insert into 参数表 values (?)", {v});
        }
        DB_Path = Program_Folder();
        DB_File = "db.mdb";
        ASSERT_TRUE(Open_DB());
        Province_Code = 77;
        Get_Sys_Para();
        EXPECT_EQ(Province_Code, c.expected);
        // Replaces the open connection with an unopened one, so that the next round's Make_Db can
        // delete db.mdb; an open file cannot be deleted on every platform.
        DB_Conn = std::make_unique<Connection>();
    }
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
}

TEST_F(DbConnectionTest, GetSysParaFailureKeepsTheCode)
{
    // Built by hand because Make_Db always adds 参数表. The table 查明 is still needed, or Open_DB
    // would refuse the file before the parameter query is reached.
    Connection c = Connection::Create(Path("db.mdb"));
    c.Execute(R"(create table 查明 ("登记号" TEXT(13)))");
    DB_Path = Program_Folder();
    DB_File = "db.mdb";
    ASSERT_TRUE(Open_DB());
    Province_Code = 77;
    Get_Sys_Para();  // no table 参数表
    EXPECT_EQ(Province_Code, 77);
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].text, QStringLiteral("取系统参数出错！"));
    EXPECT_EQ(MsgBox_Test::Shown()[0].title, QStringLiteral("错误"));
    EXPECT_EQ(MsgBox_Test::Shown()[0].flags, vbCritical);
}

TEST_F(DbConnectionTest, WriteProvinceCode)
{
    // Only the first row is written: 110000, 120000 becomes 430000, 120000. An empty table gets a
    // new row, so a code is stored in either case.
    const struct {
        const char *what;
        QVariantList before;
        QVariantList after;
    } cases[] = {
        {"an empty table gets a row", {}, {430000}},
        {"the row is updated", {110000}, {430000}},
        {"a Null code is replaced", {QVariant()}, {430000}},
        {"only the first row", {110000, 120000}, {430000, 120000}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Make_Db(Path("export.mdb"), true, No_Version_Table);
        Connection conn = Connection::Open(Path("export.mdb"));
        for (const QVariant &v : c.before)
            conn.Execute("insert into 参数表 values (?)", {v});
        // The code comes from the global while the target database is passed in, so the global has
        // to be set before the call.
        Province_Code = 430000;
        Write_Province_Code(conn);
        // Ordering by rowid gives the rows in the order they were inserted, which is what "first
        // row" means in the cases.
        const Recordset rs = conn.Query("select 省代码 from 参数表 order by rowid");
        QVariantList got;
        // Walks a copy, because Move_Next changes the recordset and rs is const.
        for (Recordset r = rs; !r.Eof(); r.Move_Next())
            got.append(r.Value(0).toLongLong());
        QVariantList want;
        // Both lists go through toLongLong, so numbers of one type are compared, whatever type the
        // database returned.
        for (const QVariant &v : c.after)
            want.append(v.toLongLong());
        EXPECT_EQ(got, want);
    }
}

TEST_F(DbConnectionTest, WriteProvinceCodeFailureGoesToTheCaller)
{
    Connection c = Connection::Create(Path("x.mdb"));
    // The file has no table 参数表. Unlike Get_Sys_Para, which turns the same lack into a message
    // box, writing lets the error out to the caller.
    EXPECT_THROW(Write_Province_Code(c), Db_Error);
}

TEST_F(DbConnectionTest, TheBuiltTemplateIsARegistrationDatabaseWithAVersion)
{
    With_Template();
    EXPECT_EQ(Template_Path(), Path("djk.sys"));
    Connection t = Connection::Open(Template_Path(), true);
    // An empty version here would switch the check off, since a template without a version makes
    // nothing older.
    EXPECT_FALSE(Read_Version_Text(t).isEmpty());
    // Compared with itself the template has equal versions, so 1 also proves that it has the table
    // 查明; without it the result would be -2.
    EXPECT_EQ(Check_Import_Version(Template_Path()), 1);
}

}  // namespace
