// Saving a registration typed into the form and showing it again.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "coordinates/area_flex.h"
#include "coordinates/coord_globals.h"
#include "coordinates/coord_text.h"
#include "db/database.h"
#include "records/dj_check.h"
#include "records/dj_commands.h"
#include "records/dj_save.h"
#include "records/dj_show.h"
#include "records/record_globals.h"
#include "records/registration_list.h"
#include "records_fixture.h"
#include "services/field_conversion.h"
#include "services/globals.h"
#include "shell/form_state.h"
#include "window/main_window.h"

namespace {

const QString Djh = QStringLiteral("3110101082001");

// What the user typed, box by box.
using Typed = QHash<QString, QString>;  // "Kn2Data(15)" -> text

QString Name(const QString &array, int i) { return QStringLiteral("%1(%2)").arg(array).arg(i); }

class SaveShowTest : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        Get_Data_All();
    }

    QTreeWidget *List() { return form_->TvmDataList(); }

    // Selects the node with this text as a click does.
    void Choose(const QString &text)
    {
        const auto found = List()->findItems(text, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << text.toStdString();
        Select_Node_Silently(List(), found.last());
        TvmDataList_NodeClick(found.last());
    }

    // Types a value into every box that takes typing, in the form of its
    // column, and makes a choice in every combo and check-box group.
    Typed Fill_Every_Box()
    {
        Typed typed;
        for (const QString &array : DJ_Box_Arrays) {
            const QList<Column_Info> columns = DB_Conn->Columns(DJ_Table_Of_Array(array));
            const QList<QWidget *> boxes = form_->Boxes(array);
            for (int i = 0; i < boxes.size(); ++i) {
                QWidget *box = boxes[i];
                const QString column = Box_Column(box);
                if (!box->isEnabled() || box->isHidden())
                    continue;  // the holder's copy, the economic-type code, the hidden choice boxes
                if ((array == "Kn2Data" && (i == 9 || i == 33)) || (array == "Kn3Data" && i == 5))
                    continue;  // filled by their combos
                QString text;
                if (Is_DJ_Date_Column(column)) {
                    const QString parts[] = {QString::number(2000 + i), QString::number(1 + i % 12),
                                             QString::number(1 + i % 28)};
                    for (int k = 0; k < 3; ++k) {
                        Set_Box_Text(boxes[i + k], parts[k]);
                        typed[Name(array, i + k)] = parts[k];
                    }
                    i += 2;
                    continue;
                }
                if (column == "登记号")
                    text = Djh;
                else if (column == "行政区代码")
                    text = "110101";
                else if (column == "电话号码")
                    text = Box_Column(boxes[i - 1]) != column ? "010" : "12345678";
                else if (column == "邮政编码")
                    text = "100010";
                else if (column == "矿区编号")
                    text = "110000001";
                else if (column == "所属矿山编号")
                    text = "7";
                else {
                    const Column_Info *info = nullptr;
                    for (const Column_Info &c : columns)
                        if (c.Name == column)
                            info = &c;
                    EXPECT_NE(info, nullptr) << column.toStdString();
                    if (!info)
                        continue;
                    if (Field_Type_Class(info->Type) == Field_Class_Number)
                        text = info->Type == Ado_Double ? QString::number(10 + i) + ".25" : QString::number(10 + i);
                    else {
                        const int room = info->Defined_Size > 0 ? int(info->Defined_Size) : 40;
                        text = (column + QString::number(i) + "号").left(qMin(room, 40));
                    }
                }
                Set_Box_Text(box, text);
                typed[Name(array, i)] = Box_Text(box);
            }
        }
        form_->Combo5()[0]->setCurrentIndex(3);
        form_->Combo5()[1]->setCurrentIndex(4);
        form_->Combo1()[0]->setCurrentIndex(5);
        form_->Check11()[1]->click();  // "产品无销路", stored "矿产品无销路"
        form_->Check12()[2]->click();  // "露天-地下", stored "露天～地下开采"
        form_->Area_Grid(0) = Coord_Grid::With_Rows({{"1", "116.3025", "39.5810"},
                                                     {"2", "116.3140", "39.5810"},
                                                     {"3", "116.3140", "39.5705"},
                                                     {"*", "850", "420", "主矿体", ""}});
        form_->Area_Grid(1) = Coord_Grid::With_Rows({{"A1", "116.3050", "39.5750"},
                                                     {"A2", "116.3110", "39.5750"},
                                                     {"A3", "116.3110", "39.5730"},
                                                     {"*", "800", "600", "", "-1"}});
        return typed;
    }

    // The text of every box of the four arrays.
    Typed Every_Box()
    {
        Typed all;
        for (const QString &array : DJ_Box_Arrays) {
            const QList<QWidget *> boxes = form_->Boxes(array);
            for (int i = 0; i < boxes.size(); ++i)
                all[Name(array, i)] = Box_Text(boxes[i]);
        }
        return all;
    }

    // A registration with rows in all six tables, shown in the list.
    void Stored_Registration(const QString &djh)
    {
        Add_Registration(djh);
        DB_Conn->Execute("INSERT INTO 报告 (登记号) VALUES (?)", {djh});
        DB_Conn->Execute("INSERT INTO 坐标 (登记号) VALUES (?)", {djh});
        DB_Conn->Execute("INSERT INTO 质量 (登记号, 矿产代码, 组分名) VALUES (?, 22001, 'Cu')", {djh});
        DB_Conn->Execute("INSERT INTO 资源储量 (登记号, 矿产代码, 金属量1) VALUES (?, 22001, 5)", {djh});
        Get_Data_All();
    }
};

TEST_F(SaveShowTest, EveryBoxSavesAndComesBack)
{
    Choose("...");
    const Typed typed = Fill_Every_Box();
    const Typed before = Every_Box();
    EXPECT_EQ(before.value("Kn2Data(2)"), before.value("Kn2Data(0)"));
    EXPECT_EQ(before.value("Kn2Data(27)"), "矿产品无销路");
    EXPECT_EQ(before.value("Kn2Data(28)"), "露天～地下开采");
    EXPECT_FALSE(before.value("Kn2Data(9)").isEmpty());
    EXPECT_FALSE(before.value("Kn2Data(10)").isEmpty());

    EXPECT_EQ(typed.size(), 90) << "every box but the seven that are not typed into";
    MsgBox_Test::Queue(vbYes);  // no statistics database: save all the same
    ASSERT_TRUE(Check_DJ_Data());
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].text, "无法获取统计库连接，请检查统计库配置！是否确定此操作？");
    ASSERT_TRUE(Save_DJ_Data());
    EXPECT_EQ(Cur_DJH, Djh);
    EXPECT_EQ(DJ_Is_New, -1);

    Choose("...");
    EXPECT_EQ(Box_Text(form_->Box("Kn1Data", 0)), "");
    Choose(Djh);
    const Typed after = Every_Box();
    for (auto it = before.begin(); it != before.end(); ++it)
        EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(form_->Combo5()[0]->currentIndex(), 3);
    EXPECT_EQ(form_->Combo5()[1]->currentIndex(), 4);
    EXPECT_EQ(form_->Combo1()[0]->currentIndex(), 5);
    EXPECT_TRUE(form_->Check11()[1]->isChecked());
    EXPECT_TRUE(form_->Check12()[2]->isChecked());
    EXPECT_EQ(form_->Area_Grid(0).Data(), (QList<QStringList>{{"1", "116.3025", "39.5810", "", ""},
                                                              {"2", "116.3140", "39.5810", "", ""},
                                                              {"3", "116.3140", "39.5705", "", ""},
                                                              {"*", "850", "420", "主矿体", "1"}}));
    EXPECT_EQ(form_->Area_Grid(1).Data().value(0), (QStringList{"A1", "116.3050", "39.5750", "", ""}));
    EXPECT_EQ(form_->zycl.last(), Djh);

    // The rows are those of the binding.
    const struct {
        const char *table, *column;
        QVariant value;
    } rows[] = {
        {"登记", "填表日期", "2003年4月4日"},
        {"登记", "填表人", typed.value("Kn1Data(1)")},
        {"登记", "审定日期", "2022年11月23日"},
        {"停办", "电话号码", "010-12345678"},
        {"停办", "行政区代码", 110101},
        {"停办", "所属矿山编号", 7},
        {"停办", "方位", 25.25},
        {"停办", "停办原因", "矿产品无销路"},
        {"停办", "开采方式", "露天～地下开采"},
        {"停办", "经济类型", before.value("Kn2Data(9)")},
        {"停办", "经济类型码", before.value("Kn2Data(10)").toInt()},
        {"停办", "主矿体形态", before.value("Kn2Data(33)")},
        {"停办", "采矿权人", typed.value("Kn2Data(0)")},
        {"停办", "东经起", 116.3025 + 0.0},
        {"报告", "提交评审原因", before.value("Kn3Data(5)")},
        {"报告", "备案日期", "2015年4月16日"},
        {"坐标", "矿权面积", 10.25},
        {"坐标", "矿权坐标", "1,3,1,116.3025,39.5810,2,116.3140,39.5810,3,116.3140,39.5705,850,420,主矿体,1,"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(std::string(r.table) + "." + r.column);
        const QVariant v = Value(r.table, Djh, r.column);
        if (r.value.metaType().id() == QMetaType::Double)
            EXPECT_NEAR(v.toDouble(), r.value.toDouble(), 1e-9);
        else
            EXPECT_EQ(v.toString(), r.value.toString());
    }
}

TEST_F(SaveShowTest, NewRegistrationTakesItsNodeBeforeAFreshNewRecordNode)
{
    Stored_Registration("3110101082001");
    Choose("...");
    form_->Type("Kn1Data", 0, "3110101082005");
    form_->Type("Kn2Data", 0, "新矿");
    Set_Toolbar_Button("SAVE", true);
    form_->zycl.clear();
    ASSERT_TRUE(Save_DJ_Data());
    EXPECT_TRUE(form_->zycl.isEmpty()) << "no registration is loaded while the list changes";
    EXPECT_EQ(form_->Text("Kn2Data", 0), "新矿");
    QStringList texts;
    for (int i = 0; i < List()->topLevelItemCount(); ++i)
        texts << List()->topLevelItem(i)->text(0);
    EXPECT_EQ(texts, (QStringList{"3110101082001", "3110101082005", "..."}));
    EXPECT_EQ(List()->currentItem()->text(0), "3110101082005");
    EXPECT_EQ(Cur_DJH, "3110101082005");
    EXPECT_TRUE(form_->Command2()->isEnabled());
    EXPECT_FALSE(Toolbar_Button_Enabled("SAVE"));
    EXPECT_FALSE(Main_Window()->MENU_DJ(2)->isEnabled());
    for (const char *table : {"登记", "停办", "报告", "坐标"})
        EXPECT_EQ(Count(table, "3110101082005"), 1) << table;
}

TEST_F(SaveShowTest, ChangedNumberMovesEveryRow)
{
    Stored_Registration("3110101082001");
    Stored_Registration("3110101082002");
    Choose("3110101082001");
    form_->Type("Kn1Data", 0, "3110101082009");
    ASSERT_TRUE(Check_DJ_Data());
    ASSERT_TRUE(Save_DJ_Data());
    for (const char *table : {"登记", "停办", "报告", "坐标", "质量", "资源储量"}) {
        EXPECT_EQ(Count(table, "3110101082001"), 0) << table;
        EXPECT_EQ(Count(table, "3110101082009"), 1) << table;
        EXPECT_EQ(Count(table, "3110101082002"), 1) << table;
    }
    EXPECT_EQ(List()->currentItem()->text(0), "3110101082009");
    EXPECT_EQ(Cur_DJH, "3110101082009");
    EXPECT_EQ(DJ_Is_New, 0);
}

// Which registration is shown is the form's record: choosing a node sets it
// from the node, and the showing reads it, not the text of a node (a save
// shows the number it saved under this way).
TEST_F(SaveShowTest, ShowingReadsTheNumberFromTheFormRecord)
{
    Stored_Registration("3110101082001");
    Stored_Registration("3110101082002");
    DB_Conn->Execute("UPDATE 停办 SET 采矿权人 = '乙' WHERE 登记号 = '3110101082002'");
    Choose("3110101082001");
    EXPECT_EQ(Shown_Form().djh, "3110101082001");
    QTreeWidgetItem *first = List()->currentItem();
    Cur_DJH = "3110101082002";
    Show_Cur_DJH_On(first);
    EXPECT_EQ(form_->Text("Kn1Data", 0), "3110101082002");
    EXPECT_EQ(form_->Text("Kn2Data", 0), "乙");
    EXPECT_EQ(Opened_List_Node(List()), first);
    EXPECT_EQ(Shown_Form().djh, "3110101082002");
}

// The save acts on the registration shown and its node, whatever node is
// selected (none here): that node is selected again and nothing else changes.
TEST_F(SaveShowTest, SaveWithoutSelectedNodeKeepsTheList)
{
    Stored_Registration("3110101082001");
    Choose("3110101082001");
    form_->Type("Kn1Data", 1, "张三");
    Select_Node_Silently(List(), nullptr);
    ASSERT_TRUE(Save_DJ_Data());
    EXPECT_EQ(List()->topLevelItemCount(), 2);
    EXPECT_EQ(List()->currentItem(), List()->topLevelItem(0));  // 3110101082001
    EXPECT_EQ(Cur_DJH, "3110101082001");
    EXPECT_EQ(Value("登记", "3110101082001", "填表人").toString(), "张三");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A mine node (a node with children) selected while the form keeps the
// registration shown before it: the save writes that registration and
// selects its node again; the mine node is neither renamed nor opened.
TEST_F(SaveShowTest, SaveWhileANodeWithChildrenIsSelectedKeepsThatNode)
{
    Stored_Registration("3110101082001");
    Choose("3110101082001");
    QTreeWidgetItem *mine = Add_List_Node(List(), "东山煤矿", "B1100000017");
    mine->addChild(new QTreeWidgetItem(QStringList{"3110101082001"}));
    Select_Node_Silently(List(), mine);
    form_->Type("Kn1Data", 1, "张三");
    ASSERT_TRUE(Save_DJ_Data());
    EXPECT_EQ(Value("登记", "3110101082001", "填表人").toString(), "张三");
    EXPECT_EQ(List()->currentItem(), List()->topLevelItem(0));  // 3110101082001
    EXPECT_EQ(mine->text(0), "东山煤矿");
    EXPECT_EQ(mine->data(0, Node_Key_Role).toString(), "B1100000017");
    EXPECT_EQ(Cur_DJH, "3110101082001");
    EXPECT_EQ(form_->Text("Kn1Data", 1), "张三");
}

TEST_F(SaveShowTest, EmptyNumberIsRefused)
{
    Choose("...");
    form_->Type("Kn1Data", 1, "张三");
    EXPECT_FALSE(Save_DJ_Data());
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].text, "关键字【登记号】无数据！请设置行政区代码！");
    EXPECT_EQ(MsgBox_Test::Shown()[0].title, "错误");
    EXPECT_EQ(MsgBox_Test::Shown()[0].flags, vbCritical);
    EXPECT_EQ(DB_Conn->Scalar("SELECT count(*) FROM 登记").toInt(), 0);
}

TEST_F(SaveShowTest, FailureHalfWayLeavesTheDatabaseAsItWas)
{
    Stored_Registration("3110101082001");
    Choose("3110101082001");
    // The last table of the save cannot be written (its untouched corner-point
    // texts are not written again; its row takes the new number).
    DB_Conn->Execute("CREATE TRIGGER no_coords BEFORE UPDATE ON 坐标 BEGIN SELECT RAISE(ABORT, '坐标已锁定'); END");
    form_->Type("Kn1Data", 0, "3110101082009");
    form_->Type("Kn1Data", 1, "张三");
    ASSERT_TRUE(Toolbar_Button_Enabled("SAVE"));
    ASSERT_TRUE(Check_DJ_Data());
    EXPECT_FALSE(Save_DJ_Data());

    for (const char *table : {"登记", "停办", "报告", "坐标", "质量", "资源储量"}) {
        EXPECT_EQ(Count(table, "3110101082001"), 1) << table;
        EXPECT_EQ(Count(table, "3110101082009"), 0) << table;
    }
    EXPECT_TRUE(Value("登记", "3110101082001", "填表人").isNull());
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].title, "Error");
    EXPECT_TRUE(MsgBox_Test::Shown()[0].text.contains("坐标已锁定"));
    EXPECT_TRUE(Toolbar_Button_Enabled("SAVE"));
    EXPECT_TRUE(Main_Window()->MENU_DJ(2)->isEnabled());
    EXPECT_EQ(DJ_Check_Failed, -1);
    EXPECT_EQ(Cur_DJH, "3110101082001");
    EXPECT_EQ(List()->currentItem()->text(0), "3110101082001");
    EXPECT_EQ(form_->Text("Kn1Data", 1), "张三");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The check refuses a plane point in no projection zone; a save that meets
// one all the same (run without the check) writes nothing rather than
// bounds converted without a zone.
TEST_F(SaveShowTest, APointInNoZoneIsNeverSaved)
{
    Stored_Registration(Djh);
    Choose(Djh);
    form_->Type("Kn1Data", 1, "张三");
    form_->Area_Grid(0) = Coord_Grid::With_Rows({{"1", "3500000", "10500000"},
                                                 {"2", "3500000", "39500000"},
                                                 {"3", "3600000", "39500000"},
                                                 {"*", "0", "0", "", "1"}},
                                                false);
    EXPECT_FALSE(Save_DJ_Data());
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].text, "错误坐标系统:3500000|10500000");
    EXPECT_EQ(DJ_Check_Failed, -1);
    EXPECT_TRUE(Value("登记", Djh, "填表人").isNull());
    EXPECT_TRUE(Value("坐标", Djh, "矿权坐标").isNull());
    EXPECT_TRUE(Value("停办", Djh, "东经起").isNull());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(SaveShowTest, NewRegistrationFailingHalfWayAddsNothing)
{
    Choose("...");
    DB_Conn->Execute("CREATE TRIGGER no_reports BEFORE INSERT ON 报告 BEGIN SELECT RAISE(ABORT, '报告已锁定'); END");
    form_->Type("Kn1Data", 0, "3110101082001");
    Set_Toolbar_Button("SAVE", true);
    EXPECT_FALSE(Save_DJ_Data());
    EXPECT_EQ(Count("登记", "3110101082001"), 0);
    EXPECT_EQ(Count("停办", "3110101082001"), 0);
    EXPECT_EQ(DJ_Is_New, 0);
    EXPECT_EQ(List()->topLevelItemCount(), 1);
    EXPECT_EQ(Cur_DJH, "");
    EXPECT_TRUE(Toolbar_Button_Enabled("SAVE"));
}

TEST_F(SaveShowTest, TooLongTextIsCaughtBeforeAnythingIsWritten)
{
    Stored_Registration("3110101082001");
    Choose("3110101082001");
    form_->Type("Kn1Data", 1, "张三");
    form_->Type("Kn2Data", 33, QString(21, QChar(u'长')));  // 主矿体形态 holds 20
    Set_Toolbar_Button("SAVE", true);
    EXPECT_FALSE(Save_DJ_Data());
    EXPECT_TRUE(Value("登记", "3110101082001", "填表人").isNull());
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].title, "Error");
    EXPECT_TRUE(MsgBox_Test::Shown()[0].text.contains("主矿体形态"));
    EXPECT_EQ(form_->Shown_Page(), 1);
    EXPECT_TRUE(Toolbar_Button_Enabled("SAVE"));
    EXPECT_EQ(DJ_Check_Failed, -1);
}

TEST_F(SaveShowTest, TelephoneAndDateForms)
{
    struct Case {
        QString area, number, stored;
    };
    const Case cases[] = {
        {"010", "12345678", "010-12345678"},
        {"", "12345678", "-12345678"},
        {"", "", "-"},
    };
    Stored_Registration("3110101082001");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        Choose("3110101082001");
        form_->Type("Kn2Data", 5, c.area);
        form_->Type("Kn2Data", 6, c.number);
        form_->Type("Kn1Data", 3, "2008");
        form_->Type("Kn1Data", 4, "3");
        form_->Type("Kn1Data", 5, "");
        ASSERT_TRUE(Save_DJ_Data());
        EXPECT_EQ(Value("停办", "3110101082001", "电话号码").toString(), c.stored);
        EXPECT_EQ(Value("登记", "3110101082001", "填表日期").toString(), "2008年3月");
    }

    struct Shown {
        QString stored, area, number;
    };
    const Shown shown[] = {
        {"0371-6688", "0371", "6688"},
        {"0371-6688-12", "0371", "6688-12"},
        {"03716688", "", "03716688"},
        {"-", "", ""},
    };
    for (const Shown &s : shown) {
        SCOPED_TRACE(s.stored.toStdString());
        DB_Conn->Execute("UPDATE 停办 SET 电话号码 = ?", {s.stored});
        Choose("3110101082001");
        EXPECT_EQ(form_->Text("Kn2Data", 5), s.area);
        EXPECT_EQ(form_->Text("Kn2Data", 6), s.number);
    }
}

// A telephone stored without "-" (a mobile number, as imports bring it) shows
// whole in the number box; saved without an edit it stays as it was, and so
// does one that is empty or Null. Edited, it is written in the stored form:
// area code, "-", number.
TEST_F(SaveShowTest, TelephoneWithoutDashGoesBackAsItWas)
{
    struct Case {
        QVariant stored;
        QString number;  // shown in the number box
        QString typed;   // typed into the number box; empty: no edit
        QVariant saved;
    };
    const Case cases[] = {
        {"13912345678", "13912345678", "", "13912345678"},
        {"13912345678", "13912345678", "13912345679", "-13912345679"},
        {" 0371 6688 ", " 0371 6688 ", "", " 0371 6688 "},
        {"", "", "", ""},
        {QVariant(), "", "", QVariant()},
        {QVariant(), "", "6688", "-6688"},
    };
    Stored_Registration("3110101082001");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString() + " " + c.typed.toStdString());
        DB_Conn->Execute("UPDATE 停办 SET 电话号码 = ?", {c.stored});
        Choose("3110101082001");
        EXPECT_EQ(form_->Text("Kn2Data", 5), "");
        EXPECT_EQ(form_->Text("Kn2Data", 6), c.number);
        if (!c.typed.isEmpty())
            form_->Type("Kn2Data", 6, c.typed);
        ASSERT_TRUE(Save_DJ_Data());
        const QVariant saved = Value("停办", "3110101082001", "电话号码");
        EXPECT_EQ(saved.isNull(), c.saved.isNull());
        EXPECT_EQ(saved.toString(), c.saved.toString());
    }
}

TEST_F(SaveShowTest, ShowingStoredValues)
{
    Stored_Registration("3110101082001");
    struct Case {
        const char *name;
        const char *table, *column;
        QVariant stored;
        QList<std::pair<int, QString>> kn2;  // Kn2Data boxes expected
        int reason = -1;                     // Check11 box ticked, -1 none
    };
    const Case cases[] = {
        {"full date", "停办", "投产日期", "2005年3月1日", {{21, "2005"}, {22, "3"}, {23, "1"}}},
        {"year only", "停办", "投产日期", "2005年", {{21, "2005"}, {22, ""}, {23, ""}}},
        {"empty date", "停办", "停办日期", "", {{24, ""}, {25, ""}, {26, ""}}},
        {"date with dashes", "停办", "投产日期", "2005-3-1", {{21, "2005"}, {22, "3"}, {23, "1"}}},
        {"date and time", "停办", "停办日期", "2005-03-01 00:00:00", {{24, "2005"}, {25, "3"}, {26, "1"}}},
        {"date as a number", "停办", "投产日期", 20050301, {{21, ""}, {22, ""}, {23, ""}}},
        {"null date", "停办", "停办日期", QVariant(), {{24, ""}, {25, ""}, {26, ""}}},
        {"reason by caption", "停办", "停办原因", "产品无销路", {{27, "矿产品无销路"}}, 1},
        {"reason by stored text", "停办", "停办原因", "其它", {{27, "其它"}}, 6},
        {"unknown reason kept", "停办", "停办原因", "地震", {{27, "地震"}}, -1},
        {"economic code empty", "停办", "经济类型", "私营", {{9, "私营"}, {10, ""}}},
        {"economic code the list lacks", "停办", "经济类型码", 30, {{9, "私营"}, {10, "30"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DB_Conn->Execute(QStringLiteral("UPDATE %1 SET %2 = ?").arg(c.table, c.column), {c.stored});
        Choose("3110101082001");
        for (const auto &[i, text] : c.kn2)
            EXPECT_EQ(form_->Text("Kn2Data", i), text) << "Kn2Data(" << i << ")";
        for (int i = 0; i < form_->Check11().size(); ++i)
            EXPECT_EQ(form_->Check11()[i]->isChecked(), i == c.reason) << "Check11(" << i << ")";
        EXPECT_FALSE(Toolbar_Button_Enabled("SAVE"));
        EXPECT_FALSE(Filling_Form);
    }
}

TEST_F(SaveShowTest, NumberWithoutRegistrationRowShowsAnEmptyForm)
{
    DB_Conn->Execute("INSERT INTO 停办 (登记号, 采矿权人) VALUES ('3110101082003', '某矿')");
    Add_List_Node(List(), "3110101082003", "3110101082003");
    Choose("3110101082003");
    EXPECT_EQ(Cur_DJH, "3110101082003");
    EXPECT_EQ(form_->Text("Kn2Data", 0), "");
    EXPECT_FALSE(Filling_Form);
    form_->Type("Kn1Data", 1, "张三");
    EXPECT_TRUE(Toolbar_Button_Enabled("SAVE"));
}

TEST_F(SaveShowTest, NewRecordNodeEmptiesTheFormOnTheCover)
{
    Stored_Registration("3110101082001");
    DB_Conn->Execute("UPDATE 停办 SET 采矿权人 = '某公司', 开采方式 = '地下开采'");
    Choose("3110101082001");
    EXPECT_EQ(form_->Text("Kn2Data", 0), "某公司");
    EXPECT_TRUE(form_->Check12()[1]->isChecked());
    form_->Show_Page(3);
    Choose("...");
    EXPECT_EQ(form_->Text("Kn2Data", 0), "");
    EXPECT_FALSE(form_->Check12()[1]->isChecked());
    EXPECT_EQ(form_->Shown_Page(), 0);
    EXPECT_FALSE(form_->Command2()->isEnabled());
    EXPECT_EQ(Cur_DJH, "");
    EXPECT_EQ(Main_Window()->Panel_Text(3), "共有1个项目");
}

// Showing a registration draws the sketch once: from the grids when it has
// a 坐标 row, emptied when it has none, or when only the number is known.
TEST_F(SaveShowTest, EachShowDrawsTheSketchOnce)
{
    Stored_Registration("3110101082001");
    Add_Registration("3110101082002");
    Get_Data_All();
    DB_Conn->Execute("INSERT INTO 停办 (登记号, 采矿权人) VALUES ('3110101082003', '某矿')");
    Add_List_Node(List(), "3110101082003", "3110101082003");
    for (const char *node : {"3110101082001", "3110101082002", "3110101082003", "...", "3110101082001"}) {
        SCOPED_TRACE(node);
        const int before = form_->paints;
        Choose(node);
        EXPECT_EQ(form_->paints - before, 1);
    }
}

}  // namespace

namespace {

// A database whose 停办 lacks a date column (an older layout): each box of
// that date reports the missing column, and the rest of the page is still
// shown, the telephone, the combos and the check boxes included.
TEST_F(SaveShowTest, MissingDateColumnIsReportedAndTheRestShown)
{
    Stored_Registration("3110101082001");
    DB_Conn->Execute("UPDATE 停办 SET 采矿权人 = '某公司', 电话号码 = '010-6688', 主矿体形态 = ?, "
                     "开采方式 = '地下开采', 停办日期 = '2006年5月'",
                     {form_->Combo5()[1]->itemText(2)});
    DB_Conn->Execute("ALTER TABLE 停办 DROP COLUMN 投产日期");
    Choose("3110101082001");
    ASSERT_FALSE(MsgBox_Test::Shown().isEmpty());
    for (const auto &shown : MsgBox_Test::Shown())
        EXPECT_EQ(shown.title, "Error");
    EXPECT_EQ(form_->Text("Kn2Data", 0), "某公司");
    EXPECT_EQ(form_->Text("Kn2Data", 5), "010");
    EXPECT_EQ(form_->Text("Kn2Data", 6), "6688");
    EXPECT_EQ(form_->Text("Kn2Data", 24), "2006");
    EXPECT_EQ(form_->Text("Kn2Data", 25), "5");
    EXPECT_EQ(form_->Combo5()[1]->currentIndex(), 2);
    EXPECT_TRUE(form_->Check12()[1]->isChecked());
    EXPECT_FALSE(Filling_Form);
}

}  // namespace

namespace {

// A stored corner-point text the reader cannot read (a comma inside 矿体标识,
// as older data may hold) shows as an empty grid. The user is told once;
// saves that leave the grid untouched write the stored text and the stored
// bounds back unchanged; showing another registration forgets the kept
// text, and once the grid is edited its own rows are saved.
TEST_F(SaveShowTest, UnreadableStoredCoordinatesStayUntilTheGridIsEdited)
{
    const QString unreadable = "1,3,1,116.3025,39.5810,2,116.3140,39.5810,3,116.3140,39.5705,850,420,主矿体,甲,1,";
    const QString readable = "1,3,A1,116.3050,39.5750,A2,116.3110,39.5750,A3,116.3110,39.5730,800,600,,-1,";
    ASSERT_EQ(Coord_Str_To_Text(unreadable), "");
    const QString other = "3110101082002";
    Stored_Registration(Djh);
    Stored_Registration(other);
    DB_Conn->Execute("UPDATE 坐标 SET 矿权坐标 = ?, 计算坐标 = ? WHERE 登记号 = ?", {unreadable, readable, Djh});
    DB_Conn->Execute("UPDATE 停办 SET 东经起 = 116.3025, 东经止 = 116.314, 北纬起 = 39.5705, 北纬止 = 39.581 "
                     "WHERE 登记号 = ?",
                     {Djh});
    const auto expectStored = [&](const QString &djh, const QString &kqzb, const QString &jszb,
                                  const std::array<double, 4> &bounds) {
        EXPECT_EQ(Value("坐标", djh, "矿权坐标").toString(), kqzb);
        EXPECT_EQ(Value("坐标", djh, "计算坐标").toString(), jszb);
        const char *columns[] = {"东经起", "东经止", "北纬起", "北纬止"};
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(Value("停办", djh, columns[k]).toDouble(), bounds[k], 1e-9) << columns[k];
    };
    const std::array<double, 4> storedBounds = {116.3025, 116.314, 39.5705, 39.581};
    const QString told = "矿权坐标数据无法读出，保存时将保持原样。";

    Choose(Djh);
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].text, told);
    EXPECT_EQ(MsgBox_Test::Shown()[0].title, "提示");
    EXPECT_EQ(MsgBox_Test::Shown()[0].flags, vbExclamation);
    EXPECT_EQ(form_->Area_Grid(0).Data_Rows(), 0);
    EXPECT_EQ(form_->Area_Grid(1).Data_Rows(), 4);

    // Another box changed, saved twice: the save shows the registration
    // again without telling again, and the text is still kept.
    form_->Type("Kn2Data", 0, "新采矿权人");
    for (int save = 0; save < 2; ++save) {
        SCOPED_TRACE(save);
        ASSERT_TRUE(Save_DJ_Data());
        expectStored(Djh, unreadable, readable, storedBounds);
        EXPECT_EQ(Value("停办", Djh, "采矿权人").toString(), "新采矿权人");
        EXPECT_EQ(MsgBox_Test::Shown().size(), 1);
    }

    // Another registration shown in between: its save writes its own empty
    // grid, not the kept text; shown again, the first one is told again.
    Choose(other);
    EXPECT_EQ(MsgBox_Test::Shown().size(), 1);
    form_->Type("Kn2Data", 0, "另一矿");
    ASSERT_TRUE(Save_DJ_Data());
    expectStored(other, "", "", {0, 0, 0, 0});
    Choose("...");
    EXPECT_TRUE(Coord_Kept.text[0].isEmpty());
    Choose(Djh);
    EXPECT_EQ(MsgBox_Test::Shown().size(), 2);
    EXPECT_EQ(Coord_Kept.text[0], unreadable);

    // A form window loaded anew has fresh grids: nothing is kept for them.
    Set_DJ_Form(nullptr);
    Set_DJ_Form(form_.get());
    EXPECT_TRUE(Coord_Kept.text[0].isEmpty());
    Choose(Djh);
    EXPECT_EQ(MsgBox_Test::Shown().size(), 3);

    // Typed into the grid: the grid's own rows and bounds are saved.
    {
        const std::unique_ptr<Area_Flex> grid(Create_Area_Flex(0));
        grid->Set_Current(1, 1);
        grid->Show_Edit_Control_Text("1");
        grid->EDIT_FLEX_GRID();
        EXPECT_EQ(grid->Flex_Row_Count(), 1);
    }
    form_->Area_Grid(0) = Coord_Grid::With_Rows({{"1", "116.3000", "39.5800"},
                                                 {"2", "116.3100", "39.5800"},
                                                 {"3", "116.3100", "39.5700"},
                                                 {"*", "850", "420", "主矿体", "1"}});
    ASSERT_TRUE(Save_DJ_Data());
    expectStored(Djh, "1,3,1,116.3000,39.5800,2,116.3100,39.5800,3,116.3100,39.5700,850,420,主矿体,1,", readable,
                 {116.3, 116.31, 39.57, 39.58});
    EXPECT_EQ(MsgBox_Test::Shown().size(), 3);
}

// Only a text with something in it is unreadable: Null, empty and blank
// texts show an empty grid without a word, and are saved as an empty grid.
TEST_F(SaveShowTest, EmptyStoredCoordinatesAreNotTold)
{
    Stored_Registration(Djh);
    for (const QVariant &stored : {QVariant(), QVariant(""), QVariant(" \r\n ")}) {
        SCOPED_TRACE(stored.toString().toStdString());
        DB_Conn->Execute("UPDATE 坐标 SET 矿权坐标 = ?, 计算坐标 = ? WHERE 登记号 = ?", {stored, stored, Djh});
        MsgBox_Test::Clear();
        Choose(Djh);
        EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
        EXPECT_TRUE(Coord_Kept.text[0].isEmpty());
        EXPECT_TRUE(Coord_Kept.text[1].isEmpty());
    }
}

}  // namespace
