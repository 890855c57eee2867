// Deletion, the state of SAVE, DEL, PRINT and their menu items, the lock
// of the form's inputs, and the question before unsaved changes are left.
#include <QAction>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

#include "db/database.h"
#include "records/dj_check.h"
#include "records/dj_commands.h"
#include "records/dj_save.h"
#include "records/record_globals.h"
#include "records/registration_list.h"
#include "records_fixture.h"
#include "services/globals.h"
#include "window/main_window.h"

namespace {

const QString A = QStringLiteral("3110101082001");
const QString B = QStringLiteral("3110101082002");
// The tables that hold one registration between them; deletion has to empty them together or not
// at all.
const QString Six[] = {"登记", "停办", "报告", "质量", "资源储量", "坐标"};

// Gives A and B one row in each of the six tables, so a count of 1 means untouched and 0 means
// deleted. The list then reads A, B, "...".
class CommandsTest : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        for (const QString &djh : {A, B}) {
            Add_Registration(djh);
            DB_Conn->Execute("INSERT INTO 报告 (登记号) VALUES (?)", {djh});
            DB_Conn->Execute("INSERT INTO 坐标 (登记号, 矿权面积) VALUES (?, 1.5)", {djh});
            DB_Conn->Execute("INSERT INTO 质量 (登记号, 矿产代码) VALUES (?, 22001)", {djh});
            DB_Conn->Execute("INSERT INTO 资源储量 (登记号, 矿产代码) VALUES (?, 22001)", {djh});
            // The last digit of the number goes into the holder, 矿1 for A and 矿2 for B, so the
            // text in Kn2Data 0 tells which registration is loaded.
            DB_Conn->Execute("UPDATE 停办 SET 采矿权人 = ? WHERE 登记号 = ?", {"矿" + djh.right(1), djh});
        }
        // Registrations of the other kinds under the same number.
        DB_Conn->Execute("INSERT INTO 查明 (登记号) VALUES (?)", {A});
        DB_Conn->Execute("INSERT INTO 占用 (登记号) VALUES (?)", {A});
        DB_Conn->Execute("INSERT INTO 压覆 (登记号) VALUES (?)", {A});
        // Comes after the inserts because the list is built from the stored registrations.
        Get_Data_All();
    }

    QTreeWidget *List() { return form_->TvmDataList(); }
    // Searches the top level only, and gives null when no node has the text, since value(0) of an
    // empty list is a null pointer.
    QTreeWidgetItem *Node(const QString &text) { return List()->findItems(text, Qt::MatchExactly).value(0); }
    // Loads a node without the question about unsaved changes; tests of that question go through
    // TvmDataList_User_Select instead.
    void Choose(const QString &text)
    {
        Select_Node_Silently(List(), Node(text));
        TvmDataList_NodeClick();
    }
    QStringList Texts()
    {
        QStringList t;
        for (int i = 0; i < List()->topLevelItemCount(); ++i)
            t << List()->topLevelItem(i)->text(0);
        return t;
    }
    // SAVE, DEL, PRINT, then the menu items 保存, 删除, 打印.
    std::array<bool, 6> State()
    {
        TabMain *m = Main_Window();
        return {m->Button_Enabled("SAVE"),  m->Button_Enabled("DEL"),   m->Button_Enabled("PRINT"),
                m->MENU_DJ(2)->isEnabled(), m->MENU_DJ(3)->isEnabled(), m->MENU_DJ(5)->isEnabled()};
    }
};

TEST_F(CommandsTest, DeletionRemovesTheSixTablesOnly)
{
    Choose(A);
    // The answer has to be queued before the call, because the question is asked and answered
    // inside Delete_DJ_Data.
    MsgBox_Test::Queue(vbOK);
    EXPECT_TRUE(Delete_DJ_Data());
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].text, "确定要删除该停办储量数据吗？\r登记号：" + A);
    EXPECT_EQ(MsgBox_Test::Shown()[0].title, "提示");
    EXPECT_EQ(MsgBox_Test::Shown()[0].flags, vbOKCancel + vbQuestion);
    for (const QString &table : Six) {
        EXPECT_EQ(Count(table, A), 0) << table.toStdString();
        EXPECT_EQ(Count(table, B), 1) << table.toStdString();
    }
    for (const char *table : {"查明", "占用", "压覆"})
        EXPECT_EQ(Count(table, A), 1) << table;
    EXPECT_EQ(Texts(), (QStringList{B, "..."}));
    // The first node is opened.
    EXPECT_EQ(List()->currentItem()->text(0), B);
    // The number and the holder are checked besides the current node, since a node can be selected
    // without its registration being loaded.
    EXPECT_EQ(Cur_DJH, B);
    EXPECT_EQ(form_->Text("Kn2Data", 0), "矿2");
}

TEST_F(CommandsTest, CancelDeletesNothing)
{
    Choose(A);
    MsgBox_Test::Queue(vbCancel);
    EXPECT_FALSE(Delete_DJ_Data());
    for (const QString &table : Six)
        EXPECT_EQ(Count(table, A), 1) << table.toStdString();
    EXPECT_EQ(Texts(), (QStringList{A, B, "..."}));
    EXPECT_EQ(List()->currentItem()->text(0), A);
}

TEST_F(CommandsTest, FailedDeletionKeepsEverything)
{
    Choose(A);
    // The trigger makes the deletion fail at 坐标. Rows of the other five tables that were already
    // deleted by then have to come back, so the six deletions must succeed or fail as one.
    DB_Conn->Execute("CREATE TRIGGER keep_coords BEFORE DELETE ON 坐标 BEGIN SELECT RAISE(ABORT, '坐标不可删除'); END");
    MsgBox_Test::Queue(vbOK);
    EXPECT_FALSE(Delete_DJ_Data());
    for (const QString &table : Six)
        EXPECT_EQ(Count(table, A), 1) << table.toStdString();
    // The first box is the question, the second the error that carries the text of the trigger.
    ASSERT_EQ(MsgBox_Test::Shown().size(), 2);
    EXPECT_EQ(MsgBox_Test::Shown()[1].title, "Error");
    EXPECT_TRUE(MsgBox_Test::Shown()[1].text.contains("坐标不可删除"));
    EXPECT_EQ(Texts(), (QStringList{A, B, "..."}));
    EXPECT_EQ(List()->currentItem()->text(0), A);
}

TEST_F(CommandsTest, DeletingTheOnlyRegistrationLeavesTheNewRecordNode)
{
    // Removing the row in 登记 is enough to take B off the list, although its rows in the other
    // tables stay.
    DB_Conn->Execute("DELETE FROM 登记 WHERE 登记号 = ?", {B});
    Get_Data_All();
    Choose(A);
    MsgBox_Test::Queue(vbOK);
    EXPECT_TRUE(Delete_DJ_Data());
    EXPECT_EQ(Texts(), (QStringList{"..."}));
    EXPECT_EQ(List()->currentItem()->text(0), "...");
    // The new-record node stands for no stored registration, so the current number is empty and
    // there is nothing to delete.
    EXPECT_EQ(Cur_DJH, "");
    EXPECT_EQ(form_->Text("Kn2Data", 0), "");
    EXPECT_FALSE(Main_Window()->Button_Enabled("DEL"));
    EXPECT_FALSE(Main_Window()->MENU_DJ(3)->isEnabled());
}

TEST_F(CommandsTest, NoSelectedNodeDeletesNothing)
{
    // With no node current the deletion has to return before it asks, which is why no answer is
    // queued.
    Select_Node_Silently(List(), nullptr);
    EXPECT_FALSE(Delete_DJ_Data());
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
}

// Follows the six states through selection, editing, a branch node and activation of the window.
// SAVE belongs to unsaved edits and DEL to a selected registration, while PRINT keeps its last
// state wherever no registration is loaded.
TEST_F(CommandsTest, CommandStateFollowsTheEvents)
{
    using S = std::array<bool, 6>;
    // PRINT starts switched off, so that a state that is kept can be told from one that is
    // switched on.
    Set_Toolbar_Button("PRINT", false);

    Choose("...");  // first selection of a fresh window: PRINT keeps its state
    EXPECT_EQ(State(), (S{false, false, false, false, false, false}));

    Choose(A);
    EXPECT_EQ(State(), (S{false, true, true, false, true, true}));
    EXPECT_TRUE(form_->Command2()->isEnabled());

    form_->Type("Kn1Data", 1, "张三");  // an edit
    // An edit switches on SAVE and its menu item and leaves the other four as the selection set
    // them.
    EXPECT_EQ(State(), (S{true, true, true, true, true, true}));

    form_->Check12()[0]->click();  // a check box
    EXPECT_EQ(State(), (S{true, true, true, true, true, true}));

    Choose("...");
    // PRINT is still on from registration A, unlike at the first selection of the same node above,
    // where it was off.
    EXPECT_EQ(State(), (S{false, false, true, false, false, true}));
    EXPECT_FALSE(form_->Command2()->isEnabled());

    // A node with children locks the form.
    Choose(A);
    QTreeWidgetItem *area = Add_List_Node(List(), "矿区", "A110000001");
    // The child is what makes this a branch: a node without children would be taken for a
    // registration.
    area->addChild(new QTreeWidgetItem(QStringList{B}));
    Select_Node_Silently(List(), area);
    TvmDataList_NodeClick();
    EXPECT_EQ(State(), (S{false, false, true, false, false, true}));
    EXPECT_FALSE(form_->Command2()->isEnabled());
    EXPECT_FALSE(form_->Box("Kn1Data", 1)->isEnabled());

    // The window becomes active with a registration selected.
    Select_Node_Silently(List(), Node(A));
    // Called directly in place of a real activation of the window, which a test cannot count on.
    Refresh_DJ_Buttons();
    EXPECT_EQ(State(), (S{false, true, true, false, true, true}));

    // ... and with the new-record node selected.
    Set_Toolbar_Button("PRINT", false);
    Select_Node_Silently(List(), Node("..."));
    Refresh_DJ_Buttons();
    EXPECT_EQ(State(), (S{false, false, false, false, false, false}));

    // Nothing selected: the last node is selected, nothing is loaded.
    Select_Node_Silently(List(), nullptr);
    // Kept to show that the fallback moves the selection and leaves the loaded registration alone.
    const QString before = Cur_DJH;
    Refresh_DJ_Buttons();
    EXPECT_EQ(List()->currentItem(), Last_List_Node(List()));
    EXPECT_EQ(Cur_DJH, before);
}

// An area or a mine node (a node with children) stands for no registration:
// the form window becoming active while one is selected leaves DEL off, and
// a deletion asked for all the same asks nothing and removes nothing.
TEST_F(CommandsTest, NodeWithChildrenOffersNoDeletion)
{
    // A is loaded first, so a deletion that went by the registration last shown, not by the
    // selected node, would be noticed in the counts below.
    Choose(A);
    QTreeWidgetItem *mine = Add_List_Node(List(), "东山煤矿", "B1100000017");
    mine->addChild(new QTreeWidgetItem(QStringList{B}));
    Select_Node_Silently(List(), mine);
    TvmDataList_NodeClick();
    Refresh_DJ_Buttons();
    EXPECT_FALSE(Main_Window()->Button_Enabled("DEL"));
    EXPECT_FALSE(Main_Window()->MENU_DJ(3)->isEnabled());
    EXPECT_TRUE(Main_Window()->Button_Enabled("PRINT"));

    // OK is queued on purpose: if the question were asked after all, the deletion would go ahead
    // and the test would fail.
    MsgBox_Test::Queue(vbOK);
    EXPECT_FALSE(Delete_DJ_Data());
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
    EXPECT_EQ(List()->currentItem(), mine);
    EXPECT_EQ(mine->childCount(), 1);
    for (const QString &table : Six)
        EXPECT_EQ(Count(table, A) + Count(table, B), 2) << table.toStdString();
}

// The node of the registration shown and the node count are kept as the
// list changes, not looked up again; the status bar counts the
// registrations of the list as it is.
TEST_F(CommandsTest, ShownNodeAndNodeCountFollowChangesOfTheList)
{
    auto count = [] { return Main_Window()->Panel_Text(3); };
    Choose(B);
    EXPECT_EQ(Opened_List_Node(List()), Node(B));
    EXPECT_EQ(count(), "共有2个项目");  // A, B and "..."

    // Nodes added before and after it, and a branch.
    List()->insertTopLevelItem(0, new QTreeWidgetItem(QStringList{"3110101082000"}));
    Add_List_Node(List(), "3110101082009", "3110101082009");
    QTreeWidgetItem *area = Add_List_Node(List(), "矿区", "A110000001");
    area->addChild(new QTreeWidgetItem(QStringList{"3110101082007"}));
    area->child(0)->addChild(new QTreeWidgetItem(QStringList{"3110101082008"}));
    EXPECT_EQ(Opened_List_Node(List()), Node(B));
    // A, B and "..." make three; the two added numbers, the area and the two nodes nested below it
    // bring the count to 8.
    EXPECT_EQ(List_Node_Count(List()), 8);
    // The leaves are now 3110101082000, A, B, 3110101082009 and the innermost 3110101082008.
    // 3110101082007 has a child and drops out, which gives 5.
    Choose(A);
    // The registrations listed: the nodes without children but "...".
    EXPECT_EQ(count(), "共有5个项目");
    EXPECT_EQ(Opened_List_Node(List()), Node(A));

    Remove_List_Node(List(), area);
    EXPECT_EQ(Opened_List_Node(List()), Node(A));
    // The area goes together with its two descendants, 8 - 3 = 5.
    EXPECT_EQ(List_Node_Count(List()), 5);
    Remove_List_Node(List(), Node(A));  // the node shown
    // The remembered node has to be dropped along with the removed one, or it would point to a
    // deleted item.
    EXPECT_EQ(Opened_List_Node(List()), nullptr);
    EXPECT_EQ(List_Node_Count(List()), 4);

    Choose(B);
    // Only the node of A was removed, not its rows, so the rebuild brings A back and drops the
    // nodes added by hand, leaving three.
    Get_Data_All();  // a rebuild opens the registration shown again from its new node
    EXPECT_EQ(Opened_List_Node(List()), Node(B));
    EXPECT_EQ(List()->currentItem(), Node(B));
    EXPECT_EQ(List_Node_Count(List()), 3);
    Choose(B);
    EXPECT_EQ(count(), "共有2个项目");
    Forget_Opened_Node();
    EXPECT_EQ(Opened_List_Node(List()), nullptr);
}

// A rebuild that finds the list as the database has it keeps the nodes but
// leaves the list as a fresh one: no node current, selected or shown. A
// list that differs in any node is made anew.
TEST_F(CommandsTest, RebuildOfAnUnchangedListKeepsItsNodes)
{
    const int mark = Qt::UserRole + 77;  // a node made anew lacks it
    Choose(B);
    // The mark is set on the node alone and not in the database, so it survives only if the
    // rebuild keeps this very item.
    Node(A)->setData(0, mark, true);
    navigate_djh();
    EXPECT_TRUE(Node(A)->data(0, mark).toBool());
    EXPECT_EQ(Texts(), (QStringList{A, B, "..."}));
    EXPECT_EQ(List()->currentItem(), nullptr);
    EXPECT_TRUE(List()->selectedItems().isEmpty());
    EXPECT_EQ(Opened_List_Node(List()), nullptr);
    EXPECT_EQ(List_Node_Count(List()), 3);

    struct Case {
        const char *name;
        std::function<void()> change;
        QStringList texts;
    };
    const QString C = "3110101082003";
    // The cases build on each other: C is added by the first, stays in the list through the next
    // four and is deleted by the last.
    const std::vector<Case> cases = {
        {"a registration added", [&] { Add_Registration(C); }, {A, B, C, "..."}},
        {"a node renamed", [&] { Node(B)->setText(0, "3110101082099"); }, {A, B, C, "..."}},
        {"a node's key changed", [&] { Node(B)->setData(0, Node_Key_Role, QStringLiteral("x")); }, {A, B, C, "..."}},
        {"a node with a child", [&] { Node(A)->addChild(new QTreeWidgetItem({"x"})); }, {A, B, C, "..."}},
        {"the new-registration node missing", [&] { Remove_List_Node(List(), Node("...")); }, {A, B, C, "..."}},
        {"a registration deleted", [&] { DB_Conn->Execute("DELETE FROM 登记 WHERE 登记号 = ?", {C}); }, {A, B, "..."}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set again in each pass, because the rebuild of the pass before replaced the node that
        // carried it.
        Node(A)->setData(0, mark, true);
        c.change();
        navigate_djh();
        EXPECT_EQ(Texts(), c.texts);
        // The mark on A is lost even where another node differs: one difference replaces the whole
        // list, not just the node concerned.
        EXPECT_FALSE(Node(A)->data(0, mark).toBool());
        EXPECT_EQ(List_Node_Count(List()), int(c.texts.size()));
    }
}

// A deletion from a list that matched the database leaves it known to
// match, so the rebuild after it does not read the list again; anything
// else that may have changed the registrations makes the rebuild read it.
TEST_F(CommandsTest, ListKnownToMatchAfterADeletionOnly)
{
    const QString C = "3110101082003";
    EXPECT_TRUE(List_Matches_Database(List()));
    Choose(A);
    EXPECT_TRUE(List_Matches_Database(List()));
    MsgBox_Test::Queue(vbCancel);
    // A cancelled deletion writes nothing, so the list stays known to match.
    EXPECT_FALSE(Delete_DJ_Data());
    EXPECT_TRUE(List_Matches_Database(List()));
    MsgBox_Test::Queue(vbOK);
    EXPECT_TRUE(Delete_DJ_Data());
    EXPECT_TRUE(List_Matches_Database(List()));
    // The pointer is compared after the rebuild; the same address together with the same texts
    // shows that the node was kept.
    QTreeWidgetItem *b = Node(B);
    navigate_djh();
    EXPECT_EQ(Node(B), b);
    EXPECT_EQ(Texts(), (QStringList{B, "..."}));
    EXPECT_EQ(List()->currentItem(), nullptr);
    EXPECT_EQ(Opened_List_Node(List()), nullptr);

    struct Case {
        const char *name;
        std::function<void()> change;
        QStringList texts;
    };
    // The order matters here too: the second case deletes the registration C that the first one
    // added.
    const std::vector<Case> cases = {
        {"a row written on the connection", [&] { Add_Registration(C); }, {B, C, "..."}},
        {"a commit of another connection",
         [&] {
             // Writes through a second connection to the same file, so DB_Conn cannot learn of the
             // change from its own statements.
             Connection other = Connection::Open(DB_Conn->Path());
             other.Execute("DELETE FROM 登记 WHERE 登记号 = ?", {C});
         },
         {B, "..."}},
        {"a node changed", [&] { Node(B)->setText(0, "3110101082099"); }, {B, "..."}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Brings the list to a known match first, so that the mismatch found after the change
        // comes from this case.
        navigate_djh();
        ASSERT_TRUE(List_Matches_Database(List()));
        c.change();
        EXPECT_FALSE(List_Matches_Database(List()));
        navigate_djh();
        EXPECT_EQ(Texts(), c.texts);
        EXPECT_TRUE(List_Matches_Database(List()));
    }
}

// Mode 1 locks the inputs and switches SAVE off, mode 2 opens them again, and another value
// changes nothing.
TEST_F(CommandsTest, EditModeLocksAndUnlocks)
{
    Set_Edit_Mode(1);
    for (const QString &array : DJ_Box_Arrays)
        for (QWidget *box : form_->Boxes(array))
            EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
    for (const auto &group : {form_->Check1(), form_->Check11(), form_->Check12()})
        for (QCheckBox *b : group)
            EXPECT_FALSE(b->isEnabled());
    for (const auto &combos : {form_->Combo1(), form_->Combo5()})
        for (QComboBox *c : combos)
            EXPECT_FALSE(c->isEnabled());
    EXPECT_FALSE(form_->Command2()->isEnabled());
    EXPECT_FALSE(form_->Command7()->isEnabled());
    EXPECT_FALSE(Main_Window()->Button_Enabled("SAVE"));
    EXPECT_FALSE(Main_Window()->MENU_DJ(2)->isEnabled());

    Set_Edit_Mode(2);
    for (const QString &array : DJ_Box_Arrays) {
        const auto boxes = form_->Boxes(array);
        // Boxes 2 and 10 of Kn2Data stay disabled even in an unlocked form; the other boxes are
        // all opened.
        for (int i = 0; i < boxes.size(); ++i)
            EXPECT_EQ(boxes[i]->isEnabled(), !(array == "Kn2Data" && (i == 2 || i == 10))) << array.toStdString() << i;
    }
    EXPECT_TRUE(form_->Check11()[0]->isEnabled());
    EXPECT_TRUE(form_->Combo5()[1]->isEnabled());
    EXPECT_TRUE(form_->Command7()->isEnabled());
    EXPECT_FALSE(form_->Command2()->isEnabled()) << "unlocking leaves 编辑 alone";
    EXPECT_TRUE(Main_Window()->Button_Enabled("SAVE"));
    EXPECT_TRUE(Main_Window()->MENU_DJ(3)->isEnabled());

    // Follows mode 2, with SAVE switched on, so an unknown mode that locked the form would show
    // here.
    Set_Edit_Mode(3);  // nothing
    EXPECT_TRUE(Main_Window()->Button_Enabled("SAVE"));
}

// Edits the holder of A and then moves to B as a user would. The answer decides whether the edit
// is stored and whether the move takes place, and a failing check turns Yes into staying on A.
TEST_F(CommandsTest, LeavingUnsavedChangesAsksFirst)
{
    struct Case {
        const char *name;
        int answer;
        bool failCheck;
        QString shownAfter;    // registration shown afterwards
        QString storedHolder;  // 采矿权人 of A afterwards
        bool saveOn;
    };
    const Case cases[] = {
        {"Yes saves and goes on", vbYes, false, B, "新矿", false},
        {"No drops and goes on", vbNo, false, B, "矿1", false},
        {"Cancel stays", vbCancel, false, A, "矿1", true},
        {"Yes with a failing check stays", vbYes, true, A, "矿1", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The first case stores 新矿, so the holder is put back before each pass; otherwise the
        // later cases would find it already saved.
        DB_Conn->Execute("UPDATE 停办 SET 采矿权人 = '矿1' WHERE 登记号 = ?", {A});
        Choose(A);
        form_->Type("Kn2Data", 0, "新矿");
        // Text in a box that takes a number makes the check before saving fail.
        if (c.failCheck)
            form_->Type("Kn2Data", 15, "东北");
        MsgBox_Test::Clear();
        MsgBox_Test::Queue(c.answer);
        TvmDataList_User_Select(Node(B));
        const auto shown = MsgBox_Test::Shown();
        // At least one box and not exactly one: where the check fails, its own message follows the
        // question.
        ASSERT_GE(shown.size(), 1);
        EXPECT_EQ(shown[0].text, "[停办矿产资源储量登记书]已经发生改变,保存吗?");
        EXPECT_EQ(shown[0].flags, vbYesNoCancel + vbQuestion);
        EXPECT_EQ(shown[0].title, "提示");
        EXPECT_EQ(List()->currentItem()->text(0), c.shownAfter);
        EXPECT_EQ(Cur_DJH, c.shownAfter);
        EXPECT_EQ(Value("停办", A, "采矿权人").toString(), c.storedHolder);
        EXPECT_EQ(Main_Window()->Button_Enabled("SAVE"), c.saveOn);
        if (c.shownAfter == A)
            EXPECT_EQ(form_->Text("Kn2Data", 0), "新矿") << "the edits stay";
        else
            EXPECT_EQ(form_->Text("Kn2Data", 0), "矿2");
        // The cases that stay on A leave SAVE on, which marks unsaved changes, so it is switched
        // off before the next pass.
        Set_Toolbar_Button("SAVE", false);
    }
}

TEST_F(CommandsTest, LeavingANewRegistrationWithYesSavesIt)
{
    Choose("...");
    form_->Type("Kn1Data", 0, "3110101082005");
    MsgBox_Test::Queue(vbYes);
    // Saving adds a node to the list while the move to B is under way, and the move still has to
    // end on B.
    TvmDataList_User_Select(Node(B));
    EXPECT_EQ(Count("登记", "3110101082005"), 1);
    EXPECT_EQ(Texts(), (QStringList{A, B, "3110101082005", "..."}));
    EXPECT_EQ(List()->currentItem()->text(0), B);
    EXPECT_EQ(Cur_DJH, B);
}

TEST_F(CommandsTest, SameNodeOrNoChangesAsksNothing)
{
    Choose(A);
    form_->Type("Kn2Data", 0, "新矿");
    // Choosing the registration being edited neither asks nor loads it again, since loading would
    // overwrite the edit.
    TvmDataList_User_Select(Node(A));  // the registration being edited
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
    EXPECT_EQ(form_->Text("Kn2Data", 0), "新矿");

    // The state of SAVE decides whether there are unsaved changes: with the button off no question
    // comes, although the text in the box differs from the stored one.
    Set_Toolbar_Button("SAVE", false);
    TvmDataList_User_Select(Node(B));
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
    EXPECT_EQ(Cur_DJH, B);
}

// Saves and deletes once by toolbar key and once by menu index, 2 for saving and 3 for deleting,
// and looks for the effect in the database.
TEST_F(CommandsTest, MainWindowCommandsReachTheStore)
{
    Choose(A);
    form_->Type("Kn2Data", 0, "新矿");
    Main_Window()->Toolbar_ButtonClick("SAVE");
    EXPECT_EQ(Value("停办", A, "采矿权人").toString(), "新矿");
    EXPECT_FALSE(Main_Window()->Button_Enabled("SAVE"));

    // The save before switched SAVE off; this edit gives the menu item something new to store.
    form_->Type("Kn2Data", 0, "再改");
    Main_Window()->MENU_DJ_Click(2);
    EXPECT_EQ(Value("停办", A, "采矿权人").toString(), "再改");

    MsgBox_Test::Queue(vbOK);
    Main_Window()->MENU_DJ_Click(3);
    EXPECT_EQ(Count("登记", A), 0);

    Choose(B);
    MsgBox_Test::Queue(vbOK);
    Main_Window()->Toolbar_ButtonClick("DEL");
    EXPECT_EQ(Count("登记", B), 0);
    EXPECT_EQ(Texts(), (QStringList{"..."}));
}

TEST_F(CommandsTest, FailedSaveThroughTheToolbarKeepsTheEdits)
{
    int rebuilds = 0;
    // Returning true asks for the list to be rebuilt after a save, and the counter below shows
    // whether that happened.
    Form_Hooks().Nav_Refresh = [] { return true; };  // the number was edited
    Form_Hooks().cobNavigate_Click = [&] {
        ++rebuilds;
        Refresh_DJH_List();
    };
    Choose(A);
    // The update of 坐标 aborts, so the save fails although the form passes its check.
    DB_Conn->Execute("CREATE TRIGGER no_coords BEFORE UPDATE ON 坐标 BEGIN SELECT RAISE(ABORT, '坐标已锁定'); END");
    form_->Type("Kn1Data", 0, "3110101082009");
    Main_Window()->Toolbar_ButtonClick("SAVE");
    // A rebuild after the failed save would load the form again and lose the edited number.
    EXPECT_EQ(rebuilds, 0);
    EXPECT_EQ(form_->Text("Kn1Data", 0), "3110101082009");
    EXPECT_TRUE(Main_Window()->Button_Enabled("SAVE"));
    EXPECT_EQ(DJ_Check_Failed, -1);
    // The row is still stored under the old number, so nothing of the failed save may remain.
    EXPECT_EQ(Count("登记", A), 1);

    // With the trigger gone the edits still in the form are saved by the same command, which now
    // rebuilds the list once and selects the new number.
    DB_Conn->Execute("DROP TRIGGER no_coords");
    Main_Window()->Toolbar_ButtonClick("SAVE");
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(Count("登记", "3110101082009"), 1);
    EXPECT_EQ(List()->currentItem()->text(0), "3110101082009");
    EXPECT_FALSE(Main_Window()->Button_Enabled("SAVE"));
}

}  // namespace
