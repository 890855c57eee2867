// Pictures of the two region dialogs for a look by eye: written only when
// SCREENSHOT_DIR names a folder (run under xvfb-run for real fonts).
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

#include "import/delete_by_region_dialog.h"
#include "import/import_by_region_dialog.h"
#include "import_by_region_fixture.h"

namespace {

class RegionDialogShots : public RegionDbTest {
protected:
    QString Folder() const { return qEnvironmentVariable("SCREENSHOT_DIR"); }
    void Save(QWidget &w, const QString &name)
    {
        w.show();
        QTest::qWait(100);
        EXPECT_TRUE(w.grab().save(Folder() + "/" + name));
    }
};

TEST_F(RegionDialogShots, BothDialogs)
{
    if (Folder().isEmpty()) GTEST_SKIP() << "SCREENSHOT_DIR not set";
    Fill_Region_Db();
    {
        DBDelete dlg;
        dlg.Picker()->Code_Box()->setText("110101");
        dlg.Picker()->Name_Box()->setText("东城区");
        Save(dlg, "dbdelete.png");
        dlg.Picker()->Command1_Click();
        Save(dlg, "dbdelete_tree.png");
    }
    {
        DataImportXzq dlg;
        FileDialog_Test::Queue(DB_Full_Path());
        QTest::mouseClick(dlg.Command4(), Qt::LeftButton);
        Save(dlg, "dataimportxzq.png");
        dlg.Picker()->Command1_Click();
        Save(dlg, "dataimportxzq_tree.png");
    }
}

} // namespace
