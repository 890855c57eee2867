// The progress bar of a conversion: shown for a file of many rows, not for
// a small one, and its 取消 gives the conversion up.
#include "platform/access_progress.h"

#include <QApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "db/access_file.h"

namespace {

QProgressDialog *Shown_Bar()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("AccessProgress") && w->isVisible()) return qobject_cast<QProgressDialog *>(w);
    return nullptr;
}

struct AccessProgressTest : ::testing::Test {
    void SetUp() override { Install_Access_Progress_Bar(); }
    void TearDown() override { Set_Access_Progress_Maker({}); }
};

TEST_F(AccessProgressTest, ALargeConversionShowsItsBarAndCanBeGivenUp)
{
    {
        Access_Progress small = Current_Access_Progress_Maker()(QStringLiteral("/data/small.mdb"));
        EXPECT_TRUE(small(10, 100));
        EXPECT_EQ(Shown_Bar(), nullptr);
    }
    Access_Progress large = Current_Access_Progress_Maker()(QStringLiteral("/data/省库.mdb"));
    EXPECT_TRUE(large(1000, 4 * Access_Progress_Bar_Rows));
    QProgressDialog *bar = Shown_Bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->value(), 12);
    EXPECT_TRUE(bar->labelText().contains(QStringLiteral("/data/省库.mdb")));
    if (!qEnvironmentVariableIsEmpty("SCREENSHOT_DIR"))
        bar->grab().save(qEnvironmentVariable("SCREENSHOT_DIR") + QStringLiteral("/access_progress.png"));
    const auto buttons = bar->findChildren<QPushButton *>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("取消"));
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    EXPECT_FALSE(large(2000, 4 * Access_Progress_Bar_Rows));
    large = {};  // the bar goes with the conversion
    EXPECT_EQ(Shown_Bar(), nullptr);
}

} // namespace
