#include "import/import_by_region.h"

#include "import/delete_by_region_dialog.h"
#include "shell/main_window.h"

void Register_Region_Import_Dialogs()
{
    Register_Command(QStringLiteral("DBDelete"), [] { Show_DBDelete(); });
}
