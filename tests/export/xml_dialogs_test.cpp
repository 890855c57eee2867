// The XML export and import dialogs as a user drives them.
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <initializer_list>
#include <memory>

#include "common/paths.h"
#include "common/program_folder.h"
#include "export/number_chooser.h"
#include "export/xml_dialogs.h"
#include "export/xml_fixture.h"
#include "form/form_globals.h"
#include "form/form_host.h"
#include "form/form_install.h"
#include "form/new_tab.h"
#include "navigation/navigator.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "services/globals.h"
#include "window/main_window.h"

namespace {
// Two closed-mine numbers that differ in the last digit. A sorts before B, so A is row 0 and B row
// 1 wherever both are offered.
const QString A = "3110101092001";
const QString B = "3110101092002";

// Reduces the boxes to their texts in the order shown, so one comparison checks the wording, the
// number and the order of messages.
QStringList Texts(const QList<MsgBox_Test::Box> &boxes)
{
    QStringList t;
    for (const auto &b : boxes)
        t << b.text;
    return t;
}
}  // namespace

// Each test gets a registration database from the base class, plus scopes that stand in for
// message boxes and file dialogs. Tests queue the answers a user would give and afterwards read
// back what was asked.
class XmlDialogsTest : public XmlDbTest {
protected:
    void SetUp() override
    {
        XmlDbTest::SetUp();
        boxes_ = std::make_unique<MsgBox_Test::Scope>();
        files_ = std::make_unique<FileDialog_Test::Scope>();
    }
    // The scopes end in reverse order of creation and before the base class takes the database
    // away.
    void TearDown() override
    {
        files_.reset();
        boxes_.reset();
        XmlDbTest::TearDown();
    }
    // A click after the boxes shown so far are forgotten, with the answers
    // queued; the boxes it showed.
    static QList<MsgBox_Test::Box> Click(QPushButton *button, std::initializer_list<int> answers = {})
    {
        // Clearing comes first so that the returned list holds the boxes of this click alone.
        // Answers are used in the order given, so there should be one for each question the click
        // leads to.
        MsgBox_Test::Clear();
        for (int a : answers)
            MsgBox_Test::Queue(a);
        QTest::mouseClick(button, Qt::LeftButton);
        return MsgBox_Test::Shown();
    }
    // Goes through the real "→" button, so it depends on the selection change having turned that
    // button on. With a number already chosen the click changes nothing, because this chooser
    // takes one at most.
    static void Choose(DataXmlExport &d, int row)
    {
        d.Chooser()->List1(0)->clearSelection();
        d.Chooser()->List1(0)->item(row)->setSelected(true);
        QTest::mouseClick(d.Chooser()->Command1(0), Qt::LeftButton);
    }
    std::unique_ptr<MsgBox_Test::Scope> boxes_;
    std::unique_ptr<FileDialog_Test::Scope> files_;
};

TEST_F(XmlDialogsTest, ConstantArgumentsAndDefaultFile)
{
    // Month and day are written without leading zeros: 5 March 2009 gives 2009年3月5日.xml in the
    // program folder.
    EXPECT_EQ(Default_Xml_File(QDate(2009, 3, 5)), Program_Folder() + "/2009年3月5日.xml");
    EXPECT_EQ(Xml_Header(A), "Stelvik;停办登记;;;;;;;;DJH;3110101092001;");
    EXPECT_EQ(Xml_Query, "select * from _0_ where 登记号= '_1_'");
    EXPECT_EQ(Xml_Tables, "登记;停办;报告;质量;资源储量;坐标");
    EXPECT_EQ(Xml_Key, "登记号;DJH;'");
}

TEST_F(XmlDialogsTest, ExportDialogOpensWithTodaysFileAndClosedMinesOffered)
{
    Add_Reg(*DB_Conn, A);
    Add_Reg(*DB_Conn, B);
    // A number starting with 1 is not a closed mine, so the dialog must not offer it. The dialog
    // is created after the inserts because it fills its list on opening.
    DB_Conn->Execute("INSERT INTO 登记 (登记号) VALUES ('1110101092001')");
    DataXmlExport d;
    EXPECT_EQ(d.windowTitle(), "数据导出XML");
    EXPECT_EQ(d.Text1()->text(), Default_Xml_File(QDate::currentDate()));
    EXPECT_EQ(d.Chooser()->Offered_Numbers(), (QStringList{A, B}));
    EXPECT_FALSE(d.Chooser()->Command1(0)->isEnabled());
    EXPECT_FALSE(d.Chooser()->Command1(1)->isEnabled());
    EXPECT_EQ(d.Chooser()->Command1(2), nullptr);
}

TEST_F(XmlDialogsTest, ExportRefusesWithoutFileOrNumber)
{
    Add_Reg(*DB_Conn, A);
    DataXmlExport d;
    d.show();
    // focusWidget() reports focus in the active window, so the dialog is made active before the
    // test checks that focus went back to the path box.
    QApplication::setActiveWindow(&d);
    // Spaces alone count as no file name. The file is checked before the number: no number is
    // chosen here either, but only the file message appears.
    d.Text1()->setText("   ");
    QTest::mouseClick(d.Command2(0), Qt::LeftButton);
    EXPECT_EQ(Texts(MsgBox_Test::Shown()), QStringList{"请先指定导出文件名！"});
    EXPECT_EQ(QApplication::focusWidget(), d.Text1());

    d.Text1()->setText(Path("a.xml"));
    EXPECT_EQ(Texts(Click(d.Command2(0))), QStringList{"请先指定导出数据登记号！"});
    EXPECT_FALSE(QFile::exists(Path("a.xml")));
}

TEST_F(XmlDialogsTest, ExportAsksThenWritesAndKeepsTheChoice)
{
    Add_Reg(*DB_Conn, A);
    Add_Reg(*DB_Conn, B);
    DataXmlExport d;
    // B sits in row 1. The second call tries to add A and is ignored, which the later check for
    // B's number in the written file relies on.
    Choose(d, 1);
    Choose(d, 0);  // one number at most: B stays the choice
    EXPECT_EQ(d.Chooser()->Chosen_Numbers(), QStringList{B});
    d.Text1()->setText(Path("b.xml"));

    // This part queues and clicks directly, without the Click helper, so the boxes of both
    // attempts accumulate. The list further down therefore has the question twice, followed by one
    // success message.
    MsgBox_Test::Queue(vbNo);
    QTest::mouseClick(d.Command2(0), Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(Path("b.xml")));

    MsgBox_Test::Queue(vbYes);
    QTest::mouseClick(d.Command2(0), Qt::LeftButton);
    EXPECT_EQ(Texts(MsgBox_Test::Shown()), (QStringList{"确定要导出数据吗?", "确定要导出数据吗?", "导出成功！"}));
    EXPECT_TRUE(Read(Path("b.xml")).contains("value=\"3110101092002\""));
    EXPECT_EQ(d.Chooser()->Chosen_Numbers(), QStringList{B});

    // A second export to the same file asks about overwriting; 否 leaves it.
    Write(Path("b.xml"), "kept");
    EXPECT_EQ(Texts(Click(d.Command2(0), {vbNo})), QStringList{"文件已经存在,是否覆盖?"});
    EXPECT_EQ(Read(Path("b.xml")), "kept");
    for (const auto &box : MsgBox_Test::Shown())
        EXPECT_EQ(box.title, "提示");
}

TEST_F(XmlDialogsTest, FailedExportSaysSoWithItsReason)
{
    Add_Reg(*DB_Conn, A);
    DataXmlExport d;
    Choose(d, 0);
    // The folder does not exist, so the failure comes when writing, after the question has been
    // answered. That makes two boxes: the question, then the failure with its reason.
    d.Text1()->setText(Path("no such folder/a.xml"));
    MsgBox_Test::Queue(vbYes);
    QTest::mouseClick(d.Command2(0), Qt::LeftButton);
    const auto shown = MsgBox_Test::Shown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].text.startsWith("导出失败！")) << shown[1].text.toStdString();
    EXPECT_EQ(shown[1].flags, vbInformation);

    // The registration vanished after the dialog opened.
    DB_Conn->Execute("DELETE FROM 登记");
    // A table name cannot be bound as a parameter, so it is put into the statement as text from
    // this fixed list.
    for (const char *t : {"停办", "报告", "坐标", "质量", "资源储量"})
        DB_Conn->Execute(QString("DELETE FROM \"%1\"").arg(t));
    d.Text1()->setText(Path("a.xml"));
    // value(1) gives a default box when there is no second one, so a missing message fails the
    // comparison and does not read past the end of the list. No file may be left behind either.
    EXPECT_TRUE(Click(d.Command2(0), {vbYes}).value(1).text.startsWith("导出失败！"));
    EXPECT_FALSE(QFile::exists(Path("a.xml")));
}

TEST_F(XmlDialogsTest, SaveDialogAsksBeforeDeletingAnExistingFile)
{
    DataXmlExport d;
    const QString before = d.Text1()->text();
    Write(Path("old.xml"), "old");

    // A cancelled dialog leaves the path as it was. The recorded request shows that the dialog
    // opens with the bare file name of the current path, not the full path.
    FileDialog_Test::Queue_Cancel();
    QTest::mouseClick(d.Command3(), Qt::LeftButton);
    EXPECT_EQ(d.Text1()->text(), before);
    const auto request = FileDialog_Test::Requests().value(0);
    EXPECT_EQ(request.kind, File_Dialog_Kind::Save);
    EXPECT_EQ(request.title, "选择导出文件");
    EXPECT_EQ(request.filter, "XML(*.xml)|*.xml");
    EXPECT_EQ(request.initialPath, Get_File_Name(before));

    // Answering no keeps both the old path and the file. Answering yes takes the new path and
    // removes the file while still in the save dialog, so the export that follows no longer finds
    // it.
    FileDialog_Test::Queue(Path("old.xml"));
    MsgBox_Test::Queue(vbNo);
    QTest::mouseClick(d.Command3(), Qt::LeftButton);
    EXPECT_EQ(d.Text1()->text(), before);
    EXPECT_TRUE(QFile::exists(Path("old.xml")));

    FileDialog_Test::Queue(Path("old.xml"));
    MsgBox_Test::Queue(vbYes);
    QTest::mouseClick(d.Command3(), Qt::LeftButton);
    EXPECT_EQ(d.Text1()->text(), Path("old.xml"));
    EXPECT_FALSE(QFile::exists(Path("old.xml")));  // deleted at once, no export yet
    EXPECT_EQ(Texts(MsgBox_Test::Shown()), (QStringList{"文件已经存在,是否覆盖?", "文件已经存在,是否覆盖?"}));
}

// A database that cannot be reached gives the error box in both dialogs; the
// dialogs stay usable and the pointer is normal again.
TEST_F(XmlDialogsTest, DatabaseErrorsShowTheErrorBox)
{
    Add_Reg(*DB_Conn, A);
    // Both dialogs are prepared while the database still works: the XML file is exported, a number
    // chosen and the import file picked. Only the final button press then meets the broken
    // connection.
    ASSERT_EQ(Export(A, Path("a.xml")), "1");
    DataXmlExport e;
    Choose(e, 0);
    e.Text1()->setText(Path("b.xml"));
    XMLImport i;
    FileDialog_Test::Queue(Path("a.xml"));
    i.Command4_Click();
    // Closing is not enough, as the dialogs could open the database again by name. Changing
    // DB_File to a file that does not exist makes that fail too, and the last check makes sure the
    // attempt did not create it.
    DB_Conn->Close();
    DB_File = "gone.mdb";

    // Export asks first, so its error is the second box; import asks nothing, so its error is the
    // first.
    auto shown = Click(e.Command2(0), {vbYes});
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].title, "Error");
    EXPECT_TRUE(shown[1].text.startsWith("Error # ")) << shown[1].text.toStdString();
    EXPECT_FALSE(QFile::exists(Path("b.xml")));
    shown = Click(i.Command2(0));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].title, "Error");
    // A null override cursor means that every wait cursor set along the way has been restored, on
    // the error path as well.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(QFile::exists(Path("gone.mdb")));
}

TEST_F(XmlDialogsTest, SaveDialogNeverDeletesTheRegistrationDatabase)
{
    Add_Reg(*DB_Conn, A);
    DataXmlExport d;
    const QString before = d.Text1()->text();
    // No answer is queued because the refusal comes before any overwrite question. Counting the
    // rows afterwards shows that the database is still intact, not just that a file of that name
    // exists.
    FileDialog_Test::Queue(db_);
    QTest::mouseClick(d.Command3(), Qt::LeftButton);
    EXPECT_EQ(Texts(MsgBox_Test::Shown()), QStringList{"不能覆盖正在使用的登记库文件！"});
    EXPECT_EQ(d.Text1()->text(), before);
    EXPECT_TRUE(QFile::exists(db_));
    EXPECT_EQ(DB_Conn->Scalar("SELECT COUNT(*) FROM 登记").toInt(), 1);

    // Typed into the box, the export refuses it and says why.
    Choose(d, 0);
    // A typed path does not pass through the save dialog, so its refusal cannot help here. The
    // overwrite question is asked and answered yes, and it is the export itself that must refuse
    // the database file.
    d.Text1()->setText(db_);
    const auto shown = Click(d.Command2(0), {vbYes});
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].text, "文件已经存在,是否覆盖?");
    EXPECT_TRUE(shown[1].text.startsWith("导出失败！") && shown[1].text.contains("登记库"))
        << shown[1].text.toStdString();
    EXPECT_EQ(DB_Conn->Scalar("SELECT COUNT(*) FROM 登记").toInt(), 1);
}

// Both dialogs have their fixed size, and everything on them lies inside it.
TEST_F(XmlDialogsTest, DialogsKeepTheirSizeAndHoldTheirControls)
{
    DataXmlExport e;
    XMLImport i;
    const struct {
        QDialog *dialog;
        QSize size;
        QString frame;
    } cases[] = {{&e, QSize(480, 351), "导出XML文件路径"}, {&i, QSize(510, 185), "导入XML文件路径"}};
    for (const auto &c : cases) {
        EXPECT_EQ(c.dialog->size(), c.size) << c.dialog->objectName().toStdString();
        // Equal minimum and maximum sizes mean the user cannot resize the dialog.
        EXPECT_EQ(c.dialog->minimumSize(), c.dialog->maximumSize());
        // Only direct children are checked, because geometry() is relative to the parent; a
        // control inside a frame has coordinates that do not compare with the dialog's own
        // rectangle.
        for (QWidget *w : c.dialog->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            EXPECT_TRUE(c.dialog->rect().contains(w->geometry())) << w->objectName().toStdString();
        const auto frames = c.dialog->findChildren<QGroupBox *>();
        EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [&](QGroupBox *f) { return f->title() == c.frame; }));
    }
    // The chooser is placed at a given size, and its contents need at least their minimum hint, or
    // they would be squeezed or cut off.
    EXPECT_LE(e.Chooser()->minimumSizeHint().height(), e.Chooser()->height());
    EXPECT_LE(e.Chooser()->minimumSizeHint().width(), e.Chooser()->width());
    EXPECT_EQ(e.Command3()->objectName(), "Command3");
    EXPECT_EQ(i.Command4()->objectName(), "Command4");
    EXPECT_EQ(e.Command2(0)->text(), "导出");
    EXPECT_EQ(i.Command2(0)->text(), "导入");
    EXPECT_EQ(i.Command2(1)->text(), "退出");
}

TEST_F(XmlDialogsTest, ImportDialogTakesOnlyReadableFiles)
{
    XMLImport d;
    EXPECT_EQ(d.windowTitle(), "导入XML数据");
    EXPECT_EQ(d.objectName(), "XMLImport");
    // The path box is disabled, so a path gets in through the file dialog alone.
    EXPECT_FALSE(d.Text1()->isEnabled());
    EXPECT_TRUE(d.Text1()->text().isEmpty());

    // The content is not looked at when a file is picked: "x" is no XML, yet the path is accepted.
    // Bad content is reported later, when the import runs.
    Write(Path("a.xml"), "x");
    FileDialog_Test::Queue(Path("a.xml"));
    QTest::mouseClick(d.Command4(), Qt::LeftButton);
    EXPECT_EQ(d.Text1()->text(), Path("a.xml"));
    EXPECT_EQ(FileDialog_Test::Requests().value(0).kind, File_Dialog_Kind::Open);
    EXPECT_EQ(FileDialog_Test::Requests().value(0).title, "选择导入文件");

    // A missing file is refused with a message and the earlier path stays. Cancelling afterwards
    // also keeps it and adds no box, so the count remains 1.
    FileDialog_Test::Queue(Path("gone.xml"));
    QTest::mouseClick(d.Command4(), Qt::LeftButton);
    EXPECT_EQ(Texts(MsgBox_Test::Shown()), QStringList{"文件不存在,请重新选择！"});
    EXPECT_EQ(d.Text1()->text(), Path("a.xml"));

    FileDialog_Test::Queue_Cancel();
    QTest::mouseClick(d.Command4(), Qt::LeftButton);
    EXPECT_EQ(d.Text1()->text(), Path("a.xml"));
    EXPECT_EQ(MsgBox_Test::Shown().size(), 1);
}

TEST_F(XmlDialogsTest, ImportReportsEachOutcome)
{
    Add_Reg(*DB_Conn, A);
    const QString other = New_Database("other.mdb");
    // The export has to run while DB_Conn is still the database that holds A. The broken file is
    // the start of that same export, cut off after 300 bytes and so not well formed.
    ASSERT_EQ(Export(A, Path("a.xml")), "1");
    Write(Path("bad.xml"), Read(Path("a.xml")).left(300));
    // The dialog works on the open registration database: make it one without A.
    DB_Conn = std::make_unique<Connection>(Connection::Open(other));

    XMLImport d;
    // Four presses of the import button give the four boxes checked below, in order: no file, a
    // damaged file, a successful import, and the same registration a second time.
    QTest::mouseClick(d.Command2(0), Qt::LeftButton);  // no file chosen yet
    FileDialog_Test::Queue(Path("bad.xml"));
    QTest::mouseClick(d.Command4(), Qt::LeftButton);
    QTest::mouseClick(d.Command2(0), Qt::LeftButton);
    FileDialog_Test::Queue(Path("a.xml"));
    QTest::mouseClick(d.Command4(), Qt::LeftButton);
    QTest::mouseClick(d.Command2(0), Qt::LeftButton);
    QTest::mouseClick(d.Command2(0), Qt::LeftButton);  // the same file again

    const auto shown = MsgBox_Test::Shown();
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[0].text, "请先指定导入XML文件！");
    EXPECT_TRUE(shown[1].text.startsWith("导出失败，XML文件不合法或已损坏，请重新选择！ "))
        << shown[1].text.toStdString();
    EXPECT_EQ(shown[1].flags, vbOKOnly);
    EXPECT_EQ(shown[2].text, "数据导入完成！");
    EXPECT_TRUE(shown[3].text.contains(A) && shown[3].text.contains("已存在")) << shown[3].text.toStdString();
    // db_ is still the database A was exported from, although DB_Conn now points to the other one.
    // Equal dumps show that nothing was lost on the way through the XML file.
    Connection source = Connection::Open(db_);
    EXPECT_EQ(Dump(*DB_Conn, A), Dump(source, A));
}

// Both dialogs show their task in the status bar while open and press no
// toolbar button; 退出 closes them and puts "待命..." back.
TEST_F(XmlDialogsTest, StatusTextWhileOpenAndIdleAfterwards)
{
    Reset_Main_Window_Hooks();
    TabMain *main = Main_Window();
    // Used for both dialogs: the status text must appear on show and return to idle when "退出" is
    // clicked, with no toolbar button pressed in between.
    auto check = [main](Xml_Dialog &d, const QString &task) {
        d.show();
        EXPECT_EQ(main->Panel_Text(1), task);
        for (const QString &key : TabMain::Button_Keys())
            EXPECT_FALSE(main->Button_Pressed(key)) << key.toStdString();
        QTest::mouseClick(d.Command2(1), Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(main->Panel_Text(1), Idle_Task_Text());
    };
    {
        // Each dialog lives in its own block because the main window is its parent. It has to be
        // gone before Destroy_Main_Window, which would otherwise delete a child that sits on the
        // stack.
        DataXmlExport d(main);
        check(d, "数据导出XML...");
    }
    {
        XMLImport d(main);
        check(d, "XML数据追加导入...");
    }
    Destroy_Main_Window();
    Reset_Main_Window_Hooks();
}

// After an import the form window lists the new registrations when it is
// open; a closed one stays closed.
TEST_F(XmlDialogsTest, ImportShowsTheNewRegistrationsInAnOpenFormWindow)
{
    Add_Reg(*DB_Conn, A);
    ASSERT_EQ(Export(A, Path("a.xml")), "1");
    auto remove_A = [] {
        // Clears A from every table the export covers, so that a later import finds no trace of it
        // and does not answer that it already exists.
        for (const char *t : {"登记", "停办", "报告", "坐标", "质量", "资源储量"})
            DB_Conn->Execute(QString("DELETE FROM \"%1\" WHERE 登记号 = ?").arg(t), {A});
    };
    remove_A();
    Add_Reg(*DB_Conn, B);
    // The main window starts from a clean state, then the form window and the navigator are
    // attached to it. Without them the menu click below would have no form to open.
    Reset_Main_Window_Hooks();
    Clear_NewTab_Steps();
    Install_Form_Window();
    Attach_Navigator();
    TabMain *main = Main_Window();
    main->resize(1400, 1000);
    // Each call uses a new dialog and returns the texts of its boxes. The dialog is destroyed on
    // return, well before the main window that is its parent.
    auto import = [main, this] {
        XMLImport d(main);
        FileDialog_Test::Queue(Path("a.xml"));
        d.Command4_Click();
        return Texts(Click(d.Command2(0)));
    };
    auto listed = [] {
        // Reads the top-level rows in display order. The form has to be loaded, since the pointer
        // is used without a check.
        QStringList out;
        QTreeWidget *tree = NewTab_If_Loaded()->TvmDataList();
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            out << tree->topLevelItem(i)->text(0);
        return out;
    };

    // With no form open the import must succeed and must not create one.
    EXPECT_EQ(import(), QStringList{"数据导入完成！"});
    EXPECT_EQ(NewTab_If_Loaded(), nullptr);

    // A was just imported, so it is removed again; otherwise the second import would report a
    // duplicate. The form then opens with B alone, and A has to appear ahead of it without the
    // form being reopened.
    remove_A();
    main->MENU_DJ_Click(0);  // opens the form window
    ASSERT_NE(NewTab_If_Loaded(), nullptr);
    EXPECT_EQ(listed(), (QStringList{B, "..."}));
    EXPECT_EQ(import(), QStringList{"数据导入完成！"});
    EXPECT_EQ(listed(), (QStringList{A, B, "..."}));

    // The form goes first, then the main window, and last the host and hooks that both used, so
    // that the next test starts without them.
    delete NewTab_If_Loaded();
    Destroy_Main_Window();
    Set_Form_Host(nullptr);
    Clear_NewTab_Steps();
    Reset_Main_Window_Hooks();
}

TEST_F(XmlDialogsTest, BothDialogsAreRegisteredByTheirNames)
{
    Register_Xml_Dialogs();
    // The second name is in lower case although the dialog's object name is XMLImport, so the
    // lookup is checked with that spelling. Each command is unregistered again, as the registry
    // would otherwise carry over to later tests in the process.
    for (const QString name : {"DataXmlExport", "xmlimport"}) {
        EXPECT_TRUE(Command_Registered(name)) << name.toStdString();
        Unregister_Command(name);
    }
}

// A look at both dialogs as the user sees them: set SCREENSHOT_DIR to a
// folder to get the pictures.
TEST_F(XmlDialogsTest, Screenshots)
{
    const QString folder = qEnvironmentVariable("SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP();
    Add_Reg(*DB_Conn, A);
    Add_Reg(*DB_Conn, B);
    DataXmlExport e;
    Choose(e, 0);
    e.show();
    // Running the event loop briefly lets the dialog lay itself out and paint before the picture
    // is taken.
    QTest::qWait(50);
    e.grab().save(folder + "/xml_export.png");
    XMLImport i;
    i.show();
    QTest::qWait(50);
    i.grab().save(folder + "/xml_import.png");
}
