#pragma once
// The rules that run while a registration is typed into the form window:
// every change of a data box marks the registration as changed (SAVE) and
// is tested at once for numbers; Up, Down and Enter move between boxes; date
// and code boxes hand the focus on when they are full; the number box is
// tested against the stored numbers; a new registration gets its number as
// soon as its region code is complete; the holder's name is copied onto the
// first page; the check-box groups and the code-list combos fill the boxes
// behind them.
//
// The rules are attached from outside the window, through its controls:
// they listen to every change of a box's text (typed, pasted, committed by
// an input method or written by code) and filter the keys of the boxes and
// combos. The reserves editor button (Command2) and the cell editors of the
// coordinate grids have their own owners.
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class NewTab;
class QCheckBox;
class QWidget;

// Attaches the rules to a form window and sets its tab order. Once per
// window; a second call does nothing.
void Install_Field_Rules(NewTab &form);
// Registers Install_Field_Rules for every form window made from now on
// (its Created step). Call once before the window is created.
void Attach_Field_Rules();

// --- The tables behind the rules ------------------------------------------

// Whether a box must hold a number whenever it is not blank.
bool Is_Numeric_Box(const QString &array, int index);
// The numeric check of a box on a text: true when the text is accepted
// (blank, not a numeric box, a half-typed number the array tolerates, or a
// number), false when "请填写数值型数据！" is due.
bool Numeric_Text_Accepted(const QString &array, int index, const QString &text);
// The length at which a box hands the focus to the next box of its array;
// 0 for a box that never does.
int Advance_Length(const QString &array, int index);

// The window's tab order: the data boxes page by page and the combos among
// them, then every other control (the region picker, the check-box groups,
// the boxes under the combos, the grids, the edit button, the navigator).
QList<QWidget *> Field_Tab_Order(const NewTab &form);

// --- The rules as procedures of the window ---------------------------------

// The numeric check of one box of each array: shows "请填写数值型数据！"
// (title "提示") when its text is not accepted; the text stays.
void Check_Kn1_Numeric(NewTab &form, qint16 index);
void Check_Kn2_Numeric(NewTab &form, qint16 index);
void Check_Kn3_Numeric(NewTab &form, qint16 index);
void Check_Kn6_Numeric(NewTab &form, qint16 index);

// The single-choice rule of a check-box group: the box `index` was clicked;
// the Kn2Data box `target` receives the trimmed tag of the ticked box, or
// nothing when it was unticked. When the group's boxes are then ticked as
// they were when the form was last filled, the target gets back the text it
// was filled with: a stored value that no box holds ("另有原因") survives a
// tick undone. Such a value shows in grey on the page (QLabel
// "Check11_Value" or "Check12_Value") while no box of its group is ticked.
void Set_Check_Group(NewTab &form, const QList<QCheckBox *> &group, qint16 index, qint16 target);

// Moves the focus from a control to the next (or previous) control of the
// window's tab order that can take it, as Tab (Shift+Tab) does.
void Move_Focus(QWidget *from, bool next);

// The texts of the rules' messages (the numeric one is Numeric_Message of
// records/dj_check.h).
inline QString Postcode_Message() { return QStringLiteral("请填写6位数值型数据！"); }
// For the number box, whose tool-tip is its column; a number refused for
// rows that 登记 lacks names their tables (DJH_Orphan_Tables).
QString Duplicate_Number_Message(const QString &column, const QStringList &orphanTables = {});
