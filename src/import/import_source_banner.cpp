#include "import/import_source_banner.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "platform/dialog_look.h"
#include "shell/dialog_convention.h"

Import_Banner Add_Import_Banner(QWidget *dialog, QBoxLayout *layout, const QString &title)
{
    const Dialog_Banner look = Make_Dialog_Banner(dialog, title, Shell_Icon(QStringLiteral("import.png")));
    look.Title->setObjectName(QStringLiteral("Label1_5"));
    layout->addWidget(look.Holder);
    return {look.Picture1, look.Title, look.Image1};
}

void Add_Import_Buttons(QWidget *dialog, QBoxLayout *layout, QPushButton *buttons[2])
{
    Add_Button_Rule(dialog, layout);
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
