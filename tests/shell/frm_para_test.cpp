// The system parameters dialog: what it shows when it opens, the province
// code, choosing a registration database and a statistics database, and
// applying them: staying on the same database, switching with and without
// making it the default, and the switches that must not happen.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>

#include "db/database.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "services/db_connection.h"
#include "services/globals.h"
#include "services/settings.h"
#include "shell/frm_para.h"
#include "shell/startup.h"
#include "shell_fixture.h"
#include "support/fixtures.h"
#include "window/main_window.h"

namespace {

// The tests compare these texts with the shown boxes in full, so a change to a message in the
// dialog has to be made here as well.
const QString Msg_Bad_Province = QStringLiteral("省代码填写错误！请重新填写！");
const QString Msg_Confirm_Switch = QStringLiteral("确定要修改系统连接的数据库吗？");
const QString Msg_Confirm_Tjk = QStringLiteral("确定要修改统计库连接的数据库吗？");
const QString Msg_Create = QStringLiteral("文件不存在,是否创建新数据库？");
const QString Msg_Not_Djk = QStringLiteral("指定的数据库文件非固体查明数据库,请重新选择！");
const QString Msg_Open_Failed = QStringLiteral("指定的数据库文件打开出现错误,请检查是否允许打开该数据库！");
const QString Msg_Open_Error = QStringLiteral("数据库打开错误！请确认连接的数据库是否为登记库或是否已打开！");
const QString Msg_Older =
    QStringLiteral("当前连接的数据库词表比最新发布的旧！请先使用数据库升级转换模块来升级数据库！再启动此系统");
const QString Msg_Tjk_Missing = QStringLiteral("文件不存在,请重新选择！");
const QString Msg_Not_Tjk = QStringLiteral("指定的数据库文件非储量统计数据库,请重新选择！");
const QString Msg_Tjk_Old = QStringLiteral("指定的储量统计数据库版本太低，请先升级，再重新选择！");

// Reduces the recorded boxes to their texts, so that one comparison with a list checks the
// wording, the order and that no further box was shown.
QStringList Texts(const QList<MsgBox_Test::Box> &boxes)
{
    QStringList texts;
    for (const auto &b : boxes)
        texts << b.text;
    return texts;
}

// A statistics database: KCL_KS or 矿山 as asked, and KCL_SJKCS with one
// version row (none when version is null).
void Make_Tjk(const QString &path, const QVariant &version, const QString &mineTable = QStringLiteral("KCL_KS"))
{
    // BBH is a text column, so a version such as "1.100" is stored digit for digit and not
    // shortened to 1.1 as a number would be.
    Connection c = Connection::Create(path);
    c.Execute_Script(QStringLiteral("CREATE TABLE \"%1\" (KQBH TEXT(20), DJFLBH LONG, ND LONG);"
                                    "CREATE TABLE KCL_SJKCS (BBH TEXT(10));")
                         .arg(mineTable));
    // A null version leaves KCL_SJKCS there but empty, which is a different case from a database
    // without that table; the tests cover both.
    if (!version.isNull())
        c.Execute(QStringLiteral("INSERT INTO KCL_SJKCS (BBH) VALUES (?)"), {version});
    c.Close();
}

// Each test starts with djk.mdb, a copy of the template, open as the current registration database
// in the program folder. The dialog is driven through its click handlers, while the two scopes
// supply queued answers to message boxes and file dialogs and record what was asked.
class FrmParaTest : public ProgramFolderTest {
protected:
    // The order matters: the globals and hooks are cleared before anything uses them, the template
    // is there before it is copied, and DB_Path and DB_File are set before Open_DB, which takes no
    // arguments. The system parameters are read once the database is open.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        Reset_Shell_Globals();
        Reset_Main_Window_Hooks();
        FrmPara_Hooks() = {};
        // Counts the requests to end the program, so that a test can check that none was made. The
        // action holds a pointer to this fixture and must be cleared in TearDown.
        Set_End_Program_Action([this] { ++programEnded_; });
        With_Template();
        Copy_Template_As(QStringLiteral("djk.mdb"));
        DB_Path = Program_Folder_Path();
        DB_File = QStringLiteral("djk.mdb");
        // A failure here leaves SetUp at once and the test body is not run; TearDown still is, and
        // resetting the pointers that were never filled does no harm.
        ASSERT_TRUE(Open_DB());
        Get_Sys_Para();
        Main_Window();
        boxes_ = std::make_unique<MsgBox_Test::Scope>();
        files_ = std::make_unique<FileDialog_Test::Scope>();
    }
    // The dialog was constructed with the main window and goes before it. The database is closed
    // and the globals reset before the base class finishes with the program folder.
    void TearDown() override
    {
        dialog_.reset();
        files_.reset();
        boxes_.reset();
        Destroy_Main_Window();
        Reset_Main_Window_Hooks();
        FrmPara_Hooks() = {};
        // The action set in SetUp captured this fixture, which is about to be destroyed.
        Set_End_Program_Action({});
        DB_Conn->Close();
        Reset_Shell_Globals();
        ProgramFolderTest::TearDown();
    }

    QString Program_Folder_Path() const { return dir_.path(); }

    // Replaces the dialog of an earlier call, so a reference returned by that call is dangling
    // afterwards and must not be used. The dialog is shown with show() and not run modally, so
    // control comes back to the test, which then presses the buttons itself.
    FrmPara &Open_Dialog()
    {
        dialog_ = std::make_unique<FrmPara>(Main_Window());
        dialog_->show();
        return *dialog_;
    }

    // A registration database copied from the template, with a province code
    // and a version of its own when given.
    QString Make_Djk(const QString &name, const QVariant &province = {}, const QString &version = {})
    {
        const QString path = Copy_Template_As(name);
        Connection c = Connection::Open(path);
        // An invalid QVariant keeps the province code of the template, which is 0. The UPDATE has
        // no WHERE and relies on the parameter table holding a row already.
        if (province.isValid())
            c.Execute(QStringLiteral("UPDATE 参数表 SET 省代码 = ?"), {province});
        // An empty version keeps the one the template carries; a test passes "1.0" to get a
        // database that is too old.
        if (!version.isEmpty())
            c.Execute(QStringLiteral("UPDATE 数据库参数 SET 版本号 = ?"), {version});
        c.Close();
        return path;
    }

    // Chooses a registration database with "..." on the tab "数据库".
    void Choose_Djk(const QString &path)
    {
        // The answer has to be queued before the click, because the handler asks for the file
        // while it runs.
        FileDialog_Test::Queue(path);
        dialog_->Command3_Click();
    }
    void Choose_Tjk(const QString &path)
    {
        FileDialog_Test::Queue(path);
        dialog_->Command4_Click();
    }
    // Index 0 of this button pair applies the settings; index 1 closes the dialog without applying
    // them.
    void Press_OK() { dialog_->Command2_Click(0); }

    QString Djk_Text() const { return dialog_->Text2()->toPlainText(); }
    QString Tjk_Text() const { return dialog_->txtTJK()->toPlainText(); }
    // Being hidden is not enough, as the other button hides the dialog too; the result tells the
    // two apart.
    bool Closed_With_OK() const { return dialog_->isHidden() && dialog_->result() == QDialog::Accepted; }

    // Reads the code through a connection of its own, so it shows what is stored in that file
    // whichever database DB_Conn is on.
    QVariant Province_In(const QString &path)
    {
        Connection c = Connection::Open(path, true);
        return c.Scalar(QStringLiteral("SELECT 省代码 FROM 参数表"));
    }

    // Only the latest dialog is kept; Open_Dialog replaces it and TearDown destroys it ahead of
    // the main window.
    std::unique_ptr<FrmPara> dialog_;
    std::unique_ptr<MsgBox_Test::Scope> boxes_;
    std::unique_ptr<FileDialog_Test::Scope> files_;
    int programEnded_ = 0;
};

// ---------------------------------------------------------------------------
// Opening.

TEST_F(FrmParaTest, OpensOnTheStatisticsTabWithTheCurrentSettings)
{
    // The settings are put in place before the dialog is opened, since it fills its boxes from
    // them at that point.
    Province_Code = 110000;
    TJK_Path = Path("stats");
    TJK_File = QStringLiteral("tjk.mdb");
    FrmPara &d = Open_Dialog();

    EXPECT_EQ(d.windowTitle(), QStringLiteral("参数设置"));
    EXPECT_EQ(d.SSTab1()->currentIndex(), FrmPara::Tab_Statistics);
    EXPECT_EQ(d.SSTab1()->tabText(0), QStringLiteral("省代码"));
    EXPECT_EQ(d.SSTab1()->tabText(1), QStringLiteral("数据库"));
    EXPECT_EQ(d.SSTab1()->tabText(2), QStringLiteral("统计库"));
    EXPECT_EQ(d.Text1()->text(), QStringLiteral("110000   北京市"));
    EXPECT_EQ(Djk_Text(), Path("djk.mdb"));
    EXPECT_EQ(Tjk_Text(), Path("stats") + "/tjk.mdb");
    // The box for making a database the default is hidden as long as the current database was not
    // switched to for this session only.
    EXPECT_TRUE(d.Check1()->isHidden());
    EXPECT_FALSE(d.Check1()->isChecked());
    EXPECT_TRUE(d.List1()->isHidden());
    EXPECT_TRUE(d.Text2()->isReadOnly());
    EXPECT_TRUE(d.txtTJK()->isReadOnly());
    EXPECT_EQ(Main_Window()->Panel_Text(1), QStringLiteral("参数设置..."));
    EXPECT_TRUE(Main_Window()->Button_Pressed(QStringLiteral("PARA")));

    // Closing puts the status panel and the toolbar button back to their idle state, which the
    // lines above saw changed by opening.
    d.Command2_Click(1);
    EXPECT_TRUE(d.isHidden());
    EXPECT_EQ(Main_Window()->Panel_Text(1), QStringLiteral("待命..."));
    EXPECT_FALSE(Main_Window()->Button_Pressed(QStringLiteral("PARA")));
}

TEST_F(FrmParaTest, ShowsNoProvinceOrStatisticsDatabaseWhileNoneIsSet)
{
    // Both boxes must be empty in every case. A folder of two blanks with a file name counts as no
    // database, and so does the folder /data without a file name.
    struct Case {
        qint32 province;
        QString tjkPath, tjkFile;
    } cases[] = {
        {0, "", ""},
        {999999, "  ", "tjk.mdb"},  // a code cb08 does not know; a blank folder
        {0, "/data", ""},
    };
    for (const Case &c : cases) {
        Province_Code = c.province;
        TJK_Path = c.tjkPath;
        TJK_File = c.tjkFile;
        FrmPara &d = Open_Dialog();
        EXPECT_EQ(d.Text1()->text(), QString()) << c.province;
        EXPECT_EQ(Tjk_Text(), QString()) << c.tjkPath.toStdString() << c.tjkFile.toStdString();
    }
}

TEST_F(FrmParaTest, ProvinceListHoldsTheProvincesInCodeOrder)
{
    FrmPara &d = Open_Dialog();
    QListWidget *list = d.List1();
    // Stops here when the list is too short, because the rows 0, 1 and 2 are used below without
    // another check.
    ASSERT_GE(list->count(), 31);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("110000   北京市"));
    QString previous;
    for (int i = 0; i < list->count(); ++i) {
        // Takes the text before the first space: "110000   北京市" gives "110000".
        const QString code = list->item(i)->text().section(' ', 0, 0);
        // Province codes end in four zeros, so a county code such as 110101 has no place in this
        // list.
        EXPECT_TRUE(code.endsWith("0000")) << list->item(i)->text().toStdString();
        // The codes are compared as text, which is also their numeric order as long as they have
        // the same length. The strict comparison rules out duplicates, and the empty string at the
        // start is less than the first code.
        EXPECT_LT(previous, code);
        previous = code;
    }

    // "..." shows it below the box; a click copies, a double-click copies and hides.
    d.Command1_Click();
    EXPECT_FALSE(list->isHidden());
    // QRect::bottom() is the last pixel row inside the rectangle, top + height - 1. For a box with
    // top 10 and height 20 it is 29, so the list starts at 30, directly below without a gap or an
    // overlap.
    EXPECT_EQ(list->geometry().top(), d.Text1()->geometry().bottom() + 1);
    // The handlers are called directly, so no mouse event selects a row; the test has to select it
    // first.
    list->setCurrentRow(1);
    d.List1_Click();
    EXPECT_EQ(d.Text1()->text(), list->item(1)->text());
    EXPECT_FALSE(list->isHidden());
    list->setCurrentRow(2);
    d.List1_DblClick();
    EXPECT_EQ(d.Text1()->text(), list->item(2)->text());
    EXPECT_TRUE(list->isHidden());

    // A click on the dialog's surface or on the tabs hides it as well.
    d.Command1_Click();
    // The list was shown again just before, so each of the two clicks is tested on a visible list.
    // The point is five pixels in from the lower left corner, on the dialog's own surface.
    QTest::mouseClick(&d, Qt::LeftButton, {}, QPoint(5, d.height() - 5));
    EXPECT_TRUE(list->isHidden());
    d.Command1_Click();
    QTest::mouseClick(d.SSTab1()->tabBar(), Qt::LeftButton, {}, d.SSTab1()->tabBar()->tabRect(0).center());
    EXPECT_TRUE(list->isHidden());
}

// ---------------------------------------------------------------------------
// The province code.

TEST_F(FrmParaTest, OkStoresAProvinceCodeThatCb08Knows)
{
    // The text must start with a number that cb08 knows. "110000.5" is refused although 110000
    // itself is known, while the blanks and the name after the code in a list item are accepted
    // and dropped.
    struct Case {
        QString typed;
        bool accepted;
        qint32 stored;
    } cases[] = {
        {"", false, 0},           {"999999", false, 0},               // not in cb08
        {"北京市", false, 0},                                         // no leading number
        {"110000.5", false, 0},   {"110000   北京市", true, 110000},  // a list item: the code alone is stored
        {"440000", true, 440000}, {"110101", true, 110101},           // a county code is taken as it stands
    };
    for (const Case &c : cases) {
        // Both the global and the table go back to 0, otherwise a code accepted in one round could
        // pass for the result of the next.
        Province_Code = 0;
        DB_Conn->Execute(QStringLiteral("UPDATE 参数表 SET 省代码 = 0"));
        FrmPara &d = Open_Dialog();
        // Starts from another tab, so that the jump to the province tab after a refusal can be
        // seen.
        d.SSTab1()->setCurrentIndex(FrmPara::Tab_Database);
        d.Text1()->setText(c.typed);
        MsgBox_Test::Clear();
        Press_OK();
        if (c.accepted) {
            EXPECT_TRUE(Closed_With_OK()) << c.typed.toStdString();
            EXPECT_TRUE(MsgBox_Test::Shown().isEmpty()) << c.typed.toStdString();
        } else {
            EXPECT_FALSE(d.isHidden()) << c.typed.toStdString();
            EXPECT_EQ(Texts(MsgBox_Test::Shown()), QStringList{Msg_Bad_Province}) << c.typed.toStdString();
            // value(0) gives a default box when the list is empty, so a missing message fails the
            // comparison instead of reading past the end.
            EXPECT_EQ(MsgBox_Test::Shown().value(0).flags, vbExclamation);
            EXPECT_EQ(d.SSTab1()->currentIndex(), FrmPara::Tab_Province) << c.typed.toStdString();
        }
        EXPECT_EQ(Province_Code, c.stored) << c.typed.toStdString();
        EXPECT_EQ(DB_Conn->Scalar(QStringLiteral("SELECT 省代码 FROM 参数表")).toInt(), c.stored)
            << c.typed.toStdString();
        // The existing row must be changed and no second one added.
        EXPECT_EQ(DB_Conn->Scalar(QStringLiteral("SELECT count(*) FROM 参数表")).toInt(), 1);
    }
}

TEST_F(FrmParaTest, ProvinceCodeIsAddedToAnEmptyParameterTable)
{
    // Without a row an UPDATE changes nothing and reports no error, so the code would be lost
    // unless the dialog adds the row itself.
    DB_Conn->Execute(QStringLiteral("DELETE FROM 参数表"));
    FrmPara &d = Open_Dialog();
    d.Text1()->setText(QStringLiteral("320000"));
    Press_OK();
    EXPECT_TRUE(Closed_With_OK());
    EXPECT_EQ(DB_Conn->Scalar(QStringLiteral("SELECT count(*) FROM 参数表")).toInt(), 1);
    EXPECT_EQ(DB_Conn->Scalar(QStringLiteral("SELECT 省代码 FROM 参数表")).toInt(), 320000);
    // Staying on the same database writes no settings file.
    EXPECT_FALSE(QFile::exists(Path(Djk_Ini_Name)));
    EXPECT_FALSE(QFile::exists(Path(Tjk_Ini_Name)));
}

// ---------------------------------------------------------------------------
// Choosing a registration database.

TEST_F(FrmParaTest, ChoosingARegistrationDatabase)
{
    // The province code 320000 differs from the one typed into the dialog, so it is visible when
    // the box takes over the code of the chosen database.
    const QString other = Make_Djk(QStringLiteral("other.mdb"), 320000);
    {
        // A proper database file that lacks the tables of a registration database; the text file
        // below cannot be opened as a database at all. The two get different messages.
        Connection c = Connection::Create(Path("foreign.mdb"));
        c.Execute(QStringLiteral("CREATE TABLE 矿山 (名称 TEXT(20))"));
        c.Close();
    }
    QFile junk(Path("junk.mdb"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("this is no database file, just text that is long enough to be read");
    junk.close();

    FrmPara &d = Open_Dialog();
    d.Text1()->setText(QStringLiteral("110000   北京市"));

    struct Case {
        QString chosen;
        QStringList messages;
        QString pathBox;
        QString provinceBox;
        bool checkShown;
    } cases[] = {
        {Path("foreign.mdb"), {Msg_Not_Djk}, Path("djk.mdb"), "110000   北京市", false},
        {Path("junk.mdb"), {Msg_Open_Failed}, Path("djk.mdb"), "110000   北京市", false},
        {other, {}, other, "320000", true},
        // The current database again: the box is hidden, the province box kept.
        {Path("djk.mdb"), {}, Path("djk.mdb"), "320000", false},
    };
    // The cases build on each other in one dialog, so their order must be kept: the last one finds
    // the path and the province code that the third one left.
    for (const Case &c : cases) {
        MsgBox_Test::Clear();
        // Ticked before each choice, so that the third case proves that choosing another database
        // clears the tick.
        d.Check1()->setChecked(true);
        Choose_Djk(c.chosen);
        EXPECT_EQ(Texts(MsgBox_Test::Shown()), c.messages) << c.chosen.toStdString();
        EXPECT_EQ(Djk_Text(), c.pathBox) << c.chosen.toStdString();
        EXPECT_EQ(d.Text1()->text(), c.provinceBox) << c.chosen.toStdString();
        EXPECT_EQ(!d.Check1()->isHidden(), c.checkShown) << c.chosen.toStdString();
        if (c.checkShown) {
            EXPECT_FALSE(d.Check1()->isChecked());
        }
    }

    const auto requests = FileDialog_Test::Requests();
    // Asserted because the requests are indexed below; each of the four choices must have asked
    // exactly once.
    ASSERT_EQ(requests.size(), 4);
    EXPECT_EQ(requests[0].title, QStringLiteral("选择数据库"));
    // An open dialog (its button reads 打开), which also takes a typed new name.
    EXPECT_EQ(requests[0].kind, File_Dialog_Kind::Open);
    EXPECT_EQ(requests[0].filter, QStringLiteral("MS Access Files(*.mdb)|*.mdb"));
    EXPECT_EQ(requests[0].initialPath, QStringLiteral("djk.mdb"));
    // The dialog suggests the file name from the path box as it stands at that moment. The third
    // choice had put other.mdb there, so the fourth request starts from that name and not from the
    // open database.
    EXPECT_EQ(requests[3].initialPath, QStringLiteral("other.mdb"));

    // Cancelling the file dialog changes nothing.
    FileDialog_Test::Queue_Cancel();
    d.Command3_Click();
    EXPECT_EQ(Djk_Text(), Path("djk.mdb"));
}

TEST_F(FrmParaTest, AMissingFileBecomesANewDatabaseOnlyWhenAsked)
{
    FrmPara &d = Open_Dialog();
    d.Text1()->setText(QStringLiteral("110000   北京市"));
    const QString fresh = Path("new.mdb");

    // After "No" there must be neither a file nor a change in the path box.
    MsgBox_Test::Queue(vbNo);
    Choose_Djk(fresh);
    EXPECT_EQ(Texts(MsgBox_Test::Shown()), QStringList{Msg_Create});
    EXPECT_EQ(MsgBox_Test::Shown()[0].flags, vbYesNo + vbQuestion);
    EXPECT_EQ(MsgBox_Test::Shown()[0].title, QStringLiteral("提示"));
    EXPECT_FALSE(QFile::exists(fresh));
    EXPECT_EQ(Djk_Text(), Path("djk.mdb"));

    MsgBox_Test::Clear();
    MsgBox_Test::Queue(vbYes);
    Choose_Djk(fresh);
    EXPECT_EQ(Texts(MsgBox_Test::Shown()), QStringList{Msg_Create});
    // The new database is a byte-for-byte copy of the template djk.sys.
    EXPECT_EQ(File_Bytes(fresh), File_Bytes(Path("djk.sys")));
    EXPECT_EQ(Djk_Text(), fresh);
    EXPECT_EQ(d.Text1()->text(), QStringLiteral("0"));  // the template's code
    EXPECT_FALSE(d.Check1()->isHidden());
}

// A chosen file that cannot be opened counts as missing, and "Yes" then
// tries to make a database there: what is there stays, and the message says
// why no database was made.
TEST_F(FrmParaTest, ANewDatabaseIsNeverMadeOverAFileThatIsThere)
{
    Open_Dialog();
    const QString taken = Path("taken.mdb");
    // Something exists at this path that is not a regular file, as the check at the end confirms.
    // It must survive the attempt.
    Put_Unopenable(taken);
    MsgBox_Test::Queue(vbYes);
    Choose_Djk(taken);
    const QStringList shown = Texts(MsgBox_Test::Shown());
    // Stops here when a box is missing, since both texts are indexed below.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], Msg_Create);
    EXPECT_TRUE(shown[1].contains(taken)) << shown[1].toStdString();
    EXPECT_TRUE(QFileInfo::exists(taken));
    EXPECT_FALSE(QFileInfo(taken).isFile());
    EXPECT_EQ(Djk_Text(), Path("djk.mdb"));
}

// None of the program's own files is taken for the registration database,
// by whatever name it is chosen: the message names the file, and the dialog
// stays on the database it had (nothing is made from the template either).
TEST_F(FrmParaTest, TheProgramsOwnFilesAreRefusedAsTheRegistrationDatabase)
{
    // This is a full copy of the template and would pass as a registration database by its
    // contents, so only its being the export work file can refuse it.
    const QString work = Make_Djk(QStringLiteral("Export.mdb"));  // a work file an export left
    Put_File(Path("key.sys"), "登记=登记号\n");
    Put_File(Path("value.sys"), "MaxRows=1\n");
    Put_File(Path(Djk_Ini_Name), "\r\n\r\n");
    QDir().mkpath(Path("sub"));
    // A symbolic link in another folder leads to the template under a name that gives no hint of
    // it, so the target has to be looked at.
    ASSERT_TRUE(QFile::link(Path("djk.sys"), Path("sub/link.mdb")));
    std::error_code ec;
    // A hard link has no target path to follow: it is the same file as Export.mdb under a second
    // name, and only the identity of the file gives it away. The error_code overload reports a
    // failure without throwing.
    std::filesystem::create_hard_link(work.toStdString(), Path("sub/hard.mdb").toStdString(), ec);
    ASSERT_FALSE(ec) << ec.message();
    const struct {
        QString chosen;
        QString kind;
    } cases[] = {
        {Path("djk.sys"), "模板数据库"},
        {work, "导出工作文件"},
        {Path("key.sys"), "XML交换配置文件"},
        {Path("value.sys"), "XML交换配置文件"},
        {Path(Djk_Ini_Name), "设置文件"},
        {Path(Tjk_Ini_Name), "设置文件"},  // missing: it would be made from the template
        {Path("sub/link.mdb"), "模板数据库"},
        {Path("sub/hard.mdb"), "导出工作文件"},
        {Path("sub/../djk.sys"), "模板数据库"},
    };
    FrmPara &d = Open_Dialog();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        MsgBox_Test::Clear();
        MsgBox_Test::Queue(vbYes);  // were it asked whether to make a new database
        Choose_Djk(c.chosen);
        // Exactly one box means that the refusal came in place of the question about creating a
        // file, also for the settings file that does not exist.
        ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
        // The message names the path as it was chosen, for example with "sub/.." still in it, and
        // not the file it leads to. Both values are passed in one call of arg(), so a percent sign
        // in the path is not taken for a placeholder.
        EXPECT_EQ(MsgBox_Test::Shown()[0].text,
                  QStringLiteral("指定的文件“%1”是本系统的%2，不能作为登记数据库,请重新选择！").arg(c.chosen, c.kind));
        EXPECT_EQ(MsgBox_Test::Shown()[0].title, QStringLiteral("提示"));
        EXPECT_EQ(MsgBox_Test::Shown()[0].flags, vbInformation);
        EXPECT_EQ(Djk_Text(), Path("djk.mdb"));
        EXPECT_TRUE(d.Check1()->isHidden());
    }
    EXPECT_FALSE(QFileInfo::exists(Path(Tjk_Ini_Name)));
    // The dialog was opened without a province, and OK would stop at the empty box; a valid code
    // lets it go on to the databases.
    d.Text1()->setText(QStringLiteral("110000"));
    MsgBox_Test::Clear();
    Press_OK();
    EXPECT_TRUE(Closed_With_OK());
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
    EXPECT_EQ(DB_Conn->Path(), Path("djk.mdb"));
    EXPECT_EQ(DB_File, QStringLiteral("djk.mdb"));
}

// A template that holds registrations makes no new database: they would
// come with it.
TEST_F(FrmParaTest, ANewDatabaseIsNotMadeFromATemplateHoldingRegistrations)
{
    {
        // One row in one table is enough to make the template unusable. The inner block ends this
        // connection before the dialog uses the file.
        Connection t = Connection::Open(Path("djk.sys"));
        t.Execute(QStringLiteral("INSERT INTO 停办 (登记号) VALUES ('3110101082001')"));
    }
    FrmPara &d = Open_Dialog();
    MsgBox_Test::Queue(vbYes);
    Choose_Djk(Path("new.mdb"));
    // "Yes" was answered, so the question comes first and the refusal second; the path of the
    // template and the table with the data are both named.
    EXPECT_EQ(Texts(MsgBox_Test::Shown()),
              (QStringList{Msg_Create, QStringLiteral("模板数据库“%1”中存有登记数据（停办表），不能作为模板使用！\n"
                                                      "请重新安装本系统的模板文件。")
                                           .arg(Path("djk.sys"))}));
    EXPECT_FALSE(QFileInfo::exists(Path("new.mdb")));
    EXPECT_EQ(Djk_Text(), Path("djk.mdb"));
    EXPECT_TRUE(d.Check1()->isHidden());
}

// ---------------------------------------------------------------------------
// Switching the registration database.

TEST_F(FrmParaTest, SwitchWithoutMakingItTheDefault)
{
    // These lines name neither the old nor the new database, so any rewriting of the file would
    // show in the bytes compared later.
    Write_Settings_Lines(Path(Djk_Ini_Name), {"/old/folder", "old.mdb"});
    TJK_Path = Program_Folder_Path();
    TJK_File = QStringLiteral("tjk.mdb");
    int rebuilt = 0;
    // Reports an open form window, which makes the dialog call Get_Data_All after the switch. The
    // next test returns false and expects no call.
    FrmPara_Hooks().Form_Open = [] { return true; };
    FrmPara_Hooks().Get_Data_All = [&] {
        ++rebuilt;
        EXPECT_EQ(DB_Conn->Path(), Path("other.mdb"));  // the list is built from the new database
    };
    const QString other = Make_Djk(QStringLiteral("other.mdb"), 320000);
    const QByteArray djkIni = File_Bytes(Path(Djk_Ini_Name));

    FrmPara &d = Open_Dialog();
    Choose_Djk(other);
    // Choosing the database had put 320000 in the box; the code typed here replaces it and must
    // end up in the new database only.
    d.Text1()->setText(QStringLiteral("440000"));
    MsgBox_Test::Queue(vbOK);
    Press_OK();

    EXPECT_TRUE(Closed_With_OK());
    EXPECT_EQ(Texts(MsgBox_Test::Shown()), QStringList{Msg_Confirm_Switch});
    EXPECT_EQ(MsgBox_Test::Shown()[0].title, QStringLiteral("重要提示"));
    EXPECT_EQ(MsgBox_Test::Shown()[0].flags, vbOKCancel + vbQuestion);
    EXPECT_EQ(DB_Path, Program_Folder_Path());
    EXPECT_EQ(DB_File, QStringLiteral("other.mdb"));
    EXPECT_TRUE(DB_Conn->Is_Open());
    EXPECT_EQ(DB_Conn->Path(), other);
    EXPECT_EQ(Main_Window()->Panel_Text(2), other);
    // The tag of the main window holds the path of a database used without being the default. The
    // dialog opened further down goes by it when it offers the check box again.
    EXPECT_EQ(Main_Window()->Tag(), other);
    EXPECT_EQ(Province_Code, 440000);
    EXPECT_EQ(Province_In(other).toInt(), 440000);
    EXPECT_EQ(Province_In(Path("djk.mdb")).toInt(), 0);  // the old database is not touched
    EXPECT_EQ(rebuilt, 1);
    // djk.ini unchanged; the statistics database dropped.
    EXPECT_EQ(File_Bytes(Path(Djk_Ini_Name)), djkIni);
    // The statistics database is given up with the switch: the names are cleared in memory and the
    // settings file keeps two empty lines.
    EXPECT_EQ(TJK_Path, QString());
    EXPECT_EQ(TJK_File, QString());
    EXPECT_EQ(File_Bytes(Path(Tjk_Ini_Name)), QByteArray("\r\n\r\n"));

    // Opened again, the dialog offers to make it the default; ticking it
    // writes djk.ini without a further switch.
    FrmPara &again = Open_Dialog();
    EXPECT_FALSE(again.Check1()->isHidden());
    again.Check1()->setChecked(true);
    MsgBox_Test::Clear();
    // The path is that of the open database already, so there is no question to confirm and the
    // list is not rebuilt. Only djk.ini is written, with the folder on the first line and the file
    // name on the second, and the tag is cleared.
    Press_OK();
    EXPECT_TRUE(Closed_With_OK());
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
    EXPECT_EQ(File_Bytes(Path(Djk_Ini_Name)), (Program_Folder_Path() + "\r\nother.mdb\r\n").toUtf8());
    EXPECT_EQ(Main_Window()->Tag(), QString());
    EXPECT_EQ(rebuilt, 1);

    FrmPara &third = Open_Dialog();
    EXPECT_TRUE(third.Check1()->isHidden());
}

TEST_F(FrmParaTest, SwitchAndMakeItTheDefault)
{
    const QString other = Make_Djk(QStringLiteral("other.mdb"));
    // A tag left by an earlier switch; making the new database the default must clear it.
    Main_Window()->Set_Tag(QStringLiteral("/somewhere/else.mdb"));
    int rebuilt = 0;
    FrmPara_Hooks().Form_Open = [] { return false; };
    FrmPara_Hooks().Get_Data_All = [&] { ++rebuilt; };

    FrmPara &d = Open_Dialog();
    Choose_Djk(other);
    EXPECT_EQ(d.Text1()->text(), QStringLiteral("0"));  // the code the new database holds
    d.Text1()->setText(QStringLiteral("110000"));
    d.Check1()->setChecked(true);
    MsgBox_Test::Queue(vbOK);
    Press_OK();

    EXPECT_TRUE(Closed_With_OK());
    EXPECT_EQ(DB_Conn->Path(), other);
    EXPECT_EQ(File_Bytes(Path(Djk_Ini_Name)), (Program_Folder_Path() + "\r\nother.mdb\r\n").toUtf8());
    EXPECT_EQ(Main_Window()->Tag(), QString());
    EXPECT_EQ(Province_In(other).toInt(), 110000);
    EXPECT_EQ(File_Bytes(Path(Tjk_Ini_Name)), QByteArray("\r\n\r\n"));
    EXPECT_EQ(rebuilt, 0);  // no form window open
}

// A switch that does not happen leaves the program on the database it had,
// with its settings and its settings files as they were, and the dialog open.
TEST_F(FrmParaTest, RefusedSwitchesKeepTheDatabaseAndSettings)
{
    // The choice itself succeeds in each case. The trouble comes only when OK is pressed, at the
    // question or while the new database is being opened, when the old connection has to be kept
    // or restored.
    enum Trouble { Cancelled, Older, Vanished, NoLongerDjk };
    struct Case {
        const char *name;
        Trouble trouble;
        QStringList messages;
    } cases[] = {
        {"cancelled", Cancelled, {Msg_Confirm_Switch}},
        {"older", Older, {Msg_Confirm_Switch, Msg_Older}},
        {"file gone", Vanished, {Msg_Confirm_Switch, Msg_Open_Error}},
        {"no table 查明", NoLongerDjk, {Msg_Confirm_Switch, Msg_Open_Error}},
    };
    // Unlike in the switching test these files name the current databases, and their bytes are
    // kept to prove that a refused switch writes neither.
    Write_Settings_Lines(Path(Djk_Ini_Name), {Program_Folder_Path(), "djk.mdb"});
    Write_Settings_Lines(Path(Tjk_Ini_Name), {Path("stats"), "tjk.mdb"});
    const QByteArray djkIni = File_Bytes(Path(Djk_Ini_Name));
    const QByteArray tjkIni = File_Bytes(Path(Tjk_Ini_Name));
    Province_Code = 110000;
    TJK_Path = Path("stats");
    TJK_File = QStringLiteral("tjk.mdb");
    Main_Window()->Set_Panel_Text(2, DB_Full_Path());

    for (const Case &c : cases) {
        const QString other = Make_Djk(QStringLiteral("other.mdb"), 320000, c.trouble == Older ? "1.0" : "");
        FrmPara &d = Open_Dialog();
        Choose_Djk(other);
        ASSERT_EQ(Djk_Text(), other) << c.name;
        d.Check1()->setChecked(true);
        // The file is taken away only after it was chosen; before that, the choice would have
        // ended in the question about creating it.
        if (c.trouble == Vanished)
            QFile::remove(other);
        // Changed after the choice for the same reason: the file still opens as a database but is
        // no longer a registration database when OK is pressed.
        if (c.trouble == NoLongerDjk) {
            Connection conn = Connection::Open(other);
            conn.Execute(QStringLiteral("DROP TABLE 查明"));
            conn.Close();
        }
        // Drops what was recorded up to here, so that the list below holds only the boxes that OK
        // brought up.
        MsgBox_Test::Clear();
        MsgBox_Test::Queue(c.trouble == Cancelled ? vbCancel : vbOK);
        Press_OK();

        QStringList shown = Texts(MsgBox_Test::Shown());
        shown.removeIf([](const QString &t) { return t.startsWith("Error # "); });  // the error box of the open
        EXPECT_EQ(shown, c.messages) << c.name;
        EXPECT_FALSE(d.isHidden()) << c.name;
        EXPECT_EQ(programEnded_, 0) << c.name;
        EXPECT_EQ(DB_Path, Program_Folder_Path()) << c.name;
        EXPECT_EQ(DB_File, QStringLiteral("djk.mdb")) << c.name;
        EXPECT_TRUE(DB_Conn->Is_Open()) << c.name;
        EXPECT_EQ(DB_Conn->Path(), Path("djk.mdb")) << c.name;
        // The query shows that the connection really answers and does not merely report itself
        // open.
        EXPECT_EQ(DB_Conn->Scalar(QStringLiteral("SELECT count(*) FROM cb08")).toInt() > 0, true) << c.name;
        EXPECT_EQ(Main_Window()->Panel_Text(2), Path("djk.mdb")) << c.name;
        EXPECT_EQ(Main_Window()->Tag(), QString()) << c.name;
        // The province box holds 320000 from the chosen database. As the switch failed, that code
        // must not reach the global.
        EXPECT_EQ(Province_Code, 110000) << c.name;
        EXPECT_EQ(TJK_Path, Path("stats")) << c.name;
        EXPECT_EQ(TJK_File, QStringLiteral("tjk.mdb")) << c.name;
        EXPECT_EQ(File_Bytes(Path(Djk_Ini_Name)), djkIni) << c.name;
        EXPECT_EQ(File_Bytes(Path(Tjk_Ini_Name)), tjkIni) << c.name;
        // The file removed in that case cannot be read; in the others the chosen database must
        // still hold its own code.
        if (c.trouble != Vanished) {
            EXPECT_EQ(Province_In(other).toInt(), 320000) << c.name;
        }
        // Ends the round without leftovers, so that the next one makes other.mdb afresh from the
        // template.
        dialog_.reset();
        QFile::remove(other);
    }
}

// ---------------------------------------------------------------------------
// The statistics database.

TEST(TjkVersion, ComparesAsText)
{
    // The comparison goes character by character after trimming. "1.100" is older than "1.44"
    // because '1' sorts before '4' at the third character, although 100 is more than 44; "1.5" is
    // newer for the same reason. An empty or blank version counts as old.
    struct Case {
        QString bbh;
        bool recent;
    } cases[] = {
        {"1.44", true},  {"1.5", true},    {"2.0", true}, {" 1.44 ", true}, {"1.45", true},
        {"1.43", false}, {"1.100", false}, {"", false},   {"   ", false},   {"0.9", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Tjk_Version_Recent(c.bbh), c.recent) << c.bbh.toStdString();
}

TEST_F(FrmParaTest, ChoosingAStatisticsDatabase)
{
    Make_Tjk(Path("v143.mdb"), "1.43");
    Make_Tjk(Path("v144.mdb"), "1.44");
    Make_Tjk(Path("v1100.mdb"), "1.100");
    Make_Tjk(Path("norow.mdb"), QVariant());
    Make_Tjk(Path("mines.mdb"), "2.0", QStringLiteral("矿山"));
    Make_Tjk(Path("lower.mdb"), "1.44", QStringLiteral("kcl_ks"));  // names as an Access file may give them
    Make_Tjk(Path("other.mdb"), "2.0", QStringLiteral("别的表"));
    QFile junk(Path("junk.mdb"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a database at all, only some text to fill the first page of the file");
    junk.close();
    {
        Connection c = Connection::Create(Path("noversion.mdb"));
        c.Execute(QStringLiteral("CREATE TABLE KCL_KS (KQBH TEXT(20))"));
        c.Close();
    }
    // The configured database is accepted in spite of its version 1.0, which would be refused in
    // any other file, because choosing it again is no change.
    TJK_Path = Program_Folder_Path();
    TJK_File = QStringLiteral("current.mdb");  // the configured one
    Make_Tjk(Path("current.mdb"), "1.0");      // taken as it stands: no test

    FrmPara &d = Open_Dialog();
    struct Case {
        QString file;
        QString message;  // empty: taken
    } cases[] = {
        {"v143.mdb", Msg_Tjk_Old},
        {"v144.mdb", ""},
        {"v1100.mdb", Msg_Tjk_Old},
        {"norow.mdb", Msg_Tjk_Old},
        {"noversion.mdb", Msg_Tjk_Old},
        {"mines.mdb", ""},
        {"lower.mdb", ""},
        {"other.mdb", Msg_Not_Tjk},
        {"junk.mdb", Msg_Open_Failed},
        {"missing.mdb", Msg_Tjk_Missing},
        {"current.mdb", ""},
    };
    for (const Case &c : cases) {
        // A value that no case produces, so that both outcomes show: an accepted file replaces it
        // and a refused one empties the box. The registration path differs here, as it keeps its
        // old text after a refusal.
        d.txtTJK()->setPlainText(QStringLiteral("/before"));
        MsgBox_Test::Clear();
        Choose_Tjk(Path(c.file));
        if (c.message.isEmpty()) {
            EXPECT_TRUE(MsgBox_Test::Shown().isEmpty()) << c.file.toStdString();
            EXPECT_EQ(Tjk_Text(), Path(c.file)) << c.file.toStdString();
        } else {
            EXPECT_EQ(Texts(MsgBox_Test::Shown()), QStringList{c.message}) << c.file.toStdString();
            EXPECT_EQ(MsgBox_Test::Shown().value(0).flags, vbInformation) << c.file.toStdString();
            EXPECT_EQ(Tjk_Text(), QString()) << c.file.toStdString();
        }
    }
    EXPECT_EQ(FileDialog_Test::Requests().value(0).title, QStringLiteral("选择统计库"));
    // The suggested name is the last part of the "/before" that was in the box when the first file
    // was asked for.
    EXPECT_EQ(FileDialog_Test::Requests().value(0).initialPath, QStringLiteral("before"));
}

TEST_F(FrmParaTest, ApplyingTheStatisticsDatabase)
{
    Make_Tjk(Path("v144.mdb"), "1.44");
    Province_Code = 110000;

    // Cancel keeps the dialog open and the setting as it was; what the
    // province step did stays done.
    FrmPara &d = Open_Dialog();
    // A province code other than the current one, to show how far OK gets before it is stopped.
    d.Text1()->setText(QStringLiteral("320000"));
    Choose_Tjk(Path("v144.mdb"));
    MsgBox_Test::Queue(vbCancel);
    Press_OK();
    EXPECT_FALSE(d.isHidden());
    EXPECT_EQ(Texts(MsgBox_Test::Shown()), QStringList{Msg_Confirm_Tjk});
    EXPECT_EQ(TJK_File, QString());
    EXPECT_FALSE(QFile::exists(Path(Tjk_Ini_Name)));
    // OK applies the province code before it asks about the statistics database, and cancelling
    // that question does not take the code back.
    EXPECT_EQ(Province_Code, 320000);

    MsgBox_Test::Clear();
    MsgBox_Test::Queue(vbOK);
    // The same dialog can be applied again after a cancelled question, and this time the setting
    // and its file are written.
    Press_OK();
    EXPECT_TRUE(Closed_With_OK());
    EXPECT_EQ(TJK_Path, Program_Folder_Path());
    EXPECT_EQ(TJK_File, QStringLiteral("v144.mdb"));
    EXPECT_EQ(File_Bytes(Path(Tjk_Ini_Name)), (Program_Folder_Path() + "\r\nv144.mdb\r\n").toUtf8());

    // Emptied by a refused choice: the statistics database is removed.
    FrmPara &again = Open_Dialog();
    EXPECT_EQ(Tjk_Text(), Path("v144.mdb"));
    // The refused choice empties the box, and OK takes the empty box as the wish to have no
    // statistics database. It asks the same question as for a change.
    Choose_Tjk(Path("missing.mdb"));
    // Removes the message about the missing file, which is not part of what OK shows.
    MsgBox_Test::Clear();
    MsgBox_Test::Queue(vbOK);
    Press_OK();
    EXPECT_TRUE(Closed_With_OK());
    EXPECT_EQ(Texts(MsgBox_Test::Shown()), QStringList{Msg_Confirm_Tjk});
    EXPECT_EQ(TJK_Path, QString());
    EXPECT_EQ(TJK_File, QString());
    EXPECT_EQ(File_Bytes(Path(Tjk_Ini_Name)), QByteArray("\r\n\r\n"));
    (void)again;
}

// A database directly in the root has the root as its folder: written as an
// empty line, the next start would skip it and take the file name for the
// folder.
TEST_F(FrmParaTest, AStatisticsDatabaseInTheRootIsReadBackAtTheNextStart)
{
    Province_Code = 110000;
    FrmPara &d = Open_Dialog();
    // The text is set directly, so no file has to exist in the root; being read-only stops a user
    // from typing but not this call.
    d.txtTJK()->setPlainText(QStringLiteral("/tjk.mdb"));  // as the file dialog hands it back
    MsgBox_Test::Queue(vbOK);
    Press_OK();
    ASSERT_TRUE(Closed_With_OK());
    // The folder is "/" and the file "tjk.mdb"; joining them must not double the slash, or the
    // dialog would see a path different from the one chosen.
    EXPECT_EQ(TJK_Full_Path(), QStringLiteral("/tjk.mdb"));
    EXPECT_EQ(File_Bytes(Path(Tjk_Ini_Name)), QByteArray("/\r\ntjk.mdb\r\n"));

    // Cleared first, so that the path checked below can only have come from the file.
    TJK_Path.clear();
    TJK_File.clear();
    Read_Tjk_Ini(Path(Tjk_Ini_Name));
    EXPECT_EQ(TJK_Full_Path(), QStringLiteral("/tjk.mdb"));

    // The dialog shows it as it was chosen and sees no change in it.
    FrmPara &again = Open_Dialog();
    EXPECT_EQ(Tjk_Text(), QStringLiteral("/tjk.mdb"));
    MsgBox_Test::Clear();
    // No confirmation was queued and none may be asked for, since the path in the box equals the
    // configured one.
    Press_OK();
    EXPECT_TRUE(Closed_With_OK());
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
    (void)again;
}

// ---------------------------------------------------------------------------
// Opening from the main window.

TEST_F(FrmParaTest, ToolbarOpensTheDialogModally)
{
    // The toolbar button can open the dialog only after this registration.
    Register_FrmPara();
    ASSERT_TRUE(Command_Registered(QStringLiteral("FrmPara")));
    EXPECT_TRUE(Main_Window()->Button_Enabled(QStringLiteral("PARA")));
    QString seen;
    bool pressed = false;
    // The toolbar call below does not return while the dialog is open, so the checks are scheduled
    // beforehand and run inside the dialog's event loop. Closing the dialog there is what lets the
    // call return.
    QTimer::singleShot(0, [&] {
        if (auto *d = dynamic_cast<FrmPara *>(QApplication::activeModalWidget())) {
            seen = d->windowTitle();
            pressed = Main_Window()->Button_Pressed(QStringLiteral("PARA"));
            d->Command2_Click(1);
        }
    });
    Main_Window()->Toolbar_ButtonClick(QStringLiteral("PARA"));
    // Still empty if the timer found no parameters dialog, so this also proves that it was the
    // active modal window.
    EXPECT_EQ(seen, QStringLiteral("参数设置"));
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(Main_Window()->Button_Pressed(QStringLiteral("PARA")));
}

// A picture for a person to look at (SCREENSHOT_DIR set), one per tab.
TEST_F(FrmParaTest, Screenshot)
{
    const QString dir = qEnvironmentVariable("SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "SCREENSHOT_DIR not set";
    QDir().mkpath(dir);
    Province_Code = 110000;
    TJK_Path = QStringLiteral("/srv/统计库");
    TJK_File = QStringLiteral("tjk2010.mdb");
    FrmPara &d = Open_Dialog();
    for (int tab = 0; tab < 3; ++tab) {
        d.SSTab1()->setCurrentIndex(tab);
        if (tab == 0)
            d.Command1_Click();
        // The box is normally hidden on opening; it is shown by hand to have it in the picture
        // without choosing a database.
        if (tab == 1)
            d.Check1()->show();
        // Lets pending layout and paint events run, so that the picture shows the tab just
        // selected.
        QApplication::processEvents();
        const QPixmap picture = d.grab();
        ASSERT_FALSE(picture.isNull());
        EXPECT_TRUE(picture.save(QStringLiteral("%1/frm_para_%2.png").arg(dir).arg(tab)));
    }
}

}  // namespace
