/*
 * Keeps what the feature folders plug in and the pointer to the loaded main window, all in static
 * storage. Registering an opener, the form factory or the check runner stores it first and then
 * tells the one listener its availability class, so the listener already reads the new state. The
 * hook tables are handed out by reference and filled in place, which tells nobody.
 */
#include "shell/window_hooks.h"

#include <QHash>
#include <QtGlobal>

QWidget *Main_hWnd = nullptr;
QWidget *Xml_Owner_hWnd = nullptr;

namespace {

// Register_Command accepts these names and no others, so a new window needs its name here before
// it can be plugged in.
const QStringList &Window_Names()
{
    static const QStringList names = {
        QStringLiteral("FrmCode"),       QStringLiteral("FrmPara"),          QStringLiteral("FrmSysView"),
        QStringLiteral("About"),         QStringLiteral("DataExport"),       QStringLiteral("DataExportXzq"),
        QStringLiteral("DataXmlExport"), QStringLiteral("xmlimport"),        QStringLiteral("DataImport"),
        QStringLiteral("DataImportXzq"), QStringLiteral("DataImportAll"),    QStringLiteral("DBDelete"),
        QStringLiteral("DataDelete"),    QStringLiteral("DataModification"), QStringLiteral("DataCheck"),
        QStringLiteral("FrmCheckData"),  QStringLiteral("FrmClearLX_PJ"),    QStringLiteral("FrmPrintSelect"),
        QStringLiteral("FrmPrintMany"),  QStringLiteral("Frm引用占用"),
    };
    return names;
}

struct Plugged {
    QHash<QString, Command_Opener> openers;
    Form_Window_Factory factory;
    Data_Check_Runner runner;
    Record_Store_Hooks record;
    Form_Window_Hooks form;
    std::function<void(QWidget *)> loadHook;
};

// Made on the first call, so a registration made during static initialisation finds it ready
// whatever the order of the source files.
Plugged &Plug()
{
    static Plugged p;
    return p;
}

// The loaded main window; not part of what the tests reset.
Main_Window_Face *g_face = nullptr;
// Kept outside Plugged, so a reset does not cut off the listener and can still report itself to
// it.
std::function<void(const QString &)> &Listener()
{
    static std::function<void(const QString &)> listener;
    return listener;
}

void Tell_Plugged(const QString &command)
{
    // Calls a copy, so the listener may be replaced or cleared while it runs.
    if (const auto listener = Listener())
        listener(command);
}

}  // namespace

Main_Window_Face *Main_Face() { return g_face; }

void Set_Main_Face(Main_Window_Face *face) { g_face = face; }

QWidget *Main_Window_Widget() { return g_face ? g_face->Window() : nullptr; }

void Register_Command(const QString &name, Command_Opener open)
{
    if (!Window_Names().contains(name)) {
        qWarning("Register_Command: no command opens a window named %s", qPrintable(name));
        Q_ASSERT_X(false, "Register_Command", qPrintable(name));
        // Q_ASSERT_X vanishes in release builds; there this return keeps the unknown name out of
        // the table.
        return;
    }
    // An empty opener removes the entry instead of being stored, so a name found in the table can
    // be called.
    if (open)
        Plug().openers.insert(name, std::move(open));
    else
        Plug().openers.remove(name);
    Tell_Plugged(name);
}

void Unregister_Command(const QString &name) { Register_Command(name, nullptr); }

bool Command_Registered(const QString &name) { return Plug().openers.contains(name); }

Command_Opener Command_Of(const QString &name) { return Plug().openers.value(name); }

QStringList Command_Names() { return Window_Names(); }

void Set_Form_Window_Factory(Form_Window_Factory make)
{
    Plug().factory = std::move(make);
    Tell_Plugged(Form_Window_Command());
}

const Form_Window_Factory &Form_Window_Factory_In_Use() { return Plug().factory; }

void Set_Data_Check_Runner(Data_Check_Runner run)
{
    Plug().runner = std::move(run);
    Tell_Plugged(Data_Check_Command());
}

const Data_Check_Runner &Data_Check_Runner_In_Use() { return Plug().runner; }

void Set_Plugged_Listener(std::function<void(const QString &)> listener) { Listener() = std::move(listener); }

Record_Store_Hooks &Record_Hooks() { return Plug().record; }

bool Confirm_Leave_Shown_DJ()
{
    const auto confirm = Plug().record.Confirm_Leave_DJ;
    return !confirm || confirm();
}

Form_Window_Hooks &Form_Hooks() { return Plug().form; }

void Set_Main_Window_Load_Hook(std::function<void(QWidget *)> hook) { Plug().loadHook = std::move(hook); }

const std::function<void(QWidget *)> &Main_Window_Load_Hook() { return Plug().loadHook; }

void Reset_Main_Window_Hooks()
{
    Plug() = Plugged{};
    // The empty name stands for every class, so the listener checks all its commands again.
    Tell_Plugged(QString());
}
