/*
 * Runs the repair of ore types and grades from one button and shows its progress. Clear asks about
 * the registration on show, locks the buttons and hands Clear_Ore_Codes a callback that moves the
 * bar after each statement. A database error brings the dialog back for another try; success
 * refreshes the form window and closes the dialog.
 */
#include "checking/repair_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "checking/repair.h"
#include "db/database.h"
#include "platform/msgbox.h"
#include "services/globals.h"
#include "shell/dialog_convention.h"
#include "shell/window_hooks.h"

FrmClearLX_PJ::FrmClearLX_PJ(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmClearLX_PJ"));
    setWindowTitle(QStringLiteral("清理错误的矿石类型和品级"));
    // The flags are replaced as a whole, and before the dialog is shown, since Qt hides a visible
    // window whose flags change.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The explanation takes three lines in our font; the height gives them room.
    setFixedSize(4680 / 15, 2160 / 15);

    auto *layout = new QVBoxLayout(this);
    label1_ = new QLabel(QStringLiteral("依据词表,对资源储量表中错误的矿石类型和错误的矿石品级进行清理:"
                                        "无对应矿石类型的更新为70010,无对应矿石品级的更新为32或500."),
                         this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setWordWrap(true);
    layout->addWidget(label1_);
    progressBar1_ = new QProgressBar(this);
    progressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar1_->setTextVisible(false);
    progressBar1_->setFixedHeight(12);
    QSizePolicy keep = progressBar1_->sizePolicy();
    // The hidden bar keeps its place in the layout, so label and buttons do not jump when the run
    // shows it.
    keep.setRetainSizeWhenHidden(true);
    progressBar1_->setSizePolicy(keep);
    progressBar1_->hide();
    layout->addWidget(progressBar1_);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    const QString texts[2] = {QStringLiteral("清理"), QStringLiteral("退出")};
    for (int i = 0; i < 2; ++i) {
        command1_[i] = new QPushButton(texts[i], this);
        command1_[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        command1_[i]->setAutoDefault(false);
        connect(command1_[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        buttons->addWidget(command1_[i]);
    }
    layout->addLayout(buttons);

    Apply_Dialog_Convention(this, QStringLiteral("清理错误的矿石类型和品级..."));
}

void FrmClearLX_PJ::Command1_Click(int index)
{
    if (index == 0)
        Clear();
    else if (index == 1)
        close();
}

void FrmClearLX_PJ::Step(int by)
{
    progressBar1_->setValue(qMin(progressBar1_->maximum(), progressBar1_->value() + by));
    // The run holds the event loop; paint the bar now.
    progressBar1_->repaint();
}

void FrmClearLX_PJ::Clear()
{
    // Asked before anything is locked or changed: a refusal leaves dialog and database as they
    // were.
    if (!Confirm_Leave_Shown_DJ())
        return;
    // Both buttons stay locked during the run and its closing message. Only a database error
    // unlocks them; success ends in close().
    for (QPushButton *b : command1_)
        b->setEnabled(false);
    // 40 is one step before the repair, 19 statements for each of the two tables, and one step
    // after it: 1 + 38 + 1. If the number of statements changes, this range must follow.
    progressBar1_->setRange(0, 40);
    progressBar1_->setValue(0);
    progressBar1_->show();
    Step();
    try {
        Clear_Ore_Codes(*DB_Conn, [this] { Step(); });
    } catch (const Db_Error &e) {
        // Nothing was changed: the repair runs in one transaction.
        Show_Db_Error(e);
        progressBar1_->hide();
        for (QPushButton *b : command1_)
            b->setEnabled(true);
        return;
    }
    Step();
    Msg_Box(QStringLiteral("清理完毕"), vbOKOnly, QStringLiteral("提示"));
    // The form window shows the repaired rows: a later save of the
    // registration shown must not write its old ore codes back.
    if (const auto rebuild = Form_Hooks().cobNavigate_Click)
        rebuild();
    close();
}
