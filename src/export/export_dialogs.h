#pragma once
// Plugs the two exports to database files into the main window: "DataExport"
// (by registration number) and "DataExportXzq" (by region).
void Register_Export_Dialogs();
