#pragma once
// The dialog "清理错误的矿石类型和品级": one click repairs the missing ore
// types and grades of the whole open database and closes the dialog.
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class FrmClearLX_PJ : public QDialog {
    Q_OBJECT
public:
    explicit FrmClearLX_PJ(QWidget *parent = nullptr);

    QLabel *Label1() const { return label1_; }
    QProgressBar *ProgressBar1() const { return progressBar1_; }
    QPushButton *Command1(int index) const { return command1_[index]; }  // 0 "清理", 1 "退出"

    void Command1_Click(int index);

private:
    void Clear();
    void Step(int by = 1);

    QLabel *label1_ = nullptr;
    QProgressBar *progressBar1_ = nullptr;
    QPushButton *command1_[2] = {};
};
