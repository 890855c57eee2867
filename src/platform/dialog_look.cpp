/*
 * Builds the shared dialog look from plain Qt widgets. Plain_Line supplies the one-pixel lines
 * from which the banner's lower edge and the button rules are made, grey above white. Banner and
 * rules each come in two forms, one for a layout and one at fixed coordinates; the placed banner
 * is the layout banner with a geometry set. Everything made here belongs to the parent widget
 * passed in.
 */
#include "platform/dialog_look.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

#include "platform/twips.h"

void Make_Fixed_Dialog(QWidget *dialog, const QString &caption, int widthTwips, int heightTwips)
{
    dialog->setWindowTitle(caption);
    // This replaces the whole set of flags; CustomizeWindowHint turns off the default title bar
    // hints, so only those named here apply. Changing flags hides a window that is already
    // visible, so this belongs before the dialog is shown.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                           | Qt::MSWindowsFixedSizeDialogHint);
    dialog->setFixedSize(Px(widthTwips), Px(heightTwips));
}

namespace {

// The frame draws no border of its own: the line is its background, filled with the palette's
// Window colour, which needs autoFillBackground.
QFrame *Plain_Line(QWidget *parent, const QColor &colour)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::NoFrame);
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, colour);
    line->setPalette(p);
    line->setFixedHeight(1);
    return line;
}

const QColor kRuleGrey(128, 128, 128);

}  // namespace

// Holder owns the white box and both lines through Qt's parent chain, so the returned struct is
// only a set of pointers, valid as long as Holder lives.
Dialog_Banner Make_Dialog_Banner(QWidget *parent, const QString &title, const QPixmap &icon, int heightTwips)
{
    Dialog_Banner b;
    b.Holder = new QWidget(parent);
    auto *outer = new QVBoxLayout(b.Holder);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    b.Picture1 = new QWidget(b.Holder);
    b.Picture1->setObjectName(QStringLiteral("Picture1"));
    b.Picture1->setAutoFillBackground(true);
    QPalette pal = b.Picture1->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    b.Picture1->setPalette(pal);
    b.Picture1->setFixedHeight(Px(heightTwips));
    auto *row = new QHBoxLayout(b.Picture1);
    row->setContentsMargins(Px(360), 0, Px(240), 0);
    b.Title = new QLabel(title, b.Picture1);
    b.Title->setObjectName(QStringLiteral("Title"));
    QFont bold(QStringLiteral("宋体"), 9);
    bold.setBold(true);
    b.Title->setFont(bold);
    row->addWidget(b.Title);
    row->addStretch(1);
    b.Image1 = new QLabel(b.Picture1);
    b.Image1->setObjectName(QStringLiteral("Image1"));
    // The icon fits a square of at most 480 twips that also leaves 4 pixels of the banner's height
    // free. Were a pixel 15 twips, the default 585 would give 39 - 4 = 35 against 32, so 32 would
    // win.
    const int side = qMin(Px(480), Px(heightTwips) - 4);
    if (!icon.isNull())
        b.Image1->setPixmap(icon.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    b.Image1->setVisible(!icon.isNull());
    row->addWidget(b.Image1);
    outer->addWidget(b.Picture1);

    outer->addWidget(Plain_Line(b.Holder, kRuleGrey));
    outer->addWidget(Plain_Line(b.Holder, Qt::white));
    return b;
}

Dialog_Banner Place_Dialog_Banner(QWidget *dialog, int widthTwips, const QString &title, const QPixmap &icon,
                                  int heightTwips)
{
    Dialog_Banner b = Make_Dialog_Banner(dialog, title, icon, heightTwips);
    // The 2 extra pixels hold the grey and the white line below the banner.
    b.Holder->setGeometry(0, 0, Px(widthTwips), Px(heightTwips) + 2);
    return b;
}

void Place_Button_Rule(QWidget *dialog, int widthTwips, int topTwips)
{
    QFrame *grey = Plain_Line(dialog, kRuleGrey);
    grey->setObjectName(QStringLiteral("Line2"));
    grey->setGeometry(0, Px(topTwips), Px(widthTwips), 1);
    QFrame *white = Plain_Line(dialog, Qt::white);
    // One pixel is added after the conversion, so the white line always touches the grey one,
    // whatever the scale.
    white->setGeometry(0, Px(topTwips) + 1, Px(widthTwips), 1);
}

void Add_Button_Rule(QWidget *dialog, QBoxLayout *layout)
{
    // The lines get a widget of their own without spacing; added to the layout singly, its spacing
    // could part them.
    auto *pair = new QWidget(dialog);
    auto *col = new QVBoxLayout(pair);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(Plain_Line(pair, kRuleGrey));
    col->addWidget(Plain_Line(pair, Qt::white));
    layout->addWidget(pair);
}

QPushButton *Add_Button(QWidget *parent, const QString &name, const QString &caption, const QRect &twips)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(twips);
    // Inside a QDialog a push button is auto-default unless this is turned off.
    button->setAutoDefault(false);
    return button;
}
