#pragma once
// What one array of data boxes writes into the row of its table: the walk
// of the form binding shared by the check before saving and the save.
#include <QList>
#include <QString>
#include <QVariant>

#include "db/database.h"

class QWidget;

struct Kn_Field {
    QString column;
    QVariant value;                     // as it goes to the writer (Text_To_Field_Value of the column's type)
    QString text;                       // the text it was made from
    int box = -1;                       // the box to focus for it (first box of a date or telephone); -1 none
    const Column_Info *info = nullptr;  // null when the table has no such column
    // The value the row was shown with, going back untouched: `value` is
    // the stored value, which the save hands to the writer as stored
    // (Record_Writer::Set_Stored) and the check before saving does not test
    // against the column.
    bool kept = false;
};

// The fields of the row, in the order they are written: every box in index
// order (a date column once, joined from its year, month and day boxes; a
// later box bound to the same column as an earlier one writes again), then
// the key column, then for 停办 the telephone and the bounds of the
// mining-right area (KQ_Bounds).
QList<Kn_Field> Kn_Row_Fields(const QList<QWidget *> &boxes, const QString &table, const QList<Column_Info> &columns,
                              const QString &keyColumn, const QString &key);

// Remembers, for the registration `djh` just shown, the stored value of each
// column of the table's row that the boxes write and the texts they would
// write now (DJ_Shown). Run once the whole form is filled, when the click
// rules of the check boxes and combos have run.
void Remember_Shown_Row(const QList<QWidget *> &boxes, const QString &table, const QList<Column_Info> &columns,
                        const Recordset &rs, const QString &djh);
// Keeps (Kn_Field::kept, with its stored value) every field of the table
// that the boxes write when the registration is still the one shown
// (Cur_DJH) and all the texts written to its column are those it was shown
// with; for 停办 also the bounds of the mining-right area while its grid is
// untouched (Coord_Kept).
void Keep_Shown_Values(QList<Kn_Field> &fields, const QString &table);

// Whether the form still shows the registration it was last filled with
// from the database (DJ_Shown is that of Cur_DJH).
bool Shown_Registration_Is_Current();

// The four bound columns of 停办 the mining-right grid gives: 东经起, 东经止,
// 北纬起, 北纬止 (the order of KQ_Bounds).
const QStringList &Bounds_Columns();

// The stored telephone of the area-code and number texts: area, "-", number.
QString Join_Phone_Text(const QString &area, const QString &number);
// The two parts of a stored telephone, split at its first "-"; a text
// without "-" (a mobile number, as imports bring them) is the number alone.
QPair<QString, QString> Split_Phone_Text(const QString &stored);

inline const QString Phone_Column = QStringLiteral("电话号码");
