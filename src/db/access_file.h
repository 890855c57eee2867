#pragma once
// Access (Jet 3 and Jet 4) databases that users bring — registration
// databases of other installations, exchange files, the statistics
// database — are read, never written: each is converted into a new SQLite
// file, and the rest of the program reads that copy as it reads its own
// databases. Quarnel writes only SQLite files.
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

#include "db/database.h"

enum class Access_Format {
    None,  // not an Access file (or unreadable)
    Jet3,  // Access 97
    Jet4,  // Access 2000 to 2003
    Ace,   // Access 2007 and later (.accdb): not readable here
};

// What the file's header says it is.
Access_Format Access_File_Format(const QString &path);
// Whether the file's header is an Access header, of any version.
bool Is_Access_File(const QString &path);

// Called as the rows are copied (rows copied so far, rows in all tables)
// and while the reading waits; false gives the conversion up.
using Access_Progress = std::function<bool(qint64 done, qint64 total)>;

// A table (the catalog "MSysObjects" among them) that gave fewer rows than
// the count its definition keeps, although every page it owns is sound.
// Access does not always lower the count when rows are deleted, so the
// file may be whole; but a row lost to damage inside a sound page (an
// overwritten row offset reads as a deleted row) shows only so.
struct Access_Row_Shortfall {
    QString Table;
    qint64 Counted = 0;
    qint64 Read = 0;
};
// "表“<table>”应有 <counted> 条记录，读出 <read> 条。"
QString Access_Shortfall_Text(const Access_Row_Shortfall &shortfall);
// Asked when the reading ends with such tables; true keeps the copy.
using Access_Shortfall_Question =
    std::function<bool(const QString &accessPath, const QList<Access_Row_Shortfall> &shortfalls)>;

// Writes a new SQLite file at sqlitePath holding every user table of the
// Access file: columns in their stored order, each with the declared type
// Quarnel's own schema uses for that kind of value:
//   text(n) -> TEXT(n), memo -> LONGTEXT, yes/no -> BOOLEAN (-1/0),
//   byte -> BYTE, integer -> INTEGER, long -> LONG, single -> SINGLE,
//   double -> DOUBLE, currency -> CURRENCY, decimal -> DECIMAL(p,s),
//   date/time -> DATETIME ('yyyy-MM-dd', with ' hh:mm:ss' when a time is
//   stored), binary and OLE objects -> BLOB, replication id -> TEXT(38)
//   ('{8-4-4-4-12}' in hexadecimal digits).
// Null stays Null, apart from "". A row written before a column was added
// to its table has that column Null (a yes/no one No). Jet 4 text is
// Unicode; Jet 3 text is read in the code page of the file's header; when
// the header gives none (0) or the Western 1252, in GBK if the file's names
// and texts read as GBK text (see jet3_text.h), else in 1252.
// A file that cannot be read (damaged, truncated, encrypted, not Access,
// .accdb), or a conversion given up, throws Db_Error naming the file, and
// no file is left at sqlitePath; a file already there is replaced only by
// a finished copy. Every page a table's usage map names (the catalog's
// included) must be a data page of that table, and the catalog must give
// rows; otherwise the file is damaged. Tables that give fewer rows than
// counted from sound pages are put to `question`: the copy is kept only
// when it answers true (without a question, the file is refused). The
// reading runs in the reader program (Access_Reader_Path), started afresh
// for each file, so that a file that makes libmdb crash or loop cannot take
// the program down: the reader's memory and file sizes are bounded, it ends
// with the program, and a reading that makes no progress for a while is
// given up as a damaged file. Without the reader program the conversion
// cannot start, and the error says where it was looked for.
void Convert_Access_File(const QString &accessPath, const QString &sqlitePath, const Access_Progress &progress = {},
                         const Access_Shortfall_Question &question = {});

// How long, in seconds, a reading may go without progress before it is
// given up (15 unless set; tests shorten it).
void Set_Access_Stall_Seconds(int seconds);

// The reader program, quarnel-access-reader: in the folder set here, or
// beside the running executable when none is set (the program folder).
// Tests and benchmarks, which run from other folders, set the build's
// program folder.
void Set_Access_Reader_Folder(const QString &folder);
QString Access_Reader_Path();
// The reader program's main: reads one Access file into a SQLite file for
// Convert_Access_File, reporting on its standard output.
int Access_Reader_Main(int argc, char **argv);

// The message for a file that cannot be converted.
QString Access_Unreadable_Text(const QString &path);

// Whether the error of opening a file the user brought says what is wrong
// with that file in words a user can act on (an Access file that cannot be
// converted, a SQLite file left half-written), so that the message shows
// it rather than only the general open failure.
bool Open_Error_Names_Its_Cause(const QString &path, const Db_Error &e);

// Opens a database file read-only. A SQLite file is opened as it is, left
// untouched (Connection::Open_Untouched); an Access file through a converted
// temporary copy, which is shared by the connections open on it meanwhile
// and removed when the last one closes.
// Throws Db_Error.
Connection Open_Readable_Database(const QString &path);

// An index a cached copy carries for the lookups made on it (a conversion
// writes tables without any index, and a lookup on such a table reads all
// of it).
struct Copy_Index {
    QString Name;
    QString Table;
    QStringList Columns;
};

// Opens an Access file through a copy kept in `cacheFolder`, converted
// again when the Access file's size or modification time changes (and a
// SQLite file as it is, never written). Read-only. Throws Db_Error. When a
// new copy is made, the folder keeps besides it only the copies of the
// files in `keep`: copies of earlier states of the file, and of files tried
// and left, go.
// The copy carries `indexes`: made once with the copy, before it takes its
// place, and on a copy already there that lacks them (then on a copy of it
// that replaces it, so that a copy in place is never left half-written).
// An index whose table or columns the file lacks is not made; one that
// cannot be made leaves the copy readable without it.
Connection Open_Cached_Copy(const QString &path, const QString &cacheFolder, const QStringList &keep = {},
                            const QList<Copy_Index> &indexes = {});

// The progress a conversion made by the two functions above reports to:
// the program shows a progress bar; without a maker nothing is shown.
using Access_Progress_Maker = std::function<Access_Progress(const QString &accessPath)>;
void Set_Access_Progress_Maker(Access_Progress_Maker maker);
const Access_Progress_Maker &Current_Access_Progress_Maker();

// The question a conversion made by the two functions above puts when
// tables give fewer rows than counted: the program asks the user; without
// one such a file is refused.
void Set_Access_Shortfall_Question(Access_Shortfall_Question question);

// What the two functions above convert with: Convert_Access_File, unless
// another converter is set (tests set one that writes a prepared SQLite
// file, since nothing here can write an Access file to convert); an empty
// one restores Convert_Access_File.
using Access_Converter =
    std::function<void(const QString &accessPath, const QString &sqlitePath, const Access_Progress &progress)>;
void Set_Access_Converter(Access_Converter converter);
