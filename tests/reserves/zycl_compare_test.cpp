// The statistics year, the base-reserves check and the comparison of reserve
// lines with table KCL_ZYCL of a statistics database.
#include "reserves/zycl_compare.h"

#include <gtest/gtest.h>

#include "reserves/reserves_fixture.h"

namespace {

Reserve_Line Line(QString c1, QString m1, QString o1, QString c2 = {}, QString m2 = {}, QString o2 = {},
                  QString c3 = {}, QString m3 = {}, QString o3 = {})
{
    return Reserve_Line{c1, m1, o1, c2, m2, o2, c3, m3, o3};
}

TEST(StatisticsYear, TwoDigitsUpToTheCurrentYearAreThisCentury)
{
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
    struct Case {
        const char *what;
        std::vector<Reserve_Line> lines;
        QStringList failures;
    } cases[] = {
        {"metal below", {Line("111", "10", ""), Line("", "", ""), Line("", "", "", "111b", "8", "")},
         {"111数据比111b数据绝对值大"}},
        {"absolute values", {Line("111", "10", "", "111b", "-12", "")}, {}},
        {"ore below", {Line("121", "", "5", "121b", "", "4")}, {"121数据比121b数据绝对值大"}},
        {"no partner", {Line("111", "10", "")}, {}},
        {"two pairs in order",
         {Line("122", "9", "", "111b", "1", ""), Line("111", "5", "", "122b", "3", "")},
         {"111数据比111b数据绝对值大", "122数据比122b数据绝对值大"}},
        {"last line of a code counts", {Line("111", "10", ""), Line("111", "1", "", "111b", "5", "")}, {}},
        {"texts read by their leading number", {Line("111", "10t", "", "111b", "abc", "")},
         {"111数据比111b数据绝对值大"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Base_Reserve_Failures(c.lines), c.failures) << c.what;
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
        tjk_.Close();
        ReservesTest::TearDown();
    }
    void Stat_Row(int year, const QString &code, const QVariant &metal, const QVariant &ore,
                  const QString &area = QStringLiteral("000123"), int cls = 2005)
    {
        tjk_.Execute(QStringLiteral("INSERT INTO KCL_ZYCL VALUES (?, ?, ?, 22001, 0, 22101, 201, 19001, ?, ?, ?, 2, '主要矿产')"),
                     {year, area, cls, code, metal, ore});
    }
    Zycl_Comparison Match(const QString &djh, std::vector<Reserve_Line> lines, qint16 combo = 2,
               const QString &comboName = QStringLiteral("主要矿产"))
    {
        return Reserves_Match_Statistics(Db(), tjk_, djh, Row_Key{22001, 0, 22101, 201}, combo, comboName, lines, 2025);
    }
    Connection tjk_;
};

const QString DJH_2015 = QStringLiteral("3110000152001");

TEST_F(StatisticsTest, ReserveLinesAgreeWithTheStatisticsRowsOfTheirYear)
{
    Add_Mine(DJH_2015, "000123", 5);
    Stat_Row(2015, "122", 100, 20);
    Stat_Row(2015, "122b", 150, 0);
    Stat_Row(1915, "333", 7, 8);  // a 1915 row does not serve a 2015 registration
    Stat_Row(2015, "111", QVariant(), 5);
    struct Case {
        const char *what;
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
    for (const char *index : {"", "CREATE INDEX z ON KCL_ZYCL (KQBH, DJFLBH, ND)"}) {
        if (*index)
            tjk_.Execute(QString::fromLatin1(index));
        for (const Case &c : cases)
            EXPECT_EQ(Match(DJH_2015, c.lines), c.found) << c.what << (*index ? " (indexed)" : "");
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
    Stat_Row(2015, "333", 7, 8, "aB12");     // a shorter number
    Stat_Row(2015, "333", 7, 8, "aB12Cd");   // a longer one
    Stat_Row(2015, "111", 1, 2, "aC12C");    // another letter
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
    for (const char *index : {"", "CREATE INDEX z ON KCL_ZYCL (KQBH, DJFLBH, ND)"}) {
        if (*index)
            tjk_.Execute(QString::fromLatin1(index));
        for (const Case &c : cases)
            EXPECT_EQ(Match(DJH_2015, c.lines), c.found) << c.what << (*index ? " (indexed)" : "");
    }
}

TEST_F(StatisticsTest, TheMineMustHaveItsAreaAndClassNumbers)
{
    Stat_Row(2008, "122", 100, 20, "000123", 2005);
    Stat_Row(2008, "122", 100, 20, "", 2000);
    const std::vector<Reserve_Line> lines{Line("122", "100", "20")};
    // Without them nothing is compared.
    EXPECT_EQ(Match(DJH, lines), Zycl_Comparison::Not_Made) << "no 停办 row";
    Add_Mine(DJH, "000123", QVariant());
    EXPECT_EQ(Match(DJH, lines), Zycl_Comparison::Not_Made) << "Null mine number";
    Db().Execute("UPDATE 停办 SET 所属矿山编号 = 5");
    EXPECT_EQ(Match(DJH, lines), Zycl_Comparison::Same) << "class 2005, year 2008";
    Db().Execute("UPDATE 停办 SET 矿区编号 = NULL, 所属矿山编号 = 0");
    EXPECT_EQ(Match(DJH, lines), Zycl_Comparison::Not_Made) << "no area number";
    const Mine_Numbers m = Read_Mine_Numbers(Db(), DJH);
    EXPECT_EQ(m.Area, "");
    EXPECT_EQ(m.Class, 2000);
}

TEST_F(StatisticsTest, AStatisticsFileWithoutTheTableThrows)
{
    Add_Mine(DJH, "000123", 5);
    tjk_.Execute("DROP TABLE KCL_ZYCL");
    EXPECT_THROW(Match(DJH, {Line("122", "1", "1")}), Db_Error);
}

} // namespace
