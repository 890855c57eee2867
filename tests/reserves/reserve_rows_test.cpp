// The stored rows of 质量 and 资源储量 as the reserves dialogs read and write
// them: the mineral rows built from the stored runs, the quality and reserve
// saves with their keys and order numbers, deletion, renumbering and code
// changes.
#include <gtest/gtest.h>

#include "reserves/reserve_rows.h"
#include "reserves/reserves_fixture.h"
#include "services/code_lookup.h"

namespace {

using Rows = QStringList;

// The key of the rows that Add stores by default: mineral, statistical object, ore type and grade.
// A plain Q_Row{} or R_Row{} therefore belongs to Copper.
const Row_Key Copper{22001, 0, 22101, 201};

class ReserveRowsTest : public ReservesTest {};

// ---------------------------------------------------------------------------
// Mineral rows

TEST_F(ReserveRowsTest, MineralRowsFollowTheStoredRuns)
{
    FrmEdit_Open = -1;
    // Key A, two components; its reserves give "有" and the combination.
    Add(Q_Row{.name = "Cu", .order = 101});
    // Same key as the row before and next in order, so both components fold into one mineral row.
    Add(Q_Row{.name = "Au", .value = 0.2, .unit = "g/t", .order = 102});
    Add(R_Row{});
    // Mean rows of copper.
    Add(Q_Row{.type = "硫化矿为主", .grade = "工业品级", .mean = -1, .order = 201});
    // Gold placer, only its key row; reserves only under a deducted area,
    // which still give the combination.
    Add(Q_Row{.mineral = 23001,
              .stat = 2,
              .type = "23101",
              .grade = "202",
              .name = QVariant(),
              .value = QVariant(),
              .unit = QVariant(),
              .order = 301});
    // The deducted area keeps column 7 empty, yet code 4 still fills column 2 with 伴生矿产.
    Add(R_Row{.mineral = 23001,
              .stat = 2,
              .type = 23101,
              .grade = 202,
              .comboCode = 4,
              .combo = "伴生矿产",
              .deducted = "K01"});
    // Coal with a 1986 brand, no reserves: no combination.
    Add(Q_Row{.mineral = 11001, .type = "10001", .grade = "14", .name = "Ad", .order = 401});
    // Key A again, split from its first run.
    Add(Q_Row{.name = "S", .order = 501});
    // Mean rows of copper whose descriptions differ: a row each.
    Add(Q_Row{.type = "d1", .grade = "g", .mean = -1, .order = 601});
    // Neither description reaches the texts of columns 4 and 5, so the two runs look alike in the
    // result and show up just as two rows.
    Add(Q_Row{.type = "d2", .grade = "g", .mean = -1, .order = 602});
    // Another registration's rows are not read.
    Add(Q_Row{.mineral = 11001, .djh = Other_DJH});

    const std::vector<Mineral_Row> rows = Load_Mineral_Rows(Db(), DJH);
    // Text and Code are compared from index 1, while these arrays start at 0, hence the c - 1 in
    // the loops below.
    struct Expected {
        QString texts[7];  // columns 1 to 7
        qint32 codes[5];   // columns 1 to 5
    };
    const QString copperUnit = QStringLiteral("铜\n吨/千吨");
    const Expected expected[] = {
        {{"铜矿", "主要矿产", copperUnit, "硫化矿石", "工业矿石", "有", "有"}, {22001, 2, 0, 22101, 201}},
        {{"铜矿", "主要矿产", copperUnit, "", "", "平均含量", ""}, {22001, 2, 0, 0, 0}},
        {{"金矿", "伴生矿产", "砂金\n千克/千立方米", "氧化矿石", "低品位矿石", "", ""}, {23001, 4, 2, 23101, 202}},
        {{"煤", "", "千吨", "原煤", "无烟煤(86牌号)", "有", ""}, {11001, 0, 0, 10001, 14}},
        {{"铜矿", "主要矿产", copperUnit, "硫化矿石", "工业矿石", "有", "有"}, {22001, 2, 0, 22101, 201}},
        {{"铜矿", "主要矿产", copperUnit, "", "", "平均含量", ""}, {22001, 2, 0, 0, 0}},
        {{"铜矿", "主要矿产", copperUnit, "", "", "平均含量", ""}, {22001, 2, 0, 0, 0}},
    };
    // Must be an ASSERT: with more rows than expected the loop would read past the end of the
    // array.
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t r = 0; r < rows.size(); ++r) {
        for (int c = 1; c <= 7; ++c)
            EXPECT_EQ(rows[r].Text[c], expected[r].texts[c - 1]) << "row " << r + 1 << " column " << c;
        for (int c = 1; c <= 5; ++c)
            EXPECT_EQ(rows[r].Code[c], expected[r].codes[c - 1]) << "row " << r + 1 << " code " << c;
    }
}

TEST_F(ReserveRowsTest, KeyRowShowsNoQualityMarkButItsReserves)
{
    // A row with no name, value and unit is a key row: it keeps the key in the list without being
    // a component. Column 6 marks components and stays empty, while column 7 marks ordinary
    // reserves.
    Add(Q_Row{.name = QVariant(), .value = QVariant(), .unit = QVariant()});
    Add(R_Row{});
    const std::vector<Mineral_Row> rows = Load_Mineral_Rows(Db(), DJH);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Text[6], "");
    EXPECT_EQ(rows[0].Text[7], "有");
}

TEST_F(ReserveRowsTest, EveryRunGetsItsRowBeyondTwentyFive)
{
    // The minerals alternate so that no two neighbours share a key, as equal neighbours would
    // merge into one row. The last, i = 30, is 23001 with order number 3001 and lands at index 29.
    for (int i = 1; i <= 30; ++i)
        Add(Q_Row{.mineral = i % 2 ? 22001 : 23001, .stat = i % 2 ? 0 : 1, .order = i * 100 + 1});
    const std::vector<Mineral_Row> rows = Load_Mineral_Rows(Db(), DJH);
    ASSERT_EQ(rows.size(), 30u);
    EXPECT_EQ(rows[29].Code[1], 23001);
}

TEST_F(ReserveRowsTest, CodeListsAndOreCodeLists)
{
    const QStringList combos = Code_List_Items(Db(), 16, QStringLiteral("cb01"));
    EXPECT_EQ(combos, (QStringList{"1. 单一矿产", "2. 主要矿产", "3. 共生矿产", "4. 伴生矿产", "5. 其他"}));
    const QStringList shapes = Code_List_Items(Db(), 25, QStringLiteral("cb01"));
    ASSERT_FALSE(shapes.isEmpty());
    // This list starts with an empty item, unlike list 16 above, so a caller cannot take the item
    // index for the code.
    EXPECT_EQ(shapes.first(), "");
    // A table argument that names no table ends in a Db_Error, not in an empty list.
    EXPECT_THROW(Code_List_Items(Db(), 16, QStringLiteral("cb01; DROP TABLE 质量")), Db_Error);

    // The second argument chooses the list: 1 gives the ore types of the mineral, 2 the grades.
    EXPECT_EQ(Ore_Code_Items(Db(), 1, 22001),
              (QStringList{"", "22101. 硫化矿石", "22102. 氧化矿石", "22103. 混合矿石", "70000. 未分类型"}));
    // Coal: the brands from 14 up first, each part by code, bare names.
    const QStringList coal = Ore_Code_Items(Db(), 2, 11001);
    ASSERT_GT(coal.size(), 30);
    EXPECT_EQ(coal[0], "");
    EXPECT_EQ(coal[1], "14. 无烟煤");
    // Codes 14 to 52 come first and 1 to 13 after them, so 52 is followed by 1. Were the item for
    // 52 missing, indexOf would give -1 and the test would compare coal[0], which is empty, and
    // fail.
    EXPECT_EQ(coal[coal.indexOf("52. 非炼焦用煤") + 1], "1. 无烟煤");
    EXPECT_EQ(coal.last(), "13. 未分类煤");
}

TEST_F(ReserveRowsTest, KeyConditionsReadTheStoredCodesAsTheGridReadsThem)
{
    // Ore types stored in other forms than the plain digits belong to the
    // key the grid shows for them; descriptions tell runs of mean rows apart.
    const struct {
        const char *type;
        const char *grade;
        int mean;
        bool ofKey;
    } rows[] = {
        {"22102", "201", 0, true},  {"022102", "201", 0, true}, {" 22102", "0201", 0, true},
        {"22102", "202", 0, false}, {"22103", "201", 0, false}, {"22102", "201", -1, false},
        {"d", "g", -1, false},
    };
    int order = 101;
    // Each row carries its own ore type text as component name, so the names read back tell which
    // stored forms were matched.
    for (const auto &r : rows)
        Add(Q_Row{.type = r.type, .grade = r.grade, .mean = r.mean, .name = r.type, .order = order++});
    // Ore type and grade are compared by their numeric value, so " 22102" with "0201" matches
    // 22102 and 201. The mean row with the very same codes is left out because the last argument
    // asks for component rows.
    const Stored_Quality typed = Read_Quality_Rows(Db(), DJH, Row_Key{22001, 0, 22102, 201}, false);
    QStringList names;
    for (const Quality_Line &line : typed.Lines)
        names << line.Name;
    EXPECT_EQ(names, (QStringList{"22102", "022102", " 22102"}));
    EXPECT_EQ(Load_Mineral_Rows(Db(), DJH)[1].Code[4], 22102);

    // A mean run is found by its two texts; the numeric ore type and grade of the key are 0.
    const Stored_Quality run = Read_Quality_Rows(Db(), DJH, Row_Key{22001, 0, 0, 0, "d", "g"}, true);
    ASSERT_EQ(run.Lines.size(), 1u);
    EXPECT_EQ(run.Lines[0].Name, "d");
    // The key goes in with mineral and object and comes back with the texts of the first mean run.
    // Order number 106 precedes 107, so that is "22102" and "201", not "d" and "g". Without such a
    // run the result is false.
    Row_Key first{22001, 0, 0, 0};
    ASSERT_TRUE(First_Mean_Run(Db(), DJH, first));
    EXPECT_EQ(first.Mean_Type, "22102");
    EXPECT_EQ(first.Mean_Grade, "201");
    Row_Key none{23001, 0, 0, 0};
    EXPECT_FALSE(First_Mean_Run(Db(), DJH, none));
}

// ---------------------------------------------------------------------------
// Quality rows

std::vector<Quality_Line> Lines(std::initializer_list<std::pair<int, Quality_Line>> filled)
{
    // Starts from a full set of empty lines, as the save works by position. Line numbers count
    // from 1, so {4, ...} fills lines[3]; they must lie within 1 to Kszl_Lines, since operator[]
    // checks nothing.
    std::vector<Quality_Line> lines(Kszl_Lines);
    for (const auto &[line, q] : filled)
        lines[line - 1] = q;
    return lines;
}

TEST_F(ReserveRowsTest, QualitySaveStoresKeysOrderNumbersAndTextsAsTyped)
{
    const Row_Key key{22001, 0, 22102, 202};
    Add(Q_Row{.order = 101});      // another key: untouched
    std::vector<Shown_Row> shown;  // nothing stored for the key
    const int written = Save_Quality_Rows(
        Db(), DJH, key, false,
        Lines({{1, {" Cu ", "1.25", "%"}}, {2, {"Au", "", "g/t"}}, {4, {"S", " 12 ", ""}}, {10, {"Mo", "0", "%"}}}),
        shown, QString(), QString(), false, 1200);
    EXPECT_EQ(written, 4);
    // The lines now show the rows added.
    ASSERT_EQ(shown.size(), size_t(Kszl_Lines));
    EXPECT_NE(shown[0].Rowid, 0);
    EXPECT_EQ(shown[2].Rowid, 0);
    EXPECT_EQ(shown[3].Order, 1204);
    // The comparison is with the text as typed, blanks included, although the database holds the
    // number 12.
    EXPECT_TRUE(shown[3].Untouched({"S", " 12 ", ""}));
    // Names keep their blanks, while values are stored as numbers. An empty value becomes null,
    // shown as "~", but an empty unit stays an empty text, as in "S|12||1204".
    EXPECT_EQ(Quality_Rows(), (Rows{"22001|0|22101|201|0|Cu|1.5|%|101", "22001|0|22102|202|0| Cu |1.25|%|1201",
                                    "22001|0|22102|202|0|Au|~|g/t|1202", "22001|0|22102|202|0|S|12||1204",
                                    "22001|0|22102|202|0|Mo|0|%|1210"}));
    // Read back: the gaps close up, values in the four-decimal text.
    const Stored_Quality back = Read_Quality_Rows(Db(), DJH, key, false);
    ASSERT_EQ(back.Lines.size(), 4u);
    EXPECT_EQ(back.Lines[0].Name, " Cu ");
    EXPECT_EQ(back.Lines[1].Value, "");
    EXPECT_EQ(back.Lines[2].Value, "12");
    EXPECT_EQ(back.Lines[3].Value, "");  // 0 shows empty
}

TEST_F(ReserveRowsTest, MeanSaveReplacesOnlyTheMeanRowsOfTheMineralAndObject)
{
    Add(Q_Row{.order = 101});
    Add(Q_Row{.type = "old", .grade = "old", .mean = -1, .order = 201});
    Add(Q_Row{.mineral = 23001, .type = "x", .grade = "y", .mean = -1, .order = 301});
    // The key names the run by its stored descriptions; the new ones are passed to the save
    // separately and replace them.
    const Row_Key mean{22001, 0, 0, 0, "old", "old"};
    // The save needs to know which stored rows the lines show, so the run is read first and its
    // Rows handed on.
    std::vector<Shown_Row> shown = Read_Quality_Rows(Db(), DJH, mean, true).Rows;
    ASSERT_EQ(shown.size(), 1u);
    const int written =
        Save_Quality_Rows(Db(), DJH, mean, true, Lines({{1, {"Cu", "0.8", "%"}}, {3, {"Ag", "3", "g/t"}}}), shown,
                          "硫化矿石为主", "工业品级", true, 200);
    EXPECT_EQ(written, 2);
    EXPECT_EQ(Quality_Rows(), (Rows{"22001|0|22101|201|0|Cu|1.5|%|101", "22001|0|硫化矿石为主|工业品级|-1|Cu|0.8|%|201",
                                    "22001|0|硫化矿石为主|工业品级|-1|Ag|3|g/t|203", "23001|0|x|y|-1|Cu|1.5|%|301"}));
}

TEST_F(ReserveRowsTest, RemovingTheLastComponentsOfAKeyWithReservesKeepsItsKeyRow)
{
    Add(Q_Row{.order = 301});
    Add(Q_Row{.name = "Au", .order = 302});
    Add(R_Row{.order = 301});
    std::vector<Shown_Row> shown = Read_Quality_Rows(Db(), DJH, Copper, false).Rows;
    // With every line empty nothing is written as a component, hence 0. The key still has
    // reserves, so a key row takes the first number of the base, 300 + 1, and the key keeps its
    // mineral row.
    EXPECT_EQ(Save_Quality_Rows(Db(), DJH, Copper, false, Lines({}), shown, QString(), QString(), false, 300), 0);
    EXPECT_EQ(Quality_Rows(), (Rows{"22001|0|22101|201|0|~|~|~|301"}));
    // Deleting instead keeps it as well; a key without reserves loses all.
    Add(Q_Row{.mineral = 23001, .type = "23101", .order = 401});
    Delete_Quality_Rows(Db(), DJH, Copper, false, 300);
    // Mineral 23001 has no reserves, so no key row is left behind and its run disappears from the
    // list.
    Delete_Quality_Rows(Db(), DJH, Row_Key{23001, 0, 23101, 201}, false, 400);
    EXPECT_EQ(Quality_Rows(), (Rows{"22001|0|22101|201|0|~|~|~|301"}));
    EXPECT_EQ(Load_Mineral_Rows(Db(), DJH).size(), 1u);
}

TEST_F(ReserveRowsTest, AFailedQualitySaveLeavesTheStoredRows)
{
    Add(Q_Row{.order = 101});
    Add(Q_Row{.name = "Au", .order = 102});
    const Rows before = Quality_Rows();
    std::vector<Shown_Row> shown = Read_Quality_Rows(Db(), DJH, Copper, false).Rows;
    // The save takes the shown rows by reference and updates them on success, so a copy is needed
    // to compare with after the failure.
    const std::vector<Shown_Row> read = shown;
    // 组分名 holds 50 characters; the second line is too long.
    EXPECT_THROW(Save_Quality_Rows(Db(), DJH, Copper, false,
                                   Lines({{1, {"Cu", "1", "%"}}, {2, {QString(51, QLatin1Char('x')), "1", "%"}}}),
                                   shown, QString(), QString(), false, 100),
                 Db_Error);
    EXPECT_EQ(Quality_Rows(), before);
    EXPECT_EQ(shown[1].Rowid, read[1].Rowid);  // what the lines show stays
}

// ---------------------------------------------------------------------------
// Reserve rows

Reserve_Line Line(QString c1, QString m1, QString o1, QString c2 = {}, QString m2 = {}, QString o2 = {},
                  QString c3 = {}, QString m3 = {}, QString o3 = {})
{
    // Three groups of code, metal amount and ore amount, in the order 储量, 基础储量, 资源量 of the table;
    // groups left out are empty.
    return Reserve_Line{c1, m1, o1, c2, m2, o2, c3, m3, o3};
}

TEST_F(ReserveRowsTest, ReserveSaveWritesCodedLinesAndTheKeyRowOnce)
{
    Add(R_Row{.code1 = "111", .order = 999, .deducted = "K1"});  // deducted: untouched
    Add(R_Row{.code1 = "121", .order = 301});                    // replaced
    std::vector<Reserve_Line> lines(Zycl_Lines);
    lines[1] = Line("122", " 12 ", "", "122b", "15", "3.5");
    lines[3] = Line("", "7", "8");  // amounts without a code: not written
    // A code of blanks counts as no code and is stored as null. The line is still written because
    // its third group has a code.
    lines[4] = Line("   ", "", "", "", "", "", "333", "", "0.25");
    // The stored 121 row shows on line 1, which is emptied.
    std::vector<Shown_Row> shown;
    ASSERT_EQ(Read_Reserve_Rows(Db(), DJH, Copper, &shown).size(), 1u);
    EXPECT_EQ(Save_Reserve_Rows(Db(), DJH, Copper, lines, shown, "共生矿产", 3, 300), 2);
    EXPECT_EQ(Reserve_Rows(), (Rows{"22001|0|22101|201|122|12|~|122b|15|3.5|~|~|~|3|共生矿产|302|~",
                                    "22001|0|22101|201|~|~|~|~|~|~|333|~|0.25|3|共生矿产|305|~",
                                    "22001|0|22101|201|111|100|20|~|~|~|~|~|~|2|主要矿产|999|K1"}));
    // The key had no quality row, so the save adds a key row under 300 + 1; otherwise the reserves
    // would have no mineral row to belong to.
    EXPECT_EQ(Quality_Rows(), (Rows{"22001|0|22101|201|0|~|~|~|301"}));
    // A second save adds no second key row; the lines come back closed up.
    const Rows saved = Reserve_Rows();
    // The same shown rows go in again, now standing for the rows just saved, so these are replaced
    // and not doubled.
    Save_Reserve_Rows(Db(), DJH, Copper, lines, shown, "共生矿产", 3, 300);
    EXPECT_EQ(Reserve_Rows(), saved);
    EXPECT_EQ(Quality_Rows().size(), 1);
    const std::vector<Reserve_Line> back = Read_Reserve_Rows(Db(), DJH, Copper);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0], Line("122", "12", "", "122b", "15", "3.5"));
    EXPECT_EQ(back[1], Line("", "", "", "", "", "", "333", "", "0.25"));
}

TEST_F(ReserveRowsTest, KeyWithComponentRowsGetsNoKeyRowAndAFailedSaveChangesNothing)
{
    Add(Q_Row{.order = 101});
    Add(R_Row{.order = 101});
    std::vector<Reserve_Line> lines(Zycl_Lines);
    lines[0] = Line("111", "1", "2");
    std::vector<Shown_Row> shown;
    // Called just to fill the shown rows; the lines it returns are not needed.
    Read_Reserve_Rows(Db(), DJH, Copper, &shown);
    Save_Reserve_Rows(Db(), DJH, Copper, lines, shown, "主要矿产", 2, 100);
    // The component row already stands for the key, so no key row is added beside it.
    EXPECT_EQ(Quality_Rows(), (Rows{"22001|0|22101|201|0|Cu|1.5|%|101"}));

    const Rows reserves = Reserve_Rows();
    lines[1] = Line("12345678901", "1", "2");  // longer than 储量类型 holds
    EXPECT_THROW(Save_Reserve_Rows(Db(), DJH, Copper, lines, shown, "主要矿产", 2, 100), Db_Error);
    EXPECT_EQ(Reserve_Rows(), reserves);
}

// ---------------------------------------------------------------------------
// Row commands

TEST_F(ReserveRowsTest, DeletingAMineralRowTakesItsKindOfQualityRowsAndItsOrdinaryReserves)
{
    Add(Q_Row{.order = 101});
    Add(Q_Row{.type = "d", .grade = "g", .mean = -1, .order = 201});
    Add(R_Row{});
    Add(R_Row{.deducted = "K1"});
    Add(Q_Row{.type = "d2", .grade = "g", .mean = -1, .order = 301});  // another run of mean rows: stays
    // For a mean row the last argument is true: the run with these two descriptions goes and the
    // reserves stay, hence still two below.
    Delete_Mineral_Row(Db(), DJH, Row_Key{22001, 0, 0, 0, "d", "g"}, true);
    EXPECT_EQ(Quality_Rows(), (Rows{"22001|0|22101|201|0|Cu|1.5|%|101", "22001|0|d2|g|-1|Cu|1.5|%|301"}));
    EXPECT_EQ(Reserve_Rows().size(), 2);
    // For an ordinary row the component rows and the reserves without a deducted area go together,
    // while the K1 row and the mean rows remain.
    Delete_Mineral_Row(Db(), DJH, Copper, false);
    EXPECT_EQ(Quality_Rows(), (Rows{"22001|0|d2|g|-1|Cu|1.5|%|301"}));
    EXPECT_EQ(Reserve_Rows(), (Rows{"22001|0|22101|201|122|100|20|~|~|~|~|~|~|2|主要矿产|101|K1"}));
}

TEST_F(ReserveRowsTest, RenumberingGivesEachKeyItsRowBaseAndKeepsPositions)
{
    Add(Q_Row{.order = 305});
    Add(Q_Row{.mineral = 23001, .type = "23101", .order = 1201});
    Add(Q_Row{.mineral = 23001, .type = "23101", .order = 1203});
    Add(Q_Row{.type = "d", .grade = "g", .mean = -1, .order = 1301});
    Add(R_Row{.order = 305});
    // Each entry gives a key, its kind and its new row number. An order number becomes row * 100
    // plus its old position: 305 turns into 405, and 1203 into 1303. New numbers can collide with
    // stored ones, as 1201 moves to 1301 while the mean row starts out there, so rows have to be
    // told apart by key and not by number alone.
    Renumber_Quality_Rows(
        Db(), DJH,
        {{Copper, false, 4}, {Row_Key{23001, 0, 23101, 201}, false, 13}, {Row_Key{22001, 0, 0, 0, "d", "g"}, true, 1}});
    EXPECT_EQ(Quality_Rows(), (Rows{"22001|0|d|g|-1|Cu|1.5|%|101", "22001|0|22101|201|0|Cu|1.5|%|405",
                                    "23001|0|23101|201|0|Cu|1.5|%|1301", "23001|0|23101|201|0|Cu|1.5|%|1303"}));
    // section counts from 0, so field 15 is the sixteenth column of Reserve_Rows, 显示序号.
    EXPECT_EQ(Reserve_Rows().first().section('|', 15, 15), "305");  // reserves keep theirs
}

TEST_F(ReserveRowsTest, ACodeChangeMovesQualityAndReservesOfTheKey)
{
    Add(Q_Row{.order = 101});
    Add(R_Row{.comboCode = 2});
    Add(R_Row{.code1 = "111", .comboCode = 5, .order = 102});  // another combination code: moves too
    Add(R_Row{.code1 = "121", .deducted = "K1"});              // deducted: stays
    Add(Q_Row{.mineral = 23001, .order = 201});                // another key: stays
    Update_Key_Code(Db(), DJH, Copper, false, 1, 22103);
    // The fifth argument chooses the part of the key: 1 the ore type, 2 the grade. The first call
    // has already moved the rows to 22103, so this one must name that type; Copper would no longer
    // find them.
    Update_Key_Code(Db(), DJH, Row_Key{22001, 0, 22103, 201}, false, 2, 500);
    EXPECT_EQ(Quality_Rows(), (Rows{"22001|0|22103|500|0|Cu|1.5|%|101", "23001|0|22101|201|0|Cu|1.5|%|201"}));
    const Rows reserves = Reserve_Rows();
    ASSERT_EQ(reserves.size(), 3);
    // Reserve_Rows sorts by key before order number, so the deducted row, still under 22101, comes
    // first. The two moved rows follow by order number, 101 before 102.
    EXPECT_TRUE(reserves[0].startsWith("22001|0|22101|201|121|")) << reserves[0].toStdString();
    EXPECT_TRUE(reserves[1].startsWith("22001|0|22103|500|122|")) << reserves[1].toStdString();
    EXPECT_TRUE(reserves[2].startsWith("22001|0|22103|500|111|")) << reserves[2].toStdString();

    // Takes a mineral but no ore type or grade. Both ordinary rows change to 3, whether they held
    // 2 or 5, and the deducted row keeps 2.
    Update_Combo_Rows(Db(), DJH, 22001, 3, QStringLiteral("共生矿产"));
    const Rows combos = Reserve_Rows();
    EXPECT_TRUE(combos[0].contains("|2|主要矿产|")) << combos[0].toStdString();  // deducted
    EXPECT_TRUE(combos[1].contains("|3|共生矿产|"));
    EXPECT_TRUE(combos[2].contains("|3|共生矿产|"));
}

}  // namespace
