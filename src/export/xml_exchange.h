#pragma once
// The record-to-XML exchange: writes the rows of one registration to an XML
// file and adds the registrations of such a file to a registration database.
// The two dialogs of the 数据交换 menu each make one call here, naming the
// database, the program folder, the system, the tables and the key, and read
// the outcome from the result text.
//
// ---------------------------------------------------------------------------
// The file format (UTF-8, version 1)
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <quarnel-xml format="1" system="DJK" database="MDB"
//                header="Stelvik;停办登记;;;;;;;;DJH;3110000912001;">
//     <registration key="DJH" value="3110000912001">
//       <table name="登记">
//         <row>
//           <field name="登记号" type="text">3110000912001</field>
//           <field name="填表人" type="text"></field>        an empty text
//           <field name="备注" type="null"/>                 Null
//         </row>
//       </table>
//       <table name="资源储量">
//         <row>...</row>                                     one per row
//       </table>
//     </registration>
//   </quarnel-xml>
//
// - Element and attribute names are fixed ASCII; table and column names are
//   attribute values, written as the database names them.
// - Every field of a row is written, in the table's column order. A column
//   left out of a row on import stays Null (or takes its default).
// - type is one of
//     null      Null; the element is empty
//     text      the text itself, character for character (CR and LF kept);
//               a text holding characters XML cannot carry is written as
//               base64 of its UTF-8 bytes with encoding="base64"
//     integer   decimal digits with an optional "-"
//     real      the shortest decimal or exponent number that reads back to
//               the same double
//     date      yyyy-MM-dd
//     datetime  yyyy-MM-ddThh:mm:ss
//     binary    base64 of the bytes
//   Null and the empty text are thus distinct.
// - A table element is written for every table of the table list, also when
//   it holds no row of the registration.
// - key is the key's name of the key description, value the registration
//   number; every row's key column (登记号) must hold that same number.
// - One file may hold several registration elements: the dialog's export
//   writes one, Export_Xml_Registrations as many as it is given.
// - A document type declaration (DTD) makes the file foreign: no entity is
//   ever declared, expanded or fetched.
//
// ---------------------------------------------------------------------------
// key.sys and value.sys (program folder; UTF-8 text, "#" starts a comment
// line, blank lines are ignored; either file may be missing)
//
// key.sys: the order of the rows in a written file, one line per table:
//     质量=显示序号,矿产代码,统计对象
// Rows are written sorted by these columns (then in stored order). Columns
// that are not columns of that table in the database are ignored; a table
// without a line keeps the stored order.
//
// value.sys: limits of the import, one "name=value" line each (without the
// file, or without a line, the values shown here):
//     max_file_bytes=268435456     larger files are refused unread
//     max_registrations=100000     files with more registrations are refused
//
// ---------------------------------------------------------------------------
// Import safety
//
// A file is read and checked whole before anything is written, and all its
// rows are written in one transaction: a malformed, truncated or foreign file,
// a registration whose number the database holds already, or any value that
// its column refuses leaves the database as it was. Table and column names
// are taken only when they are the database's own (compared against its
// schema listing) and the table is one of the table list; every value is
// bound and passes the same column checks as every other write (a text too
// long for its column fails naming the column).
#include <QString>
#include <QStringList>

class QWidget;

// Result buffer contents.
inline constexpr char Xml_Result_Ok = '1';           // done
inline constexpr char Xml_Result_Bad_File = '0';     // missing, unreadable, malformed, truncated or foreign file;
                                                     // for the export: the file could not be written
inline constexpr char Xml_Result_Exists = '2';       // import: a registration number exists already
inline constexpr char Xml_Result_Bad_Value = '3';    // import: a table, column or value the database refuses
inline constexpr char Xml_Result_Db_Error = '4';     // a database error (open, read, write)
inline constexpr char Xml_Result_Bad_Request = '5';  // arguments unusable (table list, query template, key)
inline constexpr char Xml_Result_No_Record = '6';    // export: no table holds a row of the number

// Writes the registration `djh` to `xmlFile`. The result buffer is set to
// "1" on success and to one of the other result characters on failure (the
// file is then left as it was: the new file replaces an existing one only
// once it is complete). The registration database itself is never written
// over.
//   owner         the window that owns the call (no window is shown)
//   connection    the path of the registration database; the shared
//                 connection is used when it is open on that file
//   programFolder a relative XML path is taken inside this folder
//   dbKind        "MDB"; systemCode "DJK" (written into the file)
//   tables        table names separated by ";"
//   query         "select * from _0_ where 登记号= '_1_'": _0_ stands for a
//                 table, _1_ for the number. It is read only for the key
//                 column it names; the number is always bound as a value.
//   header        written into the file as it is
void exporttoxml(QWidget *owner, const QString &connection, const QString &programFolder, const QString &dbKind,
                 const QString &systemCode, QString &xmlFile, const QString &keyFile, const QString &valueFile,
                 const QString &tables, const QString &query, QString &djh, const QString &header, QString &result);

// exporttoxml for several registrations: one file holding each of `numbers`
// in that order, `header` written once. A number without any row fails the
// whole export with "6".
void Export_Xml_Registrations(const QString &connection, const QString &programFolder, const QString &dbKind,
                              const QString &systemCode, const QString &xmlFile, const QString &keyFile,
                              const QString &tables, const QString &query, const QStringList &numbers,
                              const QString &header, QString &result);

// Adds every registration of `xmlFile` to the database. key is the key
// description "登记号;DJH;'": the key column, the key's name the file must
// carry, and the quote character for the key's values (not used). The result
// buffer is set as for the export; on any failure nothing is written.
void xmlimport(QWidget *owner, const QString &connection, const QString &programFolder, const QString &dbKind,
               const QString &systemCode, QString &xmlFile, const QString &keyFile, const QString &valueFile,
               const QString &tables, const QString &key, QString &result);

// The reason of the last failure of either call, in words for a message box
// (names the file line, table, column or number concerned); empty after a
// success.
QString Xml_Last_Error();
// The database error number of the last failure (result "4"), else 0.
long Xml_Last_Error_Number();
// The registration numbers the last successful import added, in file order.
QStringList Xml_Last_Imported();
