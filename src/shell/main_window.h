#pragma once
// The program's main window TabMain: an MDI frame holding the registration
// form window, with the menu bar, the toolbar, the status bar SBar and the
// two pop-up menus that the form window shows.
//
// Every command opens the window of another part of the program. Those parts
// live in folders built after this one, so they plug in here: modal windows
// register an opener by the window's name (Register_Command), the form
// window installs a factory (Set_Form_Window_Factory), the record store and
// the form window fill the hook tables below. A command whose window has not
// been plugged in stays disabled.
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QStatusBar;
class QToolBar;

// The main window's handle equivalents: Main_hWnd is the window itself, set
// when it loads; Xml_Owner_hWnd is set to it each time an item of the
// 数据交换 menu is chosen, before the item runs (the XML export and import
// use it as the owner of their windows). Both null at start and again once
// the window is gone.
extern QWidget *Main_hWnd;
extern QWidget *Xml_Owner_hWnd;

// The text of status panel 1 while no task runs.
inline QString Idle_Task_Text() { return QStringLiteral("待命..."); }

// Told when the external data check is asked for again, or the main window
// to close, while a check runs.
inline QString Data_Check_Busy_Text() { return QStringLiteral("数据检查组件正在运行，请在它结束后再试。"); }

// ---------------------------------------------------------------------------
// What other parts of the program plug in.

// A modal window opened by a command; it runs to its end (exec) and returns.
using Command_Opener = std::function<void()>;

// Registers the opener of the window `name` and enables every menu item and
// toolbar button that opens it. Names (the windows' own names):
//   FrmCode, FrmPara, FrmSysView, About                       system dialogs
//   DataExport, DataExportXzq, DataXmlExport, xmlimport        export, XML
//   DataImport, DataImportXzq, DataImportAll                   import
//   DBDelete, DataDelete, DataModification                     maintenance
//   DataCheck, FrmCheckData, FrmClearLX_PJ                     checks, repair
//   FrmPrintSelect, FrmPrintMany                               printing
//   Frm引用占用                                                 occupation pre-fill
// An unknown name is an error of the caller (asserted).
void Register_Command(const QString &name, Command_Opener open);
void Unregister_Command(const QString &name);
bool Command_Registered(const QString &name);
// Every name above.
QStringList Command_Names();

// The registration form window: the factory makes it and returns it. It may
// return a plain widget (the main window puts it into a subwindow of the area
// that closes and deletes itself) or a QMdiSubWindow it has added to the area
// itself. Installing it enables NEW and 固体停办资源储量登记.
using Form_Window_Factory = std::function<QWidget *(QMdiArea *area)>;
void Set_Form_Window_Factory(Form_Window_Factory make);

// The external data check: mode 1 checks, mode 2 edits the indicators; name
// is the database kind ("登记库停办"). Installing it enables CHECK, 数据检查
// and 定制指标. While it runs (CHECK, 数据检查, 定制指标) the program takes
// no other command: CHECK shows pressed, the main window and the form window
// in it take no mouse or key input, and closing the main window is refused
// with a message. Windows that the check itself opens (a question while
// showing a registration) work as usual.
using Data_Check_Runner = std::function<void(int mode, const QString &name)>;
void Set_Data_Check_Runner(Data_Check_Runner run);

// The record store: the check before saving, the save and the deletion of the
// registration shown in the form window. Unset hooks make the commands do
// nothing (their buttons are disabled until a registration is shown anyway).
struct Record_Store_Hooks {
    std::function<bool()> Check_DJ_Data;  // false: it has reported the problem
    std::function<void()> Save_DJ_Data;
    std::function<bool()> Delete_DJ_Data;  // true: the registration was deleted
    // The question before the registration shown is left with unsaved
    // changes (save, drop or stay); true when the caller may go on.
    std::function<bool()> Confirm_Leave_DJ;
};
Record_Store_Hooks &Record_Hooks();

// Asked by every command that writes the registration database or switches
// it while the form window may show a registration with unsaved changes,
// before it changes anything: afterwards the form shows what is stored, so
// the edits are saved (into the database in use now) or dropped first. False
// when the user chose to stay, or the save failed: the command then does
// nothing. True without a record store.
bool Confirm_Leave_Shown_DJ();

// The form window's parts that the main window drives.
struct Form_Window_Hooks {
    // Whether the registration number, region code or mining-area number was
    // edited since the last save (Nav_Refresh), and clearing it.
    std::function<bool()> Nav_Refresh;
    std::function<void()> Clear_Nav_Refresh;
    // Rebuilds the navigator (cobNavigate_Click of the form window).
    std::function<void()> cobNavigate_Click;
    // Stores the grid command chosen in the edit pop-up (Edit_Action).
    std::function<void(int action)> Set_Edit_Action;
    // When the form window is loaded: focus its page tab strip, then the
    // coordinate grid whose right click showed the pop-up, so that the grid
    // carries out the command. Does nothing when the form is not loaded.
    std::function<void()> Focus_Edit_Grid;
    // Click of an item of the sketch options pop-up (by index). The check
    // marks of the items are set by code only: a click does not toggle them.
    std::function<void(int index)> Draw_para_Click;
};
Form_Window_Hooks &Form_Hooks();

// Called when the window has loaded (the main-window hook of the data-check
// bridge installs itself here).
void Set_Main_Window_Load_Hook(std::function<void(QWidget *main)> hook);

// Removes every registration and hook above (tests).
void Reset_Main_Window_Hooks();

// ---------------------------------------------------------------------------

class TabMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TabMain(QWidget *parent = nullptr);
    ~TabMain() override;

    // Toolbar. Buttons by key: NEW EXPORT IMPORT CHECK SAVE DEL INSERT PRINT
    // CODE PARA SYS EXIT HELP. A button's pressed state is its action's
    // checked state; a click never toggles it (the windows set it).
    QToolBar *Toolbar() const { return toolbar_; }
    QAction *Button(const QString &key) const;
    static QStringList Button_Keys();
    bool Button_Enabled(const QString &key) const;
    void Set_Button_Enabled(const QString &key, bool enabled);
    bool Button_Pressed(const QString &key) const;
    void Set_Button_Pressed(const QString &key, bool pressed);
    // The toolbar's click: runs the command of the button's key.
    void Toolbar_ButtonClick(const QString &key);

    // Menus and their item arrays by index; separators count as items, as
    // they are QActions of the menu. Out-of-range indexes give null.
    QMenu *MENU_DJ1() const { return menuDj_; }
    QMenu *MENU_DATA1() const { return menuData_; }
    QMenu *MENU_ELSE1() const { return menuElse_; }
    QMenu *MENU_HELP1() const { return menuHelp_; }
    QMenu *EDIT_MENU() const { return editMenu_; }   // pop-up of the coordinate grids
    QMenu *draw() const { return drawMenu_; }        // pop-up of the sketch
    QAction *MENU_DJ(int index) const { return Item(itemsDj_, index); }
    QAction *MENU_DATA(int index) const { return Item(itemsData_, index); }
    QAction *MENU_ELSE(int index) const { return Item(itemsElse_, index); }
    QAction *MENU_HELP(int index) const { return Item(itemsHelp_, index); }
    QAction *E_MENU(int index) const { return Item(itemsEdit_, index); }
    QAction *Draw_para(int index) const { return Item(itemsDraw_, index); }
    int MENU_DJ_Count() const { return int(itemsDj_.size()); }
    int MENU_DATA_Count() const { return int(itemsData_.size()); }
    int MENU_ELSE_Count() const { return int(itemsElse_.size()); }
    int MENU_HELP_Count() const { return int(itemsHelp_.size()); }
    int E_MENU_Count() const { return int(itemsEdit_.size()); }
    int Draw_para_Count() const { return int(itemsDraw_.size()); }
    // The menus' click events, by item index.
    void MENU_DJ_Click(int index);
    void MENU_DATA_Click(int index);
    void MENU_ELSE_Click(int index);
    void MENU_HELP_Click(int index);
    void E_MENU_Click(int index);
    void Draw_para_Click(int index);

    // Status bar: panel 1 the running task ("待命..." when idle), panel 2 the
    // registration database, panel 3 the date or the form window's counts.
    QStatusBar *SBar() const { return sbar_; }
    QLabel *Panel(int panel) const;  // 1 to 3; null otherwise
    QString Panel_Text(int panel) const;
    void Set_Panel_Text(int panel, const QString &text);

    // The MDI client area and the registration form window's subwindow
    // (null while the form window is not open).
    QMdiArea *Client_Area() const { return area_; }
    QMdiSubWindow *Form_SubWindow() const { return formSub_; }

    // The window's tag text: a database switched to during the run without
    // being made the default.
    QString Tag() const { return tag_; }
    void Set_Tag(const QString &tag) { tag_ = tag; }

    // Same as the free function, reachable as Main_Window()->Register_Command.
    static void Register_Command(const QString &name, Command_Opener open) { ::Register_Command(name, std::move(open)); }

    // Sets every command's enabled state from what is plugged in; the record
    // commands (SAVE, DEL, PRINT and their menu items) are left to the
    // record command state. The window does it when it loads; plugging a
    // window in or out refreshes only the commands of that window.
    void Refresh_Command_State();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    static QAction *Item(const QVector<QAction *> &items, int index)
    {
        return index >= 0 && index < items.size() ? items[index] : nullptr;
    }
    void Build_Toolbar();
    void Build_Menus();
    void Build_Status_Bar();
    void Load();
    void Show_Form_Window();
    void Save_Sequence();
    void Open(const QString &name);
    void Print_Command();
    void Run_Check(int mode);
    void Refresh_Command_State(const QString &only);
    friend void Register_Command(const QString &, Command_Opener);
    friend void Set_Form_Window_Factory(Form_Window_Factory);
    friend void Set_Data_Check_Runner(Data_Check_Runner);

    QMdiArea *area_ = nullptr;
    QToolBar *toolbar_ = nullptr;
    QStatusBar *sbar_ = nullptr;
    QLabel *panels_[3] = {nullptr, nullptr, nullptr};
    QMenu *menuDj_ = nullptr, *menuData_ = nullptr, *menuElse_ = nullptr, *menuHelp_ = nullptr;
    QMenu *editMenu_ = nullptr, *drawMenu_ = nullptr;
    QVector<QAction *> itemsDj_, itemsData_, itemsElse_, itemsHelp_, itemsEdit_, itemsDraw_;
    QPointer<QMdiSubWindow> formSub_;
    QString tag_;
    bool checkRunning_ = false;
};

// The single main window: the one that is loaded, loaded now when there is
// none (as referring to a form loads it). Main_Window_If_Loaded gives null
// instead of loading it.
TabMain *Main_Window();
TabMain *Main_Window_If_Loaded();

// Registers the command `name` as opening a `Dialog` modally over the main
// window (when it is loaded).
template <class Dialog>
void Register_Modal_Dialog(const QString &name)
{
    Register_Command(name, [] {
        Dialog dialog(Main_Window_If_Loaded());
        dialog.exec();
    });
}
// Loads the main window and shows it maximised; F1 opens the help from then
// on. Start-up calls it once the database is open.
void Show_Main_Window();
// Deletes the main window at once, without closing the form window first
// (tests; a normal end goes through closing the window).
void Destroy_Main_Window();

// The registration menu follows the toolbar: 保存 takes the enabled state of
// SAVE, 删除 that of DEL, 打印 and 批量打印 that of PRINT (批量打印 only
// while the batch print window is plugged in). Whoever changes SAVE, DEL or
// PRINT calls it afterwards. Does nothing while the main window is not loaded.
void Sync_DJ_Menu();
