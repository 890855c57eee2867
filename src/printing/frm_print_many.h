#pragma once
// Batch printing "批量打印": the user moves registration numbers into the
// list to print and ticks the pages; "打 印" sets A4 portrait once, asks
// about unsaved edits of the registration shown, then shows each
// registration in the form window through its navigator and prints the
// ticked pages, puts the paper back after the last one and shows the
// registration shown before the batch again.
#include <QDialog>

class QCheckBox;
class QListWidget;
class QPushButton;
class Recordset;

class FrmPrintMany : public QDialog {
    Q_OBJECT
public:
    explicit FrmPrintMany(QWidget *parent = nullptr);

    QListWidget *List1() const { return list1_; }                // numbers not chosen
    QListWidget *List2() const { return list2_; }                // numbers to print, top to bottom
    QPushButton *Command3(int i) const { return command3_[i]; }  // ">", "<", ">>", "<<"
    QCheckBox *Check1(int i) const { return check1_[i]; }        // the pages 0 to 3
    QCheckBox *Check2() const { return check2_; }                // "打印登记号"
    QCheckBox *Check5() const { return check5_; }                // "打印全部"
    QPushButton *Command1() const { return command1_; }          // "打 印"
    QPushButton *Command2() const { return command2_; }          // "取 消"

    // Releases a recordset the dialog has read.
    static void CloseRs(Recordset &rs);

    // The batch of "打 印".
    void Print_Batch();

private:
    void Fill_List1();
    void Move_Selected(QListWidget *from, QListWidget *to);
    void Move_All(QListWidget *from, QListWidget *to);
    void Check1_Click();

    QListWidget *list1_ = nullptr;
    QListWidget *list2_ = nullptr;
    QPushButton *command3_[4] = {};
    QCheckBox *check1_[4] = {};
    QCheckBox *check2_ = nullptr;
    QCheckBox *check5_ = nullptr;
    QPushButton *command1_ = nullptr;
    QPushButton *command2_ = nullptr;
};
