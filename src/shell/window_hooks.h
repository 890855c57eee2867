#pragma once
// What the parts of the program and the main window TabMain know of each
// other. The main window lives in src/window, after every feature folder:
// it reaches the features through what they plug in here (the command
// registry, the form window factory, the hook tables), and they reach it
// through Main_Face(), which it fills while it is loaded. No feature needs
// the main window's own header. A command whose window has not been plugged
// in stays disabled.
//
// What the form shows and may save, delete or print is kept in the form's
// record (shell/form_state.h), which the main window follows.
#include <QString>
#include <QStringList>

#include <functional>

class QMdiArea;
class QMenu;
class QWidget;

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
// The main window as the parts of the program see it, while it is loaded.

// The two pop-up menus the form window shows.
enum class Main_Popup {
    Edit,  // EDIT_MENU: the coordinate grids' 追加 插入 删除 - 剪切 复制 粘贴
    Draw,  // draw: the sketch's options 填充 显示拐点 显示标识 - 全部显示 仅矿权 仅储量
};

class Main_Window_Face {
public:
    // The window itself: the parent of the dialogs it opens.
    virtual QWidget *Window() = 0;
    // Status bar panels 1 to 3: the running task ("待命..." when idle), the
    // registration database, the date or the form window's counts.
    virtual QString Panel_Text(int panel) const = 0;
    virtual void Set_Panel_Text(int panel, const QString &text) = 0;
    // Paints the status bar now (a long piece of work follows).
    virtual void Paint_Status_Bar() = 0;
    // A toolbar button's pressed state by key (NEW EXPORT ... HELP).
    virtual void Set_Button_Pressed(const QString &key, bool pressed) = 0;
    // Runs the command of a toolbar button, or of an item of the
    // registration menu, as a click does.
    virtual void Toolbar_ButtonClick(const QString &key) = 0;
    virtual void MENU_DJ_Click(int index) = 0;
    // A pop-up menu; its actions are its items by index, separators included.
    virtual QMenu *Popup_Menu(Main_Popup menu) const = 0;
    // Whether the form window's subwindow is there (made by NEW).
    virtual bool Has_Form_Window() const = 0;
    // The window's tag text: a database switched to during the run without
    // being made the default.
    virtual QString Tag() const = 0;
    virtual void Set_Tag(const QString &tag) = 0;
    // The heights in pixels of the whole window (frame included), the
    // toolbar and the status bar.
    virtual int Frame_Height() const = 0;
    virtual int Toolbar_Height() const = 0;
    virtual int Status_Bar_Height() const = 0;

protected:
    ~Main_Window_Face() = default;
};

// The main window while it is loaded, else null. The window sets itself when
// it is made and clears itself when it goes.
Main_Window_Face *Main_Face();
void Set_Main_Face(Main_Window_Face *face);
// The main window as the parent of a dialog; null while it is not loaded.
QWidget *Main_Window_Widget();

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
// The opener registered for `name`; empty when none is.
Command_Opener Command_Of(const QString &name);
// Every name above.
QStringList Command_Names();

// Registers the command `name` as opening a `Dialog` modally over the main
// window (when it is loaded).
template <class Dialog>
void Register_Modal_Dialog(const QString &name)
{
    Register_Command(name, [] {
        Dialog dialog(Main_Window_Widget());
        dialog.exec();
    });
}

// The registration form window: the factory makes it and returns it. It may
// return a plain widget (the main window puts it into a subwindow of the area
// that closes and deletes itself) or a QMdiSubWindow it has added to the area
// itself. Installing it enables NEW and 固体停办资源储量登记.
using Form_Window_Factory = std::function<QWidget *(QMdiArea *area)>;
void Set_Form_Window_Factory(Form_Window_Factory make);
const Form_Window_Factory &Form_Window_Factory_In_Use();

// The external data check: mode 1 checks, mode 2 edits the indicators; name
// is the database kind ("登记库停办"). Installing it enables CHECK, 数据检查
// and 定制指标. While it runs (CHECK, 数据检查, 定制指标) the program takes
// no other command: CHECK shows pressed, the main window and the form window
// in it take no mouse or key input, and closing the main window is refused
// with a message. Windows that the check itself opens (a question while
// showing a registration) work as usual.
using Data_Check_Runner = std::function<void(int mode, const QString &name)>;
void Set_Data_Check_Runner(Data_Check_Runner run);
const Data_Check_Runner &Data_Check_Runner_In_Use();

// The availability classes of commands that are no window's name: the form
// window factory and the data check. A change of what is plugged in is told
// to the loaded main window by one of these or by the window's name.
inline QString Form_Window_Command() { return QStringLiteral("*NewTab"); }
inline QString Data_Check_Command() { return QStringLiteral("*Run_Data_Check"); }
// Told (by availability class; empty: every one) when a command is plugged
// in or out. The main window listens while it is loaded.
void Set_Plugged_Listener(std::function<void(const QString &command)> listener);

// The record store: the save (its check first) and the deletion of the
// registration shown in the form window. Unset hooks make the commands do
// nothing (their buttons are disabled until a registration is shown anyway).
struct Record_Store_Hooks {
    // Checks the registration shown and, when the check passes, saves it;
    // false when either failed (it has reported the problem). The main
    // window rebuilds the navigator after a save only.
    std::function<bool()> Check_And_Save_DJ;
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
const std::function<void(QWidget *main)> &Main_Window_Load_Hook();

// Removes every registration and hook above (tests).
void Reset_Main_Window_Hooks();
