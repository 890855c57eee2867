#pragma once
// What the two exports to database files share: the dialog's frame (the
// white banner with the bold title and the icon, the explanation under it,
// the export-path frame, the progress bar, the sunken line above the
// buttons and the buttons 导出 and 退出 at the bottom right), the choice of
// the export file and the writing of the export file. Places are in twips.
#include <QDialog>
#include <QRect>
#include <QString>

#include <functional>

#include "platform/dialog_look.h"

class Export_File;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

// Picture1 with Label1(2) and the icon, Line1(2) under it; Label2(1).
void Add_Export_Banner(QDialog *dialog, int widthTwips, const QString &title, const QString &explanation,
                       const QRect &explanationTwips);

// Frame2 "导出文件路径" with Text1 and Command3 "..." at its right end.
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

// The folder of the path exists; otherwise "指定的导出文件路径不存在！"
// (focus to text1). True to go on.
bool Export_Folder_Exists(const QString &path, QLineEdit *text1);

// Where the parts of an export dialog stand.
struct Export_Dialog_Look {
    QString Name;  // object name: "DataExport", "DataExportXzq"
    QString Caption;
    int Width = 0;  // client size
    int Height = 0;
    QString Explanation;  // Label2(1)
    QRect Explanation_Place;
    int Frame_Left = 0;  // the frames' left edge and width
    int Frame_Width = 0;
    int Path_Frame_Top = 0;  // Frame2 "导出文件路径"
    int Bar_Top = 0;         // PBar; the line above the buttons follows, then the buttons
    QString Task_Text;       // status bar panel 1 while the dialog is open
};

class Export_Dialog : public QDialog {
    Q_OBJECT
public:
    // Makes the shared controls, presses the toolbar button EXPORT and puts
    // the default export path into Text1.
    Export_Dialog(QWidget *parent, const Export_Dialog_Look &look);

    QLineEdit *Text1() const { return text1_; }
    QPushButton *Command3() const { return command3_; }                       // "..."
    QPushButton *Command2(int i) const { return command2_[i == 1 ? 1 : 0]; }  // 0 "导出", 1 "退出"
    QProgressBar *PBar() const { return pbar_; }
    QGroupBox *Frame2() const { return frame2_; }

    // "...": Choose_Export_File.
    void Command3_Click();
    // 0 runs the export command, 1 closes the dialog.
    void Command2_Click(int index);

protected:
    virtual void Export_Command() = 0;

    // The first check of every export: Text1 not blank, and not a file an
    // export must never write over (the database in use, the template, the
    // work file). The trimmed path, or empty after the refusal (focus to
    // Text1).
    QString Export_Target();
    // The export file's life around `fill`, which fills the opened work
    // file: template copy, fill, province code, copy to `target`, work file
    // deleted, "数据导出完成！". A failure shows its box, leaves `target` as it
    // was and shows no completion. True when the file has been written.
    bool Write_Export(const QString &target, const std::function<void(Export_File &)> &fill);
    // The same with the registration database file copied whole to `target`
    // in place of the filled work file.
    bool Write_Whole_Db(const QString &target);

private:
    bool Write(const std::function<bool(Export_File &)> &write);

    QGroupBox *frame2_ = nullptr;
    QLineEdit *text1_ = nullptr;
    QPushButton *command3_ = nullptr;
    QPushButton *command2_[2] = {nullptr, nullptr};
    QProgressBar *pbar_ = nullptr;
};
