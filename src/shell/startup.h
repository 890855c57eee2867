#pragma once
// Start-up, before any window exists: program-wide defaults, the settings
// files, the choice of the registration database (created from the template
// when missing), its version check, the shared connection and the province
// code. Each step returns whether the program may go on, so that the whole
// sequence runs in tests without a window and without ending the process;
// main() shows the main window or ends on the result.
#include <QString>

#include <functional>

enum Startup_Status {
    Startup_Go_On,  // go on to the next step (finally: show the main window)
    Startup_End,    // end the program now; what happened has been shown
};

// Help file, print scale factors, printer count and the default database
// (djk.mdb in the program folder).
void Set_Start_Values();

// Reads djk.ini, tjk.ini and view.ini of the program folder into the
// globals. A settings file that exists but cannot be read is reported and
// its defaults stay.
void Read_Settings_Files();

// Decides which database to use: the one the settings name when that file
// exists (version-checked unless it is djk.mdb of the program folder), else
// djk.mdb of the program folder, copied from the template djk.sys when
// missing. A file the settings name that is one of the program's own files
// (the template, the export's work file, ...) is refused with a message
// naming it, and the default database is used. Ends when the chosen database
// is older than the template, when the default database is itself one of the
// program's files, or when the template is needed but missing, holds
// registrations or cannot be copied.
Startup_Status Choose_Database();

// Opens the shared connection and reads the province code. Ends with
// "数据库打开错误！…" when the database cannot be opened or has no table 查明.
Startup_Status Open_Database();

// The whole sequence: the four steps above, in order.
Startup_Status Run_Startup();

// Ends the program at once (used after a version check that finds the
// database older while the program runs). Tests replace the action.
void End_Program();
void Set_End_Program_Action(std::function<void()> action);  // empty: the default
