/*
 * Checks a registration database with SQL on a scratch copy, so that work tables and dropped
 * tables never touch the original. Copy_To_Temp_DB clones the empty template and fills it with the
 * record rows of the checked file; Run_Checks then opens the copy and runs the chosen groups of
 * checks. Each query that finds rows adds a section to the Check_Report. The caller opens the
 * report before Run_Checks and calls Finish after it; without Finish the new report is discarded.
 */
#include "checking/sql_check.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "common/paths.h"
#include "common/program_folder.h"
#include "common/text.h"
#include "db/database.h"
#include "db/database_files.h"
#include "platform/msgbox.h"
#include "services/db_connection.h"
#include "services/field_conversion.h"
#include "services/program_files.h"
#include "services/record_tables.h"

const QString Check_Copy_Name = QStringLiteral("临时.mdb");

QString Check_Copy_Path() { return Program_File(Check_Copy_Name); }

QString Check_Report_Path(const QString &dbPath)
{
    // The last three characters are taken as the extension: "a.mdb" keeps "a." and becomes
    // "a.Txt". For a path shorter than three the length is held at 0, because left() with a
    // negative length returns the whole string.
    return dbPath.left(qMax(0, int(dbPath.size()) - 3)) + QStringLiteral("Txt");
}

// An empty result means the check may go ahead. The first case is a database that itself bears the
// report's name and would be replaced by the report; the second is the scratch copy, which each
// run deletes and rebuilds.
QString Check_Refusal(const QString &dbPath)
{
    if (Same_File(dbPath, Check_Report_Path(dbPath)))
        return QStringLiteral("检查结果文件与数据库是同一个文件，不能检查：") + dbPath;
    if (Same_File(dbPath, Check_Copy_Path()))
        return QStringLiteral("当前数据库是检查用的临时数据库，不能检查：") + dbPath;
    return QString();
}

// ---------------------------------------------------------------------------
// The report

Check_Report::Check_Report() = default;

void Check_Report::Open(const QString &path)
{
    // A report still open from before is dropped unfinished, so one object can serve several runs.
    Close();
    // Written beside and put in place at Finish: a check that fails or is
    // stopped half-way leaves the earlier report whole.
    file_.setFileName(path);
    if (!file_.open(QIODevice::WriteOnly))
        throw Check_File_Error(QStringLiteral("无法创建检查结果文件：") + path);
}

void Check_Report::Write(const QString &text)
{
    // The length is compared in converted bytes, not characters, so a short write counts as a
    // failure. Errors that show up only when buffered data reaches the disk are caught by commit()
    // in Finish.
    const QByteArray bytes = Result_File_Bytes(text);
    if (file_.write(bytes) != bytes.size())
        throw Check_File_Error(QStringLiteral("写入检查结果文件失败：") + file_.fileName());
}

void Check_Report::Finish()
{
    if (file_.isOpen() && !file_.commit())
        throw Check_File_Error(QStringLiteral("写入检查结果文件失败：") + file_.fileName());
}

void Check_Report::Close()
{
    // After a successful Finish the file is already closed and this returns at once, so Close can
    // follow Finish without undoing the report.
    if (!file_.isOpen())
        return;
    // A cancelled commit removes the temporary file and keeps the earlier one.
    file_.cancelWriting();
    file_.commit();
}

// Each record becomes one block: a line of name and value for each field, then an empty line. A
// record of two fields thus takes three lines. The names are collected once, in column order, and
// matched to the fields by index.
void Write_Check_Result(Check_Report &report, const QString &heading, Recordset &rs)
{
    static const QString crlf = QStringLiteral("\r\n");
    report.Write(heading);
    const int n = rs.Field_Count();
    QStringList names;
    for (const Column_Info &c : rs.Columns())
        names << c.Name + QStringLiteral("：");
    QString block;
    for (rs.Move_First(); !rs.Eof(); rs.Move_Next()) {
        block.clear();
        for (int i = 0; i < n; ++i)
            block += names[i] + Get_Field_Str(rs.Field(i)) + crlf;
        block += crlf;
        report.Write(block);
    }
}

// ---------------------------------------------------------------------------
// The check copy

namespace {

// Code tables and parameters the checks never read.
const QStringList Dropped_Tables = {
    QStringLiteral("CB01"), QStringLiteral("CB04"),   QStringLiteral("CB08"),
    QStringLiteral("CB13"), QStringLiteral("参数表"),
};

// Schema name of the checked database while it is attached; the tables of the copy itself are in
// SQLite's "main".
const QString Source_Alias = QStringLiteral("djk");

// The check copy is scratch, rebuilt on every run: it need not survive a
// power cut, and a larger page cache keeps the big joins off the disk.
void Tune_Check_Connection(Connection &check)
{
    check.Execute(QStringLiteral("PRAGMA synchronous = OFF"));
    check.Execute(QStringLiteral("PRAGMA journal_mode = MEMORY"));
    check.Execute(QStringLiteral("PRAGMA cache_size = -65536"));
}

// Appends every row of the record tables of the database at dbPath (attached
// read-only, so it cannot be changed) to the same tables of the check copy.
// Columns are the template's, those the checked table also has; a column
// only the checked table has is of no use to the checks. Each table takes
// rows of its own name only, so the order the tables go in is of no account.
void Fill_Check_Copy(Connection &check, const QString &dbPath)
{
    check.Attach(dbPath, Source_Alias, true);
    try {
        Transaction t(check);
        for (const QString &table : Registration_Record_Tables()) {
            QSet<QString> source;
            // SQLite ignores case in column names, so both sides are compared in lower case while
            // the statement keeps the template's spelling.
            for (const Column_Info &c : check.Columns(Source_Alias + QLatin1Char('.') + table))
                source.insert(c.Name.toLower());
            QStringList columns;
            for (const Column_Info &c : check.Columns(table))
                if (source.contains(c.Name.toLower()))
                    columns << Sql_Name(c.Name);
            // With no column in common there is nothing to copy, and an INSERT with an empty
            // column list would be a syntax error. The table stays as the template has it.
            if (columns.isEmpty())
                continue;
            const QString list = columns.join(QStringLiteral(", "));
            // The same list names the target and the source columns, so values pair by name even
            // where the two tables order their columns differently.
            check.Execute(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM %3.%1")
                              .arg(Sql_Name(table), list, Source_Alias));
        }
        // The commit has to come before the Detach: SQLite refuses to detach a database that an
        // open transaction is still using.
        t.Commit();
    } catch (...) {
        // A failing Detach is swallowed so that the error that stopped the copying is the one
        // passed on.
        try {
            check.Detach(Source_Alias);
        } catch (const Db_Error &) {
        }
        throw;
    }
    check.Detach(Source_Alias);
}

}  // namespace

// Gives false when the template is missing or refused, and throws when a file cannot be deleted,
// created or filled. The copy is closed again on return, and Run_Checks opens it anew.
bool Copy_To_Temp_DB(Connection &dbConn)
{
    const QString copy = Check_Copy_Path();
    // This must come before the deletion below, which would otherwise remove the very database
    // that is open.
    if (Same_File(dbConn.Path(), copy))
        throw Check_File_Error(QStringLiteral("当前数据库是检查用的临时数据库，不能检查：") + copy);
    // A journal left beside an old copy would be played into the new one.
    if (!Remove_Database_File(copy))
        throw Check_File_Error(QStringLiteral("无法删除文件：") + copy);
    if (!File_Exist(Template_Path())) {
        Msg_Box(QStringLiteral("系统文件DJK.SYS破坏！"), vbInformation + vbYesNo, QStringLiteral("提示"));
        return false;
    }
    // Registrations the template holds would be checked as the database's own.
    if (Refuse_Template_With_Registrations())
        return false;
    // QFile::copy does not overwrite an existing file, which is why the old copy had to go first.
    // Whatever a failed copy left behind is removed again.
    if (!QFile::copy(Template_Path(), copy)) {
        Remove_Database_File(copy);
        throw Check_File_Error(QStringLiteral("无法创建检查用的临时数据库：") + copy);
    }
    // QFile::copy carries over the permissions of the source, so a write-protected template would
    // give a copy that cannot be filled.
    QFile::setPermissions(copy, QFile::permissions(copy) | QFile::ReadOwner | QFile::WriteOwner);
    Connection check = Connection::Open(copy);
    try {
        Tune_Check_Connection(check);
        // Only the path of dbConn is used. The copy's own connection reads the file, so changes
        // that dbConn has not committed are not checked.
        Fill_Check_Copy(check, dbConn.Path());
    } catch (...) {
        check.Close();
        throw;
    }
    check.Close();
    return true;
}

// ---------------------------------------------------------------------------
// The queries

namespace {

const QString Crlf = QStringLiteral("\r\n");

// Null, empty text and text of spaces alone all count as not filled in.
QString Blank(const QString &column) { return QStringLiteral("trim(ifnull(%1,''))=''").arg(column); }
QString Null_Or_Zero(const QString &column) { return QStringLiteral("ifnull(%1,0)=0").arg(column); }

// Runs a query and, when it finds rows, writes its section.
void Report_Query(Connection &check, Check_Report &report, const QString &sql, const QString &prefix,
                  const QString &suffix, const QString &headingEnd = Crlf + Crlf, const QVariantList &params = {})
{
    // The count stands in the heading, ahead of the records, so it must be known before anything
    // is written. A query without rows leaves no trace in the report.
    Recordset rs = check.Query(sql, params);
    if (rs.Record_Count() == 0)
        return;
    Write_Check_Result(report, prefix + QString::number(rs.Record_Count()) + suffix + headingEnd, rs);
}

// The five columns that identify a reserve or quality row, as text for SELECT, GROUP BY and ORDER
// BY. Key5_List holds the same columns for joins; change both together.
const QString Key5 = QStringLiteral("登记号, 矿产代码, 统计对象, 矿石类型, 矿石品级");

// Builds a join condition such as "a.登记号 = b.登记号 AND a.矿产代码 = b.矿产代码". As "=" is never true for
// null in SQL, a row with a null in its key finds no partner.
QString Same_Key(const QString &a, const QString &b, const QStringList &columns)
{
    QStringList parts;
    for (const QString &c : columns)
        parts << QStringLiteral("%1.%3 = %2.%3").arg(a, b, c);
    return parts.join(QStringLiteral(" AND "));
}

const QStringList Key5_List = {QStringLiteral("登记号"), QStringLiteral("矿产代码"), QStringLiteral("统计对象"),
                               QStringLiteral("矿石类型"), QStringLiteral("矿石品级")};
const QStringList Key3_List = {QStringLiteral("登记号"), QStringLiteral("矿产代码"), QStringLiteral("统计对象")};

}  // namespace

// Each query lists a row as soon as one of the fields tested is missing, and selects those fields
// too, so the reader of the report can see which one is empty.
void Check_Required(Connection &check, Check_Report &report)
{
    const QString missing = QStringLiteral("条记录中以下必填数据项未填!");
    Report_Query(check, report,
                 QStringLiteral("SELECT 登记号, 探矿权人, 矿区编号, 行政区代码 FROM 查明 WHERE %1 OR %2 OR %3 OR %4 "
                                "ORDER BY 登记号")
                     .arg(Blank("探矿权人"), Blank("登记号"), Blank("矿区编号"), Null_Or_Zero("行政区代码")),
                 QStringLiteral("查明登记表中有"), missing);
    Report_Query(check, report,
                 QStringLiteral("SELECT 登记号, 报告名称, 评审文号, 备案文号 FROM 报告 WHERE %1 OR %2 OR %3 "
                                "ORDER BY 登记号")
                     .arg(Blank("报告名称"), Blank("评审文号"), Blank("备案文号")),
                 QStringLiteral("报告表中有"), missing);
    // Shared by three tables: %1 is the column naming the holder or builder, %2 the table, %3 the
    // condition.
    const QString mine = QStringLiteral(
        "SELECT 登记号, %1, 矿区编号, 所属矿山编号, 矿区名称, 行政区代码 FROM %2 WHERE %3 ORDER BY 登记号");
    const QString mineCondition = QStringList{Blank("采矿权人"),
                                              Blank("登记号"),
                                              Blank("矿区编号"),
                                              Blank("矿区名称"),
                                              Null_Or_Zero("所属矿山编号"),
                                              Null_Or_Zero("行政区代码")}
                                      .join(QStringLiteral(" OR "));
    Report_Query(check, report, mine.arg(QStringLiteral("采矿权人"), QStringLiteral("占用"), mineCondition),
                 QStringLiteral("占用登记表中有"), missing);
    // The mine number of an overlaid registration is listed but not required.
    const QString overlaidCondition = QStringList{Blank("建设单位"), Blank("登记号"), Blank("矿区编号"),
                                                  Blank("矿区名称"), Null_Or_Zero("行政区代码")}
                                          .join(QStringLiteral(" OR "));
    Report_Query(check, report, mine.arg(QStringLiteral("建设单位"), QStringLiteral("压覆"), overlaidCondition),
                 QStringLiteral("压覆登记表中有"), missing);
    Report_Query(check, report, mine.arg(QStringLiteral("采矿权人"), QStringLiteral("停办"), mineCondition),
                 QStringLiteral("停办登记表中有"), missing);
    Report_Query(check, report,
                 QStringLiteral("SELECT 登记号 FROM 坐标 WHERE 矿权坐标 = '' OR 计算坐标 = '' ORDER BY 登记号"),
                 QStringLiteral("坐标表中有"), QStringLiteral("条登记未填矿权坐标或计算坐标!"));
    // DISTINCT makes the heading count combinations, not rows: three reserve rows that differ only
    // in ore type and share the wrong code 7 count as one.
    Report_Query(check, report,
                 QStringLiteral("SELECT DISTINCT 登记号, 矿产代码, 统计对象, 矿产组合码 FROM 资源储量 "
                                "WHERE 矿产组合码 NOT IN (1, 2, 3, 4, 5) ORDER BY 登记号, 矿产代码, 统计对象"),
                 QStringLiteral("资源储量表中有"), QStringLiteral("条记录中矿产组合码有错误!"));
    // The left join keeps registrations without a partner and gives them a null number, which the
    // condition then picks out. %1 is the table that should hold their rows.
    const QString without =
        QStringLiteral("SELECT DISTINCT 登记.登记号 AS 登记号 FROM 登记 LEFT JOIN %1 ON 登记.登记号 = %1.登记号 "
                       "WHERE trim(ifnull(%1.登记号,''))='' ORDER BY 1");
    Report_Query(check, report, without.arg(QStringLiteral("资源储量")), QStringLiteral("储量登记库DJK中有"),
                 QStringLiteral("个登记无储量数据!"));
    Report_Query(check, report, without.arg(QStringLiteral("质量")), QStringLiteral("储量登记库DJK有"),
                 QStringLiteral("个登记无质量数据!"));
}

void Check_Numeric_Logic(Connection &check, Check_Report &report)
{
    // A negative amount is reported only in rows whose 扣矿区编号 is blank; rows that carry one are
    // left out.
    Report_Query(check, report,
                 QStringLiteral("SELECT %1 FROM 资源储量 WHERE (金属量1 < 0 OR 矿石量1 < 0 OR 金属量2 < 0 "
                                "OR 矿石量2 < 0 OR 金属量3 < 0 OR 矿石量3 < 0) AND %2 ORDER BY %1")
                     .arg(Key5, Blank("扣矿区编号")),
                 QStringLiteral("资源储量表中有"), QStringLiteral("条记录储量数据小于零!"));

    // The second check gathers the three code pairs in the work table 基础储量, which stays in the
    // copy. It can therefore run only once on a copy: a second CREATE TABLE would fail.
    Transaction t(check);
    const struct {
        const char *reserve, *basic, *label;
    } pairs[] = {{"111", "111b", "111-111b"}, {"121", "121b", "121-121b"}, {"122", "122b", "122-122b"}};
    const QString columns = Key5 + QStringLiteral(", 金属量1, 矿石量1, 金属量2, 矿石量2, 资源储量类型");
    bool first = true;
    for (const auto &p : pairs) {
        // The first pair creates the collecting table itself. Later pairs are built in 基础储量1,
        // appended to it and dropped, which frees the name for the next turn.
        const QString table = Sql_Name(first ? QStringLiteral("基础储量") : QStringLiteral("基础储量1"));
        // Codes compare without regard to case, as the code lists are typed.
        check.Execute(QStringLiteral("CREATE TABLE %1 AS SELECT %2, 金属量1, 矿石量1 FROM 资源储量 "
                                     "WHERE 储量类型 = ? COLLATE NOCASE")
                          .arg(table, Key5),
                      {QString::fromLatin1(p.reserve)});
        check.Execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN 金属量2 DOUBLE").arg(table));
        check.Execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN 矿石量2 DOUBLE").arg(table));
        check.Execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN 资源储量类型 TEXT(10)").arg(table));
        check.Execute(QStringLiteral("CREATE TABLE \"04KC\" AS SELECT %1, 金属量2, 矿石量2 FROM 资源储量 "
                                     "WHERE 基础储量类型 = ? COLLATE NOCASE")
                          .arg(Key5),
                      {QString::fromLatin1(p.basic)});
        // Without the index the update below would search the whole of 04KC for each reserve row.
        check.Execute(QStringLiteral("CREATE INDEX \"04KC_键\" ON \"04KC\" (%1)").arg(Key5));
        // Reserve rows without a partner of the basic code keep null in both amounts; these nulls
        // become 0 after the loop.
        check.Execute(QStringLiteral("UPDATE %1 AS b SET 金属量2 = k.金属量2, 矿石量2 = k.矿石量2 "
                                     "FROM \"04KC\" AS k WHERE %2")
                          .arg(table, Same_Key(QStringLiteral("b"), QStringLiteral("k"), Key5_List)));
        check.Execute(QStringLiteral("DROP TABLE \"04KC\""));
        check.Execute(QStringLiteral("UPDATE %1 SET 资源储量类型 = ?").arg(table), {QString::fromLatin1(p.label)});
        if (!first) {
            check.Execute(QStringLiteral("INSERT INTO \"基础储量\" (%1) SELECT %1 FROM %2").arg(columns, table));
            check.Execute(QStringLiteral("DROP TABLE %1").arg(table));
        }
        first = false;
    }
    // A comparison with null is neither true nor false, so the DELETE below would pass over such a
    // row and it would be reported even with amounts of 0.
    for (const char *column : {"金属量1", "矿石量1", "金属量2", "矿石量2"})
        check.Execute(QStringLiteral("UPDATE \"基础储量\" SET %1 = 0 WHERE %1 IS NULL").arg(QString::fromUtf8(column)));
    // What remains is the list of errors. Metal 10 against 12 is in order, but if ore is 50
    // against 40 the second test fails and the row stays. Absolute values let negative amounts
    // compare by size.
    check.Execute(QStringLiteral("DELETE FROM \"基础储量\" WHERE abs(金属量1) <= abs(金属量2) "
                                 "AND abs(矿石量1) <= abs(矿石量2)"));
    t.Commit();
    check.Forget_Schema();

    Report_Query(check, report,
                 QStringLiteral("SELECT %1, 资源储量类型, 金属量1 AS 储量金属量, 矿石量1 AS 储量矿石量, "
                                "金属量2 AS 基础储量金属量, 矿石量2 AS 基础储量矿石量 FROM \"基础储量\" "
                                "ORDER BY %1, 资源储量类型")
                     .arg(Key5),
                 QStringLiteral("资源储量表中有"), QStringLiteral("条记录基础储量小于储量!"));
}

// Two checks run one after the other and reuse the names TEMP19006 and TEMP19008, so the tables
// are dropped in between. The two result tables stay in the copy, which allows one run per copy.
void Check_Consistency(Connection &check, Check_Report &report)
{
    Transaction t(check);
    // Reserve keys without component rows of the same ore type and grade.
    check.Execute(
        QStringLiteral("CREATE TABLE TEMP19006 AS SELECT %1, count(*) AS 个数 FROM 资源储量 GROUP BY %1").arg(Key5));
    // Made from the reserve layout so that the quality rows' text codes are
    // stored, and compared, as the numbers of the reserve rows.
    check.Execute(QStringLiteral("CREATE TABLE TEMP19008 AS SELECT * FROM TEMP19006 WHERE 0"));
    // Only rows that name a component and are not mean rows count as quality data. Grouping leaves
    // one row for each key as stored in 质量.
    check.Execute(QStringLiteral("INSERT INTO TEMP19008 (%1, 个数) SELECT %1, count(*) FROM 质量 "
                                 "WHERE %2 AND 均值标识 = 0 GROUP BY %1")
                      .arg(Key5, QStringLiteral("trim(ifnull(组分名,''))<>''")));
    check.Execute(QStringLiteral("CREATE INDEX TEMP19008_键 ON TEMP19008 (%1)").arg(Key5));
    // A null 登记号 on the right side marks a reserve key that found no quality row, so 质量个数 is null
    // throughout this table.
    check.Execute(QStringLiteral("CREATE TABLE 无质量数据 AS SELECT a.登记号 AS 登记号, a.矿产代码 AS 矿产代码, "
                                 "a.统计对象 AS 统计对象, a.矿石类型 AS 矿石类型, a.矿石品级 AS 矿石品级, "
                                 "a.个数 AS 储量个数, b.个数 AS 质量个数 FROM TEMP19006 AS a "
                                 "LEFT JOIN TEMP19008 AS b ON %1 WHERE b.登记号 IS NULL")
                      .arg(Same_Key(QStringLiteral("a"), QStringLiteral("b"), Key5_List)));
    check.Execute(QStringLiteral("DROP TABLE TEMP19006"));
    check.Execute(QStringLiteral("DROP TABLE TEMP19008"));

    // Reserve rows of several ore types or grades without a mean-content row.
    check.Execute(QStringLiteral("CREATE TABLE TEMP19006 AS SELECT 登记号, 矿产代码, 统计对象, count(*) AS 个数 "
                                 "FROM (SELECT DISTINCT %1 FROM 资源储量) GROUP BY 登记号, 矿产代码, 统计对象")
                      .arg(Key5));
    // The count is of different pairs of ore type and grade. An ore with a single pair needs no
    // mean row and drops out; one with grades 1 and 2 of the same type has 2 and stays.
    check.Execute(QStringLiteral("DELETE FROM TEMP19006 WHERE 个数 = 1"));
    check.Execute(QStringLiteral("CREATE TABLE TEMP19008 AS SELECT 登记号, 矿产代码, 统计对象 FROM 质量 "
                                 "WHERE 均值标识 <> 0"));
    check.Execute(QStringLiteral("CREATE INDEX TEMP19008_键 ON TEMP19008 (登记号, 矿产代码, 统计对象)"));
    // NOT EXISTS asks only whether a mean row is there, so several mean rows for one ore do no
    // harm.
    check.Execute(QStringLiteral("CREATE TABLE 质量无对应均值 AS SELECT a.登记号 AS 登记号, a.矿产代码 AS 矿产代码, "
                                 "a.统计对象 AS 统计对象, a.个数 AS 个数 FROM TEMP19006 AS a "
                                 "WHERE NOT EXISTS (SELECT 1 FROM TEMP19008 AS b WHERE %1)")
                      .arg(Same_Key(QStringLiteral("a"), QStringLiteral("b"), Key3_List)));
    check.Execute(QStringLiteral("DROP TABLE TEMP19006"));
    check.Execute(QStringLiteral("DROP TABLE TEMP19008"));
    t.Commit();
    check.Forget_Schema();

    // Both headings of this group end with a single line break, so the first record follows
    // without the empty line used in the other groups.
    Report_Query(check, report, QStringLiteral("SELECT %1 FROM 无质量数据 ORDER BY %1").arg(Key5),
                 QStringLiteral("储量登记库DJK中有"), QStringLiteral("条记录有储量无对应质量数据!"), Crlf);
    Report_Query(
        check, report,
        QStringLiteral("SELECT 登记号, 矿产代码, 统计对象 FROM 质量无对应均值 ORDER BY 登记号, 矿产代码, 统计对象"),
        QStringLiteral("储量登记库DJK中有"), QStringLiteral("条记录储量有多类型、品级无对应质量均值数据!"), Crlf);
}

// Expects an open report and neither finishes nor closes it. On false no check has run and nothing
// was written; an exception may leave sections already written, and the caller then decides about
// the report.
bool Run_Checks(Connection &dbConn, const Check_Groups &groups, Check_Report &report)
{
    if (!Copy_To_Temp_DB(dbConn))
        return false;
    Connection check = Connection::Open(Check_Copy_Path());
    try {
        // These settings belong to a connection, not to the file, so those made while the copy was
        // filled are gone and must be set again.
        Tune_Check_Connection(check);
        for (const QString &table : Dropped_Tables)
            check.Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(Sql_Name(table)));
        check.Forget_Schema();
        if (groups.Required)
            Check_Required(check, report);
        if (groups.Numeric_Logic)
            Check_Numeric_Logic(check, report);
        if (groups.Consistency)
            Check_Consistency(check, report);
    } catch (...) {
        // The copy is closed before the error goes on, because Windows will not delete an open
        // file and the next run has to.
        check.Close();
        throw;
    }
    check.Close();
    return true;
}
