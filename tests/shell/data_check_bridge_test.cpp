// The bridge to the external data checker: reading the hand-back file, the
// checker's arguments, showing the registration it names, and refusing
// requests from anyone else. A stand-in checker (tests/helpers/fake_checker)
// plays the checker; it is copied into the test's program folder.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDevice>
#include <QLocalSocket>
#include <QMdiArea>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

#include "common/program_folder.h"
#include "platform/msgbox.h"
#include "services/globals.h"
#include "shell/data_check_bridge.h"
#include "support/fixtures.h"
#include "window/main_window.h"

namespace {

// The path comes from a build definition. Most runs start the copy made by Install_Checker, while
// the outsider in RequestsFromAnotherProcessChangeNothing is started straight from this path.
const QString kFakeChecker = QStringLiteral(QUARNEL_FAKE_CHECKER);

class DataCheckTest : public ProgramFolderTest {
protected:
    // The base SetUp runs first because the log path is built on top of it. The resets come before
    // the two recording callbacks are installed, so that they start from a clean state and are not
    // undone by a reset.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        Reset_Shell_Globals();
        Reset_Main_Window_Hooks();
        Reset_Data_Check_Bridge();
        MsgBox_Test::Begin();
        log_ = Path(QStringLiteral("checker.log"));
        // Environment variables are inherited by child processes, so a checker started later by
        // the bridge finds its log path here without a change to its arguments.
        qputenv("FAKE_CHECKER_LOG", log_.toUtf8());
        // What the bridge does to the program: record it.
        Install_Data_Check_Bridge([this](const QString &djh) { events_ << "Cur_DJH=" + djh; });
        Form_Hooks().cobNavigate_Click = [this] { events_ << QStringLiteral("cobNavigate_Click"); };
    }
    // The environment is process-wide and would leak into the next test, so both variables are
    // removed. The installed callbacks capture this fixture, which is destroyed after the test,
    // hence the second round of resets. The base TearDown runs last, mirroring SetUp.
    void TearDown() override
    {
        qunsetenv("FAKE_CHECKER_LOG");
        qunsetenv("FAKE_CHECKER_ACTIONS");
        Reset_Data_Check_Bridge();
        Reset_Main_Window_Hooks();
        MsgBox_Test::End();
        Reset_Shell_Globals();
        ProgramFolderTest::TearDown();
    }
    // QFile::copy does not overwrite, so a file already at the target makes this fail; remove it
    // before calling. A failed ASSERT leaves this helper but not the calling test.
    void Install_Checker()
    {
        ASSERT_TRUE(QFile::copy(kFakeChecker, Data_Check_Program()));
        QFile::setPermissions(Data_Check_Program(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // Writes the bytes unchanged, so a test decides encoding and damage itself. Truncate makes a
    // second call replace the earlier file, and the QFile destructor closes it before the caller
    // goes on.
    void Write_Check_Info(const QByteArray &bytes)
    {
        QFile f(Program_File(Check_Info_File_Name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // A missing log gives an empty list, which OtherModesDoNothing takes as proof that the checker
    // was not started.
    QStringList Log_Lines()
    {
        QFile f(log_);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    QString Logged(const QString &prefix)
    {
        for (const QString &line : Log_Lines())
            if (line.startsWith(prefix))
                return line.mid(prefix.size());
        return QStringLiteral("<none>");
    }
    QStringList Logged_Args()
    {
        QStringList args;
        // Lines look like "arg:0:check". Taking everything from field 2 on drops "arg" and the
        // index but keeps later colons, so "arg:7:C:/x" would give "C:/x" whole.
        for (const QString &line : Log_Lines())
            if (line.startsWith("arg:"))
                args << line.section(':', 2);
        return args;
    }

    // Set in SetUp; tests that run the checker several times remove this file between runs so that
    // Logged does not find lines of an earlier one.
    QString log_;
    // Both callbacks append to this one list, so a comparison checks the order of the steps as
    // well as their presence.
    QStringList events_;
};

// A small hand-back file: DataSoure entries inside the root DataSoures.
QByteArray Entry(const char *systype, const char *djh, const char *nd = "2024")
{
    // Values go in without XML escaping, so a caller can pass blanks and line breaks as they are.
    // The five fields after djh are fixed and differ from one another, which lets a mix-up between
    // them show.
    return QByteArray("<DataSoure><systype>") + systype + "</systype><nd>" + nd + "</nd><djh>" + djh
           + "</djh><kqbh>K1</kqbh><ssksbh>S1</ssksbh><ksbh>M1</ksbh><fieldname>F</fieldname>"
             "<tablename>T</tablename></DataSoure>";
}
QByteArray Doc(const QByteArray &entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DataSoures>" + entries + "</DataSoures>\n";
}

// ---------------------------------------------------------------------------
// Read_Check_Info

struct Read_Case {
    const char *label;
    QByteArray file;  // empty: no file at all
    bool ok;
    const char *djh;  // Check_Info.djh afterwards (it starts as "OLD")
    // Check_Info.nd afterwards. It starts as 7, so 7 means that the field was never set.
    int nd;
};

TEST_F(DataCheckTest, ReadCheckInfo)
{
    const Read_Case cases[] = {
        {"one DJK entry", Doc(Entry("DJK", "3110101252001")), true, "3110101252001", 2024},
        {"the last DJK entry counts", Doc(Entry("DJK", "3110101252001") + Entry("DJK", "3110101252002")), true,
         "3110101252002", 2024},
        {"another systype is passed over", Doc(Entry("DJK", "3110101252001") + Entry("CKQ", "9999")), true,
         "3110101252001", 2024},
        {"no DJK entry leaves the record", Doc(Entry("CKQ", "9999")), true, "OLD", 7},
        {"empty root", Doc(""), true, "OLD", 7},
        {"spaces kept as read", Doc(Entry("DJK", " 3110101252001 ")), true, " 3110101252001 ", 2024},
        {"Chinese text", Doc(Entry("DJK", "登记号")), true, "登记号", 2024},
        {"nd read as a leading number", Doc(Entry("DJK", "X", " 12.5abc")), true, "X", 12},
        {"nd rounds half to even", Doc(Entry("DJK", "X", "13.5")), true, "X", 14},
        {"nd out of 16 bits", Doc(Entry("DJK", "X", "40000")), false, "OLD", 7},
        {"DJK entry without djh", Doc("<DataSoure><systype>DJK</systype><nd>3</nd></DataSoure>"), false, "OLD", 3},
        {"DJK entry without tablename: fields before it are set",
         Doc("<DataSoure><systype>DJK</systype><nd>3</nd><djh>NEW</djh><kqbh/><ssksbh/><ksbh/>"
             "<fieldname/></DataSoure>"),
         false, "NEW", 3},
        {"entry without systype", Doc("<DataSoure><djh>1</djh></DataSoure>" + Entry("DJK", "X")), false, "OLD", 7},
        {"no file", QByteArray(), false, "OLD", 7},
        {"no root element", "<?xml version=\"1.0\"?>\n<!-- nothing -->\n", false, "OLD", 7},
        {"another root element", "<Other>" + Entry("DJK", "X") + "</Other>", false, "OLD", 7},
        {"not XML", "djh=3110101252001", false, "OLD", 7},
        {"not well-formed after a good entry", "<DataSoures>" + Entry("DJK", "X") + "<DataSoure>", false, "OLD", 7},
    };
    for (const Read_Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Without this the "no file" case would read the file left by the case before it.
        QFile::remove(Program_File(Check_Info_File_Name));
        if (!c.file.isEmpty())
            Write_Check_Info(c.file);
        Check_Info = Check_Info_Record{};
        // Marker values that no case writes, so an untouched field can be told from one that was
        // read.
        Check_Info.djh = QStringLiteral("OLD");
        Check_Info.nd = 7;
        MsgBox_Test::Clear();
        EXPECT_EQ(Read_Check_Info(), c.ok);
        EXPECT_EQ(Check_Info.djh, QString::fromUtf8(c.djh));
        EXPECT_EQ(Check_Info.nd, c.nd);
        const auto shown = MsgBox_Test::Shown();
        if (c.ok) {
            EXPECT_TRUE(shown.isEmpty());
        } else {
            // ASSERT, not EXPECT, since the next lines index shown[0], which must not be done on
            // an empty list.
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown[0].text, "读取配置信息失败");
            EXPECT_EQ(shown[0].title, "提示");
            EXPECT_EQ(shown[0].flags, vbOKOnly + vbInformation);
        }
    }
}

// The table above compares djh and nd; the other five fields are checked here against the fixed
// values of Entry.
TEST_F(DataCheckTest, ReadCheckInfoTakesEveryField)
{
    Write_Check_Info(Doc(Entry("DJK", "3110101252001")));
    ASSERT_TRUE(Read_Check_Info());
    EXPECT_EQ(Check_Info.kqbh, "K1");
    EXPECT_EQ(Check_Info.ssksbh, "S1");
    EXPECT_EQ(Check_Info.ksbh, "M1");
    EXPECT_EQ(Check_Info.fieldname, "F");
    EXPECT_EQ(Check_Info.tablename, "T");
}

// ---------------------------------------------------------------------------
// A show request without the checker: the hand-back file decides.

TEST_F(DataCheckTest, ShowRequestTrimsTheNumberAndRebuildsTheNavigator)
{
    // Read_Check_Info keeps the blanks, as the "spaces kept as read" case shows, so the trimming
    // expected here belongs to Show_Checked_Registration.
    Write_Check_Info(Doc(Entry("DJK", "  3110101252001  ")));
    Show_Checked_Registration();
    EXPECT_EQ(events_, QStringList({"Cur_DJH=3110101252001", "cobNavigate_Click"}));
}

// The number is set before the form window is made, and the navigator is rebuilt after it. The
// factory records its call, so the list shows where in the sequence the window opens and that a
// second request makes no new one.
TEST_F(DataCheckTest, ShowRequestOpensTheFormWindowFirst)
{
    Set_Form_Window_Factory([this](QMdiArea *) {
        events_ << QStringLiteral("form window opened");
        return new QWidget;
    });
    Main_Window();
    Write_Check_Info(Doc(Entry("DJK", "3110101252001")));
    Show_Checked_Registration();
    EXPECT_EQ(events_, QStringList({"Cur_DJH=3110101252001", "form window opened", "cobNavigate_Click"}));
    // Already open: only the navigator is rebuilt.
    events_.clear();
    Show_Checked_Registration();
    EXPECT_EQ(events_, QStringList({"Cur_DJH=3110101252001", "cobNavigate_Click"}));
    // A test that creates the main window also destroys it; TearDown has no call for that.
    Destroy_Main_Window();
}

// The hand-back file as checkers write it: another declared encoding, a
// byte-order mark, UTF-16, the number laid out on lines of its own. Each
// names its registration.
TEST_F(DataCheckTest, ShowRequestReadsTheFileAsCheckersWriteIt)
{
    // The four kqbh bytes are 矿区 in GBK. The number is plain ASCII and would survive a wrong
    // decoding, so the kqbh comparison is what proves that the declared encoding was used.
    const QByteArray gbkEntry = "<DataSoure><systype>DJK</systype><nd>2024</nd><djh>3110101252001</djh>"
                                "<kqbh>\xBF\xF3\xC7\xF8</kqbh><ssksbh/><ksbh/><fieldname/><tablename/></DataSoure>";
    const QString utf16Text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<DataSoures>")
                              + QString::fromUtf8(Entry("DJK", "3110101252001")) + QStringLiteral("</DataSoures>\n");
    // FF FE marks little-endian UTF-16. The size is doubled because size() counts 16-bit units
    // while QByteArray counts bytes.
    const QByteArray utf16 =
        "\xFF\xFE" + QByteArray(reinterpret_cast<const char *>(utf16Text.utf16()), utf16Text.size() * 2);
    const struct {
        const char *what;
        QByteArray file;
        QString kqbh;
    } cases[] = {
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + Doc(Entry("DJK", "3110101252001")), "K1"},
        {"GB2312 declared",
         "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<DataSoures>" + gbkEntry + "</DataSoures>\r\n",
         QStringLiteral("矿区")},
        {"gbk declared in lower case",
         "<?xml version=\"1.0\" encoding=\"gbk\"?><DataSoures>" + gbkEntry + "</DataSoures>", QStringLiteral("矿区")},
        {"UTF-16 with a byte-order mark", utf16, "K1"},
        {"the number on a line of its own", Doc(Entry("DJK", "\r\n\t\t3110101252001\r\n\t")), "K1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Check_Info = Check_Info_Record{};
        events_.clear();
        MsgBox_Test::Clear();
        Write_Check_Info(c.file);
        Show_Checked_Registration();
        // The same events are expected for every layout. In the last case the line breaks and tabs
        // around the number must be trimmed away just like blanks.
        EXPECT_EQ(events_, QStringList({"Cur_DJH=3110101252001", "cobNavigate_Click"}));
        EXPECT_EQ(Check_Info.kqbh, c.kqbh);
        EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
    }
}

// A file that names no registration of this system shows none: not the one
// of an earlier request, nor a new one for an empty number.
TEST_F(DataCheckTest, AHandBackFileWithoutADjkEntryShowsNothing)
{
    // Reading a file without a DJK entry succeeds and leaves the record alone, so in the second
    // round Check_Info could still hold the earlier number. A true result from Read_Check_Info is
    // therefore not enough reason to navigate.
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "after an earlier request" : "first request");
        Check_Info = Check_Info_Record{};
        if (earlier) {
            Write_Check_Info(Doc(Entry("DJK", "3110101252001")));
            Show_Checked_Registration();
        }
        // Drops the events of the earlier, valid request, so that whatever is recorded from here
        // on comes from the files without a DJK entry.
        events_.clear();
        for (const QByteArray &file : {Doc(Entry("CKQ", "3110101252009")), Doc("")}) {
            Write_Check_Info(file);
            Show_Checked_Registration();
            EXPECT_TRUE(events_.isEmpty()) << events_.join(", ").toStdString();
            EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
        }
    }
}

TEST_F(DataCheckTest, UnreadableHandBackFileShowsNothing)
{
    Write_Check_Info(Doc(Entry("DJK", "3110101252001")));
    Show_Checked_Registration();
    events_.clear();
    // The next request's file is damaged: no navigation to the earlier number.
    Write_Check_Info("<DataSoures><DataSoure>");
    Show_Checked_Registration();
    EXPECT_TRUE(events_.isEmpty());
    // The list covers the whole test, so this also shows that the first, good request gave no
    // message.
    EXPECT_EQ(MsgBox_Test::Shown_Texts(), QStringList({"读取配置信息失败"}));
}

// ---------------------------------------------------------------------------
// Running the checker

TEST_F(DataCheckTest, ArgumentsOfTheTwoRuns)
{
    Install_Checker();
    // The bridge joins the folder and the file name with a slash, which gives the database
    // argument "<folder>/djk.mdb" expected below.
    DB_Path = Program_Folder();
    DB_File = QStringLiteral("djk.mdb");
    // Mode 1 passes ten arguments ending with the channel; mode 2 passes five and no channel.
    // Province 110000 arrives as "11", and 0 as "0".
    struct Arg_Case {
        int mode;
        qint32 province;
        QStringList expected;  // "<channel>" stands for the run's channel
    } cases[] = {
        {1,
         0,
         {"check", "0", "1", "登记库停办", Program_Folder() + "/djk.mdb", "", "", Program_Folder(), "0", "<channel>"}},
        {1,
         110000,
         {"check", "0", "1", "登记库停办", Program_Folder() + "/djk.mdb", "", "", Program_Folder(), "11", "<channel>"}},
        {2, 110000, {"indicators", "0", "1", "登记库停办", Program_Folder()}},
    };
    for (const Arg_Case &c : cases) {
        SCOPED_TRACE(c.mode);
        QFile::remove(log_);
        Province_Code = c.province;
        // Returns after the checker has ended, so the log can be read right away.
        Run_Data_Check(c.mode, QStringLiteral("登记库停办"));
        QStringList args = Logged_Args();
        // Must stop the test on a mismatch, because args.last() below needs a non-empty list.
        ASSERT_EQ(args.size(), c.expected.size()) << args.join('|').toStdString();
        if (c.mode == 1) {
            // The rest of the channel name is not fixed in advance, so the prefix is checked and
            // the name then replaced by the placeholder, which lets the whole list be compared at
            // once.
            EXPECT_TRUE(args.last().startsWith("quarnel-check-")) << args.last().toStdString();
            args.last() = QStringLiteral("<channel>");
            // The token has 64 characters and is absent from the expected arguments: it reaches
            // the checker outside the command line. A run in mode 2 logs an empty token.
            EXPECT_EQ(Logged("token:").size(), 64);
        } else {
            EXPECT_EQ(Logged("token:"), "");
        }
        EXPECT_EQ(args, c.expected);
    }
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
    EXPECT_FALSE(Data_Check_Running());
}

TEST_F(DataCheckTest, OtherModesDoNothing)
{
    Install_Checker();
    // Values on either side of the valid modes 1 and 2. The checker is installed, so an empty log
    // means that the mode was passed over and not that the program was lacking.
    for (int mode : {0, 3, -1}) {
        Run_Data_Check(mode, QStringLiteral("登记库停办"));
        EXPECT_TRUE(Log_Lines().isEmpty()) << mode;
    }
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
}

TEST_F(DataCheckTest, CheckerNotInstalledIsReported)
{
    // Install_Checker is left out on purpose; both modes must report the missing program.
    for (int mode : {1, 2}) {
        MsgBox_Test::Clear();
        Run_Data_Check(mode, QStringLiteral("登记库停办"));
        const auto shown = MsgBox_Test::Shown();
        ASSERT_EQ(shown.size(), 1) << mode;
        EXPECT_TRUE(shown[0].text.contains("没有安装数据检查组件")) << shown[0].text.toStdString();
        EXPECT_EQ(shown[0].title, "提示");
    }
    EXPECT_TRUE(events_.isEmpty());
}

TEST_F(DataCheckTest, CheckerThatCannotStartOrCrashesIsReported)
{
    // Present but not a program.
    Write_Check_Info("");
    // The empty hand-back file serves as the source for an empty "program". It exists and gets
    // execute permission, so the check for a missing component passes and the start itself fails.
    ASSERT_TRUE(QFile::copy(Program_File(Check_Info_File_Name), Data_Check_Program()));
    QFile::setPermissions(Data_Check_Program(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    Run_Data_Check(1, QStringLiteral("登记库停办"));
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_TRUE(MsgBox_Test::Shown()[0].text.startsWith("数据检查组件无法启动"))
        << MsgBox_Test::Shown()[0].text.toStdString();

    // The empty file has to go first, or the copy in Install_Checker would fail.
    QFile::remove(Data_Check_Program());
    Install_Checker();
    MsgBox_Test::Clear();
    qputenv("FAKE_CHECKER_ACTIONS", "crash");
    Run_Data_Check(1, QStringLiteral("登记库停办"));
    EXPECT_EQ(MsgBox_Test::Shown_Texts(), QStringList({"数据检查组件异常结束。"}));
}

TEST_F(DataCheckTest, CheckEndsWithTheNamedRegistrationOpen)
{
    Install_Checker();
    // The script is a list of steps separated by semicolons: hand back this number, then ask for
    // it to be shown. The blanks around the number must be gone from the recorded event.
    qputenv("FAKE_CHECKER_ACTIONS", "xml: 3110101252007 ;show");
    Main_Window();  // the main window's CHECK button runs the bridge
    Main_Window()->Toolbar_ButtonClick(QStringLiteral("CHECK"));
    EXPECT_EQ(events_, QStringList({"Cur_DJH=3110101252007", "cobNavigate_Click"}));
    EXPECT_EQ(Logged("reply:"), "OK");  // answered once the registration was shown
    EXPECT_FALSE(Main_Window()->Button_Pressed(QStringLiteral("CHECK")));
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
    Destroy_Main_Window();
}

// CHECK shows pressed while the checker runs, whichever command started it,
// and is released when it ends.
TEST_F(DataCheckTest, CheckShowsPressedWhileTheCheckerRuns)
{
    Install_Checker();
    const QString release = Path(QStringLiteral("release"));
    // Keeps the checker running until the release file exists, so the button state can be looked
    // at during the run without relying on timing.
    qputenv("FAKE_CHECKER_ACTIONS", ("wait-file:" + release).toUtf8());
    TabMain *main = Main_Window();
    const std::function<void()> commands[] = {
        [main] { main->Toolbar_ButtonClick(QStringLiteral("CHECK")); },
        [main] { main->MENU_ELSE_Click(9); },   // 数据检查
        [main] { main->MENU_ELSE_Click(10); },  // 定制指标
    };
    for (const auto &command : commands) {
        // A release file left by the previous command would let the next checker end at once.
        QFile::remove(release);
        QFile::remove(log_);
        bool pressedWhileRunning = false, running = false;
        // A zero timer does not fire here but once an event loop runs, which happens inside
        // command() while the checker is waiting. The captured locals are still alive then,
        // because command() returns later.
        QTimer::singleShot(0, [&] {
            running = Data_Check_Running();
            pressedWhileRunning = main->Button_Pressed(QStringLiteral("CHECK"));
            // Creating the file ends the checker's wait; until then command() cannot return.
            QFile f(release);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        });
        EXPECT_FALSE(main->Button_Pressed(QStringLiteral("CHECK")));
        command();
        EXPECT_TRUE(running);
        EXPECT_TRUE(pressedWhileRunning);
        EXPECT_FALSE(main->Button_Pressed(QStringLiteral("CHECK")));
        EXPECT_NE(Logged("arg:0:"), "<none>");  // the checker did run
    }
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
    Destroy_Main_Window();
}

// The good request comes first so that Check_Info already holds a number when the damaged file
// arrives. The second show must report the file and not open that number again.
TEST_F(DataCheckTest, DamagedHandBackDuringACheckOpensNothing)
{
    Install_Checker();
    qputenv("FAKE_CHECKER_ACTIONS", "xml:3110101252007;show;xmlbad;show");
    Run_Data_Check(1, QStringLiteral("登记库停办"));
    EXPECT_EQ(events_, QStringList({"Cur_DJH=3110101252007", "cobNavigate_Click"}));
    EXPECT_EQ(MsgBox_Test::Shown_Texts(), QStringList({"读取配置信息失败"}));
}

struct Refused_Case {
    const char *label;
    const char *actions;
};

// Each script first hands back a valid file, so a refused request is the one reason for nothing to
// open. The wrong token has the full 64 characters, which means that a length check alone would
// not refuse it. Refusals show no message to the user.
TEST_F(DataCheckTest, RequestsWithoutTheTokenOrOnAnotherChannelChangeNothing)
{
    Install_Checker();
    const Refused_Case cases[] = {
        {"no token", "xml:3110101252007;show-token:"},
        {"wrong token",
         "xml:3110101252007;show-token:0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"},
        {"another channel", "xml:3110101252007;show-channel:quarnel-check-somebody-else"},
        {"short token", "xml:3110101252007;show-token:x"},
    };
    for (const Refused_Case &c : cases) {
        SCOPED_TRACE(c.label);
        QFile::remove(log_);
        qputenv("FAKE_CHECKER_ACTIONS", c.actions);
        Run_Data_Check(1, QStringLiteral("登记库停办"));
        EXPECT_TRUE(events_.isEmpty());
        // Compared with "OK" instead of an exact text, since a refused request may leave an empty
        // reply or no reply line at all.
        EXPECT_NE(Logged("reply:"), "OK");
    }
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
}

// Run_Data_Check blocks this test, so the requests are made from a timer that fires in its event
// loop. Both senders use the right channel and the right token, which leaves the sending process
// as the one thing that is wrong.
TEST_F(DataCheckTest, RequestsFromAnotherProcessChangeNothing)
{
    Install_Checker();
    // The started checker only waits until the test lets it end; meanwhile
    // an outsider that knows the channel and even the token asks for a
    // registration.
    const QString release = Path("release");
    qputenv("FAKE_CHECKER_ACTIONS", ("wait-file:" + release).toUtf8());
    auto let_checker_end = [&] {
        QFile f(release);
        f.open(QIODevice::WriteOnly);
    };
    Write_Check_Info(Doc(Entry("DJK", "3110101252007")));
    QString outsiderReply = QStringLiteral("<not run>");
    QString ownReply = QStringLiteral("<not run>");
    QTimer poll;
    QElapsedTimer clock;
    clock.start();
    bool done = false;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The processEvents() calls below can fire this timer again while the handler is still at
        // work. done is set before them, so such a nested call returns at once.
        if (done)
            return;
        const QString token = Logged("token:");
        // A token line in the log shows that the checker has started and written its output. If
        // this takes over 30 seconds, the checker is released so that the run can end, and the
        // replies still reading "<not run>" fail the test.
        if (!Data_Check_Running() || token == "<none>") {
            // A generous wait: a busy machine may be slow to start the checker.
            if (clock.elapsed() > 30000) {
                done = true;
                let_checker_end();
            }
            return;
        }
        done = true;
        const QString channel = Data_Check_Channel();
        // Another process (a second copy of the stand-in, not started by the bridge).
        QProcess outsider;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QUARNEL_CHECK_TOKEN", token);
        // Replaces the inherited wait-file step, so the outsider sends its request at once. Its
        // separate log keeps its lines apart from those of the real checker.
        env.insert("FAKE_CHECKER_ACTIONS", "show");
        env.insert("FAKE_CHECKER_LOG", Path("outsider.log"));
        outsider.setProcessEnvironment(env);
        outsider.start(kFakeChecker, {channel});
        // Serve the bridge's events while the outsider runs.
        // The exit may be picked up inside processEvents(), after which
        // waitForFinished() answers false for ever: wait on the state.
        QElapsedTimer outsiderClock;
        outsiderClock.start();
        // The bridge lives in this same process, so a plain long wait would keep it from
        // answering. Short waits of 10 ms alternate with event handling, for at most 60 seconds.
        while (outsider.state() != QProcess::NotRunning && outsiderClock.elapsed() < 60000) {
            outsider.waitForFinished(10);
            QCoreApplication::processEvents();
        }
        if (outsider.state() != QProcess::NotRunning) {
            outsider.kill();
            outsider.waitForFinished(5000);
        }
        QFile f(Path("outsider.log"));
        if (f.open(QIODevice::ReadOnly))
            for (const QString &line : QString::fromUtf8(f.readAll()).split('\n'))
                if (line.startsWith("reply:"))
                    outsiderReply = line.mid(6);
        // This process too is not the checker.
        QLocalSocket own;
        own.connectToServer(channel);
        if (own.waitForConnected(30000)) {
            // A request is one line: the word SHOW, a blank, the token and a line feed.
            own.write(("SHOW " + token + "\n").toLatin1());
            own.flush();
            QElapsedTimer t;
            t.start();
            // Ends when the bridge drops the connection, when a full line arrives, or after 2
            // seconds of silence. A refusal leaves nothing to read, giving "", which stays
            // distinct from "<unconnected>".
            while (own.state() == QLocalSocket::ConnectedState && !own.canReadLine() && t.elapsed() < 2000) {
                QCoreApplication::processEvents();
                own.waitForReadyRead(10);
            }
            ownReply = QString::fromLatin1(own.readAll().trimmed());
        } else {
            ownReply = QStringLiteral("<unconnected>");
        }
        // Comes last because the channel goes away with the run, and both requests need it open.
        let_checker_end();
    });
    poll.start();
    Run_Data_Check(1, QStringLiteral("登记库停办"));
    poll.stop();
    // Guards against a run that ended before the timer handler did its work.
    EXPECT_TRUE(done);
    EXPECT_EQ(outsiderReply, "");
    EXPECT_EQ(ownReply, "");
    EXPECT_TRUE(events_.isEmpty());
    // Once the run is over, its channel is gone.
    EXPECT_FALSE(Data_Check_Running());
    EXPECT_EQ(Data_Check_Channel(), "");
}

// The first run blocks, so the second is started by a timer 100 ms into it, well inside the
// checker's sleep of 500. The second uses mode 2, which shows that the refusal holds across modes.
TEST_F(DataCheckTest, ASecondCheckWhileOneRunsIsRefused)
{
    Install_Checker();
    qputenv("FAKE_CHECKER_ACTIONS", "sleep:500");
    bool tried = false;
    QTimer::singleShot(100, [&] {
        tried = true;
        Run_Data_Check(2, QStringLiteral("登记库停办"));
    });
    Run_Data_Check(1, QStringLiteral("登记库停办"));
    // Shows that the timer did fire during the first run, so the single message below comes from
    // the second attempt.
    EXPECT_TRUE(tried);
    EXPECT_EQ(MsgBox_Test::Shown_Texts(), QStringList({"数据检查组件正在运行，请在它结束后再试。"}));
}

}  // namespace
