// The conversion of Access files into SQLite files, through libmdb.
#include "db/access_file.h"

#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>
#include <QTime>

#include <mdbtools.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr qint64 Jet3_Page = 2048;
constexpr qint64 Jet4_Page = 4096;
constexpr int Rows_Per_Block = 500;
// The buffer each column is read into: a memo of the 65,535 characters a
// form can enter, in UTF-8. A longer one cannot be read whole and fails the
// conversion rather than being cut.
constexpr size_t Bind_Size = 256 * 1024;

struct Header {
    Access_Format format = Access_Format::None;
    qint64 size = 0;
};

Header Read_Header(const QString &path)
{
    Header h;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return h;
    const QByteArray b = f.read(0x18);
    h.size = f.size();
    if (b.size() < 0x18 || b[0] != 0 || b[1] != 1 || b[2] != 0 || b[3] != 0) return h;
    const QByteArray magic = b.mid(4, 16);
    const quint32 version = quint8(b[0x14]) | quint32(quint8(b[0x15])) << 8 | quint32(quint8(b[0x16])) << 16
                            | quint32(quint8(b[0x17])) << 24;
    if (magic == QByteArray("Standard Jet DB\0", 16))
        h.format = version == 0 ? Access_Format::Jet3 : version == 1 ? Access_Format::Jet4 : Access_Format::Ace;
    else if (magic == QByteArray("Standard ACE DB\0", 16))
        h.format = Access_Format::Ace;
    return h;
}

Db_Error Unreadable(const QString &path, const QString &why = {})
{
    QString text = Access_Unreadable_Text(path);
    if (!why.isEmpty()) text += QStringLiteral("\n") + why;
    return Db_Error(Db_Err_Not_Database, text);
}

// libmdb's handle and table definitions, released on every path.
struct Mdb_Handle {
    MdbHandle *mdb = nullptr;
    ~Mdb_Handle()
    {
        if (mdb) mdb_close(mdb);
    }
};
struct Mdb_Table {
    MdbTableDef *table = nullptr;
    ~Mdb_Table()
    {
        if (table) mdb_free_tabledef(table);
    }
};

// Jet 3 text is in the code page of the header; GBK when it names none or
// one iconv does not know.
void Set_Jet3_Code_Page(MdbHandle *mdb)
{
    const int page = mdb->f->code_page;
    QByteArray name = page > 0 ? "CP" + QByteArray::number(page) : QByteArray();
    iconv_t in = name.isEmpty() ? iconv_t(-1) : iconv_open("UTF-8", name.constData());
    if (in == iconv_t(-1)) {
        name = "GBK";
        in = iconv_open("UTF-8", name.constData());
    }
    const iconv_t out = iconv_open(name.constData(), "UTF-8");
    if (in == iconv_t(-1) || out == iconv_t(-1)) {
        if (in != iconv_t(-1)) iconv_close(in);
        if (out != iconv_t(-1)) iconv_close(out);
        return;
    }
    mdb_iconv_close(mdb);
    mdb->iconv_in = in;
    mdb->iconv_out = out;
}

// What libmdb writes to stderr while it reads a file: its only word on a
// page it could not read (past the end of a truncated file) or could not
// make sense of. The text is kept from the terminal and read afterwards.
class Reader_Complaints {
public:
    Reader_Complaints()
    {
        std::fflush(stderr);
        file_ = std::tmpfile();
        saved_ = file_ ? dup(2) : -1;
        if (saved_ >= 0) dup2(fileno(file_), 2);
    }
    ~Reader_Complaints()
    {
        Restore();
        if (file_) std::fclose(file_);
    }
    // The first complaint that tells of a page that was not read whole.
    QString Fatal()
    {
        if (!file_) return {};
        std::fflush(stderr);
        std::rewind(file_);
        char line[512];
        while (std::fgets(line, sizeof line, file_)) {
            const QString text = QString::fromLocal8Bit(line).trimmed();
            for (const char *sign : {"beyond EOF", "reading page", "Unrecognized format"})
                if (text.contains(QLatin1String(sign))) return text;
        }
        return {};
    }

private:
    void Restore()
    {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        saved_ = -1;
    }
    std::FILE *file_ = nullptr;
    int saved_ = -1;
};

struct Column_Plan {
    MdbColumn *col = nullptr;
    QString name;
    QString declared;
    std::vector<char> buffer;
    int length = 0;
};

// A decimal's precision and scale. libmdb 1.0 reads the two bytes into
// each other's fields; the scale is never the larger.
int Precision(const MdbColumn *col) { return qMax(col->col_prec, col->col_scale); }
int Scale(const MdbColumn *col) { return qMin(col->col_prec, col->col_scale); }

QString Declared_Type_Of(const MdbColumn *col, bool jet4)
{
    switch (col->col_type) {
    case MDB_BOOL: return QStringLiteral("BOOLEAN");
    case MDB_BYTE: return QStringLiteral("BYTE");
    case MDB_INT: return QStringLiteral("INTEGER");
    case MDB_LONGINT:
    case MDB_COMPLEX: return QStringLiteral("LONG");
    case MDB_MONEY: return QStringLiteral("CURRENCY");
    case MDB_FLOAT: return QStringLiteral("SINGLE");
    case MDB_DOUBLE: return QStringLiteral("DOUBLE");
    case MDB_DATETIME: return QStringLiteral("DATETIME");
    case MDB_BINARY:
    case MDB_OLE: return QStringLiteral("BLOB");
    case MDB_TEXT: return QStringLiteral("TEXT(%1)").arg(jet4 ? col->col_size / 2 : col->col_size);
    case MDB_MEMO: return QStringLiteral("LONGTEXT");
    case MDB_REPID: return QStringLiteral("TEXT(38)");
    case MDB_NUMERIC: return QStringLiteral("DECIMAL(%1,%2)").arg(Precision(col)).arg(Scale(col));
    default: return QStringLiteral("LONGTEXT");
    }
}

template <typename T> T Raw(const unsigned char *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);  // Jet stores little-endian, as this machine does
    return v;
}

// A Jet date: days since 1899-12-30; the fraction (taken positive also
// before that day) is the time of day.
QVariant Date_Value(double d)
{
    if (!std::isfinite(d) || std::fabs(d) > 3e6) return QVariant();
    const double whole = std::trunc(d);
    long long seconds = std::llround(std::fabs(d - whole) * 86400.0);
    QDate date = QDate(1899, 12, 30).addDays(qint64(whole));
    if (seconds >= 86400) {
        date = date.addDays(1);
        seconds -= 86400;
    }
    const QString day = date.toString(QStringLiteral("yyyy-MM-dd"));
    if (seconds == 0) return day;
    return day + QLatin1Char(' ') + QTime(0, 0).addSecs(int(seconds)).toString(QStringLiteral("hh:mm:ss"));
}

QVariant Decimal_Value(const QByteArray &text, int scale)
{
    bool ok = false;
    if (scale == 0) {
        const qlonglong n = text.trimmed().toLongLong(&ok);
        if (ok) return n;
    }
    const double d = text.trimmed().toDouble(&ok);
    return ok ? QVariant(d) : QVariant(QString::fromUtf8(text));
}

class Converter {
public:
    using Report = std::function<void(qint64 done, qint64 total)>;
    Converter(const QString &accessPath, const Report &progress)
        : path_(accessPath), progress_(progress)
    {
    }

    void Run(Connection &out)
    {
        const Header header = Read_Header(path_);
        if (header.format == Access_Format::None) throw Unreadable(path_, QStringLiteral("文件头不是 Access 数据库的文件头。"));
        if (header.format == Access_Format::Ace)
            throw Unreadable(path_, QStringLiteral("Access 2007 及以后版本的数据库（.accdb）不能读取。"));
        const qint64 page = header.format == Access_Format::Jet3 ? Jet3_Page : Jet4_Page;
        // A truncated file ends inside a page, or before its catalog.
        if (header.size % page != 0 || header.size < page * 3)
            throw Unreadable(path_, QStringLiteral("文件长度不对，文件可能不完整。"));

        Reader_Complaints complaints;
        Mdb_Handle h;
        h.mdb = mdb_open(QFile::encodeName(path_).constData(), MDB_NOFLAGS);
        if (!h.mdb) throw Unreadable(path_);
        mdb_ = h.mdb;
        jet4_ = mdb_->f->jet_version == MDB_VER_JET4;
        if (mdb_->f->jet_version != MDB_VER_JET3 && !jet4_) throw Unreadable(path_);
        if (!jet4_) Set_Jet3_Code_Page(mdb_);
        mdb_set_bind_size(mdb_, Bind_Size);
        if (!mdb_read_catalog(mdb_, MDB_ANY)) throw Unreadable(path_, QStringLiteral("读不出表的目录。"));
        Check_Catalog_Complete();

        std::vector<MdbCatalogEntry *> entries;
        for (unsigned i = 0; i < mdb_->num_catalog; ++i) {
            auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb_->catalog, i));
            if (entry->object_type != MDB_TABLE || mdb_is_system_table(entry)) continue;
            entries.push_back(entry);
        }

        std::vector<std::unique_ptr<Mdb_Table>> tables;
        for (MdbCatalogEntry *entry : entries) {
            auto t = std::make_unique<Mdb_Table>();
            t->table = mdb_read_table(entry);
            if (!t->table || !mdb_read_columns(t->table))
                throw Unreadable(path_, QStringLiteral("读不出表“%1”。").arg(QString::fromUtf8(entry->object_name)));
            total_ += t->table->num_rows;
            tables.push_back(std::move(t));
        }

        Transaction tx(out);
        for (auto &t : tables) Copy_Table(out, t->table);
        if (const QString complaint = complaints.Fatal(); !complaint.isEmpty())
            throw Unreadable(path_, QStringLiteral("文件中有读不出的页（%1）。").arg(complaint));
        tx.Commit();
        if (progress_) progress_(done_, total_);
    }

private:
    // The catalog (MSysObjects) read whole: a file cut short loses the
    // pages of its later entries without any error from the reader.
    void Check_Catalog_Complete()
    {
        MdbCatalogEntry objects;
        std::memset(&objects, 0, sizeof objects);
        objects.mdb = mdb_;
        objects.object_type = MDB_TABLE;
        objects.table_pg = 2;
        std::snprintf(objects.object_name, sizeof objects.object_name, "%s", "MSysObjects");
        Mdb_Table t;
        t.table = mdb_read_table(&objects);
        if (!t.table || t.table->num_rows != mdb_->num_catalog)
            throw Unreadable(path_, QStringLiteral("表的目录不完整。"));
    }

    void Copy_Table(Connection &out, MdbTableDef *table)
    {
        const QString name = QString::fromUtf8(table->name);
        std::vector<Column_Plan> cols(table->num_cols);
        QStringList defs, names, marks;
        for (unsigned i = 0; i < table->num_cols; ++i) {
            Column_Plan &c = cols[i];
            c.col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, i));
            c.name = QString::fromUtf8(c.col->name);
            c.declared = Declared_Type_Of(c.col, jet4_);
            c.buffer.assign(Bind_Size + 1, 0);
            if (mdb_bind_column(table, int(i) + 1, c.buffer.data(), &c.length) == -1)
                throw Unreadable(path_, QStringLiteral("读不出表“%1”的字段“%2”。").arg(name, c.name));
            defs << Sql_Name(c.name) + QLatin1Char(' ') + c.declared;
            names << Sql_Name(c.name);
            marks << QStringLiteral("?");
        }
        out.Execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(Sql_Name(name), defs.join(QStringLiteral(", "))));
        if (cols.empty()) return;
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(Sql_Name(name), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));

        mdb_rewind_table(table);
        std::vector<MdbField> fields(MDB_MAX_COLS);
        QVariantList values;
        qint64 rows = 0;
        while (mdb_fetch_row(table)) {
            if (++rows > qint64(table->num_rows) + 1000000)  // a damaged page chain that loops
                throw Unreadable(path_, QStringLiteral("表“%1”的数据页已损坏。").arg(name));
            int start = 0;
            size_t size = 0;
            if (mdb_find_row(mdb_, int(table->cur_row) - 1, &start, &size) != 0)
                throw Unreadable(path_, QStringLiteral("表“%1”的数据页已损坏。").arg(name));
            start &= 0x1FFF;
            const int n = mdb_crack_row(table, start, size, fields.data());
            if (n <= 0 || unsigned(n) < table->num_cols)
                throw Unreadable(path_, QStringLiteral("表“%1”的记录已损坏。").arg(name));
            values.clear();
            for (unsigned i = 0; i < table->num_cols; ++i) values << Value(cols[i], fields[i], name);
            out.Execute(insert, values);
            if (++done_ % Rows_Per_Block == 0 && progress_) progress_(done_, total_);
        }
        // A table whose data pages are missing or damaged gives fewer rows
        // than its definition counts.
        if (rows != qint64(table->num_rows))
            throw Unreadable(path_, QStringLiteral("表“%1”应有 %2 条记录，读出 %3 条。").arg(name).arg(table->num_rows).arg(rows));
    }

    QVariant Value(Column_Plan &c, const MdbField &f, const QString &table)
    {
        MdbColumn *col = c.col;
        if (col->col_type == MDB_BOOL) return f.is_null ? 0 : -1;  // Jet keeps yes/no in the null mask
        if (f.is_null) return QVariant();
        const qint64 page = jet4_ ? Jet4_Page : Jet3_Page;
        const bool inPage = f.start >= 0 && f.siz >= 0 && qint64(f.start) + f.siz <= page;
        const unsigned char *p = mdb_->pg_buf + (inPage ? f.start : 0);
        auto fixed = [&](int bytes) {
            if (!inPage || f.siz < bytes)
                throw Unreadable(path_, QStringLiteral("表“%1”字段“%2”的值已损坏。").arg(table, c.name));
        };
        switch (col->col_type) {
        case MDB_BYTE: fixed(1); return int(p[0]);
        case MDB_INT: fixed(2); return int(Raw<qint16>(p));
        case MDB_LONGINT:
        case MDB_COMPLEX: fixed(4); return int(Raw<qint32>(p));
        case MDB_MONEY: fixed(8); return double(Raw<qint64>(p)) / 10000.0;
        case MDB_FLOAT: fixed(4); return double(Raw<float>(p));
        case MDB_DOUBLE: fixed(8); return Raw<double>(p);
        case MDB_DATETIME: fixed(8); return Date_Value(Raw<double>(p));
        case MDB_BINARY: fixed(0); return QByteArray(reinterpret_cast<const char *>(p), f.siz);
        case MDB_OLE: {
            size_t size = 0;
            void *data = mdb_ole_read_full(mdb_, col, &size);
            QByteArray bytes = data ? QByteArray(static_cast<const char *>(data), qsizetype(size)) : QByteArray("");
            free(data);
            return bytes;
        }
        case MDB_NUMERIC: return Decimal_Value(Bound(c, table), Scale(col));
        default: return QString::fromUtf8(Bound(c, table));
        }
    }

    QByteArray Bound(const Column_Plan &c, const QString &table) const
    {
        if (c.length < 0 || size_t(c.length) >= Bind_Size - 4)
            throw Unreadable(path_, QStringLiteral("表“%1”字段“%2”的值太长，无法读取。").arg(table, c.name));
        return QByteArray(c.buffer.data(), c.length);
    }

    QString path_;
    const Report &progress_;
    MdbHandle *mdb_ = nullptr;
    bool jet4_ = true;
    qint64 total_ = 0;
    qint64 done_ = 0;
};

} // namespace

Access_Format Access_File_Format(const QString &path) { return Read_Header(path).format; }

bool Is_Access_File(const QString &path) { return Access_File_Format(path) != Access_Format::None; }

QString Access_Unreadable_Text(const QString &path)
{
    return QStringLiteral("无法读取 Access 数据库文件“%1”：文件已损坏、不完整、已加密或版本不受支持。")
        .arg(QDir::toNativeSeparators(path));
}

namespace {

// The conversion runs in a child process: libmdb can crash or loop on a
// damaged file, and that must not take the program with it. The child
// writes the copy and reports on a pipe, one line a message:
//   "P <done> <total>"   rows copied so far
//   "E <text>"           why the file cannot be read (newlines as \x1f)
void Write_Line(int fd, const QByteArray &line)
{
    const QByteArray data = line + '\n';
    qsizetype at = 0;
    while (at < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + at, size_t(data.size() - at));
        if (n <= 0) return;
        at += n;
    }
}

[[noreturn]] void Run_Child(int fd, const QString &accessPath, const QString &part)
{
    // libmdb prints dumps of pages it cannot parse; they are no output of ours.
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, 1);
    int code = 0;
    try {
        Connection out = Connection::Create(part);
        out.Execute_Script(QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF"));
        const Converter::Report report = [fd](qint64 done, qint64 total) {
            Write_Line(fd, "P " + QByteArray::number(done) + ' ' + QByteArray::number(total));
        };
        Converter(accessPath, report).Run(out);
        out.Close();
    } catch (const Db_Error &e) {
        Write_Line(fd, "E " + e.Description.toUtf8().replace('\n', '\x1f'));
        code = 1;
    } catch (...) {
        code = 2;
    }
    ::_exit(code);
}

} // namespace

void Convert_Access_File(const QString &accessPath, const QString &sqlitePath, const Access_Progress &progress)
{
    // Written beside the target under a name of its own and moved into
    // place only when whole, so a failure leaves nothing at sqlitePath.
    const QString part = sqlitePath + QStringLiteral(".part");
    QFile::remove(part);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw Db_Error(Db_Err_General, QStringLiteral("无法启动 Access 数据库的转换。"));
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        throw Db_Error(Db_Err_General, QStringLiteral("无法启动 Access 数据库的转换。"));
    }
    if (pid == 0) {
        ::close(fds[0]);
        Run_Child(fds[1], accessPath, part);
    }
    ::close(fds[1]);

    QByteArray pending, error;
    qint64 done = 0, total = 0;
    bool cancelled = false, open = true;
    while (open) {
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, 100);
        if (ready < 0 && errno != EINTR) break;
        if (ready > 0) {
            char buffer[4096];
            const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                open = false;
            } else {
                pending.append(buffer, n);
                qsizetype end;
                while ((end = pending.indexOf('\n')) >= 0) {
                    const QByteArray line = pending.left(end);
                    pending.remove(0, end + 1);
                    if (line.startsWith("P ")) {
                        const QList<QByteArray> parts = line.mid(2).split(' ');
                        done = parts.value(0).toLongLong();
                        total = parts.value(1).toLongLong();
                    } else if (line.startsWith("E ")) {
                        error = line.mid(2).replace('\x1f', '\n');
                    }
                }
            }
        }
        // Called also while nothing comes, so that a conversion stuck in a
        // damaged file can be given up.
        if (progress && !progress(done, total)) {
            ::kill(pid, SIGKILL);
            cancelled = true;
            break;
        }
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const bool finished = !cancelled && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!finished) {
        QFile::remove(part);
        if (cancelled)
            throw Db_Error(Db_Err_General, QStringLiteral("Access 数据库“%1”的转换已取消。").arg(QDir::toNativeSeparators(accessPath)));
        if (!error.isEmpty()) throw Db_Error(Db_Err_Not_Database, QString::fromUtf8(error));
        throw Unreadable(accessPath, QStringLiteral("读取时出错（文件中的数据已损坏）。"));
    }
    QFile::remove(sqlitePath);
    if (!QFile::rename(part, sqlitePath)) {
        QFile::remove(part);
        throw Db_Error(Db_Err_General, QStringLiteral("无法写入文件“%1”。").arg(QDir::toNativeSeparators(sqlitePath)));
    }
}

// ---------------------------------------------------------------------------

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

void Convert_With_Progress(const QString &accessPath, const QString &sqlitePath)
{
    const Access_Progress progress = Progress_Maker() ? Progress_Maker()(accessPath) : Access_Progress();
    if (Converter_In_Use())
        Converter_In_Use()(accessPath, sqlitePath, progress);
    else
        Convert_Access_File(accessPath, sqlitePath, progress);
}

// The part of a cached copy's name that stands for the Access file.
QString Cache_Stem(const QString &path)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(QFileInfo(path).absoluteFilePath().toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

// A converted temporary copy: removed when the last connection on it closes.
struct Temporary_Copy {
    QString path;
    qint64 size = 0;
    QDateTime modified;
    ~Temporary_Copy() { QFile::remove(path); }
};

Connection Open_Holding(const std::shared_ptr<Temporary_Copy> &copy)
{
    Connection conn = Connection::Open(copy->path, true);
    conn.Hold(copy);
    return conn;
}

} // namespace

void Set_Access_Progress_Maker(Access_Progress_Maker maker) { Progress_Maker() = std::move(maker); }
void Set_Access_Converter(Access_Converter converter) { Converter_In_Use() = std::move(converter); }
const Access_Progress_Maker &Current_Access_Progress_Maker() { return Progress_Maker(); }

bool Open_Error_Names_Its_Cause(const QString &path, const Db_Error &e)
{
    return e.Sqlite_Code == SQLITE_READONLY_ROLLBACK || Is_Access_File(path);
}

Connection Open_Readable_Database(const QString &path)
{
    if (!Is_Access_File(path)) return Connection::Open_Untouched(path);
    static QHash<QString, std::weak_ptr<Temporary_Copy>> copies;
    const QFileInfo info(path);
    const QString key = info.canonicalFilePath();
    if (auto copy = copies.value(key).lock(); copy && copy->size == info.size() && copy->modified == info.lastModified())
        return Open_Holding(copy);

    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/quarnel_access_XXXXXX.sqlite"));
    file.setAutoRemove(false);
    if (!file.open()) throw Db_Error(Db_Err_General, QStringLiteral("无法建立临时文件：%1").arg(file.errorString()));
    auto copy = std::make_shared<Temporary_Copy>();
    copy->path = file.fileName();
    copy->size = info.size();
    copy->modified = info.lastModified();
    file.close();
    Convert_With_Progress(path, copy->path);
    copies.insert(key, copy);
    return Open_Holding(copy);
}

Connection Open_Cached_Copy(const QString &path, const QString &cacheFolder, const QStringList &keep)
{
    if (!Is_Access_File(path)) return Connection::Open_Untouched(path);
    const QFileInfo info(path);
    const QString stem = Cache_Stem(path);
    const QString name = QStringLiteral("%1-%2-%3.sqlite")
                             .arg(stem)
                             .arg(info.size())
                             .arg(info.lastModified().toMSecsSinceEpoch());
    QDir dir(cacheFolder);
    const QString copy = dir.filePath(name);
    if (!QFileInfo::exists(copy)) {
        if (!dir.mkpath(QStringLiteral(".")))
            throw Db_Error(Db_Err_General,
                           QStringLiteral("无法建立缓存文件夹“%1”。").arg(QDir::toNativeSeparators(cacheFolder)));
        Convert_With_Progress(path, copy);
        // Copies of earlier states of the same file, and of files no longer
        // in use, are of no more use. One still open stays readable to its
        // connection until that closes.
        QStringList kept;
        for (const QString &file : keep)
            if (!file.isEmpty()) kept << Cache_Stem(file) + QLatin1Char('-');
        for (const QString &old : dir.entryList({QStringLiteral("*.sqlite")}, QDir::Files)) {
            const bool keepIt = old == name || std::any_of(kept.begin(), kept.end(), [&](const QString &k) {
                                    return old.startsWith(k) && !old.startsWith(stem);
                                });
            if (!keepIt) dir.remove(old);
        }
    }
    return Connection::Open(copy, true);
}
