#pragma once
// The commands that act on the registration shown in the form window: the
// state of SAVE, DEL and PRINT in the form's record (the toolbar and the
// registration menu follow it), the deletion, the lock of the form's
// inputs, and the question before unsaved changes are left.
#include <QString>
#include <QStringList>
#include <QtGlobal>

class Connection;

// Whether the command of a toolbar button by key (SAVE, DEL, PRINT) may act
// on the registration shown, as the form's record keeps it (Shown_Form());
// the main window's buttons and registration menu follow the record. Other
// keys: false, and setting does nothing.
bool Toolbar_Button_Enabled(const QString &key);
void Set_Toolbar_Button(const QString &key, bool enabled);

// Sets DEL and PRINT from the node selected in the navigator list (its last
// node is selected, without opening it, when none is): the new-record node
// "..." disables DEL and leaves PRINT; any other node sets PRINT on while a
// registration is shown (Cur_DJH not empty) and off otherwise, and DEL on
// only for the node of the registration shown. With an empty list DEL is
// disabled.
void Refresh_DJ_Buttons();

// Deletes the registration of the selected node from 登记, 停办, 报告, 质量,
// 资源储量 and 坐标 in one transaction, after the question "确定要删除该停办
// 储量数据吗？" (OK/Cancel). Then removes the node (and a mine or mining area
// left empty) and opens the list's first node; when that is no registration
// (a mining area) or the list is empty, no registration is shown
// (Clear_Shown_DJ). A failure rolls everything back, is shown in the error
// box and keeps the node. No node, or one with children, deletes nothing
// and asks nothing; Cancel changes nothing. True when the registration was
// deleted.
bool Delete_DJ_Data();

// Deletes the rows of the registration djh from every table of
// DJ_Record_Tables (services/record_tables.h), in its order, on conn and returns how many rows of 登记 went. Throws
// Db_Error; the caller owns the transaction.
long Delete_DJ_Rows(Connection &conn, const QString &djh);

// 1 locks the form's inputs (boxes, check boxes, combos, Command2, Command7,
// SAVE, DEL), 2 unlocks them (but the holder's copy Kn2Data(2) and the
// economic-type code Kn2Data(10); Command2 is left as it is). Any other
// value does nothing.
void Set_Edit_Mode(qint16 mode);

// Whether the registration on the form holds unsaved edits, as the form's
// record tells (Form_State::Has_Unsaved_Edits: SAVE on once an open cell
// editor of a coordinate grid has been committed, so a value typed and not
// yet taken into its cell counts as an edit). Every place that asks whether
// to save the edits, or keeps them, decides by this.
bool DJ_Has_Unsaved_Edits();

// Before another registration is opened while the form has unsaved edits
// (DJ_Has_Unsaved_Edits): asks "[" + caption + "]已经发生改变,保存吗?" with Yes, No
// and Cancel. Yes runs the save command (check, save, navigator rebuild); No
// drops the changes. True when the caller may go on: SAVE was off, No was
// answered, or the save succeeded; false after Cancel or a failed save. The
// commands that write or switch the database ask it as well, through the
// record store's hook (Confirm_Leave_Shown_DJ), before they change anything.
bool Confirm_Leave_DJ();

// Plugs the check and save (Check_And_Save_DJ: false when either fails, so
// a save that could not be written is not followed by the navigator
// rebuild), the deletion and the closing question into the main window's
// SAVE, DEL, 保存 and 删除. Set_DJ_Form does it when a form window is set.
void Install_Record_Hooks();
