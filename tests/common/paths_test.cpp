/*
 * Checks the path helpers in two ways. Splitting a path and recognising a Windows path work on the
 * text alone, so those tables need no files on disk. File_Exist is tried on real files and folders
 * made through the fixture's Path().
 */
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "common/paths.h"
#include "support/fixtures.h"
#include "support/qstring_print.h"

namespace {

// The cut is at the last slash, and dots in folder names play no part. With no slash, or only the
// one at the root, the parent is empty, and Get_Folder_Path gives "/" in its place.
TEST(Path_Helpers, SplitAtTheLastSlash)
{
    const struct {
        const char *path, *parent, *folder, *name;
    } cases[] = {
        {"/home/数据/djk.mdb", "/home/数据", "/home/数据", "djk.mdb"},
        {"/djk.mdb", "", "/", "djk.mdb"},
        {"djk.mdb", "", "/", "djk.mdb"},
        {"/home/数据/", "/home/数据", "/home/数据", ""},
        {"", "", "/", ""},
        {"a/b", "a", "a", "b"},
        {"/a/b.c/d", "/a/b.c", "/a/b.c", "d"},
    };
    for (const auto &c : cases) {
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(Get_Parent_Path(path), QString::fromUtf8(c.parent)) << c.path;
        EXPECT_EQ(Get_Folder_Path(path), QString::fromUtf8(c.folder)) << c.path;
        EXPECT_EQ(Get_File_Name(path), QString::fromUtf8(c.name)) << c.path;
    }
}

class File_Exist_Test : public ProgramFolderTest {};

TEST_F(File_Exist_Test, OnlyReadableFiles)
{
    const QString file = Path("登记.mdb");
    {
        // The QFile lives in its own block, so it is flushed and closed before File_Exist looks at
        // the file.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    EXPECT_TRUE(File_Exist(file));
    EXPECT_FALSE(File_Exist(Path("missing.mdb")));
    EXPECT_FALSE(File_Exist(""));
    EXPECT_FALSE(File_Exist(Path("")));  // the folder itself
    ASSERT_TRUE(QDir(Path("")).mkdir("sub"));
    EXPECT_FALSE(File_Exist(Path("sub")));

    // Not left open: the file can be removed at once.
    EXPECT_TRUE(File_Exist(file));
    EXPECT_TRUE(QFile::remove(file));
    EXPECT_FALSE(File_Exist(file));
}

TEST_F(File_Exist_Test, UnreadableFileIsFalse)
{
    const QString file = Path("locked.mdb");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Only the owner's right to write remains, so the file is there but cannot be opened for
    // reading.
    QFile::setPermissions(file, QFileDevice::WriteOwner);
    // An account such as root can open the file regardless of its permissions, and the expectation
    // below could not hold then.
    QFile probe(file);
    if (probe.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "running with rights that read any file";
    EXPECT_FALSE(File_Exist(file));
}

}  // namespace

namespace {

// A backslash anywhere is enough, otherwise the text must begin with an ASCII letter and a colon.
// The colon in /data/a:b comes too late to count.
TEST(Path_Helpers, WindowsPaths)
{
    const struct {
        const char *path;
        bool windows;
    } cases[] = {
        {"D:\\数据", true},   {"d:", true},     {"C:/data", true}, {"\\\\server\\share", true},
        {"data\\sub", true},  {"/data", false}, {"data", false},   {"", false},
        {"/data/a:b", false}, {"数:", false},   {"1:", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Is_Windows_Path(QString::fromUtf8(c.path)), c.windows) << c.path;
}

}  // namespace
