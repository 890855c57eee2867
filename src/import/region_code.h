#pragma once
// DataModification "数据修改": replaces one administrative region code
// (行政区代码) by another in the kind table 停办 alone ("仅停办登记") or in
// 查明, 占用, 停办 and 压覆 ("查明、占用、停办、压覆全部登记"). The old code
// must be in use in the chosen tables; the new one must be a six-digit
// county code of cb08 (neither first nor last digit 0). Registration numbers
// keep the code they were numbered under.
//
// The replacement is one transaction: a failing statement shows the error
// box and leaves every table as it was; the dialog then stays open.
#include <QDialog>
#include <QString>
#include <QtGlobal>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class DataModification : public QDialog {
    Q_OBJECT
public:
    explicit DataModification(QWidget *parent = nullptr);

    // The one field that can be modified.
    static QString Field_Xzqdm() { return QStringLiteral("行政区代码"); }

    QComboBox *Combo1() const { return combo1_; }
    QLineEdit *txtReplaced() const { return txtReplaced_; }  // the old code
    QLineEdit *txtReplace() const { return txtReplace_; }    // the new code
    QRadioButton *Option1(int index) const;                  // 0 停办 only, 1 all four
    QPushButton *Command1(int index) const;                  // 0 确定, 1 退出

    void Combo1_Click();
    void Command1_Click(int index);

    // The checks of both codes: the old code's message first; "" when both
    // pass. A failing box is emptied and focused.
    QString Check_Input();
    // mode 1 the new code, 2 the old code; "" when the code passes.
    QString Check_Xzqdm(const QString &code, int mode);
    // 1 found in cb08, -2 not found, -1 query failed (its description shown).
    int Exists_In_Cb08(const QString &code);
    // 1 in use in the chosen kind tables, -1 not.
    int Exists_In_Djb(const QString &code);
    // 1 at least one row of `table` has the code, -1 none, -2 query failed.
    int Count_Xzqdm(const QString &code, const QString &table);
    // Updates the chosen kind tables in one transaction; false after a
    // failure (error box shown, nothing changed).
    bool Replace_Xzqdm(const QString &newCode, const QString &oldCode);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool Field_Chosen() const;
    QStringList Chosen_Tables() const;

    QComboBox *combo1_ = nullptr;
    QLineEdit *txtReplaced_ = nullptr;
    QLineEdit *txtReplace_ = nullptr;
    QRadioButton *option1_[2] = {nullptr, nullptr};
    QPushButton *command1_[2] = {nullptr, nullptr};
};
