#pragma once
// The look of the import dialogs: a white banner across the top with a bold
// title (宋体 9 pt) and the import icon at its right, a rule under it, the
// explanation, the frame "导入文件路径" with the path box and "...", the
// dialog's own controls, the progress bar hidden while nothing is imported,
// and the two buttons at the bottom right under two rules (grey over white).
#include <QDialog>
#include <QSize>
#include <QString>

#include <functional>

#include "db/database.h"

class QBoxLayout;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class QWidget;

struct Import_Banner {
    QWidget *Picture1 = nullptr;
    QLabel *Title = nullptr;  // Label1(5)
    QLabel *Image1 = nullptr;
};

// The banner, added to the top of `layout`.
Import_Banner Add_Import_Banner(QWidget *dialog, QBoxLayout *layout, const QString &title);

// The two rules and the buttons "导入" and "退出" at the bottom right; the
// buttons are returned in `buttons` (index 0 导入, 1 退出).
void Add_Import_Buttons(QWidget *dialog, QBoxLayout *layout, QPushButton *buttons[2]);

// The upper part of an import dialog from a database file: caption, banner,
// explanation Label2 and the path frame (object name `frameName`) with the
// disabled path box Text1 and Command4 "...". The dialog adds its own
// controls to Frame1_Layout (under the path row) or to Body.
struct Import_Dialog_Parts {
    QVBoxLayout *Body = nullptr;
    QLabel *Label2 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QVBoxLayout *Frame1_Layout = nullptr;
    QLineEdit *Text1 = nullptr;
    QPushButton *Command4 = nullptr;
    // Made by Finish_Import_Dialog.
    QProgressBar *PBar = nullptr;
    QPushButton *Command2[2] = {nullptr, nullptr};  // 0 导入, 1 退出

    QPushButton *Button(int index) const { return index == 0 || index == 1 ? Command2[index] : nullptr; }
};
Import_Dialog_Parts Begin_Import_Dialog(QDialog *dialog, const QString &objectName, const QString &caption,
                                        const QString &title, const QString &explanation, const QString &frameName);

// The lower part: the hidden progress bar PBar, the buttons Command2, a
// fixed size, and the convention of the imports while the dialog is open
// (`taskText` in the status bar, IMPORT pressed). With `stretch` the spare
// height goes under the progress bar. "..." calls `choose`, the buttons
// `press` with their index.
void Finish_Import_Dialog(QDialog *dialog, Import_Dialog_Parts &parts, const QSize &size, const QString &taskText,
                          bool stretch, const std::function<void()> &choose, const std::function<void(int)> &press);

// An import dialog from a database file: the parts above, reachable by the
// names of their controls, and the dialog's own connection to the source.
class Import_Source_Dialog : public QDialog {
public:
    using QDialog::QDialog;

    QLineEdit *Text1() const { return parts_.Text1; }
    QPushButton *Command4() const { return parts_.Command4; }
    QProgressBar *PBar() const { return parts_.PBar; }
    QPushButton *Command2(int index) const { return parts_.Button(index); }
    QLabel *Label2() const { return parts_.Label2; }

    // The dialog's connection to the source; closed when there is none.
    Connection Source_Conn;

protected:
    Import_Dialog_Parts parts_;
};
