#include "services/access_databases.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

#include "common/paths.h"
#include "common/program_folder.h"
#include "db/access_file.h"
#include "db/database_files.h"
#include "platform/msgbox.h"
#include "services/database_file.h"
#include "services/db_connection.h"
#include "services/field_conversion.h"
#include "services/globals.h"
#include "services/settings.h"

namespace {

const QString Source_Alias = QStringLiteral("access_src");
const QString Key_Column = QStringLiteral("登记号");
// The table that makes a database a registration database.
const QString Registration_Kind_Table = QStringLiteral("查明");
// How many findings a message lists before it only counts the rest.
constexpr int Listed_Findings = 20;

// Whether the target column can take the source column's values as they are.
bool Holds(const Column_Info &target, const Column_Info &source)
{
    if (Is_Text_Type(target.Type) || Is_Memo_Type(target.Type))
        return !Is_Binary_Type(source.Type);
    const qint16 t = Field_Type_Class(target.Type), s = Field_Type_Class(source.Type);
    const bool targetNumber = t == Field_Class_Number || target.Type == Ado_Boolean;
    const bool sourceNumber = s == Field_Class_Number || source.Type == Ado_Boolean;
    if (targetNumber)
        return sourceNumber;
    if (t == Field_Class_Date)
        return s == Field_Class_Date;
    return target.Type == source.Type;
}

const Column_Info *Find_Column(const QList<Column_Info> &columns, const QString &name)
{
    for (const Column_Info &c : columns)
        if (c.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QString Listed(const QStringList &lines)
{
    QStringList shown = lines.mid(0, Listed_Findings);
    if (lines.size() > Listed_Findings)
        shown << QStringLiteral("……共 %1 处").arg(lines.size());
    return shown.join(QLatin1Char('\n'));
}

// The province code of the source's 参数表, Null when it has none.
QVariant Source_Province_Code(Connection &db)
{
    if (!db.Has_Table(QStringLiteral("参数表"), Source_Alias))
        return {};
    if (!Find_Column(db.Columns(Source_Alias + QStringLiteral(".参数表")), QStringLiteral("省代码")))
        return {};
    return db.Scalar(QStringLiteral("SELECT 省代码 FROM %1.参数表 LIMIT 1").arg(Source_Alias));
}

}  // namespace

QString Statistics_Cache_Folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/statistics");
}

Connection Open_Statistics_Database(const QString &path)
{
    // The copy of the statistics database in use stays while another file
    // is tried in its place.
    const QStringList keep = TJK_File.isEmpty() ? QStringList() : QStringList{TJK_Full_Path()};
    return Open_Cached_Copy(path, Statistics_Cache_Folder(), keep, Statistics_Copy_Indexes());
}

const QList<Copy_Index> &Statistics_Copy_Indexes()
{
    // The mine check at every save of a registration reads KCL_KS, and the
    // reserves dialog's comparison at its save reads KCL_ZYCL, each by the
    // mine's class number, the year and the mining-area number; without an
    // index each reads the whole table (a province's KCL_ZYCL holds about a
    // million rows). The area number comes last, so that one compared in
    // any letter case, through the range between its upper- and lower-case
    // spellings, still narrows the search.
    const QStringList columns{QStringLiteral("DJFLBH"), QStringLiteral("ND"), QStringLiteral("KQBH")};
    static const QList<Copy_Index> indexes{
        {QStringLiteral("quarnel_KCL_KS_DJFLBH_ND_KQBH"), QStringLiteral("KCL_KS"), columns},
        {QStringLiteral("quarnel_KCL_ZYCL_DJFLBH_ND_KQBH"), QStringLiteral("KCL_ZYCL"), columns},
    };
    return indexes;
}

bool Copy_Registration_Tables(Connection &target, const QString &sourcePath, Registration_Copy_Report &report)
{
    // Attached for writing, though only read: SQLite copies whole rows
    // between tables of the same make only from a file attached so. The
    // source is the converted copy of our own, never the Access file.
    target.Attach(sourcePath, Source_Alias, false);
    struct Detach_Source {
        Connection &db;
        ~Detach_Source()
        {
            try {
                db.Detach(Source_Alias);
            } catch (const Db_Error &) {
            }
        }
    } detach{target};

    Transaction tx(target);
    for (const QString &table : Registration_Record_Tables()) {
        if (!target.Has_Table(table))
            continue;
        // A table only, not a view: the copy may read its rows in their
        // rowid order.
        if (!target.Has_Table(table, Source_Alias)) {
            report.Missing << table;
            continue;
        }
        const QList<Column_Info> into = target.Columns(table);
        const QList<Column_Info> from = target.Columns(Source_Alias + QLatin1Char('.') + table);
        const bool keyed = Find_Column(from, Key_Column) != nullptr;
        QStringList names, exprs, lengths, over;
        QList<const Column_Info *> sized;
        for (const Column_Info &s : from) {
            const Column_Info *t = Find_Column(into, s.Name);
            if (!t || !Holds(*t, s)) {
                report.Left_Out << QStringLiteral("[%1]表字段[%2]%3")
                                       .arg(table, s.Name,
                                            t ? QStringLiteral("：类型（%1）与本系统数据库的（%2）不同")
                                                    .arg(s.Declared_Type, t->Declared_Type)
                                              : QStringLiteral("：本系统数据库中没有这个字段"));
                continue;
            }
            names << Sql_Name(t->Name);
            exprs << Sql_Name(s.Name);
            if (t->Type != Ado_VarWChar || t->Defined_Size <= 0)
                continue;
            sized << t;
            lengths << QStringLiteral("length(%1)").arg(Sql_Name(s.Name));
            over << QStringLiteral("length(%1) > %2").arg(Sql_Name(s.Name)).arg(t->Defined_Size);
        }
        if (names.isEmpty())
            continue;
        // The template's columns refuse a text longer than their size, so
        // the copy is tried at once; only when it is refused is the table
        // read again for every such text, to name them all.
        Transaction table_tx(target);
        try {
            // Columns that are the template's own, in its order, are copied
            // as whole rows, which SQLite can do without decoding them.
            const bool same =
                names.size() == into.size() && names.size() == from.size()
                && std::equal(into.begin(), into.end(), from.begin(), [](const Column_Info &a, const Column_Info &b) {
                       return a.Name == b.Name && a.Declared_Type == b.Declared_Type;
                   });
            const QString insert =
                same ? QStringLiteral("INSERT INTO main.%1 SELECT * FROM %2.%1").arg(Sql_Name(table), Source_Alias)
                     : QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM %4.%1 ORDER BY rowid")
                           .arg(Sql_Name(table), names.join(QLatin1Char(',')), exprs.join(QLatin1Char(',')),
                                Source_Alias);
            report.Rows += target.Execute(insert);
            table_tx.Commit();
            continue;
        } catch (const Db_Error &) {
            const int found = report.Too_Long.size();
            if (!sized.isEmpty()) {
                const Recordset longer = target.Query(
                    QStringLiteral("SELECT %1, rowid, %2 FROM %3.%4 WHERE %5 ORDER BY rowid")
                        .arg(keyed ? Sql_Name(Key_Column) : QStringLiteral("NULL"), lengths.join(QLatin1Char(',')),
                             Source_Alias, Sql_Name(table), over.join(QStringLiteral(" OR "))));
                for (Recordset r = longer; !r.Eof(); r.Move_Next()) {
                    const QString which = keyed ? QStringLiteral("登记号 %1").arg(Get_Field_Str(r.Field(0)))
                                                : QStringLiteral("第 %1 条记录").arg(r.Value(1).toLongLong());
                    for (int i = 0; i < sized.size(); ++i) {
                        const long long length = r.Value(2 + i).toLongLong();
                        if (length <= sized[i]->Defined_Size)
                            continue;
                        report.Too_Long << QStringLiteral("[%1]表字段[%2]%3：%4 个字符，最多 %5 个")
                                               .arg(table, sized[i]->Name, which)
                                               .arg(length)
                                               .arg(sized[i]->Defined_Size);
                    }
                }
            }
            if (report.Too_Long.size() == found)
                throw;  // refused for another reason
        }
    }
    if (!report.Too_Long.isEmpty())
        return false;  // the transaction rolls back
    const QVariant code = Source_Province_Code(target);
    if (!code.isNull())
        Write_Province_Code(target, code);
    tx.Commit();
    return true;
}

QString Converted_Database_Path(const QString &accessPath)
{
    const QFileInfo info(accessPath);
    const QDir dir = info.absoluteDir();
    QString path = dir.filePath(info.completeBaseName() + QStringLiteral("(转换).mdb"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(info.completeBaseName() + QStringLiteral("(转换%1).mdb").arg(n));
    return path;
}

QString Convert_Access_Registration_Database(const QString &accessPath, const QString &afterwards)
{
    const QString shown = QDir::toNativeSeparators(accessPath);
    if (Msg_Box(QStringLiteral("“%1”是 Access 数据库。本系统不直接使用 Access 数据库，"
                               "可以把它的数据转换到一个新建的本系统数据库中（原文件保持不变）。\n是否转换？")
                    .arg(shown),
                vbYesNo + vbQuestion, QStringLiteral("提示"))
        != vbYes)
        return {};

    Connection source;
    try {
        source = Open_Readable_Database(accessPath);
    } catch (const Db_Error &e) {
        Msg_Box(e.Description, vbExclamation, QStringLiteral("提示"));
        return {};
    }
    // A file without the table 查明 holds no registrations: made into a new
    // database it would be an empty one, announced as the user's data.
    if (!source.Tables().contains(Registration_Kind_Table)) {
        Msg_Box(QStringLiteral("Access 数据库“%1”非固体查明数据库（其中没有“查明”表），未转换，也未生成新数据库。")
                    .arg(shown),
                vbExclamation, QStringLiteral("提示"));
        return {};
    }
    const QString target = Converted_Database_Path(accessPath);
    if (!Create_Database_From_Template(target))
        return {};

    Registration_Copy_Report report;
    bool copied = false;
    try {
        Connection db = Connection::Open(target);
        copied = Copy_Registration_Tables(db, source.Path(), report);
        db.Close();
    } catch (const Db_Error &e) {
        Remove_Database_File(target);
        Msg_Box(QStringLiteral("Access 数据库“%1”转换失败，未生成新数据库。\n%2").arg(shown, e.Description),
                vbExclamation, QStringLiteral("提示"));
        return {};
    }
    if (!copied) {
        Remove_Database_File(target);
        Msg_Box(QStringLiteral("Access 数据库“%1”中以下数据超过本系统数据库字段的长度，未转换，也未生成新数据库：\n%2")
                    .arg(shown, Listed(report.Too_Long)),
                vbExclamation, QStringLiteral("提示"));
        return {};
    }
    QString text = QStringLiteral("Access 数据库“%1”已转换为本系统数据库：\n%2\n%3")
                       .arg(shown, QDir::toNativeSeparators(target), afterwards);
    if (!report.Missing.isEmpty())
        text += QStringLiteral("\n\nAccess 数据库中没有以下的表，新数据库中这些表没有记录：\n")
                + report.Missing.join(QStringLiteral("、"));
    if (!report.Left_Out.isEmpty())
        text += QStringLiteral("\n\n以下字段没有转换：\n") + Listed(report.Left_Out);
    Msg_Box(text, report.Missing.isEmpty() ? vbInformation : vbExclamation, QStringLiteral("提示"));
    return target;
}

bool Replace_Access_Database_At_Start()
{
    if (!File_Exist(DB_Full_Path()) || !Is_Access_File(DB_Full_Path()))
        return true;
    const QString access = DB_Full_Path();
    const QString converted = Convert_Access_Registration_Database(access);
    if (converted.isEmpty()) {
        // This run uses the default database; djk.ini keeps its lines.
        DB_File = Default_DB_File;
        DB_Path = Program_Folder();
        if (!File_Exist(DB_Full_Path()) || !Is_Access_File(DB_Full_Path())) {
            Msg_Box(QStringLiteral("本次使用默认数据库“%1”。").arg(QDir::toNativeSeparators(DB_Full_Path())),
                    vbInformation, QStringLiteral("提示"));
            return true;
        }
        // The default database is itself that Access file.
        Msg_Box(QStringLiteral("数据库“%1”是 Access 数据库，未转换就不能使用，程序结束。")
                    .arg(QDir::toNativeSeparators(access)),
                vbExclamation, QStringLiteral("提示"));
        return false;
    }
    DB_File = Get_File_Name(converted);
    DB_Path = Database_Folder(converted);
    Write_Settings_File(Djk_Ini_Name, &Write_Djk_Ini);
    return true;
}
