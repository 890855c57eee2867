#include <QApplication>

#include "app/program_parts.h"
#include "common/program_folder.h"
#include "platform/access_progress.h"
#include "platform/app_init.h"
#include "shell/startup.h"
#include "window/main_window.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Set_Program_Folder(QCoreApplication::applicationDirPath());
    Init_Application_Look();
    Install_Access_Progress_Bar();
    Install_Access_Shortfall_Question();
    // Start-up has shown why it cannot go on; no window is loaded.
    if (Run_Startup() == Startup_End)
        return 1;
    Install_Program_Parts();
    Show_Main_Window();
    return app.exec();
}
