/*
 * Builds the modal check dialog in code and drives a run of the SQL checks from its buttons.
 * Ticked boxes become a Check_Groups, which Start hands to Run_Checks together with an open
 * report. The database path is read once at construction, and Start and Browse both derive the
 * report path from it, so they name the same file. The browse button appears only after a
 * completed run and is hidden again once used. Failures arrive as exceptions and end in a message
 * box, after the report is closed and the pointer restored.
 */
#include "checking/sql_check_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "checking/repair_dialog.h"
#include "checking/sql_check.h"
#include "db/database.h"
#include "platform/dialog_look.h"
#include "platform/msgbox.h"
#include "platform/viewer.h"
#include "services/globals.h"
#include "shell/dialog_convention.h"
#include "shell/window_hooks.h"

namespace {

// The hourglass for the length of a run; messages restore the pointer first.
class Busy {
public:
    Busy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Busy() { Done(); }
    // Qt keeps override cursors on a stack, so a second restore could remove one set elsewhere.
    // The flag makes a repeated call harmless, and the destructor relies on that after an explicit
    // Done.
    void Done()
    {
        if (on_)
            QApplication::restoreOverrideCursor();
        on_ = false;
    }

private:
    bool on_ = true;
};

}  // namespace

FrmCheckData::FrmCheckData(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmCheckData"));
    setWindowTitle(QStringLiteral("登记库DJK数据检查"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Integer division gives 458 by 185 pixels.
    setFixedSize(6870 / 15, 2775 / 15);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(6);

    const Dialog_Banner banner =
        Make_Dialog_Banner(this, QStringLiteral("矿产资源储量登记库DJK数据检查（必填项）"), QPixmap());
    banner.Title->setObjectName(QStringLiteral("Label1_2"));
    layout->addWidget(banner.Holder);

    auto *frame = new QGroupBox(QStringLiteral("数据检查分类"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto *row = new QHBoxLayout(frame);
    const QString captions[4] = {QStringLiteral("必填数据项检查"), QStringLiteral("平衡检查"),
                                 QStringLiteral("数值逻辑检查"), QStringLiteral("数据一致性检查")};
    // Array index and object name differ by one: check_[2] is "Check3".
    for (int i = 0; i < 4; ++i) {
        check_[i] = new QCheckBox(captions[i], frame);
        check_[i]->setObjectName(QStringLiteral("Check%1").arg(i + 1));
        row->addWidget(check_[i]);
    }
    // Check_Groups has no field for this box, so it cannot be ticked by the user.
    check_[1]->setEnabled(false);
    auto *frameRow = new QHBoxLayout;
    frameRow->setContentsMargins(12, 0, 12, 0);
    frameRow->addWidget(frame);
    layout->addLayout(frameRow);
    layout->addStretch();

    Add_Button_Rule(this, layout);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 0, 12, 0);
    buttons->addStretch();
    const QString texts[3] = {QStringLiteral("开始"), QStringLiteral("退 出"), QStringLiteral("浏览检查结果")};
    for (int i = 0; i < 3; ++i) {
        command2_[i] = new QPushButton(texts[i], this);
        command2_[i]->setObjectName(QStringLiteral("Command2_%1").arg(i));
        command2_[i]->setAutoDefault(false);
        connect(command2_[i], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
    }
    // The array index is the action number passed to Command2_Click, while this list sets the
    // order on screen: browse, start, exit.
    for (int i : {2, 0, 1})
        buttons->addWidget(command2_[i]);
    command2_[2]->hide();
    layout->addLayout(buttons);

    dbPath_ = DB_Full_Path();
    Apply_Dialog_Convention(this, QString());
}

void FrmCheckData::Command2_Click(int index)
{
    switch (index) {
    case 0: Start(); break;
    case 1: close(); break;
    case 2: Browse(); break;
    default: break;
    }
}

void FrmCheckData::Start()
{
    // Index 1 is left out here because no check group belongs to it.
    Check_Groups groups;
    groups.Required = check_[0]->isChecked();
    groups.Numeric_Logic = check_[2]->isChecked();
    groups.Consistency = check_[3]->isChecked();
    if (!groups.Required && !groups.Numeric_Logic && !groups.Consistency && !check_[1]->isChecked()) {
        Msg_Box(QStringLiteral("请选择相应的数据检查项！"), vbExclamation, QStringLiteral("数据检查2"));
        return;
    }
    // Never delete the database in place of the report or the check copy.
    const QString refusal = Check_Refusal(dbPath_);
    if (!refusal.isEmpty()) {
        Msg_Box(refusal, vbCritical, QStringLiteral("数据检查2"));
        return;
    }
    // Created only after the early returns, so their messages appear with the normal pointer.
    Busy busy;
    // Declared outside the try block so that the handlers can still close it.
    Check_Report report;
    bool done = false;
    try {
        report.Open(Check_Report_Path(dbPath_));
        done = Run_Checks(*DB_Conn, groups, report);
        // Without the template nothing was checked: the earlier report stays.
        if (done)
            report.Finish();
        else
            report.Close();
    } catch (const Db_Error &e) {
        // Close drops the unfinished text before the message, so the earlier report is still in
        // place while the user reads it.
        report.Close();
        busy.Done();
        Show_Db_Error(e);
        return;
    } catch (const Check_File_Error &e) {
        report.Close();
        busy.Done();
        Msg_Box(e.Message, vbCritical, QStringLiteral("数据检查2"));
        return;
    }
    // Needed on the normal path too, or the completion message would show under the hourglass.
    busy.Done();
    // Without the template nothing was checked: the run ends with its message.
    if (!done)
        return;
    Msg_Box(QStringLiteral("完成对储量登记库DJK的数据检查！"), vbExclamation, QStringLiteral("数据检查"));
    command2_[2]->show();
}

void FrmCheckData::Browse()
{
    const QString path = Check_Report_Path(dbPath_);
    if (!Open_In_Viewer(path))
        Msg_Box(QStringLiteral("无法打开检查结果文件：") + path, vbExclamation, QStringLiteral("数据检查2"));
    // Hidden even when the viewer failed to open; the next completed run shows it again.
    command2_[2]->hide();
}

void Register_Sql_Check_Dialogs()
{
    Register_Modal_Dialog<FrmCheckData>(QStringLiteral("FrmCheckData"));
    Register_Modal_Dialog<FrmClearLX_PJ>(QStringLiteral("FrmClearLX_PJ"));
}
