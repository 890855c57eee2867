#pragma once
// Program-wide state: the shared database connection, the
// settings read at start-up and the values start-up gives the printing code.
// Each global carries its start value; Reset_Shell_Globals() puts them all
// back (tests call it between cases).
#include <QString>
#include <QtGlobal>

#include <memory>

class Connection;

// The one connection to the registration database. Never null: before the
// first Open_DB it holds a closed connection. Open_DB replaces the object, so
// code that keeps the connection beyond one call copies the Connection handle
// (copies share the open database) rather than a reference to *DB_Conn.
extern std::unique_ptr<Connection> DB_Conn;

// Folder and file name of the registration database; its path is
// DB_Path + "/" + DB_File. Start values: the program folder and "djk.mdb"
// (start-up then reads djk.ini).
extern QString DB_Path;
extern QString DB_File;

// Folder and file name of the statistics database (tjk.ini); both empty means
// that no statistics database is configured. Start values: empty.
extern QString TJK_Path;
extern QString TJK_File;

// 省代码 of 参数表 of the registration database; 0 until read.
extern qint32 Province_Code;

// "1": the navigator shows names; "0": it shows codes; start value empty.
extern QString View_Mode;

// The number of printers the program can print on (set by start-up); 0 before.
extern qint16 Printer_Count;

// The help file of the program folder (set by start-up; empty before).
extern QString Help_File;
// File name of the help file inside the program folder.
extern const QString Help_File_Name;

// Form-to-paper scale factors and the registration-number print flag of the
// printing code; start values 1.2, 1.5 and false.
extern float Print_Scale_X;
extern float Print_Scale_Y;
extern bool Print_DJH;

// The registration database's full path: DB_Path + "/" + DB_File.
QString DB_Full_Path();
// The statistics database's full path: TJK_Path + "/" + TJK_File.
QString TJK_Full_Path();

// A database's full path from its folder and file name, as the settings
// files hold them: joined with one "/" (a folder that ends in "/" gets no
// second one). A relative folder, written by hand into a settings file, lies
// in the program folder, wherever the program was started from; a folder
// written as Windows writes it (Is_Windows_Path) stays as it is.
QString Database_Full_Path(const QString &folder, const QString &file);

// The folder of a database file as the settings keep it: Get_Parent_Path,
// but "/" for a file directly in the root, whose folder would otherwise be
// an empty line in djk.ini or tjk.ini, which reading skips.
QString Database_Folder(const QString &path);

// Puts every global above back to its start value (DB_Path becomes the
// current program folder; DB_Conn a new closed connection).
void Reset_Shell_Globals();
