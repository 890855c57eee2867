// Pictures of the check and repair dialogs for a person to look at: with the
// environment variable SCREENSHOT_DIR set, saves each as a PNG file into
// that folder (the check dialogs also after a run). Skipped otherwise.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "checking/page_check_dialog.h"
#include "checking/repair_dialog.h"
#include "checking/sql_check_dialog.h"
#include "db/database.h"
#include "platform/msgbox.h"
#include "services/globals.h"
#include "support/fixtures.h"

namespace {
void Save(QWidget *w, const QString &file)
{
    w->show();
    (void)QTest::qWaitForWindowExposed(w);  // grab() paints the widget, exposed or not
    QApplication::processEvents();
    const QPixmap picture = w->grab();
    ASSERT_FALSE(picture.isNull());
    ASSERT_TRUE(picture.save(file));
}
}  // namespace

// The pictures go to SCREENSHOT_DIR; the open database is djk.mdb of the
// program folder.
class SqlCheckScreenshots : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        dir = qEnvironmentVariable("SCREENSHOT_DIR");
        if (dir.isEmpty())
            GTEST_SKIP() << "SCREENSHOT_DIR not set";
        QDir().mkpath(dir);
        Reset_Shell_Globals();
        With_Template();
        DB_Path = dir_.path();
        DB_File = QStringLiteral("djk.mdb");
        DB_Conn = std::make_unique<Connection>(Connection::Open(Copy_Template_As(DB_File)));
    }
    void TearDown() override
    {
        if (DB_Conn)
            DB_Conn->Close();
        Reset_Shell_Globals();
        ProgramFolderTest::TearDown();
    }
    QString dir;
    MsgBox_Test::Scope boxes;
};

TEST_F(SqlCheckScreenshots, BothDialogs)
{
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
}

TEST_F(SqlCheckScreenshots, PageCheckDialog)
{
    DB_Conn->Execute("INSERT INTO 停办 (登记号, 采矿权人) VALUES ('3110000082001', '某矿业公司')");
    DataCheck d;
    Save(&d, dir + "/data_check.png");
    QTest::mouseClick(d.Command2(0), Qt::LeftButton);
    Save(&d, dir + "/data_check_after_run.png");
}
