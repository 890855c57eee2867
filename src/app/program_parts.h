#pragma once

// Plugs every part of the program into the main window and the form window.
// Call once, after start-up and before the main window shows.
void Install_Program_Parts();
