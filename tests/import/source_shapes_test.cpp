// Sources as other installations and older versions leave them: codes and
// amounts kept as text, numbers held twice, views in place of tables,
// missing tables, a damaged file, the database in use under another name.
// Each import brings a registration whole or refuses it whole with its
// reason, and removes nothing it does not bring.
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>

#include <unistd.h>

#include "common/paths.h"
#include "export/number_chooser.h"
#include "import/import_all.h"
#include "import/import_by_number.h"
#include "import/import_by_region.h"
#include "import/import_by_region_dialog.h"
#include "import/import_source.h"
#include "import_source_fixture.h"

namespace {

enum class Which { By_Number, By_Region, All };

const char *Name_Of(Which w)
{
    switch (w) {
    case Which::By_Number: return "按登记号导入";
    case Which::By_Region: return "按行政区导入";
    case Which::All: return "全部导入";
    }
    return "";
}

const Which Every_Import[] = {Which::By_Number, Which::By_Region, Which::All};

class SourceShapesTest : public ImportTest {
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        sourcePath_ = Make_Source(QStringLiteral("source.mdb"), &src_);
    }
    void TearDown() override
    {
        src_.Close();
        ImportTest::TearDown();
    }

    // Gives a table of the source another shape: its statement as the
    // template writes it with `from` replaced by `to`, its rows kept.
    void Reshape(const QString &table, const QString &from, const QString &to)
    {
        QString sql =
            src_.Scalar("SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = ?", {table}).toString();
        ASSERT_TRUE(sql.contains(from)) << sql.toStdString();
        sql.replace(from, to);
        src_.Execute(QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"%1_旧\"").arg(table));
        src_.Execute(sql);
        src_.Execute(QStringLiteral("INSERT INTO \"%1\" SELECT * FROM \"%1_旧\"").arg(table));
        src_.Execute(QStringLiteral("DROP TABLE \"%1_旧\"").arg(table));
    }
    // A view in place of a table of the source, over the same rows.
    void Into_View(const QString &table)
    {
        src_.Execute(QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"%1_行\"").arg(table));
        src_.Execute(QStringLiteral("CREATE VIEW \"%1\" AS SELECT * FROM \"%1_行\"").arg(table));
    }

    // One import of every registration of the four kinds from `path`
    // through its dialog (the region import with `code`, blank for every
    // region), answering OK to its questions: the boxes shown.
    QList<MsgBox_Test::Box> Import_With(Which which, const QString &code = QString(), const QString &path = QString(),
                                        bool allFour = true)
    {
        const QString file = path.isEmpty() ? sourcePath_ : path;
        MsgBox_Test::Begin();  // no answer left over from an earlier run
        FileDialog_Test::Queue(file);
        switch (which) {
        case Which::By_Number: {
            DataImport d;
            d.Command4_Click();
            if (allFour && d.Check1()->isEnabled())
                d.Check1()->click();  // every number of the four kinds
            d.Chooser()->Command1_Click(2);
            MsgBox_Test::Queue(vbOK);
            d.Command2_Click(0);
            break;
        }
        case Which::By_Region: {
            DataImportXzq d;
            d.Command4_Click();
            d.Picker()->Set_Kinds(allFour ? Xzq_Kinds::All_Four : Xzq_Kinds::Stopped_Only);
            d.Picker()->Code_Box()->setText(code);
            MsgBox_Test::Queue(vbOK);
            d.Command2_Click(0);
            break;
        }
        case Which::All: {
            DataImportAll d;
            d.Command4_Click();
            d.Option1(allFour ? 1 : 0)->setChecked(true);
            d.Command2_Click(0);
            break;
        }
        }
        return MsgBox_Test::Shown();
    }

    void Empty_Database()
    {
        for (const char *t : {"登记", "停办", "报告", "质量", "资源储量", "坐标", "查明", "占用", "压覆"})
            DB_Conn->Execute(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)));
        QFile::remove(Safety_Copy_Path());
    }
    long long Rows_Of(const QString &table, const QString &djh)
    {
        return DB_Conn->Scalar(QStringLiteral("SELECT count(*) FROM \"%1\" WHERE 登记号 = ?").arg(table), {djh})
            .toLongLong();
    }
    // Rows of the number in the nine record tables.
    long long All_Rows_Of(const QString &djh)
    {
        long long n = 0;
        for (const char *t : {"登记", "停办", "报告", "质量", "资源储量", "坐标", "查明", "占用", "压覆"})
            n += Rows_Of(QString::fromUtf8(t), djh);
        return n;
    }
    QString Tag(const QString &djh)
    {
        return DB_Conn->Scalar("SELECT 填表人 FROM 登记 WHERE 登记号 = ?", {djh}).toString();
    }

    QString sourcePath_;
    Connection src_;
};

// ---------------------------------------------------------------------------
// Half registrations

// A source holding 001 without its 登记 row, 002 without its kind row, 003
// without its 坐标 row (a registration may lack it) and 004 whole. Every
// import, with 停办 alone and with the four kinds, brings 003 and 004 with
// all their rows and refuses 001 and 002 whole, each named with what the
// file lacks; the database's own registration 001 stays as it was.
TEST_F(SourceShapesTest, AHalfRegistrationIsRefusedWholeByEveryImportAndCounted)
{
    for (const char *djh : {"3110101052001", "3110101052002", "3110101052003", "3110101052004"})
        Add_Reg(src_, djh, "来源");
    src_.Execute("DELETE FROM 登记 WHERE 登记号 = '3110101052001'");
    src_.Execute("DELETE FROM 停办 WHERE 登记号 = '3110101052002'");
    src_.Execute("DELETE FROM 坐标 WHERE 登记号 = '3110101052003'");
    for (const bool allFour : {false, true}) {
        const QString kinds = allFour ? "查明、占用、停办、压覆" : "停办";
        for (Which which : Every_Import) {
            SCOPED_TRACE(std::string(Name_Of(which)) + (allFour ? " 四类" : " 停办"));
            Empty_Database();
            Add_Reg(*DB_Conn, "3110101052001", "本库");
            const QStringList shown = Texts(Import_With(which, QString(), QString(), allFour));
            ASSERT_FALSE(shown.isEmpty());
            EXPECT_EQ(shown.last(), "数据导入完成！\n导入登记 2 个，未导入 2 个。\n未导入的登记号："
                                    "\n3110101052001  [登记]表：导入文件中没有该登记号的记录"
                                    "\n3110101052002  ["
                                        + kinds + "]表：导入文件中没有该登记号的记录");
            EXPECT_EQ(Tag("3110101052001"), "本库");
            EXPECT_EQ(All_Rows_Of("3110101052001"), 8);
            EXPECT_EQ(All_Rows_Of("3110101052002"), 0);
            for (const QString &djh : {QStringLiteral("3110101052003"), QStringLiteral("3110101052004")}) {
                EXPECT_EQ(Tag(djh), "来源") << djh.toStdString();
                EXPECT_EQ(Rows_Of("停办", djh), 1) << djh.toStdString();
                EXPECT_EQ(Rows_Of("报告", djh), 1) << djh.toStdString();
                EXPECT_EQ(Rows_Of("质量", djh), 2) << djh.toStdString();
                EXPECT_EQ(Rows_Of("资源储量", djh), 2) << djh.toStdString();
            }
            EXPECT_EQ(Rows_Of("坐标", "3110101052003"), 0);
            EXPECT_EQ(Rows_Of("坐标", "3110101052004"), 1);
        }
    }
}

// ---------------------------------------------------------------------------
// Region codes stored as text

// The source keeps 停办.行政区代码 as text. The county import brings the
// county's registrations (with their code as a number) and keeps the rest
// of the database; a city or province brings its codes, not Null.
TEST_F(SourceShapesTest, ARegionCodeStoredAsTextSelectsAndArrivesAsANumber)
{
    Reshape("停办", "\"行政区代码\" LONG", "\"行政区代码\" TEXT(6)");
    Add_Reg(src_, "3131081052001", "来源", "停办", "131081");
    Add_Reg(src_, "3131081052002", "来源", "停办", "131081");
    Add_Reg(src_, "3131082052001", "来源", "停办", "131082");
    ASSERT_EQ(src_.Scalar("SELECT typeof(行政区代码) FROM 停办 LIMIT 1").toString(), "text");
    const struct {
        const char *code;
        QStringList brought;  // the source's numbers that come in
    } cases[] = {
        {"131081", {"3131081052001", "3131081052002"}},
        {"131000", {"3131081052001", "3131081052002", "3131082052001"}},
        {"130000", {"3131081052001", "3131081052002", "3131082052001"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        Empty_Database();
        Add_Reg(*DB_Conn, "3131081052001", "本库", "停办", 131081);
        Add_Reg(*DB_Conn, "3131081052009", "本库", "停办", 131081);  // in the county, not in the source
        Add_Reg(*DB_Conn, "3120101052001", "本库", "停办", 120101);
        Import_Outcome outcome;
        Import_Xzq(src_, Make_Xzq_Condition(c.code), Xzq_Kinds::Stopped_Only, nullptr, &outcome);
        EXPECT_EQ(outcome.Imported, c.brought.size());
        EXPECT_TRUE(outcome.Refused.isEmpty());
        EXPECT_EQ(Djh(*DB_Conn, "停办"), QStringList{"3120101052001"} + c.brought);
        for (const QString &djh : c.brought) {
            EXPECT_EQ(Tag(djh), "来源") << djh.toStdString();
            EXPECT_EQ(Rows_Of("资源储量", djh), 2) << djh.toStdString();
            EXPECT_EQ(DB_Conn->Scalar("SELECT typeof(行政区代码) FROM 停办 WHERE 登记号 = ?", {djh}).toString(),
                      "integer");
            EXPECT_EQ(DB_Conn->Scalar("SELECT 行政区代码 FROM 停办 WHERE 登记号 = ?", {djh}).toInt(),
                      djh.mid(1, 6).toInt());
        }
        EXPECT_EQ(Tag("3120101052001"), "本库");
        EXPECT_EQ(Rows_Of("资源储量", "3120101052001"), 2);
        EXPECT_EQ(All_Rows_Of("3131081052009"), 0);  // the county is replaced, as without text codes
    }

    // Through the dialog: the tree offers the county, and the box counts.
    Empty_Database();
    Add_Reg(*DB_Conn, "3131081052001", "本库", "停办", 131081);
    DataImportXzq d;
    FileDialog_Test::Queue(sourcePath_);
    d.Command4_Click();
    EXPECT_NE(d.Picker()->TreeView2()->Node("C131081"), nullptr);
    MsgBox_Test::Clear();
    MsgBox_Test::Queue(vbOK);
    d.Picker()->Code_Box()->setText("131081");
    d.Command2_Click(0);
    EXPECT_EQ(Texts(MsgBox_Test::Shown()),
              (QStringList{"确定要导入数据吗?", "数据导入完成！\n导入登记 2 个，未导入 0 个。"}));
    EXPECT_EQ(Tag("3131081052001"), "来源");
}

// ---------------------------------------------------------------------------
// Amounts stored as text

// 资源储量.矿石量1 kept as text: '12.5' arrives as the number 12.5 by every
// import; '约12' refuses its registration, named with the field and why in
// the completion box, and nothing of it comes in.
TEST_F(SourceShapesTest, AmountsStoredAsTextArriveAsNumbersOrRefuseTheirRegistration)
{
    Reshape("资源储量", "\"矿石量1\" DOUBLE", "\"矿石量1\" TEXT(20)");
    Add_Reg(src_, "3110101052001");
    Add_Reg(src_, "3110101052002");
    src_.Execute("UPDATE 资源储量 SET 矿石量1 = '12.5' WHERE 登记号 = '3110101052001'");
    src_.Execute("UPDATE 资源储量 SET 矿石量1 = '约12' WHERE 登记号 = '3110101052002' AND 显示序号 = 2");
    for (Which which : Every_Import) {
        SCOPED_TRACE(Name_Of(which));
        Empty_Database();
        const QStringList shown = Texts(Import_With(which));
        ASSERT_FALSE(shown.isEmpty());
        const QString done = shown.last();
        EXPECT_TRUE(done.startsWith("数据导入完成！\n导入登记 1 个，未导入 1 个。")) << done.toStdString();
        EXPECT_TRUE(done.contains("3110101052002") && done.contains("矿石量1") && done.contains("约12"))
            << done.toStdString();
        EXPECT_EQ(Count(*DB_Conn, "资源储量"), 2);
        for (Recordset r = DB_Conn->Query("SELECT typeof(矿石量1), 矿石量1 FROM 资源储量"); !r.Eof(); r.Move_Next()) {
            EXPECT_EQ(r.Value(0).toString(), "real");
            EXPECT_EQ(r.Value(1).toDouble(), 12.5);
        }
        EXPECT_EQ(All_Rows_Of("3110101052002"), 0);
    }
}

// An older source keeps 报告.报告提交日期 as a date: it arrives in the text
// column as the program writes a date, not left out.
TEST_F(SourceShapesTest, ADateKeptAsADateArrivesAsTheProgramsDateText)
{
    Reshape("报告", "\"报告提交日期\" TEXT(20)", "\"报告提交日期\" DATETIME");
    Add_Reg(src_, "3110101052001");
    src_.Execute("UPDATE 报告 SET 报告提交日期 = '2008-03-05'");
    for (Which which : Every_Import) {
        SCOPED_TRACE(Name_Of(which));
        Empty_Database();
        EXPECT_EQ(Texts(Import_With(which)).last(), "数据导入完成！\n导入登记 1 个，未导入 0 个。");
        EXPECT_EQ(DB_Conn->Scalar("SELECT 报告提交日期 FROM 报告").toString(), "2008/3/5");
    }
}

// The region import keeps the database's registration of a number it
// refuses (it brings nothing in its place), and still replaces the rest of
// the region.
TEST_F(SourceShapesTest, TheRegionImportKeepsARegistrationWhoseReplacementItRefuses)
{
    Reshape("资源储量", "\"矿石量1\" DOUBLE", "\"矿石量1\" TEXT(20)");
    Add_Reg(src_, "3110101052001");
    Add_Reg(src_, "3110101052002");
    src_.Execute("UPDATE 资源储量 SET 矿石量1 = '约12' WHERE 登记号 = '3110101052002'");
    Add_Reg(*DB_Conn, "3110101052001", "本库");
    Add_Reg(*DB_Conn, "3110101052002", "本库");
    Add_Reg(*DB_Conn, "3110101052003", "本库");
    const QStringList shown = Texts(Import_With(Which::By_Region, "110101"));
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].startsWith("数据导入完成！\n导入登记 1 个，未导入 1 个。")) << shown[1].toStdString();
    EXPECT_EQ(Tag("3110101052001"), "源");
    EXPECT_EQ(Tag("3110101052002"), "本库");
    EXPECT_EQ(All_Rows_Of("3110101052002"), 1 + 1 + 1 + 1 + 2 + 2);
    EXPECT_EQ(All_Rows_Of("3110101052003"), 0);
}

// ---------------------------------------------------------------------------
// Numbers held twice, orphan rows

// A number the import file holds twice in a table of one row per
// registration is refused whole by every import, saying so, even into an
// empty database; the other registration comes in.
TEST_F(SourceShapesTest, ANumberTheFileHoldsTwiceIsRefusedWholeAndSaidToBeDoubled)
{
    for (const char *table : {"登记", "停办", "报告"}) {
        const QString t = QString::fromUtf8(table);
        SCOPED_TRACE(table);
        src_.Close();
        sourcePath_ = Make_Source(QStringLiteral("source_%1.mdb").arg(t), &src_);
        Reshape(t, "\"登记号\" TEXT(13) NOT NULL PRIMARY KEY", "\"登记号\" TEXT(13) NOT NULL");
        Add_Reg(src_, "3110101052001");
        Add_Reg(src_, "3110101052002");
        src_.Execute(QStringLiteral("INSERT INTO \"%1\" (登记号) VALUES ('3110101052002')").arg(t));
        for (Which which : Every_Import) {
            SCOPED_TRACE(Name_Of(which));
            Empty_Database();
            const QStringList shown = Texts(Import_With(which));
            ASSERT_FALSE(shown.isEmpty());
            EXPECT_EQ(shown.last(), QStringLiteral("数据导入完成！\n导入登记 1 个，未导入 1 个。\n未导入的登记号：\n"
                                                   "3110101052002  [%1]表：导入文件中该登记号有 2 条记录")
                                        .arg(t));
            EXPECT_EQ(All_Rows_Of("3110101052002"), 0);
            EXPECT_EQ(Rows_Of("资源储量", "3110101052001"), 2);
            EXPECT_EQ(Count(*DB_Conn, "登记"), 1);
        }
    }
}

// The database holds only orphan 质量 and 资源储量 rows of a number. The
// import of all records refuses the number as one it holds; the import by
// number stores the registration under the next free number; the region
// import ends without importing anything, naming the number. The orphan
// rows stay as they were.
TEST_F(SourceShapesTest, ANumberWithOrphanRowsInTheDatabaseIsNeverMixedWithThem)
{
    Add_Reg(src_, "3110101052001");
    Add_Reg(src_, "3110101052005");
    for (Which which : Every_Import) {
        SCOPED_TRACE(Name_Of(which));
        Empty_Database();
        DB_Conn->Execute("INSERT INTO 质量 (登记号, 矿产代码, 显示序号) VALUES ('3110101052001', 7, 1)");
        DB_Conn->Execute("INSERT INTO 资源储量 (登记号, 矿产代码, 显示序号) VALUES ('3110101052001', 7, 1)");
        const QStringList orphans = Snapshot(*DB_Conn);
        const QStringList shown = Texts(Import_With(which));
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(Rows_Of("质量", "3110101052001"), 1);
        EXPECT_EQ(Rows_Of("资源储量", "3110101052001"), 1);
        EXPECT_EQ(Rows_Of("登记", "3110101052001"), 0);
        switch (which) {
        case Which::All:
            EXPECT_EQ(shown.last(), "数据导入完成！\n导入登记 1 个，未导入 1 个。\n未导入的登记号：\n"
                                    "3110101052001  [质量]表：数据库中已有该登记号");
            EXPECT_EQ(All_Rows_Of("3110101052005"), 1 + 1 + 1 + 1 + 2 + 2);
            break;
        case Which::By_Number:
            // Renumbered as a number 登记 holds: the first serial, 001, is
            // the orphans' own, so 002.
            EXPECT_EQ(shown.last(), "数据导入完成！\n导入登记 2 个，未导入 0 个。");
            EXPECT_EQ(Djh(*DB_Conn, "登记"), (QStringList{"3110101052002", "3110101052005"}));
            EXPECT_EQ(All_Rows_Of("3110101052002"), 1 + 1 + 1 + 1 + 2 + 2);
            break;
        case Which::By_Region:
            EXPECT_TRUE(shown.last().contains("登记号【3110101052001】") && shown.last().contains("本次未导入任何数据"))
                << shown.last().toStdString();
            EXPECT_EQ(Snapshot(*DB_Conn), orphans);
            break;
        }
    }
}

// A number the database holds outside the replaced region ends the region
// import: the box names the number and says that nothing was imported.
TEST_F(SourceShapesTest, ARegionImportBlockedByANumberOutsideTheRegionSaysWhichAndThatNothingCameIn)
{
    Add_Reg(src_, "3110101052001");
    Add_Reg(src_, "3120101052001");  // filed under 110101 in the source
    Add_Reg(*DB_Conn, "3110101052001", "本库");
    Add_Reg(*DB_Conn, "3120101052001", "本库", "停办", 120101);
    const QStringList before = Snapshot(*DB_Conn);
    const auto shown = Import_With(Which::By_Region, "110101");
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].title, "Error");
    EXPECT_TRUE(shown[1].text.contains("登记号【3120101052001】")) << shown[1].text.toStdString();
    EXPECT_TRUE(shown[1].text.contains("本次未导入任何数据")) << shown[1].text.toStdString();
    EXPECT_FALSE(shown[1].text.contains("UNIQUE"));
    EXPECT_EQ(Snapshot(*DB_Conn), before);
}

// ---------------------------------------------------------------------------
// Tables missing, views in place of tables

// One check for the three imports: a source missing a table an import
// reads gets the same refusal from all three, before anything is written;
// a view in place of any table is read as the table would be. (A source
// without 查明 is no registration database to any of them; one without 停办
// gets each dialog's own text, as each dialog keeps it.)
TEST_F(SourceShapesTest, MissingTablesAndViewsGetTheSameAnswerFromEveryImport)
{
    const QStringList tables = {"登记", "停办", "报告", "质量", "资源储量", "坐标", "查明", "占用", "压覆"};
    struct Shape {
        QString table;
        bool view;
    };
    QList<Shape> shapes;
    for (const QString &t : tables)
        if (t != "停办")
            shapes.append({t, false});
    for (const QString &t : tables)
        shapes.append({t, true});

    for (const Shape &shape : shapes) {
        SCOPED_TRACE((shape.table + (shape.view ? " 视图" : " 缺少")).toStdString());
        src_.Close();
        sourcePath_ = Make_Source(QStringLiteral("source_%1_%2.mdb").arg(shape.table).arg(shape.view), &src_);
        Add_Reg(src_, "3110101052001");
        Add_Reg(src_, "1110101052001", "源", "查明");
        Add_Reg(src_, "2110101052001", "源", "占用");
        if (shape.view)
            Into_View(shape.table);
        else
            src_.Execute(QStringLiteral("DROP TABLE \"%1\"").arg(shape.table));

        QStringList answers, states;
        for (Which which : Every_Import) {
            SCOPED_TRACE(Name_Of(which));
            Empty_Database();
            const QStringList shown = Texts(Import_With(which));
            ASSERT_FALSE(shown.isEmpty());
            answers << shown.last();
            QStringList rows = Snapshot(*DB_Conn);
            rows.sort();  // each import adds the tables in its own order
            states << rows.join("\n");
            if (!shape.view) {
                EXPECT_FALSE(QFile::exists(Safety_Copy_Path()));
            }
        }
        EXPECT_EQ(answers[1], answers[0]);
        EXPECT_EQ(answers[2], answers[0]);
        EXPECT_EQ(states[1], states[0]);
        EXPECT_EQ(states[2], states[0]);
        if (shape.view && shape.table != "查明") {
            EXPECT_EQ(answers[0], "数据导入完成！\n导入登记 3 个，未导入 0 个。");
            EXPECT_EQ(Count(*DB_Conn, "登记"), 3);
            EXPECT_EQ(Count(*DB_Conn, "资源储量"), 6);
        } else if (shape.table == "查明") {
            EXPECT_EQ(answers[0], "请先指定导入文件名！");  // refused at "..." already
            EXPECT_EQ(Count(*DB_Conn, "登记"), 0);
        } else {
            EXPECT_EQ(answers[0], QStringLiteral("指定的导入文件缺少数据表[%1],无法导入！").arg(shape.table));
            EXPECT_EQ(Count(*DB_Conn, "登记"), 0);
        }
    }
}

// ---------------------------------------------------------------------------
// A damaged source, the database under another name

// A source whose rows are damaged: the error box names the import file, so
// that it does not read as the user's own database, and nothing comes in.
TEST_F(SourceShapesTest, ADamagedSourceIsNamedInTheErrorBox)
{
    src_.Begin();
    for (int i = 0; i < 400; ++i)
        Add_Reg(src_, QStringLiteral("3110101%1").arg(i, 6, 10, QLatin1Char('0')));
    src_.Commit();
    const int page = src_.Scalar("PRAGMA page_size").toInt();
    const int root = src_.Scalar("SELECT rootpage FROM sqlite_schema WHERE name = '资源储量'").toInt();
    src_.Close();
    {
        QFile f(sourcePath_);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(qint64(root - 1) * page);
        f.write(QByteArray(64, '\x5a'));
    }
    for (Which which : Every_Import) {
        SCOPED_TRACE(Name_Of(which));
        Empty_Database();
        const auto shown = Import_With(which);
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.last().title, "Error");
        EXPECT_TRUE(shown.last().text.contains(QStringLiteral("导入文件“%1”已损坏").arg(sourcePath_)))
            << shown.last().text.toStdString();
        EXPECT_TRUE(shown.last().text.contains("本次未导入任何数据"));
        EXPECT_EQ(Count(*DB_Conn, "登记"), 0);
    }
}

// The database in use, reached through a hard link, imported by number: the
// run reads a copy of it, as it does for the database under its own name,
// never the file it writes (which a large run then finds damaged).
TEST_F(SourceShapesTest, TheDatabaseInUseThroughAHardLinkIsReadFromACopy)
{
    DB_Conn->Begin();
    for (int i = 0; i < 300; ++i)
        Add_Reg(
            *DB_Conn,
            QStringLiteral("3110101%1%2").arg(i / 100, 3, 10, QLatin1Char('0')).arg(i % 100, 3, 10, QLatin1Char('0')),
            "本库");
    DB_Conn->Commit();
    const QString link = Path("链接.mdb");
    ASSERT_EQ(::link(QFile::encodeName(DB_Full_Path()).constData(), QFile::encodeName(link).constData()), 0);
    {
        Connection source;
        ASSERT_EQ(Open_Source_Db(link, source), Source_Open_Ok);
        Import_Run run(source);
        QString attached;
        for (Recordset r = DB_Conn->Query("PRAGMA database_list"); !r.Eof(); r.Move_Next())
            if (r.Value(1).toString() == Import_Source_Alias())
                attached = r.Value(2).toString();
        ASSERT_FALSE(attached.isEmpty());
        EXPECT_FALSE(Same_File(attached, DB_Full_Path())) << attached.toStdString();
    }
    const QStringList shown = Texts(Import_With(Which::By_Number, QString(), link));
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last(), "数据导入完成！\n导入登记 300 个，未导入 0 个。");
    EXPECT_EQ(Count(*DB_Conn, "登记"), 600);
    EXPECT_EQ(Count(*DB_Conn, "资源储量"), 1200);
    EXPECT_EQ(DB_Conn->Scalar("PRAGMA quick_check").toString(), "ok");
}

}  // namespace
