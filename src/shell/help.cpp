/*
 * Opens the help guide on F1 through an event filter on the application object, or directly
 * through Show_Help.
 */
#include "shell/help.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>

#include "common/program_folder.h"
#include "platform/msgbox.h"
#include "platform/viewer.h"
#include "services/globals.h"

namespace {

// F1 anywhere: the first widget that sees the key opens the help.
class Help_Key_Filter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // An application-wide filter also sees events sent to objects that are not widgets; these
        // pass through untouched.
        if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
            auto *key = static_cast<QKeyEvent *>(event);
            // Shift+F1 and other combinations are left to the widget.
            if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
                Show_Help();
                // Returning true ends delivery, so the key does not travel on to parent widgets
                // and open the help again.
                return true;
            }
        }
        return false;
    }
};

}  // namespace

QString Help_File_Path() { return Help_File.isEmpty() ? Program_File(Help_File_Name) : Help_File; }

void Show_Help()
{
    const QString path = Help_File_Path();
    if (!QFileInfo::exists(path)) {
        Msg_Box(QStringLiteral("找不到帮助文件：") + path, vbOKOnly + vbExclamation, QStringLiteral("提示"));
        return;
    }
    if (!Open_In_Viewer(path))
        Msg_Box(QStringLiteral("无法打开帮助文件：") + path, vbOKOnly + vbExclamation, QStringLiteral("提示"));
}

void Install_Help_Key()
{
    static Help_Key_Filter *filter = nullptr;
    // Without an application object nothing is recorded, so a later call can still install the
    // filter.
    if (filter || !qApp)
        return;
    filter = new Help_Key_Filter(qApp);
    qApp->installEventFilter(filter);
}
