// Pictures of the two region dialogs for a look by eye: written only when
// SCREENSHOT_DIR names a folder (run under xvfb-run for real fonts).
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "import/delete_by_region_dialog.h"
#include "import/import_by_region_dialog.h"
#include "import_by_region_fixture.h"

namespace {

class RegionDialogShots : public RegionDbTest {};

TEST_F(RegionDialogShots, BothDialogs)
{
    if (Screenshot_Folder().isEmpty())
        GTEST_SKIP() << "SCREENSHOT_DIR not set";
    Fill_Region_Db();
    {
        DBDelete dlg;
        dlg.Picker()->Code_Box()->setText("110101");
        dlg.Picker()->Name_Box()->setText("东城区");
        Save_Screenshot(dlg, "dbdelete.png");
        dlg.Picker()->Command1_Click();
        Save_Screenshot(dlg, "dbdelete_tree.png");
    }
    {
        DataImportXzq dlg;
        FileDialog_Test::Queue(DB_Full_Path());
        QTest::mouseClick(dlg.Command4(), Qt::LeftButton);
        Save_Screenshot(dlg, "dataimportxzq.png");
        dlg.Picker()->Command1_Click();
        Save_Screenshot(dlg, "dataimportxzq_tree.png");
        dlg.Picker()->Hide_Tree();
        dlg.PBar()->setRange(0, 10);
        dlg.PBar()->setValue(4);
        dlg.PBar()->show();
        Save_Screenshot(dlg, "dataimportxzq_progress.png");
    }
}

}  // namespace
