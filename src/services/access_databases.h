#pragma once
// Access files in the places where the user names a database: the
// statistics database is read through a converted copy kept in the cache
// folder; an Access registration database is never opened as the
// registration database, but converted into a new Quarnel database made
// from the template. The Access file itself is never changed.
#include <QString>
#include <QStringList>

#include "db/access_file.h"
#include "db/database.h"
#include "services/record_tables.h"

class QWidget;

// The folder that keeps converted copies of statistics databases.
QString Statistics_Cache_Folder();

// Opens the statistics database at `path` read-only: a SQLite file as it
// is, never written; an Access file through its cached copy (made again
// when the file's size or time changed), which carries the indexes of
// Statistics_Copy_Indexes. The cache folder keeps, besides that copy, only
// the copy of the statistics database in use. Throws Db_Error.
Connection Open_Statistics_Database(const QString &path);

// The indexes a cached copy of a statistics database carries for the
// lookups made on it.
const QList<Copy_Index> &Statistics_Copy_Indexes();

// What the copy into a new database found.
struct Registration_Copy_Report {
    QStringList Left_Out;  // "[表]表字段[列]..." : columns the new database has no place for
    QStringList Too_Long;  // "[表]表字段[列] 登记号 X ..." : texts longer than their column
    long long Rows = 0;    // rows copied
    QStringList Missing;   // record tables the source lacks, in the template's order
};

// Copies the rows of every record table of the SQLite file `sourcePath`
// (a converted Access registration database) into `target`, a database
// made from the template, and 参数表's 省代码 (a record table the source
// lacks stays empty, and is reported). Columns are matched by name
// (letter case ignored). A column the target lacks, or of a kind the
// target's column cannot hold, is left out and reported. A text longer
// than its column is reported with its table, column and registration
// number, and then nothing is copied (false). One transaction; throws
// Db_Error, and then too nothing is copied.
bool Copy_Registration_Tables(Connection &target, const QString &sourcePath, Registration_Copy_Report &report);

// The file a converted registration database is written to: beside the
// Access file, "<name>(转换).mdb", numbered when that name is taken.
QString Converted_Database_Path(const QString &accessPath);

// Asks whether to convert the Access registration database, converts it
// into a new Quarnel database and tells the user the new file's name, and
// which record tables the Access file lacks (a damaged file can lose one).
// Returns the new file's path; empty when the user declined, the file
// could not be converted, or it holds no table 查明 and so is no
// registration database (said, and nothing left written). `afterwards`
// ends the message that names the new file: when it comes into use.
QString Convert_Access_Registration_Database(const QString &accessPath,
                                             const QString &afterwards = QStringLiteral("以后使用这个新数据库。"));

// Start-up: when the database to open (named by djk.ini, or the default
// djk.mdb) is an Access file, it is converted on the user's word and the
// new database is used and written into djk.ini; otherwise this run falls
// back to the default database, and says so. False when that default is the Access
// file itself: the program cannot go on (said).
bool Replace_Access_Database_At_Start();
