// While the external checker runs the program takes no other command: the
// main window cannot be closed (close box, 退出 on the toolbar, 退出(&E) in
// the menu), a click on a toolbar button does nothing, and the registration
// shown stays in the database. The run happens in a child process, so that a
// program that did free its window under the checker fails this test instead
// of ending the whole test program.
#include <QCoreApplication>
#include <QFile>
#include <QFileDevice>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QToolBar>

#include "app/program_fixture.h"
#include "app/program_parts.h"
#include "shell/data_check_bridge.h"

namespace {

const QString kFakeChecker = QStringLiteral(QUARNEL_FAKE_CHECKER);
const QString kDjh = QStringLiteral("3110101242001");

class CheckRunTest : public ProgramTest {
protected:
    void TearDown() override
    {
        qunsetenv("FAKE_CHECKER_ACTIONS");
        ProgramTest::TearDown();
    }
};

// Run by the test below as a child process.
TEST_F(CheckRunTest, DISABLED_InChild_ClosingAndCommandsDuringACheck)
{
    ASSERT_EQ(Run_Startup(), Startup_Go_On);
    Install_Program_Parts();
    Show_Main_Window();
    QPointer<TabMain> main = Main_Window();
    for (const char *table : {"登记", "停办"})
        DB_Conn->Execute(QStringLiteral("INSERT INTO \"%1\" (登记号) VALUES (?)").arg(QString::fromUtf8(table)),
                         {kDjh});
    DB_Conn->Execute(QStringLiteral("UPDATE 停办 SET 行政区代码 = 110101 WHERE 登记号 = ?"), {kDjh});

    // The registration is shown, so DEL would delete it.
    main->Toolbar_ButtonClick(QStringLiteral("NEW"));
    QApplication::processEvents();
    NewTab *form = NewTab_If_Loaded();
    ASSERT_NE(form, nullptr);
    QTreeWidgetItem *node = Node(form->TvmDataList(), kDjh);
    ASSERT_NE(node, nullptr);
    Choose(form->TvmDataList(), node);
    ASSERT_TRUE(main->Button_Enabled(QStringLiteral("DEL")));
    const QString database = DB_Full_Path();
    const QByteArray before = File_Bytes(database);
    ASSERT_FALSE(before.isEmpty());

    ASSERT_TRUE(QFile::copy(kFakeChecker, Data_Check_Program()));
    QFile::setPermissions(Data_Check_Program(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString release = Path(QStringLiteral("release"));
    qputenv("FAKE_CHECKER_ACTIONS", ("wait-file:" + release).toUtf8());

    bool ran = false, pressed = false;
    QList<bool> closed;
    QTimer::singleShot(0, [&] {
        ran = true;
        pressed = main->Button_Pressed(QStringLiteral("CHECK"));
        // The user's clicks and keys: the deletion's question would be answered yes.
        MsgBox_Test::Queue(vbYes);
        MsgBox_Test::Queue(vbYes);
        QToolBar *bar = main->Toolbar();
        for (const char *key : {"DEL", "EXIT"})
            QTest::mouseClick(bar->widgetForAction(main->Button(QString::fromLatin1(key))), Qt::LeftButton);
        // Closing by the close box, 退出 and 退出(&E).
        closed << main->close();
        if (main)
            main->Button(QStringLiteral("EXIT"))->trigger();
        closed << !main.isNull();
        if (main)
            main->MENU_DJ(8)->trigger();
        closed << !main.isNull();
        QFile f(release);
        f.open(QIODevice::WriteOnly);
    });
    main->Toolbar_ButtonClick(QStringLiteral("CHECK"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // a window closed under the check goes now

    EXPECT_TRUE(ran);
    EXPECT_TRUE(pressed);
    EXPECT_EQ(closed, QList<bool>({false, true, true}));
    ASSERT_FALSE(main.isNull());
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(main->Button_Pressed(QStringLiteral("CHECK")));
    EXPECT_EQ(NewTab_If_Loaded(), form);
    EXPECT_EQ(File_Bytes(database), before);
    QStringList texts;
    for (const auto &box : MsgBox_Test::Shown())
        texts << box.text;
    // Each attempt to close is refused with the reason; nothing else asked.
    EXPECT_EQ(texts, QStringList(3, Data_Check_Busy_Text()));

    // Once the check is over the window takes commands again.
    main->Button(QStringLiteral("EXIT"))->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main.isNull());
}

TEST(CheckRun, ClosingDuringACheckLeavesTheProgramRunningAndTheDatabaseAsItWas)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=CheckRunTest.DISABLED_InChild_*"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForStarted());
    child.waitForFinished(-1);
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

}  // namespace
