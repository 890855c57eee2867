// The import by number and the import of all records with the main window
// and the registration form window: status text, the pressed IMPORT button,
// and the navigator rebuilt after an import while the form window is open.
#include <QApplication>
#include <QComboBox>
#include <QTreeWidget>

#include "export/number_chooser.h"
#include "form/new_tab.h"
#include "import/import_all.h"
#include "import/import_by_number.h"
#include "import_source_fixture.h"
#include "records/record_globals.h"
#include "records/registration_list.h"
#include "window/main_window.h"

namespace {

class ImportWindowTest : public SourceDialogTest<DataImport> {
protected:
    void SetUp() override
    {
        SourceDialogTest::SetUp();
        window_ = std::make_unique<Form_Window_Scope>();
        main_ = window_->Main();
    }
    void TearDown() override
    {
        window_.reset();
        SourceDialogTest::TearDown();
    }
    NewTab *Open_Form() { return window_->Open_Form(); }
    static QStringList Listed(NewTab *form) { return Form_Window_Scope::Listed(form); }
    std::unique_ptr<Form_Window_Scope> window_;
    TabMain *main_ = nullptr;
};

TEST_F(ImportWindowTest, StatusTextAndImportButtonWhileOpen)
{
    struct Case {
        std::function<QDialog *()> make;
        QString text;
    };
    const Case cases[] = {
        {[this] { return new DataImport(main_); }, QStringLiteral("数据库导入...")},
        {[this] { return new DataImportAll(main_); }, QStringLiteral("数据库追加导入...")},
    };
    for (const Case &c : cases) {
        std::unique_ptr<QDialog> d(c.make());
        d->show();
        EXPECT_EQ(main_->Panel_Text(1), c.text);
        EXPECT_TRUE(main_->Button_Pressed("IMPORT"));
        d->close();
        EXPECT_EQ(main_->Panel_Text(1), Idle_Task_Text());
        EXPECT_FALSE(main_->Button_Pressed("IMPORT"));
    }
}

TEST_F(ImportWindowTest, AnOpenFormWindowListsTheImportedRegistrations)
{
    Add_Reg(*DB_Conn, QStringLiteral("3110101062001"), QStringLiteral("本库"));
    Add_Reg(src_, QStringLiteral("3110101062001"));
    Add_Reg(src_, QStringLiteral("3110101062003"));
    NewTab *form = Open_Form();
    ASSERT_EQ(Listed(form), (QStringList{"3110101062001", "..."}));

    // By number: the navigator is rebuilt in the mode it shows.
    {
        auto d = Open_With_Source();
        d->Chooser()->Command1_Click(2);
        MsgBox_Test::Queue(vbOK);
        d->Command2_Click(0);
        EXPECT_EQ(Listed(form), (QStringList{"3110101062001", "3110101062002", "3110101062003", "..."}));
    }
    // All records: every number listed again in the number mode, the
    // registration shown selected again.
    Add_Reg(src_, QStringLiteral("3110101062009"));
    form->cobNavigate()->setCurrentText(QStringLiteral("行政区-->登记号"));
    QApplication::processEvents();
    {
        DataImportAll d;
        FileDialog_Test::Queue(sourcePath_);
        d.Command4_Click();
        d.Command2_Click(0);
    }
    EXPECT_EQ(form->cobNavigate()->currentText(), QStringLiteral("登记号"));
    EXPECT_EQ(Listed(form), (QStringList{"3110101062001", "3110101062002", "3110101062003", "3110101062009", "..."}));
    ASSERT_NE(form->TvmDataList()->currentItem(), nullptr);
    EXPECT_EQ(form->TvmDataList()->currentItem()->text(0), Cur_DJH.isEmpty() ? QStringLiteral("...") : Cur_DJH);
    EXPECT_EQ(Opened_List_Node(form->TvmDataList()), form->TvmDataList()->currentItem());
}

}  // namespace
