// The dialog "数据检查": choosing the database, starting the check, the
// messages, the result file, the viewer, and its place in the main window.
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "checking/page_check_dialog.h"
#include "common/program_folder.h"
#include "page_check_fixture.h"
#include "platform/filedialog.h"
#include "platform/viewer.h"
#include "services/globals.h"
#include "window/main_window.h"

namespace {

class PageCheckDialog : public PageCheckDb {
protected:
    void SetUp() override
    {
        PageCheckDb::SetUp();
        Reset_Shell_Globals();
        Reset_Main_Window_Hooks();
        // The open database: djk.mdb of the program folder, through DB_Conn.
        Copy_Template_As(QStringLiteral("djk.mdb"));
        DB_Path = Program_Folder();
        DB_File = QStringLiteral("djk.mdb");
        DB_Conn = std::make_unique<Connection>(Connection::Open(DB_Full_Path()));
    }
    void TearDown() override
    {
        Destroy_Main_Window();
        Reset_Main_Window_Hooks();
        DB_Conn->Close();
        Reset_Shell_Globals();
        PageCheckDb::TearDown();
    }
    static QStringList Messages()
    {
        QStringList out;
        for (const auto &b : MsgBox_Test::Shown())
            out << b.title + QLatin1Char('|') + b.text;
        return out;
    }
    static void Start(DataCheck &d) { QTest::mouseClick(d.Command2(0), Qt::LeftButton); }
    static QByteArray Hash(const QString &path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    // Fills the open database with one complete registration.
    void Fill_Open_Database(const QString &djh = kDjh)
    {
        Connection keep = conn_;
        conn_ = *DB_Conn;
        Complete_Registration(djh);
        conn_ = keep;
    }
};

}  // namespace

TEST_F(PageCheckDialog, OpensWithTheOpenDatabasePathAndTheHiddenResultButton)
{
    DataCheck d;
    EXPECT_EQ(d.windowTitle(), "数据检查");
    EXPECT_EQ(d.Text1()->text(), DB_Full_Path());
    EXPECT_TRUE(d.Command2(2)->isHidden());
    EXPECT_TRUE(d.PBar()->isHidden());
    EXPECT_EQ(d.Command2(0)->text(), "开  始");
    EXPECT_EQ(d.Command2(1)->text(), "退  出");
    EXPECT_EQ(d.Command2(2)->text(), "浏览结果");
}

TEST_F(PageCheckDialog, StatusTextPathFromPanelTwoAndCheckButtonWhileOpen)
{
    TabMain *main = Main_Window();
    main->Set_Panel_Text(2, QStringLiteral("/somewhere/else.mdb"));
    {
        DataCheck d(main);
        EXPECT_EQ(d.Text1()->text(), "/somewhere/else.mdb");
        d.show();
        EXPECT_EQ(main->Panel_Text(1), "数据检查...");
        EXPECT_TRUE(main->Button_Pressed("CHECK"));
        d.close();
    }
    EXPECT_EQ(main->Panel_Text(1), "待命...");
    EXPECT_FALSE(main->Button_Pressed("CHECK"));
}

TEST_F(PageCheckDialog, StartRefusesAnEmptyOrMissingPath)
{
    DataCheck d;
    d.show();
    const struct {
        QString path, message;
    } cases[] = {
        {"   ", "提示|请先指定检查数据库文件名！"},
        {Path("nothing.mdb"), "提示|指定的数据库文件不存在，请重新选择！"},
        // The file test takes the text as typed.
        {" " + DB_Full_Path(), "提示|指定的数据库文件不存在，请重新选择！"},
    };
    for (const auto &c : cases) {
        MsgBox_Test::Clear();
        d.Text1()->setText(c.path);
        Start(d);
        EXPECT_EQ(Messages(), QStringList{c.message});
        ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
        EXPECT_EQ(MsgBox_Test::Shown()[0].flags, vbOKOnly + vbInformation);
        EXPECT_EQ(d.focusWidget(), d.Text1());  // the click gave 开始 the focus first
        EXPECT_FALSE(QFile::exists(Check_Result_File()));
    }
}

TEST_F(PageCheckDialog, CheckOfTheOpenDatabaseReadsThroughTheSharedConnection)
{
    Fill_Open_Database();
    DB_Conn->Execute("UPDATE 停办 SET 行政区代码 = 100000");
    DataCheck d;
    d.show();
    d.Text1()->setText(DB_Full_Path());
    Start(d);
    EXPECT_TRUE(d.Use_DB_Conn());
    EXPECT_FALSE(d.Check_Conn().Is_Open());
    EXPECT_EQ(Messages(), QStringList{"提示|数据检查完成！"});
    EXPECT_FALSE(d.Command2(2)->isHidden());
    EXPECT_TRUE(d.PBar()->isHidden());
    EXPECT_EQ(
        Result_Text(),
        QStringLiteral("路径：") + DB_Full_Path()
            + QStringLiteral(
                "\r\n\r\n【封  页】\r\n   1.登记号(3110000082001),行政区代码范围应处于110000至659999之间。\r\r\n"));
}

TEST_F(PageCheckDialog, CheckOfAnotherFileUsesItsOwnReadOnlyConnection)
{
    Complete_Registration();
    Set("登记", "填表人", QVariant());
    conn_.Close();
    const QByteArray before = Hash(dbPath_);
    DataCheck d;
    d.show();
    d.Text1()->setText(dbPath_);
    Start(d);
    EXPECT_FALSE(d.Use_DB_Conn());
    EXPECT_TRUE(d.Check_Conn().Is_Open());  // kept after the check
    EXPECT_TRUE(d.Check_Conn().Read_Only());
    EXPECT_EQ(Messages(), QStringList{"提示|数据检查完成！"});
    EXPECT_EQ(Result_Text(),
              QStringLiteral("路径：") + dbPath_
                  + QStringLiteral("\r\n\r\n【封  页】\r\n   1.登记号(3110000082001),以下数据没有填写：填表人\r\n"));
    EXPECT_EQ(Hash(dbPath_), before);
}

TEST_F(PageCheckDialog, DatabaseWithoutFindingsGivesThePathLineAndAnEmptyLine)
{
    Fill_Open_Database();
    DataCheck d;
    d.show();
    Start(d);
    const QByteArray expected = (QStringLiteral("路径：") + DB_Full_Path() + "\r\n\r\n").toUtf8();
    EXPECT_EQ(Result_Bytes(), expected);
    // A second start empties the file first.
    Start(d);
    EXPECT_EQ(Result_Text(), QStringLiteral("路径：") + DB_Full_Path() + "\r\n\r\n");
}

TEST_F(PageCheckDialog, ForeignFilesAreRefusedAndAnEarlierResultStays)
{
    {
        QFile f(Check_Result_File());
        f.open(QIODevice::WriteOnly);
        f.write("earlier");
    }
    // A database without a table 停办.
    {
        Connection c = Connection::Create(Path("other.mdb"));
        c.Execute("CREATE TABLE 登记 (登记号 TEXT)");
    }
    // Not a database at all.
    {
        QFile f(Path("text.mdb"));
        f.open(QIODevice::WriteOnly);
        f.write("this is no database file, only some text that is long enough to be read");
    }
    DataCheck d;
    d.show();
    const struct {
        QString path, message;
    } cases[] = {
        {Path("other.mdb"), "提示|指定的数据库文件非停办矿产登记数据库,请重新选择！"},
        {Path("text.mdb"), "提示|指定的数据库文件打开出现错误,请检查是否允许打开该数据库！"},
    };
    for (const auto &c : cases) {
        MsgBox_Test::Clear();
        d.Text1()->setText(c.path);
        Start(d);
        EXPECT_EQ(Messages(), QStringList{c.message});
        EXPECT_EQ(Result_Bytes(), "earlier");
        EXPECT_TRUE(d.Command2(2)->isHidden());
    }
}

// The result file appears whole or not at all: while the check runs (where
// a crash or a kill could stop it between two writes) the earlier result is
// there as it was, and at the end the new one takes its place whole, with
// nothing left beside it.
TEST_F(PageCheckDialog, TheEarlierResultStaysUntilTheNewOneIsWhole)
{
    for (int i = 1; i <= 5; ++i)
        Fill_Open_Database(QStringLiteral("311000008200%1").arg(i));
    DB_Conn->Execute("UPDATE 登记 SET 填表人 = NULL");
    {
        QFile f(Check_Result_File());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier");
    }
    const auto files = [] { return QDir(Program_Folder()).entryList(QDir::Files | QDir::Hidden | QDir::System); };
    const QStringList before = files();
    DataCheck d;
    d.show();
    QList<QByteArray> meanwhile;
    QObject::connect(d.PBar(), &QProgressBar::valueChanged, [&] { meanwhile << Result_Bytes(); });
    Start(d);
    EXPECT_EQ(Messages(), QStringList{"提示|数据检查完成！"});
    ASSERT_FALSE(meanwhile.isEmpty());
    for (const QByteArray &seen : meanwhile)
        EXPECT_EQ(seen, "earlier");
    const QString result = Result_Text();
    EXPECT_TRUE(result.startsWith(QStringLiteral("路径：") + DB_Full_Path())) << result.toStdString();
    EXPECT_TRUE(result.contains(QStringLiteral("   5.登记号(3110000082005),以下数据没有填写：填表人\r\n")))
        << result.toStdString();
    EXPECT_EQ(files(), before);
}

// A result file given up between two writes (the writer gone without
// Close, as when a check ends by an exception) leaves the earlier result as
// it was and nothing beside it.
TEST_F(PageCheckDialog, AResultStoppedBetweenWritesLeavesTheEarlierOne)
{
    {
        QFile f(Check_Result_File());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier");
    }
    const auto files = [] { return QDir(Program_Folder()).entryList(QDir::Files | QDir::Hidden | QDir::System); };
    const QStringList before = files();
    {
        Check_Result_Writer out;
        ASSERT_TRUE(out.Open(Check_Result_File()));
        // More than the writer buffers, so that some of it is written.
        for (int i = 0; i < 5000; ++i)
            out.Write(QStringLiteral("   %1.登记号(3110000082001),以下数据没有填写：填表人").arg(i));
        EXPECT_EQ(Result_Bytes(), "earlier");
    }
    EXPECT_EQ(Result_Bytes(), "earlier");
    EXPECT_EQ(files(), before);
}

TEST_F(PageCheckDialog, NoClosedMineDataAtAll)
{
    // 停办 and 登记 hold rows of other kinds only: the no-data message.
    Insert("停办", {{"登记号", "2110000082001"}});
    Insert("登记", {{"登记号", "2110000082001"}});
    DataCheck d;
    d.show();
    // A check of the open database first shows 浏览结果; the no-data message hides it.
    Fill_Open_Database();
    Start(d);
    ASSERT_FALSE(d.Command2(2)->isHidden());
    MsgBox_Test::Clear();
    {
        QFile f(Check_Result_File());
        f.open(QIODevice::WriteOnly);
        f.write("earlier");
    }
    d.Text1()->setText(dbPath_);
    Start(d);
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_TRUE(d.Command2(2)->isHidden());
    EXPECT_EQ(MsgBox_Test::Shown()[0].flags, vbOKOnly + vbInformation);
    EXPECT_EQ(MsgBox_Test::Shown()[0].title, "结果");
    EXPECT_EQ(MsgBox_Test::Shown()[0].text, "所查数据库没有“Quarnel”数据,请填写!");
    EXPECT_EQ(Result_Bytes(), "earlier");
    // 登记 with a closed-mine row: nothing written, nothing said.
    MsgBox_Test::Clear();
    Insert("登记", {{"登记号", kDjh}});
    Start(d);
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
    EXPECT_EQ(Result_Bytes(), "earlier");
}

TEST_F(PageCheckDialog, StoppedRowsWithoutRegistrationRowsStillRunThePages)
{
    Insert("停办", {{"登记号", kDjh}, {"采矿权人", "某公司"}, {"行政区代码", 110105}});
    DataCheck d;
    d.show();
    d.Text1()->setText(dbPath_);
    Start(d);
    EXPECT_EQ(Messages(), QStringList{"提示|数据检查完成！"});
    EXPECT_FALSE(d.Command2(2)->isHidden());
    EXPECT_TRUE(Result_Text().contains(QStringLiteral("【封  页】\r\n   1.登记信息的数据项没有填写。\r\n")));
}

TEST_F(PageCheckDialog, ViewResultsOpensTheFileInTheViewer)
{
    Fill_Open_Database();
    Viewer_Test::Scope viewer;
    DataCheck d;
    d.show();
    Start(d);
    QTest::mouseClick(d.Command2(2), Qt::LeftButton);
    ASSERT_EQ(Viewer_Test::Opened().size(), 1);
    EXPECT_EQ(Viewer_Test::Opened()[0].toLocalFile(), Check_Result_File());
}

TEST_F(PageCheckDialog, FileChooser)
{
    Complete_Registration();
    {
        Connection c = Connection::Create(Path("other.mdb"));
        c.Execute("CREATE TABLE 登记 (登记号 TEXT)");
    }
    FileDialog_Test::Scope files;
    DataCheck d;
    d.show();
    d.Text1()->setText("/some/folder/start.mdb");

    // Cancel changes nothing.
    d.Open_Check_DB(dbPath_);
    FileDialog_Test::Queue_Cancel();
    QTest::mouseClick(d.Command3(), Qt::LeftButton);
    EXPECT_EQ(d.Text1()->text(), "/some/folder/start.mdb");
    EXPECT_TRUE(d.Check_Conn().Is_Open());
    ASSERT_EQ(FileDialog_Test::Requests().size(), 1);
    const File_Dialog_Request r = FileDialog_Test::Requests()[0];
    EXPECT_EQ(r.title, "选择检查数据库文件");
    EXPECT_EQ(r.filter, "MS Access Files(*.mdb)|*.mdb");
    EXPECT_EQ(r.initialPath, "start.mdb");

    // A registration database: its path, no message, the test connection released.
    FileDialog_Test::Queue(dbPath_);
    QTest::mouseClick(d.Command3(), Qt::LeftButton);
    EXPECT_EQ(d.Text1()->text(), dbPath_);
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
    EXPECT_FALSE(d.Check_Conn().Is_Open());

    // The open database: its path, and no connection of the dialog's own.
    d.Open_Check_DB(dbPath_);
    FileDialog_Test::Queue(DB_Full_Path());
    QTest::mouseClick(d.Command3(), Qt::LeftButton);
    EXPECT_EQ(d.Text1()->text(), DB_Full_Path());
    EXPECT_FALSE(d.Check_Conn().Is_Open());
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());

    // Another kind of database, and a file that is gone.
    FileDialog_Test::Queue(Path("other.mdb"));
    QTest::mouseClick(d.Command3(), Qt::LeftButton);
    EXPECT_EQ(Messages(), QStringList{"提示|指定的数据库文件非固体登记数据库,请重新选择！"});
    MsgBox_Test::Clear();
    FileDialog_Test::Queue(Path("gone.mdb"));
    QTest::mouseClick(d.Command3(), Qt::LeftButton);
    EXPECT_EQ(Messages(), QStringList{"提示|文件不存在,请重新选择！"});
    EXPECT_EQ(d.Text1()->text(), Path("other.mdb"));
}

TEST_F(PageCheckDialog, OtherLetterCaseIsAnotherFile)
{
    Fill_Open_Database();
    // The same file through a link of another name is read through a connection of its own.
    const QString link = Path("DJK.MDB");
    ASSERT_TRUE(QFile::link(DB_Full_Path(), link));
    DataCheck d;
    d.show();
    d.Text1()->setText(link);
    Start(d);
    EXPECT_FALSE(d.Use_DB_Conn());
    EXPECT_EQ(Messages(), QStringList{"提示|数据检查完成！"});
}

TEST_F(PageCheckDialog, RegisteredWithTheMainWindowAndOpenedByTheHiddenMenuItem)
{
    EXPECT_FALSE(Command_Registered("DataCheck"));
    Register_Page_Check_Dialog();
    EXPECT_TRUE(Command_Registered("DataCheck"));
    TabMain *main = Main_Window();
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto *d = qobject_cast<DataCheck *>(QApplication::activeModalWidget());
        seen = d != nullptr;
        if (d)
            QTest::mouseClick(d->Command2(1), Qt::LeftButton);
    });
    main->MENU_DATA_Click(9);
    EXPECT_TRUE(seen);
    EXPECT_EQ(main->Panel_Text(1), "待命...");
}

TEST_F(PageCheckDialog, ResultFileThatCannotBeWrittenIsReportedAndNothingIsSaidDone)
{
    Fill_Open_Database();
    ASSERT_TRUE(QDir(Program_Folder()).mkdir(Check_Result_File_Name));  // a folder where the file should be
    DataCheck d;
    d.show();
    Start(d);
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].title, "错误");
    EXPECT_TRUE(MsgBox_Test::Shown()[0].text.contains(Check_Result_File()));
    EXPECT_TRUE(d.Command2(2)->isHidden());
}

TEST_F(PageCheckDialog, ViewerThatCannotOpenTheFileIsReported)
{
    Viewer_Test::Scope viewer(false);
    DataCheck d;
    d.show();
    d.Command2_Click(2);
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_TRUE(MsgBox_Test::Shown()[0].text.contains(Check_Result_File()));
}
