// The region dialogs with the main window and the registration form window:
// status text, the pressed IMPORT button, and the navigator rebuilt after a
// deletion or an import while the form window is open.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "form/form_host.h"
#include "form/new_tab.h"
#include "import/delete_by_region_dialog.h"
#include "import/import_by_region_dialog.h"
#include "import_by_region_fixture.h"
#include "navigation/navigator.h"
#include "shell/main_window.h"

namespace {

class RegionDialogWindowTest : public RegionDbTest {
protected:
    void SetUp() override
    {
        RegionDbTest::SetUp();
        Reset_Main_Window_Hooks();
        Clear_NewTab_Steps();
        main_ = Main_Window();
    }
    void TearDown() override
    {
        delete NewTab_If_Loaded();
        Clear_NewTab_Steps();
        Destroy_Main_Window();
        Reset_Main_Window_Hooks();
        RegionDbTest::TearDown();
    }
    NewTab *Open_Form()
    {
        Attach_Navigator();
        NewTab *form = NewTab_Instance();
        form->resize(1100, 800);
        form->show();
        QApplication::processEvents();
        return form;
    }
    static QStringList Listed(NewTab *form)
    {
        QStringList out;
        QTreeWidget *tree = form->TvmDataList();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) out << tree->topLevelItem(i)->text(0);
        return out;
    }
    TabMain *main_ = nullptr;
};

TEST_F(RegionDialogWindowTest, StatusTextAndImportButtonWhileOpen)
{
    {
        DataImportXzq d(main_);
        d.show();
        EXPECT_EQ(main_->Panel_Text(1), "数据库导入...");
        EXPECT_TRUE(main_->Button_Pressed("IMPORT"));
        d.close();
        EXPECT_EQ(main_->Panel_Text(1), Idle_Task_Text());
        EXPECT_FALSE(main_->Button_Pressed("IMPORT"));
    }
    {
        DBDelete d(main_);
        d.show();
        EXPECT_EQ(main_->Panel_Text(1), "数据库删除（按行政区）...");
        EXPECT_FALSE(main_->Button_Pressed("IMPORT"));
        d.close();
        EXPECT_EQ(main_->Panel_Text(1), Idle_Task_Text());
    }
}

TEST_F(RegionDialogWindowTest, AnOpenFormWindowListsTheRegistrationsAsTheyNowAre)
{
    Add_Reg("停办", "3110101052001", 110101);
    Add_Reg("停办", "3120101052001", 120101);
    const QString sourcePath = Copy_Template_As("source.mdb");
    {
        Connection source = Connection::Open(sourcePath);
        Add_Reg(source, "停办", "3110101052005", 110101, true, "来源");
    }
    NewTab *form = Open_Form();
    ASSERT_TRUE(Listed(form).contains("3110101052001"));
    {
        DBDelete d;
        d.Picker()->Code_Box()->setText("110101");
        MsgBox_Test::Queue(vbOK);
        QTest::mouseClick(d.Command2(0), Qt::LeftButton);
    }
    EXPECT_FALSE(Listed(form).contains("3110101052001"));
    EXPECT_TRUE(Listed(form).contains("3120101052001"));
    {
        DataImportXzq d;
        FileDialog_Test::Queue(sourcePath);
        QTest::mouseClick(d.Command4(), Qt::LeftButton);
        d.Picker()->Code_Box()->setText("110101");
        MsgBox_Test::Queue(vbOK);
        QTest::mouseClick(d.Command2(0), Qt::LeftButton);
    }
    EXPECT_TRUE(Listed(form).contains("3110101052005"));
}

} // namespace
