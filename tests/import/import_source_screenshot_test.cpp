// Pictures of the import by number, the import of all records and the
// import conflict prompt for a look by eye: written only when SCREENSHOT_DIR
// names a folder (run under xvfb-run for real fonts).
#include <QLineEdit>
#include <QListWidget>

#include "export/number_chooser.h"
#include "import/import_all.h"
#include "import/import_by_number.h"
#include "import/import_conflict.h"
#include "import_source_fixture.h"

namespace {

using ImportShots = ImportTest;

TEST_F(ImportShots, DialogsAndPrompt)
{
    if (Screenshot_Folder().isEmpty())
        GTEST_SKIP() << "SCREENSHOT_DIR not set";
    Connection src;
    const QString source = Make_Source(QStringLiteral("来源数据.mdb"), &src);
    for (int i = 1; i <= 12; ++i)
        Add_Reg(src, QStringLiteral("31101010620%1").arg(i, 2, 10, QLatin1Char('0')));
    src.Close();
    {
        DataImport dlg;
        Save_Screenshot(dlg, "dataimport_empty.png");
        FileDialog_Test::Queue(source);
        dlg.Command4_Click();
        QListWidget *offered = dlg.Chooser()->List1(0);
        for (int row : {1, 3, 4})
            offered->item(row)->setSelected(true);
        dlg.Chooser()->Command1_Click(0);
        Save_Screenshot(dlg, "dataimport.png");
    }
    {
        DataImportAll dlg;
        FileDialog_Test::Queue(source);
        dlg.Command4_Click();
        Save_Screenshot(dlg, "dataimportall.png");
    }
    {
        Msg_Text = Conflict_Prompt_Text(QStringLiteral("3110101062001"));
        FrmMsgbox box;
        Save_Screenshot(box, "frmmsgbox.png");
    }
}

}  // namespace
