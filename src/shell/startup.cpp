#include "shell/startup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdlib>

#include "common/paths.h"
#include "common/program_folder.h"
#include "platform/msgbox.h"
#include "platform/printers.h"
#include "shell/access_databases.h"
#include "shell/db_connection.h"
#include "shell/globals.h"
#include "shell/program_files.h"
#include "shell/settings.h"

namespace {

std::function<void()> &End_Action()
{
    static std::function<void()> action;
    return action;
}

} // namespace

void Set_Start_Values()
{
    Help_File = Program_File(Help_File_Name);
    Print_Scale_X = 1.2f;
    Print_Scale_Y = 1.5f;
    Printer_Count = Count_Printers();
    Print_DJH = false;
    DB_File = Default_DB_File;
    DB_Path = Program_Folder();
}

void Read_Settings_Files()
{
    const struct {
        const QString &name;
        Settings_Read (*read)(const QString &);
    } files[] = {{Djk_Ini_Name, &Read_Djk_Ini}, {Tjk_Ini_Name, &Read_Tjk_Ini}, {View_Ini_Name, &Read_View_Ini}};
    for (const auto &f : files) {
        const QString path = Program_File(f.name);
        if (f.read(path) == Settings_Unreadable)
            Msg_Box(QStringLiteral("无法读取设置文件“%1”，将使用默认设置。").arg(path), vbExclamation,
                    QStringLiteral("提示"));
    }
}

bool Create_Database_From_Template(const QString &target)
{
    const QString templ = Template_Path();
    if (!File_Exist(templ)) {
        Msg_Box(QStringLiteral("找不到模板数据库文件“%1”，无法创建数据库“%2”。\n请重新安装本系统。").arg(templ, target),
                vbCritical, QStringLiteral("错误"));
        return false;
    }
    if (Refuse_Template_With_Registrations())
        return false;
    const auto refuse = [&](const QString &reason) {
        Msg_Box(QStringLiteral("无法由模板数据库“%1”创建数据库“%2”：%3").arg(templ, target, reason), vbCritical,
                QStringLiteral("错误"));
        return false;
    };
    // Whatever stands at the target stays as it is: a file that could not
    // be opened is still somebody's database. The copy is made under a
    // temporary name beside it and only then given the target's name, which
    // succeeds only while nothing has that name; a copy that fails half-way
    // leaves no file of either name.
    const auto taken = [](const QString &path) {
        const QFileInfo at(path);
        return at.exists() || at.isSymLink();
    };
    const QString takenReason = QStringLiteral("该位置已有同名的文件或文件夹，不会覆盖它。");
    if (taken(target))
        return refuse(takenReason);
    const QFileInfo at(target);
    QFile source(templ);
    if (!source.open(QIODevice::ReadOnly))
        return refuse(source.errorString());
    QTemporaryFile copy(at.absolutePath() + QStringLiteral("/.") + at.fileName() + QStringLiteral(".XXXXXX"));
    if (!copy.open())
        return refuse(copy.errorString());
    while (!source.atEnd()) {
        const QByteArray block = source.read(1 << 20);
        if (block.isEmpty() && source.error() != QFile::NoError)
            return refuse(source.errorString());
        if (copy.write(block) != block.size())
            return refuse(copy.errorString());
    }
    if (!copy.flush())
        return refuse(copy.errorString());
    // The template may be installed read-only; the database is written to.
    copy.setPermissions(source.permissions() | QFile::ReadOwner | QFile::WriteOwner);
    // Once renamed, the file is the database and no longer the temporary copy.
    copy.setAutoRemove(false);
    if (!copy.rename(target)) {
        const QString reason = taken(target) ? takenReason : copy.errorString();
        copy.remove();
        return refuse(reason);
    }
    return true;
}

Startup_Status Choose_Database()
{
    if (!Replace_Access_Database_At_Start())
        return Startup_End;
    // A file of the program's own is never the registration database.
    const auto refuseDefault = [](const QString &kind) {
        Msg_Box(QStringLiteral("默认登记数据库“%1”是本系统的%2，不能作为登记数据库，程序结束。")
                    .arg(QDir::toNativeSeparators(DB_Full_Path()), kind),
                vbCritical, QStringLiteral("错误"));
        return Startup_End;
    };
    if (File_Exist(DB_Full_Path())) {
        const bool isDefault = DB_File == Default_DB_File && DB_Path == Program_Folder();
        const QString kind = Program_File_Kind(DB_Full_Path());
        if (kind.isEmpty()) {
            if (!isDefault && Check_DB_Version() == Version_Older)
                return Startup_End;
            return Startup_Go_On;
        }
        if (isDefault)
            return refuseDefault(kind);
        // The default database is used instead; djk.ini keeps its lines.
        Msg_Box(QStringLiteral("设置文件 %1 指定的登记数据库“%2”是本系统的%3，不能作为登记数据库！\n"
                               "本次使用默认数据库。")
                    .arg(Djk_Ini_Name, QDir::toNativeSeparators(DB_Full_Path()), kind),
                vbExclamation, QStringLiteral("提示"));
    }
    // Fall back to the default database; djk.ini keeps its lines.
    DB_File = Default_DB_File;
    DB_Path = Program_Folder();
    if (!File_Exist(DB_Full_Path()))
        return Create_Database_From_Template(DB_Full_Path()) ? Startup_Go_On : Startup_End;
    if (const QString kind = Program_File_Kind(DB_Full_Path()); !kind.isEmpty())
        return refuseDefault(kind);
    return Startup_Go_On;
}

Startup_Status Open_Database()
{
    if (!Open_DB()) {
        Msg_Box(QStringLiteral("数据库打开错误！请确认连接的数据库是否为登记库或是否已打开！"), vbExclamation,
                QStringLiteral("提示"));
        return Startup_End;
    }
    Get_Sys_Para();
    return Startup_Go_On;
}

Startup_Status Run_Startup()
{
    Set_Start_Values();
    Read_Settings_Files();
    if (Choose_Database() == Startup_End)
        return Startup_End;
    return Open_Database();
}

void End_Program()
{
    if (End_Action())
        End_Action()();
    else
        std::exit(0);
}

void Set_End_Program_Action(std::function<void()> action) { End_Action() = std::move(action); }
