/*
 * Ties each of the two export dialog classes to the string key of the same name.
 */
#include "export/export_dialogs.h"

#include "export/export_by_number.h"
#include "export/export_by_region.h"
#include "shell/window_hooks.h"

void Register_Export_Dialogs()
{
    Register_Modal_Dialog<DataExport>(QStringLiteral("DataExport"));
    Register_Modal_Dialog<DataExportXzq>(QStringLiteral("DataExportXzq"));
}
