/*
 * Fills combo boxes with one list of a code table. The four public loaders only choose the
 * connection and whether the code stands before the name; Fill makes the query and appends the
 * items. The forms without a connection dereference DB_Conn, so it must be set before they are
 * called.
 */
#include "services/code_combos.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "db/database.h"
#include "services/field_conversion.h"
#include "services/globals.h"

namespace {

void Fill(Connection &conn, qint16 tableNo, QComboBox *combo, const QString &tableName, bool withCode)
{
    // A table name cannot be bound as a parameter, so it goes into the text through Sql_Name. The
    // query comes before any change to the combo: if it throws, the combo keeps its items.
    Recordset rs = conn.Query(QStringLiteral("SELECT * FROM %1 WHERE 表号 = ? AND 表内码 <> 0 "
                                             "ORDER BY 表内码")
                                  .arg(Sql_Name(tableName)),
                              {int(tableNo)});
    // Adding to an empty combo would select its first item; keep the selection
    // as it was and raise no change events while filling.
    const QSignalBlocker quiet(combo);
    // An empty combo has index -1, and its first added item would make that 0; setting -1 again at
    // the end leaves it unselected. In a filled combo the index stays valid, because items are
    // only appended.
    const int selected = combo->currentIndex();
    combo->addItem(QString());
    for (; !rs.Eof(); rs.Move_Next()) {
        const QString name = Get_Field_Str(rs.Field(QStringLiteral("名称")));
        combo->addItem(withCode ? Get_Field_Str(rs.Field(QStringLiteral("表内码"))) + QStringLiteral(". ") + name
                                : name);
    }
    combo->setCurrentIndex(selected);
}

}  // namespace

void Load_Code_Combo(Connection &conn, qint16 tableNo, QComboBox *combo, const QString &tableName)
{
    Fill(conn, tableNo, combo, tableName, true);
}

void Load_Code_Combo(qint16 tableNo, QComboBox *combo, const QString &tableName)
{
    Fill(*DB_Conn, tableNo, combo, tableName, true);
}

void Load_Name_Combo(Connection &conn, qint16 tableNo, QComboBox *combo, const QString &tableName)
{
    Fill(conn, tableNo, combo, tableName, false);
}

void Load_Name_Combo(qint16 tableNo, QComboBox *combo, const QString &tableName)
{
    Fill(*DB_Conn, tableNo, combo, tableName, false);
}
