#pragma once
// The dialog Frm引用占用 "引用占用数据": it lists every occupation (占用)
// registration of the database; picking one clears the registration form
// window and fills it with that registration's values from 登记, 占用, 报告
// and 坐标, as the start of a closed-mine registration that the user then
// completes and saves. The dialog writes nothing to the database.
#include <QDialog>
#include <QString>

class QPushButton;
class QWidget;
class QTreeWidget;

class Frm_Yyzy : public QDialog {
public:
    explicit Frm_Yyzy(QWidget *parent = nullptr);

    // The list (report view; column 0 is empty and zero wide, columns 1 to 5
    // 登记号, 采矿权人, 矿区名称, 矿区编号, 行政区代码) and the buttons
    // "引  用" (0) and "取  消" (1).
    QTreeWidget *ListView1() const { return list_; }
    QPushButton *Command1(int index) const { return index == 0 ? pick_ : index == 1 ? cancel_ : nullptr; }

    // A double-click on the list: with a row selected, pre-fills the form
    // from it and closes; without one, nothing happens. While the form has
    // unsaved edits (SAVE enabled) the question "[…]已经发生改变,保存吗?"
    // comes first (Confirm_Leave_Shown_DJ): 是 saves them, 否 drops them,
    // 取消 (or a save that failed) keeps them, fills nothing and leaves the
    // dialog open.
    void ListView1_DblClick();
    // 0 "引  用": as the double-click, then closes (but after 取消 at the
    // question); 1 "取  消": closes, the form window untouched.
    void Command1_Click(int index);

    // The number of the selected row (trimmed), or a null text when no row
    // is selected.
    QString Selected_Number() const;

private:
    void Load_List();
    // Pre-fills from the selected row; false when the question about unsaved
    // edits was answered 取消 (nothing filled).
    bool Pick();

    QTreeWidget *list_ = nullptr;
    QPushButton *pick_ = nullptr;
    QPushButton *cancel_ = nullptr;
};

// Fills the registration form window from the occupation registration
// `number` (opening the form window first when it is not open): the form is
// cleared, then the boxes of the cover and review pages take 登记, the first
// page 占用 (its five closure columns, which 占用 lacks, stay empty), the
// report boxes 报告 and the coordinates page 坐标 with both grids and the
// sketch. The number box keeps the text it had, and SAVE is enabled. A number
// without a row in 登记 leaves the form cleared. The number is bound as a
// statement parameter.
void Get_Data_ZY(const QString &number);

// Shows the dialog modally, centred over the window that opens it (the main
// window when none is given), and returns when it has closed: the toolbar's
// INSERT, and the double-click on the navigator's new-record node "..."
// (which passes the form window).
void Show_Frm_Yyzy(QWidget *opener = nullptr);

// Registers the system parameters dialog ("FrmPara") and this dialog
// ("Frm引用占用") with the main window, and lets the parameters dialog rebuild
// the form window's navigator after a database switch. main() calls it once,
// before the main window is shown.
void Register_Para_Dialogs();
