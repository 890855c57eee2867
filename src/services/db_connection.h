#pragma once
// The shared connection to the registration database and the checks made on
// database files: is it a registration database (it has a table 查明), how
// old are its word lists (数据库参数.版本号) against the template djk.sys, and
// the province code of 参数表.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

#include "services/program_files.h"

class Connection;

// The page cache of the registration database's connection, in KiB: room
// for the table 停办 with its indexes at 100,000 registrations (some 70 MB),
// so that the navigator's searches, which read the whole table, find its
// pages in memory after the first. Filled only as pages are read.
inline constexpr long Registration_Cache_Kib = 128 * 1024;
// Gives the connection that page cache (a failure leaves SQLite's own).
void Use_Registration_Cache(Connection &conn);

// Makes DB_Conn a new connection to DB_Path + "/" + DB_File and opens it.
// True when it is open and the database has a table 查明. A failure to open
// shows the error box first. When the result is false the connection is left
// closed, so nothing is ever read from or written to a file that is not a
// registration database.
bool Open_DB();

// Reads 省代码 of the first row of 参数表 through DB_Conn into Province_Code
// (Null reads as 0). No row: Province_Code keeps its value. Any failure
// shows "取系统参数出错！" and keeps the value.
void Get_Sys_Para();

// The version text of a database: 版本号 of the first row of 数据库参数, or
// "" when the table is missing (per `tables`, the database's table list) or
// has no row. Throws Db_Error.
QString Read_Version_Text(Connection &conn, const QStringList &tables);
// The version text of an open database (lists its tables itself).
QString Read_Version_Text(Connection &conn);

// Whether a database with version text `dbVersion` is older than the template
// with `templateVersion`: the template has a version, and the database has
// none or its leading number is smaller (1.10 is older than 1.9).
bool Is_Older_Version(const QString &templateVersion, const QString &dbVersion);

enum Version_Check {
    Version_Ok,     // go on (also after an error, which has been shown)
    Version_Older,  // the program must end now: the message has been shown,
                    // the database and statistics settings emptied and
                    // djk.ini and tjk.ini rewritten with two empty lines
};

// Checks the database named by DB_Path and DB_File against the template.
// A file without a table 查明 passes silently (opening it fails later).
Version_Check Check_DB_Version();

// Results of Check_Import_Version.
enum {
    Import_Version_Ok = 1,        // a registration database, not older
    Import_Version_Not_Djk = -2,  // no table 查明
    Import_Version_Older = -3,    // older than the template
    Import_Version_Error = -1,    // failure (the error box has been shown)
};
// Whether the file at `path` may be imported.
qint16 Check_Import_Version(const QString &path);

// Writes Province_Code into 省代码 of the first row of 参数表 of `conn`,
// adding a row when the table is empty. Throws Db_Error.
void Write_Province_Code(Connection &conn);
// Writes the given code likewise.
void Write_Province_Code(Connection &conn, const QVariant &code);
