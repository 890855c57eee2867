/*
 * Opens the shared registration database, compares database files with the template, and reads and
 * writes the province code. Open_DB puts a new connection into DB_Conn, and Get_Sys_Para reads
 * through it, so it belongs after a successful Open_DB. The two version checks use local
 * connections and leave DB_Conn alone. Most failures end in a message box here, but
 * Read_Version_Text and Write_Province_Code let Db_Error through to the caller.
 */
#include "services/db_connection.h"

#include <limits>

#include "common/numbers.h"
#include "common/program_folder.h"
#include "db/access_file.h"
#include "db/database.h"
#include "platform/msgbox.h"
#include "services/field_conversion.h"
#include "services/globals.h"
#include "services/settings.h"

namespace {

const QString Registration_Table = QStringLiteral("查明");
const QString Version_Table = QStringLiteral("数据库参数");

}  // namespace

void Use_Registration_Cache(Connection &conn)
{
    try {
        conn.Set_Cache_Kib(Registration_Cache_Kib);
    } catch (const Db_Error &) {
        // The database works the same with SQLite's own cache, only slower.
    }
}

bool Open_DB()
{
    bool found = false;
    // Set before the attempt, so DB_Conn points to an object even when opening fails. The former
    // connection is destroyed here, and references to it end with it.
    DB_Conn = std::make_unique<Connection>();
    try {
        *DB_Conn = Connection::Open(DB_Full_Path());
        found = DB_Conn->Tables().contains(Registration_Table);
        if (found)
            Use_Registration_Cache(*DB_Conn);
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
    }
    // Reached after an exception too: `found` is still false then, so a file that opened but whose
    // tables could not be listed is closed as well.
    if (!found)
        DB_Conn->Close();
    return found;
}

void Get_Sys_Para()
{
    try {
        const Recordset rs = DB_Conn->Query(QStringLiteral("select * from 参数表 "));
        if (rs.Eof())
            return;
        const long long code = Round_Even(Val(Get_Field_Str(rs.Field(QStringLiteral("省代码")))));
        // Checked before the cast, which would otherwise change the value: 3000000000 does not
        // fit, the limit being 2147483647. The throw is caught just below, so it ends in the same
        // message as a failed query, with Province_Code unchanged.
        if (code < std::numeric_limits<qint32>::min() || code > std::numeric_limits<qint32>::max())
            throw Db_Error(Db_Err_Type_Mismatch, QStringLiteral("省代码超出范围"));
        Province_Code = qint32(code);
    } catch (const Db_Error &) {
        Msg_Box(QStringLiteral("取系统参数出错！"), vbCritical, QStringLiteral("错误"));
    }
}

QString Read_Version_Text(Connection &conn, const QStringList &tables)
{
    // Asking the table list first makes a database without this table count as having no version,
    // instead of failing in the query.
    if (!tables.contains(Version_Table))
        return {};
    const Recordset rs = conn.Query(QStringLiteral("select 版本号 from 数据库参数"));
    if (rs.Eof())
        return {};
    return Get_Field_Str(rs.Field(0));
}

QString Read_Version_Text(Connection &conn) { return Read_Version_Text(conn, conn.Tables()); }

bool Is_Older_Version(const QString &templateVersion, const QString &dbVersion)
{
    // Must come first: without a template version nothing is older, not even a database that has
    // no version either. Equal numbers are not older.
    if (templateVersion.isEmpty())
        return false;
    return dbVersion.isEmpty() || Val(dbVersion) < Val(templateVersion);
}

Version_Check Check_DB_Version()
{
    bool older = false;
    try {
        QString templateVersion;
        {
            // The inner block ends the template's connection before the database is opened; only
            // the text is kept.
            Connection templ = Connection::Open(Template_Path(), true);
            templateVersion = Read_Version_Text(templ);
        }
        Connection db = Connection::Open(DB_Full_Path(), true);
        const QStringList tables = db.Tables();
        if (!tables.contains(Registration_Table))
            return Version_Ok;
        older = Is_Older_Version(templateVersion, Read_Version_Text(db, tables));
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
        return Version_Ok;
    }
    if (!older)
        return Version_Ok;

    Msg_Box(QStringLiteral("当前连接的数据库词表比最新发布的旧！请先使用数据库升级转换模块来升级数据库！再启动此系统"),
            vbOKOnly, QStringLiteral("提示"));
    // Cleared before the two settings files are written, since the writers are handed no values
    // and the files are to come out empty. The local connections have already ended with the try
    // block.
    DB_File.clear();
    DB_Path.clear();
    TJK_File.clear();
    TJK_Path.clear();
    // The next start then falls back to the default database and no
    // statistics database. A settings file that cannot be rewritten would
    // bring the same database back, so say which one.
    Write_Settings_File(Djk_Ini_Name, &Write_Djk_Ini);
    Write_Settings_File(Tjk_Ini_Name, &Write_Tjk_Ini);
    return Version_Older;
}

qint16 Check_Import_Version(const QString &path)
{
    try {
        QString templateVersion;
        {
            Connection templ = Connection::Open(Template_Path(), true);
            templateVersion = Read_Version_Text(templ);
        }
        Connection file = Open_Readable_Database(path);  // an Access file through its converted copy
        const QStringList tables = file.Tables();
        // Tested before the version, so a file with neither 查明 nor a version is reported as no
        // registration database rather than as an older one.
        if (!tables.contains(Registration_Table))
            return Import_Version_Not_Djk;
        if (Is_Older_Version(templateVersion, Read_Version_Text(file, tables)))
            return Import_Version_Older;
        return Import_Version_Ok;
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
        return Import_Version_Error;
    }
}

void Write_Province_Code(Connection &conn) { Write_Province_Code(conn, QVariant(Province_Code)); }

void Write_Province_Code(Connection &conn, const QVariant &code)
{
    // A rowid is not Null, so a Null here means the table has no row and one is inserted.
    // Otherwise the rowid limits the update to that one row, and further rows keep their codes.
    const QVariant first = conn.Scalar(QStringLiteral("select rowid from 参数表 limit 1"));
    if (first.isNull())
        conn.Execute(QStringLiteral("insert into 参数表 (省代码) values (?)"), {code});
    else
        conn.Execute(QStringLiteral("update 参数表 set 省代码 = ? where rowid = ?"), {code, first});
}
