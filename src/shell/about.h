#pragma once
// About "关于Quarnel": the program's title and version. The button "确 定"
// closes it.
#include <QDialog>
#include <QStringList>

class QPushButton;

class About : public QDialog {
public:
    explicit About(QWidget *parent = nullptr);

    QPushButton *Command1() const { return command1_; }
    // The texts shown, from the family title down to the web site line.
    QStringList Lines() const { return lines_; }

private:
    QPushButton *command1_ = nullptr;
    QStringList lines_;
};
