/*
 * Ties two import dialog classes to their names through Register_Modal_Dialog, keeping no state
 * here.
 */
#include "import/import_dialogs.h"

#include "import/import_all.h"
#include "import/import_by_number.h"
#include "shell/window_hooks.h"

void Register_Import_Dialogs()
{
    Register_Modal_Dialog<DataImport>(QStringLiteral("DataImport"));
    Register_Modal_Dialog<DataImportAll>(QStringLiteral("DataImportAll"));
}
