// The navigator's lists and trees built from the fixture database: texts,
// keys, tags, order and new-record leaves, the query conditions and the
// number of queries a build costs.
#include <QTreeWidget>

#include "db/database.h"
#include "nav_fixture.h"
#include "navigation/nav_lists.h"
#include "navigation/query_filter.h"
#include "services/globals.h"

namespace {

// Each number serves as text, key and tag alike, as in "3130100082001 [3130100082001]
// {3130100082001}".
QStringList Regs(std::initializer_list<const char *> numbers)
{
    QStringList lines;
    for (const char *n : numbers)
        lines << QStringLiteral("%1 [%1] {%1}").arg(QString::fromUtf8(n));
    return lines;
}

// Builds the lines for leaves of a mining-area tree, whose keys carry a leading C. An entry
// starting with "..." stands for a new-record leaf, the rest being its mine's key: "...K01 2" at
// depth 2 becomes four blanks and "... [CK01 2新登记] {...}".
QStringList Leaves(std::initializer_list<const char *> numbers, int depth)
{
    QStringList lines;
    const QString indent(depth * 2, QLatin1Char(' '));
    for (const char *n : numbers) {
        const QString s = QString::fromUtf8(n);
        lines << (s.startsWith(QLatin1String("...")) ? indent + QStringLiteral("... [C%1新登记] {...}").arg(s.mid(3))
                                                     : indent + QStringLiteral("%1 [C%1] {%1}").arg(s));
    }
    return lines;
}

class NavListsTest : public NavDbTest {
protected:
    // One tree is filled again and again within a test, so a fill that failed to remove the
    // earlier nodes would show up in the next comparison.
    QTreeWidget tree_;
};

// The list comes from 停办, so 3130102082099, which has only a 登记 row, is missing. The numbers sort
// as text, which puts the one beginning with 2 first.
TEST_F(NavListsTest, RegistrationListOfTingbanInOrderWithNewRecordNodeLast)
{
    Fill_Djh_List(&tree_, {});
    QStringList expected =
        Regs({"2130102082001", "3000000082001", "3110101082001", "3130000082001", "3130100082001", "3130102072001",
              "3130102082001", "3130102082002", "3130102082003", "3130102082004", "3130102082005", "3130102082006",
              "3130102082007", "3130104082001", "3130202082001", "3999999082001"});
    expected << QStringLiteral("... [] {...}");
    EXPECT_EQ(Dump(&tree_), expected);
}

// Only 停办 is emptied; the rows left in 登记 must not bring any node back. The region and mining-area
// trees have no new-record node of their own, so they end up with no nodes, the "..." of the
// preceding fill included.
TEST_F(NavListsTest, EmptyDatabaseGivesOnlyTheNewRecordNode)
{
    DB_Conn->Execute(QStringLiteral("DELETE FROM 停办"));
    Fill_Djh_List(&tree_, {});
    EXPECT_EQ(Dump(&tree_), QStringList{QStringLiteral("... [] {...}")});
    Fill_Region_Tree(&tree_, {});
    EXPECT_EQ(tree_.topLevelItemCount(), 0);
    Fill_Ks_Tree(&tree_, nullptr, {});
    EXPECT_EQ(tree_.topLevelItemCount(), 0);
}

TEST_F(NavListsTest, RegionTreeOfProvincesCitiesAndCounties)
{
    Fill_Region_Tree(&tree_, {});
    // A registration filed under a city code gives a county node with the
    // city's code and name, one filed under a province code a chain of the
    // province's; the code missing from cb08 and the Null code are left out.
    const QStringList expected = {
        QStringLiteral("北京市( 110000) [A110000]"),     QStringLiteral("  市辖区( 110100) [B110100]"),
        QStringLiteral("    东城区( 110101) [C110101]"), QStringLiteral("河北省( 130000) [A130000]"),
        QStringLiteral("  河北省( 130000) [B130000]"),   QStringLiteral("    河北省( 130000) [C130000]"),
        QStringLiteral("  石家庄市( 130100) [B130100]"), QStringLiteral("    石家庄市( 130100) [C130100]"),
        QStringLiteral("    长安区( 130102) [C130102]"), QStringLiteral("    桥西区( 130104) [C130104]"),
        QStringLiteral("  唐山市( 130200) [B130200]"),   QStringLiteral("    路南区( 130202) [C130202]"),
    };
    EXPECT_EQ(Dump(&tree_), expected);
}

// The code must match as a whole, unlike the region condition of a query, which matches leading
// digits. County 130102 lists nine registrations, among them those without a mining area or mine
// number. These lists have no "..." node, so 130105, under which nothing is filed, gives an empty
// tree.
TEST_F(NavListsTest, RegistrationsOfExactlyOneRegionCode)
{
    struct Case {
        const char *code;
        QStringList expected;
    };
    const Case cases[] = {
        {"130102", Regs({"2130102082001", "3130102072001", "3130102082001", "3130102082002", "3130102082003",
                         "3130102082004", "3130102082005", "3130102082006", "3130102082007"})},
        {"130100", Regs({"3130100082001"})},  // the city's own, not its counties'
        {"130000", Regs({"3130000082001"})},
        {"999999", Regs({"3999999082001"})},
        {"130105", {}},
    };
    for (const Case &c : cases) {
        Fill_Region_Djh_List(&tree_, QString::fromUtf8(c.code), {});
        EXPECT_EQ(Dump(&tree_), c.expected) << c.code;
    }
}

// Passing a region code limits the tree to that region and turns on the new-record leaves. Such a
// leaf stands right after the mine's first registration. Mine 2 has three registrations and mine
// 10 has two (3130102072001 and 3130102082003), so both get one; mine 1 of K02 in region 130104
// has a single registration and gets none.
TEST_F(NavListsTest, MiningAreaTreeOfOneRegionHasOneNewRecordLeafPerMineWithSeveral)
{
    const QString code = QStringLiteral("130102");
    Fill_Ks_Tree(&tree_, &code, {});
    QStringList expected = {QStringLiteral("甲矿区 [AK01] {K01}"), QStringLiteral("  二号矿 [BK01 2] {2}")};
    expected << Leaves({"3130102082001", "...K01 2", "3130102082002", "3130102082004"}, 2);
    // Mine 10 after mine 2: mines go in the order of their numbers.
    expected << QStringLiteral("  十号矿 [BK01 10] {10}");
    expected << Leaves({"3130102072001", "...K01 10", "3130102082003"}, 2);
    EXPECT_EQ(Dump(&tree_), expected);

    const QString single = QStringLiteral("130104");
    Fill_Ks_Tree(&tree_, &single, {});
    EXPECT_EQ(Dump(&tree_), QStringList({QStringLiteral("乙矿区 [AK02] {K02}"), QStringLiteral("  一号矿 [BK02 1] {1}"),
                                         QStringLiteral("    3130104082001 [C3130104082001] {3130104082001}")}));
}

// A null region pointer means all regions. The tree does not depend on cb08, so K07 with the
// unknown code 999999 and K08 with a Null code appear here although the region tree leaves them
// out. 3130102082007 is absent for lack of a mine number, which leaves K02 with only the
// registration of county 130104.
TEST_F(NavListsTest, MiningAreaTreeOfAllHasNoNewRecordLeaves)
{
    Fill_Ks_Tree(&tree_, nullptr, {});
    QStringList expected = {QStringLiteral("甲矿区 [AK01] {K01}"), QStringLiteral("  二号矿 [BK01 2] {2}")};
    expected << Leaves({"3130102082001", "3130102082002", "3130102082004"}, 2);
    expected << QStringLiteral("  十号矿 [BK01 10] {10}") << Leaves({"3130102072001", "3130102082003"}, 2);
    const char *others[][4] = {
        {"K02", "乙矿区", "一号矿", "3130104082001"}, {"K03", "丙矿区", "丙一矿", "3130100082001"},
        {"K04", "丁矿区", "丁一矿", "3130000082001"}, {"K05", "戊矿区", "戊一矿", "3130202082001"},
        {"K06", "己矿区", "己一矿", "3110101082001"}, {"K07", "庚矿区", "庚一矿", "3999999082001"},
        {"K08", "辛矿区", "辛一矿", "3000000082001"}};
    // Each of these areas has one mine, numbered 1, with one registration, so every entry expands
    // to three lines: area, mine and leaf.
    for (const auto &o : others) {
        const QString area = QString::fromUtf8(o[0]);
        expected << QStringLiteral("%1 [A%2] {%2}").arg(QString::fromUtf8(o[1]), area)
                 << QStringLiteral("  %1 [B%2 1] {1}").arg(QString::fromUtf8(o[2]), area)
                 << QStringLiteral("    %1 [C%1] {%1}").arg(QString::fromUtf8(o[3]));
    }
    EXPECT_EQ(Dump(&tree_), expected);
}

// Text and tag trade places between the two display settings, while the key stays the same, so a
// node can still be found by key after a swap.
TEST_F(NavListsTest, CodesDisplayAndSwapExchangeCodesAndNames)
{
    const QString code = QStringLiteral("130102");
    View_Mode = QStringLiteral("0");
    Fill_Ks_Tree(&tree_, &code, {});
    const QStringList codes = Dump(&tree_);
    EXPECT_EQ(codes.mid(0, 3),
              QStringList({QStringLiteral("K01 [AK01] {甲矿区}"), QStringLiteral("  2 [BK01 2] {二号矿}"),
                           QStringLiteral("    3130102082001 [C3130102082001] {3130102082001}")}));
    EXPECT_EQ(codes.at(3), QStringLiteral("    ... [CK01 2新登记] {...}"));

    // Swapping a tree built with names gives the tree built with codes, and back.
    View_Mode = QStringLiteral("1");
    Fill_Ks_Tree(&tree_, &code, {});
    const QStringList names = Dump(&tree_);
    // The swap works on the nodes already built. Leaves carry the same string as text and tag, so
    // they look unchanged, and a second swap restores the first state.
    Swap_Node_Texts(&tree_);
    EXPECT_EQ(Dump(&tree_), codes);
    Swap_Node_Texts(&tree_);
    EXPECT_EQ(Dump(&tree_), names);

    // Anything but "0" shows names; an empty name shows as an empty text.
    View_Mode.clear();
    // With the name Null the area node shows an empty text but keeps its code as tag. After the
    // swap the tag is empty yet still present, hence the {} in the expected line.
    DB_Conn->Execute(QStringLiteral("UPDATE 停办 SET 矿区名称 = NULL WHERE 矿区编号 = 'K01'"));
    Fill_Ks_Tree(&tree_, &code, {});
    EXPECT_EQ(Dump(&tree_).first(), QStringLiteral(" [AK01] {K01}"));
    Swap_Node_Texts(&tree_);
    EXPECT_EQ(Dump(&tree_).first(), QStringLiteral("K01 [AK01] {}"));
}

TEST_F(NavListsTest, QueryConditionsSelectTheRegistrations)
{
    // Two rows of mineral 10101 for one registration check that a mineral condition lists the
    // registration once and not once per matching row.
    Add_Reserve(QStringLiteral("3130102082001"), 10101, 1);
    Add_Reserve(QStringLiteral("3130102082001"), 10101, 2);
    Add_Reserve(QStringLiteral("3130102082001"), 10201, 3);
    Add_Reserve(QStringLiteral("3130104082001"), 10101, 1);
    Add_Reserve(QStringLiteral("3130202082001"), 10201, 1);

    struct Case {
        const char *what;
        Query_Filter filter;
        QStringList expected;
    };
    // Starts from an empty filter and lets the case set only the fields it is about.
    auto f = [](auto set) {
        Query_Filter filter;
        set(filter);
        return filter;
    };
    // The thirteen registrations whose region code begins with 13. Of the sixteen in 停办 this
    // leaves out the Null code, 110101 and 999999.
    const QStringList all13 = {"2130102082001", "3130000082001", "3130100082001", "3130102072001", "3130102082001",
                               "3130102082002", "3130102082003", "3130102082004", "3130102082005", "3130102082006",
                               "3130102082007", "3130104082001", "3130202082001"};
    // An expected list of just "*" stands for the unfiltered list: a holder made of blanks counts
    // as no condition. A mineral that is not a number, by contrast, selects nothing rather than
    // everything.
    const Case cases[] = {
        {"year", f([](Query_Filter &q) { q.Year = "2007"; }), {"3130102072001"}},
        {"number part", f([](Query_Filter &q) { q.Number = "3130104"; }), {"3130104082001"}},
        {"holder part", f([](Query_Filter &q) { q.Holder = "张三"; }), {"3130102082001", "3130102082004"}},
        {"holder with a quote", f([](Query_Filter &q) { q.Holder = "王'五"; }), {"3130102082003"}},
        {"blank holder", f([](Query_Filter &q) { q.Holder = "  "; }), {"*"}},
        {"area name", f([](Query_Filter &q) { q.Area_Name = "乙"; }), {"3130102082007", "3130104082001"}},
        {"mine name", f([](Query_Filter &q) { q.Mine_Name = "十号"; }), {"3130102072001", "3130102082003"}},
        {"province", f([](Query_Filter &q) { q.Region = "13"; }), all13},
        {"city", f([](Query_Filter &q) { q.Region = "1302"; }), {"3130202082001"}},
        {"county", f([](Query_Filter &q) { q.Region = "130104"; }), {"3130104082001"}},
        {"area number",
         f([](Query_Filter &q) { q.Area_Number = "K0"; }),
         {"3000000082001", "3110101082001", "3130000082001", "3130100082001", "3130102072001", "3130102082001",
          "3130102082002", "3130102082003", "3130102082004", "3130102082007", "3130104082001", "3130202082001",
          "3999999082001"}},
        {"mineral, several rows", f([](Query_Filter &q) { q.Mineral = "10101"; }), {"3130102082001", "3130104082001"}},
        {"mineral and region",
         f([](Query_Filter &q) {
             // Mineral 10101 alone also finds 3130104082001; the region takes it out, which shows
             // that the conditions are joined with AND.
             q.Mineral = "10101";
             q.Region = "130102";
         }),
         {"3130102082001"}},
        {"mineral not digits", f([](Query_Filter &q) { q.Mineral = "1o1"; }), {}},
        {"every condition",
         f([](Query_Filter &q) {
             // 3130102082004 meets all of these conditions except the mineral, since it has no
             // reserve rows, so only 3130102082001 remains.
             q.Year = "2008";
             q.Number = "31301";
             q.Holder = "张";
             q.Area_Name = "甲";
             q.Mine_Name = "二";
             q.Region = "1301";
             q.Area_Number = "K01";
             q.Mineral = "10201";
         }),
         {"3130102082001"}},
    };
    Fill_Djh_List(&tree_, {});
    QStringList everyone = Dump(&tree_);
    // The closing "..." node is taken off here and from each result below, so that the two lists
    // compare registrations only.
    everyone.removeLast();
    for (const Case &c : cases) {
        Fill_Djh_List(&tree_, c.filter);
        QStringList got = Dump(&tree_);
        // The new-record node must stay last under every filter, even one that selects no
        // registration.
        ASSERT_EQ(got.takeLast(), QStringLiteral("... [] {...}")) << c.what;
        QStringList expected;
        if (c.expected == QStringList{"*"})
            expected = everyone;
        else
            for (const QString &n : c.expected)
                expected << QStringLiteral("%1 [%1] {%1}").arg(n);
        EXPECT_EQ(got, expected) << c.what;
    }
}

TEST_F(NavListsTest, QueryConditionsApplyToTreesAndRegionLists)
{
    Add_Reserve(QStringLiteral("3130102082001"), 10101, 1);
    Add_Reserve(QStringLiteral("3130102082001"), 10101, 2);
    Query_Filter mineral;
    mineral.Mineral = QStringLiteral("10101");
    const QString code = QStringLiteral("130102");

    // Mine 2 has three registrations, but only one passes the mineral condition. The new-record
    // leaf depends on the registrations selected, not on those stored, so none appears.
    Fill_Ks_Tree(&tree_, &code, mineral);
    EXPECT_EQ(Dump(&tree_), QStringList({QStringLiteral("甲矿区 [AK01] {K01}"), QStringLiteral("  二号矿 [BK01 2] {2}"),
                                         QStringLiteral("    3130102082001 [C3130102082001] {3130102082001}")}));
    Fill_Region_Djh_List(&tree_, code, mineral);
    EXPECT_EQ(Dump(&tree_), Regs({"3130102082001"}));
    Fill_Region_Tree(&tree_, mineral);
    EXPECT_EQ(Dump(&tree_),
              QStringList({QStringLiteral("河北省( 130000) [A130000]"), QStringLiteral("  石家庄市( 130100) [B130100]"),
                           QStringLiteral("    长安区( 130102) [C130102]")}));

    // Region 1302 selects only 3130202082001, filed under 130202. The region tree therefore
    // shrinks to the single chain of province, city and county leading to it.
    Query_Filter city;
    city.Region = QStringLiteral("1302");
    Fill_Region_Tree(&tree_, city);
    EXPECT_EQ(Dump(&tree_),
              QStringList({QStringLiteral("河北省( 130000) [A130000]"), QStringLiteral("  唐山市( 130200) [B130200]"),
                           QStringLiteral("    路南区( 130202) [C130202]")}));
    // Three lines are the area K05, its mine and the one registration.
    Fill_Ks_Tree(&tree_, nullptr, city);
    EXPECT_EQ(Dump(&tree_).size(), 3);
    // The list's own code 130102 and the condition 1302 apply together; no code can meet both, so
    // the list is empty.
    Fill_Region_Djh_List(&tree_, code, city);
    EXPECT_EQ(tree_.topLevelItemCount(), 0);
}

TEST_F(NavListsTest, EachBuildIsOneQueryWhateverTheNumberOfRegistrations)
{
    const QString code = QStringLiteral("130102");
    Query_Filter mineral;
    mineral.Mineral = QStringLiteral("10101");
    // The counter keeps running across calls, so the cost of a build is the difference between its
    // values before and after.
    auto cost = [&](auto build) {
        const long long before = Navigator_Query_Count();
        build();
        return Navigator_Query_Count() - before;
    };
    // Covers the four builders, with the mining-area tree built once for a region and once for
    // all.
    auto costs = [&] {
        return QList<long long>{
            cost([&] { Fill_Djh_List(&tree_, mineral); }), cost([&] { Fill_Region_Tree(&tree_, mineral); }),
            cost([&] { Fill_Region_Djh_List(&tree_, code, mineral); }),
            cost([&] { Fill_Ks_Tree(&tree_, &code, mineral); }), cost([&] { Fill_Ks_Tree(&tree_, nullptr, {}); })};
    };
    // No reserve rows exist yet, so the builds with the mineral condition select nothing at this
    // point. The comparison with the second call shows that selecting hundreds of registrations
    // costs no more.
    EXPECT_EQ(costs(), QList<long long>({1, 1, 1, 1, 1}));
    Transaction t(*DB_Conn);
    // The numbers run from 3130102100000 to 3130102100299 and do not meet those of the fixture.
    // The remainders by 7 and 5 spread the rows over 35 pairs of area and mine.
    for (int i = 0; i < 300; ++i) {
        Add({QStringLiteral("3130102%1").arg(i + 100000), 130102, QStringLiteral("M%1").arg(i % 7), "m", i % 5, "n",
             "h"});
        // Without a reserve row of mineral 10101 the new registrations would not pass the
        // condition, and the filtered builds would stay empty.
        Add_Reserve(QStringLiteral("3130102%1").arg(i + 100000), 10101, 1);
    }
    t.Commit();
    EXPECT_EQ(costs(), QList<long long>({1, 1, 1, 1, 1}));
}

// The error reaches the caller, and the nodes of the earlier, successful fill are gone too, so a
// failed build cannot leave an outdated list on show. The first assertion makes sure that there
// was something to remove.
TEST_F(NavListsTest, DatabaseErrorLeavesTheTreeEmpty)
{
    Fill_Djh_List(&tree_, {});
    ASSERT_GT(tree_.topLevelItemCount(), 0);
    DB_Conn->Execute(QStringLiteral("DROP TABLE 停办"));
    EXPECT_THROW(Fill_Djh_List(&tree_, {}), Db_Error);
    EXPECT_EQ(tree_.topLevelItemCount(), 0);
}

}  // namespace

// The region condition is a range on the code where the code is a six-digit
// number, and the text comparison elsewhere: it selects exactly the codes
// whose decimal text begins with the typed digits, whatever is stored.
TEST_F(NavListsTest, RegionConditionSelectsTheCodesItsTextBeginsWith)
{
    // The fixture's codes are joined by values of other shapes: shorter and longer numbers,
    // fractions, text, Null and a negative. For "1301", a plain range from 130100 to 130199 would
    // miss 1301, 13010000, 130199.75 and 1301x, all of which begin with the typed digits.
    const QVariant stored[] = {130100,
                               130199,
                               130200,
                               129999,
                               1301,
                               13010000,
                               130100.5,
                               130199.75,
                               QStringLiteral("abc"),
                               QStringLiteral("1301x"),
                               QVariant(),
                               -130100,
                               139999,
                               140000,
                               13,
                               100000,
                               999999,
                               0,
                               1300000};
    // Padding the serial to eleven digits gives unique numbers of the usual thirteen, from
    // 3900000000001 on.
    int serial = 0;
    for (const QVariant &code : stored)
        DB_Conn->Execute(QStringLiteral("INSERT INTO 停办 (登记号, 行政区代码) VALUES (?, ?)"),
                         {QStringLiteral("39%1").arg(++serial, 11, 10, QLatin1Char('0')), code});
    // The inputs cover every length up to seven digits as well as text that is no plain number;
    // "-13", for instance, has to find -130100.
    for (const char *typed : {"1", "13", "130", "1301", "13010", "130100", "130199", "1302", "9", "99999", "999999",
                              "0", "013", "1.3", "-13", "1300000", "abc"}) {
        Query_Filter filter;
        filter.Region = QString::fromUtf8(typed);
        Fill_Djh_List(&tree_, filter);
        QStringList got = Dump(&tree_);
        got.removeLast();  // the new-record node
        QStringList expected;
        // The expected list is computed by the database itself with a plain LIKE, so it takes in
        // the fixture's rows too. Null codes never match, because LIKE on Null yields Null.
        Recordset r = DB_Conn->Query(
            QStringLiteral("SELECT 登记号 FROM 停办 WHERE 行政区代码 LIKE ? || '%' ORDER BY 登记号"), {filter.Region});
        for (r.Move_First(); !r.Eof(); r.Move_Next())
            expected << QStringLiteral("%1 [%1] {%1}").arg(r.Value(0).toString());
        EXPECT_EQ(got, expected) << typed;
    }
}

// A search whose condition reads columns of 停办 that the index a list is
// ordered by does not hold reads the table from end to end and sorts what
// it selects: walking the index would fetch the rows one by one in its
// order. A county's or city's region condition uses the index on the code.
TEST_F(NavListsTest, SearchesReadingRowsSortInsteadOfWalkingAnIndex)
{
    // Returns the SQL form of the filter, which the statement builders below take, so the plans
    // can be examined without filling a tree.
    auto f = [](auto set) {
        Query_Filter filter;
        set(filter);
        return Filter_Condition(filter);
    };
    const Filter_Sql holder = f([](Query_Filter &q) { q.Holder = QStringLiteral("张"); });
    const Filter_Sql mineName = f([](Query_Filter &q) { q.Mine_Name = QStringLiteral("矿"); });
    const Filter_Sql province = f([](Query_Filter &q) { q.Region = QStringLiteral("13"); });
    const Filter_Sql county = f([](Query_Filter &q) { q.Region = QStringLiteral("130102"); });
    const Filter_Sql city = f([](Query_Filter &q) { q.Region = QStringLiteral("1301"); });
    const Filter_Sql number = f([](Query_Filter &q) { q.Number = QStringLiteral("313"); });
    const Filter_Sql none;
    // SQLite gives this name to the index it creates by itself for a primary key or unique
    // constraint. A change to the table's constraints can change the name or its number.
    const QString djhIndex = QStringLiteral("INDEX sqlite_autoindex_停办_1");
    const QString ksIndex = QStringLiteral("INDEX 停办_矿区编号_所属矿山编号_登记号");
    const QString regionIndex = QStringLiteral("INDEX 停办_行政区代码");
    // These are the words SQLite uses in its plans for a separate sorting step. They are compared
    // literally, so a release that words its plans differently would fail this test without any
    // change in the queries.
    const QString sort = QStringLiteral("USE TEMP B-TREE FOR ORDER BY");
    // A city's or county's codes as a range of the code's index, not the
    // index read from its first code on.
    const QString regionRange =
        QStringLiteral("SEARCH 停办 USING COVERING INDEX 停办_行政区代码 (行政区代码>? AND 行政区代码<?)");
    // The bracket closing right after the lower bound tells this open-ended search from the range
    // with both bounds. The line break at the end ties the match to the end of a plan line.
    const QString wholeRegionIndex =
        QStringLiteral("SEARCH 停办 USING COVERING INDEX 停办_行政区代码 (行政区代码>?)\n");
    // A plan must contain the text in present and must not contain the one in absent. Checking
    // both catches a plan that uses the wanted index but still sorts, or the reverse.
    struct Case {
        const char *what;
        QString sql;
        QString present, absent;
    };
    const Case cases[] = {
        {"list, holder", Djh_List_Sql(holder), sort, djhIndex},
        {"list, mine name", Djh_List_Sql(mineName), sort, djhIndex},
        {"list, province", Djh_List_Sql(province), sort, djhIndex},
        {"list, county", Djh_List_Sql(county), regionIndex, djhIndex},
        {"list, city", Djh_List_Sql(city), regionIndex, djhIndex},
        {"list, number part", Djh_List_Sql(number), djhIndex, sort},
        {"list, no condition", Djh_List_Sql(none), djhIndex, sort},
        {"region list, holder", Region_Djh_List_Sql(holder), regionIndex, djhIndex},
        {"region tree, holder", Region_Tree_Sql(holder), QStringLiteral("SCAN 停办"), regionIndex},
        {"region tree, county", Region_Tree_Sql(county), regionRange, wholeRegionIndex},
        {"region tree, city", Region_Tree_Sql(city), regionRange, wholeRegionIndex},
        {"mining areas, holder", Ks_Tree_Sql(false, holder), sort, ksIndex},
        {"mining areas, province", Ks_Tree_Sql(false, province), sort, ksIndex},
        {"mining areas, mine name", Ks_Tree_Sql(false, mineName), ksIndex, sort},
        {"mining areas of a region, holder", Ks_Tree_Sql(true, holder), regionIndex, ksIndex},
    };
    for (const Case &c : cases) {
        // The parameters do not change the plan; Null stands for each.
        const int params = int(c.sql.count(QLatin1Char('?')));
        // Every placeholder needs a value, so as many Nulls are bound as the statement has
        // question marks. A question mark inside a string literal would be counted as well.
        QVariantList nulls;
        for (int i = 0; i < params; ++i)
            nulls << QVariant();
        QStringList plan;
        // EXPLAIN QUERY PLAN describes the statement without running it. Each row is one step, and
        // its fourth column holds the readable description.
        Recordset r = DB_Conn->Query(QStringLiteral("EXPLAIN QUERY PLAN ") + c.sql, nulls);
        for (r.Move_First(); !r.Eof(); r.Move_Next())
            plan << r.Value(3).toString();
        // The added line break ends the last step like the others, so a pattern that includes one
        // can match there too.
        const QString text = plan.join(QLatin1Char('\n')) + QLatin1Char('\n');
        EXPECT_TRUE(text.contains(c.present)) << c.what << "\n" << text.toStdString();
        // Any text contains the empty string, so a case with nothing to exclude has to skip this
        // check.
        if (!c.absent.isEmpty()) {
            EXPECT_FALSE(text.contains(c.absent)) << c.what << "\n" << text.toStdString();
        }
    }
}
