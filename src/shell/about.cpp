/*
 * Builds the About box in its constructor: the texts are fixed first, kept in lines_ for Lines(),
 * and then laid out as labels under a white title band, with the closing button at the bottom.
 * Child widgets get a Qt parent, which deletes them with the dialog. The shared dialog convention
 * is applied last, once the size is set.
 */
#include "shell/about.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/dialog_convention.h"

namespace {

// Scales the label's own font, so the proportions follow the user's font setting: at 10 points, a
// scale of 1.3 gives 13 points and 2.0 gives 20.
QLabel *Line(const QString &text, double scale, bool bold, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setPointSizeF(f.pointSizeF() * scale);
    f.setBold(bold);
    label->setFont(f);
    return label;
}

}  // namespace

About::About(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("关于Quarnel"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    const QString family = QStringLiteral("Stelvik");
    const QString series = QStringLiteral("Stelvik（三）");
    const QString program = QStringLiteral("Quarnel");
    const QString version = QStringLiteral("版本: 2.0");
    const QString unit = QStringLiteral("Quarnel 项目");
    const QString site = QStringLiteral("Quarnel 源代码库");
    // Built from the same variables as the labels below, so Lines() cannot drift from what is
    // shown; keep the order from top to bottom.
    lines_ = {family, series, program, version, unit, site};

    // The title band: the picture and the family title on white.
    auto *band = new QFrame(this);
    // Without this the band would not paint its Window colour, and the white set below would not
    // show.
    band->setAutoFillBackground(true);
    QPalette pal = band->palette();
    pal.setColor(QPalette::Window, Qt::white);
    band->setPalette(pal);
    auto *picture = new QLabel(band);
    picture->setPixmap(Shell_Icon(QStringLiteral("quarnel.png")));
    auto *bandLayout = new QHBoxLayout(band);
    bandLayout->addWidget(picture);
    bandLayout->addWidget(Line(family, 2.0, true, band), 1);

    command1_ = new QPushButton(QStringLiteral("确 定"), this);
    command1_->setObjectName(QStringLiteral("Command1"));
    command1_->setDefault(true);
    connect(command1_, &QPushButton::clicked, this, &QDialog::accept);

    auto *text = new QVBoxLayout;
    text->setContentsMargins(24, 12, 24, 0);
    text->addWidget(Line(series, 1.3, true, this));
    text->addWidget(Line(program, 1.3, true, this));
    text->addWidget(Line(version, 1.0, false, this));
    text->addSpacing(12);
    text->addWidget(Line(unit, 1.0, false, this));
    text->addWidget(Line(site, 1.0, false, this));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(command1_);

    auto *layout = new QVBoxLayout(this);
    // Zero side and top margins let the white band reach the dialog's edges; the texts and the
    // button row bring their own margins.
    layout->setContentsMargins(0, 0, 0, 12);
    layout->addWidget(band);
    layout->addLayout(text);
    layout->addStretch(1);
    auto *buttonRow = new QWidget(this);
    buttonRow->setLayout(buttons);
    buttons->setContentsMargins(12, 0, 12, 0);
    layout->addWidget(buttonRow);
    resize(420, 300);

    // Centred on the screen; no status text, no toolbar button.
    Apply_Dialog_Convention(this, QString(), QString());
}
