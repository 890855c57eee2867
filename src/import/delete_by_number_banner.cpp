/*
 * Builds a fixed-height title strip with a sunken rule under it, both inside one holder widget.
 * Ownership follows the Qt parents: the holder belongs to the given parent and everything else
 * hangs below the holder. The icon resources are registered first, because the pixmap is loaded by
 * its resource path while the banner is being built.
 */
#include "import/delete_by_number_banner.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWidget>

// The icons live in the shell's static library; its resource initialiser is
// a global function, so it is called from outside any namespace.
static void Init_Icon_Resources()
{
    static bool done = false;
    if (!done) {
        Q_INIT_RESOURCE(shell);
        done = true;
    }
}

QWidget *Make_Dialog_Banner(QWidget *parent, const QString &title, const QString &iconResource)
{
    Init_Icon_Resources();
    auto *holder = new QWidget(parent);
    auto *outer = new QVBoxLayout(holder);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *banner = new QWidget(holder);
    banner->setObjectName(QStringLiteral("Picture1"));
    // A plain child widget does not paint its palette's window colour unless this is set; the
    // white would not show.
    banner->setAutoFillBackground(true);
    QPalette pal = banner->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    banner->setPalette(pal);
    banner->setFixedHeight(49);

    auto *row = new QHBoxLayout(banner);
    row->setContentsMargins(24, 4, 24, 4);
    auto *titleLabel = new QLabel(title, banner);
    titleLabel->setObjectName(QStringLiteral("Title"));
    QFont font = titleLabel->font();
    font.setPointSize(11);
    font.setBold(true);
    titleLabel->setFont(font);
    row->addWidget(titleLabel);
    // Takes up the spare width, which pushes the icon to the right edge.
    row->addStretch();
    auto *icon = new QLabel(banner);
    icon->setObjectName(QStringLiteral("Image1"));
    // The icon is fitted into 32 by 32 without distortion: a 64 by 32 picture becomes 32 by 16.
    icon->setPixmap(QPixmap(iconResource).scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    row->addWidget(icon);
    outer->addWidget(banner);

    auto *rule = new QFrame(holder);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    outer->addWidget(rule);
    return holder;
}
