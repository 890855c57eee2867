/*
 * Gives each main-window test freshly reset shell globals, window hooks and message-box recording,
 * and destroys the window before resetting its hooks.
 */
#include "shell_fixture.h"

#include <gtest/gtest.h>

#include "platform/msgbox.h"
#include "services/globals.h"
#include "window/main_window.h"

void ShellWindowTest::SetUp()
{
    ProgramFolderTest::SetUp();
    Reset_Shell_Globals();
    Reset_Main_Window_Hooks();
    MsgBox_Test::Begin();
}

void ShellWindowTest::TearDown()
{
    Destroy_Main_Window();
    Reset_Main_Window_Hooks();
    ShellTest::TearDown();
}
