#pragma once
// Plugs the registration form window into the main window TabMain: its NEW
// command and registration menu item open the window (Show_NewTab), the
// window asks the main window about SAVE and runs its save on closing, sizes
// itself from the main window, and keeps the form's record (which the
// toolbar and the registration menu follow) and the status bar in line when
// it loads, activates and unloads. The main
// window also reads and clears Nav_Refresh through its form hooks.
// Call once at start-up, before the main window shows.
class Form_Host;

void Install_Form_Window();

// The host that talks to TabMain (installed by Install_Form_Window).
Form_Host &Main_Window_Form_Host();
