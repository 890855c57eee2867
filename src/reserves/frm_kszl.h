#pragma once
// FrmKszl "矿石质量输入": the ore quality of one row of the mineral rows
// dialog — up to ten components (name, value, unit). In component mode the
// lines are stored as the component rows of the row's key; with "平均含量"
// checked as the mean rows of the mineral and statistical object, with two
// descriptions of the ore types and grades. The dialog reads the hand-over
// values of reserve_rows.h and answers through Kszl_Result.
//
// Saving checks the lines the user changed (complete lines, numeric values)
// and then writes them into the stored rows they were shown from, in one
// transaction, so a refused or failed save leaves the rows as they were. A
// box the user did not change is not written: its stored value stays as it
// is, whatever the box shows of it. A save touches only rows the user has
// seen: switching "平均含量" shows the stored rows of the mode switched to,
// average content shows one run of mean rows (the grid row's, or the first
// one), and after a failed read 保 存 and 删 除 stay disabled. Once a save
// has stored rows, "平均含量" no longer switches: the rows of the other
// mode would belong to another key and could not share this grid row's
// display numbers.
#include <QString>

#include <array>
#include <vector>

#include "reserves/reserve_input_dialog.h"
#include "reserves/reserve_rows.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class FrmKszl : public Reserve_Input_Dialog {
    Q_OBJECT
public:
    static QString Caption_Text() { return QStringLiteral("矿石质量输入"); }
    static constexpr int Box_Count = 32;

    // Loads the dialog for the registration djh and the key handed over.
    explicit FrmKszl(const QString &djh, QWidget *parent = nullptr);

    // --- Controls ----------------------------------------------------------
    // Kn4Data(0) and (1): the ore-type and ore-grade descriptions (multi-line);
    // line i (1 to 10): name 3i − 1, value 3i, unit 3i + 1.
    QWidget *Kn4Data(int i) const;
    QString Box_Text(int i) const;
    void Set_Box_Text(int i, const QString &text);  // as typing does (change rules run)
    QCheckBox *Check1() const { return check1_; }
    // Command1(i), 0 保 存, 1 删 除, 2 退 出: Reserve_Input_Dialog.
    QPushButton *Command2() const { return command2_; }    // the list button
    QListWidget *List1(int i) const { return lists_[i]; }  // 0 names, 1 units
    QLabel *Label3(int i) const { return label3_[i]; }

    // --- Operations ----------------------------------------------------------
    void Load_Kszl();
    void Check1_Click();
    bool Check_Kszl_Input();
    void Save_Kszl();
    void Delete_Kszl();
    void Check_Kszl_Numeric(int index);
    void Load_Kszl_List(int index);
    // The list button for box `index` (its Click or GotFocus).
    void Box_Activated(int index);
    void Command2_Click();
    void List1_Click(int index);  // the list's current item

    // Whether the dialog has unsaved changes (保 存 enabled).
    bool Changed() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool Check_Input() override { return Check_Kszl_Input(); }
    void Save() override { Save_Kszl(); }
    void Delete() override { Delete_Kszl(); }
    void Hide_Pick_Lists() override;
    void Build_Controls();
    // Reads the stored rows of the key in the current mode; false (after
    // the error box) when the read failed.
    bool Read_Stored(Stored_Quality &stored);
    // Fills the lines and the descriptions from stored rows.
    void Show_Stored(const Stored_Quality &stored);
    void Box_Changed(int index);
    bool Mean_Mode() const;
    int Index_Of(QObject *box) const;
    // The key the dialog reads and writes: the one handed over, with the
    // descriptions of its run in average mode.
    Row_Key Key() const;
    QStringList Line_Texts(int line) const;  // line 1 to 10: name, value, unit
    bool Line_Untouched(int line) const;
    // The boxes show what they were filled with: remember it.
    void Remember_Shown();

    std::array<QWidget *, Box_Count> boxes_{};
    QPlainTextEdit *desc_[2] = {nullptr, nullptr};
    QCheckBox *check1_ = nullptr;
    QPushButton *command2_ = nullptr;
    std::array<QListWidget *, 2> lists_{};
    std::array<QLabel *, 2> label3_{};
    qint32 loadType_ = 0;  // the codes handed over at load
    qint16 loadGrade_ = 0;
    // The two descriptions as shown (the ten lines' rows: shown_; the rows
    // of the current mode read last: storedCount_).
    std::array<QString, 2> shownDescriptions_;
    // Average content: whether the run of mean rows is known and its two
    // descriptions (the grid row's run when it is a mean row).
    bool runKnown_ = false;
    QString runType_, runGrade_;
};
