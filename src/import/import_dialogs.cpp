#include "import/import_dialogs.h"

#include "import/import_all.h"
#include "import/import_by_number.h"
#include "shell/main_window.h"

void Register_Import_Dialogs()
{
    Register_Command(QStringLiteral("DataImport"), [] {
        DataImport dialog(Main_Window_If_Loaded());
        dialog.exec();
    });
    Register_Command(QStringLiteral("DataImportAll"), [] {
        DataImportAll dialog(Main_Window_If_Loaded());
        dialog.exec();
    });
}
