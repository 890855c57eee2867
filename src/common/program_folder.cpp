/*
 * Keeps the program's folder in one variable, to be set before file names are joined to it.
 */
#include "common/program_folder.h"

namespace {
QString g_programFolder;
}

QString Program_Folder() { return g_programFolder; }

void Set_Program_Folder(const QString &folder)
{
    g_programFolder = folder;
    // A lone "/" stays.
    while (g_programFolder.size() > 1 && g_programFolder.endsWith('/'))
        g_programFolder.chop(1);
}

QString Program_File(const QString &name) { return g_programFolder + "/" + name; }
