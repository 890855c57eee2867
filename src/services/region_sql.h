#pragma once
// The region SQL of the region commands (export, import and deletion by
// region): the kind tables a choice covers, the region condition on a kind
// table's 行政区代码, and the names and codes of the regions in use.
//
// The region condition: the code box's text, trimmed and reduced (a code
// ending in "0000" to its first two characters, else one ending in "00" to
// its first four), selects the rows of a kind table by the first two or four
// digits of its 行政区代码 (province, city) or by the whole code (county, six
// characters); any other length sets no condition. The code always reaches
// the statement as a bound value.
//
//     Xzq_Condition c = Make_Xzq_Condition(picker.Code_Text());
//     Sql_Part own = Xzq_Kind_Rows_Where(c, "停办");       // " WHERE ..." or ""
//     conn.Query("SELECT * FROM 停办" + own.Text, own.Params);
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "services/record_tables.h"

class Connection;

// ---------------------------------------------------------------------------
// Kinds choice

enum class Xzq_Kinds {
    Stopped_Only,  // Option1(0): the kind table 停办 alone
    All_Four,      // Option1(1): 查明, 占用, 停办 and 压覆
};

// The kind tables of a choice: {"停办"}, or {"查明", "占用", "停办", "压覆"}.
QStringList Xzq_Kind_Tables(Xzq_Kinds kinds);

// ---------------------------------------------------------------------------
// Region condition

enum class Xzq_Level { None, Province, City, County };

struct Xzq_Condition {
    Xzq_Level Level = Xzq_Level::None;
    QString Code;     // the code as trimmed (empty: no region chosen)
    QString Reduced;  // after the reduction
    // False for a six-character code that is not a number: the county form
    // compares as a number, so such a code can match no row. The dialogs
    // refuse it before any work starts.
    bool Valid = true;

    bool Is_Empty() const { return Code.isEmpty(); }
    bool Has_Condition() const { return Level != Xzq_Level::None; }
};

// Trims the code box's text and reduces it.
Xzq_Condition Make_Xzq_Condition(const QString &codeBoxText);
// The reduction alone: "110000" -> "11", "110100" -> "1101", others unchanged.
QString Reduce_Xzq_Code(const QString &trimmedCode);

// A piece of SQL text with its bound values, in the order of its "?".
struct Sql_Part {
    QString Text;
    QVariantList Params;
};

// The condition on a 行政区代码 column: "substr(CAST(col AS TEXT),1,2) = ?",
// "... 1,4) = ?" or "col IN (?, ?)" (the county code as a number and as
// text, as files store it either way); an empty text and no value when there is no
// condition. `column` is a column reference built by the program (for
// instance "k.\"行政区代码\""), never user text.
Sql_Part Xzq_Code_Condition(const Xzq_Condition &cond, const QString &column);

// " WHERE <condition on kindTable's own 行政区代码>", or an empty part when
// there is no condition. `qualifier` (optional) is the alias or
// "schema.table" the column is reached by in the statement. kindTable must
// be one of the four kind tables.
Sql_Part Xzq_Kind_Rows_Where(const Xzq_Condition &cond, const QString &kindTable, const QString &qualifier = QString());

// The 登记号 of kindTable's rows that meet the condition, as a sub-select:
// "SELECT \"登记号\" FROM <schema.>kindTable [WHERE ...]". A common table's
// rows of a region are those whose 登记号 is IN this list. `schema` is an
// attached database's alias or empty for main.
Sql_Part Xzq_Djh_Subquery(const Xzq_Condition &cond, const QString &kindTable, const QString &schema = QString());

// ---------------------------------------------------------------------------
// Names of region codes

// The name of a code text: MC of the cb08 row whose DM equals the code taken
// as a number; the code text itself when there is no such row or its MC is
// Null. Throws Db_Error when cb08 cannot be read.
QString Get_Xzq_Mc(Connection &conn, const QString &code);

// The code texts of the regions in use, in the order the tree takes them:
// with 停办 alone the distinct 停办.行政区代码 in ascending order (Null left
// out, 0 kept); with the four kinds the distinct non-zero codes of the four
// tables, ascending. Throws Db_Error.
QStringList Used_Xzq_Codes(Connection &conn, Xzq_Kinds kinds);
