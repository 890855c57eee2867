/*
 * Builds the controls shared by the export dialogs and carries one export from the check of its
 * target to the completion message. The constructor lays everything out from an
 * Export_Dialog_Look; button 0 then reaches the derived class's Export_Command, which can take a
 * checked path from Export_Target and pass it to Write_Export or Write_Whole_Db. Both go through
 * Write, which owns the Export_File, so on either route the work file is made first and its
 * deletion attempted last.
 */
#include "export/export_layout.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "common/paths.h"
#include "export/export_file.h"
#include "platform/dialog_look.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/twips.h"
#include "shell/dialog_convention.h"

namespace {

const QString Title = QStringLiteral("提示");

}  // namespace

void Add_Export_Banner(QDialog *dialog, int widthTwips, const QString &title, const QString &explanation,
                       const QRect &explanationTwips)
{
    const Dialog_Banner banner =
        Place_Dialog_Banner(dialog, widthTwips, title, Shell_Icon(QStringLiteral("export.png")));
    banner.Title->setObjectName(QStringLiteral("Label1_2"));
    auto *label = new QLabel(explanation, dialog);
    label->setObjectName(QStringLiteral("Label2_1"));
    label->setWordWrap(true);
    label->setGeometry(explanationTwips);
}

Export_Path_Frame Add_Export_Path_Frame(QDialog *dialog, const QRect &frameTwips)
{
    Export_Path_Frame f;
    f.Frame = new QGroupBox(QStringLiteral("导出文件路径"), dialog);
    f.Frame->setObjectName(QStringLiteral("Frame2"));
    f.Frame->setGeometry(frameTwips);
    f.Text1 = new QLineEdit(f.Frame);
    f.Text1->setObjectName(QStringLiteral("Text1"));
    const int width = Tw(frameTwips.width());
    // The path box ends at width - 660, which leaves a gap of 15 before the "..." button; that
    // button ends 150 short of the frame's edge.
    f.Text1->setGeometry(Twips_Rect(120, 240, width - 780, 285));
    f.Command3 =
        Add_Button(f.Frame, QStringLiteral("Command3"), QStringLiteral("..."), Twips_Rect(width - 645, 240, 495, 300));
    return f;
}

QProgressBar *Add_Progress_Bar(QDialog *dialog, const QRect &twips)
{
    auto *bar = new QProgressBar(dialog);
    bar->setObjectName(QStringLiteral("PBar"));
    bar->setGeometry(twips);
    bar->setTextVisible(false);
    bar->hide();
    return bar;
}

void Choose_Export_File(QDialog *dialog, QLineEdit *text1)
{
    File_Dialog_Request request;
    request.kind = File_Dialog_Kind::Save;
    request.title = QStringLiteral("选择导出文件");
    request.filter = QStringLiteral("MS Access Files") + QStringLiteral("(*.mdb)|*.mdb");
    request.initialPath = Get_File_Name(text1->text());
    const QString chosen = Show_File_Dialog(request, dialog);
    if (chosen.isEmpty())
        return;
    // The file in use is refused before anything asks to overwrite it.
    if (Refuse_Export_Target(chosen))
        return;
    // Asked only for a file picked here; a path typed straight into the box does not pass through
    // this function.
    if (File_Exist(chosen) && Msg_Box(QStringLiteral("文件已经存在,是否覆盖?"), vbYesNo + vbQuestion, Title) != vbYes)
        return;
    text1->setText(chosen);
}

bool Export_Folder_Exists(const QString &path, QLineEdit *text1)
{
    // Tests the folder alone, since the export file itself need not exist yet.
    if (QFileInfo(Get_Folder_Path(path)).isDir())
        return true;
    Msg_Box(QStringLiteral("指定的导出文件路径不存在！"), vbExclamation, Title);
    text1->setFocus();
    return false;
}

// ---------------------------------------------------------------------------

Export_Dialog::Export_Dialog(QWidget *parent, const Export_Dialog_Look &look) : QDialog(parent)
{
    setObjectName(look.Name);
    Make_Fixed_Dialog(this, look.Caption, look.Width, look.Height);
    Add_Export_Banner(this, look.Width, QStringLiteral("Quarnel数据导出"), look.Explanation, look.Explanation_Place);
    const Export_Path_Frame path =
        Add_Export_Path_Frame(this, Twips_Rect(look.Frame_Left, look.Path_Frame_Top, look.Frame_Width, 675));
    frame2_ = path.Frame;
    text1_ = path.Text1;
    command3_ = path.Command3;
    pbar_ = Add_Progress_Bar(this, Twips_Rect(look.Frame_Left, look.Bar_Top, look.Frame_Width - 60, 165));
    const int rule = look.Bar_Top + 270;
    Place_Button_Rule(this, look.Width, rule);
    // 退出 ends 795 twips from the right edge, 导出 stands 1950 twips before it.
    const int exitLeft = look.Width - 795 - 1125;
    // With a Width of 6000, exitLeft is 4080, so this button runs from 2130 to 3255 and leaves 825
    // before the exit button.
    command2_[0] = Add_Button(this, QStringLiteral("Command2_0"), QStringLiteral("导出"),
                              Twips_Rect(exitLeft - 1950, rule + 180, 1125, 285));
    command2_[1] = Add_Button(this, QStringLiteral("Command2_1"), QStringLiteral("退出"),
                              Twips_Rect(exitLeft, rule + 180, 1125, 285));

    connect(command3_, &QPushButton::clicked, this, &Export_Dialog::Command3_Click);
    connect(command2_[0], &QPushButton::clicked, this, [this] { Command2_Click(0); });
    connect(command2_[1], &QPushButton::clicked, this, [this] { Command2_Click(1); });

    Apply_Dialog_Convention(this, look.Task_Text, QStringLiteral("EXPORT"));
    text1_->setText(Default_Export_Path());
}

void Export_Dialog::Command3_Click() { Choose_Export_File(this, text1_); }

// Any index other than 1 starts the export.
void Export_Dialog::Command2_Click(int index)
{
    if (index == 1) {
        close();
        return;
    }
    Export_Command();
}

// A blank box and a refused file both come back as an empty string, with the message already
// shown, so a caller only has to stop on empty.
QString Export_Dialog::Export_Target()
{
    const QString target = text1_->text().trimmed();
    if (target.isEmpty()) {
        Msg_Box(QStringLiteral("请先指定导出文件名！"), vbInformation, Title);
        text1_->setFocus();
        return target;
    }
    // Refused before any question, so that no answer seems to allow it.
    if (Refuse_Export_Target(target)) {
        text1_->setFocus();
        return QString();
    }
    return target;
}

// `write` must show its own error box and return whether the target was written; nothing is shown
// here when it returns false. If the work file cannot be made, `write` is not run at all.
bool Export_Dialog::Write(const std::function<bool(Export_File &)> &write)
{
    Export_File file;
    if (!file.Make_Work_File())
        return false;
    const bool written = write(file);
    // Runs after failure as well as success. Its result is ignored on purpose of the return value:
    // a work file that cannot be deleted gets its own box, but an export already written still
    // counts as done.
    file.Delete_Work_File();
    if (written)
        Msg_Box(QStringLiteral("数据导出完成！"), vbInformation, Title);
    return written;
}

bool Export_Dialog::Write_Export(const QString &target, const std::function<void(Export_File &)> &fill)
{
    // `fill` reports failure only by throwing Db_Error; returning normally leads to the commit.
    return Write([&](Export_File &file) {
        try {
            file.Open();
            fill(file);
            pbar_->hide();
            // Commits and closes the connection, which has to happen before Copy_Out copies the
            // work file by its path.
            file.Finish();
        } catch (const Db_Error &e) {
            pbar_->hide();
            Show_Db_Error(e);
            // Closes the connection before deleting the file. Write then asks for the deletion
            // once more.
            file.Abandon();
            return false;
        }
        return file.Copy_Out(target);
    });
}

// Because this goes through Write, the template checks of Make_Work_File can stop this route too,
// although the data comes from DB_Conn and the work file's content is not used.
bool Export_Dialog::Write_Whole_Db(const QString &target)
{
    return Write([&](Export_File &) { return Copy_Whole_Db_To(target); });
}
