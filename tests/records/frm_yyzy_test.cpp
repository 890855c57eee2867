// Pre-filling the registration form from an occupation (占用) registration:
// the dialog's list and buttons, what the pre-fill puts on the four pages,
// what it leaves alone, and saving the result as a new closed-mine
// registration.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMdiArea>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "db/database.h"
#include "records/dj_check.h"
#include "records/dj_commands.h"
#include "records/dj_save.h"
#include "records/frm_yyzy.h"
#include "records/record_globals.h"
#include "records/registration_list.h"
#include "records_fixture.h"
#include "services/globals.h"
#include "shell/frm_para.h"
#include "window/main_window.h"

namespace {

const QString Zy = QStringLiteral("2110101082005");
const QString Zy2 = QStringLiteral("2440305092011");
const QString Coords = QStringLiteral("1,3,1,116.3025,39.5810,2,116.3140,39.5810,3,116.3140,39.5705,850,420,主矿体,1,");

QString Name(const QString &array, int i) { return QStringLiteral("%1(%2)").arg(array).arg(i); }

class FrmYyzyTest : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        Add_Occupation();
        Get_Data_All();
    }

    // One occupation registration with rows in 登记, 占用, 报告 and 坐标, and
    // a second one with a 占用 row only.
    void Add_Occupation()
    {
        DB_Conn->Execute(
            QStringLiteral("INSERT INTO 登记 (登记号, 填表人, 填表负责人, 填表日期, 填报单位, 核实意见, 核实日期, "
                           "审定意见, 审定日期) VALUES (?, '张三', '李四', '2008年5月1日', '某某地质队', "
                           "'同意核实', '2009年3月', '同意登记', NULL)"),
            {Zy});
        DB_Conn->Execute(
            QStringLiteral("INSERT INTO 占用 (登记号, 采矿权人, 行政区代码, 通讯地址, 邮政编码, 电话号码, 电子邮箱, "
                           "矿区名称, 矿山名称, 矿区编号, 所属矿山编号, 经济类型码, 经济类型, 县城名, 方位, 至县直距, "
                           "中心点X坐标, 中心点Y坐标, 东经起, 开采方式, 剥离系数, 矿体总数, 总厚度, 主矿体名称, "
                           "主矿体形态, 主矿体长度, 矿体最小埋深, 有益有害指标, 截止日期, 原登记号, 备注) VALUES "
                           "(?, '某矿业公司', 110101, '北京市东城区一号', '100010', '010-12345678', 'a@b.cn', "
                           "'东山矿区', '东山煤矿', '110000001', 7, 110, '国有企业', '东城', 45, 12.5, "
                           "4410000.25, 39500000.5, 116.5, '地下开采', 2.5, 3, 8.75, '1号矿体', "
                           "'透镜状', '1200', 30, '硫0.5%', '2007年12月31日', '1100000001', '占用登记')"),
            {Zy});
        DB_Conn->Execute(QStringLiteral("INSERT INTO 报告 (登记号, 报告名称, 勘查单位, 报告提交日期, 提交评审原因, "
                                        "评审日期) VALUES (?, '东山煤矿储量核实报告', '某某地质队', '2007年6月1日', "
                                        "'采矿权变更', '2007年8月')"),
                         {Zy});
        DB_Conn->Execute(QStringLiteral("INSERT INTO 坐标 (登记号, 矿权面积, 矿权最低标高, 矿权坐标, 计算坐标) "
                                        "VALUES (?, 1.25, 420, ?, NULL)"),
                         {Zy, Coords});
        DB_Conn->Execute(QStringLiteral("INSERT INTO 占用 (登记号, 采矿权人, 矿区名称, 矿区编号, 行政区代码) "
                                        "VALUES (?, '西岭公司', NULL, '440000002', 440305)"),
                         {Zy2});
    }

    QTreeWidget *Nav() { return form_->TvmDataList(); }

    // Opens a navigator node as a click does.
    void Choose(const QString &text)
    {
        const auto found = Nav()->findItems(text, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << text.toStdString();
        Select_Node_Silently(Nav(), found.last());
        TvmDataList_NodeClick(found.last());
    }

    QString Text(const QString &array, int i) { return form_->Text(array, i); }

    bool Save_Enabled() { return Main_Window()->Button_Enabled(QStringLiteral("SAVE")); }

    // Every box's text, by "Kn2Data(5)".
    QHash<QString, QString> Every_Box()
    {
        QHash<QString, QString> all;
        for (const QString &array : DJ_Box_Arrays) {
            const QList<QWidget *> boxes = form_->Boxes(array);
            for (int i = 0; i < boxes.size(); ++i)
                all[Name(array, i)] = Box_Text(boxes[i]);
        }
        return all;
    }

    int Rows(const QString &table) { return DB_Conn->Scalar("SELECT count(*) FROM \"" + table + "\"").toInt(); }
};

// ---------------------------------------------------------------------------
// What the pre-fill puts on the pages.

TEST_F(FrmYyzyTest, FillsTheFourPagesFromTheOccupationRegistration)
{
    Choose("...");
    form_->Type("Kn2Data", 19, "typed before");  // cleared first
    Set_Toolbar_Button("SAVE", false);
    const int rowsBefore = Rows("登记") + Rows("停办") + Rows("报告") + Rows("坐标");

    Get_Data_ZY(Zy);

    const struct {
        const char *array;
        int index;
        QString text;
    } expected[] = {
        // Cover and review pages: 登记, the number box kept (empty for "...").
        {"Kn1Data", 0, ""},
        {"Kn1Data", 1, "张三"},
        {"Kn1Data", 2, "李四"},
        {"Kn1Data", 3, "2008"},
        {"Kn1Data", 4, "5"},
        {"Kn1Data", 5, "1"},
        {"Kn1Data", 6, "某某地质队"},
        {"Kn1Data", 7, "同意核实"},
        {"Kn1Data", 10, "2009"},  // year and month, no day
        {"Kn1Data", 11, "3"},
        {"Kn1Data", 12, ""},
        {"Kn1Data", 19, "同意登记"},
        {"Kn1Data", 22, ""},  // a Null date leaves its boxes empty
        // The cover's holder and region, the first page: 占用.
        {"Kn2Data", 0, "某矿业公司"},
        {"Kn2Data", 1, "110101"},
        {"Kn2Data", 2, "某矿业公司"},
        {"Kn2Data", 3, "北京市东城区一号"},
        {"Kn2Data", 4, "100010"},
        {"Kn2Data", 5, "010"},
        {"Kn2Data", 6, "12345678"},
        {"Kn2Data", 7, "a@b.cn"},
        {"Kn2Data", 8, "东山煤矿"},
        {"Kn2Data", 9, "国有企业"},
        {"Kn2Data", 10, "110"},
        {"Kn2Data", 11, "东山矿区"},
        {"Kn2Data", 12, "110000001"},
        {"Kn2Data", 13, "7"},
        {"Kn2Data", 14, "东城"},
        {"Kn2Data", 15, "45"},
        {"Kn2Data", 16, "12.5"},
        {"Kn2Data", 17, "39500000.5"},
        {"Kn2Data", 18, "4410000.25"},
        // The five columns 占用 lacks stay empty.
        {"Kn2Data", 19, ""},
        {"Kn2Data", 20, ""},
        {"Kn2Data", 21, ""},
        {"Kn2Data", 23, ""},
        {"Kn2Data", 24, ""},
        {"Kn2Data", 26, ""},
        {"Kn2Data", 27, ""},
        {"Kn2Data", 28, "地下开采"},
        {"Kn2Data", 29, "2.5"},
        {"Kn2Data", 30, "3"},
        {"Kn2Data", 31, "8.75"},
        {"Kn2Data", 32, "1号矿体"},
        {"Kn2Data", 33, "透镜状"},
        {"Kn2Data", 34, "1200"},
        {"Kn2Data", 35, ""},
        {"Kn2Data", 39, "30"},
        {"Kn2Data", 41, "硫0.5%"},
        {"Kn2Data", 42, "2007"},
        {"Kn2Data", 43, "12"},
        {"Kn2Data", 44, "31"},
        {"Kn2Data", 45, "1100000001"},
        {"Kn2Data", 46, "占用登记"},
        // The report: 报告.
        {"Kn3Data", 0, "东山煤矿储量核实报告"},
        {"Kn3Data", 1, "某某地质队"},
        {"Kn3Data", 2, "2007"},
        {"Kn3Data", 3, "6"},
        {"Kn3Data", 4, "1"},
        {"Kn3Data", 5, "采矿权变更"},
        {"Kn3Data", 8, "2007"},
        {"Kn3Data", 9, "8"},
        {"Kn3Data", 10, ""},
        // The coordinates page: 坐标.
        {"Kn6Data", 0, "1.25"},
        {"Kn6Data", 1, "420"},
        {"Kn6Data", 2, ""},
    };
    for (const auto &e : expected)
        EXPECT_EQ(Text(e.array, e.index), e.text) << e.array << "(" << e.index << ")";

    EXPECT_EQ(form_->Combo5()[0]->currentText(), QStringLiteral("110. 国有企业"));
    EXPECT_EQ(form_->Combo5()[1]->currentText(), QStringLiteral("透镜状"));
    EXPECT_EQ(form_->Combo1()[0]->currentText(), QStringLiteral("采矿权变更"));
    for (QCheckBox *b : form_->Check11())
        EXPECT_FALSE(b->isChecked()) << b->text().toStdString();
    EXPECT_TRUE(form_->Check12()[1]->isChecked());
    EXPECT_FALSE(form_->Check12()[0]->isChecked());
    EXPECT_EQ(form_->Area_Grid(0).Data(), (QList<QStringList>{{"1", "116.3025", "39.5810", "", ""},
                                                              {"2", "116.3140", "39.5810", "", ""},
                                                              {"3", "116.3140", "39.5705", "", ""},
                                                              {"*", "850", "420", "主矿体", "1"}}));
    EXPECT_TRUE(form_->Area_Grid(1).Data().isEmpty());  // a Null 计算坐标
    EXPECT_GT(form_->paints, 0);

    // SAVE is on, the form is no longer being filled, the registration the
    // form stands for is the same, and nothing was written.
    EXPECT_TRUE(Save_Enabled());
    EXPECT_TRUE(Main_Window()->MENU_DJ(2)->isEnabled());
    EXPECT_FALSE(Filling_Form);
    EXPECT_EQ(Cur_DJH, QString());
    EXPECT_EQ(Rows("登记") + Rows("停办") + Rows("报告") + Rows("坐标"), rowsBefore);
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
}

TEST_F(FrmYyzyTest, TheNumberBoxKeepsTheRegistrationShown)
{
    const QString shown = QStringLiteral("3110101082001");
    Add_Registration(shown);
    Get_Data_All();
    Choose(shown);
    ASSERT_EQ(Text("Kn1Data", 0), shown);

    Get_Data_ZY(Zy);
    EXPECT_EQ(Text("Kn1Data", 0), shown);
    EXPECT_EQ(Cur_DJH, shown);
    EXPECT_EQ(Text("Kn2Data", 0), QStringLiteral("某矿业公司"));
    EXPECT_EQ(Nav()->currentItem()->text(0), shown);
}

TEST_F(FrmYyzyTest, TablesWithoutARowLeaveTheirBoxesEmpty)
{
    // Only 登记 and 占用 rows: the report and the coordinates stay cleared.
    DB_Conn->Execute(QStringLiteral("DELETE FROM 报告"));
    DB_Conn->Execute(QStringLiteral("DELETE FROM 坐标"));
    Choose("...");
    Get_Data_ZY(Zy);
    EXPECT_EQ(Text("Kn2Data", 8), QStringLiteral("东山煤矿"));
    EXPECT_EQ(Text("Kn3Data", 0), QString());
    EXPECT_EQ(Text("Kn6Data", 0), QString());
    EXPECT_TRUE(form_->Area_Grid(0).Data().isEmpty());
    EXPECT_TRUE(Save_Enabled());

    // No 占用 row: the cover still comes from 登记.
    DB_Conn->Execute(QStringLiteral("DELETE FROM 占用 WHERE 登记号 = ?"), {Zy});
    Get_Data_ZY(Zy);
    EXPECT_EQ(Text("Kn1Data", 1), QStringLiteral("张三"));
    EXPECT_EQ(Text("Kn2Data", 0), QString());
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
}

TEST_F(FrmYyzyTest, ANumberWithoutARegistrationLeavesTheFormCleared)
{
    const QString numbers[] = {Zy2, QStringLiteral("x' OR '1'='1"), QString()};
    for (const QString &number : numbers) {
        Choose("...");
        form_->Type("Kn1Data", 0, "3110101082009");
        form_->Type("Kn2Data", 8, "typed");
        Set_Toolbar_Button("SAVE", false);
        Get_Data_ZY(number);
        const auto all = Every_Box();
        for (auto it = all.begin(); it != all.end(); ++it)
            EXPECT_EQ(it.value(), QString()) << number.toStdString() << " " << it.key().toStdString();
        EXPECT_FALSE(Save_Enabled()) << number.toStdString();
        EXPECT_FALSE(Filling_Form);
    }
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
}

// A box bound to a column the row lacks is reported in the error box; the
// other boxes are filled all the same.
TEST_F(FrmYyzyTest, AMissingColumnIsReportedAndTheRestFilled)
{
    Choose("...");
    form_->Box("Kn1Data", 2)->setToolTip(QStringLiteral("没有这一列"));
    Get_Data_ZY(Zy);
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].title, QStringLiteral("Error"));
    EXPECT_TRUE(MsgBox_Test::Shown()[0].text.startsWith(QStringLiteral("Error # ")));
    EXPECT_EQ(Text("Kn1Data", 1), QStringLiteral("张三"));
    EXPECT_EQ(Text("Kn1Data", 6), QStringLiteral("某某地质队"));
    EXPECT_EQ(Text("Kn2Data", 8), QStringLiteral("东山煤矿"));
    EXPECT_FALSE(Filling_Form);
    EXPECT_TRUE(Save_Enabled());
}

// Without a form window the pre-fill opens one; it then stands for a new
// registration, whatever was shown before the window was last closed.
TEST_F(FrmYyzyTest, OpensTheFormWindowWhenItIsClosed)
{
    Set_DJ_Form(nullptr);
    Cur_DJH = QStringLiteral("3110101082001");
    int opened = 0;
    Set_Form_Window_Factory([&](QMdiArea *) {
        ++opened;
        Set_DJ_Form(form_.get());
        return new QWidget;
    });
    Get_Data_ZY(Zy);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Current_DJ_Form(), form_.get());
    EXPECT_EQ(Text("Kn2Data", 8), QStringLiteral("东山煤矿"));
    EXPECT_EQ(Cur_DJH, QString());

    // An open form window is not opened again.
    Get_Data_ZY(Zy);
    EXPECT_EQ(opened, 1);
}

// Pre-filled values show whole, whatever the boxes let the user type.
TEST_F(FrmYyzyTest, PreFilledValuesShowWhole)
{
    DB_Conn->Execute(QStringLiteral("UPDATE 占用 SET 至县直距 = 12.75, 剥离系数 = 0.12345 WHERE 登记号 = ?"), {Zy});
    Get_Data_ZY(Zy);
    const QList<QWidget *> boxes = form_->Boxes(QStringLiteral("Kn2Data"));
    EXPECT_EQ(Box_Text(boxes[Find_Box(boxes, QStringLiteral("至县直距"))]), QStringLiteral("12.75"));
    EXPECT_EQ(Box_Text(boxes[Find_Box(boxes, QStringLiteral("剥离系数"))]), QStringLiteral("0.12345"));
}

TEST_F(FrmYyzyTest, TheTelephoneSplitsAtItsFirstDash)
{
    const struct {
        QVariant stored;
        QString area, number;
    } cases[] = {
        {"010-12345678", "010", "12345678"},
        {"0571-8888-99", "0571", "8888-99"},
        {"12345678", "", "12345678"},           // without "-": the number alone
        {"12345-1234567", "12345", "1234567"},  // longer than the area-code box takes when typed
        {"-", "", ""},
        {QVariant(), "", ""},
    };
    for (const auto &c : cases) {
        DB_Conn->Execute(QStringLiteral("UPDATE 占用 SET 电话号码 = ? WHERE 登记号 = ?"), {c.stored, Zy});
        Get_Data_ZY(Zy);
        EXPECT_EQ(Text("Kn2Data", 5), c.area) << c.stored.toString().toStdString();
        EXPECT_EQ(Text("Kn2Data", 6), c.number) << c.stored.toString().toStdString();
    }
}

// Saved after the user gives it a number, the pre-filled form becomes a new
// closed-mine registration; the occupation registration stays as it was.
TEST_F(FrmYyzyTest, SavingStoresANewClosedMineRegistration)
{
    const QString djh = QStringLiteral("3110101082001");
    Choose("...");
    Get_Data_ZY(Zy);
    form_->Type("Kn1Data", 0, djh);
    form_->Type("Kn2Data", 19, "15");  // 采矿能力, which 占用 lacks
    form_->Check11()[0]->click();      // 有效期满

    MsgBox_Test::Queue(vbYes);  // no statistics database: save all the same
    ASSERT_TRUE(Check_DJ_Data());
    ASSERT_TRUE(Save_DJ_Data());
    EXPECT_EQ(Cur_DJH, djh);
    EXPECT_EQ(DJ_Is_New, -1);
    EXPECT_FALSE(Save_Enabled());

    const struct {
        const char *table, *column;
        QVariant value;
    } rows[] = {
        {"登记", "填表人", "张三"},
        {"登记", "填表日期", "2008年5月1日"},
        {"登记", "核实日期", "2009年3月"},
        {"停办", "采矿权人", "某矿业公司"},
        {"停办", "行政区代码", 110101},
        {"停办", "电话号码", "010-12345678"},
        {"停办", "经济类型码", 110},
        {"停办", "经济类型", "国有企业"},
        {"停办", "主矿体形态", "透镜状"},
        {"停办", "开采方式", "地下开采"},
        {"停办", "停办原因", "有效期满"},
        {"停办", "截止日期", "2007年12月31日"},
        {"停办", "采矿能力", 15},
        {"停办", "投产日期", QVariant()},
        {"报告", "报告名称", "东山煤矿储量核实报告"},
        {"报告", "提交评审原因", "采矿权变更"},
        {"坐标", "矿权面积", 1.25},
        {"坐标", "矿权坐标", Coords},
    };
    for (const auto &r : rows) {
        const QVariant v = Value(r.table, djh, r.column);
        if (r.value.isNull())
            EXPECT_TRUE(v.isNull() || v.toString().isEmpty()) << r.table << "." << r.column;
        else
            EXPECT_EQ(v.toString(), r.value.toString()) << r.table << "." << r.column;
    }
    for (const char *table : {"登记", "停办", "报告", "坐标"})
        EXPECT_EQ(Count(table, djh), 1) << table;
    EXPECT_EQ(Count("停办", Zy), 0);
    EXPECT_EQ(Count("占用", Zy), 1);
    EXPECT_EQ(Value("登记", Zy, "填表人").toString(), QStringLiteral("张三"));
    EXPECT_FALSE(Nav()->findItems(djh, Qt::MatchExactly).isEmpty());
}

// A mining-right text of the occupation registration that cannot be read
// (a comma inside 矿体标识) is told once and saved unchanged with the
// occupation registration's bounds; the empty grid would have lost it.
TEST_F(FrmYyzyTest, AnUnreadableCoordinateTextIsSavedAsItWas)
{
    const QString djh = QStringLiteral("3110101082001");
    const QString unreadable = QStringLiteral("1,3,1,116.3025,39.5810,2,116.3140,39.5810,3,116.3140,39.5705,"
                                              "850,420,主矿体,甲,1,");
    DB_Conn->Execute(QStringLiteral("UPDATE 坐标 SET 矿权坐标 = ? WHERE 登记号 = ?"), {unreadable, Zy});
    DB_Conn->Execute(QStringLiteral("UPDATE 占用 SET 东经止 = 116.75, 北纬起 = 39.25, 北纬止 = 39.5 WHERE 登记号 = ?"),
                     {Zy});
    Choose("...");
    MsgBox_Test::Clear();
    Get_Data_ZY(Zy);
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].text, QStringLiteral("矿权坐标数据无法读出，保存时将保持原样。"));
    EXPECT_EQ(form_->Area_Grid(0).Data_Rows(), 0);

    form_->Type("Kn1Data", 0, djh);
    MsgBox_Test::Queue(vbYes);  // no statistics database: save all the same
    ASSERT_TRUE(Check_DJ_Data());
    ASSERT_TRUE(Save_DJ_Data());
    EXPECT_EQ(Value("坐标", djh, "矿权坐标").toString(), unreadable);
    const std::pair<const char *, double> bounds[] = {
        {"东经起", 116.5}, {"东经止", 116.75}, {"北纬起", 39.25}, {"北纬止", 39.5}};
    for (const auto &[column, value] : bounds)
        EXPECT_NEAR(Value("停办", djh, column).toDouble(), value, 1e-9) << column;
}

// ---------------------------------------------------------------------------
// The dialog.

TEST_F(FrmYyzyTest, ListsEveryOccupationRegistration)
{
    Frm_Yyzy d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("引用占用数据"));
    QTreeWidget *list = d.ListView1();
    ASSERT_EQ(list->columnCount(), 6);
    const QStringList headers = {"", "登记号", "采矿权人", "矿区(井田)名称", "矿区(井田)编号", "所在行政区代码"};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(list->headerItem()->text(c), headers[c]);
    EXPECT_EQ(list->header()->sectionSize(0), 0);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    const QStringList first = {"", Zy, "某矿业公司", "东山矿区", "110000001", "110101"};
    const QStringList second = {"", Zy2, "西岭公司", "", "440000002", "440305"};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(list->topLevelItem(0)->text(c), first[c]) << c;
        EXPECT_EQ(list->topLevelItem(1)->text(c), second[c]) << c;
    }
    EXPECT_TRUE(list->selectedItems().isEmpty());
    // Every column is 1440 twips wide, and a registration number shows whole
    // in it (with the cell's margins).
    for (int c = 1; c < 6; ++c)
        EXPECT_EQ(list->header()->sectionSize(c), 96) << c;
    EXPECT_LE(QFontMetrics(list->font()).horizontalAdvance(Zy) + 8, list->header()->sectionSize(1));
    EXPECT_TRUE(d.Command1(0)->isEnabled());
    EXPECT_EQ(d.Command1(0)->text(), QStringLiteral("引  用"));
    EXPECT_EQ(d.Command1(1)->text(), QStringLiteral("取  消"));
    EXPECT_FALSE(d.Command1(0)->isDefault());
    EXPECT_FALSE(d.Command1(1)->isDefault());
}

TEST_F(FrmYyzyTest, PickingCancellingAndNoSelection)
{
    Choose("...");
    const auto before = Every_Box();

    // No row selected: a double-click does nothing, "引  用" just closes.
    {
        Frm_Yyzy d;
        d.show();
        d.ListView1_DblClick();
        EXPECT_TRUE(d.isVisible());
        d.Command1_Click(0);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(Every_Box(), before);
    }
    // "取  消" closes with the form untouched, a row selected or not.
    {
        Frm_Yyzy d;
        d.show();
        d.ListView1()->setCurrentItem(d.ListView1()->topLevelItem(0));
        d.Command1(1)->click();
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(Every_Box(), before);
    }
    // "引  用" with a row selected fills the form and closes.
    {
        Frm_Yyzy d;
        d.show();
        d.ListView1()->setCurrentItem(d.ListView1()->topLevelItem(0));
        EXPECT_EQ(d.Selected_Number(), Zy);
        d.Command1(0)->click();
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(Text("Kn2Data", 8), QStringLiteral("东山煤矿"));
    }
    // A double-click on a row does the same.
    {
        Choose("...");
        Frm_Yyzy d;
        d.show();
        QTreeWidget *list = d.ListView1();
        QApplication::processEvents();
        const QRect row = list->visualItemRect(list->topLevelItem(0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(Text("Kn2Data", 8), QStringLiteral("东山煤矿"));
    }
}

TEST_F(FrmYyzyTest, AnEmptyListOffersNoPick)
{
    DB_Conn->Execute(QStringLiteral("DELETE FROM 占用"));
    Frm_Yyzy d;
    d.show();
    EXPECT_EQ(d.ListView1()->topLevelItemCount(), 0);
    EXPECT_FALSE(d.Command1(0)->isEnabled());
    d.ListView1_DblClick();
    EXPECT_TRUE(d.isVisible());
}

TEST_F(FrmYyzyTest, RegisteredWithTheMainWindow)
{
    Register_Para_Dialogs();
    EXPECT_TRUE(Command_Registered(QStringLiteral("Frm引用占用")));
    EXPECT_TRUE(Command_Registered(QStringLiteral("FrmPara")));
    EXPECT_TRUE(FrmPara_Hooks().Form_Open());  // the form window is loaded

    // INSERT opens the dialog modally; it neither presses INSERT nor writes
    // a status text.
    QString title;
    bool pressed = true;
    QString task;
    QTimer::singleShot(0, [&] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            title = d->windowTitle();
            pressed = Main_Window()->Button_Pressed(QStringLiteral("INSERT"));
            task = Main_Window()->Panel_Text(1);
            d->reject();
        }
    });
    Main_Window()->Toolbar_ButtonClick(QStringLiteral("INSERT"));
    EXPECT_EQ(title, QStringLiteral("引用占用数据"));
    EXPECT_FALSE(pressed);
    EXPECT_EQ(task, QStringLiteral("待命..."));
    Reset_Main_Window_Hooks();
    FrmPara_Hooks() = {};
}

// The parameters dialog switched to a file that passes as a registration
// database but whose registrations cannot be read: rebuilding the navigator
// says why in the error box and leaves the list empty; the program goes on.
TEST_F(FrmYyzyTest, RebuildAfterASwitchToAnUnreadableDatabase)
{
    Register_Para_Dialogs();
    DB_Conn->Execute("ALTER TABLE 登记 RENAME TO 登记_旧");
    DB_Conn->Close();
    *DB_Conn = Connection::Open(DB_Full_Path());
    EXPECT_NO_THROW(FrmPara_Hooks().Get_Data_All());
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].title, QStringLiteral("Error"));
    EXPECT_EQ(Nav()->topLevelItemCount(), 0);
    Reset_Main_Window_Hooks();
    FrmPara_Hooks() = {};
}

// A picture for a person to look at (SCREENSHOT_DIR set).
TEST_F(FrmYyzyTest, Screenshot)
{
    const QString dir = qEnvironmentVariable("SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "SCREENSHOT_DIR not set";
    QDir().mkpath(dir);
    Frm_Yyzy d;
    d.show();
    d.ListView1()->setCurrentItem(d.ListView1()->topLevelItem(0));
    QApplication::processEvents();
    const QPixmap picture = d.grab();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(dir + "/frm_yyzy.png"));
}

}  // namespace
