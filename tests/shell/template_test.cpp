// The built template djk.sys: its tables, declared types, constraints and the
// contents of the code tables that the rest of the program relies on.
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include "common/numbers.h"
#include "db/database.h"
#include "services/record_tables.h"
#include "support/fixtures.h"
#include "support/qstring_print.h"

namespace {

// Opens a new copy of the template for each test and compares its tables, column declarations,
// constraints and code rows with fixed expectations. SetUp makes the temporary program folder
// first, then copies the template into it and connects, so rows that one test inserts never reach
// another. Tests run SQL through db_ and read single values back with Scalar and Count, while the
// schema tests walk the lists from Tables and Columns. Many checks on the code tables count the
// rows that break a rule and expect 0, so a failure shows how many rows are wrong.
class TemplateTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        db_ = Connection::Open(With_Template());
    }

    QVariant Scalar(const QString &sql, const QVariantList &params = {}) { return db_.Scalar(sql, params); }
    // A null result would become 0 here. The queries passed in are count(*) or count(DISTINCT)
    // ones, which give a number even for an empty table.
    long long Count(const QString &sql, const QVariantList &params = {}) { return Scalar(sql, params).toLongLong(); }

    // As a member of the derived class, this is destroyed before the base's dir_, which removes
    // the folder holding the database.
    Connection db_;
};

TEST_F(TemplateTest, HoldsEveryTableAndNoRegistration)
{
    QStringList expected = Registration_Record_Tables();
    // Two digits padded with zero: 1 gives cb01 and 13 gives cb13.
    for (int i = 1; i <= 13; ++i)
        expected << QStringLiteral("cb%1").arg(i, 2, 10, QLatin1Char('0'));
    expected << "参数表"
             << "数据库参数";
    const QStringList tables = db_.Tables();
    // The comparison is case-sensitive and goes one way: each expected name must be there as
    // spelled, while further tables do not fail the test.
    for (const QString &t : expected)
        EXPECT_TRUE(tables.contains(t)) << t.toStdString();
    EXPECT_TRUE(db_.Has_Table("CB08"));  // also named in capitals
    for (const QString &t : Registration_Record_Tables())
        EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(t)), 0) << t.toStdString();
}

TEST_F(TemplateTest, ReserveTablesKeepTheirColumnOrder)
{
    // Names come in the order Columns reports them, and list equality compares position by
    // position, so a moved column fails just as a missing one does.
    auto names = [&](const QString &table) {
        QStringList n;
        for (const Column_Info &c : db_.Columns(table))
            n << c.Name;
        return n;
    };
    EXPECT_EQ(names("质量"), QStringList({"登记号", "矿产代码", "统计对象", "矿石类型", "矿石品级", "组分名", "组分值",
                                          "组分单位", "均值标识", "显示序号"}));
    EXPECT_EQ(names("资源储量"), QStringList({"登记号",   "矿产代码",   "统计对象", "矿石类型",     "矿石品级",
                                              "储量类型", "金属量1",    "矿石量1",  "基础储量类型", "金属量2",
                                              "矿石量2",  "资源量类型", "金属量3",  "矿石量3",      "矿产组合码",
                                              "矿产组合", "原登记号",   "显示序号", "扣矿区编号",   "扣登记分类编号"}));
    const QStringList zhanyong = names("占用");
    EXPECT_EQ(zhanyong.size(), 39);
    EXPECT_EQ(zhanyong.first(), "登记号");
    EXPECT_EQ(zhanyong.last(), "备注");
}

TEST_F(TemplateTest, ColumnsCarryTheirAccessTypes)
{
    struct Case {
        QString table, column;
        int type;
        long size;
    };
    // Size counts characters for sized text and bytes for numbers; 0 means the size is not
    // compared, as for the long text of 坐标. The same column name may differ between tables: 矿石类型
    // is text of 255 in 质量 but a four-byte integer in 资源储量.
    const Case cases[] = {
        {"登记", "登记号", Ado_VarWChar, 13},      {"登记", "核实意见", Ado_VarWChar, 100},
        {"停办", "行政区代码", Ado_Integer, 4},    {"停办", "矿区编号", Ado_VarWChar, 9},
        {"停办", "所属矿山编号", Ado_SmallInt, 2}, {"停办", "邮政编码", Ado_VarWChar, 6},
        {"停办", "东经起", Ado_Double, 8},         {"坐标", "矿权坐标", Ado_LongVarWChar, 0},
        {"质量", "矿石类型", Ado_VarWChar, 255},   {"质量", "均值标识", Ado_Boolean, 2},
        {"质量", "组分值", Ado_Double, 8},         {"资源储量", "矿石类型", Ado_Integer, 4},
        {"资源储量", "矿石品级", Ado_SmallInt, 2}, {"cb08", "DM", Ado_Integer, 4},
        {"参数表", "省代码", Ado_Integer, 4},      {"数据库参数", "版本号", Ado_VarWChar, 20},
    };
    for (const Case &c : cases) {
        const QList<Column_Info> cols = db_.Columns(c.table);
        auto it = std::find_if(cols.begin(), cols.end(), [&](const Column_Info &i) { return i.Name == c.column; });
        // Must be an ASSERT: the lines below dereference the iterator, which is not allowed at the
        // end of the list.
        ASSERT_NE(it, cols.end()) << (c.table + "." + c.column).toStdString();
        EXPECT_EQ(it->Type, c.type) << (c.table + "." + c.column).toStdString();
        if (c.size) {
            EXPECT_EQ(it->Defined_Size, c.size) << (c.table + "." + c.column).toStdString();
        }
    }
}

// Every text column with a size takes a text of that size and refuses one
// character more, naming the column.
TEST_F(TemplateTest, EveryTextColumnRefusesAnOverlongText)
{
    // TEXT(13) matches and captures 13. A plain TEXT has no limit to test and is skipped.
    static const QRegularExpression sized(QStringLiteral(R"(^TEXT\((\d+)\)$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    int checked = 0;
    for (const QString &table : db_.Tables()) {
        const QList<Column_Info> cols = db_.Columns(table);
        for (const Column_Info &col : cols) {
            const auto m = sized.match(col.Declared_Type);
            if (!m.hasMatch())
                continue;
            const int n = m.captured(1).toInt();
            // The column itself, and 1 in every other column that needs a value.
            QStringList names = {'"' + col.Name + '"'};
            QStringList marks = {"?"};
            // With two other required columns the statement lists three names and the values
            // ?,1,1, so the text under test stays the only bound parameter.
            for (const Column_Info &other : cols) {
                if (other.Not_Null && other.Name != col.Name) {
                    names << '"' + other.Name + '"';
                    marks << "1";
                }
            }
            const QString sql =
                QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(table, names.join(','), marks.join(','));
            db_.Begin();
            // This character takes three bytes in UTF-8, so 13 of them fill 39 bytes. A limit
            // counted in bytes instead of characters would refuse the text here.
            EXPECT_NO_THROW(db_.Execute(sql, {QString(n, QChar(0x4e2d))})) << (table + "." + col.Name).toStdString();
            // Undone at once, because later rounds put the same 1 into the required columns and a
            // row left behind could clash with them.
            db_.Rollback();
            db_.Begin();
            try {
                db_.Execute(sql, {QString(n + 1, QChar(0x4e2d))});
                // Reached only when the long text was accepted. ADD_FAILURE records that and goes
                // on to the next column, where FAIL would leave the test.
                ADD_FAILURE() << (table + "." + col.Name).toStdString() << " took " << n + 1 << " characters";
            } catch (const Db_Error &e) {
                EXPECT_EQ(e.Number, Db_Err_Too_Long) << (table + "." + col.Name).toStdString();
                EXPECT_EQ(e.Column, col.Name);
            }
            // Runs whether the insert was refused or accepted, so that the next Begin does not
            // meet an open transaction.
            db_.Rollback();
            ++checked;
        }
    }
    // If no declared type matched the pattern, the loops would check nothing and still pass; this
    // count rules that out.
    EXPECT_GT(checked, 100);
}

TEST_F(TemplateTest, CopiedRowsAreCheckedToo)
{
    // These columns have no size, so the ten-character 1100000012 gets in here and meets the limit
    // of nine only when it is copied into 停办.
    db_.Execute("CREATE TEMP TABLE 来源 (登记号 TEXT, 矿区编号 TEXT)");
    db_.Execute("INSERT INTO 来源 VALUES ('3110101082001', '1100000012')");
    try {
        db_.Execute("INSERT INTO 停办 (登记号, 矿区编号) SELECT 登记号, 矿区编号 FROM 来源");
        FAIL() << "an over-long mining-area number was copied";
    } catch (const Db_Error &e) {
        EXPECT_EQ(e.Column, "矿区编号");
    }
    // The registration number itself fits, yet the refused statement must leave no partial row.
    EXPECT_EQ(Count("SELECT count(*) FROM 停办"), 0);
}

TEST_F(TemplateTest, OneRowTablesRefuseASecondRowOfANumber)
{
    // Only 登记号 is given, so the first insert also shows that the other columns may be left out.
    // The second is identical and must fail on the repeated number.
    for (const QString &t : QStringList{"登记", "停办", "报告", "坐标", "查明", "占用", "压覆"}) {
        const QString sql = QStringLiteral("INSERT INTO \"%1\" (登记号) VALUES ('3110101082001')").arg(t);
        db_.Execute(sql);
        EXPECT_THROW(db_.Execute(sql), Db_Error) << t.toStdString();
    }
    // Reserve and quality rows are many per registration.
    for (const QString &t : QStringList{"质量", "资源储量"}) {
        const QString sql = QStringLiteral("INSERT INTO \"%1\" (登记号) VALUES ('3110101082001')").arg(t);
        db_.Execute(sql);
        EXPECT_NO_THROW(db_.Execute(sql)) << t.toStdString();
    }
    // Neither insert named 均值标识. Both rows count only if the column defaults to 0, since a NULL
    // never equals 0 in SQL.
    EXPECT_EQ(Count("SELECT count(*) FROM 质量 WHERE 均值标识=0"), 2);
}

TEST_F(TemplateTest, StoredValuesKeepTheirKind)
{
    // All four values are bound as text, and the column types decide what is stored: 110101
    // becomes an integer, 012000001 stays text, and 001 becomes 1, which gives 2001 below.
    db_.Execute("INSERT INTO 停办 (登记号, 行政区代码, 矿区编号, 所属矿山编号) VALUES (?, ?, ?, ?)",
                {"3110101082001", "110101", "012000001", "001"});
    const Recordset rs =
        db_.Query("SELECT substr(行政区代码,1,2), 矿区编号, 所属矿山编号 + 2000, typeof(行政区代码) FROM 停办");
    EXPECT_EQ(rs.Value(0).toString(), "11");
    EXPECT_EQ(rs.Value(1).toString(), "012000001");  // leading zero kept
    EXPECT_EQ(rs.Value(2).toInt(), 2001);
    EXPECT_EQ(rs.Value(3).toString(), "integer");
    // substr reads the integer as its decimal digits, and -2 starts two from the end: 110100 gives
    // 11 and 00.
    EXPECT_EQ(Scalar("SELECT substr(DM,1,2) || '|' || substr(DM,-2) FROM cb08 WHERE DM=110100").toString(), "11|00");
}

TEST_F(TemplateTest, ParameterTablesHoldTheirRow)
{
    EXPECT_EQ(Count("SELECT count(*) FROM 参数表"), 1);
    EXPECT_EQ(Scalar("SELECT 省代码 FROM 参数表").toInt(), 0);
    const QString version = Scalar("SELECT 版本号 FROM 数据库参数").toString();
    EXPECT_FALSE(version.trimmed().isEmpty());
    EXPECT_GT(Val(version), 0);
    EXPECT_TRUE(Is_Numeric(version)) << version.toStdString();
}

// The division table: every province, city and county of the source list.
TEST_F(TemplateTest, DivisionTableIsComplete)
{
    EXPECT_EQ(Count("SELECT count(*) FROM cb08"), 3348);
    // Equal to the row count above, so no code is repeated or NULL.
    EXPECT_EQ(Count("SELECT count(DISTINCT DM) FROM cb08"), 3348);
    // The trailing zeros give the level: multiples of 10000 are provinces, other multiples of 100
    // are cities, and the rest are counties. The three counts add up to the whole table: 31 + 342
    // + 2975 = 3348, so a new row changes one of them and both totals.
    EXPECT_EQ(Count("SELECT count(*) FROM cb08 WHERE DM % 10000 = 0"), 31);
    EXPECT_EQ(Count("SELECT count(*) FROM cb08 WHERE DM % 100 = 0 AND DM % 10000 <> 0"), 342);
    EXPECT_EQ(Count("SELECT count(*) FROM cb08 WHERE DM % 100 <> 0"), 2975);
    EXPECT_EQ(Count("SELECT count(*) FROM cb08 WHERE DM < 110000 OR DM > 659999 OR typeof(DM) <> 'integer'"
                    " OR MC IS NULL OR MC = ''"),
              0);
    // Every county and city sits under a city and province of the table.
    EXPECT_EQ(Count("SELECT count(*) FROM cb08 c WHERE c.DM % 100 <> 0 AND NOT EXISTS "
                    "(SELECT 1 FROM cb08 p WHERE p.DM = c.DM / 100 * 100)"),
              0);
    // Integer division drops the lower digits: 110101 / 10000 * 10000 is 110000. Cities are tested
    // here as well as counties, while the query above takes counties alone and looks for 110100.
    EXPECT_EQ(Count("SELECT count(*) FROM cb08 c WHERE c.DM % 10000 <> 0 AND NOT EXISTS "
                    "(SELECT 1 FROM cb08 p WHERE p.DM = c.DM / 10000 * 10000)"),
              0);
    struct Case {
        int dm;
        QString mc;
    };
    for (const Case &c : {Case{110000, "北京市"}, Case{110101, "东城区"}, Case{130100, "石家庄市"},
                          Case{441900, "东莞市"}, Case{650000, "新疆维吾尔自治区"}, Case{540000, "西藏自治区"}})
        EXPECT_EQ(Scalar("SELECT MC FROM cb08 WHERE DM=?", {c.dm}).toString(), c.mc) << c.dm;
}

TEST_F(TemplateTest, GeneralCodeListsHoldWhatTheFormOffers)
{
    struct Case {
        int list;
        int minCount;
    };
    // The counts are lower bounds, so a list may grow. Entries with 表内码 0 are left out of them.
    for (const Case &c : {Case{16, 5}, Case{25, 10}, Case{30, 8}, Case{46, 20}})
        EXPECT_GE(Count("SELECT count(*) FROM cb01 WHERE 表号=? AND 表内码<>0", {c.list}), c.minCount) << c.list;
    // Mineral combinations are the codes 1 to 5.
    EXPECT_EQ(Count("SELECT count(*) FROM cb01 WHERE 表号=16 AND 表内码 BETWEEN 1 AND 5"), 5);
    // A row with code 6 would leave the count above at 5 and is caught here.
    EXPECT_EQ(Count("SELECT count(*) FROM cb01 WHERE 表号=16 AND 表内码 > 5"), 0);
    // Economic types lie in the range that the data check accepts.
    EXPECT_EQ(Count("SELECT count(*) FROM cb01 WHERE 表号=46 AND 表内码<>0 AND (表内码<100 OR 表内码>350)"), 0);
    // 代码 names one row across all lists, and every mineral category is named.
    EXPECT_EQ(Count("SELECT count(*) FROM (SELECT 代码 FROM cb01 WHERE 代码 IS NOT NULL "
                    "GROUP BY 代码 HAVING count(*) > 1)"),
              0);
    // A NULL category would be counted too, because it equals no 代码.
    EXPECT_EQ(Count("SELECT count(*) FROM (SELECT DISTINCT 矿产类别 FROM cb06) k WHERE NOT EXISTS "
                    "(SELECT 1 FROM cb01 WHERE 代码 = k.矿产类别)"),
              0);
}

TEST_F(TemplateTest, MineralTablesHoldTheCasesTheProgramDistinguishes)
{
    EXPECT_EQ(Scalar("SELECT 矿产名称 FROM cb06 WHERE 矿产代码=11001").toString(), "煤");
    // Five-digit codes; a single statistical object is numbered 0.
    EXPECT_EQ(Count("SELECT count(*) FROM cb06 WHERE 矿产代码 NOT BETWEEN 10000 AND 99999 "
                    "OR 矿产类别 NOT BETWEEN 10000 AND 99999"),
              0);
    // Together with the next check this makes 0 mean exactly one row for the mineral: a lone row
    // numbered 1 fails here, and a 0 beside other rows of its mineral fails there.
    EXPECT_EQ(Count("SELECT count(*) FROM cb06 c WHERE 统计对象 <> 0 AND "
                    "(SELECT count(*) FROM cb06 d WHERE d.矿产代码 = c.矿产代码) = 1"),
              0);
    EXPECT_EQ(Count("SELECT count(*) FROM cb06 c WHERE 统计对象 = 0 AND "
                    "(SELECT count(*) FROM cb06 d WHERE d.矿产代码 = c.矿产代码) > 1"),
              0);
    // These four checks want at least one row of each case, so that code which branches on them
    // has data for both sides.
    EXPECT_GT(Count("SELECT count(*) FROM (SELECT 矿产代码 FROM cb06 GROUP BY 矿产代码 HAVING count(*) > 1)"), 0);
    EXPECT_GT(Count("SELECT count(*) FROM cb06 WHERE 计算单位标识 = 0"), 0);
    EXPECT_GT(Count("SELECT count(*) FROM cb06 WHERE 计算单位标识 <> 0"), 0);
    EXPECT_GT(Count("SELECT count(*) FROM cb06 WHERE 金属量单位 IS NULL AND 矿石量单位 IS NOT NULL"), 0);
    // Every mineral has an ore type to pick, and ore-type and grade codes fit
    // the reserve table's columns.
    EXPECT_EQ(Count("SELECT count(*) FROM (SELECT DISTINCT 矿产代码 FROM cb06) m WHERE NOT EXISTS "
                    "(SELECT 1 FROM cb02 WHERE 矿产代码 = m.矿产代码)"),
              0);
    // 矿石品级 is a two-byte integer in 资源储量, and 32767 is the largest value that fits.
    EXPECT_EQ(Count("SELECT count(*) FROM cb03 WHERE 矿石品级 NOT BETWEEN 1 AND 32767"), 0);
    // Coal: raw and washed coal, and brands of both classifications.
    EXPECT_EQ(Count("SELECT count(*) FROM cb02 WHERE 矿产代码=11001 AND 矿石类型 IN (10001, 10002)"), 2);
    // Grades start at 1 by the check above, so the two ranges are 1 to 13 and 14 to 50.
    EXPECT_GT(Count("SELECT count(*) FROM cb03 WHERE 矿产代码=11001 AND 矿石品级 <= 13"), 0);
    EXPECT_GT(Count("SELECT count(*) FROM cb03 WHERE 矿产代码=11001 AND 矿石品级 BETWEEN 14 AND 50"), 0);
    EXPECT_GT(Count("SELECT count(*) FROM cb04 WHERE 矿产代码=11001"), 0);
}

TEST_F(TemplateTest, BrowsedCodeTablesAreFilled)
{
    for (const QString &t : QStringList{"cb05", "cb07", "cb09", "cb10", "cb11", "cb12", "cb13"})
        EXPECT_GT(Count(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(t)), 0) << t.toStdString();
    // Sixteen codes are listed, so a missing one lowers the count and a repeated one raises it.
    EXPECT_EQ(Count("SELECT count(*) FROM cb05 WHERE 代码 IN ('111','121','122','111b','121b','122b',"
                    "'2M11','2M21','2M22','2S11','2S21','2S22','331','332','333','334')"),
              16);
}

}  // namespace
