/*
 * Lets the user choose pages of the current registration and runs the print job, and supplies the
 * steps that the batch dialog shares. The dialog's choices reach the page printer through two
 * globals: the page boxes are copied to Print_Page when printing starts, while the number box
 * writes Print_DJH at each click. A print command goes through the checks and the paper setup
 * first, then prints, closes the output, restores the paper and only then reports.
 */
#include "printing/frm_print_select.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/msgbox.h"
#include "platform/printer_surface.h"
#include "platform/printers.h"
#include "printing/frm_print_many.h"
#include "printing/print_pages.h"
#include "records/record_globals.h"
#include "services/globals.h"
#include "shell/dialog_convention.h"
#include "shell/window_hooks.h"

// Fills boxes with new, unticked check boxes owned by the group box, so the caller sets the ticks
// and connects the signals afterwards. The index of a box is also its index in Print_Page.
void Add_Page_Choice(QDialog *dialog, QVBoxLayout *layout, QCheckBox *boxes[4])
{
    auto *heading = new QLabel(QStringLiteral("登记书打印设置"), dialog);
    QFont f(QStringLiteral("宋体"), 9);
    f.setBold(true);
    heading->setFont(f);
    layout->addWidget(heading);
    layout->addWidget(new QLabel(QStringLiteral("请选择需要打印输出的登记书页。"), dialog));
    auto *frame = new QGroupBox(QStringLiteral("选择页"), dialog);
    auto *row = new QHBoxLayout(frame);
    const QString captions[4] = {QStringLiteral("封页"), QStringLiteral("第一页"), QStringLiteral("坐  标"),
                                 QStringLiteral("审  核")};
    for (int i = 0; i < 4; ++i) {
        boxes[i] = new QCheckBox(captions[i], frame);
        boxes[i]->setObjectName(QStringLiteral("Check1_%1").arg(i));
        row->addWidget(boxes[i]);
    }
    layout->addWidget(frame);
}

FrmPrintSelect::FrmPrintSelect(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmPrintSelect"));
    setWindowTitle(QStringLiteral("打印登记表单"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Whole-number division gives 330 by 219 pixels.
    setFixedSize(4950 / 15, 3285 / 15);

    auto *layout = new QVBoxLayout(this);
    Add_Page_Choice(this, layout, check1_);
    for (QCheckBox *box : check1_) {
        box->setChecked(true);
        connect(box, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    }
    check2_ = new QCheckBox(QStringLiteral("打印登记号"), this);
    // The box starts from the global, so a choice made earlier is still there when the dialog is
    // built again.
    check2_->setChecked(Print_DJH);
    connect(check2_, &QCheckBox::clicked, this, [this] { Print_DJH = check2_->isChecked(); });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(check2_);
    buttons->addStretch();
    command1_[0] = new QPushButton(QStringLiteral("打印"), this);
    command1_[1] = new QPushButton(QStringLiteral("取消"), this);
    for (QPushButton *b : command1_)
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(command1_[0], &QPushButton::clicked, this, [this] { Print_Command(); });
    connect(command1_[1], &QPushButton::clicked, this, &QDialog::reject);

    Apply_Dialog_Convention(this, QStringLiteral("打印登记书选择..."), QStringLiteral("PRINT"));
}

// Disabling the box leaves its tick and Print_DJH as they were.
void FrmPrintSelect::Check1_Click() { check2_->setEnabled(check1_[0]->isChecked()); }

bool Refuse_Without_Printer()
{
    if (Printer_Count != 0)
        return false;
    Msg_Box(QStringLiteral("没有安装任何打印机，无法执行打印操作..."), vbOKOnly + vbCritical, QStringLiteral("错误"));
    if (Main_Window_Face *w = Main_Face())
        w->Set_Button_Pressed(QStringLiteral("PRINT"), false);
    return true;
}

bool Set_A4_Portrait()
{
    short failed = 0;
    QString text;
    // Set_Paper reports through failed and text; text goes into the question below.
    Set_Paper(Paper_A4, Orientation_Portrait, failed, text);
    if (failed == 0)
        return true;
    return Msg_Box(QStringLiteral("打印设置错误，应为") + text + QStringLiteral(",是否继续?"), vbYesNo + vbQuestion,
                   QStringLiteral("提示"))
           == vbYes;
}

bool Ready_To_Print(QCheckBox *const boxes[4])
{
    bool any = false;
    // The loop doesn't stop at the first tick, because each of the four flags must be overwritten
    // or a page from an earlier job would stay selected.
    for (int i = 0; i < 4; ++i) {
        Print_Page[i] = boxes[i]->isChecked();
        any = any || Print_Page[i];
    }
    if (!any) {
        Msg_Box(QStringLiteral("请先选择打印页！"), vbInformation, QStringLiteral("提示"));
        return false;
    }
    // The order matters: the paper is set only once a printer is known to be installed.
    return !Refuse_Without_Printer() && Set_A4_Portrait();
}

void Report_Output_Done(const QString &where)
{
    QString text = QStringLiteral("输出完毕!");
    if (!where.isEmpty())
        text += QLatin1Char('\n') + where;
    Msg_Box(text, vbInformation, QStringLiteral("提示"));
}

void FrmPrintSelect::Print_Command()
{
    if (!Ready_To_Print(check1_))
        return;
    // On the PDF printer the pages go into one file named after the registration.
    Print_Output output(Cur_DJH);
    const bool printed = Print_DJ_Pages();
    // Finish comes before the message, which needs the file name it returns; the paper is restored
    // whether or not the pages printed.
    const QString file = output.Finish();
    Restore_Paper();
    // A failure has said so; the end is reported only after pages were printed.
    if (!printed)
        return;
    // An empty file name passes on an empty text, so the message stays a single line.
    Report_Output_Done(file.isEmpty() ? QString() : QStringLiteral("PDF 文件：") + QDir::toNativeSeparators(file));
}

void Register_Print_Dialogs()
{
    Register_Modal_Dialog<FrmPrintSelect>(QStringLiteral("FrmPrintSelect"));
    Register_Modal_Dialog<FrmPrintMany>(QStringLiteral("FrmPrintMany"));
}
