#pragma once
#include <QString>

// The folder of the executable: settings files, the template, the default
// database and the help file live there. Set once at start-up; tests point it
// at a temporary folder of their own.
QString Program_Folder();
void Set_Program_Folder(const QString &folder);
// A file of the program folder, joined with "/".
QString Program_File(const QString &name);
