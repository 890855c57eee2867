#pragma once
// The convention every dialog of the program follows while it is open:
//  - it is centred on the screen when it shows;
//  - its task text stands in panel 1 of the main window's status bar, and
//    "待命..." is put back when it closes;
//  - its toolbar button (by key) is shown pressed, and released when it closes.
// A dialog gets all three with one line in its constructor:
//     Apply_Dialog_Convention(this, QStringLiteral("数据库导出..."), QStringLiteral("EXPORT"));
// An empty task text leaves panel 1 alone; an empty key presses no button.
// Nothing happens to the status bar or the toolbar while the main window is
// not loaded (a dialog tested on its own).
#include <QPixmap>
#include <QString>

class QDialog;
class QWidget;

// Keep: the task text stays in panel 1 after the dialog closes, until another
// window changes it (the mineral rows dialog and the region-code replacement
// leave their task text standing).
enum class Task_Text_On_Close { Idle, Keep };
void Apply_Dialog_Convention(QDialog *dialog, const QString &taskText, const QString &buttonKey = QString(),
                             Task_Text_On_Close onClose = Task_Text_On_Close::Idle);

// Moves a top-level window to the centre of its screen's available area (the
// main window's screen when it is loaded).
void Center_On_Screen(QWidget *window);

// The status text of a piece of work that runs without a dialog of its own:
// panel 1 shows the text for the guard's lifetime, then "待命...".
class Status_Task {
public:
    explicit Status_Task(const QString &taskText);
    ~Status_Task();
    Status_Task(const Status_Task &) = delete;
    Status_Task &operator=(const Status_Task &) = delete;
};

// A picture of the program's own (":/shell/<file>"), for a dialog's banner;
// the resources are made ready on first use.
QPixmap Shell_Icon(const QString &file);
