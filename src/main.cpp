#include <QApplication>
#include <QMainWindow>

#include "common/program_folder.h"
#include "platform/app_init.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Set_Program_Folder(QCoreApplication::applicationDirPath());
    Init_Application_Look();
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Quarnel"));
    w.showMaximized();
    return app.exec();
}
