// Connections to SQLite database files.
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <limits>

#include "db/database_files.h"
#include "db/db_internal.h"
#include "db/row_step.h"
#include "db/statement_counts.h"

namespace {

// Opens SQLite files and runs SQL on them, turning values and errors into the program's own types.
// A Connection shares a Connection_State, which holds the handle, the prepared statements and the
// known table columns. SQL with parameters goes through Statement, which borrows from that cache,
// binds, steps, and resets when it goes out of scope; Run_Query copies the rows out before then,
// while For_Each_Row reads them in place from a statement of its own. Scripts and transaction
// commands go straight to sqlite3_exec. SQLite failures become Db_Error through Sqlite_Error,
// which must read the handle before another call on it replaces the message.
const size_t Statement_Cache_Size = 64;

// Statements run and prepared, for Db_Statements().
std::atomic<long long> statements_run{0};
std::atomic<long long> statements_prepared{0};

// sqlite3_exec, counted: it prepares and runs each statement of its text.
int Counted_Exec(sqlite3 *db, const char *sql, int (*callback)(void *, int, char **, char **), void *arg, char **err)
{
    // One call adds one to each count, however many statements its text holds.
    ++statements_run;
    ++statements_prepared;
    return sqlite3_exec(db, sql, callback, arg, err);
}

// A file path as a SQLite URI, so that opening and attaching never create a
// file and can be read-only.
QByteArray Uri_Of(const QString &path, bool readOnly)
{
    // Percent-encoding keeps characters of the file name from being read as URI syntax: a?b.db
    // becomes a%3Fb.db, so the first question mark is the one before mode.
    const QString abs = QFileInfo(path).absoluteFilePath();
    return "file:" + QUrl::toPercentEncoding(abs, "/") + (readOnly ? "?mode=ro" : "?mode=rw");
}

// Whether a journal or write-ahead log lies beside the file: a writer is at
// work on it, or one stopped half-way.
bool Journal_Beside(const QString &path)
{
    const QString abs = QFileInfo(path).absoluteFilePath();
    for (const char *suffix : {"-journal", "-wal"}) {
        const QFileInfo f(abs + QLatin1String(suffix));
        // An empty side file holds no pages to recover, so it does not count.
        if (f.exists() && f.size() > 0)
            return true;
    }
    return false;
}

// The URI of a file the user brings. Read-only alone still makes a -wal and
// a -shm beside a file in WAL mode (and cannot open it at all from a
// read-only folder); `immutable=1` reads the file without locking it and
// without any file beside it. That is sound while nobody writes the file,
// which holds for a file handed in to be read. With a journal or log beside
// it a writer is or was at work: then the plain read-only rules apply, which
// read what was committed and refuse a half-done write instead of rolling it
// back into the file.
QByteArray Untouched_Uri_Of(const QString &path)
{
    return Uri_Of(path, true) + (Journal_Beside(path) ? "" : "&immutable=1");
}

// Tries the quoted name first, then the argument of length(), then the part after the dot. "NOT
// NULL constraint failed: t.名称" has neither quotes nor length(), so the last pattern gives 名称. Of
// several columns the first is returned, and an empty string when no pattern fits.
QString Column_Of_Message(const QString &message)
{
    // `CHECK constraint failed: length("名称")<=50`, `NOT NULL constraint failed: t.名称`
    static const QRegularExpression quoted(QStringLiteral(R"(["`\[]([^"`\]]+)["`\]])"));
    auto m = quoted.match(message);
    if (m.hasMatch())
        return m.captured(1);
    static const QRegularExpression inLength(QStringLiteral(R"(length\s*\(\s*([^)\s]+)\s*\))"),
                                             QRegularExpression::CaseInsensitiveOption);
    m = inLength.match(message);
    if (m.hasMatch())
        return m.captured(1);
    static const QRegularExpression dotted(QStringLiteral(R"(failed:\s*[^.\s,]+\.([^\s,]+))"));
    m = dotted.match(message);
    if (m.hasMatch())
        return m.captured(1);
    return {};
}

}  // namespace

// Returns the error for the caller to throw. Without a handle the text comes from the code alone.
// The context, mostly a path, is added in brackets to the messages that go through `with`.
Db_Error Sqlite_Error(sqlite3 *db, int rc, const QString &context)
{
    const int ext = db ? sqlite3_extended_errcode(db) : rc;
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    // The low byte of an extended code is its primary code: 1299 (a NOT NULL failure) & 0xff is
    // 19, SQLITE_CONSTRAINT. The switch works whether or not the handle returns extended codes.
    const int primary = rc & 0xff;
    auto with = [&](const QString &text) {
        return context.isEmpty() ? text : QStringLiteral("%1（%2）").arg(text, context);
    };
    switch (primary) {
    case SQLITE_CONSTRAINT: {
        const QString column = Column_Of_Message(msg);
        if (ext == SQLITE_CONSTRAINT_CHECK) {
            static const QRegularExpression lengthCheck(
                QStringLiteral(R"(length\s*\(\s*["`\[]?([^"`\])]+)["`\]]?\s*\)\s*<=?\s*(\d+))"),
                QRegularExpression::CaseInsensitiveOption);
            const auto m = lengthCheck.match(msg);
            if (m.hasMatch()) {
                long limit = m.captured(2).toLong();
                // The message reports the longest length allowed: a rule length(x)<=50 gives 50,
                // and length(x)<51 also gives 50.
                if (msg.contains(QLatin1String("<")) && !msg.contains(QLatin1String("<=")))
                    --limit;
                return Db_Error(Db_Err_Too_Long,
                                QStringLiteral("字段“%1”的值太长（最多 %2 个字符）").arg(m.captured(1)).arg(limit), ext,
                                m.captured(1));
            }
            return Db_Error(Db_Err_Constraint,
                            column.isEmpty() ? QStringLiteral("数据不符合字段的取值规则：%1").arg(msg)
                                             : QStringLiteral("字段“%1”的值不符合取值规则：%2").arg(column, msg),
                            ext, column);
        }
        if (ext == SQLITE_CONSTRAINT_NOTNULL)
            return Db_Error(Db_Err_Constraint, QStringLiteral("字段“%1”不能为空：%2").arg(column, msg), ext, column);
        if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY)
            return Db_Error(Db_Err_Constraint, QStringLiteral("记录重复，违反了唯一索引：%1").arg(msg), ext, column);
        return Db_Error(Db_Err_Constraint, QStringLiteral("违反数据约束：%1").arg(msg), ext, column);
    }
    case SQLITE_NOTADB: return Db_Error(Db_Err_Not_Database, with(QStringLiteral("不是可识别的数据库格式")), ext);
    case SQLITE_CORRUPT: return Db_Error(Db_Err_General, with(QStringLiteral("数据库文件已损坏：%1").arg(msg)), ext);
    case SQLITE_CANTOPEN: return Db_Error(Db_Err_General, with(QStringLiteral("无法打开数据库文件")), ext);
    case SQLITE_READONLY:
        // A file opened to be read has the journal of an unfinished write
        // beside it: playing that back would change the file.
        if (ext == SQLITE_READONLY_ROLLBACK)
            return Db_Error(Db_Err_General,
                            with(QStringLiteral("数据库文件上次写入没有完成（旁边留有日志文件），读取它就要改动它，"
                                                "因此不能打开。请先用写入它的程序打开一次")),
                            ext);
        return Db_Error(Db_Err_Read_Only, with(QStringLiteral("数据库是只读的，不能写入")), ext);
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return Db_Error(Db_Err_General, with(QStringLiteral("数据库正被其他程序或操作使用")), ext);
    case SQLITE_FULL: return Db_Error(Db_Err_General, with(QStringLiteral("磁盘已满，无法写入数据库")), ext);
    case SQLITE_IOERR: return Db_Error(Db_Err_General, with(QStringLiteral("读写数据库文件出错：%1").arg(msg)), ext);
    case SQLITE_MISMATCH:
        return Db_Error(Db_Err_Type_Mismatch, with(QStringLiteral("数据类型不匹配：%1").arg(msg)), ext);
    case SQLITE_RANGE: return Db_Error(Db_Err_Syntax, with(QStringLiteral("参数个数与语句不符")), ext);
    case SQLITE_ERROR: {
        // SQLITE_ERROR is the general code, so a missing table or column can be told from a syntax
        // error by the message text alone.
        static const QRegularExpression noTable(QStringLiteral(R"(^no such table:\s*(.+)$)"));
        auto m = noTable.match(msg);
        if (m.hasMatch())
            return Db_Error(Db_Err_No_Table, QStringLiteral("找不到表“%1”").arg(m.captured(1)), ext);
        static const QRegularExpression noColumn(QStringLiteral(R"(^no such column:\s*(.+)$)"));
        m = noColumn.match(msg);
        if (m.hasMatch())
            return Db_Error(Db_Err_Syntax, QStringLiteral("找不到字段“%1”").arg(m.captured(1)), ext, m.captured(1));
        return Db_Error(Db_Err_Syntax, with(QStringLiteral("SQL 语句错误：%1").arg(msg)), ext);
    }
    default: return Db_Error(Db_Err_General, with(QStringLiteral("数据库错误：%1").arg(msg)), ext);
    }
}

// ---------------------------------------------------------------------------

Connection_State::~Connection_State() { Close(); }

// Statements are finalized first, because sqlite3_close_v2 keeps the database open until its last
// statement is gone. The held owner is released last, after the handle that may depend on it. Each
// field returns to its starting value, so a second call, such as the one from the destructor, does
// nothing more.
void Connection_State::Close()
{
    for (auto &c : lru)
        sqlite3_finalize(c.stmt);
    lru.clear();
    cache.clear();
    columns.clear();
    depth = 0;
    rowStep = nullptr;
    // A registered SQL function goes with its handle, so a later handle would need row_step again.
    rowStepMade = false;
    if (db)
        sqlite3_close_v2(db);
    db = nullptr;
    held.reset();
}

namespace {

Db_Error Closed_Error() { return Db_Error(Db_Err_Closed, QStringLiteral("数据库连接已关闭，不能执行此操作")); }

// A statement borrowed from the cache (or prepared for this one use) and
// reset when the borrow ends.
// Prepares one statement; a statement text holds one statement only.
sqlite3_stmt *Prepare_Statement(Connection_State &s, const QString &sql, unsigned flags)
{
    sqlite3_stmt *stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    const char *tail = nullptr;
    ++statements_prepared;
    const int rc = sqlite3_prepare_v3(s.db, text.constData(), int(text.size()), flags, &stmt, &tail);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        throw Sqlite_Error(s.db, rc);
    }
    // Blank text or a mere comment prepares without error but yields no statement.
    if (!stmt)
        throw Db_Error(Db_Err_Syntax, QStringLiteral("SQL 语句为空"));
    // SQLite compiles the first statement and points `tail` at the rest. "SELECT 1; SELECT 2"
    // leaves the second one there and is refused, where it would otherwise be silently skipped.
    // Blanks or one more semicolon may follow.
    if (tail && QByteArray(tail).trimmed().size() > 0 && QByteArray(tail).trimmed() != ";") {
        sqlite3_finalize(stmt);
        throw Db_Error(Db_Err_Syntax, QStringLiteral("一次只能执行一条 SQL 语句"));
    }
    return stmt;
}

// A statement prepared for one use only and finalized when it ends.
struct Own_Statement {};

// A statement borrowed from the cache (or prepared for this one use) and
// reset when the borrow ends.
class Statement {
public:
    // Two borrows of the same text at one time would share one sqlite3_stmt, and the end of either
    // would reset the other. A borrow must therefore end before the same text is run again.
    Statement(Connection_State &s, const QString &sql) : s_(s)
    {
        if (!s.db)
            throw Closed_Error();
        ++statements_run;
        auto it = s.cache.find(sql);
        if (it != s.cache.end()) {
            // Splicing relinks the list node without copying it, so the iterators kept in the map
            // stay valid while the entry becomes the most recently used.
            s.lru.splice(s.lru.begin(), s.lru, it->second);
            entry_ = &*it->second;
            stmt_ = entry_->stmt;
            return;
        }
        stmt_ = Prepare_Statement(s, sql, SQLITE_PREPARE_PERSISTENT);
        s.lru.push_front({sql, stmt_, {}, nullptr});
        s.cache[sql] = s.lru.begin();
        entry_ = &s.lru.front();
        // The 65th text pushes out the one unused for longest. The new entry stands at the front,
        // so it cannot be the one dropped. The map entry goes first, while the text in the list
        // node is still there to look it up.
        while (s.lru.size() > Statement_Cache_Size) {
            s.cache.erase(s.lru.back().sql);
            sqlite3_finalize(s.lru.back().stmt);
            s.lru.pop_back();
        }
    }
    // Not shared with the cache: a walk over rows may run while the same
    // text is run again meanwhile.
    Statement(Connection_State &s, const QString &sql, Own_Statement) : s_(s)
    {
        if (!s.db)
            throw Closed_Error();
        ++statements_run;
        stmt_ = Prepare_Statement(s, sql, 0);
        // Gives this statement the same kind of entry as a cached one, so First_Step works on
        // both, but no map or list knows of it.
        own_ = std::make_unique<Connection_State::Cached>(Connection_State::Cached{sql, stmt_, {}, nullptr});
        entry_ = own_.get();
    }
    ~Statement()
    {
        if (own_) {
            sqlite3_finalize(stmt_);
            return;
        }
        // The reset ends the statement's hold on the database; left pending, it would get in the
        // way of a rollback or a detach. Its return code repeats an error that Step has already
        // thrown.
        sqlite3_reset(stmt_);
        // Bindings survive a reset. Clearing them frees the copied texts and blobs and keeps them
        // from the next borrower.
        sqlite3_clear_bindings(stmt_);
    }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    sqlite3_stmt *get() const { return stmt_; }
    Connection_State::Cached &Entry() const { return *entry_; }

    void Bind(const QVariantList &params)
    {
        // SQLite treats a parameter without a value as NULL, so a list that is too short would run
        // and write nulls. The counts must match exactly.
        const int n = sqlite3_bind_parameter_count(stmt_);
        if (n != params.size())
            throw Db_Error(
                Db_Err_Syntax,
                QStringLiteral("参数个数与语句不符（语句需要 %1 个，给了 %2 个）").arg(n).arg(params.size()));
        for (int i = 0; i < n; ++i)
            Bind_One(i + 1, params[i]);
    }

    // Returns SQLITE_ROW or SQLITE_DONE and throws on any other code, so a loop may test for
    // SQLITE_ROW alone.
    int Step()
    {
        const int rc = sqlite3_step(stmt_);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            // The statement's own error code is the one to report.
            const int err = sqlite3_reset(stmt_);
            throw Sqlite_Error(s_.db, err != SQLITE_OK ? err : rc);
        }
        return rc;
    }

private:
    void Bind_One(int i, const QVariant &v)
    {
        int rc = SQLITE_OK;
        // The empty marker is stored as NULL, so the difference between the two does not survive a
        // write.
        if (v.isNull() || Is_Empty_Field_Value(v)) {
            rc = sqlite3_bind_null(stmt_, i);
        } else {
            switch (v.metaType().id()) {
            case QMetaType::Bool: rc = sqlite3_bind_int(stmt_, i, v.toBool() ? -1 : 0); break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Char:
            case QMetaType::SChar:
            case QMetaType::UChar:
            case QMetaType::Long:
            case QMetaType::ULong:
            case QMetaType::LongLong:
            case QMetaType::ULongLong: rc = sqlite3_bind_int64(stmt_, i, v.toLongLong()); break;
            case QMetaType::Double:
            case QMetaType::Float: rc = sqlite3_bind_double(stmt_, i, v.toDouble()); break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                // SQLITE_TRANSIENT makes SQLite take its own copy; the byte array is gone at the
                // end of this block, before the statement is stepped. Bind_Text relies on the
                // same.
                rc = sqlite3_bind_blob64(stmt_, i, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDate: rc = Bind_Text(i, v.toDate().toString(Qt::ISODate)); break;
            case QMetaType::QDateTime: {
                const QDateTime dt = v.toDateTime();
                // A time of midnight is dropped: 2024-03-05 00:00:00 is stored as 2024-03-05, and
                // Date_Value likewise gives a plain date for both forms. Both are zero-padded from
                // the year down, so the stored texts sort in order of time.
                rc = Bind_Text(i, dt.time() == QTime(0, 0) ? dt.date().toString(Qt::ISODate)
                                                           : dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
                break;
            }
            default: rc = Bind_Text(i, v.toString()); break;
            }
        }
        if (rc != SQLITE_OK)
            throw Sqlite_Error(s_.db, rc);
    }
    int Bind_Text(int i, const QString &text)
    {
        const QByteArray b = text.toUtf8();
        return sqlite3_bind_text64(stmt_, i, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    }

    Connection_State &s_;
    Connection_State::Cached *entry_ = nullptr;
    std::unique_ptr<Connection_State::Cached> own_;
    sqlite3_stmt *stmt_ = nullptr;
};

// Execute asks this to learn whether the remembered columns may be out of date. Eight characters
// are enough for the longest of these words.
bool Changes_Schema(sqlite3_stmt *stmt)
{
    if (sqlite3_stmt_readonly(stmt))
        return false;
    const QByteArray sql = QByteArray(sqlite3_sql(stmt)).trimmed().left(8).toUpper();
    return sql.startsWith("CREATE") || sql.startsWith("DROP") || sql.startsWith("ALTER") || sql.startsWith("ATTACH")
           || sql.startsWith("DETACH");
}

QString Column_Text(sqlite3_stmt *st, int i)
{
    // The length comes from SQLite and not from a closing zero byte, so text with a zero inside it
    // is kept whole. Numbers are turned into text by SQLite itself.
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
}

// The type of the result carries meaning: Type_By_Values takes a qlonglong as the sign of a wide
// column. 2147483647 comes back as an int, 2147483648 as a qlonglong.
QVariant Int_Value(sqlite3_int64 v)
{
    if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
        return int(v);
    return QVariant::fromValue<qlonglong>(v);
}

// Gives a QDate, a QDateTime, or the text itself when it names no real date or time, so a stored
// value that cannot be read is shown as it is and a query does not fail on it.
QVariant Date_Value(const QString &text)
{
    // The usual stored form, yyyy-MM-dd, without the pattern's cost.
    if (text.size() == 10 && text[4] == QLatin1Char('-') && text[7] == QLatin1Char('-')) {
        int parts[3] = {0, 0, 0};
        const int starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
        bool digits = true;
        for (int p = 0; p < 3 && digits; ++p)
            for (int k = starts[p]; k < starts[p] + lengths[p]; ++k) {
                const char16_t c = text[k].unicode();
                if (c < u'0' || c > u'9') {
                    digits = false;
                    break;
                }
                parts[p] = parts[p] * 10 + (c - u'0');
            }
        // Ten characters with digits in all the right places settle the matter here, valid or not:
        // 2023-02-30 goes back as text. A non-digit leaves it to the pattern below.
        if (digits) {
            const QDate d(parts[0], parts[1], parts[2]);
            if (!d.isValid())
                return text;
            return d;
        }
    }
    // Takes looser forms too: months, days and hours of one digit, a T between the parts, seconds
    // left out. A fraction is matched but dropped, so 7:08:09.250 reads as 07:08:09.
    static const QRegularExpression re(
        QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2})(?:\.\d+)?)?)?$)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return text;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid())
        return text;
    if (m.captured(4).isEmpty())
        return d;
    const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!t.isValid())
        return text;
    // Pairs with Bind_One, which stores a midnight value as a bare date.
    if (t == QTime(0, 0))
        return d;
    return QDateTime(d, t);
}

// The value of column i of the current row, read by the column's type.
QVariant Read_Value(sqlite3_stmt *st, int i, int type)
{
    const int storage = sqlite3_column_type(st, i);
    switch (storage) {
    case SQLITE_NULL: return {};
    case SQLITE_BLOB:
        // The bytes are copied, because SQLite's pointer does not outlive the next step.
        return QByteArray(reinterpret_cast<const char *>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i));
    case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(st, i);
        switch (type) {
        case Ado_Single:
        case Ado_Double:
        case Ado_Currency:
        case Ado_Decimal:
        // SQLite may keep a whole number as an integer even in a column of reals; a stored 5 comes
        // back as 5.0, so one column does not mix two types.
        case Ado_Numeric: return double(v);
        case Ado_VarWChar:
        case Ado_LongVarWChar:
        case Ado_Char:
        case Ado_WChar:
        case Ado_VarChar:
        case Ado_LongVarChar: return Column_Text(st, i);
        case Ado_BigInt: return QVariant::fromValue<qlonglong>(v);
        default: return Int_Value(v);
        }
    }
    case SQLITE_FLOAT: {
        if (type == Ado_VarWChar || type == Ado_LongVarWChar)
            return Column_Text(st, i);
        return sqlite3_column_double(st, i);
    }
    default: {
        const QString text = Column_Text(st, i);
        // Text in a numeric column stays text; dates are the one kind that is parsed.
        if (type == Ado_Date)
            return Date_Value(text);
        return text;
    }
    }
}

// The type of a result column without a declared type, from its values.
Column_Info Type_By_Values(const QString &name, const Recordset_Data &d, int col)
{
    bool anyReal = false, anyInt = false, anyText = false, anyBlob = false, wide = false;
    for (int row = 0; row < d.rowCount; ++row) {
        const QVariant &v = d.At(row, col);
        switch (v.metaType().id()) {
        case QMetaType::Double: anyReal = true; break;
        case QMetaType::LongLong: anyInt = wide = true; break;
        case QMetaType::Int: anyInt = true; break;
        case QMetaType::QString: anyText = true; break;
        case QMetaType::QByteArray: anyBlob = true; break;
        default: break;
        }
    }
    Column_Info c;
    c.Name = name;
    if (anyText || (!anyReal && !anyInt && !anyBlob)) {
        c.Type = Ado_VarWChar;
        c.Defined_Size = 255;
    } else if (anyReal) {
        c.Type = Ado_Double;
        c.Defined_Size = 8;
    } else if (anyInt) {
        c.Type = wide ? Ado_BigInt : Ado_Integer;
        c.Defined_Size = wide ? 8 : 4;
    } else {
        c.Type = Ado_LongVarBinary;
        c.Defined_Size = 536870910;
    }
    return c;
}

QByteArray Text_Or_Empty(const char *text) { return text ? QByteArray(text) : QByteArray(); }

// Names and declared types are compared as raw bytes, which is cheaper than describing the columns
// anew. An expression has no declared type, and its null pointer counts as the empty text.
bool Same_Sources(const std::vector<Connection_State::Column_Source> &sources, sqlite3_stmt *h)
{
    const int n = sqlite3_column_count(h);
    if (size_t(n) != sources.size())
        return false;
    for (int i = 0; i < n; ++i) {
        const char *decl = sqlite3_column_decltype(h, i);
        if (sources[size_t(i)].name != sqlite3_column_name(h, i) || sources[size_t(i)].declared != (decl ? decl : ""))
            return false;
    }
    return true;
}

// The result columns of a statement with their declared types, made once
// per prepared statement (and again when the schema changed them).
void Describe_Columns(Connection_State::Cached &entry, sqlite3_stmt *h)
{
    const int n = sqlite3_column_count(h);
    auto set = std::make_shared<Column_Set>();
    entry.sources.clear();
    for (int i = 0; i < n; ++i) {
        Column_Info c;
        const QByteArray name = Text_Or_Empty(sqlite3_column_name(h, i));
        const QByteArray decl = Text_Or_Empty(sqlite3_column_decltype(h, i));
        c.Name = QString::fromUtf8(name);
        if (!decl.isEmpty()) {
            c.Declared_Type = QString::fromUtf8(decl);
            const Declared_Type t = Parse_Declared_Type(c.Declared_Type);
            c.Type = t.Type;
            c.Defined_Size = t.Defined_Size;
        }
        entry.sources.push_back({name, decl, !decl.isEmpty()});
        set->columns.append(c);
    }
    // The index covers the columns present when it is built, so this comes after the last append.
    set->Build_Index();
    entry.set = std::move(set);
}

// How each result column is read: its declared type, or -1 for a column
// without one (read as stored). False when some column has none.
bool Read_Types(const Connection_State::Cached &entry, std::vector<int> &types)
{
    const int n = int(entry.set->columns.size());
    types.assign(size_t(n), -1);
    bool allTyped = true;
    for (int i = 0; i < n; ++i) {
        if (entry.sources[size_t(i)].typed)
            types[size_t(i)] = entry.set->columns[i].Type;
        else
            allTyped = false;
    }
    return allTyped;
}

// Columns without a declared type take their type from the values read.
void Type_Untyped_Columns(Recordset_Data &d, const std::vector<int> &types)
{
    // The set is shared with the cached statement and other recordsets, while these types hold for
    // this one result. Changing the copy keeps them from leaking into the next run.
    auto own = std::make_shared<Column_Set>(*d.set);
    for (int i = 0; i < int(types.size()); ++i)
        if (types[size_t(i)] < 0)
            own->columns[i] = Type_By_Values(own->columns[i].Name, d, i);
    d.set = std::move(own);
}

// The first step, and the statement's columns as they are after it.
int First_Step(Statement &st)
{
    sqlite3_stmt *h = st.get();
    // The first step prepares the statement again when the schema changed
    // since it was last run; only then are its columns the current ones.
    const int rc = st.Step();
    Connection_State::Cached &entry = st.Entry();
    // Only a statement prepared again can have other columns.
    const int reprepared = sqlite3_stmt_status(h, SQLITE_STMTSTATUS_REPREPARE, 0);
    // SQLite adds to its counter each time it prepares the statement again, which can happen
    // without a change to the result columns. A new count is thus a reason to compare, and only a
    // difference leads to a new description.
    if (!entry.set || (reprepared != entry.reprepared && !Same_Sources(entry.sources, h)))
        Describe_Columns(entry, h);
    entry.reprepared = reprepared;
    return rc;
}

// Stores the rows one after another in a single list: 3 rows of 2 columns make 6 values, with row
// 1, column 0 at index 2. The row count is kept apart, so an empty result still has its columns.
// Once returned, the recordset no longer needs the statement.
Recordset Run_Query(Statement &st)
{
    sqlite3_stmt *h = st.get();
    // This has already fetched the first row, so the loop below reads before it steps.
    int rc = First_Step(st);
    auto d = std::make_shared<Recordset_Data>();
    d->set = st.Entry().set;
    const int n = int(d->set->columns.size());
    std::vector<int> types;
    const bool allTyped = Read_Types(st.Entry(), types);
    if (rc == SQLITE_ROW)
        d->values.reserve(size_t(n));
    for (; rc == SQLITE_ROW; rc = st.Step()) {
        for (int i = 0; i < n; ++i)
            d->values.push_back(Read_Value(h, i, types[size_t(i)]));
        ++d->rowCount;
    }
    if (!allTyped)
        Type_Untyped_Columns(*d, types);
    return Recordset_Access::Make(std::move(d));
}

}  // namespace

// ---------------------------------------------------------------------------

Connection::Connection() = default;
Connection::Connection(std::shared_ptr<Connection_State> state) : state_(std::move(state)) {}

// The gate for work that needs an open database: throws when the connection was never opened or
// has been closed.
Connection_State &Connection::State() const
{
    if (!state_ || !state_->db)
        throw Closed_Error();
    return *state_;
}

namespace {
std::shared_ptr<Connection_State> Open_State(const QString &path, bool readOnly, bool create, bool untouched = false)
{
    static std::atomic<quint64> openings{0};
    auto s = std::make_shared<Connection_State>();
    // Serials start at 1, which leaves 0 free for Serial() to report a closed connection.
    s->serial = ++openings;
    s->path = path;
    s->readOnly = readOnly;
    const QFileInfo info(path);
    if (create) {
        if (info.exists())
            throw Db_Error(Db_Err_General, QStringLiteral("文件“%1”已存在").arg(path));
    } else if (!info.exists() || !info.isFile()) {
        throw Db_Error(Db_Err_General, QStringLiteral("找不到数据库文件“%1”").arg(path), SQLITE_CANTOPEN);
    }
    QByteArray uri = untouched ? Untouched_Uri_Of(path) : Uri_Of(path, readOnly);
    // A question mark in the path is encoded by then, so the replacement can touch only the query
    // part.
    if (create)
        uri.replace("?mode=rw", "?mode=rwc");
    // SQLITE_OPEN_URI makes SQLite read "file:" names as URIs, here and in a later ATTACH.
    // SQLITE_OPEN_NOMUTEX drops SQLite's own locking of the handle, so two threads must not use
    // one connection at the same time.
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0))
                      | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(uri.constData(), &s->db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // Even a failed open can leave a handle, and the message lives in it: first the error is
        // built, then the handle is closed.
        Db_Error e = Sqlite_Error(s->db, rc, path);
        s->Close();
        throw e;
    }
    sqlite3_extended_result_codes(s->db, 1);
    // A lock held by another connection is waited for up to 3 seconds before SQLITE_BUSY is
    // reported.
    sqlite3_busy_timeout(s->db, 3000);
    // Reading the schema proves the file is a database (a foreign file fails here).
    rc = Counted_Exec(s->db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Db_Error e = Sqlite_Error(s->db, rc, path);
        s->Close();
        throw e;
    }
    return s;
}
}  // namespace

Connection Connection::Open(const QString &path, bool readOnly)
{
    return Connection(Open_State(path, readOnly, false));
}

Connection Connection::Open_Untouched(const QString &path) { return Connection(Open_State(path, true, false, true)); }

Connection Connection::Create(const QString &path) { return Connection(Open_State(path, false, true)); }

bool Connection::Is_Open() const { return state_ && state_->db; }

void Connection::Close()
{
    if (state_)
        state_->Close();
}

QString Connection::Path() const { return state_ ? state_->path : QString(); }
void Connection::Set_Cache_Kib(long kib) { Execute(QStringLiteral("PRAGMA cache_size = -%1").arg(std::max(1L, kib))); }

// The size is always given back in KiB: a setting of -2000 gives 2000, and 500 pages of 4096 bytes
// give 500 * 4096 / 1024 = 2000 as well.
long Connection::Cache_Kib()
{
    // Negative: KiB; positive: pages.
    const long long size = Scalar(QStringLiteral("PRAGMA cache_size")).toLongLong();
    if (size <= 0)
        return long(-size);
    return long(size * Scalar(QStringLiteral("PRAGMA page_size")).toLongLong() / 1024);
}

quint64 Connection::Serial() const { return Is_Open() ? state_->serial : 0; }
long long Connection::Total_Changes() const { return Is_Open() ? sqlite3_total_changes64(state_->db) : 0; }
bool Connection::Read_Only() const { return state_ && state_->readOnly; }

// Keeps something alive for as long as the database is open; Close lets go of it after the handle
// is closed. A second call replaces the first owner.
void Connection::Hold(std::shared_ptr<void> owner) { State().held = std::move(owner); }

long Connection::Execute(const QString &sql, const QVariantList &params)
{
    Connection_State &s = State();
    Statement st(s, sql);
    st.Bind(params);
    const bool schema = Changes_Schema(st.get());
    while (st.Step() == SQLITE_ROW) {
    }
    if (schema)
        s.columns.clear();
    // SQLite counts the rows of the latest INSERT, UPDATE or DELETE. After another kind of
    // statement this is still the earlier number.
    return long(sqlite3_changes(s.db));
}

void Connection::Execute_Script(const QString &sql)
{
    Connection_State &s = State();
    const QByteArray text = sql.toUtf8();
    char *err = nullptr;
    const int rc = Counted_Exec(s.db, text.constData(), nullptr, nullptr, &err);
    // The message is read again from the handle by Sqlite_Error, so this copy can go at once;
    // freeing a null pointer does nothing.
    sqlite3_free(err);
    // Comes before the error check, since statements ahead of the failing one may already have
    // changed tables.
    s.columns.clear();
    if (rc != SQLITE_OK)
        throw Sqlite_Error(s.db, rc);
}

Recordset Connection::Query(const QString &sql, const QVariantList &params)
{
    Connection_State &s = State();
    Statement st(s, sql);
    st.Bind(params);
    return Run_Query(st);
}

// Walks a result without collecting it. The callback gets the same recordset each time, with the
// current row behind it, and a value is fetched when it is first asked for. Without rows the
// callback is not run; an exception from it ends the walk.
void Connection::For_Each_Row(const QString &sql, const QVariantList &params,
                              const std::function<void(const Recordset &row)> &perRow)
{
    Connection_State &s = State();
    Statement st(s, sql, Own_Statement{});
    st.Bind(params);
    sqlite3_stmt *h = st.get();
    int rc = First_Step(st);
    if (rc != SQLITE_ROW)
        return;
    auto d = std::make_shared<Recordset_Data>();
    d->set = st.Entry().set;
    const int n = int(d->set->columns.size());
    std::vector<int> types;
    // The recordset stands for one row throughout; the walk changes what that row holds.
    d->rowCount = 1;
    if (!Read_Types(st.Entry(), types)) {
        // A column without a declared type takes its type from the first
        // row's values, all read at once.
        for (int i = 0; i < n; ++i)
            d->values.push_back(Read_Value(h, i, types[size_t(i)]));
        // This settles the column types for the whole walk. The entries of `types` stay -1, so
        // later rows are still read as stored, even where their values differ in kind from the
        // first.
        Type_Untyped_Columns(*d, types);
    }
    // Live_At writes by index, so each column needs its place even when no value has been read
    // yet.
    d->values.resize(size_t(n));
    d->liveTypes = types.data();
    d->liveRead.assign(size_t(n), 0);
    // A copy of the row kept past the walk holds the last values read, never
    // the finished statement.
    struct Unlive {
        Recordset_Data &d;
        ~Unlive() { d.live = nullptr; }
    } unlive{*d};
    // Set after the guard exists, so an exception from the callback clears it too. The guard is
    // destroyed before the statement, which is declared earlier, so the pointer never outlasts it.
    d->live = h;
    Recordset row = Recordset_Access::Make(d);
    for (; rc == SQLITE_ROW; rc = st.Step()) {
        // Without this the callback would get the previous row's values. Move_First then takes
        // back any move the callback made in the one-row recordset.
        std::fill(d->liveRead.begin(), d->liveRead.end(), 0);
        row.Move_First();
        perRow(row);
    }
}

// Gives a null QVariant when there is no row, which the caller cannot tell from a stored NULL. The
// query is read to its end, so a large result costs its full time.
QVariant Connection::Scalar(const QString &sql, const QVariantList &params)
{
    Recordset r = Query(sql, params);
    if (r.Eof() || r.Field_Count() == 0)
        return {};
    return r.Value(0);
}

long long Connection::Last_Insert_Id() const { return sqlite3_last_insert_rowid(State().db); }

QStringList Connection::Tables()
{
    // The escaped underscore is taken literally. A bare one matches any character in LIKE and
    // would hide a table named sqliteX as well.
    Recordset r = Query(
        QStringLiteral("SELECT name FROM sqlite_schema WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                       "ORDER BY rowid"));
    QStringList names;
    for (; !r.Eof(); r.Move_Next())
        names << r.Value(0).toString();
    return names;
}

bool Connection::Has_Table(const QString &name, const QString &schema)
{
    // The schema name becomes part of the SQL text, because SQLite binds values and not
    // identifiers; the table name is bound. Without a schema the main database is searched.
    const QString in = schema.isEmpty() ? QString() : schema + QLatin1Char('.');
    const QVariant n = Scalar(QStringLiteral("SELECT count(*) FROM %1sqlite_schema WHERE type='table' "
                                             "AND name = ? COLLATE NOCASE")
                                  .arg(in),
                              {name});
    return n.toLongLong() > 0;
}

QList<Column_Info> Connection::Columns(const QString &table)
{
    Connection_State &s = State();
    // SQLite ignores the case of ASCII letters in table names, so the spellings Items and ITEMS
    // share one entry.
    const QString key = table.toLower();
    auto it = s.columns.constFind(key);
    if (it != s.columns.constEnd())
        return *it;

    QString schema = QStringLiteral("main"), name = table;
    const int dot = table.indexOf(QLatin1Char('.'));
    // A dot can be part of a table's name or follow the name of an attached database, and the
    // table in main wins. If no table is called "src.Items", schema src and table Items are looked
    // up.
    if (dot > 0 && !Has_Table(table)) {
        schema = table.left(dot);
        name = table.mid(dot + 1);
    }
    Recordset r = Query(QStringLiteral("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?, ?) "
                                       "ORDER BY cid"),
                        {name, schema});
    if (r.Eof())
        throw Db_Error(Db_Err_No_Table, QStringLiteral("找不到表“%1”").arg(table));
    QList<Column_Info> cols;
    for (; !r.Eof(); r.Move_Next()) {
        Column_Info c;
        c.Name = r.Value(0).toString();
        c.Declared_Type = r.Value(1).toString();
        const Declared_Type t = Parse_Declared_Type(c.Declared_Type);
        c.Type = t.Type;
        c.Defined_Size = t.Defined_Size;
        c.Not_Null = r.Value(2).toInt() != 0;
        c.Primary_Key = r.Value(3).toInt() != 0;
        cols.append(c);
    }
    s.columns.insert(key, cols);
    return cols;
}

// For schema changes made by other means than this connection's methods. Prepared statements may
// stay: SQLite prepares them again when it sees the change.
void Connection::Forget_Schema()
{
    if (state_)
        state_->columns.clear();
}

namespace {
// Aliases are placed in the SQL text unquoted, so they must be plain ASCII names that do not start
// with a digit.
void Check_Alias(const QString &alias)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!re.match(alias).hasMatch())
        throw Db_Error(Db_Err_Syntax, QStringLiteral("附加数据库的别名“%1”不合规").arg(alias));
}
}  // namespace

void Connection::Attach(const QString &path, const QString &alias, bool readOnly)
{
    // A connection opened read-only attaches read-only, whatever the caller asks for.
    Attach_Uri(path, alias, Uri_Of(path, readOnly || State().readOnly));
}

void Connection::Attach_Untouched(const QString &path, const QString &alias)
{
    Attach_Uri(path, alias, Untouched_Uri_Of(path));
}

void Connection::Attach_Uri(const QString &path, const QString &alias, const QByteArray &uri)
{
    Connection_State &s = State();
    Check_Alias(alias);
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw Db_Error(Db_Err_General, QStringLiteral("找不到数据库文件“%1”").arg(path), SQLITE_CANTOPEN);
    Execute(QStringLiteral("ATTACH DATABASE ? AS %1").arg(alias), {QString::fromUtf8(uri)});
    // Reading the schema brings out a file that is no database now and not at its first use.
    const int rc = Counted_Exec(s.db, QStringLiteral("SELECT count(*) FROM %1.sqlite_schema").arg(alias).toUtf8(),
                                nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // The error is taken before the detach, which would overwrite the message. The detach's
        // own result is ignored: the first failure is the one worth reporting.
        Db_Error e = Sqlite_Error(s.db, rc, path);
        Counted_Exec(s.db, QStringLiteral("DETACH DATABASE %1").arg(alias).toUtf8(), nullptr, nullptr, nullptr);
        s.columns.clear();
        throw e;
    }
    s.columns.clear();
}

void Connection::Detach(const QString &alias)
{
    Check_Alias(alias);
    Connection_State &s = State();
    // Cached statements may refer to the attached file; drop them first.
    for (auto &c : s.lru)
        sqlite3_finalize(c.stmt);
    // List and map are emptied together, since the map holds iterators into the list.
    s.lru.clear();
    s.cache.clear();
    // Runs outside the statement cache, which thus stays empty until the file is gone.
    const int rc =
        Counted_Exec(s.db, QStringLiteral("DETACH DATABASE %1").arg(alias).toUtf8(), nullptr, nullptr, nullptr);
    s.columns.clear();
    if (rc != SQLITE_OK)
        throw Sqlite_Error(s.db, rc);
}

namespace {
void Exec_Plain(Connection_State &s, const char *sql)
{
    const int rc = Counted_Exec(s.db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw Sqlite_Error(s.db, rc);
}
}  // namespace

// The first level is a real transaction and deeper ones are savepoints, as SQLite does not nest
// BEGIN. Three calls run BEGIN, SAVEPOINT quarnel_1 and SAVEPOINT quarnel_2 and leave the depth at
// 3.
void Connection::Begin()
{
    Connection_State &s = State();
    // SQLite can end a transaction by itself after some errors. Autocommit being on shows that
    // none is open, so a depth left from before is dropped.
    if (sqlite3_get_autocommit(s.db))
        s.depth = 0;
    if (s.depth == 0) {
        Exec_Plain(s, "BEGIN");
        s.depth = 1;
    } else {
        Exec_Plain(s, QStringLiteral("SAVEPOINT quarnel_%1").arg(s.depth).toUtf8().constData());
        ++s.depth;
    }
}

// Ends the innermost level: at depth 3 it releases quarnel_2. Work becomes permanent with the
// COMMIT at depth 1; until then an outer rollback still undoes released levels. The depth changes
// after the command succeeds, so a COMMIT that fails can be tried again or rolled back.
void Connection::Commit()
{
    Connection_State &s = State();
    if (sqlite3_get_autocommit(s.db)) {
        s.depth = 0;
        throw Db_Error(Db_Err_General, QStringLiteral("没有可提交的事务（事务已被撤销）"));
    }
    if (s.depth > 1) {
        Exec_Plain(s, QStringLiteral("RELEASE quarnel_%1").arg(s.depth - 1).toUtf8().constData());
        --s.depth;
    } else {
        Exec_Plain(s, "COMMIT");
        s.depth = 0;
    }
}

void Connection::Rollback()
{
    Connection_State &s = State();
    // With no transaction open there is nothing left to undo, so this returns quietly, whereas
    // Commit throws because the work it should keep is lost.
    if (sqlite3_get_autocommit(s.db)) {
        s.depth = 0;
        return;
    }
    // Tables made or altered inside the transaction go back to what they were, so the remembered
    // columns may no longer be right.
    s.columns.clear();
    if (s.depth > 1) {
        const QByteArray name = QStringLiteral("quarnel_%1").arg(s.depth - 1).toUtf8();
        // ROLLBACK TO undoes the changes but leaves the savepoint open; the RELEASE after it
        // removes the savepoint, so that SQLite's nesting and the depth agree.
        Exec_Plain(s, "ROLLBACK TO " + name);
        Exec_Plain(s, "RELEASE " + name);
        --s.depth;
    } else {
        // Pending reads would make the rollback fail; cached statements are all reset.
        Exec_Plain(s, "ROLLBACK");
        s.depth = 0;
    }
}

bool Connection::In_Transaction() const { return state_ && state_->db && !sqlite3_get_autocommit(state_->db); }

namespace {

// The argument of the row_step() call whose step is running.
sqlite3_value *g_rowStepArgument = nullptr;

// Gives its first argument back, so row_step(x) can stand in a query where x did; without
// arguments it gives 1, which counts as true in a condition.
void Row_Step_Function(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    auto *s = static_cast<Connection_State *>(sqlite3_user_data(ctx));
    if (s->rowStep) {
        g_rowStepArgument = argc > 0 ? argv[0] : nullptr;
        s->rowStep();
        // SQLite's argument is valid during this call only, so Row_Step_Text must not find it
        // afterwards.
        g_rowStepArgument = nullptr;
    }
    if (argc > 0)
        sqlite3_result_value(ctx, argv[0]);
    else
        sqlite3_result_int(ctx, 1);
}

}  // namespace

// Empty outside a running step, and for an argument that is not text. The view points into
// SQLite's memory, so a step that wants to keep the text must copy it.
QByteArrayView Row_Step_Text()
{
    sqlite3_value *v = g_rowStepArgument;
    if (!v || sqlite3_value_type(v) != SQLITE_TEXT)
        return {};
    const char *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return QByteArrayView(text, sqlite3_value_bytes(v));
}

void Connection::Set_Row_Step(std::function<void()> step)
{
    Connection_State &s = State();
    // The function is registered once per handle, for any number of arguments, and looks up the
    // current step at each call. A new step needs no new registration, and an empty one turns the
    // calls off.
    if (!s.rowStepMade) {
        // Not deterministic: evaluated for every row that reaches it.
        const int rc = sqlite3_create_function_v2(s.db, "row_step", -1, SQLITE_UTF8, &s, Row_Step_Function, nullptr,
                                                  nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw Sqlite_Error(s.db, rc, QStringLiteral("row_step"));
        s.rowStepMade = true;
    }
    s.rowStep = std::move(step);
}

void Connection::Copy_To(const QString &path)
{
    Connection_State &s = State();
    // The copy grows under another name and is moved into place when complete, so a failure while
    // copying leaves the file at the target path as it was.
    const QString tmp = path + QStringLiteral(".copying");
    // A copy left by a run stopped half-way goes, with the files beside it.
    Remove_Database_File(tmp);
    sqlite3 *dest = nullptr;
    int rc = sqlite3_open_v2(tmp.toUtf8().constData(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        Db_Error e = Sqlite_Error(dest, rc, path);
        sqlite3_close_v2(dest);
        Remove_Database_File(tmp);
        throw e;
    }
    sqlite3_backup *b = sqlite3_backup_init(dest, "main", s.db, "main");
    // A backup that cannot start reports its error in the destination handle, not in the source.
    if (!b) {
        Db_Error e = Sqlite_Error(dest, sqlite3_errcode(dest), path);
        sqlite3_close_v2(dest);
        Remove_Database_File(tmp);
        throw e;
    }
    // -1 copies all pages in a single step, so SQLITE_DONE is the success code. The finish has to
    // run after a failure too, as it frees the backup.
    rc = sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    // The finish may still meet an error, which it leaves in the destination handle.
    if (rc == SQLITE_DONE)
        rc = sqlite3_errcode(dest);
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        Db_Error e = Sqlite_Error(dest, rc, path);
        sqlite3_close_v2(dest);
        Remove_Database_File(tmp);
        throw e;
    }
    // The copy is closed before the move, so that no open handle still refers to the old name.
    sqlite3_close_v2(dest);
    if (const QString why = Move_Database_File(tmp, path); !why.isEmpty())
        throw Db_Error(Db_Err_General, QStringLiteral("无法写入文件“%1”：%2").arg(path, why));
}

// ---------------------------------------------------------------------------

Transaction::Transaction(Connection &conn) : conn_(conn) { conn_.Begin(); }

// Leaving the scope without a Commit undoes the work, also while an exception is passing. An error
// from the rollback is swallowed, because a destructor that throws would end the program.
Transaction::~Transaction()
{
    if (done_)
        return;
    try {
        conn_.Rollback();
    } catch (...) {
    }
}

void Transaction::Commit()
{
    conn_.Commit();
    // Set after the commit has succeeded; if that throws, the destructor still rolls back.
    done_ = true;
}

// Reads a column of the current row when first asked and remembers it until For_Each_Row clears
// the flags, so columns the callback ignores cost nothing. The reference shows another value once
// a later row is read, so keep a copy and not the reference. Valid only while `live` is set.
const QVariant &Recordset_Data::Live_At(int column) const
{
    const size_t i = size_t(column);
    if (!liveRead[i]) {
        values[i] = Read_Value(live, column, liveTypes[i]);
        liveRead[i] = 1;
    }
    return values[i];
}

// Totals for all connections since the program started. The two are read one after the other, so
// other threads may add to them in between.
Db_Statement_Counts Db_Statements() { return {statements_run.load(), statements_prepared.load()}; }
