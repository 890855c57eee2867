// The progress bar of a conversion: shown for a file of many rows, not for
// a small one, and its 取消 gives the conversion up. The question on tables
// that give fewer rows than counted.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "db/access_file.h"
#include "platform/access_progress.h"
#include "platform/msgbox.h"

namespace {

QProgressDialog *Shown_Bar()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("AccessProgress") && w->isVisible())
            return qobject_cast<QProgressDialog *>(w);
    return nullptr;
}

struct AccessProgressTest : ::testing::Test {
    void SetUp() override { Install_Access_Progress_Bar(); }
    void TearDown() override
    {
        Set_Access_Progress_Maker({});
        Set_Access_Shortfall_Question({});
    }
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

TEST_F(AccessProgressTest, ACountAboveTheRowsReadIsConvertedOnlyOnTheUsersWord)
{
    // overflowTestV2000.mdb with the stored row count of Table1 (its
    // definition on page 24) raised from its 7 rows to 9, every page sound.
    QFile fixture(QStringLiteral(QUARNEL_SOURCE_DIR "/tests/fixtures/access/overflowTestV2000.mdb"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    QByteArray bytes = fixture.readAll();
    bytes[24 * 4096 + 16] = 9;
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("统计.mdb"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // Temporary copies in a folder of this test's own.
    const QByteArray previousTmp = qgetenv("TMPDIR");
    QDir(dir.filePath(QStringLiteral("tmp"))).mkpath(QStringLiteral("."));
    qputenv("TMPDIR", dir.filePath(QStringLiteral("tmp")).toUtf8());
    Install_Access_Shortfall_Question();

    for (const int answer : {vbNo, vbYes}) {
        SCOPED_TRACE(answer == vbYes ? "yes" : "no");
        MsgBox_Test::Scope boxes;
        MsgBox_Test::Queue(answer);
        try {
            Connection copy = Open_Readable_Database(source);
            EXPECT_EQ(answer, vbYes);
            EXPECT_EQ(copy.Scalar(QStringLiteral("SELECT count(*) FROM Table1")).toInt(), 7);
        } catch (const Db_Error &e) {
            EXPECT_EQ(answer, vbNo);
            EXPECT_EQ(e.Description,
                      QStringLiteral("Access 数据库“%1”的转换已取消。").arg(QDir::toNativeSeparators(source)));
        }
        const QList<MsgBox_Test::Box> shown = MsgBox_Test::Shown();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(
            shown[0].text.startsWith(QStringLiteral("Access 数据库“%1”中").arg(QDir::toNativeSeparators(source))));
        EXPECT_TRUE(shown[0].text.contains(QStringLiteral("\n表“Table1”应有 9 条记录，读出 7 条。\n")))
            << shown[0].text.toStdString();
        EXPECT_TRUE(shown[0].text.contains(QStringLiteral("原文件保持不变")));
        EXPECT_EQ(shown[0].flags, vbYesNo + vbQuestion + vbDefaultButton2);
        EXPECT_EQ(shown[0].title, QStringLiteral("提示"));
        // Nothing left of the conversion, and the Access file as it was.
        EXPECT_EQ(QDir(dir.filePath(QStringLiteral("tmp"))).entryList(QDir::Files), QStringList());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes);
        file.close();
    }
    if (previousTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", previousTmp);
}

}  // namespace
