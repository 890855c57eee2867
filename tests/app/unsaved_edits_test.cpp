// A registration shown with unsaved edits while a command writes the
// registration database or switches it: the command asks first whether the
// edits are saved. Cancel leaves the edits on the form and the database as it
// was, and the command does nothing; Yes saves the edits (into the database
// in use before a switch) and the command runs; No drops them and the command
// runs. Afterwards the form shows what is stored.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

#include "app/program_fixture.h"
#include "app/program_parts.h"
#include "checking/repair_dialog.h"
#include "common/program_folder.h"
#include "export/number_chooser.h"
#include "export/xml_dialogs.h"
#include "export/xml_exchange.h"
#include "export/xzq_picker.h"
#include "form/text_box.h"
#include "import/delete_by_number.h"
#include "import/delete_by_region_dialog.h"
#include "import/import_all.h"
#include "import/import_by_number.h"
#include "import/import_by_region_dialog.h"
#include "import/region_code.h"
#include "platform/filedialog.h"
#include "shell/data_check_bridge.h"
#include "shell/frm_para.h"

namespace {

// Drives ten commands against one form with an unsaved edit, each with the answers Cancel, Yes and
// No. SetUp starts the program, stores two registrations, prepares a source database and types
// into the holder box of the shown one. The test body then lets a Command_Case queue its answers
// and run, and compares message boxes, database and form with the answer given. The cases share
// the fixture's paths and edited text as well as the program's globals DB_Conn and Cur_DJH, so a
// command that switches the database also changes what later lookups read.
const QString Shown_Djh = QStringLiteral("3110101062001");
const QString Other_Djh = QStringLiteral("3120101062005");   // region 120101
const QString Source_Djh = QStringLiteral("3120101062009");  // in the sources only
const QString Stored_Holder = QStringLiteral("原权人");
// Compared with the whole text of each box, so the count of questions in the test depends on this
// exact wording.
const QString Question = QStringLiteral("[停办矿产资源储量登记书]已经发生改变,保存吗?");

// Writes both rows a registration needs here: Stored looks in 登记, while Holder_In and the region
// lookups read 停办.
void Add_Registration(Connection &conn, const QString &djh, const QString &holder, int region)
{
    conn.Execute(QStringLiteral("INSERT INTO 登记 (登记号) VALUES (?)"), {djh});
    conn.Execute(QStringLiteral("INSERT INTO 停办 (登记号, 采矿权人, 行政区代码) VALUES (?, ?, ?)"),
                 {djh, holder, region});
}

QString Holder_In(Connection &conn, const QString &djh)
{
    return conn.Scalar(QStringLiteral("SELECT 采矿权人 FROM 停办 WHERE 登记号 = ?"), {djh}).toString();
}

bool Stored(Connection &conn, const QString &djh)
{
    return conn.Scalar(QStringLiteral("SELECT count(*) FROM 登记 WHERE 登记号 = ?"), {djh}).toInt() > 0;
}

// Every row of the record tables, for "unchanged" checks.
QStringList Snapshot(Connection &conn)
{
    QStringList out;
    for (const char *t : {"登记", "停办", "报告", "质量", "资源储量", "坐标"}) {
        // The fixed row order makes two snapshots equal when nothing was written, and the table
        // name in front tells apart equal rows of different tables.
        for (Recordset r = conn.Query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(QString::fromUtf8(t)));
             !r.Eof(); r.Move_Next()) {
            QStringList row{QString::fromUtf8(t)};
            for (int i = 0; i < r.Field_Count(); ++i)
                row << r.Value(i).toString();
            out << row.join(QLatin1Char('|'));
        }
    }
    return out;
}

// Declared ahead because Command_Case takes the fixture by reference before the class is defined.
class UnsavedEdits;

// One command: run queues the command's own answers, then `leave` for the
// question about the edits, and runs it; ran tells whether it did its work.
struct Command_Case {
    const char *name;
    std::function<void(UnsavedEdits &, int leave)> run;
    std::function<bool(UnsavedEdits &)> ran;
};

// The parameter is a pair: the index into Commands, then the answer to the question. The members
// are public, and the using lines lift two inherited ones, because the lambdas in Commands are not
// members and could not reach them otherwise.
class UnsavedEdits : public ProgramTest, public ::testing::WithParamInterface<std::tuple<int, int>> {
public:
    using ProgramFolderTest::Copy_Template_As;
    using ProgramFolderTest::Path;

    void SetUp() override
    {
        ProgramTest::SetUp();
        files_ = std::make_unique<FileDialog_Test::Scope>();
        main_ = Start_Program();
        ASSERT_NE(main_, nullptr);
        // Kept because DB_Full_Path changes with a switch; the test later opens this path to see
        // where the edits went.
        oldDb_ = DB_Full_Path();
        Add_Registration(*DB_Conn, Shown_Djh, Stored_Holder, 110101);
        Add_Registration(*DB_Conn, Other_Djh, QStringLiteral("他人"), 120101);
        // A stored row the repair of ore types mends: 99001 has one type and one grade.
        DB_Conn->Execute_Script("INSERT INTO cb02 VALUES (99001, 5, 'a'); INSERT INTO cb03 VALUES (99001, 7, 'a');");
        // The row has grade 7 but type 0, while the tables above offer type 5 for 99001.
        // RepairOreTypes counts as run once the type is no longer 0. It belongs to Other_Djh, so
        // the repair does not touch the registration being edited.
        DB_Conn->Execute(
            QStringLiteral("INSERT INTO 资源储量 (登记号, 矿产代码, 统计对象, 矿石类型, 矿石品级, 储量类型, "
                           "矿石量1, 矿产组合码, 显示序号) VALUES (?, 99001, 0, 0, 7, '111', 1, 1, 100)"),
            {Other_Djh});
        // An import source holding one registration the database lacks.
        source_ = Copy_Template_As(QStringLiteral("source.mdb"));
        {
            // Opened and closed inside a block, so no connection of the test holds the file when a
            // command reads it.
            Connection source = Connection::Open(source_);
            Add_Registration(source, Source_Djh, QStringLiteral("源"), 120101);
            source.Close();
        }

        main_->Toolbar_ButtonClick(QStringLiteral("NEW"));
        QApplication::processEvents();
        form_ = NewTab_If_Loaded();
        ASSERT_NE(form_, nullptr);
        QTreeWidget *list = form_->TvmDataList();
        // Choosing the node loads the registration into the form; the two checks after it make
        // sure the edit starts from the stored holder.
        Choose(list, Node(list, Shown_Djh));
        ASSERT_EQ(Cur_DJH, Shown_Djh);
        ASSERT_EQ(Holder_Shown(), Stored_Holder);
        QInputMethodEvent typed;  // Chinese comes through the input method
        typed.setCommitString(QStringLiteral("新"));
        QApplication::sendEvent(form_->Kn2Data(0)->editor(), &typed);
        // Read back from the box, not put together here, so it is right wherever the committed
        // character lands in the text.
        edited_ = Holder_Shown();
        ASSERT_NE(edited_, Stored_Holder);
        // An enabled SAVE shows that the form noticed the typing. Without that a command would
        // have nothing to ask about.
        ASSERT_TRUE(main_->Button_Enabled(QStringLiteral("SAVE")));
        // Begun only when the edit is in place, just before the test body queues answers and then
        // counts the boxes.
        MsgBox_Test::Begin();
    }
    // The file dialog scope was made after ProgramTest::SetUp, so it is released before the base
    // class tears down.
    void TearDown() override
    {
        files_.reset();
        ProgramTest::TearDown();
    }

    QString Holder_Shown() const { return form_->Kn2Data(0)->text(); }

    TabMain *main_ = nullptr;
    NewTab *form_ = nullptr;
    QString oldDb_, source_, edited_;
    std::unique_ptr<FileDialog_Test::Scope> files_;
};

// The position of an entry is its test parameter and its name becomes part of the test name, so
// names must be unique and made of letters and digits.
const Command_Case Commands[] = {
    {"SwitchDatabase",
     [](UnsavedEdits &t, int leave) {
         // The other database holds the same number under another holder, 他库, so a form still
         // showing the old database's text is found out.
         const QString other = t.Copy_Template_As(QStringLiteral("other.mdb"));
         {
             Connection c = Connection::Open(other);
             Add_Registration(c, Shown_Djh, QStringLiteral("他库"), 110101);
         }
         FrmPara d(t.main_);
         d.show();
         // The file answer has to be queued before the click that opens the chooser; the same
         // holds for every queued message box answer.
         FileDialog_Test::Queue(other);
         d.Command3_Click();
         d.Text1()->setText(QStringLiteral("440000"));
         MsgBox_Test::Queue(vbOK);  // 确定要修改系统连接的数据库吗？
         MsgBox_Test::Queue(leave);
         d.Command2_Click(0);
     },
     [](UnsavedEdits &t) { return DB_Full_Path() != t.oldDb_; }},
    {"ImportAll",
     [](UnsavedEdits &t, int leave) {
         DataImportAll d;
         FileDialog_Test::Queue(t.source_);
         d.Command4_Click();
         // No confirmation of its own is queued for this command, so the question about the edits
         // takes the first answer.
         MsgBox_Test::Queue(leave);
         d.Command2_Click(0);
     },
     [](UnsavedEdits &) { return Stored(*DB_Conn, Source_Djh); }},
    {"ImportByNumber",
     [](UnsavedEdits &t, int leave) {
         DataImport d;
         FileDialog_Test::Queue(t.source_);
         d.Command4_Click();
         d.Chooser()->Command1_Click(2);  // every number offered
         MsgBox_Test::Queue(vbOK);        // 确定要导入数据吗?
         MsgBox_Test::Queue(leave);
         d.Command2_Click(0);
     },
     [](UnsavedEdits &) { return Stored(*DB_Conn, Source_Djh); }},
    {"ImportByRegion",
     [](UnsavedEdits &t, int leave) {
         DataImportXzq d;
         d.Text1()->setText(t.source_);
         // Importing a region replaces it: Source_Djh arrives and Other_Djh, also in 120101 but
         // not in the source, has to go. The shown registration lies in 110101 and stays, so its
         // holder can still be checked.
         d.Picker()->Code_Box()->setText(QStringLiteral("120101"));
         MsgBox_Test::Queue(vbOK);  // 确定要导入数据吗?
         MsgBox_Test::Queue(leave);
         d.Command2_Click(0);
     },
     [](UnsavedEdits &) { return Stored(*DB_Conn, Source_Djh) && !Stored(*DB_Conn, Other_Djh); }},
    {"DeleteByRegion",
     [](UnsavedEdits &, int leave) {
         DBDelete d;
         d.Picker()->Code_Box()->setText(QStringLiteral("120101"));
         MsgBox_Test::Queue(vbOK);  // 确定要删除【…】行政区数据吗?
         MsgBox_Test::Queue(leave);
         d.Command2_Click(0);
     },
     [](UnsavedEdits &) { return !Stored(*DB_Conn, Other_Djh); }},
    {"DeleteByNumber",
     [](UnsavedEdits &, int leave) {
         DataDelete d;
         const auto found = d.List1(0)->findItems(Other_Djh, Qt::MatchExactly);
         // A failed ASSERT leaves only this lambda. The test goes on, finds that the question was
         // never asked and stops there.
         ASSERT_EQ(found.size(), 1);
         found.first()->setSelected(true);
         d.Chooser()->Command1_Click(0);
         MsgBox_Test::Queue(vbYes);  // 确定要删除？
         MsgBox_Test::Queue(leave);
         d.CommandDelete_Click();
     },
     [](UnsavedEdits &) { return !Stored(*DB_Conn, Other_Djh); }},
    {"ReplaceRegionCode",
     [](UnsavedEdits &, int leave) {
         DataModification d;
         d.Combo1()->setCurrentIndex(0);
         // setCurrentIndex does not emit activated, which Qt sends only for a choice by the user,
         // so the signal is sent by hand.
         emit d.Combo1()->activated(0);
         d.txtReplaced()->setText(QStringLiteral("120101"));
         d.txtReplace()->setText(QStringLiteral("110102"));
         MsgBox_Test::Queue(leave);
         d.Command1_Click(0);
     },
     [](UnsavedEdits &) {
         return DB_Conn->Scalar(QStringLiteral("SELECT 行政区代码 FROM 停办 WHERE 登记号 = ?"), {Other_Djh}).toInt()
                == 110102;
     }},
    {"ImportXml",
     [](UnsavedEdits &t, int leave) {
         // The program's own export writes the file from the source database, so the import gets
         // the format it expects. result goes in as "1" and must come back as "1".
         const QString xml = t.Path(QStringLiteral("a.xml"));
         QString result = QStringLiteral("1");
         Export_Xml_Registrations(t.source_, Program_Folder(), Xml_Db_Kind, Xml_System_Code, xml,
                                  Program_File(QStringLiteral("key.sys")), Xml_Tables, Xml_Query, {Source_Djh},
                                  Xml_Header(Source_Djh), result);
         ASSERT_EQ(result, QStringLiteral("1"));
         XMLImport d;
         FileDialog_Test::Queue(xml);
         d.Command4_Click();
         MsgBox_Test::Queue(leave);
         d.Command2_Click(0);
     },
     [](UnsavedEdits &) { return Stored(*DB_Conn, Source_Djh); }},
    {"RepairOreTypes",
     [](UnsavedEdits &, int leave) {
         FrmClearLX_PJ d;
         d.show();
         MsgBox_Test::Queue(leave);
         d.Command1_Click(0);
     },
     [](UnsavedEdits &) {
         return DB_Conn->Scalar(QStringLiteral("SELECT 矿石类型 FROM 资源储量 WHERE 登记号 = ?"), {Other_Djh}).toInt()
                != 0;
     }},
    {"ShowCheckedRegistration",
     [](UnsavedEdits &, int leave) {
         QFile f(Program_File(Check_Info_File_Name));
         ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
         f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DataSoures><DataSoure><systype>DJK</systype>"
                 "<nd>2024</nd><djh>"
                 + Other_Djh.toUtf8()
                 + "</djh><kqbh/><ssksbh/><ksbh/><fieldname/>"
                   "<tablename/></DataSoure></DataSoures>\n");
         // Closed before the command runs, so that the buffered text has reached the file.
         f.close();
         MsgBox_Test::Queue(leave);
         // This command changes no record itself; it moves the form to Other_Djh, which is why its
         // success is read from Cur_DJH.
         Show_Checked_Registration();
     },
     [](UnsavedEdits &) { return Cur_DJH == Other_Djh; }},
};

TEST_P(UnsavedEdits, TheCommandAsksFirstAndTheFormShowsWhatIsStored)
{
    const Command_Case &command = Commands[std::get<0>(GetParam())];
    const int leave = std::get<1>(GetParam());
    // Taken after SetUp has added its rows, so any difference later comes from the command.
    const QStringList before = Snapshot(*DB_Conn);

    command.run(*this, leave);
    QApplication::processEvents();

    // Asked once, before anything changed.
    int asked = 0;
    QStringList shown;
    for (const MsgBox_Test::Box &b : MsgBox_Test::Shown()) {
        shown << b.text;
        if (b.text == Question) {
            ++asked;
            EXPECT_EQ(b.flags, vbYesNoCancel + vbQuestion);
            // Shows that the answers were used in the planned order. Had SwitchDatabase asked
            // about the edits before its own confirmation, this box would have taken vbOK.
            EXPECT_EQ(b.answer, leave);
        }
    }
    ASSERT_EQ(asked, 1) << shown.join(QLatin1Char('\n')).toStdString();

    if (leave == vbCancel) {
        EXPECT_FALSE(command.ran(*this));
        EXPECT_EQ(DB_Full_Path(), oldDb_);
        EXPECT_EQ(Snapshot(*DB_Conn), before);
        EXPECT_EQ(Cur_DJH, Shown_Djh);
        EXPECT_EQ(Holder_Shown(), edited_);
        EXPECT_TRUE(main_->Button_Enabled(QStringLiteral("SAVE")));
        return;
    }

    EXPECT_TRUE(command.ran(*this));
    // Saved into the database the edits were loaded from, or dropped.
    Connection old = Connection::Open(oldDb_, true);
    EXPECT_EQ(Holder_In(old, Shown_Djh), leave == vbYes ? edited_ : Stored_Holder);
    old.Close();
    // The form shows the stored registration it now stands for.
    EXPECT_FALSE(main_->Button_Enabled(QStringLiteral("SAVE")));
    // An empty number would find no row, and two empty holders could then pass as equal. The
    // number need not be Shown_Djh: ShowCheckedRegistration ends on Other_Djh with the holder 他人.
    ASSERT_FALSE(Cur_DJH.isEmpty());
    EXPECT_EQ(Holder_Shown(), Holder_In(*DB_Conn, Cur_DJH));
}

// Index 1 with vbYes gives ImportAll_Yes.
std::string Case_Name(const ::testing::TestParamInfo<std::tuple<int, int>> &info)
{
    const int answer = std::get<1>(info.param);
    return std::string(Commands[std::get<0>(info.param)].name)
           + (answer == vbYes  ? "_Yes"
              : answer == vbNo ? "_No"
                               : "_Cancel");
}

// Range leaves out its end, so the indexes run from 0 to 9 and make 30 tests with three answers; a
// new entry in Commands joins by itself.
INSTANTIATE_TEST_SUITE_P(Commands, UnsavedEdits,
                         ::testing::Combine(::testing::Range(0, int(std::size(Commands))),
                                            ::testing::Values(vbCancel, vbYes, vbNo)),
                         Case_Name);

}  // namespace
