// Pictures of the three reserves dialogs for a person to look at: with the
// environment variable SCREENSHOT_DIR set, saves each dialog filled with
// sample rows as a PNG file into that folder. Without it the test is skipped.
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "reserves/frm_edit.h"
#include "reserves/frm_kszl.h"
#include "reserves/frm_zycl.h"
#include "reserves/mineral_tree.h"
#include "reserves/reserve_rows.h"
#include "reserves/reserves_fixture.h"

namespace {

// Sample rows go into the database first, then the dialogs are built one after another on
// registration DJH and driven through their own click handlers into states worth a picture, with
// Save taking each one. FrmKszl and FrmZycl are told their row through shared globals, so the
// hand-over has to come before the constructor.
class ReservesScreenshots : public ReservesTest {
protected:
    // Needs dir_ set. A failing ASSERT leaves just this function, so the test still goes on to the
    // next picture.
    void Save(QWidget *w, const QString &name)
    {
        w->show();
        (void)QTest::qWaitForWindowExposed(w);  // grab() paints the widget, exposed or not
        QApplication::processEvents();
        const QPixmap picture = w->grab();
        ASSERT_FALSE(picture.isNull());
        ASSERT_TRUE(picture.save(dir_ + "/" + name));
    }
    QString dir_;
};

TEST_F(ReservesScreenshots, EachDialogFilled)
{
    dir_ = qEnvironmentVariable("SCREENSHOT_DIR");
    if (dir_.isEmpty())
        GTEST_SKIP() << "SCREENSHOT_DIR not set";
    QDir().mkpath(dir_);

    Add(Q_Row{.order = 101});
    Add(Q_Row{.name = "Au", .value = 0.35, .unit = "g/t", .order = 102});
    Add(R_Row{});
    Add(R_Row{.code1 = QVariant(),
              .metal1 = QVariant(),
              .ore1 = QVariant(),
              .code3 = "333",
              .metal3 = 1250.5,
              .ore3 = 310,
              .order = 102});
    // A mean of -1 makes this a mean row, whose ore type and grade are descriptions instead of
    // codes.
    Add(Q_Row{.type = "硫化矿石为主", .grade = "工业品级", .mean = -1, .order = 201});
    Add(Q_Row{.mineral = 11001, .type = "10001", .grade = "14", .name = "Ad", .value = 21.3, .order = 301});
    Add(Q_Row{.mineral = 23001, .stat = 2, .type = "23101", .grade = "202", .name = "Au", .order = 401});

    {
        // The block destroys the dialog before the next one is built.
        FrmEdit edit(DJH);
        edit.Click_Cell(3, 5);
        Save(&edit, "frm_edit.png");
        edit.Command1_Click();
        Save(&edit, "frm_edit_grade_list.png");
        edit.Click_Cell(5, 1);
        edit.Command1_Click();
        edit.TreeView1()->Node("B23000")->setExpanded(true);
        Save(&edit, "frm_edit_tree.png");
    }

    // Key and order base fit the sample rows of 22101/201, numbered 101 and 102.
    Hand_Over_Key(Row_Key{22001, 0, 22101, 201});
    Row_Order_Base = 100;
    {
        FrmKszl kszl(DJH);
        Save(&kszl, "frm_kszl.png");
        kszl.Kn4Data(8)->setFocus();
        kszl.Box_Activated(8);
        kszl.Command2_Click();
        Save(&kszl, "frm_kszl_list.png");
    }
    // Ore type and grade 0 stand for the mean rows in the key.
    Hand_Over_Key(Row_Key{22001, 0, 0, 0});
    {
        FrmKszl mean(DJH);
        Save(&mean, "frm_kszl_mean.png");
    }

    // Replaces the mean key left by the block above.
    Hand_Over_Key(Row_Key{22001, 0, 22101, 201});
    Row_Combo_Name = QStringLiteral("主要矿产");
    Row_Combo_Code = 2;
    {
        FrmZycl zycl(DJH);
        Save(&zycl, "frm_zycl.png");
        zycl.Code_Box_Focused(9);
        zycl.Command5_Click();
        Save(&zycl, "frm_zycl_list.png");
    }
}

}  // namespace
