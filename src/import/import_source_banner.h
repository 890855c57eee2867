#pragma once
// The look of the import dialogs: a white banner across the top with a bold
// title (宋体 9 pt) and the import icon at its right, a rule under it, and the
// two buttons at the bottom right under two rules (grey over white).
#include <QString>

class QBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

struct Import_Banner {
    QWidget *Picture1 = nullptr;
    QLabel *Title = nullptr;   // Label1(5)
    QLabel *Image1 = nullptr;
};

// The banner, added to the top of `layout`.
Import_Banner Add_Import_Banner(QWidget *dialog, QBoxLayout *layout, const QString &title);

// The two rules and the buttons "导入" and "退出" at the bottom right; the
// buttons are returned in `buttons` (index 0 导入, 1 退出).
void Add_Import_Buttons(QWidget *dialog, QBoxLayout *layout, QPushButton *buttons[2]);
