/*
 * Turns field values into text for display and editing, and typed text back into values fit for
 * storing. Field_To_Text and Text_To_Field_Value switch on the same class from Field_Type_Class,
 * so a type code moved there changes both directions together. The readers settle Null or an empty
 * memo first; Value_Text then picks the wording from the type the value really has, and the number
 * readers parse that text again with Val. No state is kept between calls.
 */
#include "services/field_conversion.h"

#include <QDate>
#include <QDateTime>

#include "common/dates.h"
#include "common/numbers.h"

bool Holds_Number(const QVariant &v)
{
    // Bool is left out, so a stored true or false keeps its True/False wording instead of being
    // shown as a number.
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: return true;
    default: return false;
    }
}

namespace {

QString Value_Text(const Field &field)
{
    const QVariant &v = field.Value();
    // A Boolean field may deliver its value as a number, so the field's type is asked before the
    // value's own: -1 or 1 reads as True and 0 as False, where the switch below would give digits.
    if (field.Type() == Ado_Boolean && Holds_Number(v))
        return v.toDouble() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    switch (v.metaType().id()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float: return Num_Text(v.toDouble());
    case QMetaType::QDate: return Format_Date(v.toDate(), QStringLiteral("YYYY/M/D"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        QString text = Format_Date(dt.date(), QStringLiteral("YYYY/M/D"));
        // A time of midnight counts as no time: 2024-03-05 00:00:00 gives "2024/3/5", while
        // 08:05:00 on that day adds " 8:05:00".
        if (dt.time() != QTime(0, 0))
            text += dt.time().toString(QStringLiteral(" h:mm:ss"));
        return text;
    }
    case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
    default: return v.toString();
    }
}

}  // namespace

qint16 Field_Type_Class(qint32 fieldType)
{
    switch (fieldType) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 14:
    case 20:
    case 131: return Field_Class_Number;
    case 7:
    case 133:
    case 134:
    case 135: return Field_Class_Date;
    case 201:
    case 203: return Field_Class_Memo;
    default: return Field_Class_Other;
    }
}

QString Get_Field_Str(const Field &field)
{
    // A memo is judged by its size and is never asked Is_Null; the other types are asked Is_Null
    // and never their size.
    if (Is_Memo_Type(field.Type()))
        return field.Actual_Size() == 0 ? QString() : Value_Text(field);
    if (field.Is_Null())
        return QString();
    return Value_Text(field);
}

QString Field_To_Text(qint32 fieldType, const Field &field)
{
    switch (Field_Type_Class(fieldType)) {
    case Field_Class_Number: {
        if (field.Is_Null())
            return QString();
        QString text = Holds_Number(field.Value()) ? Num_Text(field.Value().toDouble()) : Get_Field_Str(field);
        // Text stored in a number field arrives here as it stands, so ".5" still needs its zero to
        // become "0.5".
        if (text.startsWith(QLatin1Char('.')))
            text.prepend(QLatin1Char('0'));
        return text;
    }
    case Field_Class_Date: {
        if (field.Is_Null())
            return QString();
        const QString text = Get_Field_Str(field);
        if (!Is_Valid_Date(text))
            return QString();
        const std::optional<QDate> d = Read_Date(text);
        // The result is formatted from a QDate alone, so a time of day that Get_Field_Str added
        // does not reach the caller.
        return d ? Format_Date(*d, QStringLiteral("YYYY/M/D")) : QString();
    }
    case Field_Class_Memo: return Get_Field_Str(field);
    default:
        if (Is_Text_Type(fieldType))
            return field.Is_Null() ? QString() : Get_Field_Str(field);
        return QString();
    }
}

QVariant Text_To_Field_Value(qint32 fieldType, const QString &text)
{
    switch (Field_Type_Class(fieldType)) {
    case Field_Class_Number:
        // Empty text has to be caught before Val, which would turn it into 0 and store a zero
        // where Null is meant.
        if (text.isEmpty())
            return QVariant();
        return Val(text);
    case Field_Class_Date: {
        if (!Is_Valid_Date(text))
            return QVariant();
        const std::optional<QDate> d = Read_Date(text);
        return d ? QVariant(*d) : QVariant();
    }
    case Field_Class_Memo: return text;
    default:
        if (Is_Text_Type(fieldType))
            return text;
        return Empty_Field_Value();
    }
}

QString Get_Field_Num4(const Field &field)
{
    QString result;
    // Memo text is not rounded, but it does pass the trimming at the end: a memo holding "12."
    // gives "12", and one holding "0" gives nothing.
    if (Is_Memo_Type(field.Type())) {
        if (field.Actual_Size() == 0)
            return QString();
        result = Get_Field_Str(field);
    } else {
        if (field.Is_Null())
            return QString();
        const double v = Val(Get_Field_Str(field));
        // This catches an exact zero only. A value such as 0.00004 goes on, is rounded to four
        // decimals and is dropped by the last test.
        if (v == 0)
            return QString();
        result = Format_Number(v, QStringLiteral("0.####"));
    }
    if (result.endsWith(QLatin1Char('.')))
        result.chop(1);
    // A value that rounds to zero shows nothing, whatever its sign.
    if (result == QLatin1String("0") || result == QLatin1String("-0"))
        return QString();
    return result;
}

QString Get_Field_Num(const Field &field)
{
    if (Is_Memo_Type(field.Type()))
        return field.Actual_Size() == 0 ? QString() : Get_Field_Str(field);
    if (field.Is_Null())
        return QString();
    const double v = Val(Get_Field_Str(field));
    // Unlike in Get_Field_Num4, a zero stays visible. Text without a leading number also ends
    // here, since Val reads it as 0.
    if (v == 0)
        return QStringLiteral("0");
    return Num_Text(v);
}

qint32 Get_Record_Count(const Recordset &rs)
{
    // Counting moves to the last record, so it is done on a clone. The Eof test keeps Move_Last
    // away from an empty set, and an exception of any kind becomes -1, which callers have to tell
    // apart from a count of 0.
    try {
        Recordset copy = rs.Clone();
        if (!copy.Eof())
            copy.Move_Last();
        return copy.Record_Count();
    } catch (...) {
        return -1;
    }
}
