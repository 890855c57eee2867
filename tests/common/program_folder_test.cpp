/*
 * Trailing slashes go when the program folder is set; the test restores this shared setting at its
 * end.
 */
#include <gtest/gtest.h>

#include "common/program_folder.h"
#include "support/fixtures.h"

TEST(ProgramFolder, TrailingSlashesAreDropped)
{
    const QString before = Program_Folder();
    Set_Program_Folder("/tmp/q//");
    EXPECT_EQ(Program_Folder(), "/tmp/q");
    EXPECT_EQ(Program_File("djk.ini"), "/tmp/q/djk.ini");
    Set_Program_Folder(before);
}
