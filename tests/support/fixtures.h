#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/qstring_print.h"

// The template database built beside the executable.
QString Template_File();

// Every test of this fixture runs in its own temporary program folder.
// With_Template() copies the built template into it as djk.sys.
class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Path of a file inside the temporary program folder.
    QString Path(const QString &name) const;
    // Copies the built djk.sys into the program folder; returns its path.
    QString With_Template();
    // Copies the built djk.sys into the program folder as `name`; returns its path.
    QString Copy_Template_As(const QString &name);

    QTemporaryDir dir_;
    QString previousFolder_;
};

// Leaves the database file at `path` as a write stopped half-way leaves it
// (the program killed, the machine off): pages of the write already in the
// file and the journal to undo them beside it ("<path>-journal"), which
// SQLite plays back into whatever file of that name it opens next. The
// journal is real and holds the file's first page. False when no journal
// could be made.
bool Leave_Interrupted_Write(const QString &path);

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
