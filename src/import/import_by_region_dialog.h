#pragma once
// DataImportXzq "行政区数据导入": replaces the registrations of one region
// (or, with no region, of every region) of the chosen kinds by those of a
// source registration database.
#include <QDialog>

#include "db/database.h"
#include "export/xzq_picker.h"

class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

class DataImportXzq : public QDialog {
    Q_OBJECT
public:
    explicit DataImportXzq(QWidget *parent = nullptr);
    ~DataImportXzq() override;

    Xzq_Picker *Picker() const { return picker_; }
    QLineEdit *Text1() const { return text1_; }
    QPushButton *Command4() const { return command4_; }
    QPushButton *Command2(int index) const { return command2_[index == 1 ? 1 : 0]; }
    QProgressBar *PBar() const { return pbar_; }
    QGroupBox *Frame1(int index) const { return frame1_[index == 1 ? 1 : 0]; }
    // The dialog's own connection to the source file; closed when empty.
    Connection &Source_Conn() { return source_; }

    // "...": choose and check the source file; an accepted file fills the
    // region tree from it.
    void Command4_Click();
    // 导入 (index 0) or 退出 (index 1).
    void Command2_Click(int index);
    // Fills the region tree from the source, opening the file of Text1
    // again when the connection has been released.
    void Fill_Source_Xzq_Picker();

private:
    // Text1 names a file that exists; else says which check failed.
    bool Source_Named() const;

    Xzq_Picker *picker_ = nullptr;
    QGroupBox *frame1_[2] = {nullptr, nullptr};
    QLineEdit *text1_ = nullptr;
    QPushButton *command4_ = nullptr;
    QPushButton *command2_[2] = {nullptr, nullptr};
    QProgressBar *pbar_ = nullptr;
    Connection source_;
    bool busy_ = false;
    int filling_ = 0;
};

// Opens DataImportXzq modally over the main window.
void Show_DataImportXzq();

// Plugs "DataImportXzq" (行政区数据导入) and "DBDelete" (数据删除) into the
// main window.
void Register_Region_Import_Dialogs();
