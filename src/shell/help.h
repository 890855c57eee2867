#pragma once
// The program's help: an HTML user guide in the program folder (Help_File,
// set by start-up), opened in the desktop's viewer. F1 in any window of the
// program, the toolbar's HELP and the menu item 目录和索引 open it.
#include <QString>

// The help file to open: Help_File, or the guide of the program folder while
// start-up has not set it.
QString Help_File_Path();

// Opens the help file through the viewer. When the file is missing, says so
// in a message box instead.
void Show_Help();

// Makes F1 open the help in every window of the application (once; later
// calls do nothing).
void Install_Help_Key();
