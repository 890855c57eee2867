// The statistics year, the base-reserves check and the comparison of reserve
// lines with table KCL_ZYCL of a statistics database.
#include <gtest/gtest.h>

#include "reserves/reserves_fixture.h"
#include "reserves/zycl_compare.h"
#include "services/access_databases.h"

namespace {

// Checks the comparison code at two levels: the year and the base-reserves check run on plain
// values from case tables, while the comparison runs against real databases. For the latter,
// Add_Mine stores the mine's numbers in the registration database, Stat_Row or a direct insert
// fills KCL_ZYCL in the statistics database, and Match passes both connections with the reserve
// lines to Reserves_Match_Statistics. A row is found when year, area, class, key, code, amounts
// and combination all fit, so the tests vary one of these at a time. Several repeat their cases
// with an index, which must not change the result.
Reserve_Line Line(QString c1, QString m1, QString o1, QString c2 = {}, QString m2 = {}, QString o2 = {},
                  QString c3 = {}, QString m3 = {}, QString o3 = {})
{
    // The nine texts form three groups of code, metal amount and ore amount. Line("122", "100",
    // "21") fills the first group and leaves the other two without a code.
    return Reserve_Line{c1, m1, o1, c2, m2, o2, c3, m3, o3};
}

TEST(StatisticsYear, TwoDigitsUpToTheCurrentYearAreThisCentury)
{
    // The year comes from the eighth and ninth characters: 3110000072001 holds 07 and gives 2007.
    // Against 2025, 25 still gives 2025 but 26 gives 1926; against 2014, 15 gives 1915. A blank
    // after the digit is ignored ("2 " is 2002), while letters or a number too short to hold the
    // two digits count as 00, so 2000.
    struct Case {
        QString djh;
        int current;
        int year;
    } cases[] = {
        {"3110000072001", 2025, 2007}, {"3110000082001", 2025, 2008}, {"3110000152001", 2025, 2015},
        {"3110000252001", 2025, 2025}, {"3110000262001", 2025, 1926}, {"3110000992001", 2025, 1999},
        {"3110000002001", 2025, 2000}, {"31100002 2001", 2025, 2002}, {"3110000ab2001", 2025, 2000},
        {"311", 2025, 2000},           {"3110000152001", 2014, 1915},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Statistics_Year(c.djh, c.current), c.year) << c.djh.toStdString() << " in " << c.current;
}

TEST(BaseReserves, BaseAmountsMayNotBeBelowReservesInAbsoluteValue)
{
    // A code and its partner with "b" are matched across lines and across the groups of a line:
    // 111 with 10 in the first line fails against 111b with 8 in the third. A base amount of -12
    // passes against 10, as 12 is not below 10.
    struct Case {
        const char *what;
        std::vector<Reserve_Line> lines;
        // Messages follow the order of the codes, not of the lines: 111 is reported before 122
        // although 122 stands in the first line. When a code occurs twice the later amount
        // replaces the earlier one, so 111 with 10 and then 1 passes against 5. "10t" reads as 10
        // and "abc" as 0, which fails.
        QStringList failures;
    } cases[] = {
        {"metal below",
         {Line("111", "10", ""), Line("", "", ""), Line("", "", "", "111b", "8", "")},
         {"111数据比111b数据绝对值大"}},
        {"absolute values", {Line("111", "10", "", "111b", "-12", "")}, {}},
        {"ore below", {Line("121", "", "5", "121b", "", "4")}, {"121数据比121b数据绝对值大"}},
        {"no partner", {Line("111", "10", "")}, {}},
        {"two pairs in order",
         {Line("122", "9", "", "111b", "1", ""), Line("111", "5", "", "122b", "3", "")},
         {"111数据比111b数据绝对值大", "122数据比122b数据绝对值大"}},
        {"last line of a code counts", {Line("111", "10", ""), Line("111", "1", "", "111b", "5", "")}, {}},
        {"texts read by their leading number",
         {Line("111", "10t", "", "111b", "abc", "")},
         {"111数据比111b数据绝对值大"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Base_Reserve_Failures(c.lines), c.failures) << c.what;
}

// The index a cached copy of a statistics database carries for KCL_ZYCL.
QString Copy_Index_Of_Zycl()
{
    // Taken from the program's own index list, so the indexed passes follow a change of its
    // columns.
    for (const Copy_Index &index : Statistics_Copy_Indexes())
        if (index.Table == QStringLiteral("KCL_ZYCL"))
            return QStringLiteral("CREATE INDEX z ON KCL_ZYCL (%1)").arg(index.Columns.join(QStringLiteral(", ")));
    return {};
}

class StatisticsTest : public ReservesTest {
protected:
    void SetUp() override
    {
        ReservesTest::SetUp();
        tjk_ = Make_Statistics_Database();
    }
    void TearDown() override
    {
        // Closed before the base class takes down its set-up, the reverse of the order in SetUp.
        tjk_.Close();
        ReservesTest::TearDown();
    }
    // Mineral, object, ore type, grade and combination are fixed to the values Match asks for by
    // default, so a row is missed just for what the caller varies. Class 2005 belongs to mine
    // number 5, being 2000 plus that number.
    void Stat_Row(int year, const QString &code, const QVariant &metal, const QVariant &ore,
                  const QString &area = QStringLiteral("000123"), int cls = 2005)
    {
        tjk_.Execute(QStringLiteral(
                         "INSERT INTO KCL_ZYCL VALUES (?, ?, ?, 22001, 0, 22101, 201, 19001, ?, ?, ?, 2, '主要矿产')"),
                     {year, area, cls, code, metal, ore});
    }
    Zycl_Comparison Match(const QString &djh, std::vector<Reserve_Line> lines, qint16 combo = 2,
                          const QString &comboName = QStringLiteral("主要矿产"))
    {
        // The current year is fixed at 2025, so the century chosen for a registration does not
        // depend on the day the test runs.
        return Reserves_Match_Statistics(Db(), tjk_, djh, Row_Key{22001, 0, 22101, 201}, combo, comboName, lines, 2025);
    }
    Connection tjk_;
};

const QString DJH_2015 = QStringLiteral("3110000152001");

TEST_F(StatisticsTest, ReserveLinesAgreeWithTheStatisticsRowsOfTheirYear)
{
    Add_Mine(DJH_2015, "000123", 5);
    Stat_Row(2015, "122", 100, 20);
    // The ore amount 0 is what an empty ore box asks for, so 122b with 150 and no ore agrees.
    Stat_Row(2015, "122b", 150, 0);
    Stat_Row(1915, "333", 7, 8);  // a 1915 row does not serve a 2015 registration
    Stat_Row(2015, "111", QVariant(), 5);
    struct Case {
        const char *what;
        // A group without a code is passed over even if it has amounts, and a first line that
        // agrees does not end the search: the missing 121 in the second line still makes the
        // result Differs.
        std::vector<Reserve_Line> lines;
        Zycl_Comparison found;
    } cases[] = {
        {"both codes of a line", {Line("122", "100", "20", "122b", "150", "")}, Zycl_Comparison::Same},
        {"letter case of a code", {Line("", "", "", "122B", "150.0", "0")}, Zycl_Comparison::Same},
        {"another amount", {Line("122", "100", "21")}, Zycl_Comparison::Differs},
        {"the row of another year", {Line("", "", "", "", "", "", "333", "7", "8")}, Zycl_Comparison::Differs},
        {"an empty metal box asks for 0, not Null", {Line("111", "", "5")}, Zycl_Comparison::Differs},
        {"no code at all", {Line("", "5", "6")}, Zycl_Comparison::Same},
        {"a later line missing", {Line("122", "100", "20"), Line("121", "1", "1")}, Zycl_Comparison::Differs},
    };
    // The same findings whether an index serves the lookup or not.
    for (const QString &index : {QString(), Copy_Index_Of_Zycl()}) {
        if (!index.isEmpty())
            tjk_.Execute(index);
        for (const Case &c : cases)
            EXPECT_EQ(Match(DJH_2015, c.lines), c.found) << c.what << (index.isEmpty() ? "" : " (indexed)");
        // The line itself agrees with the stored row, so the combination alone decides these three
        // results.
        EXPECT_EQ(Match(DJH_2015, {Line("122", "100", "20")}, 3), Zycl_Comparison::Differs)
            << "another combination code";
        EXPECT_EQ(Match(DJH_2015, {Line("122", "100", "20")}, 2, "共生矿产"), Zycl_Comparison::Differs)
            << "another combination";
        EXPECT_EQ(Match(DJH_2015, {Line("122", "100", "20")}, 2, "主要矿产"), Zycl_Comparison::Same)
            << "the combination";
    }
}

TEST_F(StatisticsTest, TheAreaNumberIsFoundInAnyLetterCase)
{
    Add_Mine(DJH_2015, "Ab12c", 5);
    Stat_Row(2015, "122", 100, 20, "aB12C");
    // Both near misses carry code 333 with the same amounts, so the case fails if either a prefix
    // or a longer number is taken for a match.
    Stat_Row(2015, "333", 7, 8, "aB12");         // a shorter number
    Stat_Row(2015, "333", 7, 8, "aB12Cd");       // a longer one
    Stat_Row(2015, "111", 1, 2, "aC12C");        // another letter
    // The area fits apart from letter case, but class 2006 is not the 2005 of mine number 5.
    Stat_Row(2015, "121", 1, 2, "AB12C", 2006);  // another mine
    Stat_Row(2015, "121b", 3, 4, "ab12c");
    struct Case {
        const char *what;
        std::vector<Reserve_Line> lines;
        Zycl_Comparison found;
    } cases[] = {
        {"another spelling of the number", {Line("122", "100", "20", "121b", "3", "4")}, Zycl_Comparison::Same},
        {"a shorter or longer number", {Line("", "", "", "", "", "", "333", "7", "8")}, Zycl_Comparison::Differs},
        {"another letter", {Line("111", "1", "2")}, Zycl_Comparison::Differs},
        {"another mine", {Line("121", "1", "2")}, Zycl_Comparison::Differs},
    };
    for (const QString &index : {QString(), Copy_Index_Of_Zycl()}) {
        if (!index.isEmpty())
            tjk_.Execute(index);
        for (const Case &c : cases)
            EXPECT_EQ(Match(DJH_2015, c.lines), c.found) << c.what << (index.isEmpty() ? "" : " (indexed)");
    }
}

// KCL_ZYCL as files of other makes declare it: as the fixture (and a
// conversion of an Access file) does, every column as text (an Access file
// keeping its numbers in text columns), and without declared types (a file
// written by another program), each holding the mine's row of 122 in the
// storage given.
const QString Zycl_Columns =
    QStringLiteral("ND, KQBH, DJFLBH, KCDM, TJDX, KSLX, KSPJ, ZYCLLB, ZYCLLX, JSL, KSL, KCZHM, KCZH");
// The columns stand in the same order in all three declarations, since the rows are inserted by
// position.
const QString Zycl_Typed = QStringLiteral(
    "ND LONG, KQBH TEXT(20), DJFLBH LONG, KCDM LONG, TJDX LONG, KSLX LONG, KSPJ LONG, ZYCLLB LONG, ZYCLLX TEXT(10), "
    "JSL DOUBLE, KSL DOUBLE, KCZHM LONG, KCZH TEXT(50)");
// SQLite turns a number stored in a TEXT column into text, so the real 2015.0 is kept as '2015.0'
// and must still be found as year 2015. Columns without a type keep the storage they are given.
const QString Zycl_Texts = QStringLiteral(
    "ND TEXT(4), KQBH TEXT(20), DJFLBH TEXT(10), KCDM TEXT(10), TJDX TEXT(4), KSLX TEXT(10), KSPJ TEXT(10), "
    "ZYCLLB TEXT(10), ZYCLLX TEXT(10), JSL TEXT(20), KSL TEXT(20), KCZHM TEXT(4), KCZH TEXT(50)");

TEST_F(StatisticsTest, TheMinesRowsAreFoundWhateverStorageTheirValuesHave)
{
    Add_Mine(DJH_2015, "Ab0123", 5);
    const QVariantList plain{2015, "Ab0123", 2005, 22001, 0, 22101, 201, 19001, "122", 100, 20.5, 2, "主要矿产"};
    // Gives a copy of the plain row with some columns replaced by position, counted from 0: 0 is
    // the year, 1 the area, 8 the code, 9 the metal and 10 the ore amount.
    auto with = [&](std::initializer_list<std::pair<int, QVariant>> changes) {
        QVariantList row = plain;
        for (const auto &[column, value] : changes)
            row[column] = value;
        return row;
    };
    struct Case {
        const char *what;
        // Left empty for a table without declared types.
        QString columns;
        QVariantList row;
        // The cases with "abc" and an empty text amount leave the metal box empty, which asks for
        // 0. A plain SQLite cast would turn both texts into 0 and wrongly report Same.
        std::vector<Reserve_Line> lines;
        Zycl_Comparison found;
    } cases[] = {
        {"as Quarnel writes it", Zycl_Typed, plain, {Line("122", "100", "20.5")}, Zycl_Comparison::Same},
        {"texts padded with blanks",
         Zycl_Typed,
         with({{1, "aB0123   "}, {8, "122 "}, {12, "主要矿产  "}}),
         {Line("122", "100", "20.5")},
         Zycl_Comparison::Same},
        {"numbers in text columns",
         Zycl_Texts,
         with({{0, "2015"}, {2, "2005"}, {3, "22001"}, {9, "100"}, {10, "20.50"}}),
         {Line("122", "100", "20.5")},
         Zycl_Comparison::Same},
        {"whole numbers written as reals into text columns",
         Zycl_Texts,
         with({{0, 2015.0}, {2, 2005.0}, {3, 22001.0}, {7, 19001.0}, {9, 100.0}}),
         {Line("122", "100", "20.5")},
         Zycl_Comparison::Same},
        {"numbers as texts without declared types",
         QString(),
         with({{0, "2015"},
               {2, "2005"},
               {3, "22001"},
               {4, "0"},
               {5, "22101"},
               {6, "201"},
               {7, "19001"},
               {9, "100"},
               {11, "2"}}),
         {Line("122", "100", "20.5")},
         Zycl_Comparison::Same},
        {"whole numbers as reals without declared types",
         QString(),
         with({{0, 2015.0}, {2, 2005.0}, {3, 22001.0}, {9, 100.0}}),
         {Line("122", "100", "20.5")},
         Zycl_Comparison::Same},
        {"another amount in a text column",
         Zycl_Texts,
         with({{9, "101"}}),
         {Line("122", "100", "20.5")},
         Zycl_Comparison::Differs},
        {"a text amount that is no number is not 0",
         Zycl_Texts,
         with({{9, "abc"}}),
         {Line("122", "", "20.5")},
         Zycl_Comparison::Differs},
        {"an empty text amount is not 0",
         Zycl_Texts,
         with({{9, ""}}),
         {Line("122", "", "20.5")},
         Zycl_Comparison::Differs},
        {"another year as text",
         QString(),
         with({{0, "2014"}}),
         {Line("122", "100", "20.5")},
         Zycl_Comparison::Differs},
        {"another area", Zycl_Typed, with({{1, "Ab01234"}}), {Line("122", "100", "20.5")}, Zycl_Comparison::Differs},
    };
    for (const Case &c : cases) {
        for (const bool indexed : {false, true}) {
            // Dropping the table also drops its index, so the next indexed pass can create one
            // under the same name.
            tjk_.Execute(QStringLiteral("DROP TABLE KCL_ZYCL"));
            tjk_.Execute(
                QStringLiteral("CREATE TABLE KCL_ZYCL (%1)").arg(c.columns.isEmpty() ? Zycl_Columns : c.columns));
            if (indexed)
                tjk_.Execute(Copy_Index_Of_Zycl());
            tjk_.Execute(QStringLiteral("INSERT INTO KCL_ZYCL VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"), c.row);
            EXPECT_EQ(Match(DJH_2015, c.lines), c.found) << c.what << (indexed ? " (indexed)" : "");
        }
    }
}

TEST_F(StatisticsTest, AnAreaNumberKeptAsANumberIsComparedAsOne)
{
    // An Access file whose KQBH is a number column: the area number of the
    // registration is compared with it as a number; a text column compares
    // texts.
    Add_Mine(DJH_2015, "000123", 5);
    for (const QString &area : {QStringLiteral("LONG"), QStringLiteral("DOUBLE"), QStringLiteral("TEXT(20)")}) {
        QString columns = Zycl_Typed;
        // Relies on the exact wording of the KQBH column in Zycl_Typed; if that changes, nothing
        // is replaced and all three passes test the same type.
        columns.replace(QStringLiteral("KQBH TEXT(20)"), QStringLiteral("KQBH ") + area);
        tjk_.Execute(QStringLiteral("DROP TABLE KCL_ZYCL"));
        tjk_.Execute(QStringLiteral("CREATE TABLE KCL_ZYCL (%1)").arg(columns));
        tjk_.Execute(Copy_Index_Of_Zycl());
        // The area goes in as the number 123. LONG and DOUBLE keep a number, equal to 000123 read
        // as one; TEXT stores '123', which differs from '000123' as a text.
        tjk_.Execute(
            QStringLiteral("INSERT INTO KCL_ZYCL VALUES (2015, 123, 2005, 22001, 0, 22101, 201, 19001, '122', 1, 2, 2, "
                           "'主要矿产')"));
        EXPECT_EQ(Match(DJH_2015, {Line("122", "1", "2")}),
                  area.startsWith(QStringLiteral("TEXT")) ? Zycl_Comparison::Differs : Zycl_Comparison::Same)
            << area.toStdString();
    }
}

TEST_F(StatisticsTest, TheMineMustHaveItsAreaAndClassNumbers)
{
    Stat_Row(2008, "122", 100, 20, "000123", 2005);
    // Class 2000 is what a mine number of 0 gives.
    Stat_Row(2008, "122", 100, 20, "", 2000);
    const std::vector<Reserve_Line> lines{Line("122", "100", "20")};
    // Without them nothing is compared.
    EXPECT_EQ(Match(DJH, lines), Zycl_Comparison::Not_Made) << "no 停办 row";
    Add_Mine(DJH, "000123", QVariant());
    EXPECT_EQ(Match(DJH, lines), Zycl_Comparison::Not_Made) << "Null mine number";
    Db().Execute("UPDATE 停办 SET 所属矿山编号 = 5");
    EXPECT_EQ(Match(DJH, lines), Zycl_Comparison::Same) << "class 2005, year 2008";
    // A mine number of 0 is still a number, unlike Null, so here the missing area is the reason
    // nothing is compared.
    Db().Execute("UPDATE 停办 SET 矿区编号 = NULL, 所属矿山编号 = 0");
    EXPECT_EQ(Match(DJH, lines), Zycl_Comparison::Not_Made) << "no area number";
    const Mine_Numbers m = Read_Mine_Numbers(Db(), DJH);
    EXPECT_EQ(m.Area, "");
    EXPECT_EQ(m.Class, 2000);
}

TEST_F(StatisticsTest, AStatisticsFileWithoutTheTableThrows)
{
    // The mine's numbers are present so that the comparison goes as far as the table. Its absence
    // then reaches the caller as an exception instead of passing for Not_Made.
    Add_Mine(DJH, "000123", 5);
    tjk_.Execute("DROP TABLE KCL_ZYCL");
    EXPECT_THROW(Match(DJH, {Line("122", "1", "1")}), Db_Error);
}

}  // namespace
