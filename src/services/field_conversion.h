#pragma once
// Conversions between the fields of a recordset and the texts of the form's
// boxes, lists, files and printed pages, and the class of a field type.
#include <QString>
#include <QVariant>

#include "db/database.h"

// Type classes returned by Field_Type_Class.
enum : qint16 {
    Field_Class_Other = 0,
    Field_Class_Number = 1,
    Field_Class_Date = 2,
    Field_Class_Memo = 3,
};

// Whether a value is stored as a number (any integer or floating type).
bool Holds_Number(const QVariant &v);

// 1 number (2, 3, 4, 5, 14, 20, 131), 2 date (7, 133, 134, 135),
// 3 memo (201, 203), 0 every other type number.
qint16 Field_Type_Class(qint32 fieldType);

// The common reader: a memo field (201, 203) gives "" when its actual size is
// 0, else its text; any other field gives "" for Null, else its value as
// text — texts as stored, numbers in the general number text, Booleans
// "True"/"False", dates "YYYY/M/D" (with " H:MM:SS" when a time is stored).
QString Get_Field_Str(const Field &field);

// The field's value as display text, chosen by fieldType (the field's own
// type): numbers in the general number text ("0.5"), dates from 1900-01-01
// through 4000-01-01 as "YYYY/M/D", texts and memos as stored; Null, other
// dates and every other type give "".
QString Field_To_Text(qint32 fieldType, const Field &field);

// The value to store into a field of fieldType for a typed text:
// - number class: "" gives Null, any other text its leading-number reading
//   as a double ("1 000" -> 1000, "abc" -> 0);
// - date class: a text that reads as a date from 1900-01-01 through
//   4000-01-01 gives that QDate, any other text Null;
// - text and memo types (129, 130, 200, 201, 202, 203): the text unchanged
//   ("" stays "", not Null);
// - any other type: the empty value (Is_Empty_Field_Value), which the caller
//   hands to Record_Writer::Set unchanged; the writer then leaves the field as
//   it is.
QVariant Text_To_Field_Value(qint32 fieldType, const QString &text);

// A number with at most four decimals ("0.####", no trailing point), or ""
// when Null, an empty memo, or a value that is 0 or rounds to 0.
QString Get_Field_Num4(const Field &field);

// A number in the general number text; "0" for a zero value; "" for Null or
// an empty memo.
QString Get_Field_Num(const Field &field);

// The number of records of a recordset (the caller's position untouched);
// 0 for an empty one.
qint32 Get_Record_Count(const Recordset &rs);
