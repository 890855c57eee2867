#pragma once
// The program's main window TabMain: an MDI frame holding the registration
// form window, with the menu bar, the toolbar, the status bar SBar and the
// two pop-up menus that the form window shows.
//
// Every command opens the window of another part of the program. The parts
// plug in through shell/window_hooks.h (the command registry, the form
// window factory, the hook tables), and reach this window through
// Main_Face() only; SAVE, DEL, PRINT, NEW and the registration menu follow
// the form's record (shell/form_state.h). This folder comes after every
// feature: only src/app and main.cpp include this header.
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include "shell/window_hooks.h"

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QStatusBar;
class QToolBar;

class TabMain : public QMainWindow, public Main_Window_Face {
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
    // SAVE, DEL and PRINT follow the form's record: setting one of them sets
    // the record (Shown_Form()), which the window then follows.
    void Set_Button_Enabled(const QString &key, bool enabled);
    bool Button_Pressed(const QString &key) const;
    void Set_Button_Pressed(const QString &key, bool pressed) override;
    // The toolbar's click: runs the command of the button's key.
    void Toolbar_ButtonClick(const QString &key) override;

    // Menus and their item arrays by index; separators count as items, as
    // they are QActions of the menu. Out-of-range indexes give null.
    QMenu *MENU_DJ1() const { return menuDj_; }
    QMenu *MENU_DATA1() const { return menuData_; }
    QMenu *MENU_ELSE1() const { return menuElse_; }
    QMenu *MENU_HELP1() const { return menuHelp_; }
    QMenu *EDIT_MENU() const { return editMenu_; }  // pop-up of the coordinate grids
    QMenu *draw() const { return drawMenu_; }       // pop-up of the sketch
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
    void MENU_DJ_Click(int index) override;
    void MENU_DATA_Click(int index);
    void MENU_ELSE_Click(int index);
    void MENU_HELP_Click(int index);
    void E_MENU_Click(int index);
    void Draw_para_Click(int index);

    // Status bar: panel 1 the running task ("待命..." when idle), panel 2 the
    // registration database, panel 3 the date or the form window's counts.
    QStatusBar *SBar() const { return sbar_; }
    QLabel *Panel(int panel) const;  // 1 to 3; null otherwise
    QString Panel_Text(int panel) const override;
    void Set_Panel_Text(int panel, const QString &text) override;
    void Paint_Status_Bar() override;

    // The MDI client area and the registration form window's subwindow
    // (null while the form window is not open).
    QMdiArea *Client_Area() const { return area_; }
    QMdiSubWindow *Form_SubWindow() const { return formSub_; }

    // The window's tag text: a database switched to during the run without
    // being made the default.
    QString Tag() const override { return tag_; }
    void Set_Tag(const QString &tag) override { tag_ = tag; }

    // The rest of what the parts of the program reach through Main_Face().
    QWidget *Window() override { return this; }
    QMenu *Popup_Menu(Main_Popup menu) const override { return menu == Main_Popup::Edit ? editMenu_ : drawMenu_; }
    bool Has_Form_Window() const override { return formSub_; }
    int Frame_Height() const override { return frameGeometry().height(); }
    int Toolbar_Height() const override;
    int Status_Bar_Height() const override;

    // Same as the free function, reachable as Main_Window()->Register_Command.
    static void Register_Command(const QString &name, Command_Opener open)
    {
        ::Register_Command(name, std::move(open));
    }

    // Sets every command's enabled state from what is plugged in; the record
    // commands (SAVE, DEL, PRINT and their menu items) are left to the
    // form's record. The window does it when it loads; plugging a window in
    // or out refreshes only the commands of that window.
    void Refresh_Command_State();

    // Sets SAVE, DEL, PRINT, NEW's pressed state and the registration menu
    // from the form's record: 保存 takes the state of SAVE, 删除 that of
    // DEL, 打印 and 批量打印 that of PRINT (批量打印 only while the batch
    // print window is plugged in); when the form window opens or closes, NEW
    // shows pressed or released and 固体停办资源储量登记 turns off or on.
    // Runs on every change of the record.
    void Follow_Form_State();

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
    bool formOpenShown_ = false;  // the record's Form_Open as last followed
};

// The single main window: the one that is loaded, loaded now when there is
// none (as referring to a form loads it). Main_Window_If_Loaded gives null
// instead of loading it.
TabMain *Main_Window();
TabMain *Main_Window_If_Loaded();

// Loads the main window and shows it maximised; F1 opens the help from then
// on. Start-up calls it once the database is open.
void Show_Main_Window();
// Deletes the main window at once, without closing the form window first
// (tests; a normal end goes through closing the window).
void Destroy_Main_Window();
