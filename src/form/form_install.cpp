/*
 * Binds the form window to the main window. The host fetches the main window's face anew at each
 * call and turns the form's questions and life events into calls on it and into changes of the
 * shared form record. Installing sets the host, the factory that opens the form and the two hooks
 * for Nav_Refresh.
 */
#include "form/form_install.h"

#include <QMdiSubWindow>

#include "form/form_globals.h"
#include "form/form_host.h"
#include "form/new_tab.h"
#include "platform/controls.h"
#include "platform/twips.h"
#include "records/dj_commands.h"
#include "records/record_globals.h"
#include "shell/form_state.h"
#include "shell/window_hooks.h"

namespace {

class Main_Window_Host : public Form_Host {
public:
    bool Save_Enabled() override { return Main_Face() && DJ_Has_Unsaved_Edits(); }

    bool Run_Save() override
    {
        Main_Window_Face *m = Main_Face();
        if (!m)
            return true;
        // The toolbar command's outcome is read from this flag. It is cleared first, so that a
        // failed check of an earlier save does not count as a failure now.
        DJ_Check_Failed = 0;
        m->Toolbar_ButtonClick(QStringLiteral("SAVE"));
        return DJ_Check_Failed == 0;
    }

    int Main_Height() override
    {
        Main_Window_Face *m = Main_Face();
        return m ? Tw(m->Frame_Height()) : 0;
    }
    int Status_Bar_Height() override
    {
        Main_Window_Face *m = Main_Face();
        return m ? Tw(m->Status_Bar_Height()) : 0;
    }
    int Toolbar_Height() override
    {
        Main_Window_Face *m = Main_Face();
        return m ? Tw(m->Toolbar_Height()) : 0;
    }

    void Form_Loaded() override
    {
        if (Main_Face())
            Shown_Form().Set_Can_Print(true);
    }

    void Form_Activated() override
    {
        if (!Main_Face())
            return;
        Shown_Form().Set_Form_Open(true);
        Refresh_DJ_Buttons();
    }

    void Form_Unloaded() override
    {
        if (Main_Window_Face *m = Main_Face()) {
            m->Set_Panel_Text(1, Idle_Task_Text());
            m->Set_Panel_Text(3, QString());
        }
        // Without the form window nothing is shown to save, delete or print.
        Shown_Form().Clear_Commands();
    }

    bool More_Child_Forms() override { return ::More_Child_Forms() != 0; }
};

}  // namespace

Form_Host &Main_Window_Form_Host()
{
    // Static, so that the pointer given to Set_Form_Host stays valid after the installation
    // returns.
    static Main_Window_Host host;
    return host;
}

void Install_Form_Window()
{
    Set_Form_Host(&Main_Window_Form_Host());
    Set_Form_Window_Factory([](QMdiArea *area) -> QWidget * { return Show_NewTab(area); });
    Form_Window_Hooks &hooks = Form_Hooks();
    hooks.Nav_Refresh = [] { return Nav_Refresh; };
    hooks.Clear_Nav_Refresh = [] { Nav_Refresh = false; };
}
