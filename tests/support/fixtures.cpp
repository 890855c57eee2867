#include "support/fixtures.h"

#include <QFile>

#include "common/program_folder.h"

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
