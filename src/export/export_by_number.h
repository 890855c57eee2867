#pragma once
// The export by registration number DataExport "数据导出": the chosen
// closed-mine registrations go into a new database file made from the
// template (their rows of 登记, 停办, 报告, 质量, 资源储量 and 坐标) with the
// installation's province code.
#include <QDialog>
#include <QString>
#include <QStringList>

class Export_File;
class Number_Chooser;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The tables of the export, in the order they are filled.
const QStringList &Djh_Export_Tables();

// Fills an opened export file: with `all` every row whose 登记号 begins with
// "3" of each table, ascending by 登记号; otherwise the rows of the given
// numbers, number by number in the given order. Throws Db_Error.
void Fill_Djh_Export(Export_File &file, const QStringList &numbers, bool all, QProgressBar *bar = nullptr);

class DataExport : public QDialog {
    Q_OBJECT
public:
    explicit DataExport(QWidget *parent = nullptr);

    Number_Chooser *Chooser() const { return chooser_; }
    QLineEdit *Text1() const { return text1_; }
    QPushButton *Command3() const { return command3_; }                            // "..."
    QPushButton *Command2(int i) const { return command2_[i == 1 ? 1 : 0]; }        // 0 "导出", 1 "退出"
    QProgressBar *PBar() const { return pbar_; }

    void Command3_Click();
    void Command2_Click(int index);
    // Fills the work file; true when it has been filled and closed.
    bool Export_Data(Export_File &file);

private:
    void Export_Command();

    Number_Chooser *chooser_ = nullptr;
    QLineEdit *text1_ = nullptr;
    QPushButton *command3_ = nullptr;
    QPushButton *command2_[2] = {nullptr, nullptr};
    QProgressBar *pbar_ = nullptr;
};
