#include "shell/dialog_convention.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

#include "shell/window_hooks.h"

namespace {

// Lives as a child of the dialog: it follows the dialog's showing and hiding,
// and puts things back if the dialog is destroyed while still shown.
class Dialog_Convention_Filter : public QObject {
public:
    Dialog_Convention_Filter(QDialog *dialog, QString taskText, QString buttonKey, Task_Text_On_Close onClose)
        : QObject(dialog), dialog_(dialog), task_(std::move(taskText)), key_(std::move(buttonKey)), onClose_(onClose)
    {
        dialog->installEventFilter(this);
    }
    ~Dialog_Convention_Filter() override
    {
        if (open_)
            Closed();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != dialog_ || event->spontaneous())
            return false;  // minimising and restoring do not open or close it
        if (event->type() == QEvent::Show && !open_) {
            Center_On_Screen(dialog_);
            Opened();
        } else if (event->type() == QEvent::Hide && open_) {
            Closed();
        }
        return false;
    }

private:
    void Opened()
    {
        open_ = true;
        if (Main_Window_Face *w = Main_Face()) {
            if (!task_.isEmpty())
                w->Set_Panel_Text(1, task_);
            if (!key_.isEmpty())
                w->Set_Button_Pressed(key_, true);
        }
    }
    void Closed()
    {
        open_ = false;
        if (Main_Window_Face *w = Main_Face()) {
            if (!task_.isEmpty() && onClose_ == Task_Text_On_Close::Idle)
                w->Set_Panel_Text(1, Idle_Task_Text());
            if (!key_.isEmpty())
                w->Set_Button_Pressed(key_, false);
        }
    }

    QDialog *dialog_;
    QString task_;
    QString key_;
    Task_Text_On_Close onClose_;
    bool open_ = false;
};

}  // namespace

void Apply_Dialog_Convention(QDialog *dialog, const QString &taskText, const QString &buttonKey,
                             Task_Text_On_Close onClose)
{
    if (!dialog)
        return;
    new Dialog_Convention_Filter(dialog, taskText, buttonKey, onClose);
}

void Center_On_Screen(QWidget *window)
{
    if (!window)
        return;
    QScreen *screen = nullptr;
    if (Main_Window_Face *w = Main_Face())
        screen = w->Window()->screen();
    if (!screen)
        screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame is known once the window has been shown; before that the
    // client size stands in for it.
    const QRect frame = window->frameGeometry();
    const QSize size = frame.isValid() ? frame.size() : window->size();
    window->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

Status_Task::Status_Task(const QString &taskText)
{
    if (Main_Window_Face *w = Main_Face())
        w->Set_Panel_Text(1, taskText);
}

Status_Task::~Status_Task()
{
    if (Main_Window_Face *w = Main_Face())
        w->Set_Panel_Text(1, Idle_Task_Text());
}

// The resource initialiser is a global function, so it is called from here,
// outside any namespace.
QPixmap Shell_Icon(const QString &file)
{
    static const bool ready = [] {
        Q_INIT_RESOURCE(shell);
        return true;
    }();
    Q_UNUSED(ready);
    return QPixmap(QStringLiteral(":/shell/") + file);
}
