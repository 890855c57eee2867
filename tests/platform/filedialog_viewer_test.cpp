/*
 * Covers the test seams that stand in for file dialogs and external viewers, and the conversion of
 * filter strings for Qt. While a Scope object lives, calls are answered from it and recorded
 * instead of opening anything on screen.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/filedialog.h"
#include "platform/viewer.h"

namespace {

// Answers are used up in the order queued, whichever kind of dialog asks. Cancelled calls are
// recorded too, hence three requests for two queued answers.
TEST(FileDialogSeam, QueuedAnswersAndRecordedRequests)
{
    FileDialog_Test::Scope seam;
    FileDialog_Test::Queue("/data/export.mdb");
    FileDialog_Test::Queue_Cancel();

    EXPECT_EQ(Save_File_Dialog("选择导出文件", "MS Access Files(*.mdb)|*.mdb", "djk.mdb"), "/data/export.mdb");
    EXPECT_EQ(Open_File_Dialog("选择数据库", "MS Access Files(*.mdb)|*.mdb"), "") << "a queued cancel";
    EXPECT_EQ(Open_File_Dialog("选择导入文件", "XML(*.xml)|*.xml"), "") << "an empty queue cancels";

    const auto requests = FileDialog_Test::Requests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].kind, File_Dialog_Kind::Save);
    EXPECT_EQ(requests[0].title, "选择导出文件");
    EXPECT_EQ(requests[0].filter, "MS Access Files(*.mdb)|*.mdb");
    EXPECT_EQ(requests[0].initialPath, "djk.mdb");
    EXPECT_EQ(requests[1].kind, File_Dialog_Kind::Open);
    EXPECT_EQ(requests[2].title, "选择导入文件");
}

// A filter is a row of label|patterns pairs. Patterns in brackets at the end of a label are
// dropped and written anew from the pattern part, with semicolons turned into blanks, *.* into *,
// and pairs joined by ";;". With an empty label the pattern serves as the name.
TEST(FileDialogFilter, ProgramFiltersBecomeQtFilters)
{
    struct Case {
        QString filter, qt;
    };
    const Case cases[] = {
        {"MS Access Files(*.mdb)|*.mdb", "MS Access Files (*.mdb)"},
        {"XML(*.xml)|*.xml", "XML (*.xml)"},
        {"文本文件|*.txt;*.log|所有文件(*.*)|*.*", "文本文件 (*.txt *.log);;所有文件 (*)"},
        {"", ""},
        {"|*.mdb", "*.mdb (*.mdb)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Qt_File_Filter(c.filter), c.qt) << c.filter.toStdString();
}

TEST(ViewerSeam, RecordsWhatWouldBeOpened)
{
    QTemporaryDir dir;
    // This file is never created, yet opening it succeeds below: under the seam a path need not
    // exist.
    const QString file = dir.path() + "/结果.txt";
    {
        Viewer_Test::Scope seam;
        EXPECT_TRUE(Open_In_Viewer(file));
        EXPECT_TRUE(Open_Url_In_Viewer(QUrl("https://example.org/help")));
        EXPECT_FALSE(Open_In_Viewer(""));
        const auto opened = Viewer_Test::Opened();
        // Three calls leave two entries, since the empty path is refused before it is recorded.
        ASSERT_EQ(opened.size(), 2);
        EXPECT_EQ(opened[0], QUrl::fromLocalFile(file));
        EXPECT_EQ(opened[1].host(), "example.org");
    }
    {
        // With false the seam answers every opening as failed, for testing how callers handle
        // that.
        Viewer_Test::Scope refusing(false);
        EXPECT_FALSE(Open_In_Viewer(file));
    }
    // Both scopes have ended with their blocks, so the next call takes the real route and must
    // fail before reaching a viewer.
    EXPECT_FALSE(Viewer_Test::Active());
    EXPECT_FALSE(Open_In_Viewer(dir.path() + "/missing.txt")) << "a missing file is not handed on";
}

}  // namespace
