// Showing one registration after another in the form window: every box
// and both grids show the registration chosen and nothing of the one shown
// before (a table without a row, or a column the table lacks, leaves its
// boxes empty; the grids start on their first cell), and showing the same
// registration again leaves the form as it was, nothing unsaved.
#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "app/program_fixture.h"
#include "app/program_parts.h"
#include "coordinates/area_flex.h"
#include "form/page_picture.h"
#include "form/text_box.h"
#include "records/dj_show.h"

namespace {

const QString Full = QStringLiteral("3110101062001");   // every table has its row
const QString Sparse = QStringLiteral("3110101062002");  // 登记 and 停办 only
const QString KQ = QStringLiteral("1,4,1,116.3025,39.5810,2,116.3140,39.5810,3,116.3140,39.5705,"
                                  "4,116.3025,39.5705,850,420,主矿体,1,");
const QString JS = QStringLiteral("1,3,A1,116.3050,39.5750,A2,116.3110,39.5750,A3,116.3110,39.5730,800,600,,-1,");

class Showing : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        main_ = Start_Program();
        ASSERT_NE(main_, nullptr);
        for (const QString &djh : {Full, Sparse}) {
            DB_Conn->Execute(QStringLiteral("INSERT INTO 登记 (登记号, 填表人) VALUES (?, ?)"),
                             {djh, djh == Full ? QStringLiteral("张三") : QStringLiteral("李四")});
            DB_Conn->Execute(
                QStringLiteral("INSERT INTO 停办 (登记号, 采矿权人, 行政区代码) VALUES (?, ?, 110101)"),
                {djh, djh == Full ? QStringLiteral("甲公司") : QStringLiteral("乙公司")});
        }
        DB_Conn->Execute(QStringLiteral("INSERT INTO 报告 (登记号, 报告名称, 勘查单位) VALUES (?, '核实报告', "
                                        "'某队')"),
                         {Full});
        DB_Conn->Execute(QStringLiteral("INSERT INTO 坐标 (登记号, 矿权坐标, 计算坐标, 矿权面积) VALUES (?, ?, ?, 1.25)"),
                         {Full, KQ, JS});
        main_->Toolbar_ButtonClick(QStringLiteral("NEW"));
        QApplication::processEvents();
        form_ = NewTab_If_Loaded();
        ASSERT_NE(form_, nullptr);
    }
    void Show(const QString &djh)
    {
        QTreeWidget *list = form_->TvmDataList();
        Choose(list, Node(list, djh));
        QApplication::processEvents();
        ASSERT_EQ(Cur_DJH, djh);
    }
    // The boxes of an array whose column the table names, by column.
    QStringList Texts(const QString &array, const QString &column) const
    {
        QStringList out;
        for (int i = 0; Text_Box *box = form_->Data_Box(array, i); ++i)
            if (box->toolTip() == column)
                out << box->text();
        return out;
    }
    QStringList Every_Text() const
    {
        QStringList out;
        for (const char *array : {"Kn1Data", "Kn2Data", "Kn3Data", "Kn6Data"})
            for (int i = 0; Text_Box *box = form_->Data_Box(QString::fromLatin1(array), i); ++i)
                out << box->text();
        return out;
    }
    // Every cell of a grid, the title row left out, and its current cell.
    static QStringList Cells(const Area_Flex *grid)
    {
        QStringList out;
        for (int r = 1; r < grid->Rows(); ++r)
            for (int c = 0; c < grid->Cols(); ++c)
                out << grid->TextMatrix(r, c);
        out << QStringLiteral("current %1,%2").arg(grid->Row()).arg(grid->Col());
        return out;
    }
    bool Save_On() const { return main_->Button_Enabled(QStringLiteral("SAVE")); }

    TabMain *main_ = nullptr;
    NewTab *form_ = nullptr;
};

}  // namespace

// What the registration shown before had and the one chosen lacks shows
// empty: the 报告 boxes, the grids (on their first cell); what both have
// shows the chosen one's values.
TEST_F(Showing, NothingOfTheRegistrationBeforeStays)
{
    Show(Full);
    ASSERT_EQ(Texts("Kn3Data", "报告名称"), QStringList{"核实报告"});
    form_->Select_Page(2);
    QApplication::processEvents();
    const QStringList fullCells[2] = {Cells(form_->Area_Grid(0)), Cells(form_->Area_Grid(1))};
    ASSERT_EQ(form_->Area_Grid(0)->Flex_Row_Count(), 5);
    for (int i = 0; i < 2; ++i) {
        form_->Area_Grid(i)->Set_Current(3, 2);
        form_->Area_Grid(i)->Set_Selection(4, 3);
    }

    Show(Sparse);
    EXPECT_EQ(Texts("Kn1Data", "填表人"), QStringList{"李四"});
    EXPECT_EQ(Texts("Kn3Data", "报告名称"), QStringList{""});
    EXPECT_EQ(Texts("Kn3Data", "勘查单位"), QStringList{""});
    EXPECT_EQ(Texts("Kn6Data", "矿权面积"), QStringList{""});
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Area_Flex *grid = form_->Area_Grid(i);
        EXPECT_EQ(grid->Flex_Row_Count(), 0);
        EXPECT_EQ(Cells(grid), QStringList({"", "", "", "", "", "", "current 1,1"}));
        EXPECT_EQ(grid->RowSel(), 1);
        EXPECT_EQ(grid->ColSel(), 1);
    }
    EXPECT_FALSE(Save_On());

    // Back to the first: its values and points again, from the first cell.
    for (int i = 0; i < 2; ++i)
        form_->Area_Grid(i)->Set_Current(1, 3);
    Show(Full);
    EXPECT_EQ(Texts("Kn3Data", "报告名称"), QStringList{"核实报告"});
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Cells(form_->Area_Grid(i)), fullCells[i]) << i;
    EXPECT_FALSE(Save_On());
}

// A column the table lacks (a database of another make) is told, and the
// boxes bound to it show empty, not the value of the registration before.
TEST_F(Showing, ABoxWhoseColumnIsMissingShowsEmpty)
{
    Show(Full);
    ASSERT_EQ(Texts("Kn3Data", "勘查单位"), QStringList{"某队"});
    // Another registration whose 报告 row comes from a table without the column.
    DB_Conn->Execute(QStringLiteral("INSERT INTO 报告 (登记号, 报告名称) VALUES (?, '储量报告')"), {Sparse});
    DB_Conn->Execute(QStringLiteral("ALTER TABLE 报告 DROP COLUMN 勘查单位"));
    MsgBox_Test::Begin();
    Show(Sparse);
    EXPECT_EQ(Texts("Kn3Data", "报告名称"), QStringList{"储量报告"});
    EXPECT_EQ(Texts("Kn3Data", "勘查单位"), QStringList{""});
    EXPECT_FALSE(MsgBox_Test::Shown().isEmpty()) << "the missing column is told";
}

// The registration shown, shown again (as a save does): every box, both
// grids and the unsaved-edits state stay as they were.
TEST_F(Showing, TheSameRegistrationAgainChangesNothing)
{
    Show(Full);
    const QStringList texts = Every_Text();
    const QStringList cells[2] = {Cells(form_->Area_Grid(0)), Cells(form_->Area_Grid(1))};
    Show_Cur_DJH();
    QApplication::processEvents();
    EXPECT_EQ(Every_Text(), texts);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Cells(form_->Area_Grid(i)), cells[i]) << i;
    EXPECT_FALSE(Save_On());
}

// The sketch of a registration shown from another page is there when the
// coordinates page is brought to front: the areas of its points, and nothing
// of the registration shown before.
TEST_F(Showing, TheSketchIsThereWhenItsPageComesToFront)
{
    Page_Picture *page = form_->KNPIC(2);
    const auto drawn = [page] {
        const QImage image = page->grab().toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += c.red() > 200 && c.green() < 100 && c.blue() > 60 && c.blue() < 160;  // grid 0's colour
            }
        return n;
    };
    form_->Select_Page(0);
    Show(Full);
    ASSERT_FALSE(page->isVisible());
    form_->Select_Page(2);
    QApplication::processEvents();
    EXPECT_GT(drawn(), 100);
    const QString dir = qEnvironmentVariable("SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        EXPECT_TRUE(form_->grab().save(dir + "/showing-sketch.png"));
    }

    form_->Select_Page(0);
    Show(Sparse);
    form_->Select_Page(2);
    QApplication::processEvents();
    EXPECT_EQ(drawn(), 0);
}
