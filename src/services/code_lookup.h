#pragma once
// Names and units of the codes kept in the registration database: minerals and
// their statistical objects (cb06), ore types (cb02), ore grades (cb03) and the
// general code lists (cb01). Each lookup reads the first matching row; codes
// are bound as parameters. A code that is not in its table gives the empty
// text (Jsdw_Flag: 1, Has_Many_Tjdx: false). A missing table or column, or a
// closed connection, throws Db_Error to the caller.
//
// Each lookup comes twice: on a given connection, and on the shared
// registration database DB_Conn.
#include <QString>
#include <QtGlobal>

class Connection;
class Recordset;

// -1 while the mineral rows dialog is open, 0 otherwise. The dialog sets it;
// while it is -1 the grade names of coal carry their brand mark.
extern qint16 FrmEdit_Open;

// The mineral code of coal.
constexpr qint32 Coal_Mineral_Code = 11001;

// 矿产名称 of the mineral (cb06).
QString Get_Kc_Name(Connection &conn, qint32 mineralCode);
QString Get_Kc_Name(qint32 mineralCode);

// 矿石类型名称 of the mineral's ore type (cb02).
QString Get_Kslx_Name(Connection &conn, qint32 mineralCode, qint32 oreType);
QString Get_Kslx_Name(qint32 mineralCode, qint32 oreType);

// 矿石品级名称 of the mineral's ore grade (cb03). For coal, while
// FrmEdit_Open is -1, the name is followed by "(86牌号)" for grades from 14
// and by "(58牌号)" for grades up to 13.
QString Get_Kspj_Name(Connection &conn, qint32 mineralCode, qint32 oreGrade);
QString Get_Kspj_Name(qint32 mineralCode, qint32 oreGrade);

// 名称 of the cb01 row with that 代码, whatever its list (the mineral
// categories are named this way).
QString Get_Code_Name(Connection &conn, qint32 code);
QString Get_Code_Name(qint32 code);

// Units of the mineral's first cb06 row: "metal/ore" when both are given,
// else the one that is given (or the empty text).
QString Get_Unit_Text(Connection &conn, qint32 mineralCode);
QString Get_Unit_Text(qint32 mineralCode);

// The statistical object with its units, for the rows of the mineral rows
// dialog: name, line feed, "metal/ore" when both units are given; otherwise
// name, two blanks and the unit that is given. Blanks trimmed at both ends.
QString Get_Jsdx_Unit(Connection &conn, qint32 mineralCode, qint16 statObject);
QString Get_Jsdx_Unit(qint32 mineralCode, qint16 statObject);

// The statistical object as a table head: with both amounts shown and both
// units given, the name (left out when empty), the metal unit, "──" and the
// ore unit on lines of their own; otherwise the name, two blanks and the unit
// (the ore unit when only ore amounts are shown). Blanks trimmed at both ends.
QString Get_Jsdx_Unit_Text(Connection &conn, qint32 mineralCode, qint16 statObject);
QString Get_Jsdx_Unit_Text(qint32 mineralCode, qint16 statObject);

// 1 when metal amounts are shown for the mineral and statistical object
// (计算单位标识 not 0, or no cb06 row for them), 0 when only ore amounts are.
qint16 Jsdw_Flag(Connection &conn, qint32 mineralCode, qint16 statObject);
qint16 Jsdw_Flag(qint32 mineralCode, qint16 statObject);

// The same lookups for tables shown with every registration, through a cache
// filled as codes are asked for. It is kept for one opening of one database
// and dropped when another connection is asked or this one has written rows
// since (the program edits no code table).
QString Cached_Kc_Name(Connection &conn, qint32 mineralCode);
QString Cached_Kslx_Name(Connection &conn, qint32 mineralCode, qint32 oreType);
QString Cached_Kspj_Name(Connection &conn, qint32 mineralCode, qint32 oreGrade);
QString Cached_Jsdx_Unit_Text(Connection &conn, qint32 mineralCode, qint16 statObject);
qint16 Cached_Jsdw_Flag(Connection &conn, qint32 mineralCode, qint16 statObject);

// -1 when the mineral has more than one cb06 row (several statistical
// objects), else 0.
qint16 Has_Many_Tjdx(Connection &conn, qint32 mineralCode);
qint16 Has_Many_Tjdx(qint32 mineralCode);

// -1 when one of the recordset's fields has that name (letter case ignored),
// else 0. Reads no table.
qint16 Field_Exists(const QString &fieldName, const Recordset &rs);

// Puts FrmEdit_Open back to its start value (tests).
void Reset_Code_Lookup_Globals();
