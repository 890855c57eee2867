/*
 * Tests how an import source is accepted, how the safety copy is made and how single tables are
 * copied into the registration database. The first group feeds good and bad files to the source
 * checks and compares the message boxes shown and the connection left behind. The RowCopyRule
 * tests call the date rule and the column plan directly, without a database. The TableCopyTest
 * group runs Copy_Table inside an Import_Run, whose rows stay only after Commit, and then reads
 * the target through DB_Conn.
 */
#include <QDate>
#include <QDir>
#include <QFile>

#include "common/program_folder.h"
#include "import/import_source.h"
#include "import_source_fixture.h"

namespace {

QString Write_Junk(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    // The length is given because the text holds a zero byte, at which a write without a length
    // would stop. 38 is 15 characters, the zero byte, 21 characters and the closing zero of the
    // literal.
    f.write("Standard Jet DB\0not a database at all", 38);
    return path;
}

}  // namespace

class ImportSourceTest : public ImportTest {
protected:
    // A file with tables of its own choosing.
    QString Make_Db(const QString &name, const QStringList &tables)
    {
        // The connection is closed again before the path is returned, so the code under test opens
        // the file by itself. The tables have a single column and no rows; only their names matter
        // to the cases built on them.
        Connection c = Connection::Create(Path(name));
        for (const QString &t : tables)
            c.Execute(QStringLiteral("CREATE TABLE \"%1\" (登记号 TEXT(13))").arg(t));
        c.Close();
        return Path(name);
    }
};

// Every refusal of a chosen file shows its text and leaves the accepted one.
TEST_F(ImportSourceTest, RefusedFilesKeepTheAcceptedSource)
{
    // This file is accepted first so that `source` has something to lose. Each refusal in the loop
    // below must leave the connection open on this same path.
    const QString good = Make_Source(QStringLiteral("good.mdb"));
    Connection source;
    ASSERT_TRUE(Accept_Source_File(Import_Kind::By_Number, good, source));
    ASSERT_TRUE(source.Is_Open());

    Connection older;
    const QString old = Make_Source(QStringLiteral("old.mdb"), &older);
    // Only the version value changes here, while the tables stay those of the template, so the
    // refusal can come only from the version.
    older.Execute(QStringLiteral("UPDATE 数据库参数 SET 版本号 = '1.9'"));
    older.Close();
    Connection noVersion;
    const QString unversioned = Make_Source(QStringLiteral("unversioned.mdb"), &noVersion);
    // Without the table there is no version to read at all, and the expected answer is the same as
    // for a version that is too low.
    noVersion.Execute(QStringLiteral("DROP TABLE 数据库参数"));
    noVersion.Close();

    struct Case {
        Import_Kind kind;
        QString path;
        QString text;
        int flags;
    };
    // nostop.mdb has 查明 but no 停办, and nocm.mdb has 停办 but no 查明. For nostop.mdb the text depends
    // on the kind of import: By_Number says 非固体数据库, By_Region says 非固体登记数据库. The version refusals
    // differ from the others in their flags too, vbOKOnly in place of vbInformation.
    const Case cases[] = {
        {Import_Kind::By_Number, Path("missing.mdb"), "文件不存在,请重新选择！", vbInformation},
        {Import_Kind::By_Number, Write_Junk(Path("junk.mdb")),
         "指定的导入文件打开出现错误,请检查是否允许打开该数据库！", vbInformation},
        {Import_Kind::By_Number, Make_Db("nostop.mdb", {"查明"}), "指定的导入文件非固体数据库,请重新选择！",
         vbInformation},
        {Import_Kind::By_Region, Path("nostop.mdb"), "指定的导入文件非固体登记数据库,请重新选择！", vbInformation},
        {Import_Kind::All, Make_Db("nocm.mdb", {"停办"}), "指定的导入文件非固体登记数据库,请重新选择！", vbInformation},
        {Import_Kind::By_Number, Path("nocm.mdb"), "指定的导入文件非固体登记数据库,请重新选择！", vbInformation},
        {Import_Kind::By_Number, old, "导入的数据库的版本过低，请先使用数据库升级模块进行数据库升级！", vbOKOnly},
        {Import_Kind::All, unversioned, "导入的数据库的版本过低，请先使用数据库升级模块进行数据库升级！", vbOKOnly},
    };
    for (const Case &c : cases) {
        // Boxes pile up from one case to the next, so they are cleared to let the size check below
        // count this case alone.
        MsgBox_Test::Clear();
        EXPECT_FALSE(Accept_Source_File(c.kind, c.path, source)) << c.path.toStdString();
        const auto shown = MsgBox_Test::Shown();
        ASSERT_EQ(shown.size(), 1) << c.path.toStdString();
        EXPECT_EQ(shown[0].text, c.text) << c.path.toStdString();
        EXPECT_EQ(shown[0].title, QStringLiteral("提示"));
        EXPECT_EQ(shown[0].flags, c.flags) << c.path.toStdString();
        EXPECT_TRUE(source.Is_Open());
        EXPECT_EQ(source.Path(), good);
    }
}

TEST_F(ImportSourceTest, FileDialogCancelChangesNothingAndAcceptanceSetsThePath)
{
    const QString first = Make_Source(QStringLiteral("first.mdb"));
    const QString second = Make_Source(QStringLiteral("second.mdb"));
    Connection source;
    QString text1 = first;
    ASSERT_TRUE(Accept_Source_File(Import_Kind::All, first, source));

    // The cancelled dialog has to leave both the path text and the open connection on the first
    // file, and it shows no box.
    FileDialog_Test::Queue_Cancel();
    EXPECT_FALSE(Choose_Source_File(nullptr, Import_Kind::All, text1, source));
    EXPECT_EQ(text1, first);
    EXPECT_EQ(source.Path(), first);
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
    const auto requests = FileDialog_Test::Requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].title, QStringLiteral("选择导入文件"));
    EXPECT_EQ(requests[0].filter, QStringLiteral("MS Access Files(*.mdb)|*.mdb"));
    EXPECT_EQ(requests[0].filterIndex, 2);
    // The dialog is offered the bare file name, although text1 holds the full path.
    EXPECT_EQ(requests[0].initialPath, QStringLiteral("first.mdb"));

    // An accepted choice moves both together: text1 and the connection now name the second file.
    FileDialog_Test::Queue(second);
    EXPECT_TRUE(Choose_Source_File(nullptr, Import_Kind::All, text1, source));
    EXPECT_EQ(text1, second);
    EXPECT_EQ(source.Path(), second);
}

TEST_F(ImportSourceTest, ImportButtonChecksOfThePathBox)
{
    const QString good = Make_Source(QStringLiteral("good.mdb"));
    const QString noStop = Make_Db("nostop.mdb", {"查明"});
    struct Case {
        QString text1;
        QString message;  // "" when accepted
    };
    // A path of blanks counts as no path at all and gets its own text, different from the one for
    // a file that does not exist.
    const Case cases[] = {
        {"   ", "请先指定导入文件名！"},
        {Path("gone.mdb"), "指定的导入文件不存在,请重新选择！"},
        {Write_Junk(Path("junk.mdb")), "指定的导入文件打开出现错误,请检查是否允许打开该数据库！"},
        // The import button says "非固体登记数据库" in every dialog.
        {noStop, "指定的导入文件非固体登记数据库,请重新选择！"},
        {good, ""},
    };
    for (const Case &c : cases) {
        MsgBox_Test::Clear();
        // A new connection for each case, so Is_Open() tells about this check alone: open when the
        // file passed, closed after a refusal.
        Connection source;
        EXPECT_EQ(Check_Import_Source(Import_Kind::By_Number, c.text1, source), c.message.isEmpty())
            << c.text1.toStdString();
        EXPECT_EQ(source.Is_Open(), c.message.isEmpty());
        const QStringList texts = Texts(MsgBox_Test::Shown());
        EXPECT_EQ(texts, c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.text1.toStdString();
    }
}

TEST_F(ImportSourceTest, SafetyCopyHoldsTheDatabaseBeforeTheLatestImport)
{
    Add_Reg(*DB_Conn, QStringLiteral("3110101062001"));
    ASSERT_TRUE(Make_Safety_Copy());
    Add_Reg(*DB_Conn, QStringLiteral("3110101062002"));
    ASSERT_TRUE(Make_Safety_Copy());
    Connection copy = Connection::Open(Safety_Copy_Path(), true);
    // Both numbers in the copy prove that the second call replaced the first copy, which held only
    // 3110101062001.
    EXPECT_EQ(Djh(copy, QStringLiteral("登记")), (QStringList{"3110101062001", "3110101062002"}));
    EXPECT_EQ(Safety_Copy_Path(), Path(QStringLiteral("DATABASE_BAKUP.MDB")));
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
}

TEST_F(ImportSourceTest, SafetyCopyThatFailsSaysSoAndReportsFalse)
{
    // A folder that bears the name of the copy stands in its way, so the file cannot be written
    // there.
    ASSERT_TRUE(QDir(Program_Folder()).mkdir(QStringLiteral("DATABASE_BAKUP.MDB")));
    EXPECT_FALSE(Make_Safety_Copy());
    const auto shown = MsgBox_Test::Shown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("无法生成数据库备份文件 DATABASE_BAKUP.MDB")))
        << shown[0].text.toStdString();
}

// The year decides, with both ends included: 100 and 1000 are out of range, 99 and 1001 are not. A
// null value passes, and a text is read as a date first, so "500-2-3" is caught.
TEST(RowCopyRule, DateRangeAndMessage)
{
    EXPECT_TRUE(Date_Out_Of_Range(QDate(100, 1, 1)));
    EXPECT_TRUE(Date_Out_Of_Range(QDate(1000, 12, 31)));
    EXPECT_FALSE(Date_Out_Of_Range(QDate(99, 12, 31)));
    EXPECT_FALSE(Date_Out_Of_Range(QDate(1001, 1, 1)));
    EXPECT_FALSE(Date_Out_Of_Range(QVariant()));
    EXPECT_TRUE(Date_Out_Of_Range(QStringLiteral("500-2-3")));
    // In the message the year is filled up to four digits while month and day are not, so the
    // second of January 100 reads 0100/1/2.
    const QString text = Date_Message_Text(QStringLiteral("报告"), 7, QStringLiteral("检查日期"), QDate(100, 1, 2));
    EXPECT_EQ(text, QStringLiteral("[报告]表第7条记录字段[检查日期]日期型数据:0100/1/2错误..."));
}

// Checks the plan by position, so the order of the two column lists matters to the indexes used
// below.
TEST(RowCopyRule, PlanMatchesNamesWithoutCaseAndCopiesOnlyWithinAClass)
{
    auto col = [](const char *name, int type) {
        Column_Info c;
        c.Name = QString::fromUtf8(name);
        c.Type = type;
        return c;
    };
    const QList<Column_Info> target = {col("登记号", Ado_VarWChar),   col("Remark", Ado_VarWChar),
                                       col("面积", Ado_Double),       col("日期", Ado_Date),
                                       col("备注", Ado_LongVarWChar), col("只在目标", Ado_Integer)};
    const QList<Column_Info> source = {col("登记号", Ado_VarWChar), col("REMARK", 200), col("面积", Ado_VarWChar),
                                       col("日期", 135), col("备注", 201)};
    // The last argument, 1, leaves the first target column out. Six target columns thus give five
    // fields, and Fields[0] is Remark, not 登记号.
    const Row_Copy_Plan plan = Plan_Row_Copy(QStringLiteral("t"), target, source, 1);
    ASSERT_EQ(plan.Fields.size(), 5);
    EXPECT_EQ(plan.Fields[0].Source, QStringLiteral("REMARK"));
    EXPECT_TRUE(plan.Fields[0].Copy);
    EXPECT_FALSE(plan.Fields[1].Copy);  // text into a number
    EXPECT_TRUE(plan.Fields[2].Copy);
    EXPECT_TRUE(plan.Fields[2].Date_Check);
    EXPECT_TRUE(plan.Fields[3].Copy);
    // A target column with no partner in the source stays in the plan with an empty source name,
    // so the positions still follow the target.
    EXPECT_TRUE(plan.Fields[4].Source.isEmpty());
    EXPECT_TRUE(plan.Has_Date_Check());
}

// The copy of one table inside a run, as the region import uses it.
class TableCopyTest : public ImportTest {
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        sourcePath_ = Make_Source(QStringLiteral("src.mdb"), &src_);
    }
    // Describes a copy of every row of one table. The source is named by its alias, so these tests
    // call Copy_Table only while an Import_Run is in scope. Ordering by rowid makes the record
    // numbers in messages follow the order in which the test inserted the rows.
    Table_Copy Whole(const QString &table, Row_Failure failure)
    {
        Table_Copy c;
        c.Table = table;
        c.From = Import_Source_Alias() + QStringLiteral(".\"") + table + QStringLiteral("\" AS s");
        c.Order_By = QStringLiteral("s.rowid");
        c.On_Failure = failure;
        return c;
    }
    QString sourcePath_;
    Connection src_;
};

TEST_F(TableCopyTest, DatesOfTheYears100To1000AreReportedAndStoredAsNull)
{
    DB_Conn->Execute(QStringLiteral("ALTER TABLE 报告 ADD COLUMN 检查日期 DATETIME"));
    src_.Execute(QStringLiteral("ALTER TABLE 报告 ADD COLUMN 检查日期 DATETIME"));
    // The first two dates lie on the edges of the refused range and the next two just outside it
    // or below it. The empty entry is bound as null and must arrive as null without a message, so
    // five rows give two boxes.
    const QStringList dates = {"0100-01-01", "1000-12-31", "1001-01-01", "0099-05-05", ""};
    for (int i = 0; i < dates.size(); ++i)
        src_.Execute(QStringLiteral("INSERT INTO 报告 (登记号, 检查日期) VALUES (?, ?)"),
                     {QStringLiteral("311010106200%1").arg(i), dates[i].isEmpty() ? QVariant() : QVariant(dates[i])});
    {
        Import_Run run(src_);
        const Table_Copy_Result r = Copy_Table(Whole(QStringLiteral("报告"), Row_Failure::Stop));
        // A refused date costs only the field: all five rows are stored, and even
        // Row_Failure::Stop does not end the copy.
        EXPECT_EQ(r.Selected, 5);
        EXPECT_EQ(r.Stored, 5);
        run.Commit();
    }
    const auto shown = MsgBox_Test::Shown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].text, QStringLiteral("[报告]表第1条记录字段[检查日期]日期型数据:0100/1/1错误..."));
    EXPECT_EQ(shown[1].text, QStringLiteral("[报告]表第2条记录字段[检查日期]日期型数据:1000/12/31错误..."));
    EXPECT_EQ(shown[0].title, QStringLiteral("错误"));
    EXPECT_EQ(shown[0].flags, vbCritical);
    Recordset r = DB_Conn->Query(QStringLiteral("SELECT 检查日期 FROM 报告 ORDER BY 登记号"));
    QVariantList got;
    for (; !r.Eof(); r.Move_Next())
        got << r.Value(0);
    ASSERT_EQ(got.size(), 5);
    EXPECT_TRUE(got[0].isNull());
    EXPECT_TRUE(got[1].isNull());
    EXPECT_EQ(got[2].toDate(), QDate(1001, 1, 1));
    EXPECT_EQ(got[3].toDate(), QDate(99, 5, 5));
    EXPECT_TRUE(got[4].isNull());
}

TEST_F(TableCopyTest, FieldsByNameAndClass)
{
    // A source whose 坐标 keeps the area as text, and an extra field in other
    // letter case. The text that reads as a number arrives as that number.
    src_.Execute(QStringLiteral("DROP TABLE 坐标"));
    // The area is text here but a number in the target, and NOTE meets a target column written
    // Note. The text '12.5' has to arrive as the number 12.5.
    src_.Execute(
        QStringLiteral("CREATE TABLE 坐标 (登记号 TEXT(13), 矿权面积 TEXT(20), 计算面积 DOUBLE, NOTE TEXT(20))"));
    src_.Execute(QStringLiteral("INSERT INTO 坐标 VALUES ('3110101062001', '12.5', 3.25, 'n1')"));
    DB_Conn->Execute(QStringLiteral("ALTER TABLE 坐标 ADD COLUMN Note TEXT(20)"));
    {
        Import_Run run(src_);
        Copy_Table(Whole(QStringLiteral("坐标"), Row_Failure::Stop));
        run.Commit();
    }
    Recordset r = DB_Conn->Query(QStringLiteral("SELECT 矿权面积, 计算面积, Note FROM 坐标"));
    ASSERT_FALSE(r.Eof());
    EXPECT_EQ(r.Value(0), QVariant(12.5));
    EXPECT_DOUBLE_EQ(r.Value(1).toDouble(), 3.25);
    EXPECT_EQ(r.Value(2).toString(), QStringLiteral("n1"));
}

// A text in a number column is not taken over as it is: the table goes row
// by row and the rule decides. A number stored in a number column of the
// same type goes over as stored, also where Quarnel's own form would not
// write it (a fraction in a whole-number column, a yes/no of another number).
TEST_F(TableCopyTest, AValueOfAnotherStorageClassGoesThroughTheRule)
{
    struct Case {
        const char *table, *column;
        QVariantList values, stored;
        int boxes;
    };
    // Each case uses a table of its own, because neither database is emptied between cases; a
    // second case on the same table would meet the rows of the first. In 坐标 the text "abc" becomes
    // null with one box, while 2.5 and 4 around it arrive unchanged.
    const Case cases[] = {
        {"坐标", "矿权面积", {2.5, "abc", 4}, {2.5, QVariant(), 4.0}, 1},
        {"停办", "所属矿山编号", {3, 2.5, 3.5}, {3, 2.5, 3.5}, 0},
        {"质量", "均值标识", {-1, 0, 5}, {-1, 0, 5}, 0},
    };
    for (const Case &c : cases) {
        const QString table = QString::fromUtf8(c.table), column = QString::fromUtf8(c.column);
        MsgBox_Test::Clear();
        for (int i = 0; i < c.values.size(); ++i)
            src_.Execute(QStringLiteral("INSERT INTO \"%1\" (登记号, \"%2\") VALUES (?, ?)").arg(table, column),
                         {QStringLiteral("311010106200%1").arg(i), c.values[i]});
        {
            Import_Run run(src_);
            // The count covers the row with the unusable text as well: it loses its value but is
            // still stored.
            EXPECT_EQ(Copy_Table(Whole(table, Row_Failure::Report_And_Go_On)).Stored, c.values.size()) << c.column;
            run.Commit();
        }
        EXPECT_EQ(MsgBox_Test::Shown().size(), c.boxes) << c.column;
        QVariantList got;
        for (Recordset r =
                 DB_Conn->Query(QStringLiteral("SELECT \"%1\" FROM \"%2\" ORDER BY 登记号").arg(column, table));
             !r.Eof(); r.Move_Next())
            got << r.Value(0);
        ASSERT_EQ(got.size(), c.stored.size()) << c.column;
        for (int i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].isNull(), c.stored[i].isNull()) << c.column << " " << i;
            if (!c.stored[i].isNull()) {
                EXPECT_DOUBLE_EQ(got[i].toDouble(), c.stored[i].toDouble()) << c.column << " " << i;
            }
        }
    }
}

// A row the registration database refuses, under each way of handling it.
TEST_F(TableCopyTest, RefusedRows)
{
    struct Case {
        Row_Failure failure;
        QStringList texts;   // messages shown
        long long stopRows;  // 停办 rows after the run
        bool throws;
    };
    // The target already holds 3110101062001 and the source brings that number and 3110101062002.
    // The first two ways skip the clash and store the other row, which makes 2. Stop throws,
    // nothing is committed and the 1 row from before remains.
    const Case cases[] = {
        {Row_Failure::Report_And_Go_On, {}, 2, false},
        {Row_Failure::Refuse_Row, {"数据重复或其它错误：登记号【3110101062001】"}, 2, false},
        {Row_Failure::Stop, {}, 1, true},
    };
    Add_Reg(src_, QStringLiteral("3110101062001"));
    Add_Reg(src_, QStringLiteral("3110101062002"));
    for (const Case &c : cases) {
        // Puts the table back to the single clashing row, since a case that goes on leaves
        // 3110101062002 behind.
        DB_Conn->Execute(QStringLiteral("DELETE FROM 停办"));
        DB_Conn->Execute(QStringLiteral("INSERT INTO 停办 (登记号) VALUES ('3110101062001')"));
        MsgBox_Test::Clear();
        bool threw = false;
        try {
            // The run lives inside the try block, so on an exception it is destroyed, uncommitted,
            // before the handler runs and the rows are counted.
            Import_Run run(src_);
            Copy_Table(Whole(QStringLiteral("停办"), c.failure));
            run.Commit();
        } catch (const Db_Error &) {
            threw = true;
        }
        EXPECT_EQ(threw, c.throws);
        EXPECT_EQ(Count(*DB_Conn, QStringLiteral("停办")), c.stopRows);
        const auto shown = MsgBox_Test::Shown();
        // For this way `texts` is not compared; the test asks only for one box with the title
        // Error. The other two compare the whole list, which is empty for Stop because the
        // exception takes the place of a message.
        if (c.failure == Row_Failure::Report_And_Go_On) {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown[0].title, QStringLiteral("Error"));
        } else {
            EXPECT_EQ(Texts(shown), c.texts);
            if (!shown.isEmpty()) {
                EXPECT_EQ(shown[0].flags, vbExclamation);
                EXPECT_EQ(shown[0].title, QStringLiteral("提示"));
            }
        }
    }
}

TEST_F(TableCopyTest, TooLongFieldIsLeftOutButTheRowIsStored)
{
    src_.Execute(QStringLiteral("DROP TABLE 停办"));
    // The source column is made wide enough for a name of 60 characters, which the target's 采矿权人
    // does not take. The second row has a short name to show that the copy carries on normally
    // afterwards.
    src_.Execute(QStringLiteral("CREATE TABLE 停办 (登记号 TEXT(13), 采矿权人 TEXT(255), 行政区代码 LONG)"));
    src_.Execute(QStringLiteral("INSERT INTO 停办 VALUES ('3110101062001', ?, 110101)"), {QString(60, QChar(0x4e00))});
    src_.Execute(QStringLiteral("INSERT INTO 停办 VALUES ('3110101062002', '短', 110101)"));
    {
        Import_Run run(src_);
        const Table_Copy_Result r = Copy_Table(Whole(QStringLiteral("停办"), Row_Failure::Report_And_Go_On));
        EXPECT_EQ(r.Stored, 2);
        run.Commit();
    }
    const auto shown = MsgBox_Test::Shown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("采矿权人"))) << shown[0].text.toStdString();
    Recordset r = DB_Conn->Query(QStringLiteral("SELECT 采矿权人, 行政区代码 FROM 停办 ORDER BY 登记号"));
    // Only the name is missing from the first row; its region code, checked next, came over.
    EXPECT_TRUE(r.Value(0).isNull());
    EXPECT_EQ(r.Value(1).toInt(), 110101);
    r.Move_Next();
    EXPECT_EQ(r.Value(0).toString(), QStringLiteral("短"));
}

TEST_F(TableCopyTest, RunWithoutCommitLeavesTheDatabaseAsItWas)
{
    Add_Reg(*DB_Conn, QStringLiteral("3110101062009"), QStringLiteral("本库"));
    // The snapshot is taken with one registration already present, so the comparison also notices
    // a change to rows that were there before the run.
    const QStringList before = Snapshot(*DB_Conn);
    Add_Reg(src_, QStringLiteral("3110101062001"));
    {
        Import_Run run(src_);
        Copy_Table(Whole(QStringLiteral("停办"), Row_Failure::Stop));
        Copy_Table(Whole(QStringLiteral("登记"), Row_Failure::Stop));
        // Within the run the copied row can already be seen on DB_Conn: one registration of its
        // own and one from the source.
        EXPECT_EQ(Count(*DB_Conn, QStringLiteral("登记")), 2);
    }
    EXPECT_EQ(Snapshot(*DB_Conn), before);
    // The end of the run must also detach the source, so its name is no longer among the attached
    // databases.
    EXPECT_TRUE(
        DB_Conn->Query(QStringLiteral("SELECT name FROM pragma_database_list WHERE name = 'import_src'")).Eof());
}

TEST_F(TableCopyTest, MissingSourceTableIsReportedOrThrown)
{
    src_.Execute(QStringLiteral("DROP TABLE 压覆"));
    Import_Run run(src_);
    const Table_Copy_Result r = Copy_Table(Whole(QStringLiteral("压覆"), Row_Failure::Report_And_Go_On));
    // -1 marks a table that could not be read, as distinct from 0 for a table without rows.
    EXPECT_EQ(r.Selected, -1);
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].title, QStringLiteral("Error"));
    // Refuse_Row deals with single rows, so a table that is missing altogether comes out as an
    // exception.
    EXPECT_THROW(Copy_Table(Whole(QStringLiteral("压覆"), Row_Failure::Refuse_Row)), Db_Error);
}

// When the registration database in use is the safety copy's own file (a
// user working on in the restored copy), writing the copy would replace the
// file under the open connection and every imported row would be lost with
// it: no copy is written, and the import does not run.
TEST_F(ImportSourceTest, NoSafetyCopyOverTheDatabaseInUse)
{
    Add_Reg(*DB_Conn, QStringLiteral("3110101062001"));
    // Closed before the file is copied and DB_File is changed; the connection is then opened again
    // on the copy, which makes the safety copy's path the database in use.
    DB_Conn->Close();
    ASSERT_TRUE(QFile::copy(DB_Full_Path(), Safety_Copy_Path()));
    DB_File = Safety_Copy_File_Name();
    *DB_Conn = Connection::Open(DB_Full_Path());
    Connection writer, source;
    const QString sourcePath = Make_Source(QStringLiteral("source.mdb"), &writer);
    // This number exists only in the source, so finding it in the target at the end would mean
    // that an import had run.
    Add_Reg(writer, QStringLiteral("3110101062002"));
    writer.Close();
    ASSERT_EQ(Open_Source_Db(sourcePath, source), Source_Open_Ok);

    EXPECT_FALSE(Make_Safety_Copy());
    // The function passed in is the import itself, and it fails the test if it is called.
    // Run_Import tries the safety copy on its own, which gives the second of the two boxes counted
    // below.
    EXPECT_FALSE(Run_Import(source, sourcePath, nullptr, [] { ADD_FAILURE() << "imported without a safety copy"; }));
    const auto shown = MsgBox_Test::Shown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("无法生成数据库备份文件 DATABASE_BAKUP.MDB")))
        << shown[0].text.toStdString();
    // The database in use is still the file on disk, and still writable.
    Add_Reg(*DB_Conn, QStringLiteral("3110101062003"));
    DB_Conn->Close();
    Connection reopened = Connection::Open(Safety_Copy_Path(), true);
    // Read again from disk, the file has the number from the start and the one added after the
    // refusals, but not 3110101062002 from the source.
    EXPECT_EQ(Djh(reopened, QStringLiteral("登记")), (QStringList{"3110101062001", "3110101062003"}));
}
