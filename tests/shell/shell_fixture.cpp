#include "shell_fixture.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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

void Put_Unopenable(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    ASSERT_LT(name.size(), int(sizeof(address.sun_path)));
    memcpy(address.sun_path, name.constData(), name.size());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(path));
    ASSERT_FALSE(QFile(path).open(QIODevice::ReadOnly));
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
