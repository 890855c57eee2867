// The conversion of Access files into SQLite files, through libmdb.
#include "db/access_file.h"

#include "db/database_files.h"
#include "db/jet3_text.h"

#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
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
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr qint64 Jet3_Page = 2048;
constexpr qint64 Jet4_Page = 4096;
// Rows read past a table's stored count before its pages are taken for a
// damaged chain that loops: the count can be stale, never by this much.
constexpr qint64 Rows_Past_Count = 1000000;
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

// Makes libmdb read the text of a Jet 3 file in the code page `name`.
bool Set_Jet3_Code_Page(MdbHandle *mdb, const QByteArray &name)
{
    const iconv_t in = iconv_open("UTF-8", name.constData());
    const iconv_t out = iconv_open(name.constData(), "UTF-8");
    if (in == iconv_t(-1) || out == iconv_t(-1)) {
        if (in != iconv_t(-1)) iconv_close(in);
        if (out != iconv_t(-1)) iconv_close(out);
        return false;
    }
    mdb_iconv_close(mdb);
    mdb->iconv_in = in;
    mdb->iconv_out = out;
    return true;
}

// The non-ASCII texts kept for judging a Jet 3 file's code page: enough to
// judge, without reading a large file twice.
constexpr qint64 Code_Page_Sample_Bytes = 64 * 1024;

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

// A replication ID in the standard form {8-4-4-4-12}: three numbers stored
// little-endian, then eight bytes in their stored order.
QString Replication_Id_Text(const unsigned char *p)
{
    return QString::asprintf("{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", Raw<quint32>(p), unsigned(Raw<quint16>(p + 4)),
                             unsigned(Raw<quint16>(p + 6)), p[8], p[9], p[10], p[11], p[12], p[13], p[14], p[15]);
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
        file_size_ = header.size;
        const qint64 page = header.format == Access_Format::Jet3 ? Jet3_Page : Jet4_Page;
        // A truncated file ends inside a page, or before its catalog.
        if (header.size % page != 0 || header.size < page * 3)
            throw Unreadable(path_, QStringLiteral("文件长度不对，文件可能不完整。"));

        Mdb_Handle h;
        h.mdb = mdb_open(QFile::encodeName(path_).constData(), MDB_NOFLAGS);
        if (!h.mdb) throw Unreadable(path_);
        mdb_ = h.mdb;
        jet4_ = mdb_->f->jet_version == MDB_VER_JET4;
        if (mdb_->f->jet_version != MDB_VER_JET3 && !jet4_) throw Unreadable(path_);
        Tick();
        if (!jet4_) Set_Jet3_Code_Page(mdb_, Jet3_Code_Page());
        mdb_set_bind_size(mdb_, Bind_Size);
        if (!mdb_read_catalog(mdb_, MDB_ANY)) throw Unreadable(path_, QStringLiteral("读不出表的目录。"));
        Tick();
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
            const QString name = QString::fromUtf8(entry->object_name);
            if (!t->table || !mdb_read_columns(t->table)) throw Unreadable(path_, QStringLiteral("读不出表“%1”。").arg(name));
            switch (Check_Pages(t->table)) {
            case Pages::Sound: break;
            case Pages::Missing: throw Unreadable(path_, QStringLiteral("表“%1”的数据页缺失，文件可能不完整。").arg(name));
            case Pages::Damaged: throw Unreadable(path_, QStringLiteral("表“%1”的数据页已损坏。").arg(name));
            }
            total_ += t->table->num_rows;
            tables.push_back(std::move(t));
            Tick();
        }

        Transaction tx(out);
        for (auto &t : tables) Copy_Table(out, t->table);
        tx.Commit();
        Tick(true);
    }

    // The tables that gave fewer rows than counted, every page of them sound.
    const QList<Access_Row_Shortfall> &Shortfalls() const { return shortfalls_; }

private:
    // Reports the reading's progress, after each step and row but at most
    // ten times a second (and once more at the end). A reading that stops
    // reporting is taken for stuck in a damaged file.
    void Tick(bool last = false)
    {
        if (!progress_) return;
        const auto now = std::chrono::steady_clock::now();
        if (!last && now - reported_ < std::chrono::milliseconds(100)) return;
        reported_ = now;
        progress_(done_, std::max(done_, total_));
    }

    // The code page Jet 3 text is read in: the header's, or GBK when the
    // header names one iconv does not know. Files made on Chinese systems
    // mostly name the Western 1252, or none, although their text is GBK;
    // Western files can name none too. So under 1252 or none the text
    // itself decides between GBK and 1252.
    QByteArray Jet3_Code_Page()
    {
        const int page = mdb_->f->code_page;
        if (page == 0 || page == 1252) return Jet3_Text_Is_Gbk(Jet3_Text_Sample()) ? "GBK" : "CP1252";
        const QByteArray name = "CP" + QByteArray::number(page);
        const iconv_t known = iconv_open("UTF-8", name.constData());
        if (known == iconv_t(-1)) return "GBK";
        iconv_close(known);
        return name;
    }

    // The names and texts of a Jet 3 file that hold bytes above ASCII, as
    // stored: read through a handle of its own that takes each byte for the
    // character of that number (ISO 8859-1), so that it goes back to the
    // byte unchanged.
    QList<QByteArray> Jet3_Text_Sample()
    {
        QList<QByteArray> texts;
        qint64 bytes = 0;
        auto keep = [&](const QByteArray &utf8) {
            const QByteArray stored = QString::fromUtf8(utf8).toLatin1();
            if (std::none_of(stored.begin(), stored.end(), [](char c) { return uchar(c) >= 0x80; })) return;
            texts << stored;
            bytes += stored.size();
        };
        Mdb_Handle h;
        h.mdb = mdb_open(QFile::encodeName(path_).constData(), MDB_NOFLAGS);
        if (!h.mdb || !Set_Jet3_Code_Page(h.mdb, "ISO-8859-1")) return texts;
        mdb_set_bind_size(h.mdb, Bind_Size);
        if (!mdb_read_catalog(h.mdb, MDB_ANY)) return texts;
        Tick();
        std::vector<MdbCatalogEntry *> tables;
        for (unsigned i = 0; i < h.mdb->num_catalog; ++i) {
            auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(h.mdb->catalog, i));
            keep(entry->object_name);
            if (entry->object_type == MDB_TABLE && !mdb_is_system_table(entry)) tables.push_back(entry);
        }
        for (MdbCatalogEntry *entry : tables) {
            if (bytes >= Code_Page_Sample_Bytes) break;
            Mdb_Table t;
            t.table = mdb_read_table(entry);
            if (!t.table || !mdb_read_columns(t.table)) continue;
            Tick();
            std::vector<Column_Plan> bound;
            bound.reserve(t.table->num_cols);  // libmdb keeps the address of each length
            for (unsigned i = 0; i < t.table->num_cols; ++i) {
                auto *col = static_cast<MdbColumn *>(g_ptr_array_index(t.table->columns, i));
                keep(col->name);
                if (col->col_type != MDB_TEXT && col->col_type != MDB_MEMO) continue;
                Column_Plan &c = bound.emplace_back();
                c.buffer.assign(Bind_Size + 1, 0);
                if (mdb_bind_column(t.table, int(i) + 1, c.buffer.data(), &c.length) == -1) bound.pop_back();
            }
            if (bound.empty()) continue;
            mdb_rewind_table(t.table);
            qint64 rows = 0;
            while (bytes < Code_Page_Sample_Bytes && rows++ <= qint64(t.table->num_rows) + Rows_Past_Count
                   && mdb_fetch_row(t.table)) {
                for (const Column_Plan &c : bound)
                    if (c.length > 0 && size_t(c.length) < Bind_Size) keep(QByteArray(c.buffer.data(), c.length));
                Tick();
            }
        }
        return texts;
    }

    // The catalog (MSysObjects), read whole: the tables it lists are the
    // tables copied, and one it lost would be missing from the copy without
    // a word. Its pages are checked as every table's, and it must give rows:
    // every file's catalog lists at least its own system tables.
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
        if (!t.table) throw Unreadable(path_, QStringLiteral("表的目录不完整。"));
        switch (Check_Pages(t.table)) {
        case Pages::Sound: break;
        case Pages::Missing: throw Unreadable(path_, QStringLiteral("表的目录不完整。"));
        case Pages::Damaged: throw Unreadable(path_, QStringLiteral("表的目录已损坏。"));
        }
        if (mdb_->num_catalog == 0) throw Unreadable(path_, QStringLiteral("表的目录已损坏。"));
        Note_Rows(QString::fromUtf8(objects.object_name), t.table->num_rows, mdb_->num_catalog);
    }

    enum class Pages { Sound, Missing, Damaged };

    // Whether the table's pages are all there and its own: its usage map
    // lies on a data page inside the file, and every page the map names is
    // inside the file and a data page of this table. The reader passes over
    // a page past the end, or one that is not the table's (a page of zeros),
    // without a word: a lost map reads as a table without pages, a lost data
    // page as one without its rows.
    Pages Check_Pages(MdbTableDef *table)
    {
        const int size = mdb_->fmt->pg_size;
        const guint32 pages = guint32(file_size_ / size);
        const auto dataPage = [&](guint32 page) {
            return mdb_read_alt_pg(mdb_, page) == size && mdb_->alt_pg_buf[0] == 0x01;
        };
        if (!table->usage_map || table->map_sz == 0) return Pages::Missing;
        if (mdb_read_alt_pg(mdb_, table->entry->table_pg) != size) return Pages::Missing;
        const guint32 mapPage = guint32(mdb_get_int32(mdb_->alt_pg_buf, mdb_->fmt->tab_usage_map_offset)) >> 8;
        if (mapPage == 0 || mapPage >= pages) return Pages::Missing;
        if (!dataPage(mapPage)) return Pages::Damaged;
        guint32 last = 0;
        for (;;) {
            const gint32 next = mdb_map_find_next(mdb_, table->usage_map, unsigned(table->map_sz), last);
            if (next == 0) return Pages::Sound;
            if (next < 0 || guint32(next) <= last) return Pages::Damaged;
            if (guint32(next) >= pages) return Pages::Missing;
            if (!dataPage(guint32(next)) || guint32(mdb_get_int32(mdb_->alt_pg_buf, 4)) != guint32(table->entry->table_pg))
                return Pages::Damaged;
            last = guint32(next);
            Tick();
        }
    }

    // A table read from sound pages with fewer rows than its stored count.
    // More rows than counted is a count left stale by a file closed
    // uncleanly, never a loss.
    void Note_Rows(const QString &table, qint64 counted, qint64 read)
    {
        if (read < counted) shortfalls_ << Access_Row_Shortfall{table, counted, read};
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
            if (++rows > qint64(table->num_rows) + Rows_Past_Count)  // a damaged page chain that loops
                throw Unreadable(path_, QStringLiteral("表“%1”的数据页已损坏。").arg(name));
            int start = 0;
            size_t size = 0;
            if (mdb_find_row(mdb_, int(table->cur_row) - 1, &start, &size) != 0)
                throw Unreadable(path_, QStringLiteral("表“%1”的数据页已损坏。").arg(name));
            start &= 0x1FFF;
            // A row keeps the columns the table had when it was written: one
            // written before a column was added stores fewer, and the later
            // ones are Null in it (a yes/no one No).
            const int stored = mdb_crack_row(table, start, size, fields.data());
            if (stored <= 0) throw Unreadable(path_, QStringLiteral("表“%1”的记录已损坏。").arg(name));
            values.clear();
            for (unsigned i = 0; i < table->num_cols; ++i) {
                if (cols[i].col->col_num >= stored)
                    values << (cols[i].col->col_type == MDB_BOOL ? QVariant(0) : QVariant());
                else
                    values << Value(cols[i], fields[i], name);
            }
            out.Execute(insert, values);
            ++done_;
            Tick();
        }
        Note_Rows(name, table->num_rows, rows);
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
        case MDB_REPID: fixed(16); return Replication_Id_Text(p);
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
    qint64 file_size_ = 0;
    qint64 total_ = 0;
    qint64 done_ = 0;
    std::chrono::steady_clock::time_point reported_;
    QList<Access_Row_Shortfall> shortfalls_;
};

} // namespace

Access_Format Access_File_Format(const QString &path) { return Read_Header(path).format; }

bool Is_Access_File(const QString &path) { return Access_File_Format(path) != Access_Format::None; }

QString Access_Shortfall_Text(const Access_Row_Shortfall &shortfall)
{
    return QStringLiteral("表“%1”应有 %2 条记录，读出 %3 条。").arg(shortfall.Table).arg(shortfall.Counted).arg(shortfall.Read);
}

QString Access_Unreadable_Text(const QString &path)
{
    return QStringLiteral("无法读取 Access 数据库文件“%1”：文件已损坏、不完整、已加密或版本不受支持。")
        .arg(QDir::toNativeSeparators(path));
}

namespace {

// The conversion runs in a child process: libmdb can crash or loop on a
// damaged file, and that must not take the program with it. The child
// writes the copy and reports on a pipe, one line a message:
//   "P <done> <total>"   rows copied so far, also while it reads on
//   "E <text>"           why the file cannot be read (newlines as \x1f)
//   "C <counted> <read> <table>"  at the end, a table that gave fewer rows
//                        than counted (newlines as \x1f)
// Its error output, libmdb's complaints, comes on a second pipe.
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

// How long a reading may go without reporting (Set_Access_Stall_Seconds).
int &Stall_Seconds()
{
    static int seconds = 15;
    return seconds;
}

// Room for reading a file beyond what the program holds when the reading
// starts: libmdb's pages and buffers, the columns' buffers, SQLite's cache.
// An OLE value is read whole, so the file's own size counts too.
constexpr qint64 Reading_Memory = qint64(1) << 30;
// The copy can be larger than the Access file (a yes/no value takes a bit
// there and up to two bytes in the copy, a Chinese character two bytes
// there and three here), but not without bound.
constexpr qint64 Copy_Size_Factor = 16;
constexpr qint64 Copy_Size_Room = qint64(256) << 20;

// The part file of the reading in this child, removed when the program
// goes away under it.
char g_part_file[4096];

// Newlines of a text sent on the pipe, and back.
QByteArray Line_Text(const QString &text) { return text.toUtf8().replace('\n', '\x1f'); }
QString Text_Of_Line(QByteArray line) { return QString::fromUtf8(line.replace('\x1f', '\n')); }

void On_Program_Gone(int)
{
    ::unlink(g_part_file);
    ::_exit(3);
}

// What the program's address space holds now, in bytes.
qint64 Virtual_Size()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    return statm.readLine().split(' ').value(0).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

// Bounds of the reading child, so that a file that sends libmdb into a
// loop cannot take the machine's memory or disk: it ends with the program
// that started it, its memory and the files it writes are limited, and it
// leaves no core dump.
void Bound_Child(pid_t program, const QString &part, qint64 accessSize)
{
    std::snprintf(g_part_file, sizeof g_part_file, "%s", QFile::encodeName(part).constData());
    // The program's death comes as SIGTERM, or first as SIGPIPE: its end
    // closes the pipes before the signal is sent, and a child writing
    // without pause writes into a closed pipe before it arrives.
    struct sigaction gone {};
    gone.sa_handler = On_Program_Gone;
    ::sigaction(SIGTERM, &gone, nullptr);
    ::sigaction(SIGPIPE, &gone, nullptr);
    sigset_t deaths;
    ::sigemptyset(&deaths);
    ::sigaddset(&deaths, SIGTERM);
    ::sigaddset(&deaths, SIGPIPE);
    ::sigprocmask(SIG_UNBLOCK, &deaths, nullptr);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != program) On_Program_Gone(0);  // gone before the line above

    if (const qint64 held = Virtual_Size(); held > 0) {
        const rlimit memory{rlim_t(held + Reading_Memory + 2 * accessSize), rlim_t(held + Reading_Memory + 2 * accessSize)};
        ::setrlimit(RLIMIT_AS, &memory);
    }
    const rlim_t copy = rlim_t(Copy_Size_Factor * accessSize + Copy_Size_Room);
    const rlimit files{copy, copy};
    ::setrlimit(RLIMIT_FSIZE, &files);
    ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with an error
    const rlimit core{0, 0};
    ::setrlimit(RLIMIT_CORE, &core);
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
        Converter converter(accessPath, report);
        converter.Run(out);
        out.Close();
        for (const Access_Row_Shortfall &s : converter.Shortfalls())
            Write_Line(fd, "C " + QByteArray::number(s.Counted) + ' ' + QByteArray::number(s.Read) + ' ' + Line_Text(s.Table));
    } catch (const Db_Error &e) {
        Write_Line(fd, "E " + Line_Text(e.Description));
        code = 1;
    } catch (...) {
        code = 2;
    }
    ::_exit(code);
}

// What libmdb writes to stderr while it reads a file: its only word on a
// page it could not read (past the end of a truncated file) or could not
// make sense of. It is read as it comes and only the first such complaint
// is kept: a damaged file can make the reader repeat one without end.
class Reader_Complaints {
public:
    void Take(const char *data, qsizetype size)
    {
        for (qsizetype i = 0; i < size; ++i) {
            if (data[i] == '\n')
                Line_Ended();
            else if (line_.size() < 512)
                line_ += data[i];
        }
    }
    // The first complaint that tells of a page that was not read whole.
    QString Fatal()
    {
        Line_Ended();
        return fatal_;
    }

private:
    void Line_Ended()
    {
        if (fatal_.isEmpty()) {
            const QString text = QString::fromLocal8Bit(line_).trimmed();
            for (const char *sign : {"beyond EOF", "reading page", "Unrecognized format"})
                if (text.contains(QLatin1String(sign))) fatal_ = text;
        }
        line_.clear();
    }
    QByteArray line_;
    QString fatal_;
};

// Reads what is there on a pipe that does not block (up to a bound, so
// that the reading is also watched while it writes without pause); false
// when it has closed.
bool Read_Pipe(int fd, const std::function<void(const char *, qsizetype)> &take)
{
    char buffer[4096];
    for (int i = 0; i < 256; ++i) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) return errno == EINTR || errno == EAGAIN;
        if (n == 0) return false;
        take(buffer, n);
    }
    return true;
}

} // namespace

void Set_Access_Stall_Seconds(int seconds) { Stall_Seconds() = seconds; }

void Convert_Access_File(const QString &accessPath, const QString &sqlitePath, const Access_Progress &progress,
                         const Access_Shortfall_Question &question)
{
    // Written beside the target under a name of its own and moved into
    // place only when whole, so a failure leaves nothing at sqlitePath.
    const QString part = sqlitePath + QStringLiteral(".part");
    Remove_Database_File(part);
    const QString cannotStart = QStringLiteral("无法启动 Access 数据库的转换。");
    int reports[2], complaints[2];
    if (::pipe2(reports, O_CLOEXEC) != 0) throw Db_Error(Db_Err_General, cannotStart);
    if (::pipe2(complaints, O_CLOEXEC) != 0) {
        ::close(reports[0]);
        ::close(reports[1]);
        throw Db_Error(Db_Err_General, cannotStart);
    }
    const qint64 accessSize = QFileInfo(accessPath).size();
    const pid_t program = ::getpid();
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(reports[0]);
        ::close(complaints[0]);
        Bound_Child(program, part, accessSize);
        ::dup2(complaints[1], 2);
        Run_Child(reports[1], accessPath, part);
    }
    ::close(reports[1]);
    ::close(complaints[1]);
    ::fcntl(reports[0], F_SETFL, O_NONBLOCK);
    ::fcntl(complaints[0], F_SETFL, O_NONBLOCK);
    if (pid < 0) {
        ::close(reports[0]);
        ::close(complaints[0]);
        throw Db_Error(Db_Err_General, cannotStart);
    }

    QByteArray pending, error;
    QList<Access_Row_Shortfall> shortfalls;
    Reader_Complaints complaint;
    qint64 done = 0, total = 0;
    bool cancelled = false, stuck = false, reporting = true, complaining = true;
    QElapsedTimer quiet;  // since the child last reported
    quiet.start();
    const auto takeReports = [&](const char *data, qsizetype size) {
        quiet.restart();
        pending.append(data, size);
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
            } else if (line.startsWith("C ")) {
                const QList<QByteArray> parts = line.mid(2).split(' ');
                const qsizetype name = 2 + parts.value(0).size() + 1 + parts.value(1).size() + 1;
                shortfalls << Access_Row_Shortfall{Text_Of_Line(line.mid(name)), parts.value(0).toLongLong(),
                                                   parts.value(1).toLongLong()};
            }
        }
    };
    const auto takeComplaints = [&](const char *data, qsizetype size) { complaint.Take(data, size); };
    while (reporting || complaining) {
        pollfd p[2] = {{reporting ? reports[0] : -1, POLLIN, 0}, {complaining ? complaints[0] : -1, POLLIN, 0}};
        const int ready = ::poll(p, 2, 100);
        if (ready < 0 && errno != EINTR) break;
        if (ready > 0) {
            if (p[0].revents) reporting = Read_Pipe(reports[0], takeReports);
            if (p[1].revents) complaining = Read_Pipe(complaints[0], takeComplaints);
        }
        // Called also while nothing comes, so that a conversion stuck in a
        // damaged file can be given up.
        if (progress && !progress(done, total)) {
            cancelled = true;
            break;
        }
        // A reading that reports nothing for long is stuck in a damaged
        // file (libmdb can loop on one without end).
        if (reporting && quiet.elapsed() > qint64(Stall_Seconds()) * 1000) {
            stuck = true;
            break;
        }
    }
    if (cancelled || stuck) ::kill(pid, SIGKILL);
    ::close(reports[0]);
    ::close(complaints[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const bool finished = !cancelled && !stuck && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const QString fatal = complaint.Fatal();
    if (!finished || !fatal.isEmpty()) {
        Remove_Database_File(part);
        if (cancelled)
            throw Db_Error(Db_Err_General, QStringLiteral("Access 数据库“%1”的转换已取消。").arg(QDir::toNativeSeparators(accessPath)));
        if (stuck) throw Unreadable(accessPath, QStringLiteral("读取停滞不前（文件中的数据已损坏）。"));
        if (!error.isEmpty()) throw Db_Error(Db_Err_Not_Database, QString::fromUtf8(error));
        if (!fatal.isEmpty()) throw Unreadable(accessPath, QStringLiteral("文件中有读不出的页（%1）。").arg(fatal));
        throw Unreadable(accessPath, QStringLiteral("读取时出错（文件中的数据已损坏）。"));
    }
    if (!shortfalls.isEmpty() && !(question && question(accessPath, shortfalls))) {
        Remove_Database_File(part);
        if (question)
            throw Db_Error(Db_Err_General, QStringLiteral("Access 数据库“%1”的转换已取消。").arg(QDir::toNativeSeparators(accessPath)));
        QStringList lines;
        for (const Access_Row_Shortfall &s : shortfalls) lines << Access_Shortfall_Text(s);
        throw Unreadable(accessPath, lines.join(QLatin1Char('\n')));
    }
    Remove_Database_File(sqlitePath);
    if (!QFile::rename(part, sqlitePath)) {
        Remove_Database_File(part);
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
        QCryptographicHash::hash(QFileInfo(path).absoluteFilePath().toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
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

} // namespace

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

Connection Open_Cached_Copy(const QString &path, const QString &cacheFolder, const QStringList &keep,
                            const QList<Copy_Index> &indexes)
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
            if (!file.isEmpty()) kept << Cache_Stem(file) + QLatin1Char('-');
        for (const QString &old : dir.entryList(
                 {QStringLiteral("*.sqlite"), QStringLiteral("*.sqlite.new"), QStringLiteral("*.sqlite.new.part")}, QDir::Files)) {
            const bool keepIt = old == name || std::any_of(kept.begin(), kept.end(), [&](const QString &k) {
                                    return old.startsWith(k) && !old.startsWith(stem);
                                });
            if (!keepIt) Remove_Database_File(dir.filePath(old));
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
