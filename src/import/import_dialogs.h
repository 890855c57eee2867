#pragma once
// Plugs the import by registration number ("DataImport") and the import of
// all records ("DataImportAll") into the main window.
void Register_Import_Dialogs();
