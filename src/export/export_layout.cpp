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
#include "form/twips.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"

QRect Twips_Rect(int left, int top, int width, int height) { return QRect(Px(left), Px(top), Px(width), Px(height)); }

void Make_Fixed_Dialog(QDialog *dialog, const QString &caption, int widthTwips, int heightTwips)
{
    dialog->setWindowTitle(caption);
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                           | Qt::MSWindowsFixedSizeDialogHint);
    dialog->setFixedSize(Px(widthTwips), Px(heightTwips));
}

void Add_Export_Banner(QDialog *dialog, int widthTwips, const QString &title, const QString &explanation,
                       const QRect &explanationTwips)
{
    auto *banner = new QFrame(dialog);
    banner->setObjectName(QStringLiteral("Picture1"));
    banner->setGeometry(0, 0, Px(widthTwips), Px(585));
    banner->setAutoFillBackground(true);
    QPalette p = banner->palette();
    p.setColor(QPalette::Window, Qt::white);
    banner->setPalette(p);
    auto *heading = new QLabel(title, banner);
    heading->setObjectName(QStringLiteral("Label1_2"));
    QFont bold(QStringLiteral("宋体"));
    bold.setPointSize(9);
    bold.setBold(true);
    heading->setFont(bold);
    heading->setGeometry(Twips_Rect(300, 120, 5385, 300));
    auto *icon = new QLabel(banner);
    icon->setPixmap(QPixmap(QStringLiteral(":/shell/export.png"))
                        .scaled(Px(480), Px(480), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    icon->setGeometry(Twips_Rect(widthTwips - 720, 45, 480, 495));
    auto *line = new QFrame(banner);
    line->setObjectName(QStringLiteral("Line1_2"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(0, Px(555), Px(widthTwips), 2);

    auto *label = new QLabel(explanation, dialog);
    label->setObjectName(QStringLiteral("Label2_1"));
    label->setWordWrap(true);
    label->setGeometry(explanationTwips);
}

void Add_Button_Separator(QDialog *dialog, int widthTwips, int topTwips)
{
    auto *line = new QFrame(dialog);
    line->setObjectName(QStringLiteral("Line2"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(0, Px(topTwips), Px(widthTwips), 3);
}

QPushButton *Add_Button(QWidget *parent, const QString &name, const QString &caption, const QRect &twips)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(twips);
    button->setAutoDefault(false);
    return button;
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
