// Declared column types and the checks a value passes before it is written.
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>

#include <cmath>

#include "common/numbers.h"
#include "common/text.h"
#include "db/database.h"

namespace {

// Turns the text of a declared column type into an ADO type code with a size, and brings a value
// bound for a column into the form that column takes, or throws. Parse_Declared_Type keeps its
// answers per thread and gives each text it has not stored to Parse_Uncached, whose pattern splits
// the type name from its length. Checked_Column_Value then works from the resulting type code and
// size: it picks a branch by type and leaves the conversion to Text_Of, Number_Of or Date_Of. Null
// and the empty marker skip these checks.
long Fixed_Size(int type)
{
    switch (type) {
    case Ado_SmallInt: return 2;
    case Ado_Integer: return 4;
    case Ado_Single: return 4;
    case Ado_Double: return 8;
    case Ado_Currency: return 8;
    case Ado_Date: return 8;
    case Ado_Boolean: return 2;
    case Ado_UnsignedTinyInt: return 1;
    case Ado_BigInt: return 8;
    default: return 0;
    }
}

const long Memo_Size = 536870910;  // what ADO reports for a memo column

// Builds the error and leaves the throwing to the caller. The column name goes in twice: in the
// message and as a field of its own.
Db_Error Mismatch(const Column_Info &column, const QString &why)
{
    return Db_Error(Db_Err_Type_Mismatch, QStringLiteral("字段“%1”的数据类型不匹配：%2").arg(column.Name, why), 0,
                    column.Name);
}

// A number taken from a value bound for a numeric column.
double Number_Of(const Column_Info &column, const QVariant &value)
{
    switch (value.metaType().id()) {
    // True counts as -1, the number Access uses for it, so a true bound for a 4-byte integer
    // column is written as -1.
    case QMetaType::Bool: return value.toBool() ? -1 : 0;
    case QMetaType::QString: {
        const QString text = value.toString();
        if (!Is_Numeric(text))
            throw Mismatch(column, QStringLiteral("“%1”不是数值").arg(text));
        return Val(text);
    }
    default: {
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (!ok)
            throw Mismatch(column, QStringLiteral("不是数值"));
        return v;
    }
    }
}

QString Text_Of(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: return Num_Text(value.toDouble());
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    // Month and day carry no leading zero here: 5 March 2024 becomes 2024/3/5 in a text column,
    // unlike the ISO form that a date gets when it is bound as a date.
    case QMetaType::QDate: return value.toDate().toString(QStringLiteral("yyyy/M/d"));
    default: return value.toString();
    }
}

// Date values pass as they are; text must match the pattern and name a real day and time.
// 2023-2-30 matches but is no valid date, so it falls through to the same error as text of another
// shape.
QVariant Date_Of(const Column_Info &column, const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime: return value;
    case QMetaType::QString: {
        static const QRegularExpression re(QStringLiteral(
            R"(^\s*(\d{1,4})[-/](\d{1,2})[-/](\d{1,2})(?:[ T](\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
        const auto m = re.match(value.toString());
        if (m.hasMatch()) {
            const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
            if (d.isValid()) {
                if (m.captured(4).isEmpty())
                    return d;
                // Missing seconds are an empty capture, which toInt() turns into 0: "2024-3-5
                // 7:08" gives 07:08:00. Text with a time gives a QDateTime even at midnight.
                const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
                if (t.isValid())
                    return QDateTime(d, t);
            }
        }
        throw Mismatch(column, QStringLiteral("“%1”不是日期").arg(value.toString()));
    }
    default: throw Mismatch(column, QStringLiteral("不是日期"));
    }
}

}  // namespace

QVariant Empty_Field_Value() { return QVariant::fromValue(Empty_Value{}); }

// Compares the type held, not a value. The marker is not a null QVariant, so code that treats both
// alike must test for both, as Checked_Column_Value does.
bool Is_Empty_Field_Value(const QVariant &value) { return value.metaType() == QMetaType::fromType<Empty_Value>(); }

static Declared_Type Parse_Uncached(const QString &declared);

Declared_Type Parse_Declared_Type(const QString &declared)
{
    // Every query reads the declared types of its columns; parse each text once.
    thread_local QHash<QString, Declared_Type> cache;
    const auto it = cache.constFind(declared);
    if (it != cache.constEnd())
        return *it;
    const Declared_Type t = Parse_Uncached(declared);
    // A full cache stops growing but stays in use; further texts are parsed on each call. Being
    // thread_local, it needs no lock.
    if (cache.size() < 4096)
        cache.insert(declared, t);
    return t;
}

static Declared_Type Parse_Uncached(const QString &declared)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*([A-Za-z_][A-Za-z0-9_ ]*?)\s*(?:\(\s*(\d+)\s*(?:,\s*\d+\s*)?\))?\s*$)"));
    const auto m = re.match(declared);
    Declared_Type r;
    if (!m.hasMatch())
        return r;
    // Upper case and single spaces make the comparisons below exact: "double   precision" becomes
    // DOUBLE PRECISION.
    const QString base = m.captured(1).toUpper().simplified();
    const bool hasSize = !m.captured(2).isEmpty();
    const long size = m.captured(2).toLong();

    auto fixed = [](int type) { return Declared_Type{type, Fixed_Size(type)}; };
    // The number in brackets counts for text and binary types only. VARCHAR(50) gives 50 and plain
    // VARCHAR 255, while DECIMAL(10,2) ends as a double of 8 bytes with both numbers dropped.
    if (base == "TEXT" || base == "VARCHAR" || base == "CHAR" || base == "NVARCHAR" || base == "NCHAR"
        || base == "CHARACTER" || base == "STRING" || base == "ALPHANUMERIC")
        return {Ado_VarWChar, hasSize ? size : 255};
    if (base == "LONGTEXT" || base == "MEMO" || base == "LONGCHAR" || base == "NOTE" || base == "NTEXT"
        || base == "CLOB")
        return {Ado_LongVarWChar, Memo_Size};
    if (base == "LONG" || base == "INT" || base == "INTEGER4" || base == "COUNTER" || base == "AUTOINCREMENT"
        || base == "LONG INTEGER")
        return fixed(Ado_Integer);
    // INTEGER is the 2-byte type here, while INT and LONG above are the 4-byte one. A value of
    // 40000 thus fits a column declared INT but is refused for one declared INTEGER.
    if (base == "INTEGER" || base == "SHORT" || base == "SMALLINT" || base == "INTEGER2")
        return fixed(Ado_SmallInt);
    if (base == "BIGINT")
        return fixed(Ado_BigInt);
    if (base == "DOUBLE" || base == "FLOAT" || base == "DOUBLE PRECISION" || base == "FLOAT8" || base == "NUMBER"
        || base == "NUMERIC" || base == "DECIMAL" || base == "NUM")
        return fixed(Ado_Double);
    if (base == "SINGLE" || base == "REAL" || base == "FLOAT4")
        return fixed(Ado_Single);
    if (base == "BOOLEAN" || base == "BIT" || base == "YESNO" || base == "LOGICAL" || base == "BOOL")
        return fixed(Ado_Boolean);
    if (base == "DATETIME" || base == "DATE" || base == "TIME" || base == "TIMESTAMP")
        return fixed(Ado_Date);
    if (base == "BYTE" || base == "TINYINT" || base == "INTEGER1")
        return fixed(Ado_UnsignedTinyInt);
    if (base == "CURRENCY" || base == "MONEY")
        return fixed(Ado_Currency);
    if (base == "BLOB" || base == "LONGBINARY" || base == "OLEOBJECT" || base == "IMAGE" || base == "GENERAL")
        return {Ado_LongVarBinary, Memo_Size};
    if (base == "BINARY" || base == "VARBINARY")
        return {Ado_Binary, hasSize ? size : 255};
    return r;
}

QVariant Checked_Column_Value(const Column_Info &column, const QVariant &value)
{
    // NOT NULL is not tested here; a null goes on to the write, where the table's own constraint
    // decides.
    if (value.isNull() || Is_Empty_Field_Value(value))
        return value;
    const int type = column.Type;
    if (Is_Text_Type(type) || Is_Memo_Type(type)) {
        const QString text = Text_Of(value);
        // Characters as the column's CHECK counts them (length()): one
        // for a character outside the BMP, not its two UTF-16 units.
        if (Is_Text_Type(type) && column.Defined_Size > 0 && Char_Len(text) > column.Defined_Size)
            throw Db_Error(
                Db_Err_Too_Long,
                QStringLiteral("字段“%1”的值太长（最多 %2 个字符）").arg(column.Name).arg(column.Defined_Size), 0,
                column.Name);
        return text;
    }
    if (Is_Integer_Type(type)) {
        const double v = Number_Of(column, value);
        // Must come before the range test: a NaN compares false with both bounds and would reach
        // the integer cast.
        if (!std::isfinite(v))
            throw Mismatch(column, QStringLiteral("不是数值"));
        // The bounds start as those of a 4-byte integer and are narrowed or widened by type. Those
        // for Ado_BigInt stay a little inside the 64-bit range, so that the cast from double below
        // cannot overflow.
        double lo = -2147483648.0, hi = 2147483647.0;
        if (type == Ado_SmallInt)
            lo = -32768, hi = 32767;
        if (type == Ado_UnsignedTinyInt)
            lo = 0, hi = 255;
        if (type == Ado_BigInt)
            lo = -9.2e18, hi = 9.2e18;
        // The range is tested on the rounded number, since that is what gets stored: 32767.4
        // passes for a 2-byte column, 32768 does not.
        const double r = double(Round_Even(v));
        if (r < lo || r > hi)
            throw Db_Error(Db_Err_Type_Mismatch,
                           QStringLiteral("字段“%1”的数值 %2 超出范围").arg(column.Name, Num_Text(v)), 0, column.Name);
        return QVariant::fromValue<qlonglong>(qlonglong(r));
    }
    if (Is_Real_Type(type)) {
        const double v = Number_Of(column, value);
        if (!std::isfinite(v))
            throw Mismatch(column, QStringLiteral("不是数值"));
        return v;
    }
    if (type == Ado_Boolean) {
        // The words true and false are taken in any case and with spaces around them. Other text
        // must be a number, and any number but 0 becomes -1: "5" is stored as -1.
        if (value.metaType().id() == QMetaType::QString) {
            const QString t = value.toString().trimmed();
            if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                return -1;
            if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                return 0;
        }
        return Number_Of(column, value) != 0 ? -1 : 0;
    }
    if (type == Ado_Date)
        return Date_Of(column, value);
    return value;
}
