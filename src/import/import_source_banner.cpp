#include "import/import_source_banner.h"

#include <QBoxLayout>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>

Import_Banner Add_Import_Banner(QWidget *dialog, QBoxLayout *layout, const QString &title)
{
    Import_Banner b;
    b.Picture1 = new QWidget(dialog);
    b.Picture1->setObjectName(QStringLiteral("Picture1"));
    b.Picture1->setAutoFillBackground(true);
    QPalette pal = b.Picture1->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    b.Picture1->setPalette(pal);
    b.Picture1->setFixedHeight(48);
    auto *row = new QHBoxLayout(b.Picture1);
    row->setContentsMargins(16, 4, 12, 4);
    b.Title = new QLabel(title, b.Picture1);
    b.Title->setObjectName(QStringLiteral("Label1_5"));
    QFont f(QStringLiteral("宋体"));
    f.setPointSize(9);
    f.setBold(true);
    b.Title->setFont(f);
    row->addWidget(b.Title);
    row->addStretch(1);
    b.Image1 = new QLabel(b.Picture1);
    b.Image1->setObjectName(QStringLiteral("Image1"));
    b.Image1->setPixmap(QPixmap(QStringLiteral(":/shell/import.png")).scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    row->addWidget(b.Image1);
    layout->addWidget(b.Picture1);
    auto *rule = new QFrame(dialog);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    layout->addWidget(rule);
    return b;
}

void Add_Import_Buttons(QWidget *dialog, QBoxLayout *layout, QPushButton *buttons[2])
{
    auto *rule = new QFrame(dialog);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    layout->addWidget(rule);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(8, 0, 8, 8);
    row->addStretch(1);
    const QString captions[2] = {QStringLiteral("导入"), QStringLiteral("退出")};
    for (int i = 0; i < 2; ++i) {
        buttons[i] = new QPushButton(captions[i], dialog);
        buttons[i]->setObjectName(QStringLiteral("Command2_%1").arg(i));
        buttons[i]->setAutoDefault(false);
        buttons[i]->setMinimumWidth(73);
        row->addWidget(buttons[i]);
    }
    layout->addLayout(row);
}
