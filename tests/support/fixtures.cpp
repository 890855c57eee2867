#include "support/fixtures.h"

#include <QFile>

#include "common/program_folder.h"
#include "db/database.h"

QString Template_File() { return QStringLiteral(QUARNEL_TEMPLATE_FILE); }

void ProgramFolderTest::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    previousFolder_ = Program_Folder();
    Set_Program_Folder(dir_.path());
}

void ProgramFolderTest::TearDown() { Set_Program_Folder(previousFolder_); }

QString ProgramFolderTest::Path(const QString &name) const { return dir_.path() + "/" + name; }

QString ProgramFolderTest::With_Template() { return Copy_Template_As("djk.sys"); }

QString ProgramFolderTest::Copy_Template_As(const QString &name)
{
    const QString target = Path(name);
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(Template_File(), target)) << "missing template " << Template_File().toStdString();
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
        for (int i = 0; i < 200; ++i)
            c.Execute(QStringLiteral("INSERT INTO interrupted_write VALUES (randomblob(1000))"));
        // What the disk holds at this moment is what a kill leaves.
        if (!QFile::exists(journal) || !QFile::copy(path, keptFile) || !QFile::copy(journal, keptJournal))
            return false;
        c.Rollback();
    }
    QFile::remove(path);
    QFile::remove(journal);
    return QFile::rename(keptFile, path) && QFile::rename(keptJournal, journal);
}
