#pragma once
// The registration form window on a copy of the template, with the field
// rules and the region picker attached, shown and its list filled, as the
// tests that type into it need.
#include <QApplication>
#include <gtest/gtest.h>

#include <memory>

#include "db/database.h"
#include "form/field_rules.h"
#include "form/form_globals.h"
#include "form/form_host.h"
#include "form/new_tab.h"
#include "form/region_picker.h"
#include "platform/msgbox.h"
#include "records/record_globals.h"
#include "records/registration_list.h"
#include "services/globals.h"
#include "support/fixtures.h"
#include "window/main_window.h"

class FormWindowTest : public ProgramFolderTest {
protected:
    // The globals reset and the template copied and opened as djk.mdb.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        Reset_Shell_Globals();
        Reset_Records_Globals();
        Reset_Form_Globals();
        Copy_Template_As(QStringLiteral("djk.mdb"));
        DB_File = QStringLiteral("djk.mdb");
        DB_Conn = std::make_unique<Connection>(Connection::Open(DB_Full_Path()));
    }
    // The main window and the form window, active, with the list of the
    // registrations stored so far.
    void Show_Form()
    {
        boxes_ = std::make_unique<MsgBox_Test::Scope>();
        Reset_Main_Window_Hooks();
        Clear_NewTab_Steps();
        Main_Window();
        Attach_Field_Rules();
        Attach_Region_Picker();
        form_ = NewTab_Instance();
        form_->resize(1100, 800);
        form_->show();
        form_->activateWindow();
        QApplication::setActiveWindow(form_);
        QApplication::processEvents();
        Get_Data_All();
    }
    void TearDown() override
    {
        delete NewTab_If_Loaded();
        Clear_NewTab_Steps();
        Destroy_Main_Window();
        Reset_Main_Window_Hooks();
        boxes_.reset();
        DB_Conn->Close();
        Reset_Form_Globals();
        Reset_Records_Globals();
        Reset_Shell_Globals();
        ProgramFolderTest::TearDown();
    }

    std::unique_ptr<MsgBox_Test::Scope> boxes_;
    NewTab *form_ = nullptr;
};
