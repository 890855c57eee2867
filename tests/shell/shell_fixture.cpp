#include "shell_fixture.h"

#include <QFile>

#include <gtest/gtest.h>

#include "platform/msgbox.h"
#include "shell/globals.h"
#include "shell/main_window.h"

void Put_File(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray File_Bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void ShellTest::SetUp()
{
    ProgramFolderTest::SetUp();
    Reset_Shell_Globals();
    MsgBox_Test::Begin();
}

void ShellTest::TearDown()
{
    MsgBox_Test::End();
    Reset_Shell_Globals();
    ProgramFolderTest::TearDown();
}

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
