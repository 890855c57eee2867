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
    QVariant value;      // as it goes to the writer (Text_To_Field_Value of the column's type)
    QString text;        // the text it was made from
    int box = -1;        // the box to focus for it (first box of a date or telephone); -1 none
    const Column_Info *info = nullptr;  // null when the table has no such column
};

// The fields of the row, in the order they are written: every box in index
// order (a date column once, joined from its year, month and day boxes; a
// later box bound to the same column as an earlier one writes again), then
// the key column, then for 停办 the telephone and the bounds of the
// mining-right area (KQ_Bounds).
QList<Kn_Field> Kn_Row_Fields(const QList<QWidget *> &boxes, const QString &table,
                              const QList<Column_Info> &columns, const QString &keyColumn, const QString &key);

// The stored telephone of the area-code and number texts: area, "-", number.
QString Join_Phone_Text(const QString &area, const QString &number);
// The two parts of a stored telephone, split at its first "-"; both empty
// when it has none.
QPair<QString, QString> Split_Phone_Text(const QString &stored);

inline const QString Phone_Column = QStringLiteral("电话号码");
