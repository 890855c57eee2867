// Code-table lookups on a copy of the template whose code tables hold the
// few rows each case needs.
#include <gtest/gtest.h>

#include "db/database.h"
#include "services/code_lookup.h"
#include "services/globals.h"
#include "support/fixtures.h"
#include "support/qstring_print.h"

namespace {

const QString Lf = QStringLiteral("\n");

// Gives each test a template copy with four emptied code tables, so a lookup can find only the
// rows the test inserts. The lookup globals are reset on both sides, to keep one test's settings
// out of the next.
class CodeLookupTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        Reset_Code_Lookup_Globals();
        db_ = Connection::Open(With_Template());
        // Deleting the rows and not the tables keeps the template's columns, which the inserts
        // without a column list depend on.
        db_.Execute_Script(QStringLiteral("DELETE FROM cb01; DELETE FROM cb02; DELETE FROM cb03; DELETE FROM cb06;"));
    }
    void TearDown() override
    {
        Reset_Code_Lookup_Globals();
        ProgramFolderTest::TearDown();
    }

    // One cb06 row; an empty text is stored as Null.
    void Object(int mineral, int object, const QString &mineralName, const QString &name, const QString &metal,
                const QString &ore, const QVariant &flag)
    {
        auto orNull = [](const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); };
        // The values follow the column order, not the parameter order: mineralName is bound before
        // object. The class 22000 is the same for every row, even for minerals such as 11001,
        // because the lookups tested here go by mineral code.
        db_.Execute("INSERT INTO cb06 (矿产类别, 矿产代码, 矿产名称, 统计对象, 计算对象名称, 金属量单位, "
                    "矿石量单位, 计算单位标识) VALUES (22000, ?, ?, ?, ?, ?, ?, ?)",
                    {mineral, orNull(mineralName), object, orNull(name), orNull(metal), orNull(ore), flag});
    }

    Connection db_;
};

TEST_F(CodeLookupTest, MineralNames)
{
    Object(22001, 0, "铜矿", "铜", "吨", "千吨", 1);
    // One mineral may have several rows, one for each 统计对象; the name lookup must still give a
    // single name.
    Object(23001, 1, "金矿", "岩金", "千克", "千吨", 1);
    Object(23001, 2, "金矿", "砂金", "千克", "千立方米", 1);
    Object(24001, 0, "", "", "", "千吨", 0);  // Null name
    EXPECT_EQ(Get_Kc_Name(db_, 22001), "铜矿");
    EXPECT_EQ(Get_Kc_Name(db_, 23001), "金矿");
    EXPECT_EQ(Get_Kc_Name(db_, 24001), "");
    EXPECT_EQ(Get_Kc_Name(db_, 99999), "");
    EXPECT_EQ(Get_Kc_Name(db_, 0), "");
}

TEST_F(CodeLookupTest, OreTypeAndCodeNames)
{
    // A cb02 row is mineral, ore type, name. A cb01 row is list, number within the list, name,
    // code.
    db_.Execute_Script(QStringLiteral(
        "INSERT INTO cb02 VALUES (11001, 10001, '原煤'), (11001, 10002, '精煤'), (22001, 10001, '硫化矿石');"
        "INSERT INTO cb01 VALUES (1, 0, '矿产类别', NULL), (1, 1, '能源矿产', 11000),"
        " (16, 2, '主要矿产', 16002);"));
    struct Case {
        int mineral, type;
        QString name;
    };
    // Type 10002 exists for 11001 but not for 22001, so the fourth case fails if the lookup
    // matches the type without the mineral.
    for (const Case &c : {Case{11001, 10001, "原煤"}, Case{11001, 10002, "精煤"}, Case{22001, 10001, "硫化矿石"},
                          Case{22001, 10002, ""}, Case{11001, 0, ""}})
        EXPECT_EQ(Get_Kslx_Name(db_, c.mineral, c.type), c.name) << c.mineral << "/" << c.type;
    // 代码 alone, across all lists.
    EXPECT_EQ(Get_Code_Name(db_, 11000), "能源矿产");
    EXPECT_EQ(Get_Code_Name(db_, 16002), "主要矿产");
    // 1 is the number of 能源矿产 within its list, not its code, so it must find nothing. Likewise 0
    // below must not match the title row, whose code is Null.
    EXPECT_EQ(Get_Code_Name(db_, 1), "");
    EXPECT_EQ(Get_Code_Name(db_, 0), "");
}

TEST_F(CodeLookupTest, GradeNamesAndTheCoalBrandMark)
{
    db_.Execute_Script(
        QStringLiteral("INSERT INTO cb03 VALUES (11001, 13, '未分类煤'), (11001, 14, '无烟煤'), (11001, 1, '无烟煤'),"
                       " (21001, 14, '富矿'), (21001, 101, '贫矿');"));
    struct Case {
        int mineral, grade;
        qint16 dialogOpen;
        QString name;
    };
    // With FrmEdit_Open at -1, grades of mineral 11001 get a mark: 1 and 13 get 58, 14 gets 86, so
    // the change lies between 13 and 14. 无烟煤 is stored under both 1 and 14 and only the mark tells
    // them apart. With 0 the bare name comes back, and 21001 gets no mark even for grade 14.
    const Case cases[] = {
        {11001, 13, -1, "未分类煤(58牌号)"},
        {11001, 1, -1, "无烟煤(58牌号)"},
        {11001, 14, -1, "无烟煤(86牌号)"},
        {11001, 13, 0, "未分类煤"},
        {11001, 14, 0, "无烟煤"},
        {11001, 99, -1, ""},  // missing grade: no mark either
        {21001, 14, -1, "富矿"},
        {21001, 101, -1, "贫矿"},
        {21001, 13, -1, ""},
    };
    for (const Case &c : cases) {
        // The lookup takes this setting from the global and not from an argument, so it has to be
        // set before each call.
        FrmEdit_Open = c.dialogOpen;
        EXPECT_EQ(Get_Kspj_Name(db_, c.mineral, c.grade), c.name)
            << c.mineral << "/" << c.grade << " open " << c.dialogOpen;
    }
}

TEST_F(CodeLookupTest, UnitTexts)
{
    struct Case {
        QString what, name, metal, ore;
        QVariant flag;
        QString unit, object, head;
        qint16 jsdw;
    };
    // unit joins the two units with a slash, or is the one that exists. object puts the name
    // before it, with a line break if there are two units (kept even without a name) and two
    // spaces if there is one. head depends on the flag: A, t, kt with flag 1 stacks name, metal
    // unit, rule and ore unit, while flag 0 gives "A  kt". So a metal unit alone with flag 0
    // leaves just "A" in head, though object still shows "A  t". In jsdw Null counts as 0 and 2 as
    // 1.
    const Case cases[] = {
        {"both units", "A", "t", "kt", 1, "t/kt", "A" + Lf + "t/kt", "A\nt\n──\nkt", 1},
        {"both units, flag 0", "A", "t", "kt", 0, "t/kt", "A" + Lf + "t/kt", "A  kt", 0},
        {"both units, no name", "", "t", "kt", 1, "t/kt", Lf + "t/kt", "t\n──\nkt", 1},
        {"both units, flag Null", "A", "t", "kt", QVariant(), "t/kt", "A\nt/kt", "A  kt", 0},
        {"ore unit only", "A", "", "kt", 1, "kt", "A  kt", "A  kt", 1},
        {"ore unit only, no name", "", "", "kt", 0, "kt", "kt", "kt", 0},
        {"metal unit only", "A", "t", "", 1, "t", "A  t", "A  t", 1},
        {"metal unit only, flag 0", "A", "t", "", 0, "t", "A  t", "A", 0},
        {"no unit", "A", "", "", 2, "", "A", "A", 1},
        {"nothing at all", "", "", "", 0, "", "", "", 0},
    };
    // Rows of earlier cases stay in cb06, so each case takes a new mineral code to find its own
    // row only.
    int mineral = 30001;
    for (const Case &c : cases) {
        Object(mineral, 0, "矿", c.name, c.metal, c.ore, c.flag);
        EXPECT_EQ(Get_Unit_Text(db_, mineral), c.unit) << c.what.toStdString();
        EXPECT_EQ(Get_Jsdx_Unit(db_, mineral, 0), c.object) << c.what.toStdString();
        EXPECT_EQ(Get_Jsdx_Unit_Text(db_, mineral, 0), c.head) << c.what.toStdString();
        EXPECT_EQ(Jsdw_Flag(db_, mineral, 0), c.jsdw) << c.what.toStdString();
        ++mineral;
    }
}

TEST_F(CodeLookupTest, MissingCodesGiveEmptyTextsAndTheMetalFlag)
{
    // The stored flag is 0, so a 1 for a missing object or mineral can only be the default. A
    // missing row thus differs from a row with a Null flag, which gives 0.
    Object(22001, 0, "铜矿", "铜", "吨", "千吨", 0);
    EXPECT_EQ(Get_Unit_Text(db_, 99999), "");
    EXPECT_EQ(Get_Jsdx_Unit(db_, 22001, 1), "");  // no such statistical object
    EXPECT_EQ(Get_Jsdx_Unit_Text(db_, 22001, 1), "");
    EXPECT_EQ(Jsdw_Flag(db_, 22001, 1), 1);
    EXPECT_EQ(Jsdw_Flag(db_, 99999, 0), 1);
    EXPECT_EQ(Jsdw_Flag(db_, 22001, 0), 0);
    EXPECT_EQ(Has_Many_Tjdx(db_, 99999), 0);
}

TEST_F(CodeLookupTest, MineralWithSeveralStatisticalObjects)
{
    // The first row has only the ore unit.
    Object(32001, 1, "硫铁矿", "矿石", "", "千吨", 0);
    Object(32001, 2, "硫铁矿", "伴生硫", "千吨", "千吨", 1);
    Object(22001, 0, "铜矿", "铜", "吨", "千吨", 1);
    // Get_Unit_Text takes no statistical object and uses the mineral's first row: 千吨 from object
    // 1, not 千吨/千吨 from object 2.
    EXPECT_EQ(Get_Unit_Text(db_, 32001), "千吨");
    // -1 means yes and 0 means no, as in Field_Exists; a mineral without rows also gives 0.
    EXPECT_EQ(Has_Many_Tjdx(db_, 32001), -1);
    EXPECT_EQ(Has_Many_Tjdx(db_, 22001), 0);
    EXPECT_EQ(Get_Jsdx_Unit(db_, 32001, 1), "矿石  千吨");
    EXPECT_EQ(Get_Jsdx_Unit(db_, 32001, 2), "伴生硫\n千吨/千吨");
    EXPECT_EQ(Jsdw_Flag(db_, 32001, 1), 0);
    EXPECT_EQ(Jsdw_Flag(db_, 32001, 2), 1);
}

TEST_F(CodeLookupTest, TheSharedConnectionIsUsedWithoutOne)
{
    Object(22001, 0, "铜矿", "铜", "吨", "千吨", 1);
    db_.Execute("INSERT INTO cb02 VALUES (22001, 70010, '矿石')");
    db_.Execute("INSERT INTO cb03 VALUES (22001, 32, '不分品级')");
    db_.Execute("INSERT INTO cb01 VALUES (1, 3, '有色金属矿产', 22000)");
    // The reset has to come before the assignment below, which writes through DB_Conn and so needs
    // a connection object there.
    Reset_Shell_Globals();
    *DB_Conn = db_;
    EXPECT_EQ(Get_Kc_Name(22001), "铜矿");
    EXPECT_EQ(Get_Kslx_Name(22001, 70010), "矿石");
    EXPECT_EQ(Get_Kspj_Name(22001, 32), "不分品级");
    EXPECT_EQ(Get_Code_Name(22000), "有色金属矿产");
    EXPECT_EQ(Get_Unit_Text(22001), "吨/千吨");
    EXPECT_EQ(Get_Jsdx_Unit(22001, 0), "铜\n吨/千吨");
    EXPECT_EQ(Get_Jsdx_Unit_Text(22001, 0), "铜\n吨\n──\n千吨");
    EXPECT_EQ(Jsdw_Flag(22001, 0), 1);
    EXPECT_EQ(Has_Many_Tjdx(22001), 0);
    // Keeps this test's connection from being the shared one when the next test starts.
    Reset_Shell_Globals();
}

TEST_F(CodeLookupTest, DatabaseFailuresReachTheCaller)
{
    db_.Execute("DROP TABLE cb06");
    // A failed query must not look like a missing code: these three would otherwise return an
    // empty name, 1 and 0.
    EXPECT_THROW(Get_Kc_Name(db_, 11001), Db_Error);
    EXPECT_THROW(Jsdw_Flag(db_, 11001, 0), Db_Error);
    EXPECT_THROW(Has_Many_Tjdx(db_, 11001), Db_Error);
    db_.Close();
    EXPECT_THROW(Get_Kslx_Name(db_, 11001, 10001), Db_Error);
    // A connection that was never opened has to fail in the same way as one that was closed.
    Connection closed;
    EXPECT_THROW(Get_Code_Name(closed, 11000), Db_Error);
}

// The cached lookups give what the plain ones give, read each code once per
// opening, and see the connection's own writes and another database.
TEST_F(CodeLookupTest, CachedLookupsFollowWritesAndTheDatabase)
{
    Object(11001, 0, "煤", "原煤", "", "万吨", 0);
    Object(22001, 0, "铜矿", "铜", "吨", "千吨", 1);
    db_.Execute_Script(QStringLiteral("INSERT INTO cb02 VALUES (22001, 10001, '硫化矿');"
                                      "INSERT INTO cb03 VALUES (11001, 14, '无烟煤'), (22001, 5, '富矿');"));
    // texts and plain must list the same lookups in the same order, since their results are
    // compared item by item. Both include a mineral without a row, 99999, so that misses are
    // covered too.
    const auto texts = [](Connection &c) {
        return QStringList{Cached_Kc_Name(c, 22001),           Cached_Kslx_Name(c, 22001, 10001),
                           Cached_Kspj_Name(c, 22001, 5),      Cached_Kspj_Name(c, 11001, 14),
                           Cached_Jsdx_Unit_Text(c, 22001, 0), QString::number(Cached_Jsdw_Flag(c, 22001, 0)),
                           Cached_Kc_Name(c, 99999),           QString::number(Cached_Jsdw_Flag(c, 99999, 0))};
    };
    const auto plain = [](Connection &c) {
        return QStringList{Get_Kc_Name(c, 22001),           Get_Kslx_Name(c, 22001, 10001),
                           Get_Kspj_Name(c, 22001, 5),      Get_Kspj_Name(c, 11001, 14),
                           Get_Jsdx_Unit_Text(c, 22001, 0), QString::number(Jsdw_Flag(c, 22001, 0)),
                           Get_Kc_Name(c, 99999),           QString::number(Jsdw_Flag(c, 99999, 0))};
    };
    EXPECT_EQ(texts(db_), plain(db_));
    // The brand mark is added to the kept name, not kept with it.
    FrmEdit_Open = -1;
    EXPECT_EQ(Cached_Kspj_Name(db_, 11001, 14), "无烟煤(86牌号)");
    FrmEdit_Open = 0;
    EXPECT_EQ(Cached_Kspj_Name(db_, 11001, 14), "无烟煤");

    // A write through the connection drops what was kept.
    db_.Execute("UPDATE cb06 SET 矿产名称 = '黄铜', 计算单位标识 = 0 WHERE 矿产代码 = 22001");
    // 99999 was looked up above and found missing. That miss has to be dropped like a kept name,
    // or 新矿 would not show up.
    db_.Execute("INSERT INTO cb06 (矿产类别, 矿产代码, 矿产名称, 统计对象) VALUES (99000, 99999, '新矿', 0)");
    EXPECT_EQ(texts(db_), plain(db_));
    EXPECT_EQ(Cached_Kc_Name(db_, 22001), "黄铜");
    EXPECT_EQ(Cached_Jsdw_Flag(db_, 22001, 0), 0);
    EXPECT_EQ(Cached_Kc_Name(db_, 99999), "新矿");

    // Another database: its own names, not the first one's.
    Connection other = Connection::Open(Copy_Template_As(QStringLiteral("other.mdb")));
    other.Execute("DELETE FROM cb06");
    other.Execute("INSERT INTO cb06 (矿产类别, 矿产代码, 矿产名称, 统计对象) VALUES (22000, 22001, '另一铜矿', 0)");
    EXPECT_EQ(Cached_Kc_Name(other, 22001), "另一铜矿");
    // Goes back to the first connection after the second was used: whatever is kept for one
    // database must not answer for the other.
    EXPECT_EQ(Cached_Kc_Name(db_, 22001), "黄铜");

    // Read once: after the first lookup the table is not read again (no
    // program step drops a code table; this shows no statement runs).
    EXPECT_EQ(Cached_Kslx_Name(db_, 22001, 10001), "硫化矿");
    // Unlike the UPDATE and INSERT above, the DROP leaves the kept name usable, so the cached
    // lookup still answers while the plain one throws.
    db_.Execute("DROP TABLE cb02");
    EXPECT_EQ(Cached_Kslx_Name(db_, 22001, 10001), "硫化矿");
    EXPECT_THROW(Get_Kslx_Name(db_, 22001, 10001), Db_Error);
    db_.Close();
    // 黄铜 was already looked up, yet a closed connection must throw and not answer from what was
    // kept.
    EXPECT_THROW(Cached_Kc_Name(db_, 22001), Db_Error);
}

TEST(FieldExistsTest, FindsFieldsByNameWhateverTheirCase)
{
    // The recordset has columns but no rows, so the answer has to come from the column names
    // alone.
    const Recordset rs = Recordset::From_Rows({Column_Info{"登记号"}, Column_Info{"DM"}, Column_Info{"Mc"}}, {});
    struct Case {
        QString name;
        qint16 found;
    };
    // Only the case of letters is ignored: "MC" finds "Mc", but "mc " with its trailing space does
    // not.
    for (const Case &c : {Case{"登记号", -1}, Case{"dm", -1}, Case{"DM", -1}, Case{"MC", -1}, Case{"mc ", 0},
                          Case{"", 0}, Case{"行政区代码", 0}})
        EXPECT_EQ(Field_Exists(c.name, rs), c.found) << c.name.toStdString();
    // An empty name gets no special treatment: it is found when a column really has an empty name.
    const Recordset withEmpty = Recordset::From_Rows({Column_Info{""}}, {});
    EXPECT_EQ(Field_Exists("", withEmpty), -1);
}

// The lookups on the template's own code tables.
class TemplateLookupTest : public ProgramFolderTest {};

TEST_F(TemplateLookupTest, TemplateCodesAreNamed)
{
    Connection db = Connection::Open(With_Template(), true);
    EXPECT_EQ(Get_Kc_Name(db, 11001), "煤");
    // The unit stands alone, without a name or the two spaces: the same shape as the case "ore
    // unit only, no name" above.
    EXPECT_EQ(Get_Jsdx_Unit_Text(db, 11001, 0), "千吨");
    EXPECT_EQ(Jsdw_Flag(db, 11001, 0), 0);
    EXPECT_EQ(Get_Kslx_Name(db, 11001, 10001), "原煤");
    EXPECT_EQ(Get_Kslx_Name(db, 11001, 10002), "精煤");
    EXPECT_EQ(Has_Many_Tjdx(db, 23001), -1);
    EXPECT_EQ(Get_Code_Name(db, 11000), "能源矿产");
    FrmEdit_Open = -1;
    EXPECT_EQ(Get_Kspj_Name(db, 11001, 14), "无烟煤(86牌号)");
    // This fixture does not call Reset_Code_Lookup_Globals, so the setting is put back by hand.
    FrmEdit_Open = 0;
}

}  // namespace
