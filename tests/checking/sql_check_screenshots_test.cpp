// Pictures of the check and repair dialogs for a person to look at: with the
// environment variable SCREENSHOT_DIR set, saves each as a PNG file into
// that folder (the check dialog also after a run). Skipped otherwise.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "checking/repair_dialog.h"
#include "checking/sql_check_dialog.h"
#include "db/database.h"
#include "platform/msgbox.h"
#include "shell/globals.h"
#include "support/fixtures.h"

namespace {
void Save(QWidget *w, const QString &file)
{
    w->show();
    QTest::qWaitForWindowExposed(w);
    QApplication::processEvents();
    const QPixmap picture = w->grab();
    ASSERT_FALSE(picture.isNull());
    ASSERT_TRUE(picture.save(file));
}
} // namespace

class SqlCheckScreenshots : public ProgramFolderTest {};

TEST_F(SqlCheckScreenshots, BothDialogs)
{
    const QString dir = qEnvironmentVariable("SCREENSHOT_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "SCREENSHOT_DIR not set";
    QDir().mkpath(dir);
    Reset_Shell_Globals();
    With_Template();
    DB_Conn = std::make_unique<Connection>(Connection::Open(Copy_Template_As("djk.mdb")));
    MsgBox_Test::Scope boxes;
    {
        FrmCheckData d;
        Save(&d, dir + "/frm_check_data.png");
        d.Check1()->setChecked(true);
        d.Check4()->setChecked(true);
        QTest::mouseClick(d.Command2(0), Qt::LeftButton);
        Save(&d, dir + "/frm_check_data_after_run.png");
    }
    {
        FrmClearLX_PJ d;
        Save(&d, dir + "/frm_clear_lx_pj.png");
        d.ProgressBar1()->setRange(0, 40);
        d.ProgressBar1()->setValue(17);
        d.ProgressBar1()->show();
        Save(&d, dir + "/frm_clear_lx_pj_running.png");
    }
    DB_Conn->Close();
    Reset_Shell_Globals();
}
