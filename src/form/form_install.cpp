#include "form/form_install.h"

#include <QAction>
#include <QStatusBar>
#include <QToolBar>

#include "form/form_globals.h"
#include "form/form_host.h"
#include "form/new_tab.h"
#include "platform/twips.h"
#include "platform/controls.h"
#include "records/dj_commands.h"
#include "records/record_globals.h"
#include "shell/main_window.h"

namespace {

class Main_Window_Host : public Form_Host {
public:
    bool Save_Enabled() override { return Main_Window_If_Loaded() && DJ_Has_Unsaved_Edits(); }

    bool Run_Save() override
    {
        TabMain *m = Main_Window_If_Loaded();
        if (!m)
            return true;
        DJ_Check_Failed = 0;
        m->Toolbar_ButtonClick(QStringLiteral("SAVE"));
        return DJ_Check_Failed == 0;
    }

    int Main_Height() override
    {
        TabMain *m = Main_Window_If_Loaded();
        return m ? Tw(m->frameGeometry().height()) : 0;
    }
    int Status_Bar_Height() override
    {
        TabMain *m = Main_Window_If_Loaded();
        return m && m->SBar() ? Tw(m->SBar()->height()) : 0;
    }
    int Toolbar_Height() override
    {
        TabMain *m = Main_Window_If_Loaded();
        return m && m->Toolbar() ? Tw(m->Toolbar()->height()) : 0;
    }

    void Form_Loaded() override
    {
        TabMain *m = Main_Window_If_Loaded();
        if (!m)
            return;
        m->Set_Button_Enabled(QStringLiteral("PRINT"), true);
        Sync_DJ_Menu();
    }

    void Form_Activated() override
    {
        TabMain *m = Main_Window_If_Loaded();
        if (!m)
            return;
        m->Set_Button_Pressed(QStringLiteral("NEW"), true);
        if (QAction *open = m->MENU_DJ(0))
            open->setEnabled(false);
        Refresh_DJ_Buttons();
    }

    void Form_Unloaded() override
    {
        TabMain *m = Main_Window_If_Loaded();
        if (!m)
            return;
        m->Set_Button_Pressed(QStringLiteral("NEW"), false);
        if (QAction *open = m->MENU_DJ(0))
            open->setEnabled(true);
        m->Set_Panel_Text(1, Idle_Task_Text());
        m->Set_Panel_Text(3, QString());
        for (const char *key : {"SAVE", "PRINT", "DEL"})
            m->Set_Button_Enabled(QString::fromLatin1(key), false);
        Sync_DJ_Menu();
    }

    bool More_Child_Forms() override { return ::More_Child_Forms() != 0; }
};

} // namespace

Form_Host &Main_Window_Form_Host()
{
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
