/*
 * Carries the window behaviour common to the input dialogs and leaves checking, saving and
 * deleting to virtual methods. Button clicks arrive in Command1_Click, edits in Box_Edited, and
 * closing in done. They share filling_ and loadFailed_, which the derived dialog must keep up to
 * date around its own loading.
 */
#include "reserves/reserve_input_dialog.h"

#include <QKeyEvent>
#include <QPushButton>

#include "platform/dialog_look.h"
#include "platform/msgbox.h"
#include "reserves/reserves_look.h"
#include "shell/dialog_convention.h"

Reserve_Input_Dialog::Reserve_Input_Dialog(const QString &djh, const Look &look, QWidget *parent)
    : QDialog(parent), djh_(djh), widthTwips_(look.Width), subject_(look.Subject)
{
    setObjectName(look.Name);
    setWindowTitle(look.Caption);
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFont(Reserves_Font());
    setFixedSize(Px(look.Width), Px(look.Height));
    Apply_Dialog_Convention(this, QString());  // centred on the screen
    Add_Header_Band(this, look.Width, look.Band_Title);
    Add_Label(this, look.Explanation, 360, 630, look.Explanation_Width, 375);
}

void Reserve_Input_Dialog::Add_Command_Buttons(int ruleTop, const std::array<int, 3> &lefts, int top)
{
    Place_Button_Rule(this, widthTwips_, ruleTop);
    const char *captions[3] = {"保 存", "删 除", "退 出"};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QPushButton(QString::fromUtf8(captions[i]), this);
        b->setObjectName(QStringLiteral("Command1_%1").arg(i));
        // Otherwise QDialog could let Enter in a text box press one of these buttons.
        b->setAutoDefault(false);
        b->setGeometry(Px(lefts[i]), Px(top), Px(1125), Px(285));
        connect(b, &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        command1_[i] = b;
    }
}

bool Reserve_Input_Dialog::Stored_Rows_Fit(int lines, const QString &refusal) const
{
    // With 9 rows stored and 7 lines the save is refused, since the two rows without a line would
    // be lost; 7 rows still fit.
    if (storedCount_ <= lines)
        return true;
    Msg_Box(refusal.arg(storedCount_).arg(lines), vbInformation, Reserves_Title());
    return false;
}

bool Reserve_Input_Dialog::Box_Edited()
{
    if (filling_)
        return false;
    // Needs the buttons from Add_Command_Buttons, so they must exist before a box can report an
    // edit.
    if (!loadFailed_)
        command1_[0]->setEnabled(true);
    return true;
}

void Reserve_Input_Dialog::Command1_Click(int index)
{
    // After a failed read the stored rows are unknown: nothing is replaced.
    if (loadFailed_ && index != 2)
        return;
    switch (index) {
    case 0:
        if (Check_Input())
            Save();
        break;
    case 1: Delete(); break;
    // close() reaches done() through QDialog's reject(), so this button and the close box ask the
    // same question.
    case 2: close(); break;
    default: break;
    }
}

void Reserve_Input_Dialog::done(int result)
{
    if (Changed()
        && Msg_Box(subject_ + QStringLiteral("信息已经修改，将不保存，确定要退出吗？"), vbInformation + vbOKCancel,
                   Reserves_Title())
               == vbCancel)
        return;
    // Reached when nothing is unsaved or the user agreed; returning earlier leaves the dialog open
    // with its contents.
    QDialog::done(result);
}

void Reserve_Input_Dialog::keyPressEvent(QKeyEvent *event)
{
    // Esc does not close the dialog; closing goes through 退 出 or the close box.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void Reserve_Input_Dialog::mousePressEvent(QMouseEvent *event)
{
    // Presses that a child control accepts do not get here, so picking from an open list does not
    // hide it first.
    Hide_Pick_Lists();
    QDialog::mousePressEvent(event);
}
