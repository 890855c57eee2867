#include "export/export_dialogs.h"

#include "export/export_by_number.h"
#include "export/export_by_region.h"
#include "shell/main_window.h"

void Register_Export_Dialogs()
{
    Register_Command(QStringLiteral("DataExport"), [] {
        DataExport dialog(Main_Window_If_Loaded());
        dialog.exec();
    });
    Register_Command(QStringLiteral("DataExportXzq"), [] {
        DataExportXzq dialog(Main_Window_If_Loaded());
        dialog.exec();
    });
}
