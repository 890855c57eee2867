/*
 * Lets the user switch the navigator tree between names and codes. The constructor turns View_Mode
 * into shownMode_ and ticks the matching radio button. Command1_Click later compares the ticked
 * button with shownMode_, and only a difference leads to writing the setting and calling the swap
 * hook. The hook is held at file level, so it outlives the dialogs that use it.
 */
#include "shell/frm_sysview.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/program_folder.h"
#include "platform/msgbox.h"
#include "services/globals.h"
#include "services/settings.h"
#include "shell/about.h"
#include "shell/dialog_convention.h"
#include "shell/frm_code.h"
#include "shell/window_hooks.h"

namespace {
std::function<void()> g_swapNodeText;
}

void Set_Swap_Node_Text_Hook(std::function<void()> swap) { g_swapNodeText = std::move(swap); }

FrmSysView::FrmSysView(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSysView"));
    setWindowTitle(QStringLiteral("系统选项"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *frame = new QGroupBox(QStringLiteral("显示方式"), this);
    viewName_ = new QRadioButton(QStringLiteral("名称"), frame);
    viewName_->setObjectName(QStringLiteral("view_name"));
    viewNum_ = new QRadioButton(QStringLiteral("编号"), frame);
    viewNum_->setObjectName(QStringLiteral("view_num"));
    auto *grid = new QGridLayout(frame);
    grid->addWidget(new QLabel(QStringLiteral("显示名称："), frame), 0, 0);
    grid->addWidget(viewName_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("显示编号："), frame), 1, 0);
    grid->addWidget(viewNum_, 1, 1);
    grid->setColumnStretch(2, 1);

    const char *captions[2] = {"确定", "取消"};
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (int i = 0; i < 2; ++i) {
        command1_[i] = new QPushButton(QString::fromUtf8(captions[i]), this);
        command1_[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        // The lambda copies i, so each button keeps its own index once the loop has ended.
        connect(command1_[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        buttons->addWidget(command1_[i]);
    }
    command1_[0]->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    resize(300, 170);

    Apply_Dialog_Convention(this, QStringLiteral("系统选项..."), QStringLiteral("SYS"));

    // An empty mode (no view.ini) shows names.
    shownMode_ = View_Mode == QLatin1String("0") ? QStringLiteral("0") : QStringLiteral("1");
    (shownMode_ == QLatin1String("0") ? viewNum_ : viewName_)->setChecked(true);
}

// The index is tested before the array is read, since anything but 0 or 1 would lie outside its
// two elements.
QPushButton *FrmSysView::Command1(int index) const { return index == 0 || index == 1 ? command1_[index] : nullptr; }

void FrmSysView::Command1_Click(int index)
{
    if (index == 0) {
        const QString chosen = viewNum_->isChecked() ? QStringLiteral("0") : QStringLiteral("1");
        // An empty View_Mode counts as "1" here, so confirming 名称 then writes no file and swaps
        // nothing. Opened with "0" and confirmed with 名称 ticked, chosen is "1" and the change goes
        // ahead.
        if (chosen != shownMode_) {
            const QString before = View_Mode;
            // Write_View_Ini gets only the path and the error text, so the new mode must be in
            // View_Mode before the call.
            View_Mode = chosen;
            QString error;
            if (!Write_View_Ini(Program_File(View_Ini_Name), &error)) {
                // Not stored: keep the old choice in force and the dialog open.
                View_Mode = before;
                Msg_Box(QStringLiteral("无法保存显示方式：") + error, vbOKOnly + vbExclamation, QStringLiteral("错误"));
                return;
            }
            if (g_swapNodeText) {
                // Running a copy keeps the function alive even if the swap itself sets another
                // hook.
                const auto swap = g_swapNodeText;
                swap();
            }
        }
        accept();
    } else if (index == 1) {
        reject();
    }
}

void Register_System_Dialogs()
{
    // Each opener builds its dialog when the command runs, so FrmSysView picks up the View_Mode in
    // force at that moment.
    Register_Modal_Dialog<FrmCode>(QStringLiteral("FrmCode"));
    Register_Modal_Dialog<FrmSysView>(QStringLiteral("FrmSysView"));
    Register_Modal_Dialog<About>(QStringLiteral("About"));
}
