/*
 * Gives the navigator tests a freshly filled registration database and, for the window tests, a
 * live form window over it. NavDbTest::SetUp resets the process-wide globals, copies the template
 * database, opens DB_Conn on it and inserts the fixture rows. NavFormTest::SetUp builds on that,
 * adding the main window, the form hooks and then the form. The tear-downs run the other way
 * round, so the form is gone before the connection closes. The free functions turn a tree into
 * text that tests can compare whole.
 */
#include "nav_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "coordinates/coord_globals.h"
#include "db/database.h"
#include "form/form_globals.h"
#include "form/form_host.h"
#include "form/form_install.h"
#include "form/new_tab.h"
#include "form/text_box.h"
#include "navigation/nav_lists.h"
#include "navigation/navigator.h"
#include "navigation/query_filter.h"
#include "records/dj_commands.h"
#include "records/record_globals.h"
#include "records/registration_list.h"
#include "services/globals.h"
#include "window/main_window.h"

namespace {

QVariant Null() { return QVariant(); }

}  // namespace

const QList<Nav_Reg> &Nav_Fixture_Regs()
{
    // Built on the first call and shared by all tests. Expected counts depend on it: 17 rows in 登记
    // and 16 in 停办, because 3130102082099 has inTingban false. Adding a row means adjusting the
    // lists and node counts in the tests.
    static const QList<Nav_Reg> regs = {
        // A county of 石家庄市: mining area K01 with mine 2 (three
        // registrations) and mine 10 (one).
        {"3130102082001", 130102, "K01", "甲矿区", 2, "二号矿", "张三"},
        {"3130102082002", 130102, "K01", "甲矿区", 2, "二号矿", "李四"},
        {"3130102082003", 130102, "K01", "甲矿区", 10, "十号矿", "王'五"},
        {"3130102082004", 130102, "K01", "甲矿区", 2, "二号矿", "张三丰"},
        // Outside every mining-area tree: no area number, an empty one, no mine number.
        {"3130102082005", 130102, Null(), "", 1, "", "赵六"},
        {"3130102082006", 130102, "", "", 1, "", "孙七"},
        {"3130102082007", 130102, "K02", "乙矿区", Null(), "", "周八"},
        // Another county of the same city, the city and the province themselves.
        {"3130104082001", 130104, "K02", "乙矿区", 1, "一号矿", "吴九"},
        {"3130100082001", 130100, "K03", "丙矿区", 1, "丙一矿", "郑十"},
        {"3130000082001", 130000, "K04", "丁矿区", 1, "丁一矿", "钱一"},
        // Another city, another province.
        {"3130202082001", 130202, "K05", "戊矿区", 1, "戊一矿", "陈二"},
        {"3110101082001", 110101, "K06", "己矿区", 1, "己一矿", "褚三"},
        // A code missing from cb08 and a Null code.
        {"3999999082001", 999999, "K07", "庚矿区", 1, "庚一矿", "卫四"},
        {"3000000082001", Null(), "K08", "辛矿区", 1, "辛一矿", "蒋五"},
        // Only in 登记; another kind with a 停办 row; year 07.
        {"3130102082099", 130102, Null(), "", Null(), "", "", true, false},
        {"2130102082001", 130102, Null(), "", Null(), "", "沈六"},
        {"3130102072001", 130102, "K01", "甲矿区", 10, "十号矿", "韩七"},
    };
    return regs;
}

QStringList Dump(QTreeWidget *tree)
{
    QStringList lines;
    // The iterator goes through the nodes top to bottom, parents before children, and includes
    // those under collapsed branches.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        int depth = 0;
        for (QTreeWidgetItem *p = (*it)->parent(); p; p = p->parent())
            ++depth;
        QString line = QString(depth * 2, QLatin1Char(' ')) + (*it)->text(0) + QStringLiteral(" [")
                       + (*it)->data(0, Node_Key_Role).toString() + QLatin1Char(']');
        // An invalid tag prints nothing, while a valid but empty one prints {}, so the two cases
        // stay distinguishable.
        const QVariant tag = (*it)->data(0, Node_Tag_Role);
        if (tag.isValid())
            line += QStringLiteral(" {") + Tag_Text(tag) + QLatin1Char('}');
        lines << line;
    }
    return lines;
}

// "(none)" means no current item; an empty result means the "..." node of the number list, whose
// key is empty.
QString Selected_Key(QTreeWidget *tree)
{
    QTreeWidgetItem *node = tree->currentItem();
    return node ? node->data(0, Node_Key_Role).toString() : QStringLiteral("(none)");
}

void NavDbTest::SetUp()
{
    ProgramFolderTest::SetUp();
    Reset_Shell_Globals();
    Reset_Records_Globals();
    Reset_Coordinates_Globals();
    Reset_Form_Globals();
    Reset_Navigation_Globals();
    // "1" makes the mining-area trees show names as text with the codes as tags; "0" does the
    // reverse.
    View_Mode = QStringLiteral("1");
    Copy_Template_As(QStringLiteral("djk.mdb"));
    DB_File = QStringLiteral("djk.mdb");
    DB_Conn = std::make_unique<Connection>(Connection::Open(DB_Full_Path()));
    boxes_ = std::make_unique<MsgBox_Test::Scope>();
    // One transaction covers all 33 inserts.
    Transaction t(*DB_Conn);
    for (const Nav_Reg &reg : Nav_Fixture_Regs())
        Add(reg);
    t.Commit();
}

void NavDbTest::TearDown()
{
    boxes_.reset();
    DB_Conn->Close();
    Reset_Navigation_Globals();
    Reset_Records_Globals();
    Reset_Shell_Globals();
    ProgramFolderTest::TearDown();
}

// Values are bound as parameters, so the quote in 王'五 needs no escaping. The caller supplies the
// transaction when adding many rows.
void NavDbTest::Add(const Nav_Reg &reg)
{
    if (reg.inDengji)
        DB_Conn->Execute(QStringLiteral("INSERT INTO 登记 (登记号) VALUES (?)"), {reg.djh});
    if (reg.inTingban)
        DB_Conn->Execute(QStringLiteral("INSERT INTO 停办 (登记号, 行政区代码, 矿区编号, 矿区名称, 所属矿山编号, "
                                        "矿山名称, 采矿权人) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                         {reg.djh, reg.region, reg.areaNumber, reg.areaName, reg.mineNumber, reg.mineName, reg.holder});
}

// The row number also becomes the ore type and, times 100, the display number (row 3 gives 300),
// so one registration can hold several rows of the same mineral.
void NavDbTest::Add_Reserve(const QString &djh, int mineral, int row)
{
    DB_Conn->Execute(QStringLiteral("INSERT INTO 资源储量 (登记号, 矿产代码, 统计对象, 矿石类型, 矿石品级, 显示序号) "
                                    "VALUES (?, ?, 1, ?, 0, ?)"),
                     {djh, mineral, row, row * 100});
}

void NavFormTest::SetUp()
{
    NavDbTest::SetUp();
    Reset_Main_Window_Hooks();
    Clear_NewTab_Steps();
    Main_Window();
    // The form window and the navigator plugged in as the program plugs them.
    Install_Form_Window();
    Attach_Navigator();
    form_ = NewTab_Instance();
    form_->resize(1100, 800);
    form_->show();
    QApplication::processEvents();
}

void NavFormTest::TearDown()
{
    // A test's opener may capture its local variables by reference, so it is dropped first.
    Set_Occupation_Opener({});
    // Looked up anew instead of using form_, since a test may have closed the window; deleting
    // null does nothing.
    delete NewTab_If_Loaded();
    Clear_NewTab_Steps();
    Destroy_Main_Window();
    Set_Form_Host(nullptr);
    Reset_Main_Window_Hooks();
    NavDbTest::TearDown();
}

// Qt emits activated only for a user's choice, not for setCurrentIndex, so it is emitted by hand.
// Choosing the mode already shown therefore rebuilds too.
void NavFormTest::Choose_Mode(const QString &mode)
{
    QComboBox *selector = form_->cobNavigate();
    const int index = selector->findText(mode);
    ASSERT_GE(index, 0) << mode.toStdString();
    selector->setCurrentIndex(index);
    emit selector->activated(index);
}

void NavFormTest::Click(QTreeWidget *tree, const QString &key)
{
    QTreeWidgetItem *node = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, Node_Key_Role).toString() == key) {
            node = *it;
            break;
        }
    ASSERT_NE(node, nullptr) << key.toStdString();
    // Scrolling also opens collapsed ancestors, without which the node would have no valid
    // rectangle to click.
    tree->scrollToItem(node);
    QApplication::processEvents();
    const QRect rect = tree->visualItemRect(node);
    ASSERT_TRUE(rect.isValid()) << key.toStdString();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
}

bool NavFormTest::Form_Locked() const { return !form_->Data_Box(QStringLiteral("Kn1Data"), 0)->editor()->isEnabled(); }

bool NavFormTest::Button(const QString &key) const { return Toolbar_Button_Enabled(key); }

QString NavFormTest::Shown_Djh() const { return form_->Data_Box(QStringLiteral("Kn1Data"), 0)->text(); }
