// Access files opened through converted copies: a temporary copy shared
// while open, and copies kept in a cache folder with their indexes.
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <algorithm>
#include <memory>

#include "db/access_file.h"
#include "db/database_files.h"

namespace {

Access_Progress_Maker &Progress_Maker()
{
    static Access_Progress_Maker maker;
    return maker;
}

Access_Converter &Converter_In_Use()
{
    static Access_Converter converter;
    return converter;
}

Access_Shortfall_Question &Shortfall_Question()
{
    static Access_Shortfall_Question question;
    return question;
}

void Convert_With_Progress(const QString &accessPath, const QString &sqlitePath)
{
    const Access_Progress progress = Progress_Maker() ? Progress_Maker()(accessPath) : Access_Progress();
    if (Converter_In_Use())
        Converter_In_Use()(accessPath, sqlitePath, progress);
    else
        Convert_Access_File(accessPath, sqlitePath, progress, Shortfall_Question());
}

// The part of a cached copy's name that stands for the Access file.
QString Cache_Stem(const QString &path)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(QFileInfo(path).absoluteFilePath().toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(16));
}

// A converted temporary copy: removed when the last connection on it closes.
struct Temporary_Copy {
    QString path;
    qint64 size = 0;
    QDateTime modified;
    ~Temporary_Copy() { Remove_Database_File(path); }
};

Connection Open_Holding(const std::shared_ptr<Temporary_Copy> &copy)
{
    Connection conn = Connection::Open(copy->path, true);
    conn.Hold(copy);
    return conn;
}

// The indexes the open database lacks and can carry: their table holds
// every one of their columns (names compare in any letter case).
QList<Copy_Index> Missing_Indexes(Connection &db, const QList<Copy_Index> &indexes)
{
    QList<Copy_Index> missing;
    for (const Copy_Index &index : indexes) {
        if (!db.Scalar(QStringLiteral("SELECT 1 FROM sqlite_schema WHERE type = 'index' AND name = ? COLLATE NOCASE"),
                       {index.Name})
                 .isNull())
            continue;
        if (!db.Has_Table(index.Table))
            continue;
        const QList<Column_Info> columns = db.Columns(index.Table);
        const bool all = std::all_of(index.Columns.begin(), index.Columns.end(), [&](const QString &name) {
            return std::any_of(columns.begin(), columns.end(),
                               [&](const Column_Info &c) { return c.Name.compare(name, Qt::CaseInsensitive) == 0; });
        });
        if (all)
            missing << index;
    }
    return missing;
}

// Makes the missing indexes on the SQLite file at `path`, in one
// transaction. Throws Db_Error.
void Make_Indexes(const QString &path, const QList<Copy_Index> &indexes)
{
    Connection db = Connection::Open(path, false);
    const QList<Copy_Index> missing = Missing_Indexes(db, indexes);
    if (missing.isEmpty())
        return;
    Transaction t(db);
    for (const Copy_Index &index : missing) {
        QStringList columns;
        for (const QString &c : index.Columns)
            columns << Sql_Name(c);
        db.Execute(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                       .arg(Sql_Name(index.Name), Sql_Name(index.Table), columns.join(QStringLiteral(", "))));
    }
    t.Commit();
}

// Puts the file `from` in the place of `to`, in one step.
void Replace_File(const QString &from, const QString &to)
{
    if (!Move_Database_File(from, to).isEmpty())
        throw Db_Error(Db_Err_General, QStringLiteral("无法写入文件“%1”。").arg(QDir::toNativeSeparators(to)));
}

// Copies in the cache that could not be given their indexes in this run
// (a full disk, say): read without them rather than tried at every opening.
QSet<QString> &Copies_Left_Unindexed()
{
    static QSet<QString> copies;
    return copies;
}

}  // namespace

void Set_Access_Progress_Maker(Access_Progress_Maker maker) { Progress_Maker() = std::move(maker); }
void Set_Access_Converter(Access_Converter converter) { Converter_In_Use() = std::move(converter); }
void Set_Access_Shortfall_Question(Access_Shortfall_Question question) { Shortfall_Question() = std::move(question); }
const Access_Progress_Maker &Current_Access_Progress_Maker() { return Progress_Maker(); }

bool Open_Error_Names_Its_Cause(const QString &path, const Db_Error &e)
{
    return e.Sqlite_Code == SQLITE_READONLY_ROLLBACK || Is_Access_File(path);
}

Connection Open_Readable_Database(const QString &path)
{
    if (!Is_Access_File(path))
        return Connection::Open_Untouched(path);
    static QHash<QString, std::weak_ptr<Temporary_Copy>> copies;
    const QFileInfo info(path);
    const QString key = info.canonicalFilePath();
    if (auto copy = copies.value(key).lock();
        copy && copy->size == info.size() && copy->modified == info.lastModified())
        return Open_Holding(copy);

    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/quarnel_access_XXXXXX.sqlite"));
    file.setAutoRemove(false);
    if (!file.open())
        throw Db_Error(Db_Err_General, QStringLiteral("无法建立临时文件：%1").arg(file.errorString()));
    auto copy = std::make_shared<Temporary_Copy>();
    copy->path = file.fileName();
    copy->size = info.size();
    copy->modified = info.lastModified();
    file.close();
    Convert_With_Progress(path, copy->path);
    copies.insert(key, copy);
    return Open_Holding(copy);
}

Connection Open_Cached_Copy(const QString &path, const QString &cacheFolder, const QStringList &keep,
                            const QList<Copy_Index> &indexes)
{
    if (!Is_Access_File(path))
        return Connection::Open_Untouched(path);
    const QFileInfo info(path);
    const QString stem = Cache_Stem(path);
    const QString name =
        QStringLiteral("%1-%2-%3.sqlite").arg(stem).arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
    QDir dir(cacheFolder);
    const QString copy = dir.filePath(name);
    // A copy is written, and given its indexes, under a name of its own and
    // moved into place only when whole.
    const QString fresh = copy + QStringLiteral(".new");
    const auto indexFresh = [&] {
        try {
            Make_Indexes(fresh, indexes);
            return true;
        } catch (const Db_Error &) {
            // The copy reads as well without them, only slower.
            Copies_Left_Unindexed().insert(copy);
            return false;
        }
    };
    if (!QFileInfo::exists(copy)) {
        if (!dir.mkpath(QStringLiteral(".")))
            throw Db_Error(Db_Err_General,
                           QStringLiteral("无法建立缓存文件夹“%1”。").arg(QDir::toNativeSeparators(cacheFolder)));
        Remove_Database_File(fresh);
        try {
            Convert_With_Progress(path, fresh);
        } catch (...) {
            Remove_Database_File(fresh);
            throw;
        }
        if (!indexes.isEmpty())
            indexFresh();
        Replace_File(fresh, copy);
        // Copies of earlier states of the same file, and of files no longer
        // in use, are of no more use, nor copies left unfinished (the part
        // file of a conversion that ended with the program). One still open
        // stays readable to its connection until that closes.
        QStringList kept;
        for (const QString &file : keep)
            if (!file.isEmpty())
                kept << Cache_Stem(file) + QLatin1Char('-');
        for (const QString &old : dir.entryList(
                 {QStringLiteral("*.sqlite"), QStringLiteral("*.sqlite.new"), QStringLiteral("*.sqlite.new.part")},
                 QDir::Files)) {
            const bool keepIt = old == name || std::any_of(kept.begin(), kept.end(), [&](const QString &k) {
                                    return old.startsWith(k) && !old.startsWith(stem);
                                });
            if (!keepIt)
                Remove_Database_File(dir.filePath(old));
        }
        return Connection::Open(copy, true);
    }
    Connection conn = Connection::Open(copy, true);
    if (indexes.isEmpty() || Copies_Left_Unindexed().contains(copy) || Missing_Indexes(conn, indexes).isEmpty())
        return conn;
    // A copy made before these indexes were asked for.
    conn.Close();
    Remove_Database_File(fresh);
    if (QFile::copy(copy, fresh) && indexFresh()) {
        Replace_File(fresh, copy);
    } else {
        Remove_Database_File(fresh);
        Copies_Left_Unindexed().insert(copy);
    }
    return Connection::Open(copy, true);
}
