#pragma once
// DBDelete "数据删除": deletes every registration of one administrative
// region (停办 alone, or the four kinds) with all its rows in the common
// tables, from the registration database in use.
#include <QDialog>

#include "export/xzq_picker.h"

class QGroupBox;
class QLabel;
class QPushButton;

class DBDelete : public QDialog {
    Q_OBJECT
public:
    explicit DBDelete(QWidget *parent = nullptr);

    Xzq_Picker *Picker() const { return picker_; }
    QPushButton *Command2(int index) const { return command2_[index == 1 ? 1 : 0]; }
    QGroupBox *Frame1() const { return frame1_; }

    // 删除 (index 0) or 退出 (index 1).
    void Command2_Click(int index);
    // Deletes the region named by the code box for the kinds chosen, on
    // DB_Conn, in one transaction. Throws Db_Error (nothing deleted then).
    void Delete_Xzq_Data();

private:
    Xzq_Picker *picker_ = nullptr;
    QGroupBox *frame1_ = nullptr;
    QLabel *label1_2_ = nullptr;
    QLabel *label2_1_ = nullptr;
    QPushButton *command2_[2] = {nullptr, nullptr};
    bool busy_ = false;
};

// Opens DBDelete modally over the main window.
void Show_DBDelete();
