// The residual-reserves table on the recording printer: the cell primitives,
// the header row, groups of quality rows with their reserve rows or sums,
// filler rows and the continuation pages "4-1", "4-2", ...
#include <gtest/gtest.h>

#include <algorithm>

#include "common/numbers.h"
#include "db/database.h"
#include "form/control_desc.h"
#include "form/sketch_draw.h"
#include "form/summary_rows.h"
#include "printing/print_zycl.h"
#include "printing/text_fit.h"
#include "printing_fixture.h"
#include "records/record_globals.h"
#include "services/code_lookup.h"

namespace {
QList<Printer_Call> Prints_Of(const Recording_Surface &r, const QString &text)
{
    QList<Printer_Call> out;
    for (const Printer_Call &c : r.Calls(QStringLiteral("Print")))
        if (c.args.value(0).toString() == text)
            out << c;
    return out;
}
}  // namespace

TEST(ZyclPrimitives, CmToTwipRoundsHalvesToEven)
{
    const struct {
        float cm;
        short twips;
    } cases[] = {{0.6f, 340}, {0.95f, 539},  {1, 567},  {1.2f, 680},   {1.3f, 737}, {1.35f, 765}, {1.7f, 964},
                 {2, 1134},   {2.79f, 1582}, {3, 1701}, {3.14f, 1780}, {14, 7937},  {24, 13606}};
    for (const auto &c : cases)
        EXPECT_EQ(CmToTwip(c.cm), c.twips) << c.cm;
}

TEST(ZyclPrimitives, CountAndWrapLines)
{
    EXPECT_EQ(Count_Lines(""), 1);
    EXPECT_EQ(Count_Lines("a\nb\n"), 3);
    Recording_Surface r;
    r.Set_FontSize(10);  // a digit 100 twips, a Chinese character 200
    const struct {
        float width;
        const char *in, *out;
        short count;
    } cases[] = {{1000, "", "", 1},
                 {1000, "ab\ncd", "ab\ncd", 2},
                 {1, "abc", "a\nb\nc", 3},
                 {200, "12345", "12\n34\n5", 3},
                 {300, "中国人", "中国\n人", 2},
                 // A number goes whole to the next line with its unit; one that fills a line alone breaks.
                 {1000, "灰分 1234.5 千卡", "灰分 \n1234.5 千卡", 2},
                 {1000, "灰分 12.5%，硫", "灰分 \n12.5%，硫", 2},
                 {500, "12345678", "12345\n678", 2},
                 // A character outside the Basic Multilingual Plane is one character.
                 {300, "𠮷𠮷𠮷", "𠮷𠮷\n𠮷", 2}};
    for (const auto &c : cases) {
        short n = 0;
        QString out;
        Wrap_Text(r, c.width, QString::fromUtf8(c.in), n, out);
        EXPECT_EQ(out, QString::fromUtf8(c.out)) << c.in;
        EXPECT_EQ(n, c.count) << c.in;
    }
}

TEST(ZyclPrimitives, CellTextPlacesAndEdges)
{
    Recording_Surface r;
    r.Set_FontSize(10);
    const unsigned char all[4] = {1, 1, 1, 1}, topBottom[4] = {1, 0, 1, 0}, two[4] = {2, 2, 2, 2};
    // Edges only.
    Print_Cell(r, {100, 100}, {837, 1234}, "", 0, topBottom);
    ASSERT_EQ(r.Calls("Line").size(), 2);
    EXPECT_EQ(r.Calls("Line")[0].args.mid(0, 4), (QVariantList{100.0, 100.0, 837.0, 100.0}));
    EXPECT_EQ(r.Calls("Line")[1].args.mid(0, 4), (QVariantList{837.0, 1234.0, 100.0, 1234.0}));
    r.Clear_Calls();
    Print_Cell(r, {100, 100}, {837, 1234}, "x", 2, two);
    EXPECT_TRUE(r.Calls("Line").isEmpty());
    EXPECT_TRUE(r.Printed_Texts().isEmpty());
    // "矿产" LF "名称" centred in header mode: w = h = 200.
    r.Clear_Calls();
    Zycl_Head_Mode = true;
    Print_Cell(r, {0, 0}, {737, 1134}, "矿产\n名称", 4, all);
    Zycl_Head_Mode = false;
    const auto prints = r.Calls("Print");
    ASSERT_EQ(prints.size(), 2);
    EXPECT_EQ(prints[0].x, Round_Even((737 - 400) / 2.0));
    EXPECT_EQ(prints[0].y, Round_Even((1134 - 400) / 2.0));
    EXPECT_EQ(prints[1].x, prints[0].x);
    EXPECT_EQ(prints[1].y, prints[0].y + 220);
    EXPECT_EQ(r.Calls("Line").size(), 4);
    // Left aligned: inset 30, lines 20 apart.
    r.Clear_Calls();
    Print_Cell(r, {100, 200}, {900, 900}, "a\nbb", 0, all);
    EXPECT_EQ(r.Calls("Print")[0].x, 130);
    EXPECT_EQ(r.Calls("Print")[1].y, 230 + 200 + 20);
}

namespace {
class ZyclTable : public PrintingForm {
protected:
    void SetUp() override
    {
        PrintingForm::SetUp();
        Reset_Records_Globals();
        Reset_Code_Lookup_Globals();
        Reset_Zycl_Print_Globals();
        DB_Conn = std::make_unique<Connection>(Connection::Open(Copy_Template_As("djk.mdb")));
        Cur_DJH = DJH;
    }
    void TearDown() override
    {
        DB_Conn->Close();
        Reset_Records_Globals();
        Reset_Code_Lookup_Globals();
        PrintingForm::TearDown();
    }
    void Quality(int mineral, const QString &type, const QString &grade, bool mean, const QString &name, double value,
                 int order)
    {
        DB_Conn->Execute(
            "INSERT INTO 质量 (登记号,矿产代码,统计对象,矿石类型,矿石品级,均值标识,组分名,组分值,组分单位,显示序号) "
            "VALUES (?,?,0,?,?,?,?,?,'%',?)",
            {DJH, mineral, type, grade, mean ? -1 : 0, name, value, order});
    }
    void Reserve(int mineral, int type, int grade, const QVariant &code3, double metal3, double ore3, int order,
                 const QVariant &original = {})
    {
        DB_Conn->Execute(
            "INSERT INTO 资源储量 (登记号,矿产代码,统计对象,矿石类型,矿石品级,资源量类型,金属量3,矿石量3,矿产组合码,"
            "矿产组合,原登记号,显示序号) VALUES (?,?,0,?,?,?,?,?,1,'单一矿产',?,?)",
            {DJH, mineral, type, grade, code3, metal3, ore3, original, order});
    }
    const QString DJH = QStringLiteral("3110000082001");
};
}  // namespace

TEST_F(ZyclTable, HeaderStandsWhereTheScreenTableStands)
{
    Recording_Surface &r = *rec_;
    Print_Zycl_Table(r, *Open());
    const Control_Desc *head = Find_Control("THFLEX", 0);
    const Control_Desc *shape = Find_Control("Shape1", 0);
    ASSERT_TRUE(head && shape);
    const auto lines = r.Calls("Line");
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first().args.value(0).toDouble(), PrintX(shape->left));
    EXPECT_EQ(lines.first().args.value(1).toDouble(), PrintY(head->top));
    EXPECT_EQ(Cell_P2.y(), PrintY(head->top) + 1134);
    EXPECT_EQ(Cell_P2.x(), PrintX(shape->left) + 9321);
    EXPECT_EQ(Prints_Of(r, "编码").size(), 3);
    EXPECT_EQ(Prints_Of(r, "组份含量").size(), 1);
    EXPECT_EQ(r.Jobs_Ended(), 1);
}

TEST_F(ZyclTable, GroupsPrintTheirRowsAndSums)
{
    // 铀 (metal shown): an ordinary group of two reserve rows, then its mean group.
    Quality(11004, "0", "0", false, "U", 0.05, 1);
    Quality(11004, "0", "0", false, "Th", 0, 2);
    Quality(11004, "平均", "全部", true, "U", 0.04, 3);
    Reserve(11004, 0, 0, "331", 12.5, 300, 1);
    Reserve(11004, 0, 0, "333", 2, 40, 2);
    Reserve(11004, 0, 0, "333", 1, 10, 3);
    Reserve(11004, 0, 0, "334", 9, 9, 4, "3110000099999");  // an earlier registration's row: not summed
    Recording_Surface &r = *rec_;
    Print_Zycl_Table(r, *Open());
    const QStringList texts = r.Printed_Texts();
    EXPECT_TRUE(texts.contains("铀"));
    // The combination wrapped at 0.95 cm (a character 205 twips wide here).
    EXPECT_TRUE(texts.contains("单一矿"));
    EXPECT_TRUE(texts.contains("产"));
    EXPECT_TRUE(texts.contains("12.5"));
    EXPECT_TRUE(texts.contains("300"));
    // A mean group shows its stored type and grade texts.
    for (const char *line : {"(1)平均", "(2)全部", "(3)"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(line))) << line;
    // Sums of the mean group: 333 twice, 334 left out.
    EXPECT_EQ(Prints_Of(r, "333").size(), 3);  // two ordinary rows and one sum line
    EXPECT_TRUE(texts.contains("3"));
    EXPECT_TRUE(texts.contains("50"));
    EXPECT_FALSE(texts.contains("334"));
    // Component lines: a zero value prints as name, two blanks and unit.
    bool zero = false;
    for (const QString &t : texts)
        if (t.contains("Th  %"))
            zero = true;
    EXPECT_TRUE(zero);
}

TEST_F(ZyclTable, LongTablesContinueOnNumberedPages)
{
    for (int i = 0; i < 20; ++i) {
        Quality(11001, QString::number(10001 + i % 2), "0", false, QString("组分%1").arg(i), i, i);
        Reserve(11001, 10001 + i % 2, 0, "333", 0, i + 1, i);
    }
    Recording_Surface &r = *rec_;
    Print_Form_Page(r, *Open(), "KNPIC", 3, QString(), false);
    const auto first = Prints_Of(r, "4-1");
    ASSERT_EQ(first.size(), 1);
    EXPECT_DOUBLE_EQ(first.first().x, 5499.9);
    EXPECT_DOUBLE_EQ(first.first().y, 15592.5);
    EXPECT_EQ(first.first().page, 2);
    EXPECT_GE(r.Job_Pages().last(), 2);
    EXPECT_EQ(r.Jobs_Ended(), 1);
    // The header repeats 2 cm from the top of the continuation page.
    bool header = false;
    for (const Printer_Call &c : r.Calls("Line"))
        if (c.page == 2 && c.args.value(1).toDouble() == 1134)
            header = true;
    EXPECT_TRUE(header);
    // Every row of the table on the review page starts above the limit plus one row.
    bool table = false;
    for (const Printer_Call &c : r.Calls("Print")) {
        if (c.args.value(0).toString() == "4") {
            table = true;
        } else if (table && c.page == 1) {
            EXPECT_LT(c.y, CmToTwip(14) + 2 * 680) << c.Describe().toStdString();
        }
    }
}

TEST_F(ZyclTable, RowsNeverRunPastThePageNumberAtTheFoot)
{
    // Groups of one reserve row and one component: a data row and a filler row
    // each, which on a continuation page start no new page of their own.
    const int groups = 30;
    for (int i = 0; i < groups; ++i) {
        Quality(11001, QString::number(10001 + i), "0", false, QString("组分%1").arg(i), 1, i);
        Reserve(11001, 10001 + i, 0, "333", 0, i + 1, i);
    }
    Recording_Surface &r = *rec_;
    Print_Form_Page(r, *Open(), "KNPIC", 3, QString(), false);
    ASSERT_GE(r.Job_Pages().last(), 3);
    for (const Printer_Call &c : r.Calls("Line")) {
        EXPECT_LE(c.args.value(1).toDouble(), Page_Number_Y) << c.Describe().toStdString();
        EXPECT_LE(c.args.value(3).toDouble(), Page_Number_Y) << c.Describe().toStdString();
    }
    // Every group is on paper once.
    const QStringList texts = r.Printed_Texts();
    for (int i = 0; i < groups; ++i) {
        const QString name = QString("组分%1 ").arg(i);
        EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [&](const QString &t) { return t.startsWith(name); }), 1)
            << i;
    }
    // Each page but the last ends in a closed row: its left cells have their bottom edge.
    for (int page = 2; page < r.Job_Pages().last(); ++page) {
        double bottom = 0;  // the right cells always have all their edges
        for (const Printer_Call &c : r.Calls("Line"))
            if (c.page == page)
                bottom = std::max({bottom, c.args.value(1).toDouble(), c.args.value(3).toDouble()});
        bool closed = false;
        for (const Printer_Call &c : r.Calls("Line"))
            if (c.page == page && c.args.value(1).toDouble() == bottom && c.args.value(3).toDouble() == bottom
                && std::min(c.args.value(0).toDouble(), c.args.value(2).toDouble()) == Table_Left)
                closed = true;
        EXPECT_TRUE(closed) << page;
    }
}

TEST_F(ZyclTable, RowsNeverReachTheSectionUnderTheTableOnTheReviewPage)
{
    // Groups of one reserve row and one component: a data row and a filler
    // row each. The fourth group's filler row starts below 14 cm and, being
    // its group's last row, starts no page; the fifth group's data row would
    // come next on the review page, over "原资源储量登记号".
    const int groups = 5;
    for (int i = 0; i < groups; ++i) {
        Quality(11001, QString::number(10001 + i), "0", false, QString("组分%1").arg(i), 1, i);
        Reserve(11001, 10001 + i, 0, "333", 0, i + 1, i);
    }
    const Control_Desc *label = Find_Control("Kn1lab", 103);
    const Control_Desc *box = Find_Control("Kn2Data", 45);
    ASSERT_TRUE(label && box);
    ASSERT_EQ(label->caption, "原资源储量登记号：");
    const double section = PrintY(std::min(label->top, box->top));

    Recording_Surface &r = *rec_;
    Print_Zycl_Table(r, *Open());
    ASSERT_EQ(r.Job_Pages(), QList<int>{2});
    double lowest = 0;
    for (const Printer_Call &c : r.Calls("Line")) {
        if (c.page != 1)
            continue;
        lowest = std::max({lowest, c.args.value(1).toDouble(), c.args.value(3).toDouble()});
        EXPECT_LE(c.args.value(1).toDouble(), section) << c.Describe().toStdString();
        EXPECT_LE(c.args.value(3).toDouble(), section) << c.Describe().toStdString();
    }
    for (const Printer_Call &c : r.Calls("Print"))
        if (c.page == 1) {
            EXPECT_LT(c.y, section) << c.Describe().toStdString();
        }
    // The review page ends with the fourth group's filler row, closed.
    EXPECT_EQ(lowest, PrintY(Find_Control("THFLEX", 0)->top) + CmToTwip(2) + 8 * 680);
    bool closed = false;
    for (const Printer_Call &c : r.Calls("Line"))
        if (c.page == 1 && c.args.value(1).toDouble() == lowest && c.args.value(3).toDouble() == lowest
            && std::min(c.args.value(0).toDouble(), c.args.value(2).toDouble()) == Table_Left)
            closed = true;
    EXPECT_TRUE(closed);
    // The fifth group continues on page 4-1, under the repeated header: its
    // data row first, then the filler row that holds the component.
    const auto number = Prints_Of(r, "4-1");
    ASSERT_EQ(number.size(), 1);
    EXPECT_EQ(number.first().page, 2);
    for (const Printer_Call &c : r.Calls("Print")) {
        if (!c.args.value(0).toString().startsWith("组分4 "))
            continue;
        EXPECT_EQ(c.page, 2);
        EXPECT_EQ(c.y, 1134 + CmToTwip(2) + 680 + 30);
    }
}

// Quality rows as older versions and imports leave them: a mineral code
// stored as text, a statistics object beyond the 16-bit range, a mineral
// code beyond the 32-bit range. The paper lists the groups and reserve
// rows the review page's summary lists, read the same way: no key is
// wrapped round into another key's reserves.
TEST_F(ZyclTable, OddKeysPrintAsTheSummaryShowsThem)
{
    const struct {
        const char *name;
        QVariantList minerals, objects;  // one quality row each
        QStringList printed;             // reserve codes on paper, as on screen
    } cases[] = {
        {"mineral code as text", {"11001a"}, {0}, {"111"}},
        {"object out of range after a group", {11001, 11001}, {0, 70000}, {}},
        {"mineral code out of range", {1e21}, {0}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DB_Conn->Execute("DELETE FROM 质量");
        DB_Conn->Execute("DELETE FROM 资源储量");
        for (int i = 0; i < c.minerals.size(); ++i)
            DB_Conn->Execute(
                "INSERT INTO 质量 (登记号,矿产代码,统计对象,矿石类型,矿石品级,均值标识,组分名,组分值,组分单位,显示序号) "
                "VALUES (?,?,?,'10001','0',0,'灰分',1,'%',?)",
                {DJH, c.minerals[i], c.objects[i], i});
        // 4464 is 70000 wrapped round to 16 bits.
        const QVariantList reserves[] = {{0, "111"}, {4464, "122"}};
        for (const QVariantList &r : reserves)
            DB_Conn->Execute(
                "INSERT INTO 资源储量 (登记号,矿产代码,统计对象,矿石类型,矿石品级,储量类型,金属量1,矿石量1,显示序号) "
                "VALUES (?,11001,?,10001,0,?,1,2,1)",
                {DJH, r[0], r[1]});
        // What the summary shows.
        Zycl_Body body;
        try {
            Build_Zycl_Body(*DB_Conn, DJH, body);
        } catch (const Db_Error &) {
        }
        QStringList shown;
        for (const Zycl_Row &row : body.Rows)
            for (int col : {4, 6, 8})
                if (!row[col].isEmpty())
                    shown << row[col];
        EXPECT_EQ(shown, c.printed);

        rec_->Clear_Calls();
        Print_Form_Page(*rec_, *Open(), "KNPIC", 3, QString(), false);
        QStringList printed;
        int groups = 0;
        for (const QString &t : rec_->Printed_Texts()) {
            if (t == "111" || t == "122")
                printed << t;
            if (t.startsWith("(3)"))
                ++groups;
        }
        EXPECT_EQ(printed, c.printed);
        EXPECT_EQ(groups, int(body.Rows.size()));
    }
}

// Codes as other installations leave them, in either case: the sums of a
// mean group take "111b" and "111B" together, as codes compare in the
// review page's summary, one line with one sum.
TEST_F(ZyclTable, MeanSumsTakeCodesOfEitherCaseTogether)
{
    Quality(11004, "平均", "全部", true, "U", 0.04, 1);
    const QVariantList rows[] = {{"111b", 1.5, 10}, {"111B", 2, 20}, {"122b", 4, 40}};
    int order = 0;
    for (const QVariantList &r : rows)
        DB_Conn->Execute(
            "INSERT INTO 资源储量 (登记号,矿产代码,统计对象,矿石类型,矿石品级,基础储量类型,金属量2,矿石量2,显示序号) "
            "VALUES (?,11004,0,0,0,?,?,?,?)",
            {DJH, r[0], r[1], r[2], ++order});
    Zycl_Body body;
    Build_Zycl_Body(*DB_Conn, DJH, body);
    ASSERT_EQ(body.Rows.size(), 2u);
    EXPECT_EQ(body.Rows[0][6].toLower(), "111b");
    EXPECT_TRUE(body.Rows[0][7].endsWith("\n30"));  // the ore sum under the metal sum

    Print_Form_Page(*rec_, *Open(), "KNPIC", 3, QString(), false);
    const QStringList texts = rec_->Printed_Texts();
    QStringList codes;
    for (const QString &t : texts)
        if (t.compare("111b", Qt::CaseInsensitive) == 0 || t == "122b")
            codes << t.toLower();
    EXPECT_EQ(codes, (QStringList{"111b", "122b"}));
    EXPECT_TRUE(texts.contains("3.5"));
    EXPECT_TRUE(texts.contains("30"));
    EXPECT_FALSE(texts.contains("20"));
}

// A left text longer than the ore text's rows (a 矿产组合 of 50 characters,
// stored by another installation) takes the rows it needs: the whole text
// is on paper, in the rows of its group, closed at the bottom.
TEST_F(ZyclTable, LongLeftTextsTakeTheRowsTheyNeed)
{
    QString combination;
    for (int i = 0; combination.size() < 50; ++i)
        combination += QStringLiteral("共生伴生矿产铁铜铅锌").at(i % 10);
    for (bool mean : {false, true}) {
        SCOPED_TRACE(mean);
        DB_Conn->Execute("DELETE FROM 质量");
        DB_Conn->Execute("DELETE FROM 资源储量");
        Quality(11001, mean ? "平均" : "10001", mean ? "全部" : "0", mean, "灰分", 12.3, 1);
        DB_Conn->Execute(
            "INSERT INTO 资源储量 (登记号,矿产代码,统计对象,矿石类型,矿石品级,资源量类型,金属量3,矿石量3,矿产组合码,"
            "矿产组合,显示序号) VALUES (?,11001,0,10001,0,'333',0,5,1,?,1)",
            {DJH, combination});
        rec_->Clear_Calls();
        Print_Zycl_Table(*rec_, *Open());
        // The combination's cells: the second column of the rows.
        const double left = Table_Left + CmToTwip(1.3f);
        QString printed;
        double bottom = 0;
        for (const Printed_Line &l : rec_->Text_Lines())
            if (l.cell.left() == left && l.cell.height() == 2 * CmToTwip(0.6f)) {
                printed += l.text;
                bottom = std::max(bottom, l.cell.bottom());
            }
        if (printed.endsWith(Print_Cut_Mark)) {
            printed.chop(Print_Cut_Mark.size());
            EXPECT_TRUE(combination.startsWith(printed)) << printed.toStdString();
        } else {
            EXPECT_EQ(printed, combination);
        }
        // The group's last row is closed under its left cells.
        bool closed = false;
        for (const Printer_Call &c : rec_->Calls("Line"))
            if (c.args.value(1).toDouble() == bottom && c.args.value(3).toDouble() == bottom
                && std::min(c.args.value(0).toDouble(), c.args.value(2).toDouble()) == Table_Left)
                closed = true;
        EXPECT_TRUE(closed);
    }
}
