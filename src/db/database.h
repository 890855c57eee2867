// The data layer: SQLite database files reached the way the rest of the
// program expects of a database connection — connections opened by path,
// statements with bound parameters, static recordsets held in memory, a
// "find by key, else add; assign by name; update" writer, transactions,
// attaching, and whole-file copies. Every failure is thrown as Db_Error.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Errors

// Error numbers, one per failure class, as the error box shows them. Each is
// ADO's number for the same class of failure.
enum Db_Error_Number : long {
    Db_Err_General = -2147467259,        // open failure, busy, I/O, anything unclassified
    Db_Err_Syntax = -2147217900,         // statement cannot be prepared (syntax, unknown column)
    Db_Err_No_Table = -2147217865,       // no such table
    Db_Err_Constraint = -2147217873,     // unique / not null / other constraint
    Db_Err_Too_Long = -2147217833,       // text longer than its column
    Db_Err_Type_Mismatch = -2147217913,  // value does not fit the column's type
    Db_Err_Read_Only = -2147217911,      // write on a read-only database
    Db_Err_Not_Database = -2147467259,   // file is not a database (same class as Db_Err_General)
    Db_Err_No_Field = 3265,              // no field of that name or index in the recordset
    Db_Err_No_Record = 3021,             // no current record (BOF or EOF)
    Db_Err_Closed = 3704,                // operation on a closed connection
};

// A table or column name quoted for a statement. Names come from the
// program's own lists or from a database's schema; values are always bound.
QString Sql_Name(const QString &name);

struct Db_Error : std::exception {
    long Number = Db_Err_General;
    QString Source;
    QString Description;
    int Sqlite_Code = 0;  // extended SQLite result code, 0 when the error is our own
    QString Column;       // the column concerned, when known (too long, type mismatch)

    Db_Error() = default;
    Db_Error(long number, QString description, int sqliteCode = 0, QString column = {});
    const char *what() const noexcept override;
    // The failure says that a database file is damaged or is no database.
    bool Damaged_File() const;

private:
    mutable std::string what_;
};

// The source text every Db_Error carries.
extern const QString Db_Error_Source;

// ---------------------------------------------------------------------------
// The empty value

// A value that is neither Null nor a number nor a text: what field conversion
// gives for a field type it does not convert. Record_Writer::Set() leaves the
// field as it is when given it; bound as a statement parameter it is Null.
struct Empty_Value {
    bool operator==(const Empty_Value &) const { return true; }
};
QVariant Empty_Field_Value();
bool Is_Empty_Field_Value(const QVariant &value);

// ---------------------------------------------------------------------------
// Column types

// ADO type numbers the layer reports, and those of other writers' columns
// that it reads and compares.
enum Ado_Type : int {
    Ado_SmallInt = 2,
    Ado_Integer = 3,
    Ado_Single = 4,
    Ado_Double = 5,
    Ado_Currency = 6,
    Ado_Date = 7,
    Ado_Boolean = 11,
    Ado_Decimal = 14,
    Ado_UnsignedTinyInt = 17,
    Ado_BigInt = 20,
    Ado_Binary = 128,
    Ado_Char = 129,
    Ado_WChar = 130,
    Ado_Numeric = 131,
    Ado_VarChar = 200,
    Ado_LongVarChar = 201,
    Ado_VarWChar = 202,
    Ado_LongVarWChar = 203,
    Ado_VarBinary = 204,
    Ado_LongVarBinary = 205,
};

// The sorts of type numbers, as values are checked and compared by them.
// Whole numbers: 2, 3, 17, 20.
constexpr bool Is_Integer_Type(int type)
{
    return type == Ado_SmallInt || type == Ado_Integer || type == Ado_UnsignedTinyInt || type == Ado_BigInt;
}
// Numbers with a fraction: 4, 5, 6, 14, 131.
constexpr bool Is_Real_Type(int type)
{
    return type == Ado_Single || type == Ado_Double || type == Ado_Currency || type == Ado_Decimal
           || type == Ado_Numeric;
}
// Texts of a defined size: 129, 130, 200, 202.
constexpr bool Is_Text_Type(int type)
{
    return type == Ado_Char || type == Ado_WChar || type == Ado_VarChar || type == Ado_VarWChar;
}
// Memo texts: 201, 203.
constexpr bool Is_Memo_Type(int type) { return type == Ado_LongVarChar || type == Ado_LongVarWChar; }
// Binary: 128, 204, 205.
constexpr bool Is_Binary_Type(int type)
{
    return type == Ado_Binary || type == Ado_VarBinary || type == Ado_LongVarBinary;
}

// A declared column type ("TEXT(50)", "LONGTEXT", "DOUBLE", ...) as ADO's type
// number and defined size. Unknown or empty declarations give 202 with size 255.
struct Declared_Type {
    int Type = Ado_VarWChar;
    long Defined_Size = 255;
};
Declared_Type Parse_Declared_Type(const QString &declared);

struct Column_Info {
    QString Name;
    int Type = Ado_VarWChar;  // ADO type number
    long Defined_Size = 0;    // characters for text, bytes for numbers
    QString Declared_Type{};  // as written in the schema
    bool Not_Null = false;
    bool Primary_Key = false;
};

// ---------------------------------------------------------------------------
// Recordsets

struct Recordset_Data;

// One field of one record: name, type and value. Taken from a recordset it is a
// snapshot of the current record; it may also be built directly.
class Field {
public:
    Field() = default;
    Field(QString name, int type, long definedSize, QVariant value);

    const QString &Name() const { return name_; }
    const QVariant &Value() const { return value_; }  // null QVariant = Null
    bool Is_Null() const { return value_.isNull(); }
    int Type() const { return type_; }
    long Defined_Size() const { return definedSize_; }
    // Text: its length in characters; memo/text Null: 0; numbers: their byte size.
    long Actual_Size() const;

private:
    QString name_;
    int type_ = Ado_VarWChar;
    long definedSize_ = 0;
    QVariant value_;
};

// A static recordset: every row of a query held in memory, with a cursor.
// Copies share the rows and the position at copy time; Clone() likewise gives
// an independent cursor on the same rows, at the first record.
//
// Values: Null is a null QVariant; text columns give QString ("" stays "");
// integer-typed columns give int (qlonglong when out of range), floating ones
// double; Boolean columns give the stored -1/0 as int; date columns give QDate
// (QDateTime when a time of day is stored). A value whose storage does not fit
// its declared type (text in a number column) comes back as stored.
class Recordset {
public:
    Recordset();

    bool Eof() const;
    bool Bof() const;
    void Move_First();
    void Move_Last();
    void Move_Next();         // at EOF stays at EOF
    void Move_Previous();     // at BOF stays at BOF
    void Move_To(int index);  // 0-based; out of range gives EOF (or BOF below 0)
    int Position() const;     // 0-based current record, -1 at BOF, Record_Count() at EOF

    int Record_Count() const;
    Recordset Clone() const;

    int Field_Count() const;
    bool Has_Field(const QString &name) const;   // names compare case-insensitively
    int Field_Index(const QString &name) const;  // -1 when missing
    // Fields of the current record. Throw Db_Error 3265 for an unknown name or
    // index and 3021 when there is no current record.
    ::Field Field(const QString &name) const;
    ::Field Field(int index) const;
    // Valid as long as a recordset on these rows exists.
    const QVariant &Value(const QString &name) const;
    const QVariant &Value(int index) const;

    // Column descriptions (name, type, size) of the fields, usable at EOF.
    const QList<Column_Info> &Columns() const;

    // For the row of a walk (Connection::For_Each_Row): whether the value
    // reads as an empty text, told from how SQLite stores it without making
    // it into a value: Null and a zero-length text in a text column are
    // empty, a number or a longer text in a text column is not. Nothing when
    // only the value itself can tell (rows held in memory, dates, blobs,
    // texts in other columns).
    std::optional<bool> Stored_Empty(int index) const;

    // Builds a recordset from given columns and rows (tests, in-memory results).
    static Recordset From_Rows(QList<Column_Info> columns, std::vector<QVariantList> rows);

private:
    friend struct Recordset_Access;
    int Checked_Index(const QString &name) const;
    void Check_Current(int index) const;
    std::shared_ptr<const Recordset_Data> data_;
    int pos_ = 0;
};

// ---------------------------------------------------------------------------
// Connections

struct Connection_State;

// A connection to one database file. Copies refer to the same open connection
// (closing one closes it for all). A default-constructed Connection is closed.
//
// Parameters: positional "?" in the statement, bound from a QVariantList.
// A null QVariant binds Null; QString binds text; int/long long bind integers;
// double binds a real; bool binds -1/0; QDate binds 'yyyy-MM-dd', QDateTime
// 'yyyy-MM-dd hh:mm:ss' (date only when the time is midnight).
class Connection {
public:
    Connection();

    // Opens an existing database file; never creates one. Throws Db_Error when
    // the file is missing, cannot be opened or is not a database.
    static Connection Open(const QString &path, bool readOnly = false);
    // Opens a file the user brings (an import source, a file to check, the
    // statistics database) read-only so that neither the file nor its folder
    // changes: no journal or log is made beside it, one left there is never
    // played into it (the file is refused instead), and a file in WAL mode
    // opens from a read-only folder too.
    static Connection Open_Untouched(const QString &path);
    // Creates a new empty database file (fails when the file exists) and opens it.
    static Connection Create(const QString &path);

    bool Is_Open() const;
    void Close();
    QString Path() const;
    bool Read_Only() const;
    // Keeps `owner` alive while this connection is open; it is released
    // after the file is closed (a converted copy removes itself then).
    void Hold(std::shared_ptr<void> owner);
    // Which opening this is: unique in the process (0 when closed), so that
    // a cache of table contents knows another database from this one.
    quint64 Serial() const;
    // The most the connection's page cache holds, in KiB (SQLite's own
    // default is 2,000). Pages read are kept up to it; a smaller size frees
    // the pages beyond it at once.
    void Set_Cache_Kib(long kib);
    long Cache_Kib();
    // Rows inserted, changed or deleted through this connection since it
    // was opened; a cache of table contents compares it to see own writes.
    long long Total_Changes() const;

    // Runs one statement; returns the number of rows it changed.
    long Execute(const QString &sql, const QVariantList &params = {});
    // Runs several statements separated by ";" (schema scripts); no parameters.
    void Execute_Script(const QString &sql);
    // Runs a query and holds all its rows.
    Recordset Query(const QString &sql, const QVariantList &params = {});
    // Runs a query and hands its rows to perRow one at a time, as SQLite
    // produces them, holding none: for walking a whole table in memory that
    // does not grow with it. perRow sees a recordset of the one current row,
    // valid only during the call. A column without a declared type takes its
    // type from the first row's value. Nothing else may write to the
    // database while the walk runs.
    void For_Each_Row(const QString &sql, const QVariantList &params,
                      const std::function<void(const Recordset &row)> &perRow);
    // First column of the first row, or Null when there is no row.
    QVariant Scalar(const QString &sql, const QVariantList &params = {});
    long long Last_Insert_Id() const;

    // Tables of the main database (no internal tables), in the order created.
    QStringList Tables();
    // Whether the database (or the attached one named `schema`, one of the
    // program's own names) holds a table of that name, compared without
    // regard to case as SQLite finds tables; a view does not count.
    bool Has_Table(const QString &name, const QString &schema = QString());
    // Columns of a table of the main database (or "alias.table" of an attached
    // one) in their order; cached per connection. Throws Db_Error
    // Db_Err_No_Table when the table is missing.
    QList<Column_Info> Columns(const QString &table);
    // Drops the cached column lists (after schema changes made elsewhere).
    void Forget_Schema();

    // Attaches another database file under an alias (letters, digits, "_").
    // The file must exist and be a database; it is never created.
    void Attach(const QString &path, const QString &alias, bool readOnly = false);
    // Attaches a file the user brings as Open_Untouched opens one.
    void Attach_Untouched(const QString &path, const QString &alias);
    void Detach(const QString &alias);

    // Transactions; Begin inside a transaction opens a nested savepoint.
    void Begin();
    void Commit();
    void Rollback();
    bool In_Transaction() const;

    // Writes a consistent copy of the whole main database to path, replacing
    // any file there.
    void Copy_To(const QString &path);

    // The SQL function row_step(x) of this connection: gives x unchanged
    // (1 without an argument), calling `step` (when one is set) each time it
    // is evaluated, so that a long statement can move a progress bar by the
    // rows it writes ("INSERT ... SELECT row_step(s.a), s.b ..."). An empty
    // function leaves it a plain pass-through.
    void Set_Row_Step(std::function<void()> step);

private:
    explicit Connection(std::shared_ptr<Connection_State> state);
    Connection_State &State() const;
    void Attach_Uri(const QString &path, const QString &alias, const QByteArray &uri);
    std::shared_ptr<Connection_State> state_;
    friend class Record_Writer;
};

// Rolls the transaction back on leaving the scope unless Commit() was called.
class Transaction {
public:
    explicit Transaction(Connection &conn);
    ~Transaction();
    void Commit();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

private:
    Connection &conn_;
    bool done_ = false;
};

// ---------------------------------------------------------------------------
// Writing one row

// Finds the row of `table` whose key columns equal the given values; when there
// is none, a new row is added on Update() with the key values filled in. With
// an empty key every Update() adds a row.
//
//     Record_Writer w(conn, "登记", {{"登记号", djh}});
//     w.Set("名称", text);   // throws Db_Error for this field only
//     w.Update();
//
// Set() checks the value against the column at once: an unknown column, a text
// longer than the column's size, or a text that is not a number for a numeric
// column throws Db_Error naming the column, and the field is left out; fields
// set before and after are still written by Update().
class Record_Writer {
public:
    using Key = QList<QPair<QString, QVariant>>;
    Record_Writer(Connection &conn, const QString &table, const Key &key);

    bool Is_New() const { return isNew_; }
    // The value the row holds now (Null for a new row), before pending changes.
    QVariant Current(const QString &column) const;
    void Set(const QString &column, const QVariant &value);
    // An empty value (Is_Empty_Field_Value) leaves the field as it is.
    // A value read from this row that goes back as it was read: the row the
    // writer found keeps the field as it is (storage class and bytes, which
    // a value in memory may not carry whole), and a row it adds takes the
    // value as it is bound, without Set's checks and conversions.
    void Set_Stored(const QString &column, const QVariant &value);
    // Writes the pending fields; afterwards the writer refers to the written row.
    void Update();

private:
    Connection conn_;
    QString table_;
    Key key_;
    bool isNew_ = true;
    long long rowid_ = 0;
    QList<Column_Info> columns_;
    QList<QPair<QString, QVariant>> pending_;
    mutable Recordset current_;
    mutable bool stale_ = false;  // current_ is read again on demand after Update()
};

// Checks a value against a column as Record_Writer::Set does and returns the
// value to bind (numeric text converted to a number). Throws Db_Error.
QVariant Checked_Column_Value(const Column_Info &column, const QVariant &value);
