#pragma once
// The program on a temporary program folder holding only the template: the
// globals of every part at their start values, message boxes answered from a
// queue, and the windows gone again after each test.
#include <QApplication>
#include <QRect>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

#include "app/program_parts.h"
#include "coordinates/coord_globals.h"
#include "db/database.h"
#include "form/form_globals.h"
#include "form/form_host.h"
#include "form/new_tab.h"
#include "navigation/query_filter.h"
#include "platform/msgbox.h"
#include "records/record_globals.h"
#include "services/globals.h"
#include "shell/startup.h"
#include "support/fixtures.h"
#include "window/main_window.h"

class ProgramTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        Reset_Shell_Globals();
        Reset_Records_Globals();
        Reset_Coordinates_Globals();
        Reset_Form_Globals();
        Reset_Navigation_Globals();
        Reset_Main_Window_Hooks();
        Clear_NewTab_Steps();
        With_Template();
        Set_End_Program_Action([] { ended_ = true; });
        boxes_ = std::make_unique<MsgBox_Test::Scope>();
    }
    void TearDown() override
    {
        delete NewTab_If_Loaded();
        Clear_NewTab_Steps();
        Destroy_Main_Window();
        Reset_Main_Window_Hooks();
        boxes_.reset();
        Set_End_Program_Action({});
        DB_Conn->Close();
        Reset_Navigation_Globals();
        Reset_Records_Globals();
        Reset_Shell_Globals();
        ProgramFolderTest::TearDown();
    }

    // The program as main() starts it: start-up, every part plugged in, the
    // main window shown. Null (and a failure) when start-up does not go on.
    static TabMain *Start_Program()
    {
        if (Run_Startup() != Startup_Go_On) {
            ADD_FAILURE() << "start-up did not go on";
            return nullptr;
        }
        Install_Program_Parts();
        Show_Main_Window();
        return Main_Window();
    }

    static QTreeWidgetItem *Node(QTreeWidget *list, const QString &text)
    {
        const auto found = list->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    static void Choose(QTreeWidget *list, QTreeWidgetItem *node)
    {
        list->setCurrentItem(node);
        const QRect r = list->visualItemRect(node);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QApplication::processEvents();
    }

    static inline bool ended_ = false;
    std::unique_ptr<MsgBox_Test::Scope> boxes_;
};
