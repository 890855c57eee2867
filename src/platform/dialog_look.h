#pragma once
// The look the program's task dialogs share (checks, exports, imports,
// deletions): a white banner across the top with a bold title at the left,
// the dialog's icon at the right and a rule under it; two-tone rules over the
// buttons; fixed dialogs and controls placed in twips.
#include <QPixmap>
#include <QRect>
#include <QString>

#include "platform/twips.h"

class QBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

// A fixed dialog of the given client size, without minimise and maximise
// boxes.
void Make_Fixed_Dialog(QWidget *dialog, const QString &caption, int widthTwips, int heightTwips);

struct Dialog_Banner {
    QWidget *Holder = nullptr;    // the banner and its rule, to lay out or place
    QWidget *Picture1 = nullptr;  // the white banner
    QLabel *Title = nullptr;      // bold 宋体 9 pt
    QLabel *Image1 = nullptr;     // the icon; hidden when none is given
};

// The banner as a child of `parent`, `heightTwips` high, for a layout.
Dialog_Banner Make_Dialog_Banner(QWidget *parent, const QString &title, const QPixmap &icon, int heightTwips = 585);
// The banner placed across the top of a fixed dialog `widthTwips` wide.
Dialog_Banner Place_Dialog_Banner(QWidget *dialog, int widthTwips, const QString &title, const QPixmap &icon,
                                  int heightTwips = 585);

// A grey rule over a white one across a fixed dialog at `topTwips`.
void Place_Button_Rule(QWidget *dialog, int widthTwips, int topTwips);
// The same rules added to a layout.
void Add_Button_Rule(QWidget *dialog, QBoxLayout *layout);

// A button at a place given in twips; it never takes Enter as default.
QPushButton *Add_Button(QWidget *parent, const QString &name, const QString &caption, const QRect &twips);
