// The main road in the real windows, as a user plays it: open the form
// window, choose "...", type a region code, fill boxes, SAVE, choose another
// registration, come back, delete. Message boxes are answered through the
// test seam.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <functional>

#include "coordinates/area_flex.h"
#include "coordinates/coord_globals.h"
#include "db/database.h"
#include "form/control_desc.h"
#include "form/field_rules.h"
#include "form/form_globals.h"
#include "form/form_host.h"
#include "form/form_install.h"
#include "form/new_tab.h"
#include "form/region_picker.h"
#include "form/summary_table.h"
#include "form/text_box.h"
#include "navigation/navigator.h"
#include "platform/msgbox.h"
#include "records/dj_form.h"
#include "records/djh_number.h"
#include "records/record_globals.h"
#include "records/registration_list.h"
#include "services/globals.h"
#include "services/record_tables.h"
#include "support/fixtures.h"
#include "window/main_window.h"

namespace {

const QString Other = QStringLiteral("3110102082001");

class MainRoadTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        Reset_Shell_Globals();
        Reset_Records_Globals();
        Reset_Coordinates_Globals();
        Reset_Form_Globals();
        Reset_Main_Window_Hooks();
        Clear_NewTab_Steps();
        Copy_Template_As(QStringLiteral("djk.mdb"));
        DB_File = QStringLiteral("djk.mdb");
        DB_Conn = std::make_unique<Connection>(Connection::Open(DB_Full_Path()));
        DB_Conn->Execute("INSERT INTO 登记 (登记号, 填表人) VALUES (?, '李四')", {Other});
        DB_Conn->Execute("INSERT INTO 停办 (登记号, 采矿权人, 行政区代码) VALUES (?, '另一矿业公司', 110102)", {Other});
        MsgBox_Test::Begin();
        Install_Form_Window();
        Attach_Navigator();
        Attach_Summary_Table();
        Attach_Field_Rules();
        Attach_Region_Picker();
        main_ = Main_Window();
        main_->resize(1400, 1000);
        main_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main_));
    }
    void TearDown() override
    {
        if (TabMain *w = Main_Window_If_Loaded())
            w->Set_Button_Enabled(QStringLiteral("SAVE"), false);
        if (NewTab *f = NewTab_If_Loaded())
            f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        Destroy_Main_Window();
        Set_Form_Host(nullptr);
        Reset_Main_Window_Hooks();
        Clear_NewTab_Steps();
        MsgBox_Test::End();
        DB_Conn->Close();
        Reset_Form_Globals();
        Reset_Records_Globals();
        Reset_Shell_Globals();
        ProgramFolderTest::TearDown();
    }

    QTreeWidget *List() { return form_->TvmDataList(); }
    QWidget *Editor(const char *array, int i) { return form_->Data_Box(array, i)->editor(); }
    QString Text(const char *array, int i) { return form_->Data_Box(array, i)->text(); }

    void Click_Node(const QString &text)
    {
        QTreeWidgetItem *node = nullptr;
        for (QTreeWidgetItemIterator it(List()); *it; ++it)
            if ((*it)->text(0) == text)
                node = *it;
        ASSERT_NE(node, nullptr) << text.toStdString();
        List()->scrollToItem(node);
        QApplication::processEvents();
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, List()->visualItemRect(node).center());
        QApplication::processEvents();
    }
    // Types into a box as the user does: the page shown, the box clicked, keys.
    void Type(const char *array, int i, const QString &text)
    {
        QWidget *editor = Editor(array, i);
        form_->Select_Page(Page_Of_Control(array, i));
        QApplication::processEvents();
        editor->setFocus(Qt::MouseFocusReason);
        bool ascii = true;
        for (QChar ch : text)
            ascii = ascii && ch.unicode() < 128;
        if (ascii) {
            QTest::keyClicks(editor, text);
        } else {
            // Chinese arrives from the input method as committed text.
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QApplication::sendEvent(editor, &commit);
        }
        QApplication::processEvents();
    }
    // Clicks the node of a region in a region mode's tree of regions.
    void Click_Region(const QString &code)
    {
        QTreeWidget *tree = form_->TvDataList();
        QTreeWidgetItem *node = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->data(0, Node_Key_Role).toString() == QLatin1Char('C') + code)
                node = *it;
        ASSERT_NE(node, nullptr) << code.toStdString();
        tree->scrollToItem(node);
        QApplication::processEvents();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
        QApplication::processEvents();
    }
    // Puts the navigator's mode selector on `mode` as the user does.
    void Choose_Mode(const QString &mode)
    {
        QComboBox *selector = form_->cobNavigate();
        selector->setCurrentIndex(selector->findText(mode));
        emit selector->activated(selector->currentIndex());
        QApplication::processEvents();
    }
    QStringList Texts()
    {
        QStringList t;
        for (int i = 0; i < List()->topLevelItemCount(); ++i)
            t << List()->topLevelItem(i)->text(0);
        return t;
    }

    // On demand (SCREENSHOT_DIR set): a picture of the main window.
    void Save_Picture(const QString &name)
    {
        const QString dir = qEnvironmentVariable("SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        QDir().mkpath(dir);
        QApplication::processEvents();
        EXPECT_TRUE(main_->grab().save(dir + "/" + name + ".png"));
    }

    TabMain *main_ = nullptr;
    NewTab *form_ = nullptr;
};

TEST_F(MainRoadTest, NewRegistrationSavedReopenedAndDeleted)
{
    main_->Toolbar_ButtonClick(QStringLiteral("NEW"));
    QApplication::processEvents();
    form_ = NewTab_If_Loaded();
    ASSERT_NE(form_, nullptr);
    EXPECT_EQ(Texts(), (QStringList{Other, "..."}));

    Click_Node("...");
    EXPECT_EQ(Cur_DJH, "");
    EXPECT_TRUE(Editor("Kn1Data", 1)->isEnabled());
    EXPECT_FALSE(main_->Button_Enabled("SAVE"));

    // The region code builds the number.
    Type("Kn2Data", 1, "110101");
    const QString djh = DJH_Prefix_For("110101") + "001";
    EXPECT_EQ(Text("Kn1Data", 0), djh);
    EXPECT_EQ(Cur_DJH, djh);
    EXPECT_TRUE(main_->Button_Enabled("SAVE"));
    EXPECT_TRUE(main_->MENU_DJ(2)->isEnabled());

    Type("Kn2Data", 0, "某某矿业有限公司");
    Type("Kn1Data", 1, "张三");
    Type("Kn1Data", 3, "2008");
    Type("Kn1Data", 4, "13");

    // A month of 13 is refused: the cover is shown and the month box focused.
    form_->Select_Page(2);
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_));
    MsgBox_Test::Clear();
    main_->Toolbar_ButtonClick(QStringLiteral("SAVE"));
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].text, "【填表日期】应填写日期型数值！");
    EXPECT_EQ(form_->Cur_Page(), 0);
    EXPECT_EQ(QApplication::focusWidget(), Editor("Kn1Data", 4));
    EXPECT_TRUE(main_->Button_Enabled("SAVE"));
    EXPECT_EQ(DB_Conn->Scalar("SELECT count(*) FROM 登记").toInt(), 1);
    form_->Data_Box("Kn1Data", 4)->setText(QString());
    MsgBox_Test::Clear();

    Type("Kn1Data", 4, "5");
    Type("Kn1Data", 5, "12");
    Type("Kn2Data", 5, "010");
    Type("Kn2Data", 6, "12345678");
    Type("Kn2Data", 15, "45");
    form_->Select_Page(1);
    form_->Check11(3)->click();
    QComboBox *economy = form_->Combo5(0);
    economy->setCurrentIndex(2);
    emit economy->activated(2);
    const QString economyName = Text("Kn2Data", 9);
    EXPECT_FALSE(economyName.isEmpty());
    Type("Kn6Data", 0, "1.5");

    main_->Toolbar_ButtonClick(QStringLiteral("SAVE"));
    EXPECT_FALSE(main_->Button_Enabled("SAVE"));
    EXPECT_EQ(DJ_Check_Failed, 0);
    EXPECT_EQ(Texts(), (QStringList{djh, Other, "..."}));
    ASSERT_NE(List()->currentItem(), nullptr);
    EXPECT_EQ(List()->currentItem()->text(0), djh);
    EXPECT_TRUE(main_->Button_Enabled("DEL"));
    EXPECT_EQ(DB_Conn->Scalar("SELECT 电话号码 FROM 停办 WHERE 登记号 = ?", {djh}).toString(), "010-12345678");
    EXPECT_EQ(DB_Conn->Scalar("SELECT 填表日期 FROM 登记 WHERE 登记号 = ?", {djh}).toString(), "2008年5月12日");
    EXPECT_EQ(DB_Conn->Scalar("SELECT 停办原因 FROM 停办 WHERE 登记号 = ?", {djh}).toString(), "环境污染");

    // The saved registration's new node is the one shown: choosing it again
    // while editing asks nothing and keeps the edit.
    Type("Kn1Data", 2, "赵六");
    Click_Node(djh);

    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
    EXPECT_EQ(Text("Kn1Data", 2), "赵六");
    EXPECT_TRUE(main_->Button_Enabled("SAVE"));
    main_->Toolbar_ButtonClick(QStringLiteral("SAVE"));
    EXPECT_FALSE(main_->Button_Enabled("SAVE"));

    // Another registration, then back.
    Click_Node(Other);
    EXPECT_EQ(Text("Kn2Data", 0), "另一矿业公司");
    EXPECT_EQ(Text("Kn1Data", 1), "李四");
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
    Click_Node(djh);
    EXPECT_EQ(Text("Kn2Data", 0), "某某矿业有限公司");
    EXPECT_EQ(Text("Kn2Data", 2), "某某矿业有限公司");
    EXPECT_EQ(Text("Kn1Data", 4), "5");
    EXPECT_EQ(Text("Kn2Data", 6), "12345678");
    EXPECT_EQ(Text("Kn2Data", 9), economyName);
    EXPECT_EQ(Text("Kn6Data", 0), "1.5");
    EXPECT_TRUE(form_->Check11(3)->isChecked());
    EXPECT_FALSE(main_->Button_Enabled("SAVE"));
    Save_Picture("main_road_reopened");

    // The keyboard moves through the list as well.
    List()->setFocus();
    QTest::keyClick(List(), Qt::Key_Down);
    EXPECT_EQ(Cur_DJH, Other);
    EXPECT_EQ(Text("Kn2Data", 0), "另一矿业公司");
    QTest::keyClick(List(), Qt::Key_Up);
    EXPECT_EQ(Cur_DJH, djh);
    EXPECT_EQ(Text("Kn2Data", 0), "某某矿业有限公司");

    // An edit left unsaved: choosing another registration asks first.
    Type("Kn1Data", 2, "王五");
    MsgBox_Test::Queue(vbCancel);
    Click_Node(Other);
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].text, "[停办矿产资源储量登记书]已经发生改变,保存吗?");
    EXPECT_EQ(List()->currentItem()->text(0), djh);
    EXPECT_EQ(Text("Kn1Data", 2), "赵六王五");
    MsgBox_Test::Clear();
    MsgBox_Test::Queue(vbNo);
    Click_Node(Other);
    EXPECT_EQ(Text("Kn2Data", 0), "另一矿业公司");
    Click_Node(djh);
    EXPECT_EQ(Text("Kn1Data", 2), "赵六");

    // Delete it.
    MsgBox_Test::Clear();
    MsgBox_Test::Queue(vbOK);
    main_->Toolbar_ButtonClick(QStringLiteral("DEL"));
    ASSERT_GE(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].text, "确定要删除该停办储量数据吗？\r登记号：" + djh);
    for (const char *table : {"登记", "停办", "报告", "坐标"})
        EXPECT_EQ(DB_Conn->Scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE 登记号 = ?").arg(table), {djh}).toInt(),
                  0)
            << table;
    EXPECT_EQ(Texts(), (QStringList{Other, "..."}));
}

}  // namespace

namespace {

// --- Show and save without an edit ------------------------------------------

// Every stored row of a table, value by value with its storage class and
// its bytes (a real with every digit it has, a text or blob in hex), keyed
// by rowid.
QStringList Dump_Table(const QString &table)
{
    const QList<Column_Info> columns = DB_Conn->Columns(table);
    QString select = QStringLiteral("SELECT rowid");
    for (const Column_Info &c : columns)
        select += QStringLiteral(", typeof(%1), hex(%1), %1").arg(Sql_Name(c.Name));
    QStringList rows;
    for (Recordset rs = DB_Conn->Query(select + QStringLiteral(" FROM %1 ORDER BY rowid").arg(Sql_Name(table)));
         !rs.Eof(); rs.Move_Next()) {
        QString row = QStringLiteral("rowid=") + rs.Value(0).toString();
        for (int i = 0; i < columns.size(); ++i) {
            const QString type = rs.Value(1 + 3 * i).toString();
            const QString value = type == QStringLiteral("real")
                                      ? QString::number(rs.Value(3 + 3 * i).toDouble(), 'g', 17)
                                      : rs.Value(2 + 3 * i).toString();
            row += QStringLiteral(" | %1=%2:%3").arg(columns[i].Name, type, value);
        }
        rows << row;
    }
    return rows;
}

// Values at and beyond what the boxes take: texts as long as their column
// (longer than many boxes let the user type), numbers with more decimals
// than a box shows room for and with more digits than the form writes,
// Null beside the empty text, line breaks of every kind, telephones with and
// without "-", dates whole and in part, choices that match a check box's
// tag, its caption or none, corner-point texts readable and not.
QVariant Generated_Value(const Column_Info &c, int variant)
{
    const QString name = c.Name;
    auto pick = [variant](const QVariantList &values) { return values[variant % values.size()]; };
    if (Is_DJ_Date_Column(name))
        return pick({"2005年3月1日", QVariant(), "2005年", "", "2005年3月", "1999年12月31日", "2008年03月05日"});
    if (name == QStringLiteral("电话号码"))
        return pick({"13912345678", "0371-6688", QVariant(), "-", "0371-6688-12", "", "1234567890123", "010-"});
    if (name == QStringLiteral("停办原因"))
        return pick({"产品无销路", "矿产品无销路", QVariant(), "其它", "另有原因", ""});
    if (name == QStringLiteral("开采方式"))
        return pick({"露天-地下", "露天～地下开采", "地下开采", QVariant(), "不明"});
    if (name == QStringLiteral("矿权坐标") || name == QStringLiteral("计算坐标"))
        return pick({"1,3,1,116.3025,39.5810,2,116.3140,39.5810,3,116.3140,39.5705,850,420,主矿体,1,", QVariant(),
                     "无法读出的坐标", "",
                     "1,3,\r\n1,116.3025,39.5810,2,116.314,39.581,3,116.31400,39.5705,\r\n850,420,主矿体,1,"});
    const int type = c.Type;
    if (type == Ado_Double || type == Ado_Single)
        return pick({0.125, QVariant(), 12.75, 0.12345, -3.5, 0.30000000000000004, 1e-7, 1234567890123.45, 0.0,
                     116.30250000000001, 6.02e23});
    if (type == Ado_SmallInt)
        return pick({7, QVariant(), 0, -1, 32767});
    if (type == Ado_Integer || type == Ado_BigInt)
        return pick({130102, QVariant(), 0, 2147483647, -5, 9999});
    if (type == Ado_Boolean)
        return pick({-1, 0});
    if (type != Ado_VarWChar && type != Ado_LongVarWChar)
        return QVariant();
    const int size = c.Defined_Size > 0 ? int(c.Defined_Size) : 3000;
    const auto fill = [size](const QString &unit) {
        QString t;
        while (t.size() < size)
            t += unit;
        return t.left(size);
    };
    return pick({fill(QStringLiteral("停办矿山")), QVariant(), fill(QStringLiteral("1234567890")), "",
                 QStringLiteral(" 两端有空格 ").left(size), QStringLiteral("甲\r\n乙").left(size),
                 QStringLiteral("甲\n乙\r丙").left(size), QStringLiteral("不\u00a0断\t行").left(size),
                 fill(QStringLiteral("第一行\r\n"))});
}

// Adds a row to a table: every column its generated value (the variant
// moving on with the column), unless `fixed` gives one.
void Insert_Generated_Row(const QString &table, int variant, const std::function<QVariant(const QString &)> &fixed)
{
    QStringList names, marks;
    QVariantList values;
    int k = 0;
    for (const Column_Info &c : DB_Conn->Columns(table)) {
        const QVariant v = fixed(c.Name);
        names << Sql_Name(c.Name);
        marks << QStringLiteral("?");
        values << (v.isValid() ? v : Generated_Value(c, variant + ++k));
    }
    DB_Conn->Execute(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(Sql_Name(table), names.join(','), marks.join(',')),
        values);
}

TEST_F(MainRoadTest, RegistrationsShownAndSavedWithoutAnEditStayByteForByte)
{
    // Eight registrations, each column taking another variant in each.
    QStringList numbers;
    for (int r = 0; r < 8; ++r) {
        const QString djh = QStringLiteral("3130102082%1").arg(r + 1, 3, 10, QLatin1Char('0'));
        numbers << djh;
        for (const QString &table :
             {QStringLiteral("登记"), QStringLiteral("停办"), QStringLiteral("报告"), QStringLiteral("坐标")})
            Insert_Generated_Row(table, r, [&](const QString &column) -> QVariant {
                return column == QStringLiteral("登记号") ? QVariant(djh) : QVariant();
            });
        // Reserve rows keyed as the reserves editor writes them.
        for (const QString &table : {QStringLiteral("质量"), QStringLiteral("资源储量")})
            for (int row = 1; row <= 2; ++row)
                Insert_Generated_Row(table, r + row, [&](const QString &column) -> QVariant {
                    if (column == QStringLiteral("登记号"))
                        return djh;
                    if (column == QStringLiteral("矿产代码"))
                        return 100 + row;
                    if (column == QStringLiteral("统计对象") || column == QStringLiteral("矿石品级"))
                        return row;
                    if (column == QStringLiteral("矿石类型"))
                        return table == QStringLiteral("质量") ? QVariant("原生矿") : QVariant(row);
                    if (column == QStringLiteral("显示序号"))
                        return row * 100;
                    return QVariant();
                });
    }
    QHash<QString, QStringList> before;
    for (const QString &table : DJ_Record_Tables())
        before[table] = Dump_Table(table);

    main_->Toolbar_ButtonClick(QStringLiteral("NEW"));
    QApplication::processEvents();
    form_ = NewTab_If_Loaded();
    ASSERT_NE(form_, nullptr);
    for (const QString &djh : numbers) {
        SCOPED_TRACE(djh.toStdString());
        MsgBox_Test::Clear();
        Click_Node(djh);
        ASSERT_EQ(Cur_DJH, djh);
        ASSERT_EQ(Text("Kn1Data", 0), djh);
        EXPECT_FALSE(main_->Button_Enabled("SAVE"));
        for (int page = 0; page < 4 && djh == numbers[1]; ++page) {
            form_->Select_Page(page);
            Save_Picture(QStringLiteral("stored_values_whole_page%1").arg(page));
        }
        // SAVE as the toolbar runs it (the question about the statistics
        // database takes its default answer).
        main_->Toolbar_ButtonClick(QStringLiteral("SAVE"));
        EXPECT_EQ(DJ_Check_Failed, 0);
        for (const MsgBox_Test::Box &box : MsgBox_Test::Shown())
            EXPECT_TRUE(box.text.contains(QStringLiteral("统计库")) || box.text.contains(QStringLiteral("无法读出")))
                << box.text.toStdString();
        EXPECT_EQ(Cur_DJH, djh);
    }

    for (const QString &table : DJ_Record_Tables()) {
        SCOPED_TRACE(table.toStdString());
        const QStringList after = Dump_Table(table);
        ASSERT_EQ(after.size(), before[table].size());
        for (int i = 0; i < after.size(); ++i)
            EXPECT_EQ(after[i], before[table][i]);
    }
}

}  // namespace

namespace {

// --- Rows as other installations and imports leave them -------------------

// Ten and six characters outside the BMP: at and within the limit of a
// TEXT(10) column, which counts characters (twice as many UTF-16 units).
QString Outside_Bmp(int n)
{
    QString t;
    for (int i = 0; i < n; ++i) {
        const char32_t c = char32_t(0x20000 + i);
        t += QString::fromUcs4(&c, 1);
    }
    return t;
}

// The dump of each record table, row by row.
QHash<QString, QStringList> Dump_Record_Tables()
{
    QHash<QString, QStringList> d;
    for (const QString &table : DJ_Record_Tables())
        d[table] = Dump_Table(table);
    return d;
}

const QString Stored_A = QStringLiteral("3130102082101");     // no 报告 and no 坐标 row
const QString Stored_B = QStringLiteral("3130102082102");     // every row
const QString Stored_C = QStringLiteral("3130102082103");     // 登记 and 停办 only, bounds stored
const QString Orphan_Tb = QStringLiteral("3130102082201");    // a 停办 row alone
const QString Orphan_Zycl = QStringLiteral("3130102082202");  // 质量 and 资源储量 rows alone

void Insert_Stored_Registrations()
{
    // A: values the boxes show in another form than they are stored in.
    DB_Conn->Execute("INSERT INTO 登记 (登记号, 填表人, 填表负责人, 填表日期, 核实意见, 核实日期, 填报单位) "
                     "VALUES (?, ?, ?, ' 2005年3月1日 ', X'00FF41', '2008年 5月', CAST(X'E4B8AD80FF41' AS TEXT))",
                     {Stored_A, Outside_Bmp(10), Outside_Bmp(6)});
    DB_Conn->Execute(
        "INSERT INTO 停办 (登记号, 采矿权人, 通讯地址, 行政区代码, 所属矿山编号, 矿体总数, 方位, 至县直距, "
        "投产日期, 电话号码, 东经起, 东经止, 北纬起, 北纬止, 总厚度) "
        "VALUES (?, CAST(X'E4B8AD80' AS TEXT), X'E59CB0FF', 130107.5, 2.5, 40000, '', '', "
        "'  1998年7月  ', '13912345678', 116.5, '', NULL, 40, 3)",
        {Stored_A});
    // B: every row, bounds that are not those of its grid, an unreadable
    // residual-reserves text kept as a blob.
    DB_Conn->Execute("INSERT INTO 登记 (登记号, 填表人, 审定日期) VALUES (?, '王五', '2009年12月31日 ')", {Stored_B});
    DB_Conn->Execute(
        "INSERT INTO 停办 (登记号, 采矿权人, 行政区代码, 矿体总数, 剥离系数, 东经起, 东经止, 北纬起, 北纬止) "
        "VALUES (?, '某矿业公司', 130102, 32768.0, '', 1.25, 2.5, 0, '')",
        {Stored_B});
    DB_Conn->Execute("INSERT INTO 报告 (登记号, 评审日期, 未用原因1码, 未用原因2码) VALUES (?, ' 2008年5月 ', '', 3.5)",
                     {Stored_B});
    DB_Conn->Execute("INSERT INTO 坐标 (登记号, 矿权面积, 矿权坐标, 计算坐标) VALUES (?, '', "
                     "'1,3,1,116.3025,39.5810,2,116.3140,39.5810,3,116.3140,39.5705,850,420,主矿体,1,', X'00FF')",
                     {Stored_B});
    DB_Conn->Execute("INSERT INTO 质量 (登记号, 矿产代码, 统计对象, 矿石类型, 矿石品级, 组分名, 组分值, 显示序号) "
                     "VALUES (?, 101, 1.5, '原生矿', X'FF', '铜', '', 100)",
                     {Stored_B});
    DB_Conn->Execute("INSERT INTO 资源储量 (登记号, 矿产代码, 统计对象, 矿石类型, 矿石品级, 金属量1, 显示序号) "
                     "VALUES (?, 101, 1, 2.5, 40000, '', 100)",
                     {Stored_B});
    // C: the bounds of a registration that has neither a 报告 nor a 坐标 row.
    DB_Conn->Execute("INSERT INTO 登记 (登记号, 填表人) VALUES (?, '赵六')", {Stored_C});
    DB_Conn->Execute("INSERT INTO 停办 (登记号, 采矿权人, 行政区代码, 东经起, 东经止, 北纬起, 北纬止) "
                     "VALUES (?, '另一公司', 130103, 116.25, 116.5, 39.5, 39.75)",
                     {Stored_C});
    // Rows under numbers that 登记 lacks.
    DB_Conn->Execute("INSERT INTO 停办 (登记号, 采矿权人, 行政区代码, 东经起) VALUES (?, '旧矿', 130104, 117.5)",
                     {Orphan_Tb});
    DB_Conn->Execute("INSERT INTO 质量 (登记号, 矿产代码, 统计对象, 矿石类型, 组分名, 组分值) "
                     "VALUES (?, 102, 1, '原生矿', '铅', 2.5)",
                     {Orphan_Zycl});
    DB_Conn->Execute("INSERT INTO 资源储量 (登记号, 矿产代码, 统计对象, 矿石类型, 矿石品级, 金属量1) "
                     "VALUES (?, 102, 1, 1, 1, 1500.5)",
                     {Orphan_Zycl});
}

// Whether a dumped row holds nothing but its number: every other value Null
// or the empty text.
bool Only_Number(const QString &row)
{
    const QStringList cells = row.split(QStringLiteral(" | ")).mid(1);
    for (const QString &cell : cells) {
        const QString value = cell.section(QLatin1Char('='), 1);
        if (cell.startsWith(QStringLiteral("登记号=")))
            continue;
        if (value != QStringLiteral("null:") && value != QStringLiteral("text:"))
            return false;
    }
    return true;
}

TEST_F(MainRoadTest, RowsAsOtherInstallationsLeaveThemGoBackUnchanged)
{
    Insert_Stored_Registrations();
    const QHash<QString, QStringList> before = Dump_Record_Tables();

    main_->Toolbar_ButtonClick(QStringLiteral("NEW"));
    QApplication::processEvents();
    form_ = NewTab_If_Loaded();
    ASSERT_NE(form_, nullptr);

    // Shown as the field rules read them.
    Click_Node(Stored_A);
    EXPECT_EQ(Text("Kn1Data", 1), Outside_Bmp(10));
    EXPECT_EQ(QStringList({Text("Kn1Data", 3), Text("Kn1Data", 4), Text("Kn1Data", 5)}),
              QStringList({"2005", "3", "1"}));
    EXPECT_EQ(QStringList({Text("Kn1Data", 10), Text("Kn1Data", 11), Text("Kn1Data", 12)}),
              QStringList({"2008", "5", ""}));
    EXPECT_EQ(Text("Kn2Data", 1), "130107.5");
    EXPECT_EQ(Text("Kn2Data", 13), "2.5");
    EXPECT_EQ(Text("Kn2Data", 15), "");
    form_->Select_Page(1);
    Save_Picture(QStringLiteral("stored_values_other_installations"));

    for (const QString &djh : {Stored_A, Stored_B, Stored_C}) {
        SCOPED_TRACE(djh.toStdString());
        MsgBox_Test::Clear();
        Click_Node(djh);
        ASSERT_EQ(Cur_DJH, djh);
        ASSERT_EQ(Text("Kn1Data", 0), djh);
        EXPECT_FALSE(main_->Button_Enabled("SAVE"));
        main_->Toolbar_ButtonClick(QStringLiteral("SAVE"));
        EXPECT_EQ(DJ_Check_Failed, 0);
        for (const MsgBox_Test::Box &box : MsgBox_Test::Shown())
            EXPECT_TRUE(box.text.contains(QStringLiteral("统计库")) || box.text.contains(QStringLiteral("无法读出")))
                << box.text.toStdString();
        EXPECT_EQ(Cur_DJH, djh);
        EXPECT_FALSE(main_->Button_Enabled("SAVE"));
    }
    // Every stored row as it was; the rows the saves had to add (报告 and
    // 坐标 of A and C) hold nothing but their number.
    const QHash<QString, QStringList> after = Dump_Record_Tables();
    for (const QString &table : DJ_Record_Tables()) {
        SCOPED_TRACE(table.toStdString());
        const QStringList &was = before[table];
        const QStringList &is = after[table];
        ASSERT_GE(is.size(), was.size());
        for (int i = 0; i < was.size(); ++i)
            EXPECT_EQ(is[i], was[i]);
        QStringList added;
        for (int i = int(was.size()); i < is.size(); ++i) {
            EXPECT_TRUE(Only_Number(is[i])) << is[i].toStdString();
            added << is[i].section(QStringLiteral("登记号=text:"), 1).section(QLatin1Char(' '), 0, 0);
        }
        const QString hexA = QString::fromLatin1(Stored_A.toLatin1().toHex().toUpper());
        const QString hexC = QString::fromLatin1(Stored_C.toLatin1().toHex().toUpper());
        if (table == QStringLiteral("报告") || table == QStringLiteral("坐标"))
            EXPECT_EQ(added, QStringList({hexA, hexC}));
        else
            EXPECT_TRUE(added.isEmpty());
    }
}

TEST_F(MainRoadTest, StoredValuesTheFieldRulesRefuseGetTheirOwnMessage)
{
    struct Case {
        const char *name;
        QString djh;
        const char *sql;  // further rows or changes for the registration
        QString message;
    };
    const Case cases[] = {
        {"a month 13", "3130102082301", "UPDATE 登记 SET 填表日期 = '2005年13月1日' WHERE 登记号 = ?",
         "【填表日期】应填写日期型数值！"},
        {"a text in a number column", "3130102082302", "UPDATE 停办 SET 方位 = '东北' WHERE 登记号 = ?",
         "请填写数值型数据！"},
        {"a negative longitude", "3130102082303",
         "INSERT INTO 坐标 (登记号, 矿权坐标) VALUES (?, "
         "'1,3,1,-116.3025,39.5810,2,116.3140,39.5810,3,116.3140,39.5705,850,420,主矿体,1,')",
         "第1行<经度坐标>列数据超范围..."},
    };
    for (const Case &c : cases) {
        DB_Conn->Execute("INSERT INTO 登记 (登记号) VALUES (?)", {c.djh});
        DB_Conn->Execute("INSERT INTO 停办 (登记号, 行政区代码) VALUES (?, 130102)", {c.djh});
        DB_Conn->Execute(QString::fromUtf8(c.sql), {c.djh});
    }
    const QHash<QString, QStringList> before = Dump_Record_Tables();
    main_->Toolbar_ButtonClick(QStringLiteral("NEW"));
    QApplication::processEvents();
    form_ = NewTab_If_Loaded();
    ASSERT_NE(form_, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Click_Node(c.djh);
        MsgBox_Test::Clear();
        main_->Toolbar_ButtonClick(QStringLiteral("SAVE"));
        EXPECT_EQ(DJ_Check_Failed, -1);
        ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
        EXPECT_EQ(MsgBox_Test::Shown()[0].text, c.message);
        EXPECT_NE(MsgBox_Test::Shown()[0].title, "Error");
    }
    EXPECT_EQ(Dump_Record_Tables(), before);
}

TEST_F(MainRoadTest, RenameOntoANumberOtherRowsHoldIsRefusedNamingThem)
{
    Insert_Stored_Registrations();
    const QHash<QString, QStringList> before = Dump_Record_Tables();
    main_->Toolbar_ButtonClick(QStringLiteral("NEW"));
    QApplication::processEvents();
    form_ = NewTab_If_Loaded();
    ASSERT_NE(form_, nullptr);

    const struct {
        QString djh;
        QString tables;
    } cases[] = {
        {Orphan_Tb, "（表：停办）"},
        {Orphan_Zycl, "（表：质量、资源储量）"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.djh.toStdString());
        // The edit of the case before is left unsaved.
        if (main_->Button_Enabled("SAVE")) {
            MsgBox_Test::Queue(vbNo);
            Click_Node(Stored_A);
        }
        Click_Node(Stored_C);
        ASSERT_EQ(Text("Kn1Data", 0), Stored_C);
        MsgBox_Test::Clear();
        // The whole number typed over the shown one.
        form_->Select_Page(0);
        auto *line = qobject_cast<QLineEdit *>(Editor("Kn1Data", 0));
        ASSERT_NE(line, nullptr);
        line->setFocus();
        line->selectAll();
        QTest::keyClicks(line, c.djh);
        QApplication::processEvents();
        EXPECT_EQ(Text("Kn1Data", 0), c.djh);
        ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
        EXPECT_EQ(MsgBox_Test::Shown()[0].text, "【登记号】重复" + c.tables + "，请重新填写！");

        MsgBox_Test::Clear();
        main_->Toolbar_ButtonClick(QStringLiteral("SAVE"));
        EXPECT_EQ(DJ_Check_Failed, -1);
        ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
        EXPECT_EQ(MsgBox_Test::Shown()[0].text, "登记号在数据库中已经存在" + c.tables + "，请重新输入！");
        EXPECT_TRUE(main_->Button_Enabled("SAVE"));
        EXPECT_EQ(Dump_Record_Tables(), before);
    }
}

}  // namespace

namespace {

// --- Rows under a number that 登记 lacks ------------------------------------

// A save changes the rows of the registration the form shows, and no other:
// rows under a number without a 登记 row (the form shows nothing of them)
// are never taken over, whether the number is the one the navigator chose,
// one the region code builds, or none yet.
TEST_F(MainRoadTest, RowsUnderANumberWithoutARegistrationAreNeverTakenOver)
{
    Insert_Stored_Registrations();
    // The serial a region code would build first is held by a 资源储量 row
    // alone; a 停办 row has an empty number.
    const QString prefix = DJH_Prefix_For(QStringLiteral("130104"));
    DB_Conn->Execute("INSERT INTO 资源储量 (登记号, 矿产代码, 统计对象, 金属量1) VALUES (?, 102, 1, 12.5)",
                     {prefix + "001"});
    DB_Conn->Execute("INSERT INTO 停办 (登记号, 采矿权人, 行政区代码) VALUES ('', '无号矿', 130105)");
    const QHash<QString, QStringList> before = Dump_Record_Tables();
    const auto storedRowsKept = [&] {
        const QHash<QString, QStringList> after = Dump_Record_Tables();
        for (const QString &table : DJ_Record_Tables()) {
            SCOPED_TRACE(table.toStdString());
            ASSERT_GE(after[table].size(), before[table].size());
            for (int i = 0; i < before[table].size(); ++i)
                EXPECT_EQ(after[table][i], before[table][i]);
        }
    };
    const auto rowsUnder = [](const QString &table, const QString &djh) {
        return DB_Conn->Scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE 登记号 = ?").arg(table), {djh}).toInt();
    };

    main_->Toolbar_ButtonClick(QStringLiteral("NEW"));
    QApplication::processEvents();
    form_ = NewTab_If_Loaded();
    ASSERT_NE(form_, nullptr);

    // 1. The region tree lists the lone 停办 row's number; the form shows
    // nothing for it. Its own number typed in is refused, naming the table.
    Choose_Mode(QStringLiteral("行政区-->登记号"));
    Click_Region(QStringLiteral("130104"));
    Click_Node(Orphan_Tb);
    ASSERT_EQ(Cur_DJH, Orphan_Tb);
    EXPECT_EQ(Text("Kn1Data", 0), "");
    EXPECT_EQ(Text("Kn2Data", 0), "");
    MsgBox_Test::Clear();
    Type("Kn1Data", 0, Orphan_Tb);
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].text, "【登记号】重复（表：停办），请重新填写！");
    Type("Kn2Data", 0, "新矿业公司");
    MsgBox_Test::Clear();
    main_->Toolbar_ButtonClick(QStringLiteral("SAVE"));
    EXPECT_EQ(DJ_Check_Failed, -1);
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].text, "登记号在数据库中已经存在（表：停办），请重新输入！");
    EXPECT_EQ(Dump_Record_Tables(), before);

    // 2. The same node, the number built from a region code: the serial the
    // 资源储量 row holds is passed over, and the save adds a registration of
    // its own.
    MsgBox_Test::Queue(vbNo);
    Choose_Mode(QStringLiteral("登记号"));
    Choose_Mode(QStringLiteral("行政区-->登记号"));
    Click_Region(QStringLiteral("130104"));
    Click_Node(Orphan_Tb);
    ASSERT_EQ(Cur_DJH, Orphan_Tb);
    ASSERT_EQ(Text("Kn1Data", 0), "");
    MsgBox_Test::Clear();
    Type("Kn2Data", 1, "130104");
    const QString built = prefix + "002";
    EXPECT_EQ(Text("Kn1Data", 0), built);
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
    Type("Kn2Data", 0, "新矿业公司");
    main_->Toolbar_ButtonClick(QStringLiteral("SAVE"));
    EXPECT_EQ(DJ_Check_Failed, 0);
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
    storedRowsKept();
    EXPECT_EQ(rowsUnder("登记", built), 1);
    EXPECT_EQ(rowsUnder("停办", built), 1);
    EXPECT_EQ(DB_Conn->Scalar("SELECT 采矿权人 FROM 停办 WHERE 登记号 = ?", {built}).toString(), "新矿业公司");
    EXPECT_EQ(rowsUnder("停办", Orphan_Tb), 1);
    EXPECT_EQ(rowsUnder("登记", Orphan_Tb), 0);

    // 3. A new registration from "..." whose number is typed whole: the row
    // with an empty number stays as it is.
    Choose_Mode(QStringLiteral("登记号"));
    Click_Node("...");
    ASSERT_EQ(Cur_DJH, "");
    const QString typed = QStringLiteral("3130105082001");
    Type("Kn1Data", 0, typed);
    Type("Kn2Data", 0, "另一新公司");
    MsgBox_Test::Clear();
    main_->Toolbar_ButtonClick(QStringLiteral("SAVE"));
    EXPECT_EQ(DJ_Check_Failed, 0);
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
    storedRowsKept();
    EXPECT_EQ(rowsUnder("登记", typed), 1);
    EXPECT_EQ(rowsUnder("停办", typed), 1);
    EXPECT_EQ(rowsUnder("停办", ""), 1);
}

}  // namespace

namespace {

// --- Values in other shapes, then one unrelated edit -------------------------

// A registration as other installations, older versions and imports leave
// it: dates in other shapes, a code and names the lists lack, decimals past
// what a box shows, texts at and beyond a box's limit, characters outside
// the BMP, a blob, invalid UTF-8, corner-point texts with blanks, CR LF, no
// trailing comma and numbers in exponent form, reserve rows with Null, 0 and
// long decimals. Each shows as the field rules read it; one box edited and
// saved writes that box's column and nothing else.
TEST_F(MainRoadTest, ValuesInOtherShapesShowAndAnUnrelatedEditWritesOnlyItsColumn)
{
    const QString djh = QStringLiteral("3130102082501");
    DB_Conn->Execute("INSERT INTO 登记 (登记号, 填表人, 填表日期, 核实日期, 初审日期, 审定日期, 填报单位, 核实意见, "
                     "核实单位, 审定负责人) VALUES (?, '张三', '2005-3-1', 20050301, ' 2005年3月1日 ', "
                     "'2005-03-01 00:00:00', ?, X'00FF41', CAST(X'E4B8AD80FF41' AS TEXT), ?)",
                     {djh, QString(50, QChar(u'单')), Outside_Bmp(10)});
    DB_Conn->Execute("INSERT INTO 停办 (登记号, 采矿权人, 行政区代码, 经济类型码, 经济类型, 至县直距, 总厚度, 方位, "
                     "矿区编号, 所属矿山编号, 停办原因, 开采方式, 主矿体形态, 电话号码, 投产日期, 停办日期, 剥离系数) "
                     "VALUES (?, '某公司', 130102, 30, '私营经济', 3.3333333333333335, 0.1, 1e20, '110000001', 1, "
                     "'1', '-1', '不明', '13912345678', '1998/7/1', '1998.07', 0.30000000000000004)",
                     {djh});
    DB_Conn->Execute("INSERT INTO 报告 (登记号, 提交评审原因, 报告提交日期, 未用原因1码) "
                     "VALUES (?, '其它原因', '2005年3月1日0时', 2)",
                     {djh});
    DB_Conn->Execute("INSERT INTO 坐标 (登记号, 矿权面积, 矿权坐标, 计算坐标) VALUES (?, 0.30000000000000004, ?, ?)",
                     {djh,
                      QStringLiteral(" 1 , 3 , 1 , 116.3025 , 39.5810 , 2 , 116.3140 , 39.5810 , 3 , 116.3140 , "
                                     "39.5705 , 850 , 420 , 主矿体 , 1 "),
                      QStringLiteral("1,4,\r\n1,3822000.5,3.951234567E7,\r\n2,3823000,39512345.67,\r\n"
                                     "3,3823000,39513345.67,\r\n4,3822000.5,39513345.670000002,\r\n800,400,,-1,")});
    DB_Conn->Execute("INSERT INTO 质量 (登记号, 矿产代码, 统计对象, 矿石类型, 矿石品级, 组分名, 组分值, 组分单位, "
                     "均值标识, 显示序号) VALUES (?, 22001, 1, '贫矿', '富矿', 'Cu', 3.3333333333333335, '%', 2, 101)",
                     {djh});
    DB_Conn->Execute(
        "INSERT INTO 资源储量 (登记号, 矿产代码, 统计对象, 矿石类型, 矿石品级, 储量类型, 金属量1, 矿石量1, "
        "基础储量类型, 金属量2, 矿石量2, 显示序号) "
        "VALUES (?, 22001, 1, 1, 1, '111', NULL, 0, '122b', 3.3333333333333335, '', 101)",
        {djh});
    const QHash<QString, QStringList> before = Dump_Record_Tables();

    main_->Toolbar_ButtonClick(QStringLiteral("NEW"));
    QApplication::processEvents();
    form_ = NewTab_If_Loaded();
    ASSERT_NE(form_, nullptr);
    MsgBox_Test::Clear();
    Click_Node(djh);
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());

    const struct {
        const char *array;
        int index;
        QString shown;
    } boxes[] = {
        {"Kn1Data", 3, "2005"},
        {"Kn1Data", 4, "3"},
        {"Kn1Data", 5, "1"},  // 2005-3-1
        {"Kn1Data", 10, ""},
        {"Kn1Data", 11, ""},
        {"Kn1Data", 12, ""},  // a number: no date
        {"Kn1Data", 16, "2005"},
        {"Kn1Data", 17, "3"},
        {"Kn1Data", 18, "1"},  // padded
        {"Kn1Data", 22, "2005"},
        {"Kn1Data", 23, "3"},
        {"Kn1Data", 24, "1"},  // with a time
        {"Kn1Data", 6, QString(50, QChar(u'单'))},
        {"Kn1Data", 20, Outside_Bmp(10)},
        {"Kn2Data", 9, "私营经济"},
        {"Kn2Data", 10, "30"},
        {"Kn2Data", 15, "100000000000000000000"},
        {"Kn2Data", 16, "3.33333333333333"},
        {"Kn2Data", 21, "1998"},
        {"Kn2Data", 22, "7"},
        {"Kn2Data", 23, "1"},
        {"Kn2Data", 24, ""},
        {"Kn2Data", 25, ""},
        {"Kn2Data", 26, ""},
        {"Kn2Data", 27, "1"},
        {"Kn2Data", 28, "-1"},
        {"Kn2Data", 33, "不明"},
        {"Kn2Data", 5, ""},
        {"Kn2Data", 6, "13912345678"},
        {"Kn3Data", 2, "2005"},
        {"Kn3Data", 3, "3"},
        {"Kn3Data", 4, "1"},
        {"Kn3Data", 5, "其它原因"},
        {"Kn6Data", 0, "0.3"},
    };
    for (const auto &b : boxes)
        EXPECT_EQ(Text(b.array, b.index), b.shown) << b.array << "(" << b.index << ")";
    // A choice the lists lack shows the stored text in its combo; no check
    // box is ticked for a stored text that is neither a tag nor a caption.
    EXPECT_EQ(form_->Combo5(0)->currentIndex(), -1);
    EXPECT_EQ(form_->Combo5(0)->placeholderText(), "私营经济");
    EXPECT_EQ(form_->Combo5(1)->placeholderText(), "不明");
    EXPECT_EQ(form_->Combo1(0)->placeholderText(), "其它原因");
    for (int i = 0; i < form_->Check11_Count(); ++i)
        EXPECT_FALSE(form_->Check11(i)->isChecked());
    // The grids as the loader reads the texts (rows and columns counted as
    // the grid's own: row 0 the titles, the last row the blank one).
    ::Area_Flex *mining = qobject_cast<::Area_Flex *>(form_->Area_Flex(0));
    ::Area_Flex *residual = qobject_cast<::Area_Flex *>(form_->Area_Flex(1));
    ASSERT_TRUE(mining && residual);
    ASSERT_EQ(mining->Rows(), 6);
    EXPECT_EQ(mining->TextMatrix(4, 4), "主矿体");
    EXPECT_EQ(mining->TextMatrix(4, 5), "1");
    ASSERT_EQ(residual->Rows(), 7);
    EXPECT_EQ(residual->TextMatrix(1, 3), "39512345.67");
    EXPECT_EQ(residual->TextMatrix(4, 3), "39513345.67");
    EXPECT_EQ(residual->TextMatrix(5, 5), "-1");
    // The summary: Null and a text empty, 0 as "0", a long decimal in
    // fifteen digits.
    QTableWidget *body = form_->TBFLEX(0);
    ASSERT_EQ(body->rowCount(), 1);
    EXPECT_EQ(body->item(0, 3)->text(), "(1)贫矿\n(2)富矿\n(3)\nCu 3.3333 %\n");
    for (int page = 0; page < 4; ++page) {
        form_->Select_Page(page);
        Save_Picture(QStringLiteral("values_in_other_shapes_page%1").arg(page));
    }

    // One unrelated box edited and saved: only its column changes.
    Type("Kn1Data", 1, "李");
    MsgBox_Test::Clear();
    main_->Toolbar_ButtonClick(QStringLiteral("SAVE"));
    EXPECT_EQ(DJ_Check_Failed, 0);
    for (const MsgBox_Test::Box &box : MsgBox_Test::Shown())
        EXPECT_TRUE(box.text.contains(QStringLiteral("统计库"))) << box.text.toStdString();
    QHash<QString, QStringList> expected = before;
    expected["登记"].last().replace(QStringLiteral("填表人=text:E5BCA0E4B889"),
                                    QStringLiteral("填表人=text:E5BCA0E4B889E69D8E"));
    ASSERT_NE(expected["登记"], before["登记"]);
    const QHash<QString, QStringList> after = Dump_Record_Tables();
    for (const QString &table : DJ_Record_Tables()) {
        SCOPED_TRACE(table.toStdString());
        EXPECT_EQ(after[table], expected[table]);
    }
}

// A corner-point text in other shapes, one cell of it edited and saved:
// the stored text changes in that field alone, blanks, line breaks, counts
// and the other values in their stored shapes; the other grid's text, which
// the user did not touch, goes back as it was.
TEST_F(MainRoadTest, OneGridCellEditedChangesOnlyItsFieldOfTheStoredText)
{
    const QString djh = QStringLiteral("3130102082501");
    const QString mining =
        QStringLiteral(" 1 , 3 , 1 , 116.302512 , 39.5810 , 2 , 1.163140E2 , 39.5810 , 3 , 116.3140 , "
                       "39.5705 , , 420 , 主矿体 , ");
    const QString residual =
        QStringLiteral("1,4,\r\n1,3822000.5,3.951234567E7,\r\n2,3823000,39512345.67,\r\n"
                       "3,3823000,39513345.67,\r\n4,3822000.5,39513345.670000002,\r\n800,400,,-1,");
    DB_Conn->Execute("INSERT INTO 登记 (登记号, 填表人) VALUES (?, '张三')", {djh});
    DB_Conn->Execute("INSERT INTO 停办 (登记号, 采矿权人, 行政区代码, 东经起) VALUES (?, '某公司', 130102, 116.5)",
                     {djh});
    DB_Conn->Execute("INSERT INTO 坐标 (登记号, 矿权坐标, 计算坐标) VALUES (?, ?, ?)", {djh, mining, residual});

    main_->Toolbar_ButtonClick(QStringLiteral("NEW"));
    QApplication::processEvents();
    form_ = NewTab_If_Loaded();
    ASSERT_NE(form_, nullptr);
    Click_Node(djh);
    ::Area_Flex *grid = qobject_cast<::Area_Flex *>(form_->Area_Flex(1));
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->TextMatrix(2, 2), "3823000.00");
    // Row 2's X typed anew, committed by a click on another cell.
    form_->Select_Page(2);
    grid->Set_Current(2, 2);
    grid->Show_Edit_Control_Text(QStringLiteral("3823001"));
    grid->Set_Current(3, 3);
    ASSERT_EQ(grid->TextMatrix(2, 2), "3823001");

    MsgBox_Test::Clear();
    main_->Toolbar_ButtonClick(QStringLiteral("SAVE"));
    EXPECT_EQ(DJ_Check_Failed, 0);
    const Recordset rs = DB_Conn->Query("SELECT 矿权坐标, 计算坐标, 东经起 FROM 坐标, 停办 "
                                        "WHERE 坐标.登记号 = ? AND 停办.登记号 = 坐标.登记号",
                                        {djh});
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Value(0).toString(), mining);
    QString expected = residual;
    expected.replace(QStringLiteral("2,3823000,"), QStringLiteral("2,3823001,"));
    EXPECT_EQ(rs.Value(1).toString(), expected);
    EXPECT_EQ(rs.Value(2).toDouble(), 116.5);
}

}  // namespace
