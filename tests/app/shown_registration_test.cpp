// The registration on screen is the one every command acts on. After every
// rebuild of the navigator the form shows Cur_DJH with its node selected, or
// shows none (emptied and locked, Cur_DJH empty, SAVE, DEL, PRINT, batch
// printing and "编辑" off); PRINT then writes nothing, or the registration
// shown under its own number. DEL answered 取消 changes nothing, unsaved
// edits included.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <functional>

#include "app/program_fixture.h"
#include "app/program_parts.h"
#include "common/program_folder.h"
#include "form/text_box.h"
#include "navigation/frm_query.h"
#include "platform/printers.h"
#include "printing/frm_print_many.h"
#include "printing/frm_print_select.h"
#include "records/dj_commands.h"
#include "records/registration_list.h"
#include "shell/data_check_bridge.h"

namespace {

// Registrations of one county and one mine (A, B), one outside the
// mining-area trees (C), and one alone in its county and its mine (D).
struct Reg {
    QString djh;
    int region;
    QVariant area;
    QString areaName;
    QVariant mine;
    QString mineName;
};
const QString A = QStringLiteral("3110101082001");
const QString B = QStringLiteral("3110101082002");
const QString C = QStringLiteral("3110102082003");
const QString D = QStringLiteral("3120101082004");
const Reg Regs[] = {
    {A, 110101, QStringLiteral("K01"), QStringLiteral("甲矿区"), 1, QStringLiteral("一号矿")},
    {B, 110101, QStringLiteral("K01"), QStringLiteral("甲矿区"), 1, QStringLiteral("一号矿")},
    {C, 110102, QVariant(), QString(), QVariant(), QString()},
    {D, 120101, QStringLiteral("K02"), QStringLiteral("乙矿区"), 2, QStringLiteral("二号矿")},
};
const QString Mode_Number = QStringLiteral("登记号");
const QString Mode_Region_Number = QStringLiteral("行政区-->登记号");
const QString Mode_Region_Mine = QStringLiteral("行政区-->矿山");
const QString Mode_Mine_Number = QStringLiteral("矿山-->登记号");
const QString Delete_Question = QStringLiteral("确定要删除该停办储量数据吗？\r登记号：");

QString Holder_Of(const QString &djh) { return QStringLiteral("权人") + djh.right(1); }

// Runs `act` on the modal dialog of type D that the next command opens, and
// closes it afterwards when `act` left it open.
template <typename D>
void On_Modal(std::function<void(D &)> act)
{
    QTimer::singleShot(0, [act] {
        if (auto *d = dynamic_cast<D *>(QApplication::activeModalWidget())) {
            act(*d);
            if (d->isVisible())
                d->reject();
        }
    });
}

class ShownRegistration : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Printer_Test::Reset();
        Printer_Test::Hide_System_Printers(true);
        ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("pdf"))));
        Set_Pdf_Printer_Folder(Path(QStringLiteral("pdf")));
        Set_Default_Printer(Pdf_Printer_Name());
        main_ = Start_Program();
        ASSERT_NE(main_, nullptr);
        for (const Reg &r : Regs) {
            DB_Conn->Execute(QStringLiteral("INSERT INTO 登记 (登记号) VALUES (?)"), {r.djh});
            DB_Conn->Execute(QStringLiteral("INSERT INTO 停办 (登记号, 采矿权人, 行政区代码, 矿区编号, 矿区名称, "
                                            "所属矿山编号, 矿山名称) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                             {r.djh, Holder_Of(r.djh), r.region, r.area, r.areaName, r.mine, r.mineName});
        }
        main_->Toolbar_ButtonClick(QStringLiteral("NEW"));
        QApplication::processEvents();
        form_ = NewTab_If_Loaded();
        ASSERT_NE(form_, nullptr);
        Show_In(Mode_Number, A);
        MsgBox_Test::Begin();
    }
    void TearDown() override
    {
        ProgramTest::TearDown();
        Printer_Test::Reset();
        Set_Pdf_Printer_Folder(QString());
    }

    QTreeWidget *List() const { return form_->TvmDataList(); }
    QString Number_Shown() const { return form_->Kn1Data(0)->text(); }
    QString Holder_Shown() const { return form_->Kn2Data(0)->text(); }
    static QString Key(const QTreeWidgetItem *node) { return node->data(0, Node_Key_Role).toString(); }
    QTreeWidgetItem *Node_Of(const QString &key) const
    {
        for (QTreeWidgetItemIterator it(List()); *it; ++it)
            if (Key(*it) == key)
                return *it;
        return nullptr;
    }

    // Puts the mode selector on `mode` as the user does.
    void Choose_Mode(const QString &mode)
    {
        QComboBox *selector = form_->cobNavigate();
        selector->setCurrentIndex(selector->findText(mode));
        emit selector->activated(selector->currentIndex());
        QApplication::processEvents();
    }
    // Clicks the registration in the number list, then chooses `mode`: the
    // rebuild shows it again there.
    void Show_In(const QString &mode, const QString &djh)
    {
        Choose_Mode(Mode_Number);
        Choose(List(), Node_Of(djh));
        Choose_Mode(mode);
        ASSERT_EQ(Cur_DJH, djh);
        ASSERT_EQ(Number_Shown(), djh);
    }
    void Answer_Delete(bool viaMenu, int answer)
    {
        MsgBox_Test::Queue(answer);
        if (viaMenu)
            main_->MENU_DJ(3)->trigger();
        else
            main_->Button(QStringLiteral("DEL"))->trigger();
        QApplication::processEvents();
    }
    // The query button with the holder box filled and OK pressed.
    void Query_Holder(const QString &holder)
    {
        On_Modal<FrmQuery>([holder](FrmQuery &d) {
            d.Text1(1)->setText(holder);
            d.Command2(0)->click();
        });
        form_->Command6()->click();
        QApplication::processEvents();
    }
    // Presses PRINT as the user can (nothing while it is off) and prints
    // every page; the files the PDF printer wrote.
    QStringList Press_Print()
    {
        const int before = int(Pdf_Printer_Files().size());
        if (main_->Button_Enabled(QStringLiteral("PRINT"))) {
            On_Modal<FrmPrintSelect>([](FrmPrintSelect &d) { d.Command1(0)->click(); });
            main_->Button(QStringLiteral("PRINT"))->trigger();
            QApplication::processEvents();
        }
        return Pdf_Printer_Files().mid(before);
    }
    bool Stored(const QString &djh) const
    {
        return DB_Conn->Scalar(QStringLiteral("SELECT count(*) FROM 登记 WHERE 登记号 = ?"), {djh}).toInt() > 0;
    }

    TabMain *main_ = nullptr;
    NewTab *form_ = nullptr;
};

// ---------------------------------------------------------------------------
// After a rebuild.

class AfterARebuild : public ShownRegistration, public ::testing::WithParamInterface<int> {
public:
    using ShownRegistration::Answer_Delete;
    using ShownRegistration::form_;
    using ShownRegistration::main_;
    using ShownRegistration::Query_Holder;
    using ShownRegistration::Show_In;
};

struct Rebuild_Case {
    const char *name;
    std::function<void(AfterARebuild &)> run;
    QString shown;  // the registration shown afterwards; empty: none
};

void Checker_Asks_For(const QString &djh)
{
    QFile f(Program_File(Check_Info_File_Name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DataSoures><DataSoure><systype>DJK</systype>"
            "<nd>2024</nd><djh>"
            + djh.toUtf8()
            + "</djh><kqbh/><ssksbh/><ksbh/><fieldname/>"
              "<tablename/></DataSoure></DataSoures>\n");
    f.close();
    Show_Checked_Registration();
    QApplication::processEvents();
}

const Rebuild_Case Rebuilds[] = {
    {"CheckerAsksForAnUnlistedNumber", [](AfterARebuild &) { Checker_Asks_For(QStringLiteral("3999999082009")); },
     QString()},
    {"CheckerAsksForAListedNumber", [](AfterARebuild &) { Checker_Asks_For(C); }, C},
    {"BatchInTheMineModeWhileTheRegistrationShownIsOutsideTheTree",
     [](AfterARebuild &t) {
         t.Show_In(Mode_Mine_Number, A);
         // Its mine number is emptied and saved: no rebuild follows, and the
         // tree no longer holds it once it is built again.
         t.form_->Kn2Data(13)->setText(QString());
         t.main_->Toolbar_ButtonClick(QStringLiteral("SAVE"));
         ASSERT_FALSE(t.main_->Button_Enabled(QStringLiteral("SAVE")));
         ASSERT_TRUE(DB_Conn->Scalar(QStringLiteral("SELECT 所属矿山编号 FROM 停办 WHERE 登记号 = ?"), {A}).isNull());
         On_Modal<FrmPrintMany>([](FrmPrintMany &d) {
             for (const QString &djh : {B, D})
                 d.List1()->findItems(djh, Qt::MatchExactly).first()->setSelected(true);
             d.Command3(0)->click();
             d.Check1(0)->setChecked(true);
             d.Command1()->click();
         });
         const qsizetype before = Pdf_Printer_Files().size();
         t.main_->MENU_DJ(6)->trigger();
         QApplication::processEvents();
         ASSERT_EQ(Pdf_Printer_Files().size(), before + 2);  // the batch printed both
     },
     QString()},
    {"DelInTheMineModeFromTheMenu",
     [](AfterARebuild &t) {
         t.Show_In(Mode_Mine_Number, D);
         t.Answer_Delete(true, vbOK);
     },
     QString()},
    {"DelInTheMineModeFromTheToolbar",
     [](AfterARebuild &t) {
         t.Show_In(Mode_Mine_Number, D);
         t.Answer_Delete(false, vbOK);
     },
     QString()},
    {"DelInTheRegionMineModeFromTheMenu",
     [](AfterARebuild &t) {
         t.Show_In(Mode_Region_Mine, B);
         t.Answer_Delete(true, vbOK);
     },
     QString()},
    {"DelOfTheLastRegistrationOfACountyFromTheMenu",
     [](AfterARebuild &t) {
         t.Show_In(Mode_Region_Number, D);
         t.Answer_Delete(true, vbOK);
     },
     QString()},
    {"DelInTheNumberModeOpensTheFirstRegistration",
     [](AfterARebuild &t) {
         t.Show_In(Mode_Number, B);
         t.Answer_Delete(true, vbOK);
     },
     A},
    {"QueryInTheMineMode",
     [](AfterARebuild &t) {
         t.Show_In(Mode_Mine_Number, A);
         t.Query_Holder(QStringLiteral("权人"));
     },
     QString()},
    {"QueryInARegionMode",
     [](AfterARebuild &t) {
         t.Show_In(Mode_Region_Number, A);
         t.Query_Holder(QStringLiteral("权人"));
     },
     QString()},
    {"QueryInTheNumberModeOpensTheFirstRegistration",
     [](AfterARebuild &t) {
         t.Show_In(Mode_Number, C);
         t.Query_Holder(QStringLiteral("权人"));
     },
     A},
};

TEST_P(AfterARebuild, TheFormShowsCurDjhOrNoneAndPrintFollowsIt)
{
    const Rebuild_Case &c = Rebuilds[GetParam()];
    c.run(*this);
    if (HasFatalFailure())
        return;

    EXPECT_EQ(Cur_DJH, c.shown);
    EXPECT_EQ(Number_Shown(), c.shown);
    if (c.shown.isEmpty()) {
        EXPECT_EQ(List()->currentItem(), nullptr);
        EXPECT_TRUE(Holder_Shown().isEmpty());
        EXPECT_FALSE(form_->Kn2Data(0)->isEnabled());
        EXPECT_FALSE(form_->Command2()->isEnabled());
        for (const char *key : {"SAVE", "DEL", "PRINT"})
            EXPECT_FALSE(main_->Button_Enabled(QString::fromLatin1(key))) << key;
        for (int item : {2, 3, 5, 6})
            EXPECT_FALSE(main_->MENU_DJ(item)->isEnabled()) << item;
    } else {
        ASSERT_NE(List()->currentItem(), nullptr);
        EXPECT_TRUE(Key(List()->currentItem()).endsWith(c.shown));
        EXPECT_EQ(Holder_Shown(), Holder_Of(c.shown));
        EXPECT_TRUE(Stored(c.shown));
    }
    // The status bar counts the registrations of the list as it now is.
    EXPECT_EQ(main_->Panel_Text(3), QStringLiteral("共有%1个项目").arg(List_Registration_Count(List())));
    // A mine or mining area left without registrations is gone with them.
    for (QTreeWidgetItemIterator it(List()); *it; ++it)
        if (Key(*it).startsWith(QLatin1Char('A')) || Key(*it).startsWith(QLatin1Char('B'))) {
            EXPECT_GT((*it)->childCount(), 0) << Key(*it).toStdString();
        }

    // The window becomes active again: the commands stay as they are.
    Refresh_DJ_Buttons();
    const QStringList files = Press_Print();
    if (c.shown.isEmpty())
        EXPECT_TRUE(files.isEmpty()) << files.join(QLatin1Char(' ')).toStdString();
    else
        EXPECT_EQ(files, QStringList{Path(QStringLiteral("pdf/")) + c.shown + QStringLiteral(".pdf")});
}

std::string Rebuild_Case_Name(const ::testing::TestParamInfo<int> &info) { return Rebuilds[info.param].name; }

INSTANTIATE_TEST_SUITE_P(Paths, AfterARebuild, ::testing::Range(0, int(std::size(Rebuilds))), Rebuild_Case_Name);

// ---------------------------------------------------------------------------
// DEL answered 取消.

class DeleteCancelled : public ShownRegistration, public ::testing::WithParamInterface<std::tuple<int, bool>> {};

const QString Modes[] = {Mode_Number, Mode_Region_Number, Mode_Region_Mine, Mode_Mine_Number};

TEST_P(DeleteCancelled, ChangesNothingAndKeepsTheUnsavedEdits)
{
    const QString mode = Modes[std::get<0>(GetParam())];
    const bool viaMenu = std::get<1>(GetParam());
    Show_In(mode, A);
    QInputMethodEvent typed;  // Chinese comes through the input method
    typed.setCommitString(QStringLiteral("新"));
    QApplication::sendEvent(form_->Kn2Data(0)->editor(), &typed);
    const QString edited = Holder_Shown();
    ASSERT_NE(edited, Holder_Of(A));
    ASSERT_TRUE(main_->Button_Enabled(QStringLiteral("SAVE")));
    const QString key = Key(List()->currentItem());
    const int nodes = List_Node_Count(List());

    Answer_Delete(viaMenu, vbCancel);

    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].text, Delete_Question + A);
    EXPECT_TRUE(Stored(A));
    EXPECT_EQ(DB_Conn->Scalar(QStringLiteral("SELECT 采矿权人 FROM 停办 WHERE 登记号 = ?"), {A}).toString(),
              Holder_Of(A));
    EXPECT_EQ(Cur_DJH, A);
    EXPECT_EQ(Holder_Shown(), edited);
    EXPECT_TRUE(main_->Button_Enabled(QStringLiteral("SAVE")));
    EXPECT_TRUE(main_->MENU_DJ(2)->isEnabled());
    EXPECT_TRUE(form_->Kn2Data(0)->isEnabled());
    ASSERT_NE(List()->currentItem(), nullptr);
    EXPECT_EQ(Key(List()->currentItem()), key);
    EXPECT_EQ(List_Node_Count(List()), nodes);
}

std::string Cancel_Case_Name(const ::testing::TestParamInfo<std::tuple<int, bool>> &info)
{
    static const char *const names[] = {"Number", "RegionNumber", "RegionMine", "MineNumber"};
    return std::string(names[std::get<0>(info.param)]) + (std::get<1>(info.param) ? "_Menu" : "_Toolbar");
}

INSTANTIATE_TEST_SUITE_P(ModesAndPaths, DeleteCancelled,
                         ::testing::Combine(::testing::Range(0, int(std::size(Modes))), ::testing::Bool()),
                         Cancel_Case_Name);

}  // namespace

namespace {

// Pictures for a person to look at (with SCREENSHOT_DIR set; otherwise
// nothing): the main window showing a registration in the mine mode, and
// after it was deleted there, with none shown and its commands off.
TEST_F(ShownRegistration, Screenshots)
{
    const QString dir = qEnvironmentVariable("SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "SCREENSHOT_DIR not set";
    QDir().mkpath(dir);
    main_->resize(1400, 900);
    Show_In(Mode_Mine_Number, D);
    QApplication::processEvents();
    ASSERT_TRUE(main_->grab().save(dir + QStringLiteral("/shown-before-delete.png")));
    Answer_Delete(true, vbOK);
    ASSERT_TRUE(main_->grab().save(dir + QStringLiteral("/none-shown-after-delete.png")));
}

}  // namespace
