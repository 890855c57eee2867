/*
 * Brings the program from nothing to an open registration database. Run_Startup sets defaults,
 * lets the settings files replace them, settles which database file to use and opens it. The steps
 * share the globals DB_Path and DB_File, so their order matters. Startup_End from a step means the
 * program must not go on; the step only returns it, and ending is left to the caller.
 */
#include "shell/startup.h"

#include <QDir>

#include <cstdlib>

#include "common/paths.h"
#include "common/program_folder.h"
#include "platform/msgbox.h"
#include "platform/printers.h"
#include "services/access_databases.h"
#include "services/database_file.h"
#include "services/db_connection.h"
#include "services/globals.h"
#include "services/program_files.h"
#include "services/settings.h"

namespace {

// The function-local static is built on first use, so it is ready even when called during static
// initialisation.
std::function<void()> &End_Action()
{
    static std::function<void()> action;
    return action;
}

}  // namespace

void Set_Start_Values()
{
    Help_File = Program_File(Help_File_Name);
    Print_Scale_X = 1.2f;
    Print_Scale_Y = 1.5f;
    Printer_Count = Count_Printers();
    Print_DJH = false;
    // These defaults must be in place before the settings files are read, as djk.ini may name
    // another database.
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
        // Only an unreadable file is reported; any other result passes silently, and the loop goes
        // on to the next file.
        if (f.read(path) == Settings_Unreadable)
            Msg_Box(QStringLiteral("无法读取设置文件“%1”，将使用默认设置。").arg(path), vbExclamation,
                    QStringLiteral("提示"));
    }
}

// Leaves DB_Path and DB_File naming the file to open when it returns Startup_Go_On. A named file
// that is missing or belongs to the program falls through to the default database at the end.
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
            // Only a database other than the default is version-checked here, and only
            // Version_Older stops the start.
            if (!isDefault && Check_DB_Version() == Version_Older)
                return Startup_End;
            return Startup_Go_On;
        }
        // Falling back would lead to this same file again, so the start ends here.
        if (isDefault)
            return refuseDefault(kind);
        // The default database is used instead; djk.ini keeps its lines.
        Msg_Box(QStringLiteral("设置文件 %1 指定的登记数据库“%2”是本系统的%3，不能作为登记数据库！\n"
                               "本次使用默认数据库。")
                    .arg(Djk_Ini_Name, QDir::toNativeSeparators(DB_Full_Path()), kind),
                vbExclamation, QStringLiteral("提示"));
    } else if (Is_Windows_Path(DB_Path) || Is_Windows_Path(DB_File)) {
        // A database djk.ini names by a Windows path (a settings file
        // brought from a Windows installation) cannot be reached here: say
        // so, rather than leave the user at the default database without a
        // word. Any other missing file is replaced silently.
        const QString named = DB_Path.endsWith(QLatin1Char('\\')) || DB_Path.isEmpty()
                                  ? DB_Path + DB_File
                                  : DB_Path + QLatin1Char('\\') + DB_File;
        // With DB_Path "D:\data" and DB_File "x.db" the message names "D:\data\x.db"; a folder
        // already ending in a backslash gets no second one.
        Msg_Box(QStringLiteral("设置文件 %1 指定的登记数据库“%2”是 Windows 下的路径，本机上找不到这个文件。\n"
                               "本次使用默认数据库，可在“参数设置”中重新选择登记数据库。")
                    .arg(Djk_Ini_Name, named),
                vbExclamation, QStringLiteral("提示"));
    }
    // Fall back to the default database; djk.ini keeps its lines.
    DB_File = Default_DB_File;
    DB_Path = Program_Folder();
    if (!File_Exist(DB_Full_Path()))
        return Create_Database_From_Template(DB_Full_Path()) ? Startup_Go_On : Startup_End;
    // The name has changed since the first test, so the default file needs its own check.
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
    // Runs only after Open_DB has succeeded; a failed open returns before it.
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

// With an action set, control returns to the caller once the action returns; std::exit does not
// return.
void End_Program()
{
    if (End_Action())
        End_Action()();
    else
        std::exit(0);
}

// Passing an empty function brings back the plain exit.
void Set_End_Program_Action(std::function<void()> action) { End_Action() = std::move(action); }
