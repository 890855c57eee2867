// The reading of an Access file through libmdb into a SQLite file. It runs
// in the reader program (access_process.cpp), never in the program itself.
#include "db/access_reading.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTime>

#include <mdbtools.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "db/jet3_text.h"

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
    if (!f.open(QIODevice::ReadOnly))
        return h;
    const QByteArray b = f.read(0x18);
    h.size = f.size();
    if (b.size() < 0x18 || b[0] != 0 || b[1] != 1 || b[2] != 0 || b[3] != 0)
        return h;
    const QByteArray magic = b.mid(4, 16);
    const quint32 version = quint8(b[0x14]) | quint32(quint8(b[0x15])) << 8 | quint32(quint8(b[0x16])) << 16
                            | quint32(quint8(b[0x17])) << 24;
    if (magic == QByteArray("Standard Jet DB\0", 16))
        h.format = version == 0 ? Access_Format::Jet3 : version == 1 ? Access_Format::Jet4 : Access_Format::Ace;
    else if (magic == QByteArray("Standard ACE DB\0", 16))
        h.format = Access_Format::Ace;
    return h;
}

// libmdb's handle and table definitions, released on every path.
struct Mdb_Handle {
    MdbHandle *mdb = nullptr;
    ~Mdb_Handle()
    {
        if (mdb)
            mdb_close(mdb);
    }
};
struct Mdb_Table {
    MdbTableDef *table = nullptr;
    ~Mdb_Table()
    {
        if (table)
            mdb_free_tabledef(table);
    }
};

// Makes libmdb read the text of a Jet 3 file in the code page `name`.
bool Set_Jet3_Code_Page(MdbHandle *mdb, const QByteArray &name)
{
    const iconv_t in = iconv_open("UTF-8", name.constData());
    const iconv_t out = iconv_open(name.constData(), "UTF-8");
    if (in == iconv_t(-1) || out == iconv_t(-1)) {
        if (in != iconv_t(-1))
            iconv_close(in);
        if (out != iconv_t(-1))
            iconv_close(out);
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

template <typename T>
T Raw(const unsigned char *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);  // Jet stores little-endian, as this machine does
    return v;
}

// A Jet date: days since 1899-12-30; the fraction (taken positive also
// before that day) is the time of day.
QVariant Date_Value(double d)
{
    if (!std::isfinite(d) || std::fabs(d) > 3e6)
        return QVariant();
    const double whole = std::trunc(d);
    long long seconds = std::llround(std::fabs(d - whole) * 86400.0);
    QDate date = QDate(1899, 12, 30).addDays(qint64(whole));
    if (seconds >= 86400) {
        date = date.addDays(1);
        seconds -= 86400;
    }
    const QString day = date.toString(QStringLiteral("yyyy-MM-dd"));
    if (seconds == 0)
        return day;
    return day + QLatin1Char(' ') + QTime(0, 0).addSecs(int(seconds)).toString(QStringLiteral("hh:mm:ss"));
}

// A replication ID in the standard form {8-4-4-4-12}: three numbers stored
// little-endian, then eight bytes in their stored order.
QString Replication_Id_Text(const unsigned char *p)
{
    return QString::asprintf("{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", Raw<quint32>(p),
                             unsigned(Raw<quint16>(p + 4)), unsigned(Raw<quint16>(p + 6)), p[8], p[9], p[10], p[11],
                             p[12], p[13], p[14], p[15]);
}

QVariant Decimal_Value(const QByteArray &text, int scale)
{
    bool ok = false;
    if (scale == 0) {
        const qlonglong n = text.trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    const double d = text.trimmed().toDouble(&ok);
    return ok ? QVariant(d) : QVariant(QString::fromUtf8(text));
}

class Converter {
public:
    Converter(const QString &accessPath, const Access_Reading_Report &progress) : path_(accessPath), progress_(progress)
    {
    }

    void Run(Connection &out)
    {
        const Header header = Read_Header(path_);
        if (header.format == Access_Format::None)
            throw Access_Unreadable(path_, QStringLiteral("文件头不是 Access 数据库的文件头。"));
        if (header.format == Access_Format::Ace)
            throw Access_Unreadable(path_, QStringLiteral("Access 2007 及以后版本的数据库（.accdb）不能读取。"));
        file_size_ = header.size;
        const qint64 page = header.format == Access_Format::Jet3 ? Jet3_Page : Jet4_Page;
        // A truncated file ends inside a page, or before its catalog.
        if (header.size % page != 0 || header.size < page * 3)
            throw Access_Unreadable(path_, QStringLiteral("文件长度不对，文件可能不完整。"));

        Mdb_Handle h;
        h.mdb = mdb_open(QFile::encodeName(path_).constData(), MDB_NOFLAGS);
        if (!h.mdb)
            throw Access_Unreadable(path_);
        mdb_ = h.mdb;
        jet4_ = mdb_->f->jet_version == MDB_VER_JET4;
        if (mdb_->f->jet_version != MDB_VER_JET3 && !jet4_)
            throw Access_Unreadable(path_);
        Tick();
        if (!jet4_)
            Set_Jet3_Code_Page(mdb_, Jet3_Code_Page());
        mdb_set_bind_size(mdb_, Bind_Size);
        if (!mdb_read_catalog(mdb_, MDB_ANY))
            throw Access_Unreadable(path_, QStringLiteral("读不出表的目录。"));
        Tick();
        Check_Catalog_Complete();

        std::vector<MdbCatalogEntry *> entries;
        for (unsigned i = 0; i < mdb_->num_catalog; ++i) {
            auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb_->catalog, i));
            if (entry->object_type != MDB_TABLE || mdb_is_system_table(entry))
                continue;
            entries.push_back(entry);
        }

        std::vector<std::unique_ptr<Mdb_Table>> tables;
        for (MdbCatalogEntry *entry : entries) {
            auto t = std::make_unique<Mdb_Table>();
            t->table = mdb_read_table(entry);
            const QString name = QString::fromUtf8(entry->object_name);
            if (!t->table || !mdb_read_columns(t->table))
                throw Access_Unreadable(path_, QStringLiteral("读不出表“%1”。").arg(name));
            switch (Check_Pages(t->table)) {
            case Pages::Sound: break;
            case Pages::Missing:
                throw Access_Unreadable(path_, QStringLiteral("表“%1”的数据页缺失，文件可能不完整。").arg(name));
            case Pages::Damaged: throw Access_Unreadable(path_, QStringLiteral("表“%1”的数据页已损坏。").arg(name));
            }
            total_ += t->table->num_rows;
            tables.push_back(std::move(t));
            Tick();
        }

        Transaction tx(out);
        for (auto &t : tables)
            Copy_Table(out, t->table);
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
        if (!progress_)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (!last && now - reported_ < std::chrono::milliseconds(100))
            return;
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
        if (page == 0 || page == 1252)
            return Jet3_Text_Is_Gbk(Jet3_Text_Sample()) ? "GBK" : "CP1252";
        const QByteArray name = "CP" + QByteArray::number(page);
        const iconv_t known = iconv_open("UTF-8", name.constData());
        if (known == iconv_t(-1))
            return "GBK";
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
            if (std::none_of(stored.begin(), stored.end(), [](char c) { return uchar(c) >= 0x80; }))
                return;
            texts << stored;
            bytes += stored.size();
        };
        Mdb_Handle h;
        h.mdb = mdb_open(QFile::encodeName(path_).constData(), MDB_NOFLAGS);
        if (!h.mdb || !Set_Jet3_Code_Page(h.mdb, "ISO-8859-1"))
            return texts;
        mdb_set_bind_size(h.mdb, Bind_Size);
        if (!mdb_read_catalog(h.mdb, MDB_ANY))
            return texts;
        Tick();
        std::vector<MdbCatalogEntry *> tables;
        for (unsigned i = 0; i < h.mdb->num_catalog; ++i) {
            auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(h.mdb->catalog, i));
            keep(entry->object_name);
            if (entry->object_type == MDB_TABLE && !mdb_is_system_table(entry))
                tables.push_back(entry);
        }
        for (MdbCatalogEntry *entry : tables) {
            if (bytes >= Code_Page_Sample_Bytes)
                break;
            Mdb_Table t;
            t.table = mdb_read_table(entry);
            if (!t.table || !mdb_read_columns(t.table))
                continue;
            Tick();
            std::vector<Column_Plan> bound;
            bound.reserve(t.table->num_cols);  // libmdb keeps the address of each length
            for (unsigned i = 0; i < t.table->num_cols; ++i) {
                auto *col = static_cast<MdbColumn *>(g_ptr_array_index(t.table->columns, i));
                keep(col->name);
                if (col->col_type != MDB_TEXT && col->col_type != MDB_MEMO)
                    continue;
                Column_Plan &c = bound.emplace_back();
                c.buffer.assign(Bind_Size + 1, 0);
                if (mdb_bind_column(t.table, int(i) + 1, c.buffer.data(), &c.length) == -1)
                    bound.pop_back();
            }
            if (bound.empty())
                continue;
            mdb_rewind_table(t.table);
            qint64 rows = 0;
            while (bytes < Code_Page_Sample_Bytes && rows++ <= qint64(t.table->num_rows) + Rows_Past_Count
                   && mdb_fetch_row(t.table)) {
                for (const Column_Plan &c : bound)
                    if (c.length > 0 && size_t(c.length) < Bind_Size)
                        keep(QByteArray(c.buffer.data(), c.length));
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
        if (!t.table)
            throw Access_Unreadable(path_, QStringLiteral("表的目录不完整。"));
        switch (Check_Pages(t.table)) {
        case Pages::Sound: break;
        case Pages::Missing: throw Access_Unreadable(path_, QStringLiteral("表的目录不完整。"));
        case Pages::Damaged: throw Access_Unreadable(path_, QStringLiteral("表的目录已损坏。"));
        }
        if (mdb_->num_catalog == 0)
            throw Access_Unreadable(path_, QStringLiteral("表的目录已损坏。"));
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
        if (!table->usage_map || table->map_sz == 0)
            return Pages::Missing;
        if (mdb_read_alt_pg(mdb_, table->entry->table_pg) != size)
            return Pages::Missing;
        const guint32 mapPage = guint32(mdb_get_int32(mdb_->alt_pg_buf, mdb_->fmt->tab_usage_map_offset)) >> 8;
        if (mapPage == 0 || mapPage >= pages)
            return Pages::Missing;
        if (!dataPage(mapPage))
            return Pages::Damaged;
        guint32 last = 0;
        for (;;) {
            const gint32 next = mdb_map_find_next(mdb_, table->usage_map, unsigned(table->map_sz), last);
            if (next == 0)
                return Pages::Sound;
            if (next < 0 || guint32(next) <= last)
                return Pages::Damaged;
            if (guint32(next) >= pages)
                return Pages::Missing;
            if (!dataPage(guint32(next))
                || guint32(mdb_get_int32(mdb_->alt_pg_buf, 4)) != guint32(table->entry->table_pg))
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
        if (read < counted)
            shortfalls_ << Access_Row_Shortfall{table, counted, read};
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
                throw Access_Unreadable(path_, QStringLiteral("读不出表“%1”的字段“%2”。").arg(name, c.name));
            defs << Sql_Name(c.name) + QLatin1Char(' ') + c.declared;
            names << Sql_Name(c.name);
            marks << QStringLiteral("?");
        }
        out.Execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(Sql_Name(name), defs.join(QStringLiteral(", "))));
        if (cols.empty())
            return;
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(Sql_Name(name), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));

        mdb_rewind_table(table);
        std::vector<MdbField> fields(MDB_MAX_COLS);
        QVariantList values;
        qint64 rows = 0;
        while (mdb_fetch_row(table)) {
            if (++rows > qint64(table->num_rows) + Rows_Past_Count)  // a damaged page chain that loops
                throw Access_Unreadable(path_, QStringLiteral("表“%1”的数据页已损坏。").arg(name));
            int start = 0;
            size_t size = 0;
            if (mdb_find_row(mdb_, int(table->cur_row) - 1, &start, &size) != 0)
                throw Access_Unreadable(path_, QStringLiteral("表“%1”的数据页已损坏。").arg(name));
            start &= 0x1FFF;
            // A row keeps the columns the table had when it was written: one
            // written before a column was added stores fewer, and the later
            // ones are Null in it (a yes/no one No).
            const int stored = mdb_crack_row(table, start, size, fields.data());
            if (stored <= 0)
                throw Access_Unreadable(path_, QStringLiteral("表“%1”的记录已损坏。").arg(name));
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
        if (col->col_type == MDB_BOOL)
            return f.is_null ? 0 : -1;  // Jet keeps yes/no in the null mask
        if (f.is_null)
            return QVariant();
        const qint64 page = jet4_ ? Jet4_Page : Jet3_Page;
        const bool inPage = f.start >= 0 && f.siz >= 0 && qint64(f.start) + f.siz <= page;
        const unsigned char *p = mdb_->pg_buf + (inPage ? f.start : 0);
        auto fixed = [&](int bytes) {
            if (!inPage || f.siz < bytes)
                throw Access_Unreadable(path_, QStringLiteral("表“%1”字段“%2”的值已损坏。").arg(table, c.name));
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
            throw Access_Unreadable(path_, QStringLiteral("表“%1”字段“%2”的值太长，无法读取。").arg(table, c.name));
        return QByteArray(c.buffer.data(), c.length);
    }

    QString path_;
    const Access_Reading_Report &progress_;
    MdbHandle *mdb_ = nullptr;
    bool jet4_ = true;
    qint64 file_size_ = 0;
    qint64 total_ = 0;
    qint64 done_ = 0;
    std::chrono::steady_clock::time_point reported_;
    QList<Access_Row_Shortfall> shortfalls_;
};

}  // namespace

Access_Format Access_File_Format(const QString &path) { return Read_Header(path).format; }

bool Is_Access_File(const QString &path) { return Access_File_Format(path) != Access_Format::None; }

QString Access_Shortfall_Text(const Access_Row_Shortfall &shortfall)
{
    return QStringLiteral("表“%1”应有 %2 条记录，读出 %3 条。")
        .arg(shortfall.Table)
        .arg(shortfall.Counted)
        .arg(shortfall.Read);
}

QString Access_Unreadable_Text(const QString &path)
{
    return QStringLiteral("无法读取 Access 数据库文件“%1”：文件已损坏、不完整、已加密或版本不受支持。")
        .arg(QDir::toNativeSeparators(path));
}

Db_Error Access_Unreadable(const QString &path, const QString &why)
{
    QString text = Access_Unreadable_Text(path);
    if (!why.isEmpty())
        text += QStringLiteral("\n") + why;
    return Db_Error(Db_Err_Not_Database, text);
}

QList<Access_Row_Shortfall> Read_Access_Tables(const QString &accessPath, Connection &out,
                                               const Access_Reading_Report &report)
{
    Converter converter(accessPath, report);
    converter.Run(out);
    return converter.Shortfalls();
}
