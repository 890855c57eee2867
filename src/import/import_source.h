#pragma once
// What the imports from another registration database share:
//  - choosing and checking the source file, and the dialog's own read-only
//    connection to it (Source_Conn);
//  - the safety copy DATABASE_BAKUP.MDB of the registration database;
//  - the row copy rule: a target field takes the source field of the same
//    name (letter case ignored) when both have the same type class; a source
//    date whose year lies in 100..1000 is reported and stored as Null;
//  - one import run: the source attached to DB_Conn and one transaction, so
//    that a run that fails half-way leaves the registration database as it
//    was;
//  - the table copy: every selected source row through the row copy rule,
//    done as one INSERT ... SELECT when that gives the same rows, row by row
//    otherwise (date checks, values the target's checks would refuse);
//  - what follows a completed import.
//
// Each import dialog keeps a Connection as its Source_Conn (closed = empty)
// and its path box Text1; the functions below take both by reference.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtGlobal>

#include <functional>

#include "db/database.h"
#include "services/region_sql.h"

class QProgressBar;
class QWidget;
struct Import_Outcome;

// Which import asks: decides the table a source must hold, the refusal texts
// and the refresh after the import.
enum class Import_Kind {
    By_Number,  // DataImport: needs 停办
    By_Region,  // DataImportXzq: needs 停办
    All,        // DataImportAll: needs 查明
};

// The table a source must hold for an import kind: 停办 or 查明.
QString Required_Source_Table(Import_Kind kind);

// ---------------------------------------------------------------------------
// The source file

// Results of opening a source.
enum : qint16 {
    Source_Open_Ok = 1,        // opened; the required table is there
    Source_Open_No_Table = 0,  // opened, but the required table is missing
    Source_Open_Error = -1,    // the file cannot be opened or listed
};

// Whether a source holds `name` to be read: a table or a view of that exact
// name. Every check of what a source holds goes through it, so that the
// three imports judge a source alike. Unlike Connection::Has_Table (tables
// alone, which the conversion of an Access registration database copies
// whole), a view stands for the table: the imports only select from it.
bool Source_Has_Table_Or_View(Connection &source, const QString &name);

// Opens `path` read-only and looks for the table (or view) by exact name.
// On 1 `conn` holds the open connection; on 0 and -1 nothing stays open and
// `conn` is left as it was. When the failure to open says what is wrong
// with the file itself (an Access file that cannot be read, a file left
// half-written), that text goes to `cause`, or is shown when no `cause` is
// given.
qint16 Open_Source_File(const QString &path, const QString &requiredTable, Connection &conn, QString *cause = nullptr);
qint16 Open_Source_Db(const QString &path, Connection &conn);      // requires 停办
qint16 Open_All_Source_Db(const QString &path, Connection &conn);  // requires 查明
qint16 Open_Source_For(Import_Kind kind, const QString &path, Connection &conn, QString *cause = nullptr);

// The texts the checks show (title "提示").
QString Source_Missing_Text();    // "文件不存在,请重新选择！"  (the "..." button)
QString Source_Not_Found_Text();  // "指定的导入文件不存在,请重新选择！"  (the import button)
QString Source_No_Path_Text();    // "请先指定导入文件名！"
QString Source_Open_Error_Text();  // "指定的导入文件打开出现错误,请检查是否允许打开该数据库！"
QString Source_Not_Djk_Text();     // "指定的导入文件非固体登记数据库,请重新选择！"
QString Source_Not_Solid_Text();  // "指定的导入文件非固体数据库,请重新选择！"  (DataImport's "...")
QString Source_Too_Old_Text();  // "导入的数据库的版本过低，请先使用数据库升级模块进行数据库升级！"

// Checks a chosen file in the order of the "..." button: it exists, it opens
// and holds the required table, its version is not older than the
// template's. A refusal shows its message (one box, with the file's own
// trouble when the opening names one) and changes nothing. On
// acceptance the new connection becomes Source_Conn (the previous one is
// closed) and the function returns true; the caller puts the path into
// Text1 and runs its follow-up.
bool Accept_Source_File(Import_Kind kind, const QString &path, Connection &Source_Conn);

// The click of "...": the open-file dialog (title "选择导入文件", Access
// files, the name of the current path preset); Cancel changes nothing.
// Returns true when a file was accepted; then `text1` holds its path and
// Source_Conn is open on it.
bool Choose_Source_File(QWidget *parent, Import_Kind kind, QString &text1, Connection &Source_Conn);

// The import buttons' checks of Text1: not blank, the file exists, and when
// Source_Conn is empty the file opens and holds the required table (the
// version is not checked again). Shows the refusal and returns false, or
// returns true with Source_Conn open.
bool Check_Import_Source(Import_Kind kind, const QString &text1, Connection &Source_Conn);

// Opens the file of Text1 again when Source_Conn is empty (after a completed
// import); the messages of the import buttons' third check. True when
// Source_Conn is open afterwards.
bool Reopen_Source(Import_Kind kind, const QString &text1, Connection &Source_Conn);

// ---------------------------------------------------------------------------
// The safety copy

QString Safety_Copy_File_Name();  // "DATABASE_BAKUP.MDB"
QString Safety_Copy_Path();       // in the program folder

// Writes a consistent copy of the registration database (DB_Conn) to the
// safety copy, replacing the previous one. It is the only way back from an
// import, so a failure shows why and returns false: the caller must not
// import then.
bool Make_Safety_Copy();

// ---------------------------------------------------------------------------
// The row copy rule

// How one target field is filled from the source.
struct Field_Copy {
    QString Target;  // the target field's name
    Column_Info Target_Column;
    QString Source;           // the source field of the same name (its own spelling); empty: none
    int Source_Type = 0;      // its type number
    QString Source_Declared;  // its declared type
    bool Date_Check = false;  // the source field is of the date class
    bool Copy = false;        // same type class: the target takes the source value
    // Another type class (a file of another installation or an older
    // version, a code or an amount kept as text): a value that reads as the
    // target's type is converted ('131081' -> 131081, '12.5' -> 12.5); one
    // that does not refuses its row; Null leaves the field alone.
    bool Convert = false;
};

// The fields of a target table that the rule fills, in target order, from
// field `firstField` (0-based) on.
struct Row_Copy_Plan {
    QString Table;
    QList<Field_Copy> Fields;
    // Whether any field needs the date check.
    bool Has_Date_Check() const;
};

Row_Copy_Plan Plan_Row_Copy(const QString &table, const QList<Column_Info> &target, const QList<Column_Info> &source,
                            int firstField = 0);

// The value the rule gives one target field from the source value `v`:
// false when the field is left alone; true with `out` set otherwise (Null
// for a date out of range, which sets `dateOut` when given). Throws
// Db_Error when the value cannot be taken into the target column.
bool Field_Value(const Field_Copy &f, const QVariant &v, QVariant &out, bool *dateOut = nullptr);

// A date value whose year lies in 100..1000 (both ends included).
bool Date_Out_Of_Range(const QVariant &value);
// "[" table "]表第" n "条记录字段[" field "]日期型数据:" value "错误..."
QString Date_Message_Text(const QString &table, int n, const QString &field, const QVariant &value);
// Shows it: error icon, title "错误".
void Show_Date_Message(const QString &table, int n, const QString &field, const QVariant &value);

// What happens to a source row that the registration database refuses (a
// field value it cannot take, or the row itself).
enum class Row_Failure {
    Report_And_Go_On,  // error box per failing step; a refused field is left
                       // alone, a refused row is not stored; the copy goes on
    Refuse_Row,        // the row is left out with "数据重复或其它错误：登记号【…】"
                       // (exclamation icon, "提示"); the copy goes on
    Stop,              // the error is thrown to the caller
};

// The values of one source row (the current record of `row`) for the target
// fields of the plan, by the rule: fields without a source or of another
// class are left out; a date out of range gives its message (n is the row's
// place in the selection, from 1) and Null. Values are checked against the
// target columns; a value the target cannot take throws Db_Error naming the
// field, unless `fieldFailed` is given: then it is called and the field is
// left out.
QList<QPair<QString, QVariant>> Row_Copy_Values(const Row_Copy_Plan &plan, const Recordset &row, int n,
                                                const std::function<void(const Db_Error &)> &fieldFailed = {});

// Adds one row to `table` on `conn` with the given fields. Throws Db_Error.
void Insert_Row(Connection &conn, const QString &table, const QList<QPair<QString, QVariant>> &fields);

// ---------------------------------------------------------------------------
// One import run

// The alias under which the source file is attached to DB_Conn during a run.
QString Import_Source_Alias();  // "import_src"
// A table of the attached source, quoted for a statement.
QString Import_Source_Table(const QString &table);

// Attaches the source file (read-only) to DB_Conn and begins the run's
// transaction. A source that is the registration database itself is read
// from a copy taken now, since a file cannot be read beside its own writes;
// so is a source that is the safety copy, which the run's safety copy is
// about to replace: make the run before the safety copy.
// Commit() makes the run's rows final; leaving the scope without Commit()
// rolls every row of the run back. The source is detached
// in both cases. Throws Db_Error when the source cannot be attached.
class Import_Run {
public:
    explicit Import_Run(const Connection &source);
    ~Import_Run();
    void Commit();
    Import_Run(const Import_Run &) = delete;
    Import_Run &operator=(const Import_Run &) = delete;

private:
    void Detach();
    bool attached_ = false;
    bool done_ = false;
    QString snapshot_;  // a copy read in place of the database itself
};

// One import after its checks and questions: the run begun on the source,
// the safety copy, `work` (the table copies), and the run made final. A
// failure shows the error box (the safety copy its own message), hides the
// progress bar and leaves the registration database as it was; the result
// is then false and the caller does not go on to Finish_Import. The error
// box says that nothing was imported, and a damaged source is named by its
// path `text1`, so that it does not read as the user's own database.
bool Run_Import(const Connection &Source_Conn, const QString &text1, QProgressBar *pbar,
                const std::function<void()> &work);

// A table copy: the selected source rows of one table appended to the same
// table of the registration database by the row copy rule. The selection is
// written in SQL over the attached source: the source table stands as
// `s` in From ("import_src."质量" AS s JOIN import_src."停办" AS k ON ...").
// Table names come only from the program's constants; every value is a
// parameter.
struct Table_Copy {
    QString Table;        // target table (also the source table's name)
    QString From;         // FROM clause text (without "FROM")
    QString Where;        // condition of the selection, "" for every row
    QVariantList Params;  // parameters of Where
    QString Order_By;     // order of the rows, "" for the source's own
    int First_Field = 0;  // target fields before it are not filled by the rule

    // 登记号 given after the rule (renumbering). Bulk copy: Key_Join is
    // joined to the selection, Key_Sql gives the number, and only rows
    // meeting Keep_Where are stored. Row by row: Row_Key answers, for the
    // current source row, false to skip it, or true with the number in
    // `key` (an empty key keeps the rule's value).
    QString Key_Join;
    QString Key_Sql;
    QString Keep_Where;
    std::function<bool(const Recordset &row, QString &key)> Row_Key;
    // Row by row only: called after each stored row with its 登记号 as stored.
    std::function<void(const Recordset &row, const QString &key)> Row_Stored;

    Row_Failure On_Failure = Row_Failure::Report_And_Go_On;
    // Row_Failure::Refuse_Row: given, a refused row is handed to it (the
    // row and why) instead of its own message box, so that the run reports
    // its refusals together.
    std::function<void(const Recordset &row, const Db_Error &why)> Refused;
    QProgressBar *PBar = nullptr;  // shown while the table is copied
    // The rows of the selection when the caller has counted them already
    // (exactly); -1: Copy_Table counts them.
    long long Known_Rows = -1;
    // One statement or nothing: when the rows cannot go in with one
    // INSERT ... SELECT that gives what the rule gives (a value the rule
    // would convert or refuse, a date to check), Db_Error is thrown and
    // nothing of the table is added, instead of the copy row by row.
    bool Bulk_Only = false;
};

// The rows `copy` selects (From and Where over the attached source),
// counted in one statement by the value of `group`, an expression over the
// selection ("" counts them all under ""); a Null group is left out.
QHash<QString, long long> Count_Selection(const Table_Copy &copy, const QString &group);

struct Table_Copy_Result {
    int Selected = 0;  // rows of the selection (the progress maximum); -1 when they could not be counted
    int Stored = 0;    // rows added
};

// Copies the table inside an Import_Run. The rows are added in one
// INSERT ... SELECT when that gives exactly what the rule gives row by row
// (no date to check, no value the target would refuse); otherwise, or when
// that statement fails, row by row with On_Failure deciding about refused
// rows. With Row_Failure::Stop a refused row throws Db_Error.
Table_Copy_Result Copy_Table(const Table_Copy &copy);

// ---------------------------------------------------------------------------
// Registrations left out whole

// A registration an import left out, and why.
struct Import_Refusal {
    QString Djh;  // as the source holds it
    QString Why;
};

// The registrations an import run leaves out whole: a registration one of
// whose rows the registration database refuses brings none of its rows from
// any table, so that no registration is stored half, nor mixed with the rows
// of another that the database holds under the same number. The refused
// source numbers are kept in the temporary table temp.import_refused of
// DB_Conn for the run's statements. Made inside an Import_Run, before the
// run adds its first row.
//
// `numbers` in the functions below is a select of one column named d
// giving the source numbers an import brings (over the attached source),
// with its parameters.
class Registration_Refusals {
public:
    Registration_Refusals();
    ~Registration_Refusals();
    Registration_Refusals(const Registration_Refusals &) = delete;
    Registration_Refusals &operator=(const Registration_Refusals &) = delete;

    // The condition that the source number `djhExpr` is not refused.
    static QString Not_Refused(const QString &djhExpr);
    // Refuses every source number that `select` gives (one column) for the
    // same reason; for numbers known before any of their rows is added.
    void Refuse_All(const QString &select, const QVariantList &params, const QString &why);
    // Refuses the numbers that one of the tables of one row per registration
    // among `tables` holds more than once in the source: such a registration
    // cannot be stored whole.
    void Refuse_Doubled(const QStringList &tables, const QString &numbers, const QVariantList &params);
    // Refuses the numbers the source cannot give whole: a registration comes
    // with its 登记 row and a row of one of the run's kind tables `kinds`
    // (its other rows may be missing). One statement finds those without a
    // 登记 row, one those without a kind row, over all of `numbers` at once.
    void Refuse_Incomplete(const QStringList &kinds, const QString &numbers, const QVariantList &params);
    // Refuses the numbers of which the registration database holds rows in
    // any record table (orphan rows of 质量 or 资源储量 included), so that no
    // registration is stored mixed with rows already there. The reason names
    // the first table holding the number, the run's `kinds` looked at first.
    void Refuse_Held(const QStringList &kinds, const QString &numbers, const QVariantList &params);
    // Refuses the registrations one of whose rows, selected by `copy`, holds
    // a value its target column cannot take (the check of the row copy rule
    // without its messages); for an import that must know its refusals
    // before it writes.
    void Refuse_Unconvertible(const Table_Copy &copy);
    // The same in one pass over the selection when no row holds such a
    // value, which also counts the rows by the value of `group` (an
    // expression over the selection; "" counts them all under ""): the
    // counts let the table copies skip counting their rows again.
    QHash<QString, long long> Count_And_Refuse_Unconvertible(const Table_Copy &copy, const QString &group);
    // Refuses the source number `djh`, stored by this run as `stored`: the
    // rows of `stored` that this run has added to the record tables are
    // taken out again. The first reason given for a number counts.
    void Refuse(const QString &djh, const QString &stored, const QString &why);
    bool Is_Refused(const QString &djh) const;
    // Whether the run of DB_Conn has refused any number yet.
    static bool Any();
    // The refused numbers, in the order refused.
    QList<Import_Refusal> List() const;

private:
    QHash<QString, qint64> lastRowid_;  // record table -> its last row before the run
};

// The refusals of one run of an import dialog: reachable through the
// dialog's `slot` while the run lasts, with the dialog's `outcome` begun
// anew (counted) for it.
class Refusals_Of_Run : public Registration_Refusals {
public:
    Refusals_Of_Run(Registration_Refusals *&slot, Import_Outcome &outcome);
    ~Refusals_Of_Run();

private:
    Registration_Refusals *&slot_;
};

// The numbers one run brings, gathered once into the temporary table
// temp.import_numbers of DB_Conn (column d, each number once, no Null; column
// k, the kind table that brings it) from selects of the columns d and k over
// the attached source, taken in their order: a number found again keeps its
// first k. The table goes with the object. Made inside an Import_Run.
class Run_Numbers {
public:
    explicit Run_Numbers(const QList<Sql_Part> &selects);
    ~Run_Numbers();
    Run_Numbers(const Run_Numbers &) = delete;
    Run_Numbers &operator=(const Run_Numbers &) = delete;
    // The selects of d and k for the kind tables `kinds`, in that order of
    // precedence, each under its own condition (" WHERE ..." over the table
    // as s, or none).
    static QList<Sql_Part> Of_Kinds(const QStringList &kinds, const QList<Sql_Part> &wheres);
    // The table, and the numbers as a select of one column named d.
    static QString Table();
    static QString Select();
    // How many of them the run has not refused: the registrations it brings.
    static int Not_Refused_Count();
};

// The numbers of the source's 登记 rows that have no row in any kind table
// the source holds, as a select of d (k Null) for Run_Numbers over the
// attached source; with `stoppedOnly` only closed-mine numbers (beginning
// with "3").
// Such a registration has no kind: the imports that select registrations by
// their kind rows (the import of all records, the region import without a
// region) take these in too, to refuse them by name.
QString Source_Lone_Dj_Numbers(bool stoppedOnly);

// Why a row was refused, as the report shows it: the table and the failure.
QString Refusal_Reason(const QString &table, const Db_Error &e);

// The tables a source must hold for an import to read it whole, each a
// table or a view with its 登记号: false after
// "指定的导入文件缺少数据表[…],无法导入！" for the first one missing,
// before anything is written. The three imports check what they read here.
bool Check_Source_Tables(const Connection &Source_Conn, const QStringList &tables);

// The record tables of one row per registration: the four kind tables and
// 登记, 报告, 坐标.
bool Is_One_Row_Table(const QString &table);

// Whether Text1 names the registration database in use (the same file under
// any name): then "导入文件就是当前使用的登记数据库,请重新选择！" has been
// shown and true is returned. An import that reads its source beside its
// own writes must not take the database for its source.
bool Refuse_Source_In_Use(const QString &text1);

// ---------------------------------------------------------------------------
// After a completed import

// What an import tells when it is done: how many registrations it imported
// and which it left out.
struct Import_Outcome {
    bool Counted = false;  // false: only "数据导入完成！"
    int Imported = 0;
    QList<Import_Refusal> Refused;
};

// The file the refused numbers are written to when they are too many for
// the completion box; in the program folder.
QString Import_Result_Path();
// The completion text: "数据导入完成！", and for a counted outcome the
// numbers imported and left out, with the refused numbers and why (in the
// result file when there are many, which is then written and named).
QString Import_Outcome_Text(const Import_Outcome &outcome);

// The completion box (Import_Outcome_Text; the result file, when written,
// opened in the viewer after it), Source_Conn closed and emptied, and,
// while the form window is open, its navigator rebuilt (cobNavigate_Click;
// the import of all records lists every number again instead,
// Get_Data_All).
void Finish_Import(Import_Kind kind, Connection &Source_Conn, const Import_Outcome &outcome = {});
