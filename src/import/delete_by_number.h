#pragma once
// DataDelete "数据删除": deletes chosen registrations of closed mines from
// 登记, 停办, 报告, 质量, 资源储量 and 坐标 (the other kinds' tables 查明, 占用
// and 压覆 are never touched). The numbers are picked with the number
// chooser, which offers every number of 登记 beginning with "3". When every
// offered number is chosen, the rows of those six tables whose number begins
// with "3" go by one condition per table, including rows whose number has no
// row in 登记.
//
// The whole deletion is one transaction: a failure shows the error box and
// leaves the database as it was (no "删除成功", the choice is kept).
#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class Connection;
class Number_Chooser;
class QListWidget;
class QProgressBar;
class QPushButton;

// Deletes every registration the chooser offers (the numbers of 登记 that
// begin with "3") with its rows in 停办, 报告, 质量, 资源储量 and 坐标, 登记
// last. Rows under a number without a 登记 row were never offered and stay.
// Throws Db_Error.
void Delete_All_Djh(Connection &conn);
// The deletion on DB_Conn in one transaction: every closed-mine registration
// when `all`, else the given numbers one by one, calling `step` after each
// number (one number's rows: Delete_DJ_Rows of the record store). A failure
// rolls everything back, shows the error box and gives false.
bool Delete_Registrations(const QStringList &numbers, bool all, const std::function<void()> &step = {});
// After a deletion: the form window, opened when it is closed, rebuilds its
// navigator; a shown registration that was deleted is cleared from the form.
void Show_Registrations_As_They_Now_Are();

class DataDelete : public QDialog {
    Q_OBJECT
public:
    explicit DataDelete(QWidget *parent = nullptr);

    Number_Chooser *Chooser() const { return chooser_; }
    QListWidget *List1(int index) const;
    QPushButton *Command1(int index) const;
    QProgressBar *PBar() const { return pbar_; }
    QPushButton *CommandDelete() const { return commandDelete_; }
    QPushButton *CommandOut() const { return commandOut_; }

    // 删除: the question, the check of the choice, the deletion, "删除成功",
    // the chooser filled again and the form window's navigator rebuilt. The
    // dialog stays open.
    void CommandDelete_Click();
    // 退出: closes the dialog.
    void CommandOut_Click() { close(); }

private:
    Number_Chooser *chooser_ = nullptr;
    QProgressBar *pbar_ = nullptr;
    QPushButton *commandDelete_ = nullptr, *commandOut_ = nullptr;
};

// Plugs DataDelete and the region-code replacement DataModification into
// the main window.
void Register_Chooser_Dialogs();
