// The main window: its start state, the captions of its commands, what each
// command runs, the record commands, closing, and the dialog convention.
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include "platform/msgbox.h"
#include "platform/viewer.h"
#include "services/globals.h"
#include "shell/dialog_convention.h"
#include "shell/form_state.h"
#include "shell/help.h"
#include "shell/shell_fixture.h"
#include "support/fixtures.h"
#include "support/qstring_print.h"
#include "window/main_window.h"

namespace {

// A stand-in for the registration form window: it may refuse to close, as the
// real one does when the user cancels the question about unsaved changes.
class Stub_Form : public QWidget {
public:
    // Set by a test before it asks for a close; false lets the form close at once.
    bool refuse = false;
    // Counts each close request, refused ones included, so a test can tell that the form was asked
    // at all.
    int closeAsked = 0;

protected:
    void closeEvent(QCloseEvent *e) override
    {
        // Counted before the answer is chosen, so a refused close still shows up as 1.
        ++closeAsked;
        if (refuse)
            e->ignore();
        else
            e->accept();
    }
};

// Adds a form window to the shell fixture, but only for tests that call With_Form_Window(). The
// others install no factory of their own, so they can look at the main window without a
// registration form.
class MainWindowTest : public ShellWindowTest {
protected:
    // Installs a form window factory that makes Stub_Form windows.
    void With_Form_Window()
    {
        // The factory ignores the area it is given and makes the stub without a parent; the main
        // window then puts it into a sub-window. Since it captures the fixture, each form it makes
        // replaces the last one in form_ and raises formsMade_.
        Set_Form_Window_Factory([this](QMdiArea *) {
            form_ = new Stub_Form;
            ++formsMade_;
            return form_.data();
        });
    }
    // A QPointer because the form is deleted outside the test's control: it turns null then, where
    // a plain pointer would dangle.
    QPointer<Stub_Form> form_;
    // Tells a reused form from one made anew, which form_ alone cannot show.
    int formsMade_ = 0;
};

// A separator is written as "-", so a list of captions also checks where the separators stand.
// They count in the item numbers used throughout these tests.
QString Caption(QAction *a) { return a->isSeparator() ? QStringLiteral("-") : a->text(); }

// ---------------------------------------------------------------------------

TEST_F(MainWindowTest, StartsWithTheRecordCommandsDisabled)
{
    With_Form_Window();
    TabMain *w = Main_Window();
    EXPECT_EQ(w->windowTitle(), "Quarnel");
    for (const char *key : {"SAVE", "DEL", "PRINT"})
        EXPECT_FALSE(w->Button_Enabled(key)) << key;
    // These are save, delete, print and batch print; 1, 4 and 7 in between are separators.
    for (int i : {2, 3, 5, 6})
        EXPECT_FALSE(w->MENU_DJ(i)->isEnabled()) << Caption(w->MENU_DJ(i)).toStdString();
    EXPECT_TRUE(w->MENU_DJ(0)->isEnabled());
    EXPECT_TRUE(w->Button_Enabled("NEW"));
    EXPECT_TRUE(w->MENU_DJ(8)->isEnabled());  // 退出
    EXPECT_TRUE(w->Button_Enabled("EXIT"));
    EXPECT_TRUE(w->Button_Enabled("HELP"));
    for (const QString &key : TabMain::Button_Keys())
        EXPECT_FALSE(w->Button_Pressed(key)) << key.toStdString();
    EXPECT_EQ(Main_hWnd, w);
    // Stays null until an item of the data exchange menu runs.
    EXPECT_EQ(Xml_Owner_hWnd, nullptr);
}

TEST_F(MainWindowTest, StatusBarShowsIdleTheDatabaseAndToday)
{
    // Folder and file name are set before the window is asked for; panel 2 is expected to join
    // them with a slash.
    DB_Path = QStringLiteral("/data/登记");
    DB_File = QStringLiteral("test.mdb");
    TabMain *w = Main_Window();
    const QDate today = QDate::currentDate();
    EXPECT_EQ(w->Panel_Text(1), "待命...");
    EXPECT_EQ(w->Panel_Text(2), "/data/登记/test.mdb");
    // Month and day carry no leading zero: 5 March 2024 reads 2024年3月5日.
    EXPECT_EQ(w->Panel_Text(3), QStringLiteral("%1年%2月%3日").arg(today.year()).arg(today.month()).arg(today.day()));
    // Looks at direct children only, so a label nested inside another widget of the bar would not
    // count. Panels are numbered from 1, which is why both 0 and 4 give null below.
    EXPECT_EQ(w->SBar()->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly).size(), 3);
    EXPECT_EQ(w->Panel(0), nullptr);
    EXPECT_EQ(w->Panel(4), nullptr);
}

// ---------------------------------------------------------------------------
// Captions, access keys and tool tips.

TEST_F(MainWindowTest, ToolbarButtonsInOrderWithCaptionsAndToolTips)
{
    struct Row {
        const char *key, *caption, *tip;
    };
    const Row rows[] = {
        {"NEW", "登记", "储量登记"},    {"EXPORT", "导出", "导出登记数据"}, {"IMPORT", "导入", "导入登记数据"},
        {"CHECK", "检查", "数据检查"},  {"SAVE", "保存", "保存登记书"},     {"DEL", "删除", "删除登记书"},
        {"INSERT", "引入", "引入占用"}, {"PRINT", "打印", "打印登记书"},    {"CODE", "词表", "系统词典"},
        {"PARA", "参数", "系统参数"},   {"SYS", "系统", "显示方式"},        {"EXIT", "退出", "退出报盘子系统"},
        {"HELP", "帮助", "帮助信息"},
    };
    TabMain *w = Main_Window();
    // Leaves the separators out, so that position i here matches row i of the table.
    QList<QAction *> buttons;
    for (QAction *a : w->Toolbar()->actions())
        if (!a->isSeparator())
            buttons << a;
    // Has to stop the test on a mismatch: the loop below uses the position of a button as an index
    // into rows, and a surplus button would read past its end.
    ASSERT_EQ(buttons.size(), int(std::size(rows)));
    for (int i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(rows[i].key);
        // The key travels in the action's data, and Button() must find that very action by it.
        EXPECT_EQ(buttons[i]->data().toString(), rows[i].key);
        EXPECT_EQ(buttons[i], w->Button(rows[i].key));
        EXPECT_EQ(buttons[i]->text(), QString::fromUtf8(rows[i].caption));
        EXPECT_EQ(buttons[i]->toolTip(), QString::fromUtf8(rows[i].tip));
        // An action has to be checkable to be drawn pressed; the price is that Qt flips it on each
        // trigger, which ToolbarClicksNeverTogglePressedState covers.
        EXPECT_TRUE(buttons[i]->isCheckable());
        EXPECT_FALSE(buttons[i]->icon().isNull());
    }
    EXPECT_EQ(w->Button("NOPE"), nullptr);
}

TEST_F(MainWindowTest, MenusWithCaptionsAccessKeysSeparatorsAndHiddenItems)
{
    // Holds pointers to member functions, so one loop can walk all the menus: `menu` gives the
    // menu and `item` gives its item by number. The position in `captions` is the item number,
    // separators included, and `hidden` lists the numbers that must not be visible.
    struct Menu_Row {
        const char *title;
        QMenu *(TabMain::*menu)() const;
        QAction *(TabMain::*item)(int) const;
        QStringList captions;
        QList<int> hidden;
    };
    // With separators counted, 保存 in the first menu is number 2, not 1. In the data exchange menu
    // 8, 9 and 10 are hidden, that is the last separator together with the two checks behind it.
    const QList<Menu_Row> rows = {
        {"日常登记(&R)",
         &TabMain::MENU_DJ1,
         &TabMain::MENU_DJ,
         {"固体停办资源储量登记(&R)", "-", "保存(&S)", "删除(&D)", "-", "打印(&P)", "批量打印", "-", "退出(&E)"},
         {}},
        {"数据交换(&D)",
         &TabMain::MENU_DATA1,
         &TabMain::MENU_DATA,
         {"按登记号数据库导出(&E)", "按行政区数据库导出(&X)", "按登记号数据导出XML(&O)", "-", "按登记号数据库导入(&I)",
          "按行政区数据库导入(&Z)", "全部导入(&A)", "导入XML数据(&P)", "-", "数据检查(&C)", "数据检查2(&C)"},
         {8, 9, 10}},
        {"数据维护(&E)",
         &TabMain::MENU_ELSE1,
         &TabMain::MENU_ELSE,
         {"数据词表(&D)", "-", "参数设置", "-", "系统设置", "-", "按行政区删除", "按登记号删除", "-", "数据检查",
          "定制指标", "-", "清理错误的矿石类型和品级", "数据修改"},
         {}},
        {"帮助(&H)", &TabMain::MENU_HELP1, &TabMain::MENU_HELP, {"目录和索引(&C)", "-", "关于Quarnel(&A)..."}, {}},
        {"编辑",
         &TabMain::EDIT_MENU,
         &TabMain::E_MENU,
         {"追加(&A)", "插入(&I)", "删除(&Y)", "-", "剪切(&T)", "复制(&C)", "粘贴(&P)"},
         {}},
        {"设置",
         &TabMain::draw,
         &TabMain::Draw_para,
         {"填充", "显示拐点", "显示标识", "-", "全部显示", "仅矿权", "仅储量"},
         {}},
    };
    // Every click of the data exchange menu and the check commands must
    // exist, so register them all: hidden items stay hidden even then.
    for (const QString &name : Command_Names())
        Register_Command(name, [] {});
    TabMain *w = Main_Window();
    QStringList barTitles;
    for (QAction *a : w->menuBar()->actions())
        barTitles << a->text();
    // The edit and sketch menus belong to the window too but are missing from this list, as they
    // only pop up.
    EXPECT_EQ(barTitles, QStringList({"日常登记(&R)", "数据交换(&D)", "数据维护(&E)", "帮助(&H)"}));

    for (const Menu_Row &row : rows) {
        SCOPED_TRACE(row.title);
        QMenu *menu = (w->*row.menu)();
        // Stops here on null, because the lines below use the menu directly.
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->title(), QString::fromUtf8(row.title));
        EXPECT_EQ(menu->actions().size(), row.captions.size());
        for (int i = 0; i < row.captions.size(); ++i) {
            QAction *a = (w->*row.item)(i);
            ASSERT_NE(a, nullptr) << i;
            // value() gives null past the end of the list, so a menu that is too short fails the
            // comparison instead of reading out of range.
            EXPECT_EQ(a, menu->actions().value(i));
            EXPECT_EQ(Caption(a), row.captions[i]) << i;
            EXPECT_EQ(a->isVisible(), !row.hidden.contains(i)) << i;
        }
        // One past the last item and -1 both give null. The help menu has three entries, so number
        // 3 is already outside.
        EXPECT_EQ((w->*row.item)(int(row.captions.size())), nullptr);
        EXPECT_EQ((w->*row.item)(-1), nullptr);
    }
    // The pop-ups are never in the menu bar.
    for (QAction *a : w->menuBar()->actions()) {
        EXPECT_NE(a->menu(), w->EDIT_MENU());
        EXPECT_NE(a->menu(), w->draw());
    }
}

// ---------------------------------------------------------------------------
// The coordinate grids' edit pop-up.

TEST_F(MainWindowTest, EditPopupSetsTheGridCommandAndSkipsTheSeparator)
{
    QList<int> actions;
    QStringList calls;
    // Both hooks write into `calls`, which is what makes their order visible, not just the fact
    // that they ran.
    Form_Hooks().Set_Edit_Action = [&](int a) {
        actions << a;
        calls << "set";
    };
    Form_Hooks().Focus_Edit_Grid = [&] { calls << "focus"; };
    TabMain *w = Main_Window();
    // The item number counts the separator and the command number does not. Before the separator
    // the command is the number plus one, so 2 gives 3; after it the two shifts cancel out, so 4
    // gives 4 and 6 gives 6.
    const int expected[] = {1, 2, 3, -1, 4, 5, 6};  // -1: the separator sets nothing
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        // Emptied for each item, so a separator that does nothing cannot pass or fail on what the
        // item before it left behind.
        actions.clear();
        calls.clear();
        w->E_MENU_Click(i);
        if (expected[i] < 0) {
            EXPECT_TRUE(actions.isEmpty());
            EXPECT_TRUE(calls.isEmpty());
        } else {
            EXPECT_EQ(actions, QList<int>({expected[i]}));
            EXPECT_EQ(calls, QStringList({"set", "focus"}));  // the grid reads it on focus
        }
    }
    // Choosing 粘贴 from the menu itself gives 6, not 7.
    actions.clear();
    // Goes through the action itself and so also checks its connection to the click handler, which
    // the loop above called directly.
    w->E_MENU(6)->trigger();
    EXPECT_EQ(actions, QList<int>({6}));
    for (int i = 0; i < w->E_MENU_Count(); ++i)
        EXPECT_TRUE(w->E_MENU(i)->isEnabled()) << i;
}

TEST_F(MainWindowTest, EditPopupWithoutTheFormWindowOnlyStoresTheCommand)
{
    int stored = 0;
    // Only the hook that stores the command is set here; the test sets none for the focus, and the
    // click must still get its number through.
    Form_Hooks().Set_Edit_Action = [&](int a) { stored = a; };
    Main_Window()->E_MENU_Click(4);
    EXPECT_EQ(stored, 4);
}

TEST_F(MainWindowTest, SketchOptionsClickGoesToTheFormWithoutTogglingTheMark)
{
    QList<int> clicks;
    Form_Hooks().Draw_para_Click = [&](int i) { clicks << i; };
    TabMain *w = Main_Window();
    // Qt flips a checkable action by itself when it is triggered. Item 0 starts marked and item 5
    // unmarked, so a flip left standing in either direction would show at the end.
    w->Draw_para(0)->setChecked(true);
    w->Draw_para(0)->trigger();
    w->Draw_para(5)->trigger();
    EXPECT_EQ(clicks, QList<int>({0, 5}));
    EXPECT_TRUE(w->Draw_para(0)->isChecked());
    EXPECT_FALSE(w->Draw_para(5)->isChecked());
}

// ---------------------------------------------------------------------------
// Which window each command opens, and that an absent window disables it.

TEST_F(MainWindowTest, EachWindowEnablesAndOpensItsCommands)
{
    enum Kind { Button, Dj, Data, Else, Help };
    // A button is found by `key` and a menu item by `index`; the one that does not apply is left
    // as "" or 0.
    struct Opens {
        Kind kind;
        const char *key;  // button key
        int index;        // menu item
    };
    struct Row {
        const char *window;
        QList<Opens> by;
    };
    // One window may have several ways in. DataExportXzq has menu item 1 and the EXPORT button, so
    // a single registration must enable both, and triggering each must leave the count at 2.
    const QList<Row> rows = {
        {"DataExport", {{Data, "", 0}}},
        {"DataExportXzq", {{Data, "", 1}, {Button, "EXPORT", 0}}},
        {"DataXmlExport", {{Data, "", 2}}},
        {"DataImport", {{Data, "", 4}}},
        {"DataImportXzq", {{Data, "", 5}, {Button, "IMPORT", 0}}},
        {"DataImportAll", {{Data, "", 6}}},
        {"xmlimport", {{Data, "", 7}}},
        {"DataCheck", {{Data, "", 9}}},
        {"FrmCheckData", {{Data, "", 10}}},
        {"FrmCode", {{Else, "", 0}, {Button, "CODE", 0}}},
        {"FrmPara", {{Else, "", 2}, {Button, "PARA", 0}}},
        {"FrmSysView", {{Else, "", 4}, {Button, "SYS", 0}}},
        {"DBDelete", {{Else, "", 6}}},
        {"DataDelete", {{Else, "", 7}}},
        {"FrmClearLX_PJ", {{Else, "", 12}}},
        {"DataModification", {{Else, "", 13}}},
        {"About", {{Help, "", 2}}},
        {"Frm引用占用", {{Button, "INSERT", 0}}},
    };
    TabMain *w = Main_Window();
    // Turns a table entry into its action, so the checks below need not care whether it is a
    // button or an item of one of the menus.
    auto action = [w](const Opens &o) -> QAction * {
        switch (o.kind) {
        case Button: return w->Button(o.key);
        case Dj: return w->MENU_DJ(o.index);
        case Data: return w->MENU_DATA(o.index);
        case Else: return w->MENU_ELSE(o.index);
        case Help: return w->MENU_HELP(o.index);
        }
        return nullptr;
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.window);
        const QString name = QString::fromUtf8(row.window);
        // A hidden item cannot be chosen at all; its click still runs.
        for (const Opens &o : row.by)
            EXPECT_FALSE(action(o)->isEnabled()) << o.key << o.index;
        int opened = 0;
        // The command refers to this round's counter; it is unregistered before the round ends, so
        // it is not left behind with a reference to a counter that is gone.
        Register_Command(name, [&] { ++opened; });
        for (const Opens &o : row.by) {
            // The hidden entries of the table are all in the data exchange menu, which is why the
            // other branch can call that menu's click handler for them.
            if (action(o)->isVisible()) {
                EXPECT_TRUE(action(o)->isEnabled()) << o.key << o.index;
                action(o)->trigger();
            } else {
                w->MENU_DATA_Click(o.index);
            }
        }
        // One opening for each way in: a command that ran twice or not at all would miss the
        // number.
        EXPECT_EQ(opened, row.by.size());
        Unregister_Command(name);
        // Unregistering has to disable the commands again at once, without a new window being
        // made.
        for (const Opens &o : row.by)
            EXPECT_FALSE(action(o)->isEnabled()) << o.key << o.index;
    }
}

TEST_F(MainWindowTest, WindowsPluggedInBeforeLoadingAreEnabledAtOnce)
{
    // Registered before the window is asked for, the reverse of the order in the test above, so
    // the window must look up what is already there.
    Register_Command("FrmPara", [] {});
    TabMain *w = Main_Window();
    EXPECT_TRUE(w->Button_Enabled("PARA"));
    EXPECT_TRUE(w->MENU_ELSE(2)->isEnabled());
    EXPECT_FALSE(w->Button_Enabled("CODE"));
}

TEST_F(MainWindowTest, PluggingInAWindowLeavesOtherCommandsAsTheyStand)
{
    With_Form_Window();
    TabMain *w = Main_Window();
    // Disabled by hand although a form factory is present. If a later registration worked out
    // every command afresh, this item would come back enabled.
    w->MENU_DJ(0)->setEnabled(false);  // as while the form window is active
    Register_Command("FrmCode", [] {});
    Set_Data_Check_Runner([](int, const QString &) {});
    EXPECT_FALSE(w->MENU_DJ(0)->isEnabled());
    EXPECT_TRUE(w->Button_Enabled("CODE"));
}

TEST_F(MainWindowTest, DataExchangeItemsSetTheOwnerHandleBeforeTheyRun)
{
    QWidget *ownerSeen = nullptr;
    // Takes the value at the moment the command runs; a check after the trigger could not tell
    // whether the owner was set before or after.
    Register_Command("DataXmlExport", [&] { ownerSeen = Xml_Owner_hWnd; });
    TabMain *w = Main_Window();
    EXPECT_EQ(Xml_Owner_hWnd, nullptr);
    w->MENU_DATA(2)->trigger();
    EXPECT_EQ(ownerSeen, w);
    EXPECT_EQ(Xml_Owner_hWnd, w);
}

TEST_F(MainWindowTest, DataCheckRunsTheExternalCheckAndReleasesCheck)
{
    QList<QPair<int, QString>> runs;
    // The pressed state is gone again when trigger() returns, so the runner has to note it from
    // inside the run.
    bool pressedDuringRun = false;
    TabMain *w = Main_Window();
    EXPECT_FALSE(w->Button_Enabled("CHECK"));
    EXPECT_FALSE(w->MENU_ELSE(9)->isEnabled());
    Set_Data_Check_Runner([&](int mode, const QString &name) {
        runs << qMakePair(mode, name);
        pressedDuringRun = w->Button_Pressed("CHECK");
    });
    // The window was made before the runner was set, so setting it must reach commands that
    // already exist.
    EXPECT_TRUE(w->Button_Enabled("CHECK"));
    EXPECT_TRUE(w->MENU_ELSE(9)->isEnabled());
    EXPECT_TRUE(w->MENU_ELSE(10)->isEnabled());

    // CHECK shows pressed while the check runs, whichever command started it.
    for (QAction *command : {w->Button("CHECK"), w->MENU_ELSE(9), w->MENU_ELSE(10)}) {
        // Cleared for each command, or a true from the round before would hide a button that was
        // not pressed.
        pressedDuringRun = false;
        command->trigger();
        EXPECT_TRUE(pressedDuringRun) << command->text().toStdString();
        EXPECT_FALSE(w->Button_Pressed("CHECK"));
    }
    // The CHECK button and item 9 both pass mode 1, and item 10 passes mode 2, each with the same
    // name.
    const QList<QPair<int, QString>> expected = {{1, "登记库停办"}, {1, "登记库停办"}, {2, "登记库停办"}};
    EXPECT_EQ(runs, expected);
}

TEST_F(MainWindowTest, ToolbarClicksNeverTogglePressedState)
{
    Register_Command("FrmPara", [] {});
    TabMain *w = Main_Window();
    w->Button("PARA")->trigger();
    EXPECT_FALSE(w->Button_Pressed("PARA"));
    // The second half starts from pressed. Without it, a handler that merely released the button
    // after each click would pass as well.
    w->Set_Button_Pressed("PARA", true);
    w->Button("PARA")->trigger();
    EXPECT_TRUE(w->Button_Pressed("PARA"));
}

// ---------------------------------------------------------------------------
// Printing.

TEST_F(MainWindowTest, PrintMenuRefusesWithoutPrinterWhileToolbarPrintOpensTheDialog)
{
    // Filled by the dialog's command while it opens, so its size counts the openings and its
    // entries show the status text at that moment.
    QStringList panelWhenOpened;
    Register_Command("FrmPrintSelect", [&] { panelWhenOpened << Main_Window()->Panel_Text(1); });
    TabMain *w = Main_Window();
    // A disabled action ignores trigger(), and PRINT starts disabled; enabling it also enables the
    // print items of the menu.
    w->Set_Button_Enabled("PRINT", true);

    Printer_Count = 0;
    w->MENU_DJ(5)->trigger();
    // Must stop the test when no message came, as the next lines read entry 0.
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].text, "没有安装任何打印机，无法执行打印操作...");
    EXPECT_EQ(MsgBox_Test::Shown()[0].title, "错误");
    EXPECT_EQ(MsgBox_Test::Shown()[0].flags, vbOKOnly + vbCritical);
    EXPECT_TRUE(panelWhenOpened.isEmpty());
    // A refusal leaves the idle text as it was, so the printer test comes before the status bar is
    // changed.
    EXPECT_EQ(w->Panel_Text(1), "待命...");

    w->Button("PRINT")->trigger();  // no printer test on the toolbar
    EXPECT_EQ(panelWhenOpened, QStringList({"打印输出登记书..."}));

    // With printers present the menu opens the dialog too: the openings go from 1 to 2, while the
    // message count stays at the 1 from before.
    Printer_Count = 2;
    w->MENU_DJ(5)->trigger();
    EXPECT_EQ(panelWhenOpened.size(), 2);
    EXPECT_EQ(MsgBox_Test::Shown().size(), 1);
}

TEST_F(MainWindowTest, BatchPrintOpensItsDialog)
{
    int opened = 0;
    Register_Command("FrmPrintMany", [&] { ++opened; });
    TabMain *w = Main_Window();
    // Batch print needs two things at once, PRINT enabled and its window registered; one alone
    // leaves the item disabled and the trigger without effect.
    w->Set_Button_Enabled("PRINT", true);
    w->MENU_DJ(6)->trigger();
    EXPECT_EQ(opened, 1);
}

TEST_F(MainWindowTest, RegistrationMenuFollowsTheToolbar)
{
    // The first line is what the test sets, the second what the menu must show for it.
    struct Row {
        bool save, del, print, batchWindow;
        bool item2, item3, item5, item6;
    };
    // Item 6 needs both `print` and `batchWindow`: the fourth row has both and enables it, the
    // last has `print` alone and enables only item 5.
    const Row rows[] = {
        {false, false, false, true, false, false, false, false},
        {true, false, false, true, true, false, false, false},
        {false, true, false, true, false, true, false, false},
        {false, false, true, true, false, false, true, true},
        {true, true, true, true, true, true, true, true},
        {true, true, true, false, true, true, true, false},  // no batch print window yet
    };
    TabMain *w = Main_Window();
    for (const Row &r : rows) {
        SCOPED_TRACE(::testing::Message() << r.save << r.del << r.print << r.batchWindow);
        // Most rows register the same name again, so the outcome must not depend on whether the
        // command was already there.
        if (r.batchWindow)
            Register_Command("FrmPrintMany", [] {});
        else
            Unregister_Command("FrmPrintMany");
        w->Set_Button_Enabled("SAVE", r.save);
        w->Set_Button_Enabled("DEL", r.del);
        w->Set_Button_Enabled("PRINT", r.print);
        EXPECT_EQ(w->MENU_DJ(2)->isEnabled(), r.item2);
        EXPECT_EQ(w->MENU_DJ(3)->isEnabled(), r.item3);
        EXPECT_EQ(w->MENU_DJ(5)->isEnabled(), r.item5);
        EXPECT_EQ(w->MENU_DJ(6)->isEnabled(), r.item6);
    }
}

// The window follows the form's record: each change of it sets SAVE, DEL,
// PRINT, NEW's pressed state and the registration menu, whoever made it; a
// window that loads starts from a record without commands.
TEST_F(MainWindowTest, ButtonsAndRegistrationMenuFollowTheFormRecord)
{
    With_Form_Window();
    Register_Command("FrmPrintMany", [] {});
    // The record exists apart from the window, so it can be changed before there is one. It is
    // given two set flags here, which loading the window must clear.
    Form_State &state = Shown_Form();
    state.Set_Can_Save(true);
    state.Set_Form_Open(true);
    TabMain *w = Main_Window();
    EXPECT_FALSE(state.Can_Save());
    EXPECT_FALSE(state.Form_Open());
    struct Row {
        bool save, del, print, open;
    };
    // Starts with single flags, so a button wired to the wrong one is noticed, then sets all, then
    // none to show that each state can also be taken back.
    const Row rows[] = {
        {true, false, false, false}, {false, true, false, true},   {false, false, true, false},
        {true, true, true, true},    {false, false, false, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(::testing::Message() << r.save << r.del << r.print << r.open);
        state.Set_Can_Save(r.save);
        state.Set_Can_Delete(r.del);
        state.Set_Can_Print(r.print);
        state.Set_Form_Open(r.open);
        EXPECT_EQ(w->Button_Enabled("SAVE"), r.save);
        EXPECT_EQ(w->Button_Enabled("DEL"), r.del);
        EXPECT_EQ(w->Button_Enabled("PRINT"), r.print);
        EXPECT_EQ(w->Button_Pressed("NEW"), r.open);
        // The only item that runs the other way: an open form disables it, while NEW shows
        // pressed.
        EXPECT_EQ(w->MENU_DJ(0)->isEnabled(), !r.open);
        EXPECT_EQ(w->MENU_DJ(2)->isEnabled(), r.save);
        EXPECT_EQ(w->MENU_DJ(3)->isEnabled(), r.del);
        EXPECT_EQ(w->MENU_DJ(5)->isEnabled(), r.print);
        // The batch print window stays registered throughout this test, so here the item depends
        // on `print` alone.
        EXPECT_EQ(w->MENU_DJ(6)->isEnabled(), r.print);
    }
    // Setting a record button on the window sets the record.
    w->Set_Button_Enabled("SAVE", true);
    EXPECT_TRUE(state.Can_Save());
    // SAVE was just switched on and the record is shared, so its commands are switched off again
    // before the test ends.
    state.Clear_Commands();
}

// What the parts of the program reach of the window: the window itself,
// the status bar, the pressed state of a button, the two pop-up menus and
// the tag; nothing once it is gone.
TEST_F(MainWindowTest, ThePartsReachTheWindowThroughItsFace)
{
    // Asking for the face does not make a window, unlike Main_Window() on the next line.
    EXPECT_EQ(Main_Face(), nullptr);
    TabMain *w = Main_Window();
    Main_Window_Face *face = Main_Face();
    // Compares the two as pointers to the base class, since a base part need not lie at the same
    // address as the whole object.
    ASSERT_EQ(face, static_cast<Main_Window_Face *>(w));
    EXPECT_EQ(Main_Window_Widget(), w);
    face->Set_Panel_Text(1, "导出...");
    face->Set_Panel_Text(3, "共有2个项目");
    EXPECT_EQ(w->Panel(1)->text(), "导出...");
    EXPECT_EQ(w->Panel(3)->text(), "共有2个项目");
    EXPECT_EQ(face->Panel_Text(3), "共有2个项目");
    face->Set_Button_Pressed("EXPORT", true);
    EXPECT_TRUE(w->Button_Pressed("EXPORT"));
    EXPECT_EQ(face->Popup_Menu(Main_Popup::Edit), w->EDIT_MENU());
    EXPECT_EQ(face->Popup_Menu(Main_Popup::Draw), w->draw());
    face->Set_Tag("/tmp/other.mdb");
    EXPECT_EQ(w->Tag(), "/tmp/other.mdb");
    EXPECT_FALSE(face->Has_Form_Window());
    // From here on `w` and `face` point to a destroyed window; the lines below only ask the lookup
    // functions again.
    Destroy_Main_Window();
    EXPECT_EQ(Main_Face(), nullptr);
    EXPECT_EQ(Main_Window_Widget(), nullptr);
}

// ---------------------------------------------------------------------------
// Saving and deleting.

TEST_F(MainWindowTest, SaveSequence)
{
    // `calls` is the full expected order; the two flags are what the hooks will answer.
    struct Row {
        const char *name;
        bool checkPasses, navRefresh;
        QStringList calls;
    };
    // Each answer decides how far the sequence goes. A failed check ends it after "check"; a save
    // always asks "nav?"; only a yes there adds the rebuild, and the clearing comes last.
    const Row rows[] = {
        {"check fails: nothing saved, no rebuild", false, true, {"check"}},
        {"other fields edited: saved, no rebuild", true, false, {"check", "save", "nav?"}},
        {"number edited: saved, rebuilt, flag cleared",
         true,
         true,
         {"check", "save", "nav?", "cobNavigate_Click", "clear"}},
    };
    TabMain *w = Main_Window();
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // Runs each row twice, first by the toolbar and then by menu item 2, since both must give
        // the same sequence.
        for (int via = 0; via < 2; ++via) {
            QStringList calls;
            // The hooks are set afresh in each pass because they refer to that pass's own `calls`.
            Record_Hooks().Check_And_Save_DJ = [&] {
                calls << "check";
                if (!r.checkPasses)
                    return false;
                calls << "save";
                return true;
            };
            Form_Hooks().Nav_Refresh = [&] {
                calls << "nav?";
                return r.navRefresh;
            };
            Form_Hooks().cobNavigate_Click = [&] { calls << "cobNavigate_Click"; };
            Form_Hooks().Clear_Nav_Refresh = [&] { calls << "clear"; };
            if (via == 0)
                w->Toolbar_ButtonClick("SAVE");
            else
                w->MENU_DJ_Click(2);
            EXPECT_EQ(calls, r.calls) << (via == 0 ? "toolbar" : "menu");
        }
    }
}

// The toolbar's DEL rebuilds the navigator after a deletion only: a
// deletion answered 取消 (or failed) changes nothing, not even the form.
TEST_F(MainWindowTest, ToolbarDeleteRebuildsTheNavigatorAfterADeletionOnlyMenuDeleteNever)
{
    for (const bool deleted : {true, false}) {
        SCOPED_TRACE(deleted ? "deleted" : "cancelled");
        QStringList calls;
        // Its return value tells the caller whether anything was deleted, and that alone decides
        // about the rebuild.
        Record_Hooks().Delete_DJ_Data = [&] {
            calls << "delete";
            return deleted;
        };
        Form_Hooks().cobNavigate_Click = [&] { calls << "cobNavigate_Click"; };
        TabMain *w = Main_Window();
        w->Toolbar_ButtonClick("DEL");
        EXPECT_EQ(calls, deleted ? QStringList({"delete", "cobNavigate_Click"}) : QStringList({"delete"}));
        calls.clear();
        // The menu gives the same result whatever the hook answers: one "delete" and no rebuild,
        // unlike the toolbar above.
        w->MENU_DJ_Click(3);
        EXPECT_EQ(calls, QStringList({"delete"}));
    }
}

// ---------------------------------------------------------------------------
// The form window and closing.

TEST_F(MainWindowTest, NewShowsTheFormWindowOnceAndBringsItToTheFront)
{
    With_Form_Window();
    TabMain *w = Main_Window();
    w->Toolbar_ButtonClick("NEW");
    ASSERT_EQ(formsMade_, 1);
    ASSERT_NE(w->Form_SubWindow(), nullptr);
    EXPECT_EQ(w->Form_SubWindow()->widget(), form_.data());
    // The second request comes from the menu instead of the toolbar; it must find the form that is
    // there, so the count stays at 1.
    w->MENU_DJ(0)->trigger();
    EXPECT_EQ(formsMade_, 1);
    EXPECT_EQ(w->Client_Area()->activeSubWindow(), w->Form_SubWindow());
    // Once closed it is made anew, even before the old one is deleted.
    ASSERT_TRUE(w->Form_SubWindow()->close());
    // No events are processed between the close and this click, so a deletion put off for later
    // has not happened yet. The window must therefore not take the closed form for an open one,
    // and the count goes from 1 to 2.
    w->Toolbar_ButtonClick("NEW");
    EXPECT_EQ(formsMade_, 2);
}

TEST_F(MainWindowTest, ClosingClosesTheFormWindowFirstAndStaysOpenWhenItRefuses)
{
    With_Form_Window();
    TabMain *w = Main_Window();
    // Shown first, because the visibility test after the refused close would otherwise fail for a
    // window that never appeared.
    w->show();
    w->Toolbar_ButtonClick("NEW");
    ASSERT_TRUE(form_);
    form_->refuse = true;
    // close() returns false when the close event is ignored; here the refusal of the form has to
    // pass on to the main window.
    EXPECT_FALSE(w->close());
    EXPECT_EQ(form_->closeAsked, 1);
    EXPECT_TRUE(w->isVisible());
    EXPECT_NE(w->Form_SubWindow(), nullptr);

    form_->refuse = false;
    // Turns null when the window is destroyed; `w` itself must not be used after the exit below.
    QPointer<TabMain> watch(w);
    w->Toolbar_ButtonClick("EXIT");
    // No event loop runs in this test, so objects marked for later deletion stay alive until these
    // events are sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());  // unloaded
    EXPECT_EQ(Main_Window_If_Loaded(), nullptr);
    EXPECT_EQ(Main_hWnd, nullptr);
}

TEST_F(MainWindowTest, ClosingWithoutFormWindowUnloads)
{
    TabMain *w = Main_Window();
    w->show();
    QPointer<TabMain> watch(w);
    w->MENU_DJ_Click(8);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
}

// ---------------------------------------------------------------------------
// Help.

TEST_F(MainWindowTest, F1HelpButtonAndContentsOpenTheHelpFile)
{
    // The file has to exist, since a missing one brings up a message instead; what it contains
    // does not matter here.
    Help_File = Path("guide.html");
    QFile f(Help_File);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html></html>");
    f.close();
    Viewer_Test::Scope viewer;
    Install_Help_Key();
    TabMain *w = Main_Window();
    const QUrl url = QUrl::fromLocalFile(Help_File);

    w->Button("HELP")->trigger();
    w->MENU_HELP(0)->trigger();
    // F1 in any window, a dialog's box included.
    QDialog dialog;
    // The dialog is its parent and deletes it, so there is no delete in the test.
    auto *box = new QLineEdit(&dialog);
    dialog.show();
    box->setFocus();
    // The key goes to the box, not to the window or the dialog, which shows that F1 is caught
    // wherever the focus is. It adds the third opening after the button and the menu item.
    QTest::keyClick(box, Qt::Key_F1);
    EXPECT_EQ(Viewer_Test::Opened(), QList<QUrl>({url, url, url}));
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
}

TEST_F(MainWindowTest, MissingHelpFileIsReported)
{
    // Only the name is set; the file is never made.
    Help_File = Path("missing.html");
    Viewer_Test::Scope viewer;
    Main_Window()->Toolbar_ButtonClick("HELP");
    EXPECT_TRUE(Viewer_Test::Opened().isEmpty());
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].text, "找不到帮助文件：" + Help_File);
    EXPECT_EQ(MsgBox_Test::Shown()[0].title, "提示");
}

// ---------------------------------------------------------------------------
// The dialog convention.

class DialogConventionTest : public MainWindowTest {};

TEST_F(DialogConventionTest, TaskTextAndPressedButtonWhileOpenCentredOnScreen)
{
    TabMain *w = Main_Window();
    QDialog dialog;
    dialog.resize(300, 200);
    // Only prepares the dialog: the status text stays idle until the dialog is really shown, as
    // the next check confirms.
    Apply_Dialog_Convention(&dialog, "数据库导出...", "EXPORT");
    EXPECT_EQ(w->Panel_Text(1), "待命...");
    dialog.show();
    EXPECT_EQ(w->Panel_Text(1), "数据库导出...");
    EXPECT_TRUE(w->Button_Pressed("EXPORT"));
    // The available area leaves out space kept by the desktop, such as a task bar. The tolerance
    // of 2 pixels allows for rounding: a width of 300 starting at 0 ends at 299, and its centre is
    // given as 149.
    const QRect screen = w->screen()->availableGeometry();
    EXPECT_NEAR(dialog.frameGeometry().center().x(), screen.center().x(), 2);
    EXPECT_NEAR(dialog.frameGeometry().center().y(), screen.center().y(), 2);
    dialog.hide();
    EXPECT_EQ(w->Panel_Text(1), "待命...");
    EXPECT_FALSE(w->Button_Pressed("EXPORT"));
    // Opened a second time, it does it again.
    dialog.show();
    EXPECT_EQ(w->Panel_Text(1), "数据库导出...");
    dialog.close();
    EXPECT_EQ(w->Panel_Text(1), "待命...");
}

TEST_F(DialogConventionTest, ModalRunRestoresWhenItEnds)
{
    TabMain *w = Main_Window();
    QDialog dialog;
    Apply_Dialog_Convention(&dialog, "系统参数设置...", "PARA");
    QString panelInside;
    bool pressedInside = false;
    // exec() blocks until the dialog ends, so the checks inside must come from its own event loop.
    // A timer of 0 fires once that loop runs, reads the state and accepts the dialog; without the
    // accept the test would hang.
    QTimer::singleShot(0, &dialog, [&] {
        panelInside = w->Panel_Text(1);
        pressedInside = w->Button_Pressed("PARA");
        dialog.accept();
    });
    dialog.exec();
    EXPECT_EQ(panelInside, "系统参数设置...");
    EXPECT_TRUE(pressedInside);
    EXPECT_EQ(w->Panel_Text(1), "待命...");
    EXPECT_FALSE(w->Button_Pressed("PARA"));
}

TEST_F(DialogConventionTest, DestroyedWhileOpenStillRestores)
{
    TabMain *w = Main_Window();
    // Made with new so that it can be deleted while it is still showing.
    auto *dialog = new QDialog;
    Apply_Dialog_Convention(dialog, "数据检查...", "CHECK");
    dialog->show();
    ASSERT_TRUE(w->Button_Pressed("CHECK"));
    // Neither hidden nor closed first, so the status text and the button must be restored by the
    // destruction itself.
    delete dialog;
    EXPECT_EQ(w->Panel_Text(1), "待命...");
    EXPECT_FALSE(w->Button_Pressed("CHECK"));
}

TEST_F(DialogConventionTest, WithoutTaskTextOrButtonLeavesThemAlone)
{
    TabMain *w = Main_Window();
    // Any text but the idle one will do: had the convention reset the panel on hiding, the idle
    // text would stand here instead.
    w->Set_Panel_Text(1, "打印输出登记书...");
    QDialog dialog;
    Apply_Dialog_Convention(&dialog, QString(), QString());
    dialog.show();
    dialog.hide();
    EXPECT_EQ(w->Panel_Text(1), "打印输出登记书...");
    for (const QString &key : TabMain::Button_Keys())
        EXPECT_FALSE(w->Button_Pressed(key)) << key.toStdString();
}

TEST_F(DialogConventionTest, StatusTaskShowsItsTextForItsLifetime)
{
    TabMain *w = Main_Window();
    {
        // The block sets its lifetime; leaving it destroys the task, which brings the idle text
        // back.
        Status_Task task("修改行政区代码...");
        EXPECT_EQ(w->Panel_Text(1), "修改行政区代码...");
    }
    EXPECT_EQ(w->Panel_Text(1), "待命...");
}

TEST_F(DialogConventionTest, WorksWithoutMainWindow)
{
    // No test line asks for the main window here, and the last check makes sure that the
    // convention did not create one either.
    QDialog dialog;
    Apply_Dialog_Convention(&dialog, "数据库导入...", "IMPORT");
    dialog.show();
    dialog.hide();
    EXPECT_EQ(Main_Window_If_Loaded(), nullptr);
}

// A picture of the main window for a person to look at (toolbar, menus,
// workspace and status bar): with SCREENSHOT_DIR set, saved there as a PNG
// file; otherwise skipped.
TEST_F(MainWindowTest, Screenshot)
{
    const QString dir = qEnvironmentVariable("SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "SCREENSHOT_DIR not set";
    // Makes missing parent folders too, and does no harm when the folder is already there.
    QDir().mkpath(dir);
    DB_Path = QStringLiteral("/data/登记");
    DB_File = QStringLiteral("djk.mdb");
    With_Form_Window();
    TabMain *w = Main_Window();
    w->resize(1024, 600);
    w->show();
    // Lets pending layout and paint work finish, so the picture shows the window at its new size.
    QApplication::processEvents();
    ASSERT_TRUE(w->grab().save(dir + "/TabMain.png"));
}

}  // namespace
