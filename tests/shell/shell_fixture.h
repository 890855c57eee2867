#pragma once
// Helpers shared by the shell tests: files written and read back whole, and
// fixtures that start every test from clean shell globals.
#include <QByteArray>
#include <QString>

#include "support/fixtures.h"

// Writes bytes as the whole file at path (a failed open fails the test).
void Put_File(const QString &path, const QByteArray &bytes);

// The whole file at path, or "<missing>" when it cannot be read.
QByteArray File_Bytes(const QString &path);

// Puts at path something that exists but cannot be opened for reading, even
// by the superuser: a local socket's file.
void Put_Unopenable(const QString &path);

// Clean shell globals, message boxes answered by the test.
class ShellTest : public ProgramFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

// As ShellTest, with the main window and its hooks reset around each test.
class ShellWindowTest : public ShellTest {
protected:
    void SetUp() override;
    void TearDown() override;
};
