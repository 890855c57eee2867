#include "export/export_layout.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>

#include "common/paths.h"
#include "platform/dialog_look.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "shell/dialog_convention.h"

void Add_Export_Banner(QDialog *dialog, int widthTwips, const QString &title, const QString &explanation,
                       const QRect &explanationTwips)
{
    const Dialog_Banner banner = Place_Dialog_Banner(dialog, widthTwips, title, Shell_Icon(QStringLiteral("export.png")));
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
    f.Text1->setGeometry(Twips_Rect(120, 240, 4815, 285));
    f.Command3 = Add_Button(f.Frame, QStringLiteral("Command3"), QStringLiteral("..."), Twips_Rect(4950, 240, 495, 300));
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
    if (File_Exist(chosen)
        && Msg_Box(QStringLiteral("文件已经存在,是否覆盖?"), vbYesNo + vbQuestion, QStringLiteral("提示")) != vbYes)
        return;
    text1->setText(chosen);
}

bool Export_Folder_Exists(const QString &path, QLineEdit *text1)
{
    if (QFileInfo(Get_Folder_Path(path)).isDir())
        return true;
    Msg_Box(QStringLiteral("指定的导出文件路径不存在！"), vbExclamation, QStringLiteral("提示"));
    text1->setFocus();
    return false;
}
