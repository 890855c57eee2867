// A picture of the coordinate page with both grids filled, for a person to
// look at: with the environment variable SCREENSHOT_DIR set, saves the page
// as coords-page.png, with a cell being edited, coords-editing.png, and with
// the editor on a pre-filled corner, coords-prefilled.png.
// Without the variable it does nothing.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTest>
#include <gtest/gtest.h>

#include "coordinates/area_flex.h"
#include "form/new_tab.h"
#include "form/page_picture.h"
#include "platform/msgbox.h"

namespace {

const QString Mining_Right =
    "9\r\n1,116.3025,39.5810,\r\n2,116.3140,39.5810,\r\n3,116.3140,39.5705,\r\n4,116.3025,39.5705,\r\n"
    "*,850,420,一号矿体,1\r\nA1,116.3050,39.5800,\r\nA2,116.3110,39.5800,\r\nA3,116.3110,39.5730,\r\n"
    "*,800,450,采空区,-1\r\n";
const QString Reserves = "5\r\n1,3802100.25,39501200.50,\r\n2,3802100.25,39502400.75,\r\n3,3801050.00,39502400.75,\r\n"
                         "4,3801050.00,39501200.50,\r\n*,780,500,残留,1\r\n";

}  // namespace

TEST(GridScreenshot, CoordinatePageWithFilledGrids)
{
    const QString dir = qEnvironmentVariable("SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "SCREENSHOT_DIR not set";
    QDir().mkpath(dir);
    MsgBox_Test::Scope boxes;

    NewTab *form = NewTab_Instance();
    form->resize(1200, 900);
    form->show();
    Area_Flex *grids[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i) {
        grids[i] = qobject_cast<Area_Flex *>(form->Area_Flex(i));
        if (!grids[i]) {
            grids[i] = Create_Area_Flex(i, form->Check1(i));
            ASSERT_TRUE(form->Replace_Control(QStringLiteral("Area_Flex"), i, grids[i]));
            grids[i]->Set_Focus_Bounce(form->Tab1());
            grids[i]->show();  // the placeholder was on a page not shown yet
        }
    }
    grids[0]->Init_Flex(Mining_Right);
    grids[1]->Init_Flex(Reserves);
    form->Select_Page(2);
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form));
    QApplication::processEvents();
    ASSERT_TRUE(form->KNPIC(2)->grab().save(dir + "/coords-page.png"));

    grids[1]->setFocus();
    grids[1]->Set_Current(2, 3);
    grids[1]->KeyPress(QStringLiteral("3"));
    grids[1]->txtEdit()->setText(QStringLiteral("39502400.80"));
    QApplication::processEvents();
    ASSERT_TRUE(form->KNPIC(2)->grab().save(dir + "/coords-editing.png"));
    grids[1]->Edit_Control_Key(27, 0);

    // Walking round a rectangle: the third corner's longitude is pre-filled
    // and offered selected, so that typing replaces it.
    grids[0]->Init_Flex("2\r\n1,114.12,30.10,\r\n2,114.13,30.10,\r\n");
    grids[0]->setFocus();
    grids[0]->Set_Current(2, 3);
    grids[0]->DblClick();
    grids[0]->Edit_Control_Key(13, 0);
    grids[0]->txtEdit()->setText(QStringLiteral("3"));
    grids[0]->Edit_Control_Key(13, 0);
    QApplication::processEvents();
    EXPECT_EQ(grids[0]->txtEdit()->selectedText(), QStringLiteral("114.1300"));
    ASSERT_TRUE(form->KNPIC(2)->grab().save(dir + "/coords-prefilled.png"));
    grids[0]->Edit_Control_Key(27, 0);
    form->close();
}
