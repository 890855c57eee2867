#include "export/export_file.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>

#include <filesystem>

#include "common/paths.h"
#include "common/program_folder.h"
#include "db/database_files.h"
#include "platform/msgbox.h"
#include "platform/row_progress.h"
#include "services/db_connection.h"
#include "services/globals.h"
#include "services/program_files.h"

const QString Export_Folder_Name = QStringLiteral("导出数据");
const QString Export_Source_Alias = QStringLiteral("src");

namespace {

// Error numbers of file failures, as the error box shows them.
constexpr long File_Not_Found = 53;
constexpr long File_Access_Error = 75;

std::filesystem::path Fs_Path(const QString &path) { return std::filesystem::path(path.toStdU16String()); }

void Show_File_Error(long number, const QString &description)
{
    Show_Error_Box(number, QStringLiteral("Quarnel"), description);
}

}  // namespace

QString Export_Work_File() { return Program_File(Export_Work_File_Name); }

QString Export_Date_File_Name(const QDate &day)
{
    return QStringLiteral("%1年%2月%3日.mdb").arg(day.year()).arg(day.month()).arg(day.day());
}

QString Default_Export_Path(const QDate &day)
{
    return Program_Folder() + QLatin1Char('/') + Export_Folder_Name + QLatin1Char('/') + Export_Date_File_Name(day);
}

bool Refuse_Export_Target(const QString &target)
{
    if (Is_Database_In_Use(target) || Same_File(target, Export_Work_File()) || Same_File(target, Template_Path())) {
        Msg_Box(QStringLiteral("导出文件不能是正在使用的登记数据库、模板文件或导出工作文件，请重新指定导出文件！"),
                vbExclamation, QStringLiteral("提示"));
        return true;
    }
    return false;
}

Export_File::Export_File() = default;

Export_File::~Export_File() { Close_Work(); }

void Export_File::Close_Work()
{
    if (!work_.Is_Open())
        return;
    try {
        if (work_.In_Transaction())
            work_.Rollback();
    } catch (const Db_Error &) {
    }
    work_.Close();
}

bool Export_File::Make_Work_File()
{
    const QString source = Template_Path();
    const QString work = Export_Work_File();
    // The work file is written over and deleted: never the database in use
    // (a work file left by a failed export and then chosen as the
    // registration database, or a link to that database).
    if (Is_Database_In_Use(work)) {
        Msg_Box(QStringLiteral("导出工作文件“%1”就是正在使用的登记数据库，不能导出！\n"
                               "请先在参数设置中另选登记数据库。")
                    .arg(work),
                vbExclamation, QStringLiteral("提示"));
        return false;
    }
    if (!QFileInfo(source).isFile()) {
        Show_File_Error(File_Not_Found, QStringLiteral("找不到模板文件“%1”").arg(source));
        return false;
    }
    if (Refuse_Template_With_Registrations())
        return false;
    // A work file left by an earlier run goes first, by its name only (the
    // file a link points to stays as it is), so that the copy makes a new
    // file and never writes through one that is there; with it go its
    // journal and log, which SQLite would play into the new copy.
    if (!Remove_Database_File(work)) {
        Show_File_Error(File_Access_Error, QStringLiteral("无法删除原有的导出工作文件“%1”").arg(work));
        return false;
    }
    std::error_code ec;
    std::filesystem::copy_file(Fs_Path(source), Fs_Path(work), std::filesystem::copy_options::none, ec);
    if (ec) {
        Remove_Database_File(work);
        Show_File_Error(
            File_Access_Error,
            QStringLiteral("无法复制模板文件“%1”到“%2”：%3").arg(source, work, QString::fromStdString(ec.message())));
        return false;
    }
    // The template may be read-only; the work file is written.
    QFile::setPermissions(work, QFile::permissions(work) | QFile::WriteOwner);
    return true;
}

void Export_File::Open()
{
    work_ = Connection::Open(Export_Work_File());
    const QString dbPath = DB_Conn && DB_Conn->Is_Open() ? DB_Conn->Path() : DB_Full_Path();
    work_.Attach(dbPath, Export_Source_Alias, true);
    work_.Begin();
}

long long Export_File::Count_Rows(const QString &table, const Sql_Part &tail)
{
    return work_
        .Scalar(QStringLiteral("SELECT count(*) FROM %1.%2 AS s").arg(Export_Source_Alias, Sql_Name(table)) + tail.Text,
                tail.Params)
        .toLongLong();
}

long long Export_File::Copy_Rows(const QString &table, const Sql_Part &tail)
{
    return Copy_Rows_Counted(table, tail, false);
}

long long Export_File::Copy_Rows_Counted(const QString &table, const Sql_Part &tail, bool counted)
{
    const QList<Column_Info> target = work_.Columns(table);
    const QList<Column_Info> source = work_.Columns(Export_Source_Alias + QLatin1Char('.') + table);
    if (source.size() < target.size())
        throw Db_Error(Db_Err_No_Field, QStringLiteral("表“%1”的源数据只有 %2 个字段，导出文件需要 %3 个字段")
                                            .arg(table)
                                            .arg(source.size())
                                            .arg(target.size()));
    QStringList into, from;
    for (int i = 0; i < target.size(); ++i) {
        into << Sql_Name(target[i].Name);
        from << QStringLiteral("s.") + Sql_Name(source[i].Name);
    }
    if (counted && !from.isEmpty())
        from[0] = Row_Progress::Wrap(from[0]);
    const QString sql =
        QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM %4.%1 AS s")
            .arg(Sql_Name(table), into.join(QLatin1Char(',')), from.join(QLatin1Char(',')), Export_Source_Alias)
        + tail.Text;
    return work_.Execute(sql, tail.Params);
}

long long Export_File::Copy_Rows(const QString &table, const Sql_Part &tail, QProgressBar *bar)
{
    if (!bar)
        return Copy_Rows(table, tail);
    const long long count = Count_Rows(table, tail);
    if (count <= 0)
        return 0;
    const int max = count >= 32767 ? 32767 : int(count);
    bar->setRange(0, max);
    bar->setValue(0);
    bar->show();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    struct Hide {
        QProgressBar *b;
        ~Hide() { b->hide(); }
    } hide{bar};
    long long added = 0;
    {
        // The bar follows the rows and stops one short of its end, as a
        // row-by-row copy leaves it.
        Row_Progress progress(work_, bar, count, max - 1);
        added = Copy_Rows_Counted(table, tail, true);
    }
    bar->setValue(max - 1);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return added;
}

long long Export_File::Copy_Registration_Rows(const QString &table, const Sql_Part &tail, QProgressBar *bar,
                                              long long registrations)
{
    if (!bar || registrations <= 0)
        return Copy_Rows(table, tail);
    const int max = registrations >= 32767 ? 32767 : int(registrations);
    bar->hide();
    bar->setRange(0, max);
    bar->setValue(0);
    struct Hide {
        QProgressBar *b;
        ~Hide() { b->hide(); }
    } hide{bar};
    long long added = 0;
    {
        Row_Progress progress(work_, bar, registrations, max - 1, Row_Progress::Unit::Registrations);
        added = Copy_Rows_Counted(table, tail, true);
    }
    if (added > 0) {
        bar->setValue(max - 1);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    return added;
}

void Export_File::Finish()
{
    Write_Province_Code(work_);
    work_.Commit();
    work_.Detach(Export_Source_Alias);
    work_.Close();
}

void Export_File::Abandon()
{
    Close_Work();
    Remove_Work_File();
}

bool Export_File::Remove_Work_File()
{
    const QString work = Export_Work_File();
    return !Is_Database_In_Use(work) && Remove_Database_File(work);
}

bool Export_File::Copy_Out(const QString &target)
{
    // Copied beside the target first, so that a failed copy leaves an
    // existing file there as it was.
    const QString tmp = target + QStringLiteral(".copying");
    // One left by an earlier run goes by its name only: the copy makes a new
    // file and never writes through a link.
    QFile::remove(tmp);
    std::error_code ec;
    std::filesystem::copy_file(Fs_Path(Export_Work_File()), Fs_Path(tmp), std::filesystem::copy_options::none, ec);
    // The copy takes the place of the file at the target: a journal or log
    // of that file would be played into it.
    if (!ec)
        Remove_Database_Side_Files(target);
    if (!ec)
        std::filesystem::rename(Fs_Path(tmp), Fs_Path(target), ec);
    if (ec) {
        QFile::remove(tmp);
        Show_File_Error(File_Access_Error,
                        QStringLiteral("无法写入导出文件“%1”：%2").arg(target, QString::fromStdString(ec.message())));
        return false;
    }
    return true;
}

bool Export_File::Delete_Work_File()
{
    if (Remove_Work_File())
        return true;
    Show_File_Error(File_Access_Error, QStringLiteral("无法删除导出工作文件“%1”").arg(Export_Work_File()));
    return false;
}

bool Copy_Whole_Db_To(const QString &target)
{
    try {
        DB_Conn->Copy_To(target);
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
        return false;
    }
    return true;
}
