#pragma once
// The dialog "登记库DJK数据检查": the user ticks the groups of SQL checks,
// starts a run over the whole open database and opens the check report in
// the desktop's text viewer.
#include <QDialog>
#include <QString>

class QCheckBox;
class QPushButton;

class FrmCheckData : public QDialog {
    Q_OBJECT
public:
    explicit FrmCheckData(QWidget *parent = nullptr);

    QCheckBox *Check1() const { return check_[0]; }  // 必填数据项检查
    QCheckBox *Check2() const { return check_[1]; }  // 平衡检查 (disabled)
    QCheckBox *Check3() const { return check_[2]; }  // 数值逻辑检查
    QCheckBox *Check4() const { return check_[3]; }  // 数据一致性检查
    // 0 "开始", 1 "退 出", 2 "浏览检查结果".
    QPushButton *Command2(int index) const { return command2_[index]; }

    void Command2_Click(int index);
    // The database path taken when the dialog loaded.
    QString Database_Path() const { return dbPath_; }

private:
    void Start();
    void Browse();

    QCheckBox *check_[4] = {};
    QPushButton *command2_[3] = {};
    QString dbPath_;
};

// Registers the check dialog "FrmCheckData" and the repair dialog
// "FrmClearLX_PJ" with the main window. Call once at start-up.
void Register_Sql_Check_Dialogs();
