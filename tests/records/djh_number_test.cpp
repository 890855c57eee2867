// Allocation, lookup and validity of registration numbers, and the mine
// lookup in the statistics database.
#include <QFile>
#include <gtest/gtest.h>

#include "db/database.h"
#include "records/dj_check.h"
#include "records/djh_number.h"
#include "records/record_globals.h"
#include "records/registration_list.h"
#include "records_fixture.h"
#include "services/access_databases.h"
#include "services/globals.h"

namespace {

// Checks how a registration number is built from region, date and stored serials, when such a
// number may be used, and whether its mine is found in the statistics database. The tests put rows
// in the tables through DB_Conn or Add_Registration and then call the functions under test, mostly
// over a table of cases. Usability also depends on shared state, the navigator's selected node and
// Cur_DJH, so those tests set it before asking. The mine check takes its file from TJK_Path and
// TJK_File, which must be set before the call.
class NumberTest : public RecordsTest {};

TEST_F(NumberTest, HighestSerialUnderPrefix)
{
    struct Case {
        const char *name;
        QStringList stored;
        qint16 serial;
        QString warned;  // the number the "警告" box names, or empty
    };
    // The serial is the largest value among the last three characters of the numbers under the
    // prefix. The 12-character 311010108200 ends in 200 and so beats 001, while 311010108250 gives
    // 250 and loses to 300. A bare prefix ending in 082 gives 82. One ending that is not a number,
    // abc, makes the whole result 0 although 007 is stored.
    const Case cases[] = {
        {"empty table", {}, 0, {}},
        {"highest of two", {"3110101082001", "3110101082007"}, 7, {}},
        {"other prefixes do not count", {"3110101072009", "3110102082005", "4110101082008"}, 0, {}},
        {"short number still counts", {"3110101082001", "311010108200"}, 200, "311010108200"},
        {"short number below the highest", {"3110101082300", "311010108250"}, 300, {}},
        {"last three not a number", {"3110101082007", "3110101082abc"}, 0, {}},
        {"neighbouring prefixes", {"3110101081999", "3110101083001", "311010108", "3110101082002"}, 2, {}},
        {"a prefix alone", {"3110101082"}, 82, "3110101082"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from an empty table; numbers left by the case before would share the
        // prefix and raise the serial.
        DB_Conn->Execute("DELETE FROM 登记");
        for (const QString &djh : c.stored)
            DB_Conn->Execute("INSERT INTO 登记 (登记号) VALUES (?)", {djh});
        MsgBox_Test::Clear();
        EXPECT_EQ(Get_Max_DJH_Serial("3110101082"), c.serial);
        const auto shown = MsgBox_Test::Shown();
        // A wrong-length number is told to the user only when it supplies the highest serial:
        // 311010108250 stays silent because 300 wins.
        if (c.warned.isEmpty()) {
            EXPECT_TRUE(shown.isEmpty());
        } else {
            // ASSERT rather than EXPECT, because shown[0] below must not be read from an empty
            // list.
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown[0].text, "库内登记号[" + c.warned + "]位数错，系统无法正确配号！");
            EXPECT_EQ(shown[0].title, "警告");
            EXPECT_EQ(shown[0].flags, vbInformation);
        }
    }
}

TEST_F(NumberTest, NewNumberForRegion)
{
    const QDate day(2008, 5, 1);
    // The prefix is 3, the region 110101, the two-digit year 08 and then 2, ten characters in all;
    // three serial digits complete the 13.
    EXPECT_EQ(DJH_Prefix_For("110101", day), "3110101082");
    EXPECT_EQ(New_DJH_For_Region("110101", day), "3110101082001");
    Add_Registration("3110101082001");
    Add_Registration("3110101082007");
    // The new serial is the highest plus one: with 001 and 007 stored it is 008, and the gap from
    // 002 to 006 is not filled.
    EXPECT_EQ(New_DJH_For_Region("110101", day), "3110101082008");
    // Region and year are part of the prefix, so another region or another year starts again at
    // 001 whatever is stored here.
    EXPECT_EQ(New_DJH_For_Region("110102", day), "3110102082001");
    EXPECT_EQ(New_DJH_For_Region("110101", QDate(2011, 1, 1)), "3110101112001");
}

TEST_F(NumberTest, ExistsAndUsable)
{
    Add_Registration("3110101082001");
    Add_Registration("3110101082002");
    EXPECT_TRUE(DJH_Exists("3110101082001"));
    EXPECT_FALSE(DJH_Exists("3110101082003"));

    QTreeWidget *list = form_->TvmDataList();
    QTreeWidgetItem *own = Add_List_Node(list, "3110101082001", "3110101082001");
    Add_List_Node(list, "3110101082002", "3110101082002");
    // The "..." node stands for a record without a number yet, so no stored number can count as
    // its own.
    QTreeWidgetItem *fresh = Add_List_Node(list, "...", {});

    struct Case {
        const char *name;
        QTreeWidgetItem *selected;
        QString cur;
        QString djh;
        bool usable;
    };
    // A taken number is usable only as the selected record's own. The second case shows that
    // Cur_DJH alone does not grant this: it equals the number asked about, but with no node
    // selected the answer is still false.
    const Case cases[] = {
        {"nothing selected, free", nullptr, "", "3110101082003", true},
        {"nothing selected, taken", nullptr, "3110101082001", "3110101082001", false},
        {"new record, free", fresh, "", "3110101082003", true},
        {"new record, taken", fresh, "", "3110101082001", false},
        {"own number", own, "3110101082001", "3110101082001", true},
        {"another's number", own, "3110101082001", "3110101082002", false},
        {"free while editing", own, "3110101082001", "3110101082009", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Select_Node_Silently(list, c.selected);
        Cur_DJH = c.cur;
        EXPECT_EQ(DJH_Usable(c.djh), c.usable);
    }
}

TEST_F(NumberTest, RowsUnderANumberWithoutARegistrationMakeItUnusable)
{
    // Rows other installations and imports leave under numbers that 登记
    // lacks: a save under such a number would collide with them (停办, 报告,
    // 坐标 are keyed by it) or take them over (质量, 资源储量).
    Add_Registration("3110101082001");
    // An existing registration is selected and current, so the numbers tried below are foreign to
    // it and its own number can be tested further down.
    QTreeWidget *list = form_->TvmDataList();
    Select_Node_Silently(list, Add_List_Node(list, "3110101082001", "3110101082001"));
    Cur_DJH = "3110101082001";
    struct Case {
        QString djh;
        // Compared as a list, so the names must stand in the order in which DJH_Tables_Holding
        // reports them, as in the last case.
        QStringList tables;  // the tables that hold rows under it
    };
    const Case cases[] = {
        {"3110101082011", {"停办"}}, {"3110101082012", {"报告"}},     {"3110101082013", {"坐标"}},
        {"3110101082014", {"质量"}}, {"3110101082015", {"资源储量"}}, {"3110101082016", {"停办", "质量", "资源储量"}},
    };
    // All rows go in before the first check, so each answer also proves that rows under the other
    // numbers are not mixed in.
    for (const Case &c : cases)
        for (const QString &table : c.tables)
            DB_Conn->Execute(QStringLiteral("INSERT INTO %1 (登记号) VALUES (?)").arg(table), {c.djh});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.djh.toStdString());
        EXPECT_EQ(DJH_Tables_Holding(c.djh), c.tables);
        EXPECT_FALSE(DJH_Usable(c.djh));
        EXPECT_EQ(DJH_Rule_Broken(c.djh), 4);
        EXPECT_EQ(DJH_Orphan_Tables(c.djh), c.tables);
    }
    // The third argument adds the table names, joined by "、", so the user learns where a number
    // that the registration list does not show is in use.
    EXPECT_EQ(DJH_Rule_Message(4, "登记号", {"停办", "质量", "资源储量"}),
              "登记号在数据库中已经存在（表：停办、质量、资源储量），请重新输入！");
    // A registration's own rows: its number, in every table, is its own.
    for (const char *table : {"报告", "坐标", "质量", "资源储量"})
        DB_Conn->Execute(QStringLiteral("INSERT INTO %1 (登记号) VALUES ('3110101082001')").arg(table));
    // The loop above inserts no 停办 row, yet the table is listed: Add_Registration has already
    // written one along with 登记.
    EXPECT_EQ(DJH_Tables_Holding("3110101082001"), (QStringList{"登记", "停办", "报告", "质量", "资源储量", "坐标"}));
    EXPECT_TRUE(DJH_Usable("3110101082001"));
    // Rows count as orphans only while 登记 lacks the number; here it holds it, so the list is empty
    // although six tables have rows.
    EXPECT_TRUE(DJH_Orphan_Tables("3110101082001").isEmpty());
    // Another registration's number keeps the plain message.
    Add_Registration("3110101082002");
    EXPECT_FALSE(DJH_Usable("3110101082002"));
    EXPECT_TRUE(DJH_Orphan_Tables("3110101082002").isEmpty());
    EXPECT_EQ(DJH_Rule_Message(4, "登记号", DJH_Orphan_Tables("3110101082002")),
              "登记号在数据库中已经存在，请重新输入！");
    // The control case: a number that no table holds is usable, so the refusals above come from
    // the stored rows.
    EXPECT_TRUE(DJH_Usable("3110101082003"));
    EXPECT_TRUE(DJH_Tables_Holding("3110101082003").isEmpty());
}

TEST_F(NumberTest, ValidityRules)
{
    Add_Registration("3110101082002");
    // With a new record selected, the stored 3110101082002 cannot pass as the record's own number
    // and must break rule 4.
    Select_Node_Silently(form_->TvmDataList(), Add_List_Node(form_->TvmDataList(), "...", {}));
    struct Case {
        QString djh;
        int rule;
    };
    // The rules are tried in order and the first one broken is returned, 0 meaning none.
    // 1110000041000 is the lower limit named in message 3, yet it breaks rule 2 by its first
    // digit. Any 13-digit number starting with 3 lies inside that range, so rule 3 needs a text
    // like 3110101082.01, whose value is far below the limit.
    const Case cases[] = {
        {"3110101082001", 0},  {"311010108200", 1},                         // 12 characters
        {"31101010820011", 1},                                              // 14 characters
        {"31101010820a1", 1},                                               // not a number
        {"4110101082001", 2},  {"1110000041000", 2}, {"3110101082.01", 3},  // 13 characters, a number, not 13 digits
        {"3110101082002", 4},                                               // held by another registration
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.djh.toStdString());
        EXPECT_EQ(DJH_Rule_Broken(c.djh), c.rule);
    }
    EXPECT_EQ(DJH_Rule_Message(1), "【登记号】请填写13位代码！");
    EXPECT_EQ(DJH_Rule_Message(2), "登记号第一位应该为3！");
    EXPECT_EQ(DJH_Rule_Message(3), "登记号超过范围（应在1110000041000～4659999994999之间）！");
    EXPECT_EQ(DJH_Rule_Message(4), "登记号在数据库中已经存在，请重新输入！");
}

TEST_F(NumberTest, MineInStatisticsDatabase)
{
    // The year is 2000 plus the two digits before the last four, 08 here; an empty number has none
    // and gives 2000.
    EXPECT_EQ(Tjk_Year_Of("3110101082001"), 2008);
    EXPECT_EQ(Tjk_Year_Of(""), 2000);

    // No statistics file is set yet, which is reported apart from a file that is set but cannot be
    // read.
    EXPECT_EQ(Check_Tjk_Mine("3110101082001", "110000001", "001"), Tjk_Mine_Not_Configured);

    TJK_Path = dir_.path();
    TJK_File = "tjk.mdb";
    EXPECT_EQ(Check_Tjk_Mine("3110101082001", "110000001", "001"), Tjk_Mine_Read_Failed);  // no file

    // Each row is an area, a class and a year. The class is 2000 plus the mine number, so mine
    // "001" or "1" looks for 2001 and "5" for 2005.
    Make_Stats_Database(
        Path("tjk.mdb"),
        {{"110000001", 2001, 2008}, {"110000002", 2001, 2007}, {"110000003", 2001, 2006}, {"110000004", 2005, 2008}});
    struct Case {
        const char *name;
        QString djh, kqbh, mine;
        qint16 result;
    };
    // A row of the registration year or of the year before is accepted: for 2008 that is 2008 or
    // 2007, while 2006 is missing. In the short number 3070001 the year digits 07 again stand
    // before the last four characters.
    const Case cases[] = {
        {"the registration year", "3110101082001", "110000001", "001", Tjk_Mine_Found},
        {"the year before", "3110101082001", "110000002", "1", Tjk_Mine_Found},
        {"two years before", "3110101082001", "110000003", "001", Tjk_Mine_Missing},
        {"another mine number", "3110101082001", "110000004", "001", Tjk_Mine_Missing},
        {"its mine number", "3110101082001", "110000004", "5", Tjk_Mine_Found},
        {"another area", "3110101082001", "110000009", "001", Tjk_Mine_Missing},
        {"year from a short number", "3070001", "110000002", "001", Tjk_Mine_Found},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Check_Tjk_Mine(c.djh, c.kqbh, c.mine), c.result);
    }

    // A file that is no statistics database.
    Connection::Create(Path("other.mdb")).Close();
    TJK_File = "other.mdb";
    // This file exists and opens but has no mine table, so the result is a failed read;
    // Tjk_Mine_Missing is kept for a database that was searched without a match.
    EXPECT_EQ(Check_Tjk_Mine("3110101082001", "110000001", "001"), Tjk_Mine_Read_Failed);
}

// KCL_KS as files of other makes leave it: the columns declared as a
// conversion of an Access file declares them, every one as text, or none
// declared at all; the mine (area Ab0001, class 2001) of 2008 stored in the
// way given. The check must find it however it is stored.
TEST_F(NumberTest, TheMineIsFoundWhateverStorageItsValuesHave)
{
    TJK_Path = dir_.path();
    TJK_File = "tjk.mdb";
    struct Case {
        const char *what;
        QString columns;
        QVariantList row;  // KQBH, DJFLBH, ND
        QString area;      // as the box holds it
        qint16 result;
    };
    // SQLite converts values by the declared column type. A LONG column turns the text 2001 into a
    // number, a TEXT column stores the real 2001.0 as the text "2001.0", and a column without a
    // type keeps what it is given.
    const QString typed = "KQBH TEXT(20), DJFLBH LONG, ND LONG", texts = "KQBH TEXT(20), DJFLBH TEXT(10), ND TEXT(4)",
                  bare = "KQBH, DJFLBH, ND";
    // Area texts match without regard to letter case or trailing blanks, but leading zeros count:
    // 001100 equals an area stored as the number 1100, not one stored as the text "1100".
    const Case cases[] = {
        {"as Quarnel writes it", typed, {"Ab0001", 2001, 2008}, "Ab0001", Tjk_Mine_Found},
        {"the area in another letter case", typed, {"aB0001", 2001, 2008}, "Ab0001", Tjk_Mine_Found},
        {"the area padded with blanks", typed, {"Ab0001   ", 2001, 2007}, "Ab0001", Tjk_Mine_Found},
        {"the box padded with blanks", typed, {"Ab0001", 2001, 2007}, "Ab0001 ", Tjk_Mine_Found},
        {"numbers in text columns", texts, {"Ab0001", "2001", "2008"}, "Ab0001", Tjk_Mine_Found},
        {"whole numbers written as reals into text columns",
         texts,
         {"Ab0001", 2001.0, 2007.0},
         "Ab0001",
         Tjk_Mine_Found},
        {"numbers as texts without declared types", bare, {"Ab0001", "2001", "2008"}, "Ab0001", Tjk_Mine_Found},
        {"whole numbers as reals without declared types", bare, {"Ab0001", 2001.0, 2008.0}, "Ab0001", Tjk_Mine_Found},
        {"an area kept as a number", "KQBH LONG, DJFLBH LONG, ND LONG", {1100, 2001, 2008}, "001100", Tjk_Mine_Found},
        {"a text area compares as text", typed, {"1100", 2001, 2008}, "001100", Tjk_Mine_Missing},
        {"a longer area", typed, {"Ab00011", 2001, 2008}, "Ab0001", Tjk_Mine_Missing},
        {"another class as text", bare, {"Ab0001", "2002", "2008"}, "Ab0001", Tjk_Mine_Missing},
        {"two years before as text", texts, {"Ab0001", "2001", "2006"}, "Ab0001", Tjk_Mine_Missing},
    };
    for (const Case &c : cases) {
        // Each case runs with and without the indexes the program defines for its copy of this
        // table, since an index may change how the search runs but must not change its result.
        for (const bool indexed : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (indexed ? " (indexed)" : ""));
            // The file of the round before must go first, or CREATE TABLE would meet an existing
            // KCL_KS.
            QFile::remove(Path("tjk.mdb"));
            Connection tjk = Connection::Create(Path("tjk.mdb"));
            tjk.Execute(QStringLiteral("CREATE TABLE KCL_KS (%1)").arg(c.columns));
            if (indexed)
                for (const Copy_Index &index : Statistics_Copy_Indexes())
                    if (index.Table == QStringLiteral("KCL_KS"))
                        tjk.Execute(QStringLiteral("CREATE INDEX %1 ON KCL_KS (%2)")
                                        .arg(index.Name, index.Columns.join(QStringLiteral(", "))));
            // Values are bound with their own types, so 2001.0 arrives as a real and "2001" as a
            // text, and the column type alone decides what is stored.
            tjk.Execute(QStringLiteral("INSERT INTO KCL_KS VALUES (?, ?, ?)"), c.row);
            // Closed before the check, which opens the file itself by TJK_Path and TJK_File.
            tjk.Close();
            EXPECT_EQ(Check_Tjk_Mine("3110101082001", c.area, "001"), c.result);
        }
    }
}

}  // namespace
