/*
 * Recognises the program's own files and the database in use, so that commands can keep their
 * hands off them. Paths are compared through Same_File instead of as strings. Two of the checks
 * only answer and leave the refusal to the caller; the template check also shows the message
 * itself.
 */
#include "services/program_files.h"

#include <QStringList>

#include "common/paths.h"
#include "common/program_folder.h"
#include "db/database.h"
#include "platform/msgbox.h"
#include "services/globals.h"
#include "services/record_tables.h"

const QString Template_File_Name = QStringLiteral("djk.sys");
const QString Default_DB_File = QStringLiteral("djk.mdb");
const QString Djk_Ini_Name = QStringLiteral("djk.ini");
const QString Tjk_Ini_Name = QStringLiteral("tjk.ini");
const QString View_Ini_Name = QStringLiteral("view.ini");
const QString Export_Work_File_Name = QStringLiteral("Export.mdb");
const QString Xml_Key_File_Name = QStringLiteral("key.sys");
const QString Xml_Value_File_Name = QStringLiteral("value.sys");

QString Template_Path() { return Program_File(Template_File_Name); }

QString Program_File_Kind(const QString &path)
{
    const struct {
        const QString &name;
        const char16_t *kind;
    } files[] = {
        {Template_File_Name, u"模板数据库"},
        {Export_Work_File_Name, u"导出工作文件"},
        {Xml_Key_File_Name, u"XML交换配置文件"},
        {Xml_Value_File_Name, u"XML交换配置文件"},
        {Djk_Ini_Name, u"设置文件"},
        {Tjk_Ini_Name, u"设置文件"},
        {View_Ini_Name, u"设置文件"},
    };
    if (path.trimmed().isEmpty())
        return {};
    // The first match decides, and each name is resolved against the program folder, so a djk.ini
    // in another folder is not recognised unless it is the same file.
    for (const auto &f : files)
        if (Same_File(path, Program_File(f.name)))
            return QString::fromUtf16(f.kind);
    return {};
}

bool Is_Database_In_Use(const QString &path)
{
    // The open file is asked about separately because DB_Path and DB_File can be changed while the
    // connection stays on the earlier file; both files then count as in use.
    if (DB_Conn && DB_Conn->Is_Open() && Same_File(path, DB_Conn->Path()))
        return true;
    // With no file name the full path would be just the folder and a slash, so nothing is
    // compared.
    return !DB_File.isEmpty() && Same_File(path, DB_Full_Path());
}

bool Refuse_Template_With_Registrations()
{
    const QString path = Template_Path();
    QStringList holding;
    try {
        Connection conn = Connection::Open(path, true);
        // Has_Table runs first so that a template lacking one of the tables is passed over instead
        // of failing in the query. One row is enough to decide, hence LIMIT 1.
        for (const QString &table : Registration_Record_Tables())
            if (conn.Has_Table(table) && !conn.Query(QStringLiteral("SELECT 1 FROM \"%1\" LIMIT 1").arg(table)).Eof())
                holding << table;
        conn.Close();
    } catch (const Db_Error &) {
        return false;
    }
    if (holding.isEmpty())
        return false;
    Msg_Box(QStringLiteral("模板数据库“%1”中存有登记数据（%2表），不能作为模板使用！\n请重新安装本系统的模板文件。")
                .arg(path, holding.join(QStringLiteral("、"))),
            vbCritical, QStringLiteral("错误"));
    return true;
}
