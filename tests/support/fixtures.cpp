/*
 * Prepares the files and global state that tests run against: a private program folder, copies of
 * the template, and files left in awkward states. ProgramFolderTest switches the global program
 * folder in SetUp and puts the old one back in TearDown; ShellTest adds cleared globals and the
 * message-box seam around that. The free functions work on whatever path they are given.
 */
#include "support/fixtures.h"

#include <QFile>
#include <QFileInfo>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "common/program_folder.h"
#include "db/database.h"
#include "platform/msgbox.h"
#include "services/globals.h"

QString Template_File() { return QStringLiteral(QUARNEL_TEMPLATE_FILE); }

void ProgramFolderTest::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    // Read before the switch below, or TearDown would restore the temporary folder.
    previousFolder_ = Program_Folder();
    Set_Program_Folder(dir_.path());
}

void ProgramFolderTest::TearDown() { Set_Program_Folder(previousFolder_); }

QString ProgramFolderTest::Path(const QString &name) const { return dir_.path() + "/" + name; }

QString ProgramFolderTest::With_Template() { return Copy_Template_As("djk.sys"); }

QString ProgramFolderTest::Copy_Template_As(const QString &name)
{
    const QString target = Path(name);
    // QFile::copy does not overwrite, so a second copy under the same name needs the old file
    // gone.
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(Template_File(), target)) << "missing template " << Template_File().toStdString();
    // The copy takes over the template's permissions; a read-only template would otherwise give a
    // database that cannot be written.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return target;
}

bool Leave_Interrupted_Write(const QString &path)
{
    const QString journal = path + QStringLiteral("-journal");
    const QString keptFile = path + QStringLiteral(".kept"), keptJournal = journal + QStringLiteral(".kept");
    QFile::remove(keptFile);
    QFile::remove(keptJournal);
    {
        Connection c = Connection::Open(path);
        // A page cache this small is written to the file long before the
        // end of the transaction, as a large write does.
        c.Execute(QStringLiteral("PRAGMA cache_size = 10"));
        c.Begin();
        c.Execute(QStringLiteral("CREATE TABLE interrupted_write (x)"));
        // About 200,000 bytes, well past ten pages of 4096, so changed pages spill into the file
        // before any commit.
        for (int i = 0; i < 200; ++i)
            c.Execute(QStringLiteral("INSERT INTO interrupted_write VALUES (randomblob(1000))"));
        // What the disk holds at this moment is what a kill leaves.
        if (!QFile::exists(journal) || !QFile::copy(path, keptFile) || !QFile::copy(journal, keptJournal))
            return false;
        c.Rollback();
    }
    // The connection's scope has ended, so the files can be swapped. QFile::rename does not
    // overwrite, hence the removals first.
    QFile::remove(path);
    QFile::remove(journal);
    return QFile::rename(keptFile, path) && QFile::rename(keptJournal, journal);
}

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
    // Strictly less, so the zeroed address keeps a terminating null after the name.
    ASSERT_LT(name.size(), int(sizeof(address.sun_path)));
    memcpy(address.sun_path, name.constData(), name.size());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ::close(fd);
    // bind created the file, and closing the descriptor does not remove it.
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
    // Undone in the reverse order of SetUp.
    MsgBox_Test::End();
    Reset_Shell_Globals();
    ProgramFolderTest::TearDown();
}
