// The program as it starts: start-up on a folder holding only the template,
// every part plugged in, then the main road of a user — a new registration
// typed and saved from the toolbar, found again in the navigator.
#include <QApplication>
#include <QDate>
#include <QInputMethodEvent>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "app/program_fixture.h"
#include "app/program_parts.h"
#include "coordinates/coord_globals.h"
#include "db/database.h"
#include "form/form_globals.h"
#include "form/form_host.h"
#include "form/new_tab.h"
#include "form/text_box.h"
#include "navigation/query_filter.h"
#include "platform/msgbox.h"
#include "records/record_globals.h"
#include "records/registration_list.h"
#include "services/globals.h"
#include "shell/startup.h"
#include "window/main_window.h"

namespace {

TEST_F(ProgramTest, EveryPartIsPluggedInAndANewRegistrationIsSavedAndFoundAgain)
{
    ASSERT_EQ(Run_Startup(), Startup_Go_On);
    EXPECT_FALSE(ended_);
    Install_Program_Parts();
    Show_Main_Window();
    TabMain *main = Main_Window();

    // Every window a menu or a button names has its part plugged in.
    for (const QString &name : Command_Names())
        EXPECT_TRUE(Command_Registered(name)) << qPrintable(name);

    // Windows open from the toolbar; the record commands wait for a registration.
    for (const char *key : {"NEW", "PARA", "CODE", "SYS", "HELP", "INSERT", "CHECK"})
        EXPECT_TRUE(main->Button_Enabled(key)) << key;
    for (const char *key : {"SAVE", "DEL"})
        EXPECT_FALSE(main->Button_Enabled(key)) << key;

    main->Toolbar_ButtonClick(QStringLiteral("NEW"));
    QApplication::processEvents();
    NewTab *form = NewTab_If_Loaded();
    ASSERT_NE(form, nullptr);
    QTreeWidget *list = form->TvmDataList();
    QTreeWidgetItem *fresh = Node(list, New_Record_Node_Text());
    ASSERT_NE(fresh, nullptr);
    Choose(list, fresh);

    // The region code builds the number at its sixth digit; the holder is typed.
    QTest::keyClicks(form->Kn2Data(1)->editor(), QStringLiteral("110101"));
    const QString yy = QDate::currentDate().toString(QStringLiteral("yy"));
    const QString djh = QStringLiteral("3110101") + yy + QStringLiteral("2001");
    EXPECT_EQ(form->Kn1Data(0)->text(), djh);
    QInputMethodEvent typed;  // Chinese comes through the input method
    typed.setCommitString(QStringLiteral("北山矿业有限公司"));
    QApplication::sendEvent(form->Kn2Data(0)->editor(), &typed);
    EXPECT_TRUE(main->Button_Enabled(QStringLiteral("SAVE")));

    main->Toolbar_ButtonClick(QStringLiteral("SAVE"));
    QApplication::processEvents();
    EXPECT_FALSE(main->Button_Enabled(QStringLiteral("SAVE")));
    const Recordset saved =
        DB_Conn->Query(QStringLiteral("SELECT 采矿权人, 行政区代码 FROM 停办 WHERE 登记号 = ?"), {djh});
    ASSERT_EQ(saved.Record_Count(), 1);
    EXPECT_EQ(saved.Value(0).toString(), QStringLiteral("北山矿业有限公司"));
    EXPECT_EQ(saved.Value(1).toLongLong(), 110101);

    // The list holds the new number; leaving and coming back shows it again.
    Choose(list, Node(list, New_Record_Node_Text()));
    EXPECT_TRUE(form->Kn2Data(0)->text().isEmpty());
    QTreeWidgetItem *again = Node(list, djh);
    ASSERT_NE(again, nullptr);
    Choose(list, again);
    EXPECT_EQ(form->Kn2Data(0)->text(), QStringLiteral("北山矿业有限公司"));
    EXPECT_TRUE(main->Button_Enabled(QStringLiteral("DEL")));
}

}  // namespace
