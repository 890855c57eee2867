/*
 * Builds the common widgets of the import dialogs in two steps. Begin_Import_Dialog installs the
 * outer vertical layout and returns an Import_Dialog_Parts; the caller may then add its own
 * controls, and Finish_Import_Dialog puts the progress bar and the buttons below them and connects
 * the clicks. The order matters: PBar and Command2 stay null until the second step, which also
 * relies on the layout installed by the first. The widgets belong to their Qt parents, so the
 * returned pointers are valid no longer than the dialog.
 */
#include "import/import_source_banner.h"

#include <QBoxLayout>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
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
    // The stretch takes the spare width before the buttons, which keeps them at the right edge.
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

Import_Dialog_Parts Begin_Import_Dialog(QDialog *dialog, const QString &objectName, const QString &caption,
                                        const QString &title, const QString &explanation, const QString &frameName)
{
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(caption);
    // CustomizeWindowHint drops the default title bar hints, so the title and the close button
    // have to be named here explicitly.
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint);
    dialog->setModal(true);

    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    Add_Import_Banner(dialog, layout, title);

    Import_Dialog_Parts parts;
    parts.Body = new QVBoxLayout;
    parts.Body->setContentsMargins(12, 0, 12, 0);
    layout->addLayout(parts.Body, 1);
    parts.Label2 = new QLabel(explanation, dialog);
    parts.Label2->setObjectName(QStringLiteral("Label2"));
    parts.Label2->setWordWrap(true);
    parts.Body->addWidget(parts.Label2);

    parts.Frame1 = new QGroupBox(QStringLiteral("导入文件路径"), dialog);
    parts.Frame1->setObjectName(frameName);
    parts.Frame1_Layout = new QVBoxLayout(parts.Frame1);
    auto *pathRow = new QHBoxLayout;
    parts.Text1 = new QLineEdit(parts.Frame1);
    parts.Text1->setObjectName(QStringLiteral("Text1"));
    // Disabled for typing; code can still fill in the path with setText.
    parts.Text1->setEnabled(false);
    parts.Command4 = new QPushButton(QStringLiteral("..."), parts.Frame1);
    parts.Command4->setObjectName(QStringLiteral("Command4"));
    parts.Command4->setAutoDefault(false);
    parts.Command4->setFixedWidth(32);
    pathRow->addWidget(parts.Text1, 1);
    pathRow->addWidget(parts.Command4);
    parts.Frame1_Layout->addLayout(pathRow);
    parts.Body->addWidget(parts.Frame1);
    return parts;
}

void Finish_Import_Dialog(QDialog *dialog, Import_Dialog_Parts &parts, const QSize &size, const QString &taskText,
                          bool stretch, const std::function<void()> &choose, const std::function<void(int)> &press)
{
    parts.PBar = new QProgressBar(dialog);
    parts.PBar->setObjectName(QStringLiteral("PBar"));
    parts.PBar->setTextVisible(false);
    // Hidden explicitly, so showing the dialog does not show the bar with it; it needs its own
    // show() call.
    parts.PBar->hide();
    parts.Body->addWidget(parts.PBar);
    if (stretch)
        parts.Body->addStretch(1);
    Add_Import_Buttons(dialog, qobject_cast<QBoxLayout *>(dialog->layout()), parts.Command2);
    // The callbacks are captured by copy because the clicks come after this function has returned
    // and its reference parameters may be gone. Both must hold a callable, since calling an empty
    // std::function throws.
    QObject::connect(parts.Command4, &QPushButton::clicked, dialog, [choose] { choose(); });
    for (int i = 0; i < 2; ++i)
        QObject::connect(parts.Command2[i], &QPushButton::clicked, dialog, [press, i] { press(i); });
    dialog->setFixedSize(size);
    Apply_Dialog_Convention(dialog, taskText, QStringLiteral("IMPORT"));
}
