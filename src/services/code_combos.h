#pragma once
// Filling a combo box from a code list of a code table such as cb01
// (表号 = the list, 表内码 = the code, 名称 = the name).
#include <QString>
#include <QtGlobal>

class Connection;
class QComboBox;

// Appends one empty item, then "表内码. 名称" for every row of tableName whose
// 表号 is tableNo and 表内码 is not 0, by ascending 表内码. Items already in the
// combo stay; nothing is selected. tableName must be one of the program's own
// table-name constants. Database errors are thrown (Db_Error) to the caller.
void Load_Code_Combo(Connection &conn, qint16 tableNo, QComboBox *combo, const QString &tableName);
// The same on the shared connection DB_Conn.
void Load_Code_Combo(qint16 tableNo, QComboBox *combo, const QString &tableName);

// As Load_Code_Combo, each item being the row's 名称 alone.
void Load_Name_Combo(Connection &conn, qint16 tableNo, QComboBox *combo, const QString &tableName);
void Load_Name_Combo(qint16 tableNo, QComboBox *combo, const QString &tableName);
