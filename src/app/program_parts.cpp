/*
 * Runs one fixed sequence of install, attach and register calls that connects the form,
 * navigation, checking, export, import and printing parts. There is no branch and no result, so a
 * caller gets no status back. A part added to the program needs its header here and its call in
 * the sequence.
 */
#include "app/program_parts.h"

#include "checking/page_check_dialog.h"
#include "checking/sql_check_dialog.h"
#include "export/export_dialogs.h"
#include "export/xml_dialogs.h"
#include "form/field_rules.h"
#include "form/form_install.h"
#include "form/region_picker.h"
#include "form/sketch_options.h"
#include "form/summary_table.h"
#include "import/delete_by_number.h"
#include "import/import_by_region_dialog.h"
#include "import/import_dialogs.h"
#include "navigation/frm_query.h"
#include "navigation/navigator.h"
#include "printing/frm_print_select.h"
#include "records/frm_yyzy.h"
#include "records/record_globals.h"
#include "reserves/frm_edit.h"
#include "shell/data_check_bridge.h"
#include "shell/frm_sysview.h"

// Lower folders cannot call the later ones, so each part plugs itself into
// the main window and the form window here, before any window exists.
void Install_Program_Parts()
{
    Install_Form_Window();
    Attach_Field_Rules();
    Attach_Region_Picker();
    Attach_Navigator();
    Attach_Query();
    Attach_Summary_Table();
    Attach_Sketch();
    Attach_Reserves_Editor();
    Register_System_Dialogs();
    // The bridge gets a callback instead of touching the global itself: a registration number
    // passed to it becomes `Cur_DJH`. The lambda captures nothing, so it can be kept after this
    // function returns.
    Install_Data_Check_Bridge([](const QString &djh) { Cur_DJH = djh; });
    Register_Para_Dialogs();
    Register_Print_Dialogs();
    Register_Page_Check_Dialog();
    Register_Sql_Check_Dialogs();
    Register_Export_Dialogs();
    Register_Xml_Dialogs();
    Register_Chooser_Dialogs();
    Register_Import_Dialogs();
    Register_Region_Import_Dialogs();
}
