#pragma once
// FrmSysView "系统选项": whether the navigator's mining-area tree shows names
// ("1") or codes ("0"). 确定 stores a changed choice in View_Mode and view.ini
// and has the navigator swap the texts of its nodes; 取消 changes nothing.
#include <QDialog>
#include <QString>

#include <functional>

class QPushButton;
class QRadioButton;

// The navigator's Swap_Node_Text (it lives in the form window; the navigator
// plugs it in, Attach_Navigator). Unset: nothing is swapped.
void Set_Swap_Node_Text_Hook(std::function<void()> swap);

class FrmSysView : public QDialog {
public:
    explicit FrmSysView(QWidget *parent = nullptr);

    QRadioButton *view_name() const { return viewName_; }  // "名称"
    QRadioButton *view_num() const { return viewNum_; }    // "编号"
    // Index 0 "确定", 1 "取消"; null for any other index.
    QPushButton *Command1(int index) const;
    void Command1_Click(int index);

    // The mode shown when the dialog opened ("1" or "0").
    QString Shown_Mode() const { return shownMode_; }

private:
    QRadioButton *viewName_ = nullptr;
    QRadioButton *viewNum_ = nullptr;
    QPushButton *command1_[2] = {nullptr, nullptr};
    QString shownMode_;
};

// Registers the openers of FrmCode, FrmSysView and About with the main
// window.
void Register_System_Dialogs();
