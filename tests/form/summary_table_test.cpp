// The reserves-and-quality summary of the review page: the rows and merges
// computed from 质量 and 资源储量, and the two grids that show them.
#include <QDir>
#include <QImage>
#include <QTableWidget>
#include <QVariant>
#include <gtest/gtest.h>

#include "db/database.h"
#include "form/form_host.h"
#include "form/new_tab.h"
#include "form/page_picture.h"
#include "form/summary_rows.h"
#include "form/summary_table.h"
#include "platform/msgbox.h"
#include "records/record_globals.h"
#include "services/globals.h"
#include "support/fixtures.h"

namespace {

// Both row structs default to DJH, so a test row belongs to the registration being summarised
// unless it names Other_DJH, which marks rows that must stay out of the result.
const QString DJH = QStringLiteral("3110000082001");
const QString Other_DJH = QStringLiteral("3110000082002");
const qint32 M = 99001;  // a mineral of our own, so the lookups give known names
const QString LF = QStringLiteral("\n");
const QString Rule = QStringLiteral("\u2500\u2500");

// One row for 质量. The fields are in the order the designated initialisers of the tests must
// follow. Those typed QVariant can be left invalid to store Null, which is how a test makes a Null
// key or a Null component value. Type and grade are text here, while Reserve holds them as
// numbers.
struct Quality {
    QString djh = DJH;
    QVariant mineral = M;
    QVariant stat = 0;
    QString type{};
    QString grade{};
    QVariant mean = 0;
    QVariant name{};
    QVariant value{};
    QVariant unit{};
    int order = 0;
};

// One row for 资源储量 with three independent triples of code, metal and ore, shown in columns 4-5,
// 6-7 and 8-9 of the summary. A triple left unset is stored as Null. The combination defaults to
// "C", the text expected in column 1.
struct Reserve {
    QString djh = DJH;
    qint32 mineral = M;
    int stat = 0;
    int type = 0;
    int grade = 0;
    QVariant code1{}, metal1{}, ore1{};
    QVariant code2{}, metal2{}, ore2{};
    QVariant code3{}, metal3{}, ore3{};
    QVariant combo = QStringLiteral("C");
    QVariant deducted{};  // 扣矿区编号
    int order = 0;
};

// Gives each test a database made from the template, with one known mineral in the lookup tables.
// Tests store rows through Add and read the computed result through Body, so no form is needed
// here.
class SummaryRowsTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        conn_ = Connection::Open(With_Template());
        // Name N, unit text U (no name, metal and ore amounts shown, ore unit
        // only), type 3 named T, grade 5 named G.
        conn_.Execute(
            QStringLiteral(
                "INSERT INTO cb06 (矿产类别,矿产代码,矿产名称,统计对象,计算对象名称,金属量单位,矿石量单位,计算单位标识) "
                "VALUES (99000,?,'N',0,'','','U',1)"),
            {M});
        // Type 3 and grade 5 are the named ones for M. A test that expects other names must insert
        // them first, as the grouping test does for 10001 and 10002.
        conn_.Execute(QStringLiteral("INSERT INTO cb02 (矿产代码,矿石类型,矿石类型名称) VALUES (?,3,'T')"), {M});
        conn_.Execute(QStringLiteral("INSERT INTO cb03 (矿产代码,矿石品级,矿石品级名称) VALUES (?,5,'G')"), {M});
    }
    void TearDown() override
    {
        // The connection is closed before the base fixture is taken down, the reverse of the order
        // in SetUp.
        conn_.Close();
        ProgramFolderTest::TearDown();
    }

    // Both Add overloads bind by position, so the value list must keep the order of the column
    // list in the SQL. Swapping two entries would still run and quietly store the data in the
    // wrong columns.
    void Add(const Quality &q)
    {
        conn_.Execute(
            QStringLiteral(
                "INSERT INTO 质量 (登记号,矿产代码,统计对象,矿石类型,矿石品级,均值标识,组分名,组分值,组分单位,显示序号) "
                "VALUES (?,?,?,?,?,?,?,?,?,?)"),
            {q.djh, q.mineral, q.stat, q.type, q.grade, q.mean, q.name, q.value, q.unit, q.order});
    }
    void Add(const Reserve &r)
    {
        conn_.Execute(
            QStringLiteral("INSERT INTO 资源储量 (登记号,矿产代码,统计对象,矿石类型,矿石品级,储量类型,金属量1,矿石量1,"
                           "基础储量类型,金属量2,矿石量2,资源量类型,金属量3,矿石量3,矿产组合,扣矿区编号,显示序号) "
                           "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            {r.djh, r.mineral, r.stat, r.type, r.grade, r.code1, r.metal1, r.ore1, r.code2, r.metal2, r.ore2, r.code3,
             r.metal3, r.ore3, r.combo, r.deducted, r.order});
    }

    // The fixture rows of the worked example: an ordinary group of two
    // quality rows (type 3, grade 5) and a mean group of one.
    void Add_Worked_Example()
    {
        // The display order numbers keep the groups apart: 101 and 102 for the ordinary group, 201
        // for the mean group.
        Add(Quality{.type = "3", .grade = "5", .name = "Cu", .value = 0.85, .unit = "%", .order = 101});
        Add(Quality{.type = "3", .grade = "5", .name = "Ag", .value = 0, .unit = "g/t", .order = 102});
        // A mean mark of -1 puts the row into a group of its own, and its type and grade are then
        // shown as the stored text, "d1" and "d2", instead of being looked up as names.
        Add(Quality{.type = "d1", .grade = "d2", .mean = -1, .name = "Cu", .value = 1.1, .unit = "%", .order = 201});
        Add(Reserve{.type = 3,
                    .grade = 5,
                    .code1 = "122",
                    .metal1 = 1200,
                    .ore1 = 15.5,
                    .code2 = "122b",
                    .metal2 = 1500,
                    .ore2 = 18,
                    .order = 101});
        // Null metal beside an ore amount of 0 shows that the two differ: the cell has nothing
        // above the rule and "0" below it.
        Add(Reserve{.type = 3, .grade = 5, .code3 = "333", .metal3 = QVariant(), .ore3 = 0, .order = 102});
        // Type 4 has no quality row of its own, so this line is missing from the ordinary group
        // and reaches the table through the sums of the mean group, as codes 111 and 334.
        Add(Reserve{.type = 4,
                    .grade = 5,
                    .code1 = "111",
                    .metal1 = 300,
                    .ore1 = 4,
                    .code3 = "334",
                    .metal3 = 50,
                    .ore3 = 0.6,
                    .order = 201});
    }

    // An exception from Build_Zycl_Body passes through and the partly filled body is lost. Tests
    // that need the rows built before a failure call Build_Zycl_Body with a body of their own.
    Zycl_Body Body(const QString &djh = DJH)
    {
        Zycl_Body body;
        Build_Zycl_Body(conn_, djh, body);
        return body;
    }

    Connection conn_;
};

// The four leading texts are required and the amount cells default to a null QString. That
// compares equal to an empty one, so the expectations do not tell the two apart.
Zycl_Row Row(QString c0, QString c1, QString c2, QString c3, QString c4 = {}, QString c5 = {}, QString c6 = {},
             QString c7 = {}, QString c8 = {}, QString c9 = {})
{
    return Zycl_Row{c0, c1, c2, c3, c4, c5, c6, c7, c8, c9};
}

// Expected text of an amount cell when the mineral has a metal amount: metal, rule, ore on three
// lines. An empty metal or ore still keeps its line.
QString Amount(const QString &metal, const QString &ore) { return metal + LF + Rule + LF + ore; }

void Expect_Rows(const std::vector<Zycl_Row> &actual, const std::vector<Zycl_Row> &expected)
{
    // The size check must come first, because the loop indexes actual by the size of expected. A
    // fatal failure leaves this helper but not the calling test, which runs on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t r = 0; r < expected.size(); ++r)
        for (int c = 0; c < Zycl_Columns; ++c)
            EXPECT_EQ(actual[r][c], expected[r][c]) << "row " << r << " column " << c;
}

// ---------------------------------------------------------------------------

TEST_F(SummaryRowsTest, WorkedExampleCellForCellWithMerges)
{
    Add_Worked_Example();
    MsgBox_Test::Scope boxes;
    const Zycl_Body body = Body();

    // A component value of 0 is shown as nothing, yet the blanks around it stay, hence the two
    // blanks between "Ag" and "g/t".
    const QString ordinary = "(1)T\n(2)G\n(3)\nCu 0.85 %\nAg  g/t\n";
    const QString mean = "(1)d1\n(2)d2\n(3)\nCu 1.1 %\n";
    // In the mean group each of the three code columns is summed and sorted on its own and then
    // filled from the top. Its first line therefore puts 111, 122b and 333 side by side although
    // they come from three different reserve rows.
    Expect_Rows(
        body.Rows,
        {
            Row("N", "C", "U", ordinary, "122", Amount("1200", "15.5"), "122b", Amount("1500", "18")),
            Row("N", "C", "U", ordinary, "", "", "", "", "333", Amount("", "0")),
            Row("N", "C", "U", mean, "111", Amount("300", "4"), "122b", Amount("1500", "18"), "333", Amount("", "0")),
            Row("N", "C", "U", mean, "122", Amount("1200", "15.5"), "", "", "334", Amount("50", "0.6")),
        });
    // A span is row, column, number of rows, number of columns. The first three columns merge over
    // all four rows because both groups share the mineral cells, while the quality column merges
    // once within each group.
    const std::vector<Zycl_Span> spans = {{0, 0, 4, 1}, {0, 1, 4, 1}, {0, 2, 4, 1}, {0, 3, 2, 1}, {2, 3, 2, 1}};
    EXPECT_EQ(body.Spans, spans);
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
}

TEST_F(SummaryRowsTest, WithoutMetalTheAmountCellsShowOnlyTheOre)
{
    Add_Worked_Example();
    // With the flag at 0 the metal line and the rule disappear, but the line feed before the ore
    // stays: "1200", rule, "15.5" becomes a line feed and "15.5".
    conn_.Execute(QStringLiteral("UPDATE cb06 SET 计算单位标识=0 WHERE 矿产代码=?"), {M});
    const Zycl_Body body = Body();
    ASSERT_EQ(body.Rows.size(), 4u);
    EXPECT_EQ(body.Rows[0][5], "\n15.5");
    EXPECT_EQ(body.Rows[0][7], "\n18");
    EXPECT_EQ(body.Rows[1][9], "\n0");
    EXPECT_EQ(body.Rows[3][9], "\n0.6");
}

TEST_F(SummaryRowsTest, NullAmountsShowEmpty)
{
    Add(Quality{.type = "3", .grade = "5", .name = "Cu", .value = QVariant(), .unit = "%", .order = 101});
    // Three cases in one row: a code with Null amounts keeps its code and an empty cell, an empty
    // code drops its amounts 7 and 8 altogether, and a metal amount of 0 is written as "0" where
    // Null is blank.
    Add(Reserve{.type = 3,
                .grade = 5,
                .code1 = "121",
                .metal1 = QVariant(),
                .ore1 = QVariant(),
                .code2 = "",
                .metal2 = 7,
                .ore2 = 8,
                .code3 = "331",
                .metal3 = 0,
                .ore3 = QVariant(),
                .order = 101});
    const Zycl_Body body = Body();
    Expect_Rows(body.Rows, {Row("N", "C", "U", "(1)T\n(2)G\n(3)\nCu  %\n", "121", Amount("", ""), "", "", "331",
                                Amount("0", ""))});
}

TEST_F(SummaryRowsTest, GroupsWithoutReserveLinesShowOneRowWithEmptyAmounts)
{
    struct Case {
        const char *what;
        std::vector<Reserve> reserves;
    } cases[] = {
        {"no reserve rows", {}},
        {"only rows with a deducted-area number",
         {Reserve{.type = 3, .grade = 5, .code1 = "111", .ore1 = 1, .deducted = "K1"}}},
        {"only rows without any code", {Reserve{.type = 3, .grade = 5, .metal1 = 5, .ore1 = 1}}},
        {"rows of another registration", {Reserve{.djh = Other_DJH, .type = 3, .grade = 5, .code1 = "111", .ore1 = 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both tables are emptied for each case, since the cases share one database and rows left
        // by an earlier one would join the next group.
        conn_.Execute(QStringLiteral("DELETE FROM 资源储量"));
        conn_.Execute(QStringLiteral("DELETE FROM 质量"));
        Add(Quality{.type = "3", .grade = "5", .name = "Cu", .value = 1, .unit = "%", .order = 101});
        for (const Reserve &r : c.reserves)
            Add(r);
        // The combination text does not depend on a line being listed: a deducted row or one
        // without codes still supplies "C". It stays empty when the registration has no reserve
        // row at all.
        const QString combo = c.reserves.empty() || c.reserves[0].djh != DJH ? "" : "C";
        Expect_Rows(Body().Rows, {Row("N", combo, "U", "(1)T\n(2)G\n(3)\nCu 1 %\n")});
    }
}

TEST_F(SummaryRowsTest, AnOrdinaryGroupShowsAtMostSixLinesInDisplayOrder)
{
    Add(Quality{.type = "3", .grade = "5", .name = "Cu", .value = 1, .unit = "%", .order = 101});
    // Seven lines, stored out of order.
    for (int line : {7, 3, 1, 5, 2, 6, 4})
        Add(Reserve{.type = 3, .grade = 5, .code3 = QString::number(330 + line), .ore3 = line, .order = 100 + line});
    const Zycl_Body body = Body();
    ASSERT_EQ(body.Rows.size(), 6u);
    // Codes 331 to 337 have display orders 101 to 107, so row r must show code 331 + r with ore r
    // + 1. The seventh line, 337, is cut off.
    for (int r = 0; r < 6; ++r) {
        EXPECT_EQ(body.Rows[r][8], QString::number(331 + r));
        EXPECT_EQ(body.Rows[r][9], Amount("", QString::number(r + 1)));
    }
    EXPECT_EQ((std::vector<Zycl_Span>{{0, 0, 6, 1}, {0, 1, 6, 1}, {0, 2, 6, 1}, {0, 3, 6, 1}}), body.Spans);
}

TEST_F(SummaryRowsTest, AMeanGroupSumsPerCodeAndLeavesOutWhatItMust)
{
    Add(Quality{
        .type = "all types", .grade = "all grades", .mean = -1, .name = "Cu", .value = 2, .unit = "%", .order = 101});
    // Codes sort as text, so the "2S" codes come before "331". The seventh in that order, 334,
    // falls beyond the six lines and is missing from the expected rows.
    const char *codes[] = {"334", "2S11", "333", "2S22", "331", "2S21", "332"};  // seven, unsorted
    int order = 1;
    for (const char *code : codes)
        Add(Reserve{.type = 3, .grade = 5, .code3 = code, .metal3 = 1, .ore3 = 10, .order = order++});
    // Sums run over every ore type and grade of the mineral and object.
    Add(Reserve{.type = 4, .grade = 1, .code3 = "331", .metal3 = 2, .ore3 = 20, .order = order++});
    // Left out: a deducted-area row, another registration, another object,
    // an empty code; Null amounts only sum to an empty text, zeros to "0".
    Add(Reserve{.type = 3, .grade = 5, .code3 = "332", .metal3 = 100, .ore3 = 100, .deducted = "K1", .order = order++});
    // The two rows that follow also carry code 332 with amounts of 100. Had the registration or
    // object been ignored, the 332 line would show 101 and 110 instead of 1 and 10.
    Add(Reserve{.djh = Other_DJH, .type = 3, .grade = 5, .code3 = "332", .metal3 = 100, .ore3 = 100});
    Add(Reserve{.stat = 1, .type = 3, .grade = 5, .code3 = "332", .metal3 = 100, .ore3 = 100});
    Add(Reserve{.type = 3,
                .grade = 5,
                .code1 = "",
                .metal1 = 9,
                .ore1 = 9,
                .code2 = "111b",
                .metal2 = QVariant(),
                .ore2 = 0,
                .order = order++});

    const Zycl_Body body = Body();
    const QString quality = "(1)all types\n(2)all grades\n(3)\nCu 2 %\n";
    // Code 331 adds up over types 3 and 4: metal 1 + 2 = 3 and ore 10 + 20 = 30. The first line
    // also holds 111b, as the middle columns fill from the top independently of the right ones.
    Expect_Rows(body.Rows, {
                               Row("N", "C", "U", quality, "", "", "111b", Amount("", "0"), "2S11", Amount("1", "10")),
                               Row("N", "C", "U", quality, "", "", "", "", "2S21", Amount("1", "10")),
                               Row("N", "C", "U", quality, "", "", "", "", "2S22", Amount("1", "10")),
                               Row("N", "C", "U", quality, "", "", "", "", "331", Amount("3", "30")),
                               Row("N", "C", "U", quality, "", "", "", "", "332", Amount("1", "10")),
                               Row("N", "C", "U", quality, "", "", "", "", "333", Amount("1", "10")),
                           });
}

TEST_F(SummaryRowsTest, QualityRowsGroupByTheirRunOfKeys)
{
    conn_.Execute(
        QStringLiteral("INSERT INTO cb02 (矿产代码,矿石类型,矿石类型名称) VALUES (?,10001,'T1'),(?,10002,'T2')"),
        {M, M});
    // These two reserves stay for all cases below, one for each type, so the code in a result row
    // tells which key its reserves were fetched with. In the first case the joined group lists 111
    // alone: the reserves follow the key that opened the group.
    Add(Reserve{.type = 10001, .grade = 5, .code1 = "111", .ore1 = 1, .order = 101});
    Add(Reserve{.type = 10002, .grade = 5, .code1 = "122", .ore1 = 2, .order = 201});

    struct Case {
        const char *what;
        std::vector<Quality> rows;
        std::vector<Zycl_Row> expected;
    } cases[] = {
        {"a 10002 row after a 10001 row joins its group with a head of its own",
         {Quality{.type = "10001", .grade = "5", .name = "a", .value = 1, .unit = "%", .order = 101},
          Quality{.type = "10002", .grade = "5", .name = "b", .value = 2, .unit = "%", .order = 201},
          Quality{.type = "10002", .grade = "5", .name = "c", .value = 3, .unit = "%", .order = 202}},
         {Row("N", "C", "U", "(1)T1\n(2)G\n(3)\na 1 %\n(1)T2\n(2)G\n(3)\nb 2 %\nc 3 %\n", "111", Amount("", "1"))}},
        {"the reverse order starts a new group",
         {Quality{.type = "10002", .grade = "5", .name = "b", .value = 2, .unit = "%", .order = 101},
          Quality{.type = "10001", .grade = "5", .name = "a", .value = 1, .unit = "%", .order = 201}},
         {Row("N", "C", "U", "(1)T2\n(2)G\n(3)\nb 2 %\n", "122", Amount("", "2")),
          Row("N", "C", "U", "(1)T1\n(2)G\n(3)\na 1 %\n", "111", Amount("", "1"))}},
        {"the same key interrupted by another makes two groups, its reserves listed with the first",
         {Quality{.type = "10001", .grade = "5", .name = "a", .order = 101},
          Quality{.type = "10001", .grade = "5", .mean = -1, .name = "m", .order = 201},
          Quality{.type = "10001", .grade = "5", .name = "a", .order = 301}},
         {Row("N", "C", "U", "(1)T1\n(2)G\n(3)\na  \n", "111", Amount("", "1")),
          Row("N", "C", "U", "(1)10001\n(2)5\n(3)\nm  \n", "111", Amount("", "1")),
          Row("N", "C", "U", "(1)10001\n(2)5\n(3)\nm  \n", "122", Amount("", "2")),
          Row("N", "C", "U", "(1)T1\n(2)G\n(3)\na  \n")}},
        {"a key row without components adds a line of two blanks",
         {Quality{.type = "10001", .grade = "5", .order = 101}},
         {Row("N", "C", "U", "(1)T1\n(2)G\n(3)\n  \n", "111", Amount("", "1"))}},
        {"rows of another registration are not listed",
         {Quality{.djh = Other_DJH, .type = "10001", .grade = "5", .name = "a", .order = 101}},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Quality rows are the one thing that varies between the cases, so the reserves are left
        // in place.
        conn_.Execute(QStringLiteral("DELETE FROM 质量"));
        for (const Quality &q : c.rows)
            Add(q);
        Expect_Rows(Body().Rows, c.expected);
    }
}

TEST_F(SummaryRowsTest, OreTypeAndGradeThatAreNoNumbersReadAsZeroWithoutAnErrorBox)
{
    // The key row of a key without type and grade, and reserves stored with 0.
    Add(Reserve{.type = 0, .grade = 0, .code1 = "111", .ore1 = 7, .order = 101});
    Add(Reserve{.type = 3, .grade = 5, .code1 = "122", .ore1 = 8, .order = 201});
    struct Case {
        const char *type;
        const char *grade;
        const char *code;
    } cases[] = {{"", "", "111"}, {"abc", "x", "111"}, {"3", "5", "122"}, {"3.0", "5", "122"}, {"3.5", "5", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + "/" + c.grade);
        MsgBox_Test::Scope boxes;
        // Get_Zycl_Rows is called directly, with no quality row stored. The mineral cells must be
        // filled even in the case where no reserve line matches.
        const Zycl_Group_Cells cells = Get_Zycl_Rows(conn_, DJH, M, 0, 0, c.type, c.grade);
        EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
        EXPECT_EQ(cells.Mineral_Cells, (std::array<QString, 3>{"N", "C", "U"}));
        EXPECT_EQ(cells.Lines[0][0], c.code);
        EXPECT_TRUE(Zycl_Line_Empty(cells.Lines[1]));
    }
}

TEST_F(SummaryRowsTest, AFailingGroupQueryShowsTheErrorBoxAndLeavesTheCellsEmpty)
{
    Add(Quality{.type = "3", .grade = "5", .name = "Cu", .value = 1, .unit = "%", .order = 101});
    // Dropping the table makes the query for the group's reserves fail while the type and grade
    // lookups still work. That failure is shown in a box and does not leave Build_Zycl_Body as an
    // exception, unlike the Null key in the next test.
    conn_.Execute(QStringLiteral("DROP TABLE 资源储量"));
    MsgBox_Test::Scope boxes;
    const Zycl_Body body = Body();
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].title, "Error");
    EXPECT_TRUE(MsgBox_Test::Shown()[0].text.startsWith("Error # "));
    // The group still shows, with its quality cell and without mineral cells.
    Expect_Rows(body.Rows, {Row("", "", "", "(1)T\n(2)G\n(3)\nCu 1 %\n")});
}

TEST_F(SummaryRowsTest, ANullKeyFieldEndsTheRebuildKeepingTheRowsSoFar)
{
    Add(Quality{.type = "3", .grade = "5", .name = "Cu", .value = 1, .unit = "%", .order = 101});
    Add(Quality{.mineral = 99002, .type = "3", .grade = "5", .name = "Zn", .order = 201});
    Add(Quality{.mineral = QVariant(), .stat = 1, .type = "3", .grade = "5", .name = "Pb", .order = 301});
    Add(Quality{.type = "3", .grade = "5", .name = "Au", .order = 401});
    // The body is declared here and passed in, so the rows finished before the exception can still
    // be read after it.
    Zycl_Body body;
    EXPECT_THROW(Build_Zycl_Body(conn_, DJH, body), Db_Error);
    // The first two groups were complete; the failing row and what follows are not listed.
    ASSERT_EQ(body.Rows.size(), 2u);
    EXPECT_EQ(body.Rows[0][3], "(1)T\n(2)G\n(3)\nCu 1 %\n");
    // Mineral 99002 has no entries for type 3 and grade 5, so the numbered lines stay without
    // names. That is not an error and the rebuild goes on.
    EXPECT_EQ(body.Rows[1][3], "(1)\n(2)\n(3)\nZn  \n");
}

TEST_F(SummaryRowsTest, NoQualityRowsGiveAnEmptyBodyAndRebuildingReplacesTheRows)
{
    // Groups come from the quality rows, so a reserve whose mineral has none produces no row.
    Add(Reserve{.mineral = 99003, .code1 = "111", .ore1 = 1});
    EXPECT_TRUE(Body().Rows.empty());
    Add_Worked_Example();
    Zycl_Body body;
    Build_Zycl_Body(conn_, DJH, body);
    // Filling the same body twice must still give 4 rows and 5 spans, which shows that old content
    // is cleared and not added to.
    Build_Zycl_Body(conn_, DJH, body);
    EXPECT_EQ(body.Rows.size(), 4u);
    EXPECT_EQ(body.Spans.size(), 5u);
}

// ---------------------------------------------------------------------------
// The grids of the review page

class SummaryGridsTest : public SummaryRowsTest {
protected:
    // The summary is attached before the form is created and loaded, so both grids are laid out
    // and still empty when a test starts. Page 3 is selected because the grids sit on it.
    void SetUp() override
    {
        SummaryRowsTest::SetUp();
        *DB_Conn = conn_;
        Clear_NewTab_Steps();
        Attach_Summary_Table();
        form_ = new NewTab;
        form_->resize(800, 700);
        form_->Load();
        form_->Select_Page(3);
        th_ = form_->THFLEX(0);
        tb_ = form_->TBFLEX(0);
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can use both
        // pointers without checking them. TearDown still runs.
        ASSERT_TRUE(th_ && tb_);
    }
    // The form goes first, then the attached steps and the globals are reset so the next test does
    // not inherit them. The connection is closed last, by the base class.
    void TearDown() override
    {
        delete form_;
        Clear_NewTab_Steps();
        Reset_Shell_Globals();
        Reset_Records_Globals();
        SummaryRowsTest::TearDown();
    }
    NewTab *form_ = nullptr;
    QTableWidget *th_ = nullptr;
    QTableWidget *tb_ = nullptr;
};

TEST_F(SummaryGridsTest, LoadingLaysOutTheHeaderAndAnEmptyBody)
{
    ASSERT_EQ(th_->rowCount(), 2);
    ASSERT_EQ(th_->columnCount(), 10);
    // Column widths at 15 twips a pixel, their edges rounded on the page.
    const int px[10] = {38, 38, 53, 83, 30, 72, 30, 72, 30, 72};
    for (int c = 0; c < 10; ++c) {
        // Edges are rounded, not widths: the third column runs from 1134 to 1928 twips, which is
        // 75.6 to 128.53 pixels, rounded 76 to 129 and so 53 wide. Both grids must agree or header
        // and body would not line up.
        EXPECT_EQ(th_->columnWidth(c), px[c]) << c;
        EXPECT_EQ(tb_->columnWidth(c), px[c]) << c;
    }
    EXPECT_EQ(th_->rowHeight(0), 26);
    EXPECT_EQ(th_->rowHeight(1), 26);
    // The grid shows the line break as a line feed, while Zycl_Header_Texts holds a carriage
    // return at the same place.
    EXPECT_EQ(th_->item(0, 0)->text(), "矿产\n名称");
    EXPECT_EQ(th_->item(0, 4)->text(), "储   量");
    EXPECT_EQ(th_->item(1, 7)->text(), "数量");
    // Headings of the leading columns reach over both header rows. The code and amount columns
    // instead share a heading in pairs on the top row and keep separate ones below it.
    EXPECT_EQ(th_->rowSpan(0, 3), 2);
    EXPECT_EQ(th_->columnSpan(0, 4), 2);
    EXPECT_EQ(th_->columnSpan(0, 8), 2);
    EXPECT_EQ(th_->columnSpan(1, 4), 1);
    EXPECT_EQ(tb_->rowCount(), 0);
    EXPECT_EQ(tb_->columnCount(), 10);
    // Header at 840 twips on the frame's left edge (225); the body starts 20
    // twips above the header's bottom, 70 mm high, in front of the header.
    const QPoint origin = form_->KNPIC(3)->Inner_Origin();
    EXPECT_EQ(th_->geometry().topLeft() - origin, QPoint(15, 56));
    EXPECT_EQ(th_->height(), 53);
    // The top is 840 + 794 - 20 = 1614 twips, 107.6 pixels, rounded to 108. The bottom at about
    // 5582.5 twips rounds to 372, which gives the height of 264; rounding the height by itself
    // would give 265.
    EXPECT_EQ(tb_->geometry().topLeft() - origin, QPoint(15, 108));
    EXPECT_EQ(tb_->height(), 264);
    EXPECT_EQ(tb_->width(), th_->width());
    const QObjectList kids = th_->parentWidget()->children();
    // Qt paints later siblings over earlier ones. The body overlaps the header's last pixel row,
    // so it must come after it in the child list to be in front.
    EXPECT_GT(kids.indexOf(tb_), kids.indexOf(th_));
}

TEST_F(SummaryGridsTest, TheBodyShowsTheWorkedExampleWithItsMerges)
{
    Add_Worked_Example();
    MsgBox_Test::Scope boxes;
    view_zycl(*form_, DJH);
    view_zycl(*form_, DJH);  // a second call replaces, never doubles
    ASSERT_EQ(tb_->rowCount(), 4);
    EXPECT_EQ(tb_->item(0, 3)->text(), "(1)T\n(2)G\n(3)\nCu 0.85 %\nAg  g/t\n");
    EXPECT_EQ(tb_->item(1, 9)->text(), Amount("", "0"));
    EXPECT_EQ(tb_->item(3, 5)->text(), Amount("1200", "15.5"));
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(tb_->rowHeight(r), 67);
    EXPECT_EQ(tb_->rowSpan(0, 0), 4);
    EXPECT_EQ(tb_->rowSpan(0, 2), 4);
    EXPECT_EQ(tb_->rowSpan(0, 3), 2);
    EXPECT_EQ(tb_->rowSpan(2, 3), 2);
    EXPECT_EQ(tb_->rowSpan(0, 4), 1);
    // Alignment is set by column, also on cells without text: row 0 has no third code, yet its
    // cell in column 9 exists and is aligned.
    EXPECT_EQ(tb_->item(0, 9)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
    EXPECT_EQ(tb_->item(0, 5)->textAlignment(), int(Qt::AlignHCenter | Qt::AlignVCenter));
    EXPECT_EQ(tb_->item(0, 3)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());

    // Laying the table out again empties the body.
    Init_Zycl_Flex(*form_);
    EXPECT_EQ(tb_->rowCount(), 0);
    // QTableWidget keeps spans apart from its items, so the merge of four rows is checked
    // separately from the row count.
    EXPECT_EQ(tb_->rowSpan(0, 0), 1);

    // The review page with the example, for a person to look at.
    const QString dir = qEnvironmentVariable("SCREENSHOT_DIR");
    // Without the environment variable the picture is skipped and the test touches no file outside
    // its fixture.
    if (!dir.isEmpty()) {
        // The body was just emptied by the new layout and has to be filled again before the page
        // is grabbed.
        view_zycl(*form_, DJH);
        form_->show();
        QDir().mkpath(dir);
        EXPECT_TRUE(form_->KNPIC(3)->grab().save(dir + "/page3-summary.png"));
    }
}

TEST_F(SummaryGridsTest, AFailingRebuildKeepsTheRowsSoFar)
{
    Add(Quality{.type = "3", .grade = "5", .name = "Cu", .value = 1, .unit = "%", .order = 101});
    Add(Quality{.mineral = QVariant(), .stat = 1, .type = "3", .grade = "5", .name = "Pb", .order = 201});
    // view_zycl lets the exception out, but the group completed before the Null mineral is already
    // on the grid by then.
    EXPECT_THROW(view_zycl(*form_, DJH), Db_Error);
    EXPECT_EQ(tb_->rowCount(), 1);

    // After the reserves editor the failure is reported and the form stays.
    MsgBox_Test::Scope boxes;
    // Refresh_Zycl_After_Edit takes just the form, so the registration to show has to be set in
    // the global first.
    Cur_DJH = DJH;
    Refresh_Zycl_After_Edit(*form_);
    // The same failure that view_zycl throws ends here as one error box, and the grid again keeps
    // the first group.
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].title, "Error");
    EXPECT_EQ(tb_->rowCount(), 1);
}

// ---------------------------------------------------------------------------

TEST(SummaryLayout, ColumnWidthsAndHeader)
{
    // Widths are whole millimetres rounded to twips, at 1440 / 25.4 = 56.69 twips each: 10 mm
    // gives 567, 14 mm gives 794 and 8 mm gives 454.
    EXPECT_EQ(Zycl_Column_Widths(), (std::array<int, 10>{567, 567, 794, 1247, 454, 1077, 454, 1077, 454, 1077}));
    EXPECT_EQ(Zycl_Table_Width(), 7768);
    EXPECT_EQ(Zycl_Mm_To_Twips(7), Zycl_Header_Row_Height);
    EXPECT_EQ(Zycl_Header_Height, 794);
    // The 70 mm of the body stay an unrounded double, unlike the column widths, and become whole
    // numbers once the edges are turned into pixels.
    EXPECT_DOUBLE_EQ(Zycl_Body_Height, 3968.503937007874);
    const auto &h = Zycl_Header_Texts();
    EXPECT_EQ(h[0][0], "矿产\r名称");
    EXPECT_EQ(h[0][4], "储   量");
    EXPECT_EQ(h[1][4], "编码");
    EXPECT_EQ(h[1][9], "数量");
    // Equal texts in neighbouring header cells belong to one heading; on the grid these two appear
    // as a single cell two columns wide.
    EXPECT_EQ(h[0][8], h[0][9]);
}

TEST(SummaryLayout, BodyMergesEqualNeighboursOfTheFirstFourColumnsOnly)
{
    const std::vector<Zycl_Row> rows = {
        Row("A", "", "u", "q1", "x"),
        Row("A", "", "u", "q1", "x"),
        Row("B", "", "u", "q2", "x"),
        Row("A", "", "v", "q2", "x"),
    };
    // Each column merges its own runs. The "A" in row 3 stays single because "B" lies between,
    // empty texts merge like others, and "q2" spans rows 2 and 3 although column 0 differs there.
    // Column 4 holds "x" throughout and gets no span.
    const std::vector<Zycl_Span> expected = {{0, 0, 2, 1}, {0, 1, 4, 1}, {0, 2, 3, 1}, {0, 3, 2, 1}, {2, 3, 2, 1}};
    EXPECT_EQ(Zycl_Body_Spans(rows), expected);
    EXPECT_TRUE(Zycl_Body_Spans({}).empty());
    // A run of one row yields no span, so a single row gives an empty list just as no rows do.
    EXPECT_TRUE(Zycl_Body_Spans({Row("A", "B", "C", "D")}).empty());
}

}  // namespace
