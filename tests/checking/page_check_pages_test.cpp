// The four pages of the page check: their findings, line frames, numbering
// and order, on small databases that each show one rule.
#include <gtest/gtest.h>

#include "page_check_fixture.h"

namespace {

// Two line ends occur in the result file: lists of missing fields, headers, no-rows lines and
// mean-row lines end in CR LF, rule findings in CR CR LF. The comparisons are exact, so mixing
// them up fails a test.
const QString CRLF = QStringLiteral("\r\n");
const QString RULE_END = QStringLiteral("\r\r\n");

// The bracket opened before the number is closed by the text, which is why the rule texts start
// with "),". Rule(1, kDjh, kFw) gives "   1.登记号(3110000082001),矿山基本情况,方位应处于0至360。" and CR CR LF.
// Only the number goes through arg, so a percent sign in the other parts would stay as it is.
QString Rule(int n, const QString &djh, const QString &text)
{
    return QStringLiteral("   %1.登记号(").arg(n) + djh + text + RULE_END;
}
// Several names are passed as one string, already joined with 、 in the order the page writes them.
QString Missing(int n, const QString &djh, const QString &names)
{
    return QStringLiteral("   %1.登记号(").arg(n) + djh + QStringLiteral("),以下数据没有填写：") + names + CRLF;
}

const QString kRegion = QStringLiteral("),行政区代码范围应处于110000至659999之间。");
const QString kXMissing = QStringLiteral("),矿区基本情况 中心点X坐标没有填写。");
// The two zero texts, for X and for Y, have no closing full stop, unlike the other texts in this
// group. The comparison depends on that difference.
const QString kXZero = QStringLiteral("),矿区基本情况 X坐标错填为0");
const QString kXWrong = QStringLiteral("),矿区基本情况 中心点X坐标有误。");
const QString kYMissing = QStringLiteral("),矿区基本情况 中心点Y坐标没有填写。");
const QString kYZero = QStringLiteral("),矿区基本情况 Y坐标错填为0");
const QString kYWrong = QStringLiteral("),矿区基本情况 中心点Y坐标有误。");
const QString kKqbh = QStringLiteral("),矿山基本情况,矿区编号范围应处于110000000至659999999之间。");
const QString kJjlx = QStringLiteral("),矿山基本情况,经济类型码有误。");
const QString kFw = QStringLiteral("),矿山基本情况,方位应处于0至360。");

// Builds the expected line for reserve rule 1 to 6. The rule number indexes the array directly, so
// entry 0 is an unused placeholder and a number above 6 would read past the end.
QString Zycl(int n, const QString &djh, int rule, const QString &kcdm = QStringLiteral("11001"))
{
    static const QString texts[7] = {
        {},
        QStringLiteral("储量编码、基础储量编码、资源量编码与词表不符。"),
        QStringLiteral("编码为111的储量(包括金属和矿石储量)应小于编码为111b的基础储量。"),
        QStringLiteral("编码为122的储量(包括金属和矿石储量)应小于编码为122b的基础储量。"),
        QStringLiteral("编码为121的储量(包括金属和矿石储量)应小于编码为121b的资源储量。"),
        QStringLiteral("一条资源储量记录中至少有一条储量、基础储量、资源量的金属或矿石量不为0。"),
        QStringLiteral("矿产或统计对象的矿石类型或品级的质量记录存在时应有相应的资源储量记录。"),
    };
    // Rules 1 to 4 name the mineral code in the line, rules 5 and 6 leave it out. With rule 2 the
    // middle part is "),矿产代码(11001),残留矿产资源储量 ", with rule 5 just "),残留矿产资源储量 ".
    const QString middle = rule <= 4 ? QStringLiteral("),矿产代码(") + kcdm + QStringLiteral("),残留矿产资源储量 ")
                                     : QStringLiteral("),残留矿产资源储量 ");
    return Rule(n, djh, middle + texts[rule]);
}

}  // namespace

// ---------------------------------------------------------------------------
// The whole check and the file

TEST_F(PageCheckDb, CompleteRegistrationGivesNoFinding)
{
    // Two registrations show that the pages accept more than one. The empty text also proves that
    // a page without findings writes no header.
    Complete_Registration();
    Complete_Registration(QStringLiteral("3110000082002"));
    EXPECT_EQ(Run(), QString());
    EXPECT_TRUE(Error_Boxes().isEmpty());
}

TEST_F(PageCheckDb, FileIsUtf8WithoutByteOrderMark)
{
    // Works on the raw bytes because QString::fromUtf8 drops a leading byte order mark, so a
    // comparison of decoded text would not notice one.
    Complete_Registration();
    Set("登记", "填表人", QVariant());
    // 100000 is below the lower limit of 110000. The rule line it causes comes after the
    // missing-field line and so ends the file, which lets the last check see the CR CR LF.
    Set("停办", "行政区代码", 100000);
    Run(1);
    const QByteArray bytes = Result_Bytes();
    const QByteArray header = QStringLiteral("【封  页】\r\n").toUtf8();
    EXPECT_TRUE(bytes.startsWith(header)) << bytes.toHex().toStdString();
    EXPECT_TRUE(bytes.endsWith(QStringLiteral("之间。\r\r\n").toUtf8()));  // CR CR LF
}

TEST_F(PageCheckDb, OnlyClosedMineRegistrationsAreLookedAt)
{
    Complete_Registration();
    // Rows of other registration kinds, empty in every column the pages ask for.
    for (const char *table : {"登记", "停办", "报告", "坐标"})
        Insert(QString::fromUtf8(table), {{"登记号", "2110000082001"}});
    // These rows would give findings if they were read: the first lacks its component columns, and
    // "xyz" in the second is no code of the word list.
    Insert("质量", {{"登记号", "1110000082001"}, {"矿产代码", 11001}});
    Insert("资源储量", {{"登记号", "1110000082001"}, {"储量类型", "xyz"}});
    EXPECT_EQ(Run(), QString());
}

TEST_F(PageCheckDb, EachPageNumbersFromOneAndPagesKeepTheirOrder)
{
    // Empties one column for each page. 填表人 and 审定单位 both belong to 登记, yet each shows up under
    // its own page only. Each page's line carries number 1, so the counter starts again with every
    // header.
    Complete_Registration();
    Set("登记", "填表人", QVariant());
    Set("停办", "矿山名称", QVariant());
    Set("登记", "审定单位", QString());
    Set("坐标", "计算面积", QVariant());
    EXPECT_EQ(Run(), QStringLiteral("【封  页】") + CRLF + Missing(1, kDjh, "填表人") + QStringLiteral("【第一页】")
                         + CRLF + Missing(1, kDjh, "矿山名称") + QStringLiteral("【审  核】") + CRLF
                         + Missing(1, kDjh, "审定单位") + QStringLiteral("【坐  标】") + CRLF
                         + Missing(1, kDjh, "计算面积"));
}

// ---------------------------------------------------------------------------
// 【封  页】

TEST_F(PageCheckDb, CoverMissingFieldsLineAsInTheExample)
{
    // Null and empty text both count as not filled. The expected line is written out in full
    // instead of being built with Missing, so the test does not depend on that helper being right.
    Complete_Registration();
    Set("登记", "填表人", QVariant());
    Set("登记", "填表日期", QString());
    EXPECT_EQ(Run(1),
              QStringLiteral("【封  页】\r\n   1.登记号(3110000082001),以下数据没有填写：填表人、填表日期\r\n"));
}

TEST_F(PageCheckDb, CoverRegionCodeRange)
{
    // Both limits belong to the range: 110000 and 659999 pass, while 109999 and 660000 give the
    // line. Null is a missing field, not a number out of range.
    Complete_Registration();
    const struct {
        QVariant code;
        bool line;
    } cases[] = {{110000, false}, {659999, false}, {110105, false},    {109999, true},
                 {100000, true},  {660000, true},  {QVariant(), false}};
    for (const auto &c : cases) {
        // Each case overwrites the same column, so nothing of the previous case is left and no
        // reset is needed.
        Set("停办", "行政区代码", c.code);
        const QString text = Run(1);
        SCOPED_TRACE(c.code.toString().toStdString());
        // Null needs its own branch because it puts the column into the missing list and leaves
        // the range rule silent.
        if (c.code.isNull())
            EXPECT_EQ(text, QStringLiteral("【封  页】\r\n") + Missing(1, kDjh, "行政区代码"));
        else
            EXPECT_EQ(text, c.line ? QStringLiteral("【封  页】\r\n") + Rule(1, kDjh, kRegion) : QString());
    }
}

TEST_F(PageCheckDb, CoverRegionCodeThatIsNoNumberShowsTheErrorBoxAndBreaksTheRule)
{
    // SQLite stores the text although the column is meant for numbers. The column counts as
    // filled, so no missing line appears. The failed conversion shows one error box and is then
    // treated like a code outside the range.
    Complete_Registration();
    Set("停办", "行政区代码", "abc");
    EXPECT_EQ(Run(1), QStringLiteral("【封  页】\r\n") + Rule(1, kDjh, kRegion));
    ASSERT_EQ(Error_Boxes().size(), 1);
    EXPECT_TRUE(Error_Boxes()[0].startsWith("Error #  13 was generated by Quarnel")) << Error_Boxes()[0].toStdString();
}

TEST_F(PageCheckDb, CoverBothStoppedColumnsEmptyGivesOneLineAndNoRule)
{
    // Empty columns of one row share a line, joined with 、. The Null region code does not add a
    // range finding on top.
    Complete_Registration();
    Set("停办", "采矿权人", QVariant());
    Set("停办", "行政区代码", QVariant());
    EXPECT_EQ(Run(1), QStringLiteral("【封  页】\r\n") + Missing(1, kDjh, "采矿权人、行政区代码"));
}

TEST_F(PageCheckDb, CoverNumberingRunsOnAcrossItsParts)
{
    // The page goes table by table, not registration by registration: first the missing columns of
    // 登记 for both numbers, then the region rule on 停办. The counter runs through, giving 1 and 2
    // for the lists and 3 for 999999.
    Complete_Registration();
    Complete_Registration("3110000082002");
    Set("登记", "填表人", QVariant());
    Set("登记", "填表负责人", QVariant(), "3110000082002");
    Set("停办", "行政区代码", 999999, "3110000082002");
    EXPECT_EQ(Run(1), QStringLiteral("【封  页】\r\n") + Missing(1, kDjh, "填表人")
                          + Missing(2, "3110000082002", "填表负责人") + Rule(3, "3110000082002", kRegion));
}

TEST_F(PageCheckDb, CoverWithoutRegistrationRowsGivesOneNoRowsLineFirst)
{
    // A 停办 row is still examined when 登记 is empty. 700000 exceeds 659999 and takes number 2,
    // because the no-rows line has used up number 1.
    Insert("停办", {{"登记号", kDjh}, {"采矿权人", "某公司"}, {"行政区代码", 700000}});
    EXPECT_EQ(Run(1), QStringLiteral("【封  页】\r\n   1.登记信息的数据项没有填写。\r\n") + Rule(2, kDjh, kRegion));
}

TEST_F(PageCheckDb, CoverMissingTableShowsTheErrorAndGivesTheNoRowsLine)
{
    // A table that does not exist ends up with the same line as an empty one, and the error box is
    // what tells them apart. 110105 is within the range, so no second line follows.
    conn_.Execute("DROP TABLE 登记");
    Insert("停办", {{"登记号", kDjh}, {"采矿权人", "某公司"}, {"行政区代码", 110105}});
    EXPECT_EQ(Run(1), QStringLiteral("【封  页】\r\n   1.登记信息的数据项没有填写。\r\n"));
    EXPECT_EQ(Error_Boxes().size(), 1);
}

// ---------------------------------------------------------------------------
// 【第一页】

TEST_F(PageCheckDb, PageOneValueRules)
{
    // For X the cases accept seven, two or one digits before the point and refuse three, six or
    // eight. For Y they accept eight, three or two and refuse seven or one. The economic type code
    // passes at 0, at Null and from 100 to 350, so 99 and 351 are the nearest failures.
    Complete_Registration();
    // Each case changes one column of the complete registration; the line it
    // gives (none when empty), and the missing-fields names for required
    // columns left empty.
    const struct {
        const char *column;
        // Numbers and text are both used on purpose, since a column can hold either. QVariant()
        // stands for Null and QString() for empty text, and for 矿区编号 the two give different
        // results.
        QVariant value;
        QString line;
        // Filled in only where the column is on the page's required list. An empty X or Y
        // coordinate is reported by its own rule line instead, so those cases leave this empty.
        QString missing = {};
    } cases[] = {
        {"中心点X坐标", 3456789.12, {}},
        {"中心点X坐标", 1234567, {}},
        {"中心点X坐标", 38.5, {}},
        {"中心点X坐标", 5, {}},
        {"中心点X坐标", 345678.9, kXWrong},
        {"中心点X坐标", 123, kXWrong},
        {"中心点X坐标", 12345678, kXWrong},
        {"中心点X坐标", 0, kXZero},
        {"中心点X坐标", QVariant(), kXMissing},
        {"中心点X坐标", QString(), kXMissing},
        {"中心点X坐标", "abc", kXZero},  // no number: the test fails
        {"中心点Y坐标", 38456789.5, {}},
        {"中心点Y坐标", 116.25, {}},
        {"中心点Y坐标", 98, {}},
        {"中心点Y坐标", 1234567, kYWrong},
        {"中心点Y坐标", 5, kYWrong},
        {"中心点Y坐标", 0.0, kYZero},
        {"中心点Y坐标", QVariant(), kYMissing},
        {"矿区编号", "110000000", {}},
        {"矿区编号", "659999999", {}},
        {"矿区编号", "109999999", kKqbh},
        {"矿区编号", "660000000", kKqbh},
        {"矿区编号", QString(), kKqbh, "矿区编号"},
        {"经济类型码", 0, {}},
        {"经济类型码", 100, {}},
        {"经济类型码", 350, {}},
        {"经济类型码", QVariant(), {}},
        {"经济类型码", 99, kJjlx},
        {"经济类型码", 351, kJjlx},
        {"方位", 0, {}},
        {"方位", 360, {}},
        {"方位", QVariant(), {}, "方位"},
        {"方位", -1, kFw},
        {"方位", 361, kFw},
    };
    for (const auto &c : cases) {
        // Reads without a WHERE clause, which works because this test has a single 停办 row. The
        // value is kept so that the end of the loop can put it back and the next case starts from
        // a complete registration.
        const QVariant before =
            conn_.Scalar(QStringLiteral("SELECT \"%1\" FROM 停办").arg(QString::fromUtf8(c.column)));
        Set("停办", c.column, c.value);
        SCOPED_TRACE(std::string(c.column) + " " + c.value.toString().toStdString());
        QString expected;
        // The missing list comes before the rule lines, so a rule line is number 2 when a list
        // precedes it. Empty text in 矿区编号 is the case that has both: 1 for the list, 2 for the
        // range.
        if (!c.missing.isEmpty())
            expected += Missing(1, kDjh, c.missing);
        if (!c.line.isEmpty())
            expected += Rule(expected.isEmpty() ? 1 : 2, kDjh, c.line);
        // The header is expected only when there is a line to stand under it.
        if (!expected.isEmpty())
            expected.prepend(QStringLiteral("【第一页】\r\n"));
        EXPECT_EQ(Run(2), expected);
        Set("停办", c.column, before);
    }
}

TEST_F(PageCheckDb, PageOneMiningAreaNumberNullOrNoNumber)
{
    // Null gives the missing line alone, whereas empty text in this column also breaks the range
    // rule.
    Complete_Registration();
    Set("停办", "矿区编号", QVariant());
    EXPECT_EQ(Run(2), QStringLiteral("【第一页】\r\n") + Missing(1, kDjh, "矿区编号"));
    EXPECT_TRUE(Error_Boxes().isEmpty());
    // The letter makes the value unreadable as a number. The column is filled, so the range line
    // is number 1, and the failed conversion adds an error box.
    Set("停办", "矿区编号", "11010A001");
    EXPECT_EQ(Run(2), QStringLiteral("【第一页】\r\n") + Rule(1, kDjh, kKqbh));
    EXPECT_EQ(Error_Boxes().size(), 1);
}

TEST_F(PageCheckDb, PageOneMineNumberOfMoreThanThreeDigits)
{
    // 999 is the largest number that passes and 1000 the first that fails. Shorter numbers pass
    // too, although the message speaks of three digits: the complete registration has 1 here.
    Complete_Registration();
    Set("停办", "所属矿山编号", 999);
    EXPECT_EQ(Run(2), QString());
    Set("停办", "所属矿山编号", 1000);
    EXPECT_EQ(Run(2), QStringLiteral("【第一页】\r\n")
                          + Rule(1, kDjh, QStringLiteral("),矿山基本情况,所属矿山编号应为3位数字。")));
}

TEST_F(PageCheckDb, PageOneRuleWhoseColumnIsMissingCountsAsBrokenAndTheMineNumberAlone)
{
    Complete_Registration();
    // A file without the columns the rules read: each rule is broken once its
    // test fails, the mine-number rule writes nothing, and every distinct
    // error is shown once.
    conn_.Execute("DROP INDEX 停办_矿区编号_所属矿山编号_登记号");
    // SQLite refuses to drop a column that an index still uses, so the index above has to go
    // before this loop.
    for (const char *column : {"中心点Y坐标", "经济类型码", "所属矿山编号"})
        conn_.Execute(QStringLiteral("ALTER TABLE 停办 DROP COLUMN \"%1\"").arg(QString::fromUtf8(column)));
    // Three columns are gone but two lines appear. Of the Y texts only the one for a coordinate
    // not filled in is written, and the mine number shows up solely through the third error box.
    EXPECT_EQ(Run(2), QStringLiteral("【第一页】\r\n") + Rule(1, kDjh, kYMissing) + Rule(2, kDjh, kJjlx));
    EXPECT_EQ(Error_Boxes().size(), 3);
}

TEST_F(PageCheckDb, PageOneNamesFollowTheTableColumnsAndNumberingRunsOn)
{
    Complete_Registration();
    Complete_Registration("3110000082002");
    // The list names 矿区名称 before 矿山名称; the table holds them the other way round.
    Set("停办", "矿区名称", QVariant());
    // Empty text and the Null above it end up in the same list, whichever was set first.
    Set("停办", "矿山名称", QString());
    Set("停办", "停办日期", QVariant(), "3110000082002");
    // 400 is above the limit of 360. This line belongs to the second registration and still comes
    // after both missing lists, because the rules on 停办 run once its lists are written.
    Set("停办", "方位", 400, "3110000082002");
    Set("报告", "未用原因2码", QVariant());
    // The report table is read last, so its line goes back to the first registration and yet
    // carries number 4.
    EXPECT_EQ(Run(2), QStringLiteral("【第一页】\r\n") + Missing(1, kDjh, "矿山名称、矿区名称")
                          + Missing(2, "3110000082002", "停办日期") + Rule(3, "3110000082002", kFw)
                          + Missing(4, kDjh, "未用原因2码"));
}

TEST_F(PageCheckDb, PageOneOnlyRuleLinesStillGetTheHeader)
{
    // A coordinate of 0 counts as filled, so no missing list comes before the rule lines. One row
    // can break several rules, and each takes its own number.
    Complete_Registration();
    Set("停办", "中心点X坐标", 0);
    Set("停办", "中心点Y坐标", 0);
    EXPECT_EQ(Run(2), QStringLiteral("【第一页】\r\n") + Rule(1, kDjh, kXZero) + Rule(2, kDjh, kYZero));
}

TEST_F(PageCheckDb, PageOneReportWithoutRowsAndReportWithoutStoppedRow)
{
    // Without report rows the page writes one general line and no list of columns.
    Complete_Registration();
    conn_.Execute("DELETE FROM 报告");
    EXPECT_EQ(Run(2), QStringLiteral("【第一页】\r\n   1.报告评审情况 基本数据项没有填写。\r\n"));
    // This report's number has no 停办 row, and the report is listed all the same. 报告名称 is filled
    // and therefore absent from the names.
    Insert("报告", {{"登记号", "3110000082005"}, {"报告名称", "x"}});
    const QString text = Run(2);
    // Only the start is compared. It is enough to show the number and that the names follow the
    // table, with 勘查单位 ahead of 报告提交日期.
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("【第一页】\r\n   1.登记号(3110000082005),以下数据没有填写：勘查单位、报告提交日期、")))
        << text.toStdString();
}

// ---------------------------------------------------------------------------
// 【审  核】

TEST_F(PageCheckDb, AuditExampleRuleLineThenMeanRowLine)
{
    Complete_Registration();
    // Metal of 120 against 100 breaks rule 2 by itself, as ore stays at 80 against 100.
    conn_.Execute("UPDATE 资源储量 SET 金属量1 = 120, 金属量2 = 100");
    // A second ore type under the same registration, mineral code and object makes two groups
    // without a mean row, which is what the last line reports.
    Insert("质量", {{"登记号", kDjh},
                    {"矿产代码", 11001},
                    {"统计对象", 0},
                    {"矿石类型", "10002"},
                    {"矿石品级", "1"},
                    {"组分名", "灰分"},
                    {"组分值", 10.0},
                    {"组分单位", "%"}});
    // The mean-row line has 、 after its number where other lines have a full stop, and it ends in
    // CR LF, so it is spelled out here.
    EXPECT_EQ(Run(3), QStringLiteral("【审  核】\r\n") + Zycl(1, kDjh, 2)
                          + QStringLiteral(
                              "   2、登记号(3110000082001),矿产代码(11001),统计对象(0)缺少相应的质量均值记录。\r\n"));
}

TEST_F(PageCheckDb, AuditReserveRowRules)
{
    // The quality row of the complete registration stays in place. It is a single group and gives
    // no line of its own, so the reserve rules alone decide the result.
    Complete_Registration();
    conn_.Execute("DELETE FROM 资源储量");
    const QVariant N;
    // Columns: 储量类型, 基础储量类型, 资源量类型, 金属量1, 矿石量1, 金属量2, 矿石量2, 金属量3, 矿石量3.
    const struct {
        // The digit pairs a code with its amounts: c1 with metal m1 and ore o1, c2 with m2 and o2,
        // c3 with m3 and o3. Rules 2 to 4 compare the first pair with the second, and equal
        // amounts pass. When either metal amount is Null, the ore amounts are still compared.
        QVariant c1, c2, c3, m1, o1, m2, o2, m3, o3;
        // Listed in the order in which the lines appear. Rule 5 needs all six amounts to be 0.
        // Rule 6 looks at the codes and the metal amounts and ignores ore, which is why ore of 1
        // with codes "0" still gives rules 1 and 6.
        QList<int> rules;
    } cases[] = {
        {"111", "111b", N, 10, 10, 10, 10, N, N, {}},   // equal amounts
        {"111", "111b", N, 10, 11, 10, 10, N, N, {2}},  // ore above
        {"111", "111b", N, 10, 11, N, 10, N, N, {2}},   // metal pair left out
        {"111", "111b", N, 10, 9, N, 10, N, N, {}},
        {"122", "122b", N, 12, 1, 11, 1, N, N, {3}},
        {"121", "121b", N, 12, 1, 11, 1, N, N, {4}},
        {"121", "122b", N, 12, 1, 11, 1, N, N, {}},  // mixed codes: none of rules 2-4
        {N, N, N, 0, 0, 0, 0, 0, 0, {5, 6}},
        {N, N, N, 0, 0, 0, N, 0, 0, {6}},  // a Null amount keeps rule 5 out
        {N, "111b", N, 0, 0, 0, 0, 0, 0, {5}},
        {N, N, N, 0, 1, N, 1, 0, 1, {}},          // Null metal keeps rule 6 out
        {"0", N, "0", 0, 1, 0, 1, 0, 1, {1, 6}},  // codes reading as 0 are no codes of the list
        {"abc", N, N, 1, 1, N, N, N, N, {1}},
        {"111B", N, N, 1, 1, N, N, N, N, {1}},  // case counts
        {"111b", N, N, 1, 1, N, N, N, N, {}},   // accepted in the reserve column
        {N, "2M11", "333", N, N, 1, 1, 1, 1, {}},
        {N, "2M31", N, N, N, 1, 1, N, N, {1}},
        {N, N, "335", N, N, N, N, 1, 1, {1}},
    };
    int i = 0;
    for (const auto &c : cases) {
        // Each case must be the sole reserve row, or findings of the case before would be counted
        // in.
        conn_.Execute("DELETE FROM 资源储量");
        Insert("资源储量", {{"登记号", kDjh},
                            {"矿产代码", 11001},
                            {"统计对象", 0},
                            {"储量类型", c.c1},
                            {"基础储量类型", c.c2},
                            {"资源量类型", c.c3},
                            {"金属量1", c.m1},
                            {"矿石量1", c.o1},
                            {"金属量2", c.m2},
                            {"矿石量2", c.o2},
                            {"金属量3", c.m3},
                            {"矿石量3", c.o3}});
        QString expected;
        int n = 0;
        for (int rule : c.rules)
            expected += Zycl(++n, kDjh, rule);
        if (!expected.isEmpty())
            expected.prepend(QStringLiteral("【审  核】\r\n"));
        // Names the failing case by its position in the table, starting at 0.
        SCOPED_TRACE(i++);
        EXPECT_EQ(Run(3), expected);
    }
}

TEST_F(PageCheckDb, AuditReserveRowWithoutMineralCodeAndWithTextAmount)
{
    Complete_Registration();
    // Code x is not on the list and breaks rule 1. The missing mineral code leaves empty brackets
    // in the line and does not suppress the finding.
    conn_.Execute("UPDATE 资源储量 SET 矿产代码 = NULL, 储量类型 = 'x'");
    EXPECT_EQ(Run(3), QStringLiteral("【审  核】\r\n") + Zycl(1, kDjh, 1, QString()));
    // The metal amounts are 0 and 0 and would pass, so the line comes from the ore amount alone.
    // Text that cannot be read as a number shows an error box and counts as breaking the rule.
    conn_.Execute("UPDATE 资源储量 SET 矿产代码 = 11001, 储量类型 = '111', 矿石量1 = 'abc'");
    EXPECT_EQ(Run(3), QStringLiteral("【审  核】\r\n") + Zycl(1, kDjh, 2));
    EXPECT_EQ(Error_Boxes().size(), 1);
}

TEST_F(PageCheckDb, AuditRequiredColumnsOfRegistrationAndQuality)
{
    // Columns from two tables are emptied to show the two forms of the missing line. The one for
    // 质量 also gives the mineral code and has no comma after the closing bracket, so Missing cannot
    // build it.
    Complete_Registration();
    Set("登记", "审定意见", QVariant());
    Set("登记", "审定日期", QString());
    Set("质量", "组分单位", QVariant());
    EXPECT_EQ(Run(3), QStringLiteral("【审  核】\r\n") + Missing(1, kDjh, "审定意见、审定日期")
                          + QStringLiteral("   2.登记号(3110000082001),矿产代码(11001)以下数据没有填写：组分单位\r\n"));
}

TEST_F(PageCheckDb, AuditNoRowsLines)
{
    // Emptying 登记 and 质量 and raising ore to 120 against 100 gives three of the page's parts one
    // line each, which shows their order: registration, reserve rules, quality.
    Complete_Registration();
    conn_.Execute("DELETE FROM 登记");
    conn_.Execute("DELETE FROM 质量");
    conn_.Execute("UPDATE 资源储量 SET 矿石量1 = 120");
    EXPECT_EQ(Run(3), QStringLiteral("【审  核】\r\n   1.核查数据均没有填写。\r\n") + Zycl(2, kDjh, 2)
                          + QStringLiteral("   3.残留矿产资源储量数据没有填写。\r\n"));
    // Without 资源储量 rows part 2 writes nothing.
    conn_.Execute("DELETE FROM 资源储量");
    // With the reserve line gone the quality line moves up from 3 to 2, so numbers are given out
    // as lines are written and leave no gaps.
    EXPECT_EQ(Run(3),
              QStringLiteral("【审  核】\r\n   1.核查数据均没有填写。\r\n   2.残留矿产资源储量数据没有填写。\r\n"));
}

TEST_F(PageCheckDb, AuditWithoutReserveAndQualityTablesEndsWithTheNoRowsLine)
{
    // 登记 stays complete, so part 1 is silent and the remaining line is number 1.
    Complete_Registration();
    conn_.Execute("DROP TABLE 资源储量");
    conn_.Execute("DROP TABLE 质量");
    // Parts 2 and 4 end after their error; part 3 says its table has no rows.
    EXPECT_EQ(Run(3), QStringLiteral("【审  核】\r\n   1.残留矿产资源储量数据没有填写。\r\n"));
    // One box for each part that failed to read its table: the reserve rules, the quality columns
    // and the mean rows.
    EXPECT_EQ(Error_Boxes().size(), 3);
    // The coordinates page still follows.
    Set("坐标", "矿权坐标", QVariant());
    // The whole check runs this time, so the text begins with the audit page and only its end is
    // compared. A failed part of one page does not stop the next page.
    EXPECT_TRUE(Run().endsWith(QStringLiteral("【坐  标】\r\n") + Missing(1, kDjh, "矿权坐标")));
}

TEST_F(PageCheckDb, AuditMeanRows)
{
    Complete_Registration();
    // Component, value and unit are the same in each row, so rows differ only in key, type, grade
    // and the mean flag. -1 marks a mean row and 0 an ordinary one.
    const auto quality = [&](const QString &djh, int kc, int tj, const QString &lx, const QString &pj, int mean) {
        Insert("质量", {{"登记号", djh},
                        {"矿产代码", kc},
                        {"统计对象", tj},
                        {"矿石类型", lx},
                        {"矿石品级", pj},
                        {"组分名", "Fe"},
                        {"组分值", 30.0},
                        {"组分单位", "%"},
                        {"均值标识", mean}});
    };
    // Takes mineral code and object as text because they are expected exactly as they appear in
    // the line.
    const auto line = [](int n, const QString &djh, const QString &kc, const QString &tj) {
        return QStringLiteral("   %1、登记号(").arg(n) + djh + QStringLiteral("),矿产代码(") + kc
               + QStringLiteral("),统计对象(") + tj + QStringLiteral(")缺少相应的质量均值记录。\r\n");
    };
    conn_.Execute("DELETE FROM 质量");
    // Key A: two types, no mean row: a line. Several component rows of one group count once.
    quality(kDjh, 11001, 0, "10001", "1", 0);
    // Registration, mineral code and object form the key, while type and grade tell the groups
    // within it apart. This row repeats the one above exactly, so key A has two groups rather than
    // three.
    quality(kDjh, 11001, 0, "10001", "1", 0);
    quality(kDjh, 11001, 0, "10002", "1", 0);
    // Key B: one group and its mean row: no line.
    quality(kDjh, 12001, 1, "1", "2", 0);
    // The mean row has a type and grade of its own. If it did not count as the mean, key B would
    // have two groups and get a line.
    quality(kDjh, 12001, 1, "平均", "平均", -1);
    // Key C: one group alone: no line.
    quality(kDjh, 12001, 2, "1", "2", 0);
    // Key D, the last of the table: two grades, no mean: a line.
    quality("3110000082002", 13001, 0, "1", "1", 0);
    // No further key follows to show that this one has ended, so the check has to judge it after
    // the last row. Losing that step would drop the second expected line.
    quality("3110000082002", 13001, 0, "1", "2", 0);
    EXPECT_EQ(Run(3),
              QStringLiteral("【审  核】\r\n") + line(1, kDjh, "11001", "0") + line(2, "3110000082002", "13001", "0"));
    // A mean row added to key A removes its line.
    quality(kDjh, 11001, 0, "x", "x", -1);
    // The mean row is recognised by its flag, not by the word 平均, since type and grade are x here.
    // It was inserted after key D and still counts for key A, so the order of insertion does not
    // matter.
    EXPECT_EQ(Run(3), QStringLiteral("【审  核】\r\n") + line(1, "3110000082002", "13001", "0"));
}

TEST_F(PageCheckDb, AuditMeanRowKeyWithoutMineralCodeKeepsThePreviousValue)
{
    // Two types without a mean row would give a line in any case. What is tested is the mineral
    // code, which is Null in both rows.
    Complete_Registration();
    conn_.Execute("DELETE FROM 质量");
    Insert("质量", {{"登记号", kDjh},
                    {"矿产代码", QVariant()},
                    {"统计对象", 0},
                    {"矿石类型", "1"},
                    {"矿石品级", "1"},
                    {"组分名", "Fe"},
                    {"组分值", 1.0},
                    {"组分单位", "%"}});
    Insert("质量", {{"登记号", kDjh},
                    {"矿产代码", QVariant()},
                    {"统计对象", 0},
                    {"矿石类型", "2"},
                    {"矿石品级", "1"},
                    {"组分名", "Fe"},
                    {"组分值", 1.0},
                    {"组分单位", "%"}});
    // No earlier key has supplied a mineral code, so the value kept is empty and the brackets show
    // nothing. Registration and object are still read from the row.
    EXPECT_EQ(
        Run(3),
        QStringLiteral("【审  核】\r\n   1、登记号(3110000082001),矿产代码(),统计对象(0)缺少相应的质量均值记录。\r\n"));
    // The same failure is shown once, not once per row.
    EXPECT_EQ(Error_Boxes().size(), 1);
}

// ---------------------------------------------------------------------------
// 【坐  标】

TEST_F(PageCheckDb, CoordinatesPage)
{
    Complete_Registration();
    // An area of 0 is a value, not a gap, so the page stays silent.
    Set("坐标", "矿权面积", 0);
    Set("坐标", "计算面积", 0);
    EXPECT_EQ(Run(4), QString());
    Set("坐标", "计算坐标", QString());
    Set("坐标", "计算面积", QVariant());
    // The areas and coordinates are named in the table's order, with 计算面积 first, although 计算坐标 was
    // emptied first. 矿权面积 is still 0 and is not listed.
    EXPECT_EQ(Run(4), QStringLiteral("【坐  标】\r\n") + Missing(1, kDjh, "计算面积、计算坐标"));
    conn_.Execute("DELETE FROM 坐标");
    // The table holds a row, but one of another registration kind. It does not count, so the page
    // reports the table as having no data.
    Insert("坐标", {{"登记号", "2110000082001"}});
    EXPECT_EQ(Run(4), QStringLiteral("【坐  标】\r\n   1.勘查区块基本数据项均没填写。\r\n"));
}

// ---------------------------------------------------------------------------

TEST_F(PageCheckDb, CountCheckRecords)
{
    // Two rows are now in 登记, and the count of 1 shows that the number beginning with 2 is left
    // out.
    Complete_Registration();
    Insert("登记", {{"登记号", "2110000082001"}});
    bool has = false;
    // 77 is a value the count cannot reach here, so a later 77 proves that the function did not
    // write to it.
    qint32 count = 77;
    Count_Check_Records(conn_, "登记", has, count);
    EXPECT_TRUE(has);
    EXPECT_EQ(count, 1);
    // Set back to 77 because the call above replaced it with 1.
    count = 77;
    Count_Check_Records(conn_, "查明", has, count);
    EXPECT_FALSE(has);
    EXPECT_EQ(count, 77);  // kept when there are none
    // A table that does not exist is reported in an error box and then answered like an empty one.
    // The single box also shows that the two calls before raised no error.
    Count_Check_Records(conn_, "没有的表", has, count);
    EXPECT_FALSE(has);
    EXPECT_EQ(Error_Boxes().size(), 1);
}
