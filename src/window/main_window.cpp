/*
 * Builds the main window and turns clicks on its menus and toolbar into calls of whatever is
 * plugged in through the hooks. Each action carries an availability class: Refresh_Command_State
 * enables those that depend on a plugged-in part, while Follow_Form_State sets save, delete and
 * print from the shared form record. Toolbar buttons are found by key, menu items by their
 * position in the list, separators included. The constructor builds menus, toolbar and status bar
 * before Load fills them, and one guarded pointer tracks the window that other code asks for.
 */
#include "window/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QHash>
#include <QIcon>
#include <QLabel>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMultiHash>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include "common/dates.h"
#include "platform/msgbox.h"
#include "services/globals.h"
#include "shell/dialog_convention.h"
#include "shell/form_state.h"
#include "shell/help.h"

namespace {

// Availability classes of a command besides the names of registered windows.
const QString kAlways = QStringLiteral("");         // always available
// Available() does not know this class and would answer false for it, because no window can be
// registered under that name. Refresh_Command_State therefore skips it and leaves these actions to
// Follow_Form_State.
const QString kRecord = QStringLiteral("*record");  // follows the record command state
const QString kFormWindow = Form_Window_Command();
const QString kDataCheck = Data_Check_Command();

bool Available(const QString &command)
{
    if (command == kAlways)
        return true;
    if (command == kFormWindow)
        return bool(Form_Window_Factory_In_Use());
    if (command == kDataCheck)
        return bool(Data_Check_Runner_In_Use());
    return Command_Registered(command);
}

// Turns null by itself when the window is destroyed, also when closing deletes it, so the next
// Main_Window() makes a new one.
QPointer<TabMain> g_main;

// One toolbar button: key, caption, tool tip, image, the command it depends on.
struct Button_Def {
    const char *key;
    const char *caption;
    const char *tip;
    const char *image;
    QString command;
    bool groupEnds;  // a separator follows
};

// The order here is the order on the toolbar. The key ties a button to its branch in
// Toolbar_ButtonClick, so the two must change together.
const QVector<Button_Def> &Button_Defs()
{
    static const QVector<Button_Def> defs = {
        {"NEW", "登记", "储量登记", "new", kFormWindow, true},
        {"EXPORT", "导出", "导出登记数据", "export", QStringLiteral("DataExportXzq"), false},
        {"IMPORT", "导入", "导入登记数据", "import", QStringLiteral("DataImportXzq"), false},
        {"CHECK", "检查", "数据检查", "check", kDataCheck, true},
        {"SAVE", "保存", "保存登记书", "save", kRecord, false},
        {"DEL", "删除", "删除登记书", "delete", kRecord, false},
        {"INSERT", "引入", "引入占用", "insert", QStringLiteral("Frm引用占用"), false},
        {"PRINT", "打印", "打印登记书", "print", kRecord, true},
        {"CODE", "词表", "系统词典", "code", QStringLiteral("FrmCode"), false},
        {"PARA", "参数", "系统参数", "para", QStringLiteral("FrmPara"), false},
        {"SYS", "系统", "显示方式", "sys", QStringLiteral("FrmSysView"), true},
        {"EXIT", "退出", "退出报盘子系统", "exit", kAlways, false},
        {"HELP", "帮助", "帮助信息", "help", kAlways, false},
    };
    return defs;
}

// One menu item: caption ("-" for a separator) and the command it depends on.
struct Item_Def {
    const char *caption;
    QString command;
    bool hidden = false;
};

const QString kSep = kAlways;

// The MDI client area with the program's emblem on a quiet gradient.
class Workspace_Area : public QMdiArea {
public:
    explicit Workspace_Area(QWidget *parent) : QMdiArea(parent), emblem_(Shell_Icon(QStringLiteral("emblem.png"))) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        // A scroll area receives the paint events of its viewport, so the painter has to be opened
        // on the viewport and not on the widget itself.
        QPainter p(viewport());
        const QRect r = viewport()->rect();
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, QColor(74, 109, 148));
        g.setColorAt(1, QColor(38, 62, 92));
        p.fillRect(r, g);
        if (emblem_.isNull() || r.width() < 40 || r.height() < 40)
            return;
        QSize size = emblem_.size();
        // The emblem may take up to 80 percent of each side and is only ever shrunk. In a 1000 x
        // 600 area the room is 800 x 480, so a 960 x 960 emblem is drawn at 480 x 480, while a 300
        // x 300 one keeps its size.
        const QSize room(r.width() * 8 / 10, r.height() * 8 / 10);
        if (size.width() > room.width() || size.height() > room.height())
            size.scale(room, Qt::KeepAspectRatio);
        const QRect target(r.center().x() - size.width() / 2, r.center().y() - size.height() / 2, size.width(),
                           size.height());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(target, emblem_);
    }

private:
    QPixmap emblem_;
};

// While a data check runs: eats the mouse and key input meant for the main
// window, the form window inside it, its menus and toolbar, so that no
// command (a database switch, an import, a deletion, closing) runs under the
// checker. Other windows, such as a question the check's show request asks,
// get their input as usual.
class Check_Input_Block : public QObject {
public:
    // A filter on the application sees the events of every object in the main thread before the
    // object does. It is active exactly as long as this object lives, so the scope in Run_Check
    // decides how long input is blocked.
    explicit Check_Input_Block(TabMain *main) : main_(main) { qApp->installEventFilter(this); }
    ~Check_Input_Block() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            if (!In_Main_Window(watched))
                return false;
            event->accept();  // no shortcut fires; the key press itself is eaten below
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        // Returning true drops the event. Types not listed, such as painting and timers, pass, so
        // the window still redraws during a check. Close requests pass as well and are refused in
        // closeEvent.
        case QEvent::Drop: return In_Main_Window(watched);
        default: return false;
        }
    }

private:
    // A widget of the main window, or an action or shortcut of one; the
    // pop-up menus of its menu bar count as its own.
    bool In_Main_Window(QObject *object) const
    {
        // The window may be destroyed while the check runs; from then on nothing is held back.
        if (!main_)
            return false;
        QObject *o = object;
        QWidget *w = nullptr;
        // Actions and shortcuts are no widgets, so the search climbs to the nearest parent that is
        // one. An object without a widget above it leaves w null, and its event is let through.
        while (o && !(w = qobject_cast<QWidget *>(o)))
            o = o->parent();
        // An open menu is a window of its own, so window() would return the menu and not the main
        // window. Climbing from menu to parent covers submenus too. A dialog is no QMenu, so the
        // climb stops there and the dialog keeps its input even when the main window is its
        // parent.
        while (w && w->isWindow() && qobject_cast<QMenu *>(w) && w->parentWidget())
            w = w->parentWidget();
        return w && w->window() == main_;
    }

    QPointer<TabMain> main_;
};

QAction *Add_Item(QMenu *menu, QVector<QAction *> &items, const Item_Def &def)
{
    QAction *a = nullptr;
    if (QString::fromUtf8(def.caption) == QLatin1String("-")) {
        a = menu->addSeparator();
    } else {
        a = menu->addAction(QString::fromUtf8(def.caption));
    }
    a->setVisible(!def.hidden);
    a->setProperty("command", def.command);
    // Separators are stored too, so an item's index equals its position in the table that made it.
    // The click handlers and Follow_Form_State rely on these numbers.
    items.push_back(a);
    return a;
}

}  // namespace

// ---------------------------------------------------------------------------
// The window.

TabMain::TabMain(QWidget *parent) : QMainWindow(parent)
{
    // Only the first window registers itself. This comes before the menus and toolbar exist, so
    // the methods reached through the listener have to cope with a null toolbar and empty item
    // lists.
    if (!g_main) {
        // Hooks run while loading may already ask for it.
        g_main = this;
        Set_Main_Face(this);
        Set_Plugged_Listener([this](const QString &command) { Refresh_Command_State(command); });
    }
    connect(&Shown_Form(), &Form_State::Changed, this, &TabMain::Follow_Form_State);
    // Closing also deletes the window, so callers should fetch it again through
    // Main_Window_If_Loaded() and not keep a plain pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("TabMain"));
    setWindowTitle(QStringLiteral("Quarnel"));
    setWindowIcon(QIcon(Shell_Icon(QStringLiteral("quarnel.png"))));

    area_ = new Workspace_Area(this);
    area_->setObjectName(QStringLiteral("MDIClient"));
    setCentralWidget(area_);

    Build_Menus();
    Build_Toolbar();
    Build_Status_Bar();
    Refresh_Command_State();
    // Comes last because it writes to the status panels and runs a hook that may use the finished
    // window.
    Load();
}

TabMain::~TabMain()
{
    // A window that is not the registered one must not withdraw the registration of another. The
    // listener holds this window's address, so leaving it installed would let a later registration
    // call into a destroyed object.
    if (Main_Face() == this) {
        Set_Main_Face(nullptr);
        Set_Plugged_Listener(nullptr);
    }
    // These are plain pointers that do not clear themselves; other code would otherwise use a
    // destroyed window as a parent.
    if (Main_hWnd == this)
        Main_hWnd = nullptr;
    if (Xml_Owner_hWnd == this)
        Xml_Owner_hWnd = nullptr;
}

void TabMain::Build_Toolbar()
{
    toolbar_ = new QToolBar(QStringLiteral("Toolbar"), this);
    toolbar_->setObjectName(QStringLiteral("Toolbar"));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setIconSize(QSize(32, 32));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar_->toggleViewAction()->setVisible(false);
    // Without this a right click on the toolbar or menu bar would bring up the standard menu of
    // QMainWindow for showing and hiding toolbars.
    setContextMenuPolicy(Qt::NoContextMenu);
    addToolBar(Qt::TopToolBarArea, toolbar_);

    for (const Button_Def &def : Button_Defs()) {
        const QString key = QString::fromLatin1(def.key);
        auto *a = new QAction(QIcon(Shell_Icon(QLatin1String(def.image) + QStringLiteral(".png"))),
                              QString::fromUtf8(def.caption), this);
        a->setObjectName(key);
        a->setData(key);
        a->setToolTip(QString::fromUtf8(def.tip));
        // A checkable action flips its own state before it reports the click. A released button
        // thus arrives with checked true and is set back to false first; only then does the
        // command run, so a pressed state set by the command stays. setChecked does not emit
        // triggered, so the handler is not entered again.
        a->setCheckable(true);  // "pressed" while its window is open
        a->setProperty("command", def.command);
        connect(a, &QAction::triggered, this, [this, a, key](bool checked) {
            // Pressing a button must not change its pressed state: the
            // windows set it themselves while they are open.
            a->setChecked(!checked);
            Toolbar_ButtonClick(key);
        });
        toolbar_->addAction(a);
        // Compares addresses, so the last button gets no separator after it even if its entry asks
        // for one.
        if (def.groupEnds && &def != &Button_Defs().back())
            toolbar_->addSeparator();
    }
}

void TabMain::Build_Menus()
{
    QMenuBar *bar = menuBar();

    // Must be called after all items of a menu have been added, since it connects only what the
    // list holds at that moment. Each connection keeps its own copy of the index, which is the
    // number the click method receives.
    auto connectArray = [this](const QVector<QAction *> &items, void (TabMain::*click)(int)) {
        for (int i = 0; i < items.size(); ++i) {
            QAction *a = items[i];
            if (a->isSeparator())
                continue;
            connect(a, &QAction::triggered, this, [this, a, i, click](bool checked) {
                if (a->isCheckable())
                    a->setChecked(!checked);  // check marks are set by code only
                (this->*click)(i);
            });
        }
    };

    // Follow_Form_State addresses positions 0, 2, 3, 5 and 6 of this list by number, and
    // MENU_DJ_Click also uses 8. Inserting or removing an entry, even a separator, shifts the
    // later ones and needs both methods changed.
    menuDj_ = bar->addMenu(QStringLiteral("日常登记(&R)"));
    menuDj_->setObjectName(QStringLiteral("MENU_DJ1"));
    for (const Item_Def &d : {
             Item_Def{"固体停办资源储量登记(&R)", kFormWindow},
             Item_Def{"-", kSep},
             Item_Def{"保存(&S)", kRecord},
             Item_Def{"删除(&D)", kRecord},
             Item_Def{"-", kSep},
             Item_Def{"打印(&P)", kRecord},
             Item_Def{"批量打印", kRecord},
             Item_Def{"-", kSep},
             Item_Def{"退出(&E)", kAlways},
         })
        Add_Item(menuDj_, itemsDj_, d);
    connectArray(itemsDj_, &TabMain::MENU_DJ_Click);

    // The last three entries are hidden but still take positions 8 to 10, so the numbers in
    // MENU_DATA_Click count them.
    menuData_ = bar->addMenu(QStringLiteral("数据交换(&D)"));
    menuData_->setObjectName(QStringLiteral("MENU_DATA1"));
    for (const Item_Def &d : {
             Item_Def{"按登记号数据库导出(&E)", QStringLiteral("DataExport")},
             Item_Def{"按行政区数据库导出(&X)", QStringLiteral("DataExportXzq")},
             Item_Def{"按登记号数据导出XML(&O)", QStringLiteral("DataXmlExport")},
             Item_Def{"-", kSep},
             Item_Def{"按登记号数据库导入(&I)", QStringLiteral("DataImport")},
             Item_Def{"按行政区数据库导入(&Z)", QStringLiteral("DataImportXzq")},
             Item_Def{"全部导入(&A)", QStringLiteral("DataImportAll")},
             Item_Def{"导入XML数据(&P)", QStringLiteral("xmlimport")},
             Item_Def{"-", kSep, true},
             Item_Def{"数据检查(&C)", QStringLiteral("DataCheck"), true},
             Item_Def{"数据检查2(&C)", QStringLiteral("FrmCheckData"), true},
         })
        Add_Item(menuData_, itemsData_, d);
    connectArray(itemsData_, &TabMain::MENU_DATA_Click);

    // 数据检查 at 9 and 定制指标 at 10 share one availability class and are enabled together;
    // MENU_ELSE_Click tells them apart by index and passes mode 1 or 2.
    menuElse_ = bar->addMenu(QStringLiteral("数据维护(&E)"));
    menuElse_->setObjectName(QStringLiteral("MENU_ELSE1"));
    for (const Item_Def &d : {
             Item_Def{"数据词表(&D)", QStringLiteral("FrmCode")},
             Item_Def{"-", kSep},
             Item_Def{"参数设置", QStringLiteral("FrmPara")},
             Item_Def{"-", kSep},
             Item_Def{"系统设置", QStringLiteral("FrmSysView")},
             Item_Def{"-", kSep},
             Item_Def{"按行政区删除", QStringLiteral("DBDelete")},
             Item_Def{"按登记号删除", QStringLiteral("DataDelete")},
             Item_Def{"-", kSep},
             Item_Def{"数据检查", kDataCheck},
             Item_Def{"定制指标", kDataCheck},
             Item_Def{"-", kSep},
             Item_Def{"清理错误的矿石类型和品级", QStringLiteral("FrmClearLX_PJ")},
             Item_Def{"数据修改", QStringLiteral("DataModification")},
         })
        Add_Item(menuElse_, itemsElse_, d);
    connectArray(itemsElse_, &TabMain::MENU_ELSE_Click);

    menuHelp_ = bar->addMenu(QStringLiteral("帮助(&H)"));
    menuHelp_->setObjectName(QStringLiteral("MENU_HELP1"));
    for (const Item_Def &d : {
             Item_Def{"目录和索引(&C)", kAlways},
             Item_Def{"-", kSep},
             Item_Def{"关于Quarnel(&A)...", QStringLiteral("About")},
         })
        Add_Item(menuHelp_, itemsHelp_, d);
    connectArray(itemsHelp_, &TabMain::MENU_HELP_Click);

    // The two pop-up menus are never part of the menu bar.
    editMenu_ = new QMenu(QStringLiteral("编辑"), this);
    editMenu_->setObjectName(QStringLiteral("EDIT_MENU"));
    // Refresh_Command_State does not walk the lists of the two pop-up menus, so a change in what
    // is plugged in leaves their items alone.
    for (const char *c : {"追加(&A)", "插入(&I)", "删除(&Y)", "-", "剪切(&T)", "复制(&C)", "粘贴(&P)"})
        Add_Item(editMenu_, itemsEdit_, Item_Def{c, kAlways});
    connectArray(itemsEdit_, &TabMain::E_MENU_Click);

    drawMenu_ = new QMenu(QStringLiteral("设置"), this);
    drawMenu_->setObjectName(QStringLiteral("draw"));
    for (const char *c : {"填充", "显示拐点", "显示标识", "-", "全部显示", "仅矿权", "仅储量"}) {
        QAction *a = Add_Item(drawMenu_, itemsDraw_, Item_Def{c, kAlways});
        if (!a->isSeparator())
            a->setCheckable(true);
    }
    connectArray(itemsDraw_, &TabMain::Draw_para_Click);
}

void TabMain::Build_Status_Bar()
{
    sbar_ = statusBar();
    sbar_->setObjectName(QStringLiteral("SBar"));
    sbar_->setSizeGripEnabled(true);
    for (int i = 0; i < 3; ++i) {
        auto *l = new QLabel(sbar_);
        l->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setContentsMargins(4, 0, 4, 0);
        // The array counts from 0 while the panels are named and addressed from 1: index 0 holds
        // Panel1.
        panels_[i] = l;
    }
    panels_[0]->setMinimumWidth(220);
    panels_[2]->setMinimumWidth(150);
    // Lets the user select the database path with the mouse and copy it.
    panels_[1]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    sbar_->addWidget(panels_[0], 1);
    sbar_->addWidget(panels_[1], 3);
    // A permanent widget stays visible when the status bar shows a temporary message, which hides
    // the ordinary ones.
    sbar_->addPermanentWidget(panels_[2], 0);
    panels_[0]->setText(Idle_Task_Text());
}

// Loading, in the order the other windows rely on.
void TabMain::Load()
{
    Set_Panel_Text(3, Chinese_Date_Text(QDate::currentDate()));
    // A window just loaded holds no form window: nothing to save, delete or print.
    Shown_Form().Clear_Commands();
    // Called directly so that the buttons are right even if clearing the record changed nothing
    // and no signal came.
    Follow_Form_State();
    Set_Panel_Text(2, DB_Full_Path());
    Main_hWnd = this;
    // The hook runs after the panels are filled and Main_hWnd is set, so it may use both.
    if (const auto hook = Main_Window_Load_Hook())
        hook(this);
}

void TabMain::Refresh_Command_State() { Refresh_Command_State(QString()); }

// An empty name updates every class, any other only the actions that carry exactly that class.
// Separators, record commands and constantly available items are passed over.
void TabMain::Refresh_Command_State(const QString &only)
{
    auto apply = [&only](QAction *a) {
        const QString command = a->property("command").toString();
        if (a->isSeparator() || command == kRecord || command == kAlways)
            return;
        if (!only.isEmpty() && command != only)
            return;
        a->setEnabled(Available(command));
    };
    for (QAction *a : toolbar_ ? toolbar_->actions() : QList<QAction *>())
        apply(a);
    for (const auto *items : {&itemsDj_, &itemsData_, &itemsElse_, &itemsHelp_})
        for (QAction *a : *items)
            apply(a);
    // Needed for 批量打印 as well: it has the record class and is skipped above, yet it also depends
    // on FrmPrintMany being plugged in, which is tested in Follow_Form_State.
    Follow_Form_State();
}

void TabMain::Follow_Form_State()
{
    const Form_State &state = Shown_Form();
    const bool save = state.Can_Save(), del = state.Can_Delete(), print = state.Can_Print();
    for (const auto &[key, on] : {std::pair{"SAVE", save}, std::pair{"DEL", del}, std::pair{"PRINT", print}})
        if (QAction *a = Button(QString::fromLatin1(key)))
            a->setEnabled(on);
    // The form record can report a change before Build_Menus has run; there are no items to
    // address then.
    if (itemsDj_.isEmpty())
        return;
    // NEW and the menu item that opens the form window change as the form
    // window opens and closes; plugging a part in leaves them as they are.
    if (state.Form_Open() != formOpenShown_) {
        formOpenShown_ = state.Form_Open();
        if (QAction *a = Button(QStringLiteral("NEW")))
            a->setChecked(formOpenShown_);
        MENU_DJ(0)->setEnabled(!formOpenShown_ && Available(kFormWindow));
    }
    MENU_DJ(2)->setEnabled(save);
    MENU_DJ(3)->setEnabled(del);
    MENU_DJ(5)->setEnabled(print);
    // Needs both a registration that may be printed and a plugged-in window, unlike item 5, which
    // follows the record alone.
    MENU_DJ(6)->setEnabled(print && Available(QStringLiteral("FrmPrintMany")));
}

// Gives null for an unknown key and while the toolbar is not built yet, so every caller tests the
// result.
QAction *TabMain::Button(const QString &key) const
{
    if (!toolbar_)
        return nullptr;
    for (QAction *a : toolbar_->actions())
        if (!a->isSeparator() && a->data().toString() == key)
            return a;
    return nullptr;
}

QStringList TabMain::Button_Keys()
{
    QStringList keys;
    for (const Button_Def &d : Button_Defs())
        keys << QString::fromLatin1(d.key);
    return keys;
}

bool TabMain::Button_Enabled(const QString &key) const
{
    QAction *a = Button(key);
    return a && a->isEnabled();
}

void TabMain::Set_Button_Enabled(const QString &key, bool enabled)
{
    // These three change the shared record and not the button, so that button and menu item move
    // together through Follow_Form_State. A state set directly on the button would be overwritten
    // the next time that method runs.
    if (key == QLatin1String("SAVE"))
        Shown_Form().Set_Can_Save(enabled);
    else if (key == QLatin1String("DEL"))
        Shown_Form().Set_Can_Delete(enabled);
    else if (key == QLatin1String("PRINT"))
        Shown_Form().Set_Can_Print(enabled);
    else if (QAction *a = Button(key))
        a->setEnabled(enabled);
}

bool TabMain::Button_Pressed(const QString &key) const
{
    QAction *a = Button(key);
    return a && a->isChecked();
}

void TabMain::Set_Button_Pressed(const QString &key, bool pressed)
{
    if (QAction *a = Button(key))
        a->setChecked(pressed);
}

// Any number outside 1 to 3 gives null: reading such a panel returns an empty text and writing to
// it does nothing.
QLabel *TabMain::Panel(int panel) const { return panel >= 1 && panel <= 3 ? panels_[panel - 1] : nullptr; }

QString TabMain::Panel_Text(int panel) const
{
    QLabel *l = Panel(panel);
    return l ? l->text() : QString();
}

void TabMain::Set_Panel_Text(int panel, const QString &text)
{
    if (QLabel *l = Panel(panel))
        l->setText(text);
}

// repaint() draws at once, while update() would wait for the event loop, which a long piece of
// work does not reach.
void TabMain::Paint_Status_Bar() { sbar_->repaint(); }

int TabMain::Toolbar_Height() const { return toolbar_ ? toolbar_->height() : 0; }

int TabMain::Status_Bar_Height() const { return sbar_ ? sbar_->height() : 0; }

// ---------------------------------------------------------------------------
// Commands.

void TabMain::Open(const QString &name)
{
    const Command_Opener open = Command_Of(name);  // a copy: the table may change while it runs
    if (open)
        open();
}

void TabMain::Show_Form_Window()
{
    // A form window that is already shown, even minimised, is brought to the front instead of
    // making a second one. A hidden one does not count, and the factory is asked again.
    if (formSub_ && !formSub_->isHidden()) {
        if (formSub_->isMinimized())
            formSub_->showNormal();
        area_->setActiveSubWindow(formSub_);
        formSub_->raise();
        return;
    }
    const Form_Window_Factory make = Form_Window_Factory_In_Use();
    if (!make)
        return;
    QWidget *w = make(area_);
    if (!w)
        return;
    // The factory may return the subwindow itself, a widget already inside one, or a plain widget.
    // The first two are used as they are; only a plain widget is wrapped here, and only that
    // wrapper is told to delete itself on closing.
    QMdiSubWindow *sub = qobject_cast<QMdiSubWindow *>(w);
    if (!sub)
        sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    if (!sub) {
        sub = area_->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
    }
    formSub_ = sub;
    sub->show();
    area_->setActiveSubWindow(sub);
}

void TabMain::Save_Sequence()
{
    // Works on a copy of the hooks, so a hook that changes the table while it runs does not
    // destroy the function being executed.
    const Record_Store_Hooks record = Record_Hooks();
    if (!record.Check_And_Save_DJ || !record.Check_And_Save_DJ())
        return;  // the check or the save has reported the problem
    const Form_Window_Hooks form = Form_Hooks();
    // The navigator is rebuilt only when one of the fields it depends on was edited. The mark is
    // cleared after the rebuild, so the rebuild itself can still see it.
    if (form.Nav_Refresh && form.Nav_Refresh()) {
        if (form.cobNavigate_Click)
            form.cobNavigate_Click();
        if (form.Clear_Nav_Refresh)
            form.Clear_Nav_Refresh();
    }
}

void TabMain::Print_Command()
{
    // Tested before the panel text is set; otherwise the status bar would announce printing
    // although no window opens.
    if (!Available(QStringLiteral("FrmPrintSelect")))
        return;
    Set_Panel_Text(1, QStringLiteral("打印输出登记书..."));
    Open(QStringLiteral("FrmPrintSelect"));
}

void TabMain::Run_Check(int mode)
{
    const Data_Check_Runner run = Data_Check_Runner_In_Use();
    if (!run)
        return;
    // A call while a check runs must not touch the flag, the button or the input block. Otherwise
    // its return would release the window while the outer check is still at work.
    if (checkRunning_) {
        run(mode, QStringLiteral("登记库停办"));  // refused by the runner itself
        return;
    }
    // The check blocks the program: nothing else runs until it ends.
    QPointer<TabMain> self(this);
    checkRunning_ = true;
    Set_Button_Pressed(QStringLiteral("CHECK"), true);
    {
        // The inner braces end the block as soon as the runner returns, before the button is
        // released.
        Check_Input_Block block(this);
        run(mode, QStringLiteral("登记库停办"));
    }
    // The window may have been destroyed during the check; no member may be touched after that.
    if (!self)
        return;
    checkRunning_ = false;
    Set_Button_Pressed(QStringLiteral("CHECK"), false);
}

// Does not test whether the button is enabled, so a call from code also runs a disabled command;
// the hooks and openers then decide. An unknown key does nothing.
void TabMain::Toolbar_ButtonClick(const QString &key)
{
    if (key == QLatin1String("NEW")) {
        Show_Form_Window();
    } else if (key == QLatin1String("EXPORT")) {
        Open(QStringLiteral("DataExportXzq"));
    } else if (key == QLatin1String("IMPORT")) {
        Open(QStringLiteral("DataImportXzq"));
    } else if (key == QLatin1String("CHECK")) {
        Run_Check(1);  // released when it returns
    } else if (key == QLatin1String("SAVE")) {
        Save_Sequence();
    } else if (key == QLatin1String("DEL")) {
        // The navigator is rebuilt after a deletion only: answered 取消 (or
        // failed), the deletion changes nothing, and a rebuild would reload
        // the registration shown and drop its unsaved edits.
        const Record_Store_Hooks record = Record_Hooks();
        if (!record.Delete_DJ_Data || !record.Delete_DJ_Data())
            return;
        const Form_Window_Hooks form = Form_Hooks();
        if (form.cobNavigate_Click)
            form.cobNavigate_Click();
    } else if (key == QLatin1String("INSERT")) {
        Open(QStringLiteral("Frm引用占用"));
    } else if (key == QLatin1String("PRINT")) {
        Print_Command();  // no printer test here: the print window refuses itself
    } else if (key == QLatin1String("CODE")) {
        Open(QStringLiteral("FrmCode"));
    } else if (key == QLatin1String("PARA")) {
        Open(QStringLiteral("FrmPara"));
    } else if (key == QLatin1String("SYS")) {
        Open(QStringLiteral("FrmSysView"));
    } else if (key == QLatin1String("EXIT")) {
        // Only asks for closing: closeEvent can still refuse because of a running check or the
        // form window.
        close();
    } else if (key == QLatin1String("HELP")) {
        Show_Help();
    }
}

void TabMain::MENU_DJ_Click(int index)
{
    // The cases are positions in the menu list; 1, 4 and 7 are separators and have no case.
    switch (index) {
    case 0: Show_Form_Window(); break;
    case 2: Save_Sequence(); break;
    case 3:
        // The deletion updates the navigator list itself: no rebuild here.
        if (const auto del = Record_Hooks().Delete_DJ_Data)
            del();
        break;
    case 5:
        if (Printer_Count == 0) {
            Msg_Box(QStringLiteral("没有安装任何打印机，无法执行打印操作..."), vbOKOnly + vbCritical,
                    QStringLiteral("错误"));
            break;
        }
        Print_Command();
        break;
    case 6: Open(QStringLiteral("FrmPrintMany")); break;
    case 8: close(); break;
    default: break;
    }
}

void TabMain::MENU_DATA_Click(int index)
{
    // Keys 3 and 8 are absent because separators stand there.
    static const QHash<int, QString> windows = {
        {0, QStringLiteral("DataExport")}, {1, QStringLiteral("DataExportXzq")}, {2, QStringLiteral("DataXmlExport")},
        {4, QStringLiteral("DataImport")}, {5, QStringLiteral("DataImportXzq")}, {6, QStringLiteral("DataImportAll")},
        {7, QStringLiteral("xmlimport")},  {9, QStringLiteral("DataCheck")},     {10, QStringLiteral("FrmCheckData")},
    };
    Xml_Owner_hWnd = this;
    if (windows.contains(index))
        Open(windows.value(index));
}

void TabMain::MENU_ELSE_Click(int index)
{
    static const QHash<int, QString> windows = {
        {0, QStringLiteral("FrmCode")},           {2, QStringLiteral("FrmPara")},
        {4, QStringLiteral("FrmSysView")},        {6, QStringLiteral("DBDelete")},
        {7, QStringLiteral("DataDelete")},        {12, QStringLiteral("FrmClearLX_PJ")},
        {13, QStringLiteral("DataModification")},
    };
    if (index == 9 || index == 10)
        Run_Check(index == 9 ? 1 : 2);
    else if (windows.contains(index))
        Open(windows.value(index));
}

void TabMain::MENU_HELP_Click(int index)
{
    if (index == 0)
        Show_Help();
    else if (index == 2)
        Open(QStringLiteral("About"));
}

void TabMain::E_MENU_Click(int index)
{
    // The separator is item 3, so 剪切, 复制 and 粘贴 keep their own index.
    int action = 0;
    // The first three items count from 1 because 0 means no action: 追加 0 becomes 1, 插入 1 becomes 2
    // and 删除 2 becomes 3. 剪切 at 4, 复制 at 5 and 粘贴 at 6 then follow on without a gap.
    if (index >= 0 && index <= 2)
        action = index + 1;
    else if (index >= 4 && index <= 6)
        action = index;
    if (action == 0)
        return;
    const Form_Window_Hooks form = Form_Hooks();
    // The action has to be stored before the focus moves, because the grid carries out the stored
    // command when it receives the focus.
    if (form.Set_Edit_Action)
        form.Set_Edit_Action(action);
    if (form.Focus_Edit_Grid)
        form.Focus_Edit_Grid();
}

void TabMain::Draw_para_Click(int index)
{
    if (const auto click = Form_Hooks().Draw_para_Click)
        click(index);
}

void TabMain::closeEvent(QCloseEvent *event)
{
    // The running check still uses the window and the database.
    if (checkRunning_) {
        // This test comes before the form window is asked to close, so a refused closing leaves
        // the form untouched.
        event->ignore();
        Msg_Box(Data_Check_Busy_Text(), vbOKOnly + vbInformation, QStringLiteral("提示"));
        return;
    }
    // The form window closes first; it may ask to save and cancel the closing.
    if (formSub_ && !formSub_->isHidden() && !formSub_->close()) {
        // close() returns false when the form window refused; the main window then stays open too.
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

// ---------------------------------------------------------------------------

TabMain *Main_Window()
{
    // The result of new is not kept because the constructor sets g_main, and closing deletes the
    // window. A hook that calls this during loading gets the window being loaded and not a second
    // one.
    if (!g_main)
        new TabMain;  // sets g_main first thing
    return g_main;
}

TabMain *Main_Window_If_Loaded() { return g_main; }

void Show_Main_Window()
{
    Install_Help_Key();
    TabMain *w = Main_Window();
    // Fill the screen even where no window manager maximises windows.
    if (QScreen *screen = w->screen())
        w->setGeometry(screen->availableGeometry());
    w->showMaximized();
}

// Deletes at once without a close event, so neither a running check nor the form window can object
// and nobody is asked to save. With no window loaded it does nothing.
void Destroy_Main_Window() { delete g_main.data(); }
