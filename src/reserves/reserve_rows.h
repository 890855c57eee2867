#pragma once
// The reserve and quality rows of one registration as the reserves dialogs
// see them: the row key that ties stored rows of 质量 and 资源储量 to one
// row of the mineral rows dialog, the display order 显示序号, the values the
// mineral rows dialog hands to its two sub-dialogs and their answers, and
// every read and write of those rows. The dialogs (frm_edit.h, frm_kszl.h,
// frm_zycl.h) only show and collect texts; the statements live here.
//
// Every value enters a statement as a bound parameter. Functions that write
// more than one row run in one transaction: when any write fails the stored
// rows stay as they were and the Db_Error reaches the caller.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtGlobal>

#include <array>
#include <vector>

#include "records/record_globals.h"

class Connection;

// ---------------------------------------------------------------------------
// Hand-over values. The mineral rows dialog sets them before it shows a
// sub-dialog (and row by row while it renumbers); the sub-dialogs read them
// and answer through Kszl_Result and Zycl_Result. Start values 0 and empty;
// Reset_Reserves_Globals() puts them back (tests).

extern qint32 Row_Mineral_Code;  // 矿产代码 of the grid row
extern qint16 Row_Stat_Object;   // 统计对象
extern qint32 Row_Ore_Type;      // ore-type code, 0 for none
extern qint16 Row_Ore_Grade;     // ore-grade code, 0 for none
// A mean grid row: the two descriptions of its run (矿石类型 and 矿石品级 as
// stored). The quality dialog hands back those of the run it saved.
extern QString Row_Mean_Type;
extern QString Row_Mean_Grade;
extern QString Row_Combo_Name;  // 矿产组合 (the text of grid column 2)
extern qint16 Row_Combo_Code;   // 矿产组合码
extern qint32 Row_Order_Base;   // base of 显示序号: grid row number × 100
// Answer of the quality dialog: "平均含量", "有" or empty.
extern QString Kszl_Result;
// Answer of the reserves dialog: "有" or empty.
extern QString Zycl_Result;

void Reset_Reserves_Globals();

// Texts of the two answer columns.
inline QString Mean_Content_Text() { return QStringLiteral("平均含量"); }
inline QString Has_Data_Text() { return QStringLiteral("有"); }
// The one title of every message box of the reserves dialogs.
inline QString Reserves_Title() { return QStringLiteral("提示"); }

// Rows of the mineral rows dialog that a user may fill; a stored
// registration with more runs gets a taller grid.
constexpr int Max_Mineral_Rows = 25;
// Lines of the quality dialog and of the reserves dialog.
constexpr int Kszl_Lines = 10;
constexpr int Zycl_Lines = 7;
constexpr int Zycl_Boxes_Per_Line = 9;

// 显示序号 of position `position` (1 based) of grid row `row`.
constexpr int Order_Number(int row, int position) { return row * 100 + position; }

// ---------------------------------------------------------------------------
// The row key

struct Row_Key {
    Row_Key() = default;
    Row_Key(qint32 mineral, qint16 stat, qint32 type, qint16 grade, QString meanType = {}, QString meanGrade = {})
        : Mineral(mineral), Stat(stat), Type(type), Grade(grade), Mean_Type(std::move(meanType)),
          Mean_Grade(std::move(meanGrade))
    {
    }

    qint32 Mineral = 0;
    qint16 Stat = 0;
    qint32 Type = 0;
    qint16 Grade = 0;
    // Mean rows only: the descriptions of their run. A mineral and object
    // may hold several runs of mean rows with different descriptions; each
    // is a row of its own in the mineral rows dialog, and what one of them
    // does leaves the others alone.
    QString Mean_Type, Mean_Grade;
    bool operator==(const Row_Key &) const = default;
};

// The key held in the hand-over values.
Row_Key Handed_Over_Key();
void Hand_Over_Key(const Row_Key &key);

// A condition (without the word WHERE) and the values it binds.
struct Sql_Condition {
    QString Sql;
    QVariantList Params;
};

// 质量 rows of a key, told apart as the mineral rows dialog tells its rows
// apart: each row's 矿产代码, 统计对象, 矿石类型 and 矿石品级 read as numbers
// (the leading number of the stored text, so "022102" is the code 22102).
// Typed (mean false): the four codes and 均值标识 no — the component rows
// and the key row. Mean: 矿产代码, 统计对象, 均值标识 yes and the run's two
// descriptions (Null reads as empty). The condition names the rows found
// (by rowid), so every statement on a key takes the rows the dialogs show.
Sql_Condition Quality_Key_Condition(Connection &conn, const QString &djh, const Row_Key &key, bool mean);
// 资源储量 rows of a key: the four codes as numbers and 扣矿区编号 Null.
Sql_Condition Reserve_Key_Condition(const QString &djh, const Row_Key &key);

// The descriptions of the first run of mean rows (in 显示序号 order) of a
// mineral and object into key.Mean_Type and key.Mean_Grade; false when the
// mineral and object have no mean rows.
bool First_Mean_Run(Connection &conn, const QString &djh, Row_Key &key);

// ---------------------------------------------------------------------------
// The mineral rows of a registration

// One row of the mineral rows dialog: texts of columns 1 to 7 (index 0 is
// the row number, which the grid writes) and the codes behind columns 1 to 5
// (矿产代码, 矿产组合码, 统计对象, 矿石类型, 矿石品级; index 0 unused).
struct Mineral_Row {
    std::array<QString, 8> Text;
    std::array<qint32, 6> Code{};
    QString Mean_Type, Mean_Grade;  // a mean row: the descriptions of its run
};

// One row per unbroken run of 质量 rows (in 显示序号 order) with the same
// 矿产代码, 统计对象, 矿石类型 text, 矿石品级 text and 均值标识 — every run,
// however many. Names come from the code lookups (the grade of coal carries
// its brand mark while FrmEdit_Open is -1), the combination from the
// mineral's first 资源储量 row, "有" in column 7 only where reserve rows
// without a deducted-area number are stored.
std::vector<Mineral_Row> Load_Mineral_Rows(Connection &conn, const QString &djh);

// 矿产组合码 (as stored, text) and 矿产组合 of the mineral's first 资源储量
// row in the registration, whatever its key or deducted-area number; both
// empty without such a row.
void Get_Kczh(Connection &conn, const QString &djh, qint32 mineral, QString &comboCode, QString &comboName);
// "有" when the key has 资源储量 rows without a deducted-area number, else "".
QString Has_Zycl(Connection &conn, const QString &djh, const Row_Key &key);
bool Has_Reserve_Rows(Connection &conn, const QString &djh, const Row_Key &key);

// Items of one list of a code table ("cb01"): "表内码. 名称" in 表内码 order,
// rows with 表内码 0 left out; a blank first item unless the list is 16.
QStringList Code_List_Items(Connection &conn, qint16 tableNo, const QString &codeTable);

// Items of the ore-type list (index 1) or ore-grade list (index 2) of a
// mineral: a blank item, then "code. name". Coal's grades list those from
// 14 upwards first, then those below 14, each part by code.
QStringList Ore_Code_Items(Connection &conn, int index, qint32 mineral);

// ---------------------------------------------------------------------------
// Lines of the two sub-dialogs as they were shown

// The stored row a line of a sub-dialog shows, box by box: the stored value
// and the text the box was shown with (Shown_Column of the record store). A
// box that still holds that text is untouched: a save does not write it, so
// its stored value stays byte for byte, however the box shows it (a number
// cut to its shown digits, a 0 or a Null shown empty, a text in a number
// column). A line without a stored row has rowid 0 and boxes shown empty.
struct Shown_Row {
    qint64 Rowid = 0;
    QVariant Order;  // 显示序号 as stored
    std::vector<Shown_Column> Boxes;

    bool Untouched(int box, const QString &text) const;
    bool Untouched(const QStringList &texts) const;  // every box
};
Shown_Row Empty_Shown_Row(int boxes);

// ---------------------------------------------------------------------------
// Quality rows

struct Quality_Line {
    QString Name{}, Value{}, Unit{};
    QString Type{}, Grade{};  // 矿石类型 and 矿石品级 as read (not written from here)
    // Whether the line is written: a box holds more than blanks.
    bool Filled() const;
    QStringList Texts() const { return {Name, Value, Unit}; }
};

struct Stored_Quality {
    std::vector<Quality_Line> Lines;  // every stored row, in 显示序号 order
    std::vector<Shown_Row> Rows;      // the same rows as lines show them
};

// The 质量 rows of a key in 显示序号 order; values through the four-decimal
// reader (0 and Null give the empty text).
Stored_Quality Read_Quality_Rows(Connection &conn, const QString &djh, const Row_Key &key, bool mean);

// Saves the lines of the quality dialog (line i at 显示序号 base + i, i from
// 1) into the rows they were shown from (`shown`, line by line): a filled
// line writes into its row the boxes the user changed and nothing else; a
// line that is no longer filled loses its row; a filled line without a row
// adds one. Rows the lines were not shown from are never touched. Added
// rows take the 矿石类型 and 矿石品级 of the rows shown (mean rows: the
// descriptions when they were changed or no row is shown; component rows:
// the codes' digits when no row is shown); mean rows all take the two
// descriptions when they were changed. When no component row is left for a
// key that still has reserve rows, the key row is written again so that
// the reserves stay reachable. One transaction; afterwards `shown` tells
// what the lines show now. Returns the rows the lines hold.
int Save_Quality_Rows(Connection &conn, const QString &djh, const Row_Key &key, bool mean,
                      const std::vector<Quality_Line> &lines, std::vector<Shown_Row> &shown, const QString &typeText,
                      const QString &gradeText, bool descriptionsChanged, int base);
// Deletes the key's rows (keeping the key row where reserves remain).
void Delete_Quality_Rows(Connection &conn, const QString &djh, const Row_Key &key, bool mean, int base);

// Adds the key row (no component; 均值标识 no; 显示序号 base + 1) when 质量
// holds no row of the key with 均值标识 no. Returns whether it added one.
bool Ensure_Key_Row(Connection &conn, const QString &djh, const Row_Key &key, int base);

// ---------------------------------------------------------------------------
// Reserve rows

// The nine boxes of a reserves line, k 0 to 8: 储量类型, 金属量1, 矿石量1,
// 基础储量类型, 金属量2, 矿石量2, 资源量类型, 金属量3, 矿石量3.
using Reserve_Line = std::array<QString, Zycl_Boxes_Per_Line>;
const std::array<QString, Zycl_Boxes_Per_Line> &Reserve_Line_Fields();
constexpr bool Is_Code_Box(int k) { return k % 3 == 0; }
bool Line_Has_Code(const Reserve_Line &line);

// The key's 资源储量 rows (扣矿区编号 Null) in 显示序号 order, each field as
// display text ("0" shows as the empty text); with `shown`, the same rows
// as lines show them.
std::vector<Reserve_Line> Read_Reserve_Rows(Connection &conn, const QString &djh, const Row_Key &key,
                                            std::vector<Shown_Row> *shown = nullptr);

// Saves the lines of the reserves dialog (line i at 显示序号 base + i) into
// the rows they were shown from, as Save_Quality_Rows does: a line that
// holds a code writes its changed boxes into its row, or adds a row with
// the combination; a line without a code loses its row. Then adds the key
// row to 质量 when it is needed. One transaction; afterwards `shown` tells
// what the lines show now. Returns the rows the lines hold.
int Save_Reserve_Rows(Connection &conn, const QString &djh, const Row_Key &key, const std::vector<Reserve_Line> &lines,
                      std::vector<Shown_Row> &shown, const QString &comboName, qint16 comboCode, int base);
void Delete_Reserve_Rows(Connection &conn, const QString &djh, const Row_Key &key);

// ---------------------------------------------------------------------------
// Commands of the mineral rows dialog

// Deletes a grid row's stored rows: its 质量 rows (by its kind) and its
// reserve rows without a deducted-area number. One transaction.
void Delete_Mineral_Row(Connection &conn, const QString &djh, const Row_Key &key, bool mean);

// One filled grid row after an insert or a delete.
struct Renumber_Entry {
    Row_Key Key;
    bool Mean = false;
    int Row = 0;  // the grid row it now stands at
};
// Gives every 质量 row of each entry's key the entry's base, keeping its
// position within the row. One transaction.
void Renumber_Quality_Rows(Connection &conn, const QString &djh, const std::vector<Renumber_Entry> &rows);

// The mineral's new combination on all its reserve rows without a
// deducted-area number.
void Update_Combo_Rows(Connection &conn, const QString &djh, qint32 mineral, qint16 comboCode,
                       const QString &comboName);
// Moves a key's stored rows, quality and reserves alike, to a new ore type
// (which 1) or ore grade (which 2). One transaction.
void Update_Key_Code(Connection &conn, const QString &djh, const Row_Key &key, bool mean, int which, qint32 newCode);
