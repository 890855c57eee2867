#pragma once
// The reserves-and-quality summary of the review page, without widgets: the
// texts of the header and body cells and their merges, computed from the
// rows of 质量 and 资源储量 of one registration. The grids of the page
// (summary_table.h) only display this model; printing may reuse its pieces.
#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <array>
#include <set>
#include <tuple>
#include <vector>

class Connection;
class Field;

// ---------------------------------------------------------------------------
// Layout of the two grids, in twips (the page's unit).

constexpr int Zycl_Columns = 10;
constexpr int Zycl_Header_Rows = 2;

// Millimetres to twips, rounded to the nearest whole twip (halves to even).
int Zycl_Mm_To_Twips(double mm);

// Widths of the ten columns: 567, 567, 794, 1247, 454, 1077, 454, 1077, 454, 1077.
const std::array<int, Zycl_Columns> &Zycl_Column_Widths();
// Sum of the column widths: the width of both grids (7768).
int Zycl_Table_Width();
// Height of each header row (7 mm: 397) and of the header grid (794).
constexpr int Zycl_Header_Row_Height = 397;
constexpr int Zycl_Header_Height = 2 * Zycl_Header_Row_Height;
// Height of every body row (1000) and of the body grid (70 mm, fraction kept).
constexpr int Zycl_Body_Row_Height = 1000;
constexpr double Zycl_Body_Height = 70.0 * 1440.0 / 25.4;
// Top of the header grid on the review page.
constexpr int Zycl_Header_Top = 840;
// The body starts this far above the header's bottom edge and covers it.
constexpr int Zycl_Body_Overlap = 20;

// Horizontal alignment of a column's body cells (all are centred vertically).
enum class Zycl_Align { Left, Centre };
Zycl_Align Zycl_Body_Align(int column);

// A cell spanning several rows and/or columns, anchored at its top-left cell.
struct Zycl_Span {
    int Row = 0;
    int Column = 0;
    int Row_Span = 1;
    int Column_Span = 1;
    bool operator==(const Zycl_Span &) const = default;
};

using Zycl_Row = std::array<QString, Zycl_Columns>;

// Cell texts (line breaks in header cells are carriage returns, as the
// paper form's captions have them) and the merges of the header.
const std::array<Zycl_Row, Zycl_Header_Rows> &Zycl_Header_Texts();
const std::vector<Zycl_Span> &Zycl_Header_Spans();

// ---------------------------------------------------------------------------
// Cell texts

// The rule between a metal amount and an ore amount: two U+2500 characters.
extern const QString Zycl_Rule;

// One category's amount cell: with metal shown (metal flag not 0) the metal
// amount, LF, the rule, LF, the ore amount; otherwise LF and the ore amount.
QString Zycl_Amount_Cell(qint16 metalFlag, const QString &metal, const QString &ore);

// One quality row's line of the quality cell: name, blank, value (up to four
// decimals, empty for 0 or Null), blank, unit, LF.
QString Zycl_Component_Line(const QString &name, const QString &value, const QString &unit);

// The three head lines of a quality cell: "(1)" type, LF, "(2)" grade, LF,
// "(3)", LF. A mean group shows its stored descriptions; any other group the
// code-table names of the type and grade read as numbers (looked up on conn
// through the code cache of code_lookup.h).
QString Zycl_Quality_Head(Connection &conn, qint32 mineralCode, bool isMean, const QString &oreType,
                          const QString &oreGrade);

// ---------------------------------------------------------------------------
// One group's cells

// A reserve line: the texts of columns 4 to 9 (code and amount cell of
// 储量, 基础储量 and 资源量). All six empty means no line.
using Zycl_Line = std::array<QString, 6>;
bool Zycl_Line_Empty(const Zycl_Line &line);

struct Zycl_Group_Cells {
    std::array<QString, 3> Mineral_Cells;  // columns 0, 1, 2
    std::array<Zycl_Line, 6> Lines;        // Line1 .. Line6
};

// The mineral cells and the reserve lines of one group, read on conn for the
// registration djh (reserve rows without a deducted-area number only). An
// ordinary group lists its key's reserve rows (type and grade bound as
// numbers: an empty or non-numeric text reads as 0); a mean group lists per
// category the codes over all types and grades with their summed amounts.
// At most six lines; later rows or codes are dropped. Names and units come
// through the code cache of code_lookup.h. Traps its own errors:
// shows the error box and returns what it had built.
Zycl_Group_Cells Get_Zycl_Rows(Connection &conn, const QString &djh, qint32 mineralCode, qint16 statObject,
                               qint16 isMean, const QString &oreType, const QString &oreGrade);

// Each key's reserve rows are listed once, with the first group of the key,
// however its quality rows are numbered (a key whose rows are split by
// another key's form two groups): an ordinary group lists the rows of its
// mineral, object, ore type and grade (type and grade read as the numbers
// the reserve rows hold), a mean group the sums of its mineral and object.
// The summary and the printed table list the same rows once.
class Zycl_Listed_Keys {
public:
    // True for the first group of its key, false for every later one.
    bool First(qint32 mineralCode, qint16 statObject, bool isMean, const QString &oreType, const QString &oreGrade);

private:
    std::set<std::tuple<qint32, qint16, bool, double, double>> listed_;
};

// The key fields of a quality row as the summary and the printed table read
// them: 矿产代码 and 统计对象 as whole numbers of their ranges (halves to
// even; a text by its leading number), 均值标识 as a flag. A Null field
// raises error 94 and a number out of range error 6 (Db_Error).
qint32 Zycl_Mineral_Key(const QVariant &value);
qint16 Zycl_Object_Key(const QVariant &value);
bool Zycl_Mean_Key(const QVariant &value);

// ---------------------------------------------------------------------------
// The body

struct Zycl_Body {
    std::vector<Zycl_Row> Rows;
    std::vector<Zycl_Span> Spans;  // vertical merges of columns 0 to 3
};

// Vertical merges: in each of columns 0 to 3, a run of two or more
// consecutive rows with equal texts becomes one span.
std::vector<Zycl_Span> Zycl_Body_Spans(const std::vector<Zycl_Row> &rows);

// Builds the body from the quality rows of djh in display order (the reserve
// rows of djh are read once for all groups but mean ones), one group of
// rows per run of equal mineral, statistical object, ore type, ore grade and
// mean flag (a "10002" row right after a "10001" row joins its group), one
// body row per reserve line of the group (one row when it has none; a later
// group of a key already listed has none, see Zycl_Listed_Keys).
//
// A failure reading the quality rows, or a Null 矿产代码, 统计对象 or
// 均值标识, ends the rebuild: `body` keeps the rows added so far (spans
// included) and the Db_Error is thrown to the caller.
void Build_Zycl_Body(Connection &conn, const QString &djh, Zycl_Body &body);
