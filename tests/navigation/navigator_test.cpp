// The navigator in the form window: the four modes, re-selecting and
// opening the current registration, region and node clicks, the double
// click on the new-record node, the code/name swap, the layouts, the
// rebuild after a query and after saving.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <functional>

#include "db/database.h"
#include "form/form_globals.h"
#include "form/form_host.h"
#include "form/new_tab.h"
#include "form/text_box.h"
#include "nav_fixture.h"
#include "navigation/nav_lists.h"
#include "navigation/navigator.h"
#include "records/dj_commands.h"
#include "records/dj_show.h"
#include "records/record_globals.h"
#include "records/registration_list.h"
#include "services/globals.h"
#include "shell/frm_sysview.h"
#include "window/main_window.h"

namespace {

class NavigatorTest : public NavFormTest {
protected:
    QTreeWidget *Tv() const { return form_->TvDataList(); }
    QTreeWidget *Tvm() const { return form_->TvmDataList(); }

    // Rebuilds in a mode with Cur_DJH as the current registration.
    void Rebuild(const QString &mode, const QString &djh)
    {
        Cur_DJH = djh;
        Choose_Mode(mode);
    }
};

TEST_F(NavigatorTest, LoadingShowsTheRegistrationListOfDengji)
{
    EXPECT_EQ(Current_Mode(), Mode_Djh());
    EXPECT_TRUE(Tv()->isHidden());
    const QStringList nodes = Dump(Tvm());
    ASSERT_EQ(nodes.size(), 17);  // 16 numbers of 登记 beginning with "3", then "..."
    EXPECT_EQ(nodes.first(), QStringLiteral("3000000082001 [3000000082001]"));
    EXPECT_TRUE(nodes.contains(QStringLiteral("3130102082099 [3130102082099]")));
    EXPECT_FALSE(nodes.contains(QStringLiteral("2130102082001 [2130102082001]")));
    EXPECT_EQ(nodes.last(), QStringLiteral("... []"));
    EXPECT_EQ(Selected_Key(Tvm()), QString());  // the new registration shown: "..."
}

// Putting the selector on its first mode while loading and the loading step
// build one list between them: the registration last shown is opened again
// and its node selected.
TEST_F(NavigatorTest, ReopenedWindowBuildsItsListOnceAndShowsTheLastRegistration)
{
    delete NewTab_If_Loaded();
    Cur_DJH = QStringLiteral("3130102082002");
    int insertions = 0;
    Add_NewTab_Step(NewTab_Step::Created, [&insertions](NewTab &f) {
        QObject::connect(f.TvmDataList()->model(), &QAbstractItemModel::rowsInserted, [&insertions] { ++insertions; });
    });
    form_ = NewTab_Instance();
    form_->show();
    QApplication::processEvents();
    EXPECT_EQ(insertions, 1);
    EXPECT_EQ(Current_Mode(), Mode_Djh());
    EXPECT_EQ(Dump(Tvm()).size(), 17);
    EXPECT_EQ(Selected_Key(Tvm()), QStringLiteral("3130102082002"));
    EXPECT_EQ(Shown_Djh(), QStringLiteral("3130102082002"));
    EXPECT_FALSE(Form_Locked());
    EXPECT_FALSE(Button("SAVE"));
    EXPECT_EQ(Opened_List_Node(Tvm()), Tvm()->currentItem());
}

// The trees' column is as wide as their widest shown text once the events
// of a change have run: after a rebuild and after a branch opens.
TEST_F(NavigatorTest, TreeColumnsFitTheirTexts)
{
    // The width the texts need (through the base, where it is public).
    auto needed = [](QTreeWidget *tree) { return static_cast<QAbstractItemView *>(tree)->sizeHintForColumn(0); };
    Rebuild(Mode_Ks_Djh(), QString());
    QApplication::processEvents();
    const int closed = Tvm()->columnWidth(0);
    EXPECT_EQ(closed, needed(Tvm()));
    Tvm()->expandAll();
    QApplication::processEvents();
    EXPECT_GT(Tvm()->columnWidth(0), closed);
    EXPECT_EQ(Tvm()->columnWidth(0), needed(Tvm()));

    Rebuild(Mode_Region_Djh(), QString());
    QApplication::processEvents();
    EXPECT_EQ(Tv()->columnWidth(0), needed(Tv()));
    Tv()->topLevelItem(0)->setText(0, Tv()->topLevelItem(0)->text(0) + QStringLiteral("（一个很长的名称）"));
    QApplication::processEvents();
    EXPECT_EQ(Tv()->columnWidth(0), needed(Tv()));
}

TEST_F(NavigatorTest, EveryModeReselectsAndOpensTheCurrentRegistration)
{
    struct Case {
        QString mode;
        QString djh;
        QString region;    // selected in TvDataList; empty: the tree is hidden
        QString selected;  // selected in TvmDataList
        int nodes;         // in TvmDataList
    };
    const Case cases[] = {
        {Mode_Djh(), "3130102082002", "", "3130102082002", 17},
        {Mode_Region_Djh(), "3130102082002", "C130102", "3130102082002", 9},
        {Mode_Region_Ks(), "3130102082002", "C130102", "C3130102082002", 10},
        {Mode_Ks_Djh(), "3130102082002", "", "C3130102082002", 29},
        // Filed under a city or a province code: found through that node.
        {Mode_Region_Djh(), "3130100082001", "B130100", "3130100082001", 1},
        {Mode_Region_Ks(), "3130000082001", "A130000", "C3130000082001", 3},
        {Mode_Ks_Djh(), "3000000082001", "", "C3000000082001", 29},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.mode + QLatin1Char(' ') + c.djh).toStdString());
        Rebuild(c.mode, c.djh);
        EXPECT_EQ(Tv()->isHidden(), c.region.isEmpty());
        if (!c.region.isEmpty()) {
            EXPECT_EQ(Selected_Key(Tv()), c.region);
        }
        EXPECT_EQ(Selected_Key(Tvm()), c.selected);
        EXPECT_EQ(Dump(Tvm()).size(), c.nodes);
        EXPECT_EQ(Cur_DJH, c.djh);
        EXPECT_EQ(Shown_Djh(), c.djh);
        EXPECT_FALSE(Form_Locked());
        EXPECT_FALSE(Button(QStringLiteral("SAVE")));
        EXPECT_TRUE(Button(QStringLiteral("DEL")));
    }
}

// A rebuild that does not find the registration shown selects nothing and
// shows none: the form is emptied and locked and Cur_DJH emptied, so that
// no command acts on a registration the form does not show.
TEST_F(NavigatorTest, RegistrationOutsideTheModeSelectsNothingAndShowsNone)
{
    struct Case {
        QString mode;
        QString djh;
        int nodes;
    };
    const Case cases[] = {
        {Mode_Region_Djh(), "3000000082001", 0},  // Null code
        {Mode_Region_Ks(), "3999999082001", 0},   // code missing from cb08
        {Mode_Region_Ks(), "3130102082005", 10},  // no mining-area number
        {Mode_Ks_Djh(), "3130102082007", 29},     // no mine number
        {Mode_Region_Djh(), "", 0},
        {Mode_Region_Ks(), "", 0},
        {Mode_Ks_Djh(), "", 29},
        {Mode_Djh(), "3130102082077", 17},  // not stored
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.mode + QLatin1Char(' ') + c.djh).toStdString());
        Rebuild(Mode_Djh(), QStringLiteral("3130102082001"));
        ASSERT_FALSE(Form_Locked());
        Rebuild(c.mode, c.djh);
        EXPECT_EQ(Selected_Key(Tvm()), QStringLiteral("(none)"));
        EXPECT_EQ(Dump(Tvm()).size(), c.nodes);
        EXPECT_TRUE(Form_Locked());
        EXPECT_TRUE(Cur_DJH.isEmpty());
        EXPECT_TRUE(Shown_Djh().isEmpty());
        for (const char *key : {"SAVE", "DEL", "PRINT"})
            EXPECT_FALSE(Button(QString::fromLatin1(key))) << key;
    }
}

TEST_F(NavigatorTest, EmptyCurrentNumberOpensANewRegistrationInTheNumberList)
{
    Rebuild(Mode_Djh(), QStringLiteral("3130102082001"));
    Rebuild(Mode_Djh(), QString());
    EXPECT_EQ(Tvm()->currentItem()->text(0), QStringLiteral("..."));
    EXPECT_TRUE(Cur_DJH.isEmpty());
    EXPECT_TRUE(Shown_Djh().isEmpty());
    EXPECT_FALSE(Form_Locked());
    EXPECT_FALSE(Button(QStringLiteral("DEL")));
}

TEST_F(NavigatorTest, RegionClicksFillTheRecordTreeForCountiesOnly)
{
    Rebuild(Mode_Region_Djh(), QStringLiteral("3130102082002"));
    ASSERT_FALSE(Form_Locked());
    Click(Tv(), QStringLiteral("C130104"));
    EXPECT_EQ(Dump(Tvm()), QStringList{QStringLiteral("3130104082001 [3130104082001] {3130104082001}")});
    EXPECT_TRUE(Form_Locked());
    EXPECT_FALSE(Button(QStringLiteral("DEL")));
    EXPECT_FALSE(form_->Command2()->isEnabled());
    EXPECT_EQ(Shown_Djh(), QStringLiteral("3130102082002"));

    // A city or province only locks; the record tree keeps its nodes.
    Click(Tv(), QStringLiteral("B130200"));
    EXPECT_EQ(Dump(Tvm()).size(), 1);
    Click(Tv(), QStringLiteral("A110000"));
    EXPECT_EQ(Dump(Tvm()).size(), 1);

    Choose_Mode(Mode_Region_Ks());
    Click(Tv(), QStringLiteral("C130104"));
    EXPECT_EQ(Dump(Tvm()), QStringList({QStringLiteral("乙矿区 [AK02] {K02}"), QStringLiteral("  一号矿 [BK02 1] {1}"),
                                        QStringLiteral("    3130104082001 [C3130104082001] {3130104082001}")}));
    // A leaf of the tree opens its registration.
    Click(Tvm(), QStringLiteral("C3130104082001"));
    EXPECT_EQ(Cur_DJH, QStringLiteral("3130104082001"));
    EXPECT_EQ(Shown_Djh(), QStringLiteral("3130104082001"));
    EXPECT_FALSE(Form_Locked());
}

// A county that bears its city's name (嘉峪关市 620201 under 嘉峪关市
// 620200) is a county node of its own beside the one a registration filed
// under the city code gives: its registrations are listed and found again.
TEST_F(NavigatorTest, ACountyNamedLikeItsCityIsACountyOfItsOwn)
{
    Add({"3620200082001", 620200, "K30", "城矿区", 1, "城矿", "甲"});
    Add({"3620201082001", 620201, "K31", "县矿区", 1, "县矿", "乙"});
    for (const QString &mode : {Mode_Region_Djh(), Mode_Region_Ks()}) {
        SCOPED_TRACE(mode.toStdString());
        Rebuild(mode, QStringLiteral("3620201082001"));
        const QStringList tree = Dump(Tv());
        const QStringList expected = {
            QStringLiteral("甘肃省( 620000) [A620000]"),
            QStringLiteral("  嘉峪关市( 620200) [B620200]"),
            QStringLiteral("    嘉峪关市( 620200) [C620200]"),
            QStringLiteral("    嘉峪关市( 620201) [C620201]"),
        };
        const qsizetype at = tree.indexOf(expected.first());
        ASSERT_GE(at, 0);
        EXPECT_EQ(tree.mid(at, expected.size()), expected);
        EXPECT_EQ(Selected_Key(Tv()), QStringLiteral("C620201"));
        EXPECT_EQ(Shown_Djh(), QStringLiteral("3620201082001"));
        EXPECT_FALSE(Form_Locked());
        Click(Tv(), QStringLiteral("C620200"));
        EXPECT_TRUE(Dump(Tvm()).join('\n').contains(QStringLiteral("3620200082001")));
        Click(Tv(), QStringLiteral("C620201"));
        EXPECT_TRUE(Dump(Tvm()).join('\n').contains(QStringLiteral("3620201082001")));
    }
}

TEST_F(NavigatorTest, MiningAreaAndMineNodesLockTheForm)
{
    for (const QString &key : {QStringLiteral("AK01"), QStringLiteral("BK01 2")}) {
        SCOPED_TRACE(key.toStdString());
        Rebuild(Mode_Ks_Djh(), QStringLiteral("3130102082004"));
        ASSERT_FALSE(Form_Locked());
        Click(Tvm(), key);
        EXPECT_TRUE(Form_Locked());
        EXPECT_FALSE(Button(QStringLiteral("DEL")));
        EXPECT_FALSE(form_->Command2()->isEnabled());
        EXPECT_EQ(Shown_Djh(), QStringLiteral("3130102082004"));
    }
}

TEST_F(NavigatorTest, DoubleClickOnTheNewRecordLeafOpensTheOccupationDialog)
{
    int opened = 0;
    QString shownWhenOpened = QStringLiteral("?");
    Set_Occupation_Opener([&] {
        ++opened;
        shownWhenOpened = Cur_DJH;
    });
    Rebuild(Mode_Region_Ks(), QStringLiteral("3130102082002"));

    auto doubleClick = [&](const QString &key) {
        Click(Tvm(), key);
        QTreeWidgetItem *node = Tvm()->currentItem();
        ASSERT_NE(node, nullptr);
        QTest::mouseDClick(Tvm()->viewport(), Qt::LeftButton, {}, Tvm()->visualItemRect(node).center());
    };
    doubleClick(QStringLiteral("C3130102082001"));
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(Cur_DJH, QStringLiteral("3130102082001"));

    doubleClick(QStringLiteral("CK01 2新登记"));
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(shownWhenOpened.isEmpty());  // the new registration was open already
    EXPECT_FALSE(Form_Locked());

    // Without a selected node nothing happens.
    Select_Node_Silently(Tvm(), nullptr);
    TvmDataList_DblClick();
    EXPECT_EQ(opened, 1);
}

TEST_F(NavigatorTest, SwapChangesOnlyTheMiningAreaTrees)
{
    struct Case {
        QString mode;
        bool swaps;
    };
    const Case cases[] = {
        {Mode_Djh(), false}, {Mode_Region_Djh(), false}, {Mode_Region_Ks(), true}, {Mode_Ks_Djh(), true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode.toStdString());
        Rebuild(c.mode, QStringLiteral("3130102082002"));
        const QStringList before = Dump(Tvm());
        Swap_Node_Text();
        const QStringList after = Dump(Tvm());
        if (!c.swaps) {
            EXPECT_EQ(after, before);
            continue;
        }
        EXPECT_EQ(after.first(), QStringLiteral("K01 [AK01] {甲矿区}"));
        // A rebuild after the display option changed gives the same texts.
        View_Mode = QStringLiteral("0");
        cobNavigate_Click();
        EXPECT_EQ(Dump(Tvm()), after);
        View_Mode = QStringLiteral("1");
    }
}

TEST_F(NavigatorTest, DamagedDatabaseIsReportedAndLeavesTheTreesEmpty)
{
    DB_Conn->Execute(QStringLiteral("DROP TABLE 停办"));
    for (const QString &mode : {Mode_Region_Djh(), Mode_Region_Ks(), Mode_Ks_Djh()}) {
        SCOPED_TRACE(mode.toStdString());
        MsgBox_Test::Clear();
        Rebuild(mode, QStringLiteral("3130102082002"));
        // One failure, one message.
        ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
        EXPECT_EQ(MsgBox_Test::Shown().first().title, QStringLiteral("Error"));
        EXPECT_EQ(Tv()->topLevelItemCount() + Tvm()->topLevelItemCount(), 0);
        EXPECT_TRUE(Form_Locked());
    }
}

TEST_F(NavigatorTest, DisplayOptionsDialogSwapsTheShownTree)
{
    Rebuild(Mode_Ks_Djh(), QStringLiteral("3130102082002"));
    FrmSysView options;
    options.view_num()->setChecked(true);
    options.Command1_Click(0);
    EXPECT_EQ(View_Mode, QStringLiteral("0"));
    EXPECT_EQ(Dump(Tvm()).first(), QStringLiteral("K01 [AK01] {甲矿区}"));
    EXPECT_EQ(Selected_Key(Tvm()), QStringLiteral("C3130102082002"));
}

TEST_F(NavigatorTest, LayoutsFollowTheModeAndSurviveResizing)
{
    const int listTop = form_->Geometry(QStringLiteral("cobNavigate")).Bottom();
    struct Case {
        QString mode;
        bool twoTrees;
    };
    const Case cases[] = {{Mode_Region_Ks(), true},
                          {Mode_Ks_Djh(), false},
                          {Mode_Region_Djh(), true},
                          {Mode_Djh(), false},
                          {Mode_Region_Ks(), true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode.toStdString());
        Rebuild(c.mode, QStringLiteral("3130102082002"));
        for (int round = 0; round < 2; ++round) {
            const Twips_Box tv = form_->Geometry(QStringLiteral("TvDataList"));
            const Twips_Box tvm = form_->Geometry(QStringLiteral("TvmDataList"));
            const int bottom = form_->Geometry(QStringLiteral("Command6")).top;
            EXPECT_EQ(Tv()->isHidden(), !c.twoTrees);
            EXPECT_FALSE(Tvm()->isHidden());
            if (c.twoTrees) {
                EXPECT_EQ(tv.top, listTop);
                EXPECT_EQ(tv.height, 3855);
                EXPECT_EQ(tvm.top, listTop + 3855);
            } else {
                EXPECT_EQ(tvm.top, listTop);
            }
            // The window's resize rule stretches the lists only in the modes
            // "登记号" and "行政区-->登记号"; the others keep the last placement.
            if (round == 0 || c.mode == Mode_Djh() || c.mode == Mode_Region_Djh()) {
                EXPECT_EQ(tvm.Bottom(), bottom);
            }
            form_->resize(form_->width(), form_->height() + 40);  // the window's own rule runs
            QApplication::processEvents();
        }
    }
}

TEST_F(NavigatorTest, RebuildAfterAQueryAppliesTheConditionsAndSelectsNothing)
{
    Query_Conditions.Region = QStringLiteral("1301");
    Query_Conditions.Holder = QStringLiteral("张三");
    struct Case {
        QString mode;
        QStringList tv;
        QStringList tvm;
    };
    const QStringList region = {QStringLiteral("河北省( 130000) [A130000]"),
                                QStringLiteral("  石家庄市( 130100) [B130100]"),
                                QStringLiteral("    长安区( 130102) [C130102]")};
    const Case cases[] = {
        {Mode_Djh(),
         {},
         {QStringLiteral("3130102082001 [3130102082001] {3130102082001}"),
          QStringLiteral("3130102082004 [3130102082004] {3130102082004}"), QStringLiteral("... [] {...}")}},
        {Mode_Region_Djh(), region, {}},
        {Mode_Region_Ks(), region, {}},
        {Mode_Ks_Djh(),
         {},
         {QStringLiteral("甲矿区 [AK01] {K01}"), QStringLiteral("  二号矿 [BK01 2] {2}"),
          QStringLiteral("    3130102082001 [C3130102082001] {3130102082001}"),
          QStringLiteral("    3130102082004 [C3130102082004] {3130102082004}")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode.toStdString());
        Rebuild(c.mode, QStringLiteral("3130102082002"));
        Data_All_Refresh();
        EXPECT_EQ(Dump(Tv()), c.tv);
        EXPECT_EQ(Dump(Tvm()), c.tvm);
        EXPECT_EQ(Selected_Key(Tvm()), QStringLiteral("(none)"));
    }
    // The conditions stay for later rebuilds of the region modes; the mode
    // change of "登记号" lists 登记 without them.
    Rebuild(Mode_Region_Djh(), QStringLiteral("3130102082004"));
    EXPECT_EQ(Dump(Tvm()).size(), 2);
    Rebuild(Mode_Djh(), QStringLiteral("3130102082004"));
    EXPECT_EQ(Dump(Tvm()).size(), 17);
    // The filtered list of the mode "登记号" is not taken for the list of
    // 登记 by the next rebuild of the same mode, nothing stored having changed.
    Data_All_Refresh();
    ASSERT_EQ(Dump(Tvm()).size(), 3);
    cobNavigate_Click();
    EXPECT_EQ(Dump(Tvm()).size(), 17);
    EXPECT_EQ(Selected_Key(Tvm()), QStringLiteral("3130102082004"));
}

TEST_F(NavigatorTest, LeavingUnsavedChangesAsksFirst)
{
    Rebuild(Mode_Region_Djh(), QStringLiteral("3130102082002"));
    Set_Toolbar_Button(QStringLiteral("SAVE"), true);  // the user has typed

    MsgBox_Test::Queue(vbCancel);
    Choose_Mode(Mode_Ks_Djh());
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown().first().text, QStringLiteral("[停办矿产资源储量登记书]已经发生改变,保存吗?"));
    EXPECT_EQ(Current_Mode(), Mode_Region_Djh());
    EXPECT_EQ(Selected_Key(Tvm()), QStringLiteral("3130102082002"));
    EXPECT_TRUE(Button(QStringLiteral("SAVE")));

    MsgBox_Test::Queue(vbCancel);
    Click(Tv(), QStringLiteral("C130104"));
    EXPECT_EQ(MsgBox_Test::Shown().size(), 2);
    EXPECT_EQ(Selected_Key(Tv()), QStringLiteral("C130102"));
    EXPECT_EQ(Dump(Tvm()).size(), 9);
    EXPECT_TRUE(Button(QStringLiteral("SAVE")));

    // No drops the changes and goes on.
    MsgBox_Test::Queue(vbNo);
    Click(Tv(), QStringLiteral("C130104"));
    EXPECT_EQ(Dump(Tvm()).size(), 1);
    EXPECT_TRUE(Form_Locked());
    MsgBox_Test::Clear();
    Choose_Mode(Mode_Ks_Djh());
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
    EXPECT_EQ(Current_Mode(), Mode_Ks_Djh());

    // Taken back after the list was switched by code (the parameter dialog's
    // Get_Data_All): the selector returns to the mode shown.
    Get_Data_All();
    Click(Tvm(), QStringLiteral("3130102082001"));
    Set_Toolbar_Button(QStringLiteral("SAVE"), true);
    MsgBox_Test::Queue(vbCancel);
    Choose_Mode(Mode_Region_Ks());
    EXPECT_EQ(Current_Mode(), Mode_Djh());
    EXPECT_EQ(Selected_Key(Tvm()), QStringLiteral("3130102082001"));
}

TEST_F(NavigatorTest, RebuildCostsTheSameQueriesWhateverTheNumberOfRegistrations)
{
    auto costs = [&] {
        QList<long long> list;
        for (const QString &mode : {Mode_Djh(), Mode_Region_Djh(), Mode_Region_Ks(), Mode_Ks_Djh()}) {
            const long long before = Navigator_Query_Count();
            Rebuild(mode, QStringLiteral("3130102082002"));
            list << Navigator_Query_Count() - before;
        }
        return list;
    };
    const QList<long long> few = costs();
    {
        Transaction t(*DB_Conn);
        for (int i = 0; i < 300; ++i)
            Add({QStringLiteral("3130102%1").arg(i + 100000), 130102, QStringLiteral("M%1").arg(i % 7), "m", i % 5, "n",
                 "h"});
        t.Commit();
    }
    EXPECT_EQ(costs(), few);
    EXPECT_EQ(few, QList<long long>({0, 3, 3, 1}));  // the plain number list is the store's own query
}

}  // namespace

namespace {

class NavigatorSaveTest : public NavigatorTest {
protected:
    void Type(const QString &array, int index, const QString &text) { form_->Data_Box(array, index)->setText(text); }

    // What the user does: edits, with the edit rule marking a change of the
    // number, region or mining-area number, then SAVE on the toolbar. (No
    // statistics database is configured: the check's question about it is
    // answered with its default, Yes.)
    void Save()
    {
        Nav_Refresh = true;
        Main_Window()->Toolbar_ButtonClick(QStringLiteral("SAVE"));
    }

    bool Stored(const QString &djh)
    {
        return DB_Conn->Scalar(QStringLiteral("SELECT count(*) FROM 停办 WHERE 登记号 = ?"), {djh}).toInt() == 1;
    }
};

TEST_F(NavigatorSaveTest, SavingAChangedNumberOrRegionRebuildsAndReselects)
{
    struct Case {
        QString mode;
        QString open;      // key of the node opened
        QString number;    // typed number
        QString region;    // typed region code, empty: unchanged
        QString area;      // typed mining-area number, empty: unchanged
        QString mine;      // typed mine number, empty: unchanged
        QString tvRegion;  // region node selected afterwards (region modes)
        QString selected;  // record node selected afterwards
    };
    const Case cases[] = {
        {Mode_Djh(), "3130102082002", "3130102082012", "", "", "", "", "3130102082012"},
        {Mode_Region_Djh(), "3130102082002", "3130104082012", "130104", "", "", "C130104", "3130104082012"},
        {Mode_Region_Ks(), "C3130102082002", "3130102082015", "", "", "", "C130102", "C3130102082015"},
        {Mode_Region_Ks(), "C3130102082002", "3130202082012", "130202", "K09", "", "C130202", "C3130202082012"},
        {Mode_Ks_Djh(), "C3130102082002", "3130102082016", "", "K09", "", "", "C3130102082016"},
        // A new registration from a mine's new-record leaf.
        {Mode_Region_Ks(), "CK01 2新登记", "3130102082013", "130102", "K01", "2", "C130102", "C3130102082013"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.mode + QLatin1Char(' ') + c.number).toStdString());
        Rebuild(c.mode, QStringLiteral("3130102082002"));
        Click(Tvm(), c.open);
        ASSERT_FALSE(Form_Locked());
        Type(QStringLiteral("Kn1Data"), 0, c.number);
        if (!c.region.isEmpty())
            Type(QStringLiteral("Kn2Data"), 1, c.region);
        if (!c.area.isEmpty())
            Type(QStringLiteral("Kn2Data"), 12, c.area);
        if (!c.mine.isEmpty())
            Type(QStringLiteral("Kn2Data"), 13, c.mine);
        Save();
        for (const MsgBox_Test::Box &box : MsgBox_Test::Shown())
            EXPECT_EQ(box.text, QStringLiteral("无法获取统计库连接，请检查统计库配置！是否确定此操作？"));
        MsgBox_Test::Clear();
        ASSERT_TRUE(Stored(c.number));
        EXPECT_EQ(Cur_DJH, c.number);
        if (!c.tvRegion.isEmpty()) {
            EXPECT_EQ(Selected_Key(Tv()), c.tvRegion);
        }
        EXPECT_EQ(Selected_Key(Tvm()), c.selected);
        EXPECT_EQ(Shown_Djh(), c.number);
        EXPECT_FALSE(Form_Locked());
        EXPECT_FALSE(Button(QStringLiteral("SAVE")));
        EXPECT_FALSE(Nav_Refresh);
        // Back to the fixture's numbers for the next case.
        if (c.open.endsWith(QStringLiteral("新登记"))) {
            for (const char16_t *table : {u"登记", u"停办", u"报告", u"坐标"})
                DB_Conn->Execute(QStringLiteral("DELETE FROM \"%1\" WHERE 登记号 = ?").arg(QString::fromUtf16(table)),
                                 {c.number});
        } else {
            for (const char16_t *table : {u"登记", u"停办", u"报告", u"坐标"})
                DB_Conn->Execute(
                    QStringLiteral("UPDATE \"%1\" SET 登记号 = ? WHERE 登记号 = ?").arg(QString::fromUtf16(table)),
                    {QStringLiteral("3130102082002"), c.number});
            DB_Conn->Execute(QStringLiteral("UPDATE 停办 SET 行政区代码 = 130102, 矿区编号 = 'K01' WHERE 登记号 = ?"),
                             {QStringLiteral("3130102082002")});
        }
    }
}

TEST_F(NavigatorSaveTest, DeletingRebuildsAndShowsTheRegistrationTheDeletionOpened)
{
    struct Case {
        QString mode;
        QString deleted;
        QString opened;    // the registration shown afterwards, empty: none
        QString selected;  // its node
    };
    const Case cases[] = {
        {Mode_Djh(), "3130102082002", "3000000082001", "3000000082001"},
        {Mode_Region_Djh(), "3130102082003", "2130102082001", "2130102082001"},
        // The first node of a mining-area tree is a mining area: nothing opens.
        {Mode_Ks_Djh(), "C3130102082004", "", "(none)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode.toStdString());
        Rebuild(c.mode, QStringLiteral("3130102082001"));
        Click(Tvm(), c.deleted);
        MsgBox_Test::Queue(vbOK);
        Main_Window()->Toolbar_ButtonClick(QStringLiteral("DEL"));
        EXPECT_FALSE(Stored(c.deleted.right(13)));
        EXPECT_EQ(Selected_Key(Tvm()), c.selected);
        if (c.opened.isEmpty()) {
            EXPECT_TRUE(Form_Locked());
        } else {
            EXPECT_EQ(Cur_DJH, c.opened);
            EXPECT_EQ(Shown_Djh(), c.opened);
            EXPECT_FALSE(Form_Locked());
        }
    }
}

// The rebuild after a deletion in the mode "登记号" finds the list it would
// make (the deletion removed the node): the other nodes stay, the list as
// the database has it, a rebuild after a change of mode makes them anew.
TEST_F(NavigatorSaveTest, DeletingInTheNumberModeKeepsTheOtherNodes)
{
    const int mark = Qt::UserRole + 77;
    auto marks = [&] {
        int n = 0;
        for (int i = 0; i < Tvm()->topLevelItemCount(); ++i)
            n += Tvm()->topLevelItem(i)->data(0, mark).toBool();
        return n;
    };
    Rebuild(Mode_Djh(), QStringLiteral("3130102082001"));
    const QStringList before = Dump(Tvm());
    for (int i = 0; i < Tvm()->topLevelItemCount(); ++i)
        Tvm()->topLevelItem(i)->setData(0, mark, true);
    Click(Tvm(), QStringLiteral("3130102082002"));
    MsgBox_Test::Queue(vbOK);
    Main_Window()->Toolbar_ButtonClick(QStringLiteral("DEL"));
    EXPECT_EQ(marks(), before.size() - 1);
    QStringList after = before;
    after.removeIf([](const QString &line) { return line.startsWith(QStringLiteral("3130102082002")); });
    ASSERT_EQ(after.size(), before.size() - 1);
    EXPECT_EQ(Dump(Tvm()), after);
    EXPECT_EQ(Selected_Key(Tvm()), Cur_DJH);
    EXPECT_EQ(Shown_Djh(), Cur_DJH);

    Rebuild(Mode_Ks_Djh(), Cur_DJH);
    Rebuild(Mode_Djh(), Cur_DJH);
    EXPECT_EQ(Dump(Tvm()), after);
    EXPECT_EQ(marks(), 0);
}

// The node selected is the registration the form shows after every rebuild:
// after the form window is closed and opened again, and after Get_Data_All
// (the import of all records, a database switch), from any mode. DEL asks
// about and deletes that registration only, and SAVE writes it and gives its
// own node the number.
TEST_F(NavigatorSaveTest, AfterARebuildDelAndSaveActOnTheRegistrationShown)
{
    const QString shown = QStringLiteral("3130102082002");
    const QString first = QStringLiteral("3000000082001");
    struct Case {
        const char *what;
        QString mode;
        std::function<void()> rebuild;
    };
    const Case cases[] = {
        {"reopened window", Mode_Djh(),
         [&] {
             delete NewTab_If_Loaded();
             form_ = NewTab_Instance();
             form_->show();
             QApplication::processEvents();
         }},
        {"Get_Data_All from the number list", Mode_Djh(), [] { Get_Data_All(); }},
        {"Get_Data_All from a region mode", Mode_Region_Ks(), [] { Get_Data_All(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &command : {QStringLiteral("SAVE"), QStringLiteral("DEL")}) {
            SCOPED_TRACE(command.toStdString());
            if (!Stored(shown))  // back as the fixture has it
                for (const Nav_Reg &r : Nav_Fixture_Regs())
                    if (r.djh == shown)
                        Add(r);
            const auto registrations = [] {
                return DB_Conn->Scalar(QStringLiteral("SELECT count(*) FROM 登记")).toInt();
            };
            const int before = registrations();
            Rebuild(c.mode, shown);
            ASSERT_EQ(Shown_Djh(), shown);
            c.rebuild();
            Refresh_DJ_Buttons();  // the window becomes active
            EXPECT_EQ(Current_Mode(), Mode_Djh());
            EXPECT_EQ(Selected_Key(Tvm()), shown);
            EXPECT_EQ(Shown_Djh(), shown);
            EXPECT_FALSE(Form_Locked());
            EXPECT_TRUE(Button(QStringLiteral("DEL")));
            const QStringList nodes = Dump(Tvm());
            MsgBox_Test::Clear();
            if (command == QStringLiteral("DEL")) {
                MsgBox_Test::Queue(vbOK);
                Main_Window()->Toolbar_ButtonClick(QStringLiteral("DEL"));
                ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
                EXPECT_TRUE(MsgBox_Test::Shown()[0].text.endsWith(shown));
                EXPECT_FALSE(Stored(shown));
            } else {
                Type(QStringLiteral("Kn2Data"), 8, QStringLiteral("改过的矿山"));
                Main_Window()->Toolbar_ButtonClick(QStringLiteral("SAVE"));
                EXPECT_EQ(
                    DB_Conn->Scalar(QStringLiteral("SELECT 矿山名称 FROM 停办 WHERE 登记号 = ?"), {shown}).toString(),
                    QStringLiteral("改过的矿山"));
                EXPECT_EQ(Dump(Tvm()), nodes);  // no node renamed
                EXPECT_EQ(Selected_Key(Tvm()), shown);
            }
            EXPECT_TRUE(Stored(first));
            EXPECT_EQ(registrations(), command == QStringLiteral("DEL") ? before - 1 : before);
            if (command == QStringLiteral("SAVE"))
                for (const char16_t *table : {u"登记", u"停办", u"报告", u"坐标"})
                    DB_Conn->Execute(
                        QStringLiteral("DELETE FROM \"%1\" WHERE 登记号 = ?").arg(QString::fromUtf16(table)), {shown});
        }
    }
}

// A rebuild that no longer finds the registration shown (gone from the
// database the list comes from) empties the form and locks it; nothing is
// selected, and DEL, also when the window becomes active and selects a node
// of its own, has nothing to act on. The same holds after a rebuild in a
// mode whose tree leaves the registration shown out.
TEST_F(NavigatorSaveTest, ARegistrationNoLongerListedOffersNoDeletion)
{
    const QString shown = QStringLiteral("3130102082002");
    Rebuild(Mode_Djh(), shown);
    for (const char16_t *table : {u"登记", u"停办", u"报告", u"坐标"})
        DB_Conn->Execute(QStringLiteral("DELETE FROM \"%1\" WHERE 登记号 = ?").arg(QString::fromUtf16(table)), {shown});
    const int registrations = DB_Conn->Scalar(QStringLiteral("SELECT count(*) FROM 登记")).toInt();
    Get_Data_All();
    EXPECT_EQ(Selected_Key(Tvm()), QStringLiteral("(none)"));
    EXPECT_TRUE(Cur_DJH.isEmpty());
    EXPECT_TRUE(Shown_Djh().isEmpty());
    EXPECT_TRUE(Form_Locked());
    EXPECT_FALSE(Button(QStringLiteral("DEL")));

    struct Case {
        QString mode;
        QString djh;  // shown, then left out by the mode's tree
    };
    const Case cases[] = {
        {Mode_Ks_Djh(), QStringLiteral("3130102082007")},     // no mine number
        {Mode_Region_Ks(), QStringLiteral("3130102082005")},  // no mining-area number
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode.toStdString());
        Rebuild(Mode_Djh(), c.djh);
        Rebuild(c.mode, c.djh);
        ASSERT_TRUE(Form_Locked());
        Refresh_DJ_Buttons();  // the window becomes active: a node gets selected
        EXPECT_FALSE(Button(QStringLiteral("DEL")));
        MsgBox_Test::Clear();
        MsgBox_Test::Queue(vbOK);
        Main_Window()->Toolbar_ButtonClick(QStringLiteral("DEL"));
        EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
        EXPECT_EQ(DB_Conn->Scalar(QStringLiteral("SELECT count(*) FROM 登记")).toInt(), registrations);
    }
}

TEST_F(NavigatorSaveTest, SavingAfterAQueryInTheNumberModeShowsTheUnfilteredList)
{
    Query_Conditions.Holder = QStringLiteral("张三");
    Data_All_Refresh();
    ASSERT_EQ(Dump(Tvm()).size(), 3);
    Click(Tvm(), QStringLiteral("3130102082004"));
    Type(QStringLiteral("Kn1Data"), 0, QStringLiteral("3130102082014"));
    Save();
    EXPECT_EQ(Dump(Tvm()).size(), 17);
    EXPECT_EQ(Selected_Key(Tvm()), QStringLiteral("3130102082014"));
    EXPECT_EQ(Shown_Djh(), QStringLiteral("3130102082014"));
}

// A rebuild opens the registration shown again. Read again, it tells once
// more that its corner points cannot be read; the form that already shows
// it as stored keeps it, and the message is not repeated. Whatever may have
// changed it since it was read (a write of this connection or of another,
// an edit dropped at the question or by the locking region click, the form
// emptied) has it read again.
TEST_F(NavigatorSaveTest, ARebuildReadsTheRegistrationShownAgainOnlyWhenItMayHaveChanged)
{
    const QString djh = QStringLiteral("3130102082002");
    const QString unreadable = QStringLiteral("矿权坐标数据无法读出，保存时将保持原样。");
    DB_Conn->Execute(QStringLiteral("INSERT INTO 坐标 (登记号, 矿权坐标) VALUES (?, '无法读出的坐标')"), {djh});
    const auto holder = [&] { return form_->Data_Box(QStringLiteral("Kn2Data"), 0)->text(); };
    const auto setHolder = [&](Connection &conn, const QString &name) {
        conn.Execute(QStringLiteral("UPDATE 停办 SET 采矿权人 = ? WHERE 登记号 = ?"), {name, djh});
    };
    struct Case {
        const char *what;
        std::function<void()> change;
        bool readAgain;
        QString holder;  // shown after the rebuild
    };
    const Case cases[] = {
        {"nothing changed", [] {}, false, "李四"},
        {"written by this connection", [&] { setHolder(*DB_Conn, QStringLiteral("李四甲")); }, true, "李四甲"},
        {"written by another connection",
         [&] {
             Connection other = Connection::Open(DB_Full_Path());
             setHolder(other, QStringLiteral("李四乙"));
             other.Close();
         },
         true, "李四乙"},
        {"an edit dropped at the question",
         [&] {
             Type(QStringLiteral("Kn2Data"), 0, QStringLiteral("改过的人"));
             Set_Toolbar_Button(QStringLiteral("SAVE"), true);  // the edit rule's mark
             MsgBox_Test::Queue(vbNo);
         },
         true, "李四"},
        {"an edit dropped by a region click",
         [&] {
             Type(QStringLiteral("Kn2Data"), 0, QStringLiteral("改过的人"));
             Set_Toolbar_Button(QStringLiteral("SAVE"), true);  // the edit rule's mark
             MsgBox_Test::Queue(vbNo);
             Click(Tv(), QStringLiteral("C130104"));
             ASSERT_TRUE(Form_Locked());
             ASSERT_EQ(holder(), QStringLiteral("改过的人"));
             MsgBox_Test::Clear();
         },
         true, "李四"},
        {"the form emptied", [] { clear_data(); }, true, "李四"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        setHolder(*DB_Conn, QStringLiteral("李四"));
        Rebuild(Mode_Region_Ks(), djh);
        ASSERT_EQ(holder(), QStringLiteral("李四"));
        MsgBox_Test::Clear();
        c.change();
        Choose_Mode(Mode_Ks_Djh());
        EXPECT_EQ(MsgBox_Test::Shown_Texts().contains(unreadable), c.readAgain)
            << MsgBox_Test::Shown_Texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(holder(), c.holder);
        EXPECT_EQ(Selected_Key(Tvm()), QStringLiteral("C") + djh);
        EXPECT_EQ(Shown_Djh(), djh);
        EXPECT_FALSE(Form_Locked());
        EXPECT_FALSE(Button(QStringLiteral("SAVE")));
        EXPECT_TRUE(Button(QStringLiteral("DEL")));
    }
}

}  // namespace

namespace {

// Pictures of the navigator panel in each mode for a person to look at
// (with SCREENSHOT_DIR set; otherwise nothing).
TEST_F(NavigatorTest, Screenshots)
{
    const QString dir = qEnvironmentVariable("SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "SCREENSHOT_DIR not set";
    QDir().mkpath(dir);
    const QStringList modes = {Mode_Djh(), Mode_Region_Djh(), Mode_Region_Ks(), Mode_Ks_Djh()};
    for (int i = 0; i < modes.size(); ++i) {
        Rebuild(modes[i], QStringLiteral("3130102082002"));
        QApplication::processEvents();
        ASSERT_TRUE(form_->grab().save(QStringLiteral("%1/navigator-%2.png").arg(dir).arg(i)));
    }
}

}  // namespace
