#pragma once
// The layout both exports to database files share: the white banner with
// the bold title and the icon, the explanation under it, the sunken line
// above the buttons, the two buttons at the bottom right, the progress bar
// and the export-path frame. Places are in twips.
#include <QRect>
#include <QString>

#include "platform/dialog_look.h"

class QDialog;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QWidget;

// Picture1 with Label1(2) and the icon, Line1(2) under it; Label2(1).
void Add_Export_Banner(QDialog *dialog, int widthTwips, const QString &title, const QString &explanation,
                       const QRect &explanationTwips);

// Frame2 "导出文件路径" with Text1 and Command3 "...".
struct Export_Path_Frame {
    QGroupBox *Frame = nullptr;
    QLineEdit *Text1 = nullptr;
    QPushButton *Command3 = nullptr;
};
Export_Path_Frame Add_Export_Path_Frame(QDialog *dialog, const QRect &frameTwips);
// PBar, hidden.
QProgressBar *Add_Progress_Bar(QDialog *dialog, const QRect &twips);

// The "..." of the export path: the save dialog "选择导出文件" for Access
// files, proposing the file name of `text1`; a chosen file that exists is
// taken only after "文件已经存在,是否覆盖?" is answered Yes.
void Choose_Export_File(QDialog *dialog, QLineEdit *text1);

// The checks the exports share before any work: the folder of the path
// exists ("指定的导出文件路径不存在！", focus to text1). True to go on.
bool Export_Folder_Exists(const QString &path, QLineEdit *text1);
