// The region dialogs with the main window and the registration form window:
// status text, the pressed IMPORT button, and the navigator rebuilt after a
// deletion or an import while the form window is open.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>

#include "form/new_tab.h"
#include "import/delete_by_region_dialog.h"
#include "import/import_by_region_dialog.h"
#include "import_by_region_fixture.h"
#include "navigation/navigator.h"
#include "records/dj_commands.h"
#include "records/dj_form.h"
#include "records/record_globals.h"
#include "records/registration_list.h"
#include "window/main_window.h"

namespace {

// Each test makes the main window (and the form window) with a
// Form_Window_Scope of its own.
class RegionDialogWindowTest : public RegionDbTest {
protected:
    // The text of the form's 登记 box bound to a column.
    static QString Shown(const QString &column)
    {
        const QList<QWidget *> boxes = Current_DJ_Form()->Boxes("Kn1Data");
        const int i = Find_Box(boxes, column);
        return i < 0 ? QString("(no box)") : Box_Text(boxes[i]);
    }
    static void Run_DBDelete(const QString &code)
    {
        DBDelete d;
        Press_With_Code(d, code);
    }
    static void Run_DataImportXzq(const QString &source, const QString &code)
    {
        DataImportXzq d;
        FileDialog_Test::Queue(source);
        QTest::mouseClick(d.Command4(), Qt::LeftButton);
        Press_With_Code(d, code);
    }
};

TEST_F(RegionDialogWindowTest, StatusTextAndImportButtonWhileOpen)
{
    Form_Window_Scope window;
    TabMain *main = window.Main();
    struct Case {
        std::function<QDialog *()> make;
        QString text;
        bool pressed;  // IMPORT while open
    };
    const Case cases[] = {
        {[main] { return new DataImportXzq(main); }, "数据库导入...", true},
        {[main] { return new DBDelete(main); }, "数据库删除（按行政区）...", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        std::unique_ptr<QDialog> d(c.make());
        d->show();
        EXPECT_EQ(main->Panel_Text(1), c.text);
        EXPECT_EQ(main->Button_Pressed("IMPORT"), c.pressed);
        d->close();
        EXPECT_EQ(main->Panel_Text(1), Idle_Task_Text());
        EXPECT_FALSE(main->Button_Pressed("IMPORT"));
    }
}

TEST_F(RegionDialogWindowTest, AnOpenFormWindowShowsTheRegistrationsAsTheyNowAre)
{
    Fill_Region_Db();
    const QString sourcePath = Make_Source("source.mdb");
    {
        Connection source = Connection::Open(sourcePath);
        Add_Reg(source, "停办", "3110101052005", 110101, "来源");
        Add_Reg(source, "停办", "3110102052001", 110102, "来源");
    }
    Form_Window_Scope window;
    NewTab *form = window.Open_Form();
    positionDJH("3110101052001");
    ASSERT_EQ(Cur_DJH, "3110101052001");
    ASSERT_EQ(Shown("登记号"), "3110101052001");

    // An import of its region that does not bring it back: the form no
    // longer shows it as if it still existed, and the list offers a new
    // registration instead.
    Run_DataImportXzq(sourcePath, "110101");
    EXPECT_FALSE(Form_Window_Scope::Listed(form).contains("3110101052001"));
    EXPECT_TRUE(Form_Window_Scope::Listed(form).contains("3110101052005"));
    EXPECT_TRUE(Cur_DJH.isEmpty());
    EXPECT_TRUE(Shown("登记号").isEmpty());
    EXPECT_EQ(form->TvmDataList()->currentItem()->text(0), "...");
    EXPECT_FALSE(Toolbar_Button_Enabled("DEL"));

    // An import that replaces the registration shown: shown as imported.
    positionDJH("3110102052001");
    ASSERT_EQ(Shown("填表人"), "本库");
    Run_DataImportXzq(sourcePath, "110102");
    EXPECT_EQ(Cur_DJH, "3110102052001");
    EXPECT_EQ(Shown("填表人"), "来源");

    // A deletion of its region.
    positionDJH("3120101052001");
    ASSERT_EQ(Shown("登记号"), "3120101052001");
    Run_DBDelete("120101");
    EXPECT_FALSE(Form_Window_Scope::Listed(form).contains("3120101052001"));
    EXPECT_TRUE(Form_Window_Scope::Listed(form).contains("3110102052001"));
    EXPECT_TRUE(Cur_DJH.isEmpty());
    EXPECT_TRUE(Shown("登记号").isEmpty());
}

}  // namespace
