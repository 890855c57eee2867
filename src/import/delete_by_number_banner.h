#pragma once
// The white banner across the top of the deletion and replacement dialogs:
// a bold title at the left, the dialog's icon at the right and a rule
// under it. Laid out by a layout, so the banner follows the dialog's width.
#include <QString>

class QWidget;

// A widget holding the banner and its rule; the caller puts it at the top
// of its layout. The title label is named "Title", the icon "Image1".
QWidget *Make_Dialog_Banner(QWidget *parent, const QString &title, const QString &iconResource);
