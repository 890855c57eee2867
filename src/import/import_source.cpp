#include "import/import_source.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTemporaryFile>

#include "common/paths.h"
#include "common/program_folder.h"
#include "common/text.h"
#include "db/access_file.h"
#include "db/database_files.h"
#include "export/export_file.h"
#include "form/form_globals.h"
#include "navigation/navigator.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/row_progress.h"
#include "platform/viewer.h"
#include "records/registration_list.h"
#include "services/db_connection.h"
#include "services/field_conversion.h"
#include "services/globals.h"
#include "services/program_files.h"
#include "services/region_sql.h"

namespace {

const QString Tip_Title = QStringLiteral("提示");

void Tip(const QString &text, int flags = vbInformation) { Msg_Box(text, flags, Tip_Title); }

bool Plan_Has_Djh(const QList<Column_Info> &columns)
{
    for (const Column_Info &c : columns)
        if (c.Name == QStringLiteral("登记号"))
            return true;
    return false;
}

bool Is_Text_Or_Memo_Type(int t) { return Is_Text_Type(t) || Is_Memo_Type(t); }

// A number column (yes/no included) fed by a source column of the very same
// type: a number stored there goes over as it is stored, as the rule takes a
// value of the same class unchanged (3.5 kept in a LONG column, a yes/no kept
// as 1 by another writer). Only a text or a blob there is converted or
// refused.
bool Same_Number_Column(const Field_Copy &f)
{
    const int t = f.Target_Column.Type;
    return f.Copy && f.Source_Type == t && (Is_Integer_Type(t) || Is_Real_Type(t) || t == Ado_Boolean);
}

bool Is_Number_Value(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double: return true;
    default: return false;
    }
}

// The stored values that a copy by INSERT ... SELECT would take over as they
// are, where the row-by-row rule converts or refuses them: the condition that
// finds them, or "" when every value passes unchanged. Written with SQLite's
// ordering of storage classes (numbers < text < blob) instead of typeof(), as
// it is evaluated for every column of every row.
QString Differs_From_Rule(const QString &sourceExpr, const Column_Info &target)
{
    const int t = target.Type;
    if (Is_Integer_Type(t))  // text, blob or a number with a fraction
        return QStringLiteral("(%1 >= '' OR %1 <> CAST(%1 AS INTEGER))").arg(sourceExpr);
    if (Is_Real_Type(t))  // text or blob
        return QStringLiteral("%1 >= ''").arg(sourceExpr);
    if (t == Ado_Boolean)
        return QStringLiteral("(%1 >= '' OR %1 NOT IN (-1, 0))").arg(sourceExpr);
    if (Is_Text_Or_Memo_Type(t) || t == Ado_Date)  // a number or a blob
        return QStringLiteral("(%1 < '' OR %1 >= x'')").arg(sourceExpr);
    return {};
}

// A column declared as text keeps every number written to it as text: its
// values reach a text column unchanged either way (a blob, which only a
// foreign writer puts there, is kept as it is).
bool Text_Affinity(const QString &declared)
{
    const QString d = declared.toUpper();
    return !d.contains(QLatin1String("INT"))
           && (d.contains(QLatin1String("CHAR")) || d.contains(QLatin1String("CLOB"))
               || d.contains(QLatin1String("TEXT")));
}

QString Where_Clause(const QString &where)
{
    return where.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE (%1)").arg(where);
}

QString Order_Clause(const QString &order)
{
    return order.trimmed().isEmpty() ? QString() : QStringLiteral(" ORDER BY %1").arg(order);
}

// A row refused under Row_Failure::Refuse_Row, with the failure of its field.
struct Refused {
    Db_Error Error;
};

QString Row_Djh(const Recordset &row)
{
    return row.Has_Field(QStringLiteral("登记号")) ? Get_Field_Str(row.Field(QStringLiteral("登记号"))) : QString();
}

// A refused row: handed to the copy's own report, or shown on its own.
void Row_Refused(const Table_Copy &copy, const Recordset &row, const Db_Error &e)
{
    if (copy.Refused) {
        copy.Refused(row, e);
        return;
    }
    Msg_Box(QStringLiteral("数据重复或其它错误：登记号【") + Row_Djh(row) + QStringLiteral("】"),
            vbOKOnly + vbExclamation, Tip_Title);
}

class Progress {
public:
    Progress(QProgressBar *bar, int max) : bar_(bar)
    {
        if (!bar_)
            return;
        bar_->setMaximum(max);
        bar_->setValue(0);
        bar_->show();
    }
    ~Progress()
    {
        if (bar_)
            bar_->hide();
    }
    void Step()
    {
        if (!bar_)
            return;
        bar_->setValue(bar_->value() + 1);
        // The copy keeps the event loop waiting: the bar is repainted at once,
        // once a block of rows.
        if (bar_->value() % 256 == 0)
            bar_->repaint();
    }
    void Set(int value)
    {
        if (bar_)
            bar_->setValue(value);
    }

private:
    QProgressBar *bar_;
};

}  // namespace

QString Required_Source_Table(Import_Kind kind)
{
    return kind == Import_Kind::All ? QStringLiteral("查明") : QStringLiteral("停办");
}

// ---------------------------------------------------------------------------

bool Source_Has_Table_Or_View(Connection &source, const QString &name)
{
    // Read alike: a view stands for a table of the same name.
    return !source
                .Scalar(QStringLiteral("SELECT 1 FROM sqlite_schema WHERE type IN ('table', 'view') AND name = ?"),
                        {name})
                .isNull();
}

qint16 Open_Source_File(const QString &path, const QString &requiredTable, Connection &conn, QString *cause)
{
    try {
        // An Access file is read through a converted temporary copy, which
        // goes when the last connection to it closes (after the run).
        Connection c = Open_Readable_Database(path);
        if (!Source_Has_Table_Or_View(c, requiredTable)) {
            c.Close();
            return Source_Open_No_Table;
        }
        conn = c;
        return Source_Open_Ok;
    } catch (const Db_Error &e) {
        if (Open_Error_Names_Its_Cause(path, e)) {  // says which file and why
            if (cause)
                *cause = e.Description;
            else
                Tip(e.Description, vbExclamation);
        }
        return Source_Open_Error;
    }
}

qint16 Open_Source_Db(const QString &path, Connection &conn)
{
    return Open_Source_File(path, QStringLiteral("停办"), conn);
}

qint16 Open_All_Source_Db(const QString &path, Connection &conn)
{
    return Open_Source_File(path, QStringLiteral("查明"), conn);
}

qint16 Open_Source_For(Import_Kind kind, const QString &path, Connection &conn, QString *cause)
{
    return Open_Source_File(path, Required_Source_Table(kind), conn, cause);
}

QString Source_Missing_Text() { return QStringLiteral("文件不存在,请重新选择！"); }
QString Source_Not_Found_Text() { return QStringLiteral("指定的导入文件不存在,请重新选择！"); }
QString Source_No_Path_Text() { return QStringLiteral("请先指定导入文件名！"); }
QString Source_Open_Error_Text() { return QStringLiteral("指定的导入文件打开出现错误,请检查是否允许打开该数据库！"); }
QString Source_Not_Djk_Text() { return QStringLiteral("指定的导入文件非固体登记数据库,请重新选择！"); }
QString Source_Not_Solid_Text() { return QStringLiteral("指定的导入文件非固体数据库,请重新选择！"); }
QString Source_Too_Old_Text()
{
    return QStringLiteral("导入的数据库的版本过低，请先使用数据库升级模块进行数据库升级！");
}

namespace {

// One box for a source that does not open: the general text, and what is
// wrong with the file when the opening said so.
void Open_Refusal(const QString &cause)
{
    if (cause.isEmpty())
        Tip(Source_Open_Error_Text());
    else
        Tip(Source_Open_Error_Text() + QLatin1Char('\n') + cause, vbExclamation);
}

}  // namespace

bool Accept_Source_File(Import_Kind kind, const QString &path, Connection &Source_Conn)
{
    if (!File_Exist(path)) {
        Tip(Source_Missing_Text());
        return false;
    }
    Connection candidate;
    QString cause;
    switch (Open_Source_For(kind, path, candidate, &cause)) {
    case Source_Open_Error: Open_Refusal(cause); return false;
    case Source_Open_No_Table:
        Tip(kind == Import_Kind::By_Number ? Source_Not_Solid_Text() : Source_Not_Djk_Text());
        return false;
    default: break;
    }
    switch (Check_Import_Version(path)) {
    case Import_Version_Not_Djk:
        candidate.Close();
        Tip(Source_Not_Djk_Text());
        return false;
    case Import_Version_Older:
        candidate.Close();
        Tip(Source_Too_Old_Text(), vbOKOnly);
        return false;
    default: break;  // passed, or the check failed and has said so
    }
    if (Source_Conn.Is_Open())
        Source_Conn.Close();
    Source_Conn = candidate;
    return true;
}

bool Choose_Source_File(QWidget *parent, Import_Kind kind, QString &text1, Connection &Source_Conn)
{
    File_Dialog_Request request;
    request.kind = File_Dialog_Kind::Open;
    request.title = QStringLiteral("选择导入文件");
    request.filter = QStringLiteral("MS Access Files(*.mdb)|*.mdb");
    request.filterIndex = 2;
    request.initialPath = Get_File_Name(text1);
    const QString path = Show_File_Dialog(request, parent);
    if (path.isEmpty())
        return false;
    QCoreApplication::processEvents();
    if (!Accept_Source_File(kind, path, Source_Conn))
        return false;
    text1 = path;
    return true;
}

bool Reopen_Source(Import_Kind kind, const QString &text1, Connection &Source_Conn)
{
    if (Source_Conn.Is_Open())
        return true;
    Connection c;
    QString cause;
    switch (Open_Source_For(kind, text1, c, &cause)) {
    case Source_Open_Ok: Source_Conn = c; return true;
    case Source_Open_No_Table: Tip(Source_Not_Djk_Text()); return false;
    default: Open_Refusal(cause); return false;
    }
}

bool Check_Import_Source(Import_Kind kind, const QString &text1, Connection &Source_Conn)
{
    if (VB_Trim(text1).isEmpty()) {
        Tip(Source_No_Path_Text());
        return false;
    }
    if (!File_Exist(text1)) {
        Tip(Source_Not_Found_Text());
        return false;
    }
    return Reopen_Source(kind, text1, Source_Conn);
}

// ---------------------------------------------------------------------------

QString Safety_Copy_File_Name() { return QStringLiteral("DATABASE_BAKUP.MDB"); }
QString Safety_Copy_Path() { return Program_File(Safety_Copy_File_Name()); }

bool Make_Safety_Copy()
{
    try {
        if (!DB_Conn || !DB_Conn->Is_Open())
            throw Db_Error(Db_Err_Closed, QStringLiteral("登记数据库没有打开"));
        // Writing the copy over the file in use would take that file away
        // from under the open connection.
        if (Is_Database_In_Use(Safety_Copy_Path()))
            throw Db_Error(Db_Err_General,
                           QStringLiteral("当前使用的登记数据库就是备份文件本身，请另存为其他文件名后再导入。"));
        DB_Conn->Copy_To(Safety_Copy_Path());
        return true;
    } catch (const Db_Error &e) {
        Msg_Box(QStringLiteral("无法生成数据库备份文件 ") + Safety_Copy_File_Name()
                    + QStringLiteral("，为保证数据安全，本次未导入任何数据。\n") + e.Description,
                vbOKOnly + vbExclamation, Tip_Title);
        return false;
    }
}

// ---------------------------------------------------------------------------

bool Row_Copy_Plan::Has_Date_Check() const
{
    for (const Field_Copy &f : Fields)
        if (f.Date_Check)
            return true;
    return false;
}

Row_Copy_Plan Plan_Row_Copy(const QString &table, const QList<Column_Info> &target, const QList<Column_Info> &source,
                            int firstField)
{
    Row_Copy_Plan plan;
    plan.Table = table;
    for (int i = qMax(0, firstField); i < target.size(); ++i) {
        Field_Copy f;
        f.Target = target[i].Name;
        f.Target_Column = target[i];
        for (const Column_Info &s : source) {
            if (s.Name.compare(f.Target, Qt::CaseInsensitive) == 0) {
                f.Source = s.Name;
                f.Source_Type = s.Type;
                f.Source_Declared = s.Declared_Type;
                f.Date_Check = Field_Type_Class(s.Type) == Field_Class_Date;
                f.Copy = Field_Type_Class(s.Type) == Field_Type_Class(target[i].Type);
                f.Convert = !f.Copy;
                break;
            }
        }
        plan.Fields.append(f);
    }
    return plan;
}

bool Date_Out_Of_Range(const QVariant &value)
{
    int year = 0;
    switch (value.metaType().id()) {
    case QMetaType::QDate: year = value.toDate().year(); break;
    case QMetaType::QDateTime: year = value.toDateTime().date().year(); break;
    case QMetaType::QString: {
        // A year of fewer than four digits is stored without padding by some writers.
        static const QRegularExpression re(QStringLiteral(R"(^\s*(\d{1,4})[-/](\d{1,2})[-/](\d{1,2})\b)"));
        const auto m = re.match(value.toString());
        if (!m.hasMatch())
            return false;
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (!d.isValid())
            return false;
        year = d.year();
        break;
    }
    default: return false;
    }
    return year >= 100 && year <= 1000;
}

QString Date_Message_Text(const QString &table, int n, const QString &field, const QVariant &value)
{
    const QString text = Get_Field_Str(Field(field, Ado_Date, 8, value));
    return QStringLiteral("[") + table + QStringLiteral("]表第") + QString::number(n) + QStringLiteral("条记录字段[")
           + field + QStringLiteral("]日期型数据:") + text + QStringLiteral("错误...");
}

void Show_Date_Message(const QString &table, int n, const QString &field, const QVariant &value)
{
    Msg_Box(Date_Message_Text(table, n, field, value), vbOKOnly + vbCritical, QStringLiteral("错误"));
}

bool Field_Value(const Field_Copy &f, const QVariant &v, QVariant &out, bool *dateOut)
{
    if (f.Source.isEmpty())
        return false;
    if (f.Date_Check && !v.isNull() && Date_Out_Of_Range(v)) {
        if (dateOut)
            *dateOut = true;
        out = QVariant();
        return true;
    }
    // A value of another class is taken when it reads as the target's type
    // (Checked_Column_Value converts it, or refuses it with the reason);
    // Null keeps the value a new row gets.
    if (!f.Copy && !(f.Convert && !v.isNull()))
        return false;
    // Stored values the rule takes unchanged go over as they are stored: a
    // number of a number column of the same type, and a blob in a text
    // column (which only another writer puts there), kept a blob byte for byte.
    if ((Same_Number_Column(f) && Is_Number_Value(v))
        || (f.Copy && Is_Text_Or_Memo_Type(f.Target_Column.Type) && v.metaType().id() == QMetaType::QByteArray)) {
        out = v;
        return true;
    }
    // A date going into a text column is written as the program writes a
    // date as text ("2008/3/5").
    const int type = v.metaType().id();
    if (f.Convert && (type == QMetaType::QDate || type == QMetaType::QDateTime)) {
        out = Checked_Column_Value(f.Target_Column, Get_Field_Str(Field(f.Source, f.Source_Type, 8, v)));
        return true;
    }
    out = Checked_Column_Value(f.Target_Column, v);
    return true;
}

QList<QPair<QString, QVariant>> Row_Copy_Values(const Row_Copy_Plan &plan, const Recordset &row, int n,
                                                const std::function<void(const Db_Error &)> &fieldFailed)
{
    QList<QPair<QString, QVariant>> values;
    for (const Field_Copy &f : plan.Fields) {
        if (f.Source.isEmpty())
            continue;
        const QVariant v = row.Value(f.Source);
        try {
            bool dateOut = false;
            QVariant out;
            if (!Field_Value(f, v, out, &dateOut))
                continue;
            if (dateOut)
                Show_Date_Message(plan.Table, n, f.Target, v);
            values.append({f.Target, out});
        } catch (const Db_Error &e) {
            if (!fieldFailed)
                throw;
            fieldFailed(e);
        }
    }
    return values;
}

void Insert_Row(Connection &conn, const QString &table, const QList<QPair<QString, QVariant>> &fields)
{
    if (fields.isEmpty()) {
        conn.Execute(QStringLiteral("INSERT INTO main.%1 DEFAULT VALUES").arg(Sql_Name(table)));
        return;
    }
    QStringList names, marks;
    QVariantList params;
    for (const auto &f : fields) {
        names << Sql_Name(f.first);
        marks << QStringLiteral("?");
        params << f.second;
    }
    conn.Execute(QStringLiteral("INSERT INTO main.%1 (%2) VALUES (%3)")
                     .arg(Sql_Name(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                 params);
}

// ---------------------------------------------------------------------------

QString Import_Source_Alias() { return QStringLiteral("import_src"); }

QString Import_Source_Table(const QString &table) { return Import_Source_Alias() + QLatin1Char('.') + Sql_Name(table); }

Import_Run::Import_Run(const Connection &source)
{
    if (!DB_Conn || !DB_Conn->Is_Open())
        throw Db_Error(Db_Err_Closed, QStringLiteral("登记数据库没有打开"));
    QString path = source.Path();
    if (QFileInfo::exists(path) && (Is_Database_In_Use(path) || Same_File(path, Safety_Copy_Path()))) {
        QTemporaryFile file(QDir::tempPath() + QStringLiteral("/quarnel_import_XXXXXX.mdb"));
        file.setAutoRemove(false);
        if (!file.open())
            throw Db_Error(Db_Err_General, QStringLiteral("无法建立临时文件：%1").arg(file.errorString()));
        snapshot_ = file.fileName();
        file.close();
        try {
            Connection(source).Copy_To(snapshot_);  // a handle to the same open file
        } catch (...) {
            Remove_Database_File(snapshot_);
            throw;
        }
        path = snapshot_;
    }
    try {
        DB_Conn->Attach_Untouched(path, Import_Source_Alias());
        attached_ = true;
        DB_Conn->Begin();
    } catch (...) {
        Detach();
        throw;
    }
}

void Import_Run::Detach()
{
    if (attached_) {
        attached_ = false;
        try {
            DB_Conn->Detach(Import_Source_Alias());
        } catch (...) {
        }
    }
    if (!snapshot_.isEmpty()) {
        Remove_Database_File(snapshot_);
        snapshot_.clear();
    }
}

Import_Run::~Import_Run()
{
    if (!done_) {
        try {
            DB_Conn->Rollback();
        } catch (...) {
        }
    }
    Detach();
}

void Import_Run::Commit()
{
    DB_Conn->Commit();
    done_ = true;
    Detach();
}

namespace {

// Whether the source file itself is damaged, as SQLite's own check finds it.
bool Source_Damaged(const Connection &Source_Conn)
{
    try {
        Connection source = Source_Conn;
        return !source.Is_Open()
               || source.Scalar(QStringLiteral("PRAGMA quick_check(1)")).toString() != QLatin1String("ok");
    } catch (const Db_Error &) {
        return true;
    }
}

}  // namespace

bool Run_Import(const Connection &Source_Conn, const QString &text1, QProgressBar *pbar,
                const std::function<void()> &work)
{
    try {
        // Begun first: a source that is the safety copy is read from a copy of
        // it before the safety copy below replaces the file.
        Import_Run run(Source_Conn);
        if (!Make_Safety_Copy())
            return false;
        work();
        run.Commit();
        return true;
    } catch (const Db_Error &e) {
        if (pbar)
            pbar->hide();
        Db_Error shown = e;
        // A damaged file named by SQLite alone reads as the user's own
        // database: say that it is the import file, and which.
        if (e.Damaged_File() && Source_Damaged(Source_Conn))
            shown.Description = QStringLiteral("导入文件“") + QDir::toNativeSeparators(text1)
                                + QStringLiteral("”已损坏，无法读取：") + e.Description;
        // The run's transaction has taken back everything it did.
        shown.Description += QStringLiteral("\n本次未导入任何数据。");
        Show_Db_Error(shown);
        return false;
    }
}

// ---------------------------------------------------------------------------

namespace {

// The source expression of a field in a table copy's selection.
QString Source_Expr(const Field_Copy &f) { return QStringLiteral("s.") + Sql_Name(f.Source); }

// The condition that finds the source values of one field the rule would not
// take over as they are (it converts or refuses them); "" when every value
// passes unchanged. A field of another class converts its values and leaves
// Null alone, so every one of its values is found but those already stored
// as the target's type.
QString Rule_Check(const Field_Copy &f)
{
    const QString expr = Source_Expr(f);
    if (Same_Number_Column(f))
        return QStringLiteral("%1 >= ''").arg(expr);  // text or blob
    if (f.Copy)
        return Is_Text_Or_Memo_Type(f.Target_Column.Type) && Text_Affinity(f.Source_Declared)
                   ? QString()
                   : Differs_From_Rule(expr, f.Target_Column);
    if (!f.Convert)
        return {};
    const QString differs = Differs_From_Rule(expr, f.Target_Column);
    return differs.isEmpty() ? QStringLiteral("1") : QStringLiteral("(%1 IS NULL OR %2)").arg(expr, differs);
}

// The INSERT ... SELECT of a whole table; false when the copy must go row by row.
bool Copy_In_One(Connection &db, const Table_Copy &copy, const Row_Copy_Plan &plan, const QList<Column_Info> &target,
                 int selected, int &stored)
{
    Row_Progress progress(db, copy.PBar, selected, selected);
    if (plan.Has_Date_Check())
        return false;
    QStringList checks;
    QStringList columns, exprs;
    const QString key = target.isEmpty() ? QString() : target[0].Name;
    for (const Field_Copy &f : plan.Fields) {
        if (!f.Copy && !f.Convert)
            continue;
        if (!copy.Key_Sql.isEmpty() && f.Target == key)
            continue;
        const QString check = Rule_Check(f);
        if (!check.isEmpty())
            checks << QStringLiteral("coalesce(%1, 0)").arg(check);
        columns << Sql_Name(f.Target);
        exprs << Source_Expr(f);
    }
    if (!copy.Key_Sql.isEmpty() && !key.isEmpty()) {
        columns << Sql_Name(key);
        exprs << copy.Key_Sql;
    }
    if (columns.isEmpty())
        return false;  // nothing to copy by name: the row path adds default rows
    exprs[0] = Row_Progress::Wrap(exprs[0]);
    QString conditions = copy.Where.trimmed();
    if (!copy.Keep_Where.trimmed().isEmpty())
        conditions =
            conditions.isEmpty() ? copy.Keep_Where : QStringLiteral("(%1) AND (%2)").arg(conditions, copy.Keep_Where);
    // Rows whose values the rule would convert or refuse are held back by the
    // statement itself (one pass over the source); when any was held back,
    // the table goes row by row instead.
    QString taken = conditions;
    if (!checks.isEmpty()) {
        const QString clean = QStringLiteral("NOT (%1)").arg(checks.join(QStringLiteral(" OR ")));
        taken = conditions.isEmpty() ? clean : QStringLiteral("(%1) AND %2").arg(conditions, clean);
    }
    const QString insert = QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM %4 %5%6%7")
                               .arg(Sql_Name(copy.Table), columns.join(QLatin1Char(',')), exprs.join(QLatin1Char(',')),
                                    copy.From, copy.Key_Join, Where_Clause(taken), Order_Clause(copy.Order_By));
    db.Begin();
    try {
        stored = int(db.Execute(insert, copy.Params));
        if (!checks.isEmpty()) {
            const long long expected = copy.Key_Join.trimmed().isEmpty() && copy.Keep_Where.trimmed().isEmpty()
                                           ? selected
                                           : db.Scalar(QStringLiteral("SELECT count(*) FROM %1 %2%3")
                                                           .arg(copy.From, copy.Key_Join, Where_Clause(conditions)),
                                                       copy.Params)
                                                 .toLongLong();
            if (stored != expected) {
                db.Rollback();
                return false;
            }
        }
        db.Commit();
        return true;
    } catch (const Db_Error &) {
        db.Rollback();
        return false;
    }
}

}  // namespace

Table_Copy_Result Copy_Table(const Table_Copy &copy)
{
    Table_Copy_Result result;
    Connection &db = *DB_Conn;
    QList<Column_Info> target, source;
    Recordset rows;
    try {
        target = db.Columns(copy.Table);
        source = db.Columns(Import_Source_Alias() + QLatin1Char('.') + copy.Table);
        result.Selected =
            copy.Known_Rows >= 0
                ? int(copy.Known_Rows)
                : int(db.Scalar(QStringLiteral("SELECT count(*) FROM %1%2").arg(copy.From, Where_Clause(copy.Where)),
                                copy.Params)
                          .toLongLong());
    } catch (const Db_Error &e) {
        if (copy.On_Failure != Row_Failure::Report_And_Go_On)
            throw;
        Show_Db_Error(e);
        result.Selected = -1;
        return result;
    }
    if (result.Selected <= 0)
        return result;

    Progress progress(copy.PBar, result.Selected);
    const Row_Copy_Plan plan = Plan_Row_Copy(copy.Table, target, source, copy.First_Field);

    int stored = 0;
    if (Copy_In_One(db, copy, plan, target, result.Selected, stored)) {
        progress.Set(result.Selected);
        result.Stored = stored;
        return result;
    }
    if (copy.Bulk_Only)
        throw Db_Error(Db_Err_General, QStringLiteral("[") + copy.Table + QStringLiteral("]表的数据无法一次导入"));
    progress.Set(0);

    try {
        rows = db.Query(QStringLiteral("SELECT s.* FROM %1%2%3")
                            .arg(copy.From, Where_Clause(copy.Where), Order_Clause(copy.Order_By)),
                        copy.Params);
    } catch (const Db_Error &e) {
        if (copy.On_Failure != Row_Failure::Report_And_Go_On)
            throw;
        Show_Db_Error(e);
        return result;
    }

    const QString keyName = target.isEmpty() ? QString() : target[0].Name;
    int place = 0;  // the row's place in the selection, skipped rows included
    for (rows.Move_First(); !rows.Eof(); rows.Move_Next(), progress.Step()) {
        const int n = ++place;
        QString key;
        if (copy.Row_Key && !copy.Row_Key(rows, key))
            continue;
        try {
            std::function<void(const Db_Error &)> fieldFailed;
            if (copy.On_Failure == Row_Failure::Report_And_Go_On)
                fieldFailed = [](const Db_Error &e) { Show_Db_Error(e); };
            else if (copy.On_Failure == Row_Failure::Refuse_Row)
                fieldFailed = [](const Db_Error &e) { throw Refused{e}; };
            QList<QPair<QString, QVariant>> values = Row_Copy_Values(plan, rows, n, fieldFailed);
            if (!key.isEmpty()) {
                bool set = false;
                for (auto &v : values)
                    if (v.first == keyName) {
                        v.second = key;
                        set = true;
                    }
                if (!set)
                    values.append({keyName, key});
            }
            Insert_Row(db, copy.Table, values);
            ++result.Stored;
            if (copy.Row_Stored) {
                QString storedKey = key;
                if (storedKey.isEmpty() && rows.Has_Field(keyName))
                    storedKey = Get_Field_Str(rows.Field(keyName));
                copy.Row_Stored(rows, storedKey);
            }
        } catch (const Refused &r) {
            Row_Refused(copy, rows, r.Error);
        } catch (const Db_Error &e) {
            switch (copy.On_Failure) {
            case Row_Failure::Stop: {
                // The run ends here: say which registration and why.
                Db_Error named = e;
                const QString djh = Row_Djh(rows);
                if (!djh.isEmpty())
                    named.Description =
                        QStringLiteral("登记号【") + djh + QStringLiteral("】") + Refusal_Reason(copy.Table, e);
                throw named;
            }
            case Row_Failure::Refuse_Row: Row_Refused(copy, rows, e); break;
            case Row_Failure::Report_And_Go_On: Show_Db_Error(e); break;
            }
        }
    }
    return result;
}

// ---------------------------------------------------------------------------

void Finish_Import(Import_Kind kind, Connection &Source_Conn, const Import_Outcome &outcome)
{
    if (outcome.Counted && outcome.Refused.size() > 0)
        QFile::remove(Import_Result_Path());
    const QString text = Import_Outcome_Text(outcome);
    Tip(text);
    if (text.contains(Import_Result_Path()))
        Open_In_Viewer(Import_Result_Path());
    Source_Conn.Close();
    Source_Conn = Connection();
    if (Form_Open[1]) {
        if (kind == Import_Kind::All)
            Get_Data_All();
        else
            cobNavigate_Click();
    }
}

// ---------------------------------------------------------------------------

namespace {

const QString Refused_Table = QStringLiteral("temp.import_refused");

}  // namespace

Registration_Refusals::Registration_Refusals()
{
    Connection &db = *DB_Conn;
    db.Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(Refused_Table));
    db.Execute(QStringLiteral("CREATE TABLE %1 (seq INTEGER PRIMARY KEY, djh TEXT NOT NULL UNIQUE, why TEXT)")
                   .arg(Refused_Table));
    // Rows this run adds come after the last row each table holds now.
    for (const QStringList *tables : {&All_Kind_Tables(), &Common_Tables()})
        for (const QString &t : *tables)
            lastRowid_.insert(
                t,
                db.Scalar(QStringLiteral("SELECT coalesce(max(rowid), 0) FROM main.%1").arg(Sql_Name(t))).toLongLong());
}

Registration_Refusals::~Registration_Refusals()
{
    try {
        DB_Conn->Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(Refused_Table));
    } catch (...) {
    }
}

QString Registration_Refusals::Not_Refused(const QString &djhExpr)
{
    return QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 AS r WHERE r.djh = %2)").arg(Refused_Table, djhExpr);
}

void Registration_Refusals::Refuse_All(const QString &select, const QVariantList &params, const QString &why)
{
    DB_Conn->Execute(
        QStringLiteral("WITH x(d) AS (%2) INSERT OR IGNORE INTO %1 (djh, why) SELECT d, ? FROM x WHERE d IS NOT NULL")
            .arg(Refused_Table, select),
        params + QVariantList{why});
}

void Registration_Refusals::Refuse(const QString &djh, const QString &stored, const QString &why)
{
    Connection &db = *DB_Conn;
    db.Execute(QStringLiteral("INSERT OR IGNORE INTO %1 (djh, why) VALUES (?, ?)").arg(Refused_Table), {djh, why});
    if (stored.isEmpty())
        return;
    for (auto it = lastRowid_.cbegin(); it != lastRowid_.cend(); ++it)
        db.Execute(QStringLiteral("DELETE FROM main.%1 WHERE \"登记号\" = ? AND rowid > ?").arg(Sql_Name(it.key())),
                   {stored, it.value()});
}

namespace {

// Whether a table of the attached source keeps its 登记号 unique (a unique
// index on it alone, as the template's tables have): it cannot hold a
// number twice.
bool Source_Keyed_By_Djh(const QString &table)
{
    return !DB_Conn
                ->Scalar(QStringLiteral("SELECT 1 FROM pragma_index_list(?, ?) AS l WHERE l.\"unique\" = 1 "
                                        "AND (SELECT count(*) FROM pragma_index_info(l.name, ?)) = 1 "
                                        "AND (SELECT name FROM pragma_index_info(l.name, ?)) = '登记号'"),
                         {table, Import_Source_Alias(), Import_Source_Alias(), Import_Source_Alias()})
                .isNull();
}

}  // namespace

void Registration_Refusals::Refuse_Doubled(const QStringList &tables, const QString &numbers,
                                           const QVariantList &params)
{
    for (const QString &t : tables) {
        if (!Is_One_Row_Table(t) || Source_Keyed_By_Djh(t))
            continue;
        // Not "数据库中已有该登记号", which a second insert would say.
        DB_Conn->Execute(
            QStringLiteral("WITH n(d) AS (%2) INSERT OR IGNORE INTO %1 (djh, why) "
                           "SELECT s.\"登记号\", ? || count(*) || ? FROM %3 AS s "
                           "WHERE s.\"登记号\" IN (SELECT d FROM n) GROUP BY s.\"登记号\" HAVING count(*) > 1 "
                           "ORDER BY min(s.rowid)")
                .arg(Refused_Table, numbers, Import_Source_Table(t)),
            params
                + QVariantList{QStringLiteral("[") + t + QStringLiteral("]表：导入文件中该登记号有 "),
                               QStringLiteral(" 条记录")});
    }
}

void Registration_Refusals::Refuse_Incomplete(const QStringList &kinds, const QString &numbers,
                                              const QVariantList &params)
{
    const QString missing = QStringLiteral("]表：导入文件中没有该登记号的记录");
    Refuse_All(
        QStringLiteral("SELECT n.d FROM (%1) AS n WHERE NOT EXISTS (SELECT 1 FROM %2 AS s WHERE s.\"登记号\" = n.d)")
            .arg(numbers, Import_Source_Table(QStringLiteral("登记"))),
        params, QStringLiteral("[登记") + missing);
    // The kinds named in their usual order, whatever order the run reads them in.
    QStringList named, without;
    for (const QString &k : All_Kind_Tables())
        if (kinds.contains(k)) {
            named << k;
            without << QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 AS s WHERE s.\"登记号\" = n.d)")
                           .arg(Import_Source_Table(k));
        }
    if (without.isEmpty())
        return;
    Refuse_All(QStringLiteral("SELECT n.d FROM (%1) AS n WHERE %2").arg(numbers, without.join(QStringLiteral(" AND "))),
               params, QStringLiteral("[") + named.join(QStringLiteral("、")) + missing);
}

Run_Numbers::Run_Numbers(const QList<Sql_Part> &selects)
{
    Connection &db = *DB_Conn;
    db.Execute(QStringLiteral("DROP TABLE IF EXISTS temp.import_numbers"));
    db.Execute(QStringLiteral("CREATE TABLE temp.import_numbers (d PRIMARY KEY, k) WITHOUT ROWID"));
    // One statement a select, in their order: a number keeps the first k it came with.
    for (const Sql_Part &select : selects)
        db.Execute(
            QStringLiteral("INSERT OR IGNORE INTO temp.import_numbers (d, k) SELECT d, k FROM (%1) WHERE d IS NOT NULL")
                .arg(select.Text),
            select.Params);
}

Run_Numbers::~Run_Numbers()
{
    try {
        DB_Conn->Execute(QStringLiteral("DROP TABLE IF EXISTS temp.import_numbers"));
    } catch (...) {
    }
}

QString Run_Numbers::Table() { return QStringLiteral("temp.import_numbers"); }

QString Run_Numbers::Select() { return QStringLiteral("SELECT d FROM temp.import_numbers"); }

int Run_Numbers::Not_Refused_Count()
{
    return DB_Conn
        ->Scalar(QStringLiteral("SELECT count(*) FROM temp.import_numbers AS u WHERE %1")
                     .arg(Registration_Refusals::Not_Refused(QStringLiteral("u.d"))))
        .toInt();
}

QList<Sql_Part> Run_Numbers::Of_Kinds(const QStringList &kinds, const QList<Sql_Part> &wheres)
{
    QList<Sql_Part> selects;
    for (int i = 0; i < kinds.size(); ++i) {
        const Sql_Part where = i < wheres.size() ? wheres[i] : Sql_Part{};
        selects.append({QStringLiteral("SELECT s.\"登记号\" AS d, ? AS k FROM %1 AS s%2")
                            .arg(Import_Source_Table(kinds[i]), where.Text),
                        QVariantList{kinds[i]} + where.Params});
    }
    return selects;
}

QString Source_Lone_Dj_Numbers(bool stoppedOnly)
{
    QStringList where;
    for (const QString &k : All_Kind_Tables())
        if (!DB_Conn
                 ->Scalar(QStringLiteral("SELECT 1 FROM %1.sqlite_schema WHERE type IN ('table', 'view') AND name = ?")
                              .arg(Import_Source_Alias()),
                          {k})
                 .isNull())
            where << QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 AS k WHERE k.\"登记号\" = s.\"登记号\")")
                         .arg(Import_Source_Table(k));
    if (stoppedOnly)
        where << QStringLiteral("substr(s.\"登记号\",1,1) = '3'");
    return QStringLiteral("SELECT s.\"登记号\" AS d, NULL AS k FROM %1 AS s%2")
        .arg(Import_Source_Table(QStringLiteral("登记")),
             where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")));
}

void Registration_Refusals::Refuse_Held(const QStringList &kinds, const QString &numbers, const QVariantList &params)
{
    // The run's own kind tables first, then the common tables: a number held
    // as another kind's registration is named by its 登记 row.
    QStringList order = kinds;
    for (const QStringList *tables : {&Common_Tables(), &All_Kind_Tables()})
        for (const QString &t : *tables)
            if (!order.contains(t))
                order << t;
    // One look over every table first; the tables one by one only when the
    // database holds any of the numbers, to name the first for each.
    QStringList held;
    for (const QString &t : order)
        held << QStringLiteral("EXISTS (SELECT 1 FROM main.%1 AS m WHERE m.\"登记号\" = n.d)").arg(Sql_Name(t));
    if (DB_Conn
            ->Scalar(QStringLiteral("SELECT 1 FROM (%1) AS n WHERE %2 LIMIT 1")
                         .arg(numbers, held.join(QStringLiteral(" OR "))),
                     params)
            .isNull())
        return;
    for (const QString &t : order)
        Refuse_All(QStringLiteral("SELECT n.d FROM (%1) AS n WHERE EXISTS (SELECT 1 FROM main.%2 AS m "
                                  "WHERE m.\"登记号\" = n.d)")
                       .arg(numbers, Sql_Name(t)),
                   params, QStringLiteral("[") + t + QStringLiteral("]表：数据库中已有该登记号"));
}

namespace {

// The condition that finds the rows of `plan` whose values the rule would
// not take over as they are (it converts or refuses them, or the column is
// too short for them); "" when every value passes unchanged.
QString Unconvertible_Condition(const Row_Copy_Plan &plan)
{
    QStringList checks;
    for (const Field_Copy &f : plan.Fields) {
        if (!f.Copy && !f.Convert)
            continue;
        const QString check = Rule_Check(f);
        if (!check.isEmpty())
            checks << QStringLiteral("coalesce(%1, 0)").arg(check);
        const int t = f.Target_Column.Type;
        if (Is_Text_Type(t) && f.Target_Column.Defined_Size > 0)
            checks
                << QStringLiteral("coalesce(length(%1) > %2, 0)").arg(Source_Expr(f)).arg(f.Target_Column.Defined_Size);
    }
    return checks.isEmpty() ? QString() : QStringLiteral("(%1)").arg(checks.join(QStringLiteral(" OR ")));
}

Row_Copy_Plan Plan_Of(const Table_Copy &copy)
{
    Connection &db = *DB_Conn;
    return Plan_Row_Copy(copy.Table, db.Columns(copy.Table),
                         db.Columns(Import_Source_Alias() + QLatin1Char('.') + copy.Table), copy.First_Field);
}

}  // namespace

void Registration_Refusals::Refuse_Unconvertible(const Table_Copy &copy)
{
    Connection &db = *DB_Conn;
    const Row_Copy_Plan plan = Plan_Of(copy);
    // Only the rows whose values the rule would not take over as they are.
    QString where = Unconvertible_Condition(plan);
    if (where.isEmpty())
        return;
    if (!copy.Where.trimmed().isEmpty())
        where = QStringLiteral("(%1) AND %2").arg(copy.Where, where);
    for (Recordset rows = db.Query(QStringLiteral("SELECT s.* FROM %1 WHERE %2").arg(copy.From, where), copy.Params);
         !rows.Eof(); rows.Move_Next()) {
        const QString djh = Row_Djh(rows);
        if (djh.isEmpty() || Is_Refused(djh))
            continue;
        for (const Field_Copy &f : plan.Fields) {
            try {
                QVariant out;
                Field_Value(f, f.Source.isEmpty() ? QVariant() : rows.Value(f.Source), out);
            } catch (const Db_Error &e) {
                Refuse(djh, QString(), Refusal_Reason(copy.Table, e));
                break;
            }
        }
    }
}

namespace {

// One pass over the rows `copy` selects: their counts by the value of
// `group` and, with `flag`, whether the flag holds for any of them.
QHash<QString, long long> Count_Pass(const Table_Copy &copy, const QString &group, const QString &flag, bool *flagged)
{
    QHash<QString, long long> counts;
    for (Recordset r =
             DB_Conn->Query(QStringLiteral("SELECT %1, count(*), %2 FROM %3%4 GROUP BY 1")
                                .arg(group.isEmpty() ? QStringLiteral("''") : group,
                                     flag.isEmpty() ? QStringLiteral("0") : QStringLiteral("max(%1)").arg(flag),
                                     copy.From, Where_Clause(copy.Where)),
                            copy.Params);
         !r.Eof(); r.Move_Next()) {
        if (!r.Value(0).isNull())
            counts.insert(r.Value(0).toString(), r.Value(1).toLongLong());
        if (flagged && r.Value(2).toLongLong() != 0)
            *flagged = true;
    }
    return counts;
}

}  // namespace

QHash<QString, long long> Count_Selection(const Table_Copy &copy, const QString &group)
{
    return Count_Pass(copy, group, QString(), nullptr);
}

QHash<QString, long long> Registration_Refusals::Count_And_Refuse_Unconvertible(const Table_Copy &copy,
                                                                                const QString &group)
{
    bool found = false;
    const QHash<QString, long long> counts = Count_Pass(copy, group, Unconvertible_Condition(Plan_Of(copy)), &found);
    if (found)
        Refuse_Unconvertible(copy);
    return counts;
}

bool Registration_Refusals::Any()
{
    return DB_Conn->Scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(Refused_Table)).toBool();
}

bool Registration_Refusals::Is_Refused(const QString &djh) const
{
    return !DB_Conn->Scalar(QStringLiteral("SELECT 1 FROM %1 WHERE djh = ?").arg(Refused_Table), {djh}).isNull();
}

QList<Import_Refusal> Registration_Refusals::List() const
{
    QList<Import_Refusal> list;
    for (Recordset r = DB_Conn->Query(QStringLiteral("SELECT djh, why FROM %1 ORDER BY seq").arg(Refused_Table));
         !r.Eof(); r.Move_Next())
        list.append({r.Value(0).toString(), r.Value(1).toString()});
    return list;
}

Refusals_Of_Run::Refusals_Of_Run(Registration_Refusals *&slot, Import_Outcome &outcome) : slot_(slot)
{
    slot_ = this;
    outcome = Import_Outcome();
    outcome.Counted = true;
}

Refusals_Of_Run::~Refusals_Of_Run() { slot_ = nullptr; }

QString Refusal_Reason(const QString &table, const Db_Error &e)
{
    QString text = e.Description.simplified();
    if (text.contains(QLatin1String("UNIQUE constraint failed")))
        text = QStringLiteral("数据库中已有该登记号");
    return QStringLiteral("[") + table + QStringLiteral("]表：") + text;
}

bool Is_One_Row_Table(const QString &table)
{
    return Is_Kind_Table(table) || table == QStringLiteral("登记") || table == QStringLiteral("报告")
           || table == QStringLiteral("坐标");
}

bool Check_Source_Tables(const Connection &Source_Conn, const QStringList &tables)
{
    Connection source = Source_Conn;
    for (const QString &t : tables) {
        bool usable = false;
        try {
            usable = Source_Has_Table_Or_View(source, t) && Plan_Has_Djh(source.Columns(t));
        } catch (const Db_Error &) {
            usable = false;
        }
        if (!usable) {
            Tip(QStringLiteral("指定的导入文件缺少数据表[") + t + QStringLiteral("],无法导入！"));
            return false;
        }
    }
    return true;
}

bool Refuse_Source_In_Use(const QString &text1)
{
    if (VB_Trim(text1).isEmpty() || !QFileInfo::exists(text1))
        return false;
    if (!Is_Database_In_Use(text1))
        return false;
    Tip(QStringLiteral("导入文件就是当前使用的登记数据库,请重新选择！"));
    return true;
}

// ---------------------------------------------------------------------------

QString Import_Result_Path() { return Program_File(QStringLiteral("导入结果.txt")); }

namespace {

// Refused numbers the completion box lists itself; more go to the result file.
constexpr int Refusals_In_Box = 10;

QString Refusal_Line(const Import_Refusal &r) { return r.Djh + QStringLiteral("  ") + r.Why; }

}  // namespace

QString Import_Outcome_Text(const Import_Outcome &outcome)
{
    QString text = QStringLiteral("数据导入完成！");
    if (!outcome.Counted)
        return text;
    text += QStringLiteral("\n导入登记 %1 个，未导入 %2 个。").arg(outcome.Imported).arg(outcome.Refused.size());
    if (outcome.Refused.isEmpty())
        return text;
    if (outcome.Refused.size() <= Refusals_In_Box) {
        text += QStringLiteral("\n未导入的登记号：");
        for (const Import_Refusal &r : outcome.Refused)
            text += QLatin1Char('\n') + Refusal_Line(r);
        return text;
    }
    QStringList lines;
    lines << QStringLiteral("未导入的登记号 %1 个：").arg(outcome.Refused.size());
    for (const Import_Refusal &r : outcome.Refused)
        lines << Refusal_Line(r);
    QFile file(Import_Result_Path());
    // Emptied through any link: never when it is the database in use.
    if (!Is_Database_In_Use(file.fileName()) && file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
        file.close();
        return text + QStringLiteral("\n未导入的登记号及原因见文件：") + Import_Result_Path();
    }
    // Without the file the box names the first of them.
    text += QStringLiteral("\n未导入的登记号（前 %1 个）：").arg(Refusals_In_Box);
    for (int i = 0; i < Refusals_In_Box; ++i)
        text += QLatin1Char('\n') + Refusal_Line(outcome.Refused[i]);
    return text;
}
