/*
 * Lets the user pick a source database and a region, then replaces that region's registrations
 * with the source's. Command4_Click takes a file into text1_ and source_ and fills the region tree
 * from it. Command2_Click goes through checks and questions, each of which can end the click,
 * before Import_Xzq runs inside Run_Import. Both work on the same source_, which is opened again
 * from the path when needed, while busy_ and filling_ keep an import from starting during another
 * run or a fill.
 */
#include "import/import_by_region_dialog.h"

#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "common/paths.h"
#include "common/text.h"
#include "export/export_layout.h"
#include "import/delete_by_region.h"
#include "import/delete_by_region_dialog.h"
#include "import/import_by_region.h"
#include "import/import_source.h"
#include "platform/dialog_look.h"
#include "platform/msgbox.h"
#include "services/globals.h"
#include "shell/dialog_convention.h"
#include "shell/window_hooks.h"

namespace {
// In twips. The frames end at 870 + 5160 = 6030, which leaves the same 870 free on the right.
constexpr int Dialog_Width = 6900;
constexpr int Dialog_Height = 4440;
constexpr int Frame_Left = 870;
constexpr int Frame_Width = 5160;
const QString Title_Tip = QStringLiteral("提示");

void Tip(const QString &text) { Msg_Box(text, vbInformation, Title_Tip); }
}  // namespace

DataImportXzq::DataImportXzq(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DataImportXzq"));
    Make_Fixed_Dialog(this, QStringLiteral("行政区数据导入"), Dialog_Width, Dialog_Height);

    Place_Dialog_Banner(this, Dialog_Width, QStringLiteral("Quarnel数据导入"), Shell_Icon(QStringLiteral("import.png")),
                        690)
        .Title->setObjectName(QStringLiteral("Label1_5"));
    auto *label2 = new QLabel(
        QStringLiteral(
            "请指定导入数据库文件路径及行政区代码，然后进行数据导入。如果行政区不选择，则导入全部选定类型登记数据。"),
        this);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setWordWrap(true);
    label2->setGeometry(Twips_Rect(Frame_Left, 735, Frame_Width, 525));

    frame1_[0] = new QGroupBox(QStringLiteral("导入文件路径"), this);
    frame1_[0]->setObjectName(QStringLiteral("Frame1_0"));
    frame1_[0]->setGeometry(Twips_Rect(Frame_Left, 1275, Frame_Width, 585));
    text1_ = new QLineEdit(frame1_[0]);
    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setGeometry(Twips_Rect(150, 240, 4335, 285));
    // The path cannot be typed; it changes only when Command4_Click has had a file accepted.
    text1_->setEnabled(false);
    command4_ =
        Add_Button(frame1_[0], QStringLiteral("Command4"), QStringLiteral("..."), Twips_Rect(4560, 233, 465, 300));
    connect(command4_, &QPushButton::clicked, this, [this] { Command4_Click(); });

    frame1_[1] = new QGroupBox(QStringLiteral("行政区选择及导入数据设置"), this);
    frame1_[1]->setObjectName(QStringLiteral("Frame1_1"));
    frame1_[1]->setGeometry(Twips_Rect(Frame_Left, 1890, Frame_Width, 1440));
    picker_ = new Xzq_Picker(this, frame1_[1], QPoint(2850, 2190));
    picker_->Hide_Tree_On_Click(frame1_[0]);
    picker_->Hide_Tree_On_Click(frame1_[1]);
    // The guard tells the user itself why the tree stays hidden, so nothing more is reported here.
    picker_->Set_Show_Guard([this] { return Source_Named(); });
    connect(picker_, &Xzq_Picker::Kind_Clicked, this, [this] {
        if (!VB_Trim(text1_->text()).isEmpty())
            Fill_Source_Xzq_Picker();
    });

    pbar_ = Add_Progress_Bar(this, Twips_Rect(Frame_Left, 3420, Frame_Width, 165));
    Place_Button_Rule(this, Dialog_Width, 3690);

    const QString captions[2] = {QStringLiteral("导入"), QStringLiteral("退出")};
    for (int i = 0; i < 2; ++i) {
        // The buttons start at 3690 and 4935; the second ends at 4935 + 1095 = 6030, flush with
        // the frames.
        command2_[i] = Add_Button(this, QStringLiteral("Command2_%1").arg(i), captions[i],
                                  Twips_Rect(Frame_Left + Frame_Width - 2340 + 1245 * i, 3870, 1095, 375));
        connect(command2_[i], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
    }
    // Qt stacks later siblings on top, so the tree has to be raised over the progress bar and
    // buttons made after the picker.
    picker_->TreeView2()->raise();

    Apply_Dialog_Convention(this, QStringLiteral("数据库导入..."), QStringLiteral("IMPORT"));
}

DataImportXzq::~DataImportXzq()
{
    // The source is only read; nothing of it should outlive the dialog.
    source_.Close();
}

void DataImportXzq::Command4_Click()
{
    // The choice works on a copy, so a cancelled or failed one leaves the shown path as it was.
    QString path = text1_->text();
    if (!Choose_Source_File(this, Import_Kind::By_Region, path, source_))
        return;
    text1_->setText(path);
    Fill_Source_Xzq_Picker();
}

// filling_ is a count, not a flag: a kind click let through during a fill starts a second one, and
// going 1, 2, 1, 0 keeps the import blocked until the outer fill ends.
void DataImportXzq::Fill_Source_Xzq_Picker()
{
    if (!source_.Is_Open())
        Open_Source_Db(text1_->text(), source_);
    // A source that cannot be opened again makes the fill report the
    // failed read and leave the tree empty. The fill lets events through;
    // an import started meanwhile would close the source under it.
    ++filling_;
    picker_->Fill(source_);
    --filling_;
}

// Shows its own message for a blank path or a missing file, so callers just stop on false.
bool DataImportXzq::Source_Named() const
{
    if (VB_Trim(text1_->text()).isEmpty()) {
        Tip(Source_No_Path_Text());
        return false;
    }
    if (!File_Exist(text1_->text())) {
        Tip(Source_Not_Found_Text());
        return false;
    }
    return true;
}

void DataImportXzq::Command2_Click(int index)
{
    if (index == 1) {
        close();
        return;
    }
    if (busy_ || filling_ > 0)
        return;
    if (!Source_Named())
        return;
    // The run deletes the region before it reads the source: with the
    // database itself as the source it would delete and import nothing.
    if (Refuse_Source_In_Use(text1_->text()))
        return;
    const Xzq_Condition cond = picker_->Condition();
    // A blank region passes and means the whole database; a code that is given but unusable stops
    // here with the error number 5 that Import_Xzq would throw.
    if (!cond.Is_Empty() && !Xzq_Condition_Usable(cond)) {
        Show_Error_Box(5, QStringLiteral("DataImportXzq"), Xzq_Code_Refusal_Text(cond));
        return;
    }
    // Only one of the two questions is asked: this one for a blank region, the one after the
    // reopening for a chosen region.
    if (cond.Is_Empty()
        && Msg_Box(QStringLiteral("行政区未选择,导入全库数据吗?"), vbOKCancel + vbQuestion, Title_Tip) != vbOK)
        return;
    if (!Reopen_Source(Import_Kind::By_Region, text1_->text(), source_))
        return;
    if (!cond.Is_Empty() && Msg_Box(QStringLiteral("确定要导入数据吗?"), vbOKCancel + vbQuestion, Title_Tip) != vbOK)
        return;
    // A source without a table the import reads is refused before anything
    // is deleted or written.
    const Xzq_Kinds kinds = picker_->Kinds();
    // 停办 alone needs 1 + 5 tables, the four kinds 4 + 5.
    if (!Check_Source_Tables(source_, Xzq_Kind_Tables(kinds) + Common_Tables()))
        return;
    if (!Confirm_Leave_Shown_DJ())
        return;
    busy_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Import_Xzq fills outcome_ during the run, and Finish_Import reads it below. The cursor and
    // busy_ are reset before the result is looked at, so a failed run leaves the dialog usable.
    const bool done = Run_Import(source_, text1_->text(), pbar_, [&] { Import_Xzq(cond, kinds, pbar_, &outcome_); });
    QApplication::restoreOverrideCursor();
    busy_ = false;
    if (!done)
        return;
    Forget_Deleted_Current_Registration();
    Finish_Import(Import_Kind::By_Region, source_, outcome_);
}

void Show_DataImportXzq()
{
    // exec() returns once the dialog is closed; the destructor then closes the source.
    DataImportXzq dialog(Main_Window_Widget());
    dialog.exec();
}

void Register_Region_Import_Dialogs()
{
    Register_Command(QStringLiteral("DataImportXzq"), [] { Show_DataImportXzq(); });
    Register_Command(QStringLiteral("DBDelete"), [] { Show_DBDelete(); });
}
