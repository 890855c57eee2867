#pragma once
// Small helpers on windows and controls shared by every form.
#include <QList>
#include <QString>

class QCheckBox;
class QComboBox;

// -1 when more than two MDI child windows are loaded (QMdiSubWindow
// objects, shown or hidden), else 0; the main window itself never counts.
short More_Child_Forms();

// Shows a stored value in a combo box. Nothing changes when the value is
// blank. Otherwise the first item whose whole text equals the value, or whose
// name after a leading "<code>. " equals it, is selected; failing that, the
// first item for which " " + item text contains the value (exact,
// case-sensitive). In a combo of "<code>. <name>" items a value of digits
// alone (a stored code) selects only the item of that code. Without a match
// the selection stays. Selecting emits the
// combo's activated() and textActivated() signals, as a choice by the user
// does, so the form's click rules run.
void Select_Combo_Item(QComboBox *combo, const QString &value);

// Ticks the first box (in list order) whose caption, or whose tag, equals
// the value; nothing happens for a blank value. No box is cleared. A box that
// gets ticked emits clicked(true), as a click by the user does; a box already
// ticked stays so and emits nothing. The tag is the dynamic property "tag"
// (see Set_Tag).
void Select_Option_Item(const QList<QCheckBox *> &boxes, const QString &value);

// The Tag of a widget or other object: its dynamic property "tag".
class QObject;
QString Tag_Of(const QObject *object);
void Set_Tag(QObject *object, const QString &tag);
