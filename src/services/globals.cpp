/*
 * Holds the program-wide settings and the shared connection, and joins folder and file name into
 * the two database paths. The paths are put together at each call, so a changed folder or file
 * name counts from the next call on.
 */
#include "services/globals.h"

#include <QDir>

#include "common/paths.h"
#include "common/program_folder.h"
#include "db/database.h"

std::unique_ptr<Connection> DB_Conn = std::make_unique<Connection>();
QString DB_Path;
QString DB_File = QStringLiteral("djk.mdb");
QString TJK_Path;
QString TJK_File;
qint32 Province_Code = 0;
QString View_Mode;
qint16 Printer_Count = 0;
QString Help_File;
const QString Help_File_Name = QStringLiteral("Stelvik.html");
float Print_Scale_X = 1.2f;
float Print_Scale_Y = 1.5f;
bool Print_DJH = false;

QString Database_Full_Path(const QString &folder, const QString &file)
{
    QString dir = folder;
    // Outside Windows, Qt takes a folder such as D:\data for a relative one; without the
    // Is_Windows_Path test it would be appended to the program folder.
    if (!dir.isEmpty() && QDir::isRelativePath(dir) && !Is_Windows_Path(dir))
        dir = QDir::cleanPath(Program_Folder() + QLatin1Char('/') + dir);
    return dir.endsWith(QLatin1Char('/')) ? dir + file : dir + QLatin1Char('/') + file;
}

QString Database_Folder(const QString &path)
{
    const QString parent = Get_Parent_Path(path);
    return parent.isEmpty() && path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : parent;
}

QString DB_Full_Path() { return Database_Full_Path(DB_Path, DB_File); }

QString TJK_Full_Path() { return Database_Full_Path(TJK_Path, TJK_File); }

void Reset_Shell_Globals()
{
    DB_Conn = std::make_unique<Connection>();
    // The folder is looked up when this runs, whereas the definition above leaves DB_Path empty.
    DB_Path = Program_Folder();
    DB_File = QStringLiteral("djk.mdb");
    TJK_Path.clear();
    TJK_File.clear();
    Province_Code = 0;
    View_Mode.clear();
    Printer_Count = 0;
    Help_File.clear();
    Print_Scale_X = 1.2f;
    Print_Scale_Y = 1.5f;
    Print_DJH = false;
}
