// The form window inside the main window: opened by NEW, keeping the
// toolbar, menu and status bar in line, handed to the registration store,
// and closing with the main window only when the save question allows it.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <gtest/gtest.h>

#include "coordinates/area_flex.h"
#include "form/control_desc.h"
#include "form/form_globals.h"
#include "form/form_host.h"
#include "form/form_install.h"
#include "form/new_tab.h"
#include "form/page_picture.h"
#include "form/text_box.h"
#include "platform/msgbox.h"
#include "records/dj_form.h"
#include "records/record_globals.h"
#include "services/globals.h"
#include "support/fixtures.h"
#include "window/main_window.h"

namespace {

// Closing leaves the window's deletion as a posted DeferredDelete event, which processEvents does
// not carry out without a running event loop. It is therefore sent by hand, and processEvents then
// handles what the deletion itself posted.
void Flush_Deletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

class FormInMainWindow : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        Reset_Shell_Globals();
        Reset_Main_Window_Hooks();
        Reset_Form_Globals();
        Reset_Records_Globals();
        Clear_NewTab_Steps();
        MsgBox_Test::Begin();
        // Installed last, after the hooks and steps have been cleared, so every test starts from
        // the same single installation.
        Install_Form_Window();
    }
    void TearDown() override
    {
        // With SAVE off the form closes without the save question; a test that ended with it on
        // would otherwise stop here waiting for an answer.
        if (TabMain *w = Main_Window_If_Loaded())
            w->Set_Button_Enabled(QStringLiteral("SAVE"), false);
        if (NewTab *f = NewTab_If_Loaded())
            f->close();
        // The form's deletion has to be finished while the main window it may stand in still
        // exists.
        Flush_Deletes();
        Destroy_Main_Window();
        Set_Form_Host(nullptr);
        Reset_Main_Window_Hooks();
        Clear_NewTab_Steps();
        Reset_Form_Globals();
        Reset_Records_Globals();
        MsgBox_Test::End();
        Reset_Shell_Globals();
        ProgramFolderTest::TearDown();
    }
    // A check before saving that fails or passes, as the store reports it.
    static void Check_Passes(bool passes)
    {
        // The lambda holds its own copy of the result, so the hook works after this function has
        // returned. A passing check also turns SAVE off, as after a real save; a failing one
        // leaves it on and sets DJ_Check_Failed to -1.
        Record_Hooks().Check_And_Save_DJ = [passes] {
            DJ_Check_Failed = passes ? 0 : -1;
            if (passes)
                if (TabMain *w = Main_Window_If_Loaded())
                    w->Set_Button_Enabled(QStringLiteral("SAVE"), false);
            return passes;
        };
    }
};

}  // namespace

// Follows one life of the window from the toolbar: open, NEW pressed again, close. What opening
// changed in the buttons, the menu and Form_Open is looked at again after closing.
TEST_F(FormInMainWindow, NewOpensTheWindowAndKeepsTheCommandsInLine)
{
    TabMain *w = Main_Window();
    w->Toolbar_ButtonClick(QStringLiteral("NEW"));
    QApplication::processEvents();
    NewTab *f = NewTab_If_Loaded();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(w->Form_SubWindow(), f->Window());
    EXPECT_EQ(w->Client_Area()->subWindowList().size(), 1);
    EXPECT_TRUE(w->Button_Enabled(QStringLiteral("PRINT")));
    EXPECT_TRUE(w->Button_Pressed(QStringLiteral("NEW")));
    EXPECT_FALSE(w->MENU_DJ(0)->isEnabled());
    EXPECT_TRUE(Form_Open[1]);
    // The start size follows the main window.
    EXPECT_EQ(f->Window()->width(), 11170 / 15 + 1);

    // NEW again shows the same window.
    w->Toolbar_ButtonClick(QStringLiteral("NEW"));
    EXPECT_EQ(NewTab_If_Loaded(), f);
    EXPECT_EQ(w->Client_Area()->subWindowList().size(), 1);

    // SAVE was never turned on here, so the close goes through without a question. From the flush
    // on, f points to a deleted window and is not used again.
    ASSERT_TRUE(f->Window()->close());
    Flush_Deletes();
    EXPECT_EQ(NewTab_If_Loaded(), nullptr);
    EXPECT_FALSE(w->Button_Pressed(QStringLiteral("NEW")));
    EXPECT_TRUE(w->MENU_DJ(0)->isEnabled());
    EXPECT_EQ(w->Panel_Text(1), QStringLiteral("待命..."));
    EXPECT_EQ(w->Panel_Text(3), QString());
    for (const char *key : {"SAVE", "PRINT", "DEL"})
        EXPECT_FALSE(w->Button_Enabled(QString::fromLatin1(key))) << key;
    EXPECT_FALSE(Form_Open[1]);
    EXPECT_EQ(NewTab_Loaded, 0);
}

TEST_F(FormInMainWindow, TheStoreReachesTheWindowWhileItIsLoaded)
{
    // The test loads the form directly, without NEW, and the store must still find it through
    // Current_DJ_Form.
    NewTab *f = NewTab_Instance();
    DJ_Form *dj = Current_DJ_Form();
    ASSERT_NE(dj, nullptr);
    // The list is in index order, 0 to 46, so a position in it is also the index to give Kn2Data.
    const QList<QWidget *> boxes = dj->Boxes(QStringLiteral("Kn2Data"));
    ASSERT_EQ(boxes.size(), 47);
    // The store works on the boxes, which carry the column.
    EXPECT_EQ(boxes[8], f->Kn2Data(8));
    EXPECT_EQ(Box_Column(boxes[8]), QStringLiteral("矿山名称"));
    // The search goes by the column a box carries and gives back its position in the list.
    EXPECT_EQ(Find_Box(boxes, QStringLiteral("电话号码")), 5);
    Set_Box_Text(boxes[4], QStringLiteral("1000001"));
    EXPECT_EQ(f->Kn2Data(4)->text(), QStringLiteral("1000001"));  // whole: the limit is for typing
    Set_Box_Text(boxes[3], QStringLiteral("北京\r\n海淀"));
    EXPECT_EQ(f->Kn2Data(3)->text(), QStringLiteral("北京\r\n海淀"));
    EXPECT_EQ(Box_Text(boxes[3]), QStringLiteral("北京\r\n海淀"));  // stored texts keep CR LF
    EXPECT_EQ(dj->Boxes(QStringLiteral("Kn1Data")).size(), 25);
    EXPECT_EQ(dj->Boxes(QStringLiteral("Kn3Data")).size(), 19);
    EXPECT_EQ(dj->Boxes(QStringLiteral("Kn6Data")).size(), 6);
    // Pages count from 0, so 3 is the last of the four tabs.
    EXPECT_EQ(dj->Page_Of_Box(QStringLiteral("Kn1Data"), 7), 3);
    dj->Show_Page(3);
    EXPECT_EQ(f->Cur_Page(), 3);
    ASSERT_EQ(dj->Combo5().size(), 2);
    EXPECT_EQ(dj->Combo5()[0]->toolTip(), QStringLiteral("经济类型码"));
    EXPECT_EQ(dj->Combo1()[0]->toolTip(), QStringLiteral("提交评审原因"));
    ASSERT_EQ(dj->Check11().size(), 7);
    EXPECT_EQ(dj->Check11()[0]->toolTip(), QStringLiteral("停办原因"));
    EXPECT_EQ(dj->Check12().size(), 3);
    EXPECT_EQ(dj->Check1().size(), 2);
    // The cast gives both sides the same pointer type, so that the addresses can be compared.
    EXPECT_EQ(dj->Command2(), static_cast<QAbstractButton *>(f->Command2()));
    EXPECT_EQ(dj->cobNavigate(), f->cobNavigate());
    EXPECT_EQ(dj->Caption(), QStringLiteral("停办矿产资源储量登记书"));
    f->close();
    Flush_Deletes();
    EXPECT_EQ(Current_DJ_Form(), nullptr);
}

TEST_F(FormInMainWindow, ClosingTheMainWindowAsksAndAFailedCheckKeepsBoth)
{
    TabMain *w = Main_Window();
    w->show();
    w->Toolbar_ButtonClick(QStringLiteral("NEW"));
    NewTab *f = NewTab_If_Loaded();
    ASSERT_NE(f, nullptr);
    // The hook is replaced before SAVE is turned on, so the close below meets the failing check.
    Check_Passes(false);
    w->Set_Button_Enabled(QStringLiteral("SAVE"), true);

    // Boxes recorded so far are dropped first, which makes shown[0] the save question of this
    // close.
    MsgBox_Test::Clear();
    MsgBox_Test::Queue(vbYes);
    // The form refuses to close after the failed check, and that refusal has to stop the main
    // window as well.
    EXPECT_FALSE(w->close());
    EXPECT_EQ(NewTab_If_Loaded(), f);
    EXPECT_TRUE(w->isVisible());
    auto shown = MsgBox_Test::Shown();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown[0].text, QStringLiteral("[停办矿产资源储量登记书]已经发生改变,保存吗?"));

    // The check passes: saved, and both close.
    Check_Passes(true);
    // The failing check left SAVE on, so this second close asks again and needs its own queued
    // answer.
    MsgBox_Test::Clear();
    MsgBox_Test::Queue(vbYes);
    EXPECT_TRUE(w->close());
    Flush_Deletes();
    EXPECT_EQ(NewTab_If_Loaded(), nullptr);
    EXPECT_FALSE(Form_Open[1]);
}

TEST_F(FormInMainWindow, TheCoordinateGridsStandOnTheCoordinatesPage)
{
    // The stored text the record store hands over loads into both grids.
    Coord_Text =
        QStringLiteral("4\r\n1,116.3025,39.5510\r\n2,116.3125,39.5510\r\n3,116.3125,39.5610\r\n*,850,600,A,1\r\n");
    // Coord_Text is filled before this call because loading the window reads it into the grids.
    NewTab *f = NewTab_Instance();
    for (int i = 0; i < 2; ++i) {
        Area_Flex *grid = f->Area_Grid(i);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(f->Area_Flex(i), grid);
        EXPECT_EQ(grid->Check1(), f->Check1(i));
        EXPECT_EQ(f->txtEdit(i), grid->txtEdit());
        // The text announces 4 records, the one starting with * included. They stand in rows 1 to
        // 4 below row 0, and the grid has one row more: 4 + 2 = 6. That is why the * is looked for
        // in row 4.
        EXPECT_EQ(grid->Rows(), 6);
        EXPECT_EQ(grid->TextMatrix(4, 1), QStringLiteral("*"));
        EXPECT_EQ(grid->property("tag").toString(), Find_Control(QStringLiteral("Area_Flex"), i)->tag);
        // An ancestor test, so the grid need not be a direct child of the page.
        EXPECT_TRUE(f->KNPIC(2)->isAncestorOf(grid));
    }
    // 360 and 930 twips are 24 and 62 pixels, counted from the inner corner of the page and not
    // from its frame.
    EXPECT_EQ(f->Area_Grid(0)->geometry().topLeft(), f->KNPIC(2)->Inner_Origin() + QPoint(360 / 15, 930 / 15));

    // The store reads the grid as data and sets it up again.
    DJ_Form *dj = Current_DJ_Form();
    ASSERT_NE(dj, nullptr);
    // Grid 1 is read before it is set up again, to show that the store sees the same six rows as
    // the window.
    EXPECT_EQ(dj->Area_Grid(1).Rows(), 6);
    Coord_Text.clear();
    dj->Init_Flex(1);
    // With no records the grid falls back to two rows, the same two that come on top of the
    // records above.
    EXPECT_EQ(f->Area_Grid(1)->Rows(), 2);
    // A text the grid cannot read is reported.
    MsgBox_Test::Clear();
    Coord_Text = QStringLiteral("1\r\nno comma here\r\n");
    dj->Init_Flex(0);
    // Exactly one box is expected, and the assertion also guards the index in the next line.
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].title, QStringLiteral("Error"));
}
