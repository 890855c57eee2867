#pragma once
// The print dialog "打印登记表单": the user ticks the pages of the
// registration shown in the form window and whether its registration number
// is printed; "打印" sets the printer to A4 portrait, prints the pages and
// puts the paper back.
#include <QDialog>

class QCheckBox;
class QPushButton;
class QVBoxLayout;

class FrmPrintSelect : public QDialog {
    Q_OBJECT
public:
    explicit FrmPrintSelect(QWidget *parent = nullptr);

    QCheckBox *Check1(int i) const { return check1_[i]; }        // 0 to 3: the pages
    QCheckBox *Check2() const { return check2_; }                // "打印登记号"
    QPushButton *Command1(int i) const { return command1_[i]; }  // 0 "打印", 1 "取消"

    // The print command of "打印".
    void Print_Command();

private:
    void Check1_Click();
    QCheckBox *check1_[4] = {};
    QCheckBox *check2_ = nullptr;
    QPushButton *command1_[2] = {};
};

// Shared by the print and batch dialogs: with no printer installed, shows
// the refusal, releases PRINT and returns true.
bool Refuse_Without_Printer();
// The heading, the hint and the four page boxes both print dialogs open with.
void Add_Page_Choice(QDialog *dialog, QVBoxLayout *layout, QCheckBox *boxes[4]);
// Sets the printer to A4 portrait; when it refuses, asks whether to go on
// (false: stop).
bool Set_A4_Portrait();
// The steps both print dialogs take before printing: the ticked boxes become
// Print_Page, then a page must be ticked, a printer installed and the paper
// set. False, after saying why, when printing must not start.
bool Ready_To_Print(QCheckBox *const boxes[4]);

// "输出完毕!", the end of a print command that printed, with the line that
// tells where the PDF printer put its output (none on other printers).
void Report_Output_Done(const QString &where);

// Registers the print dialogs with the main window: the toolbar PRINT and
// the menu items 打印 and 批量打印 open them. Call once at start-up.
void Register_Print_Dialogs();
