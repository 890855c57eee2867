#pragma once
// The query-condition dialog FrmQuery "查询条件设置" and the navigator's query
// button Command6 "条 件 查 询" that opens it.
//
// The dialog turns its boxes into the navigator's conditions
// (Query_Conditions): registration year, part of the registration number,
// of the mine holder, of the mining-area name, of the mine name and of the
// mining-area number, a region-code prefix (2 digits a province, 4 a city,
// 6 a county) and a mineral code. Empty boxes set no condition. The values
// reach SQL only as bound parameters (query_filter.h); "%" and "_" typed in
// a box keep their pattern meaning.
//
// Boxes Text1(i), by index: 0 登记年度, 1 采矿权人, 2 矿区名称, 3 矿山名称,
// 4 所在政区代码, 5 矿区编号, 6 矿种, 7 登记号.
#include <QDialog>
#include <QString>

#include <array>

#include "navigation/query_filter.h"

class Mineral_Code_Tree;
class Query_Region_Tree;
class QGroupBox;
class QLineEdit;
class QPushButton;
struct Mineral_Pick;

inline constexpr int Query_Box_Count = 8;

// The box texts of the last successful OK, untrimmed, indexed like Text1;
// the next opening shows them again. Empty at the start of the run.
extern std::array<QString, Query_Box_Count> Query_Text;
// Empties Query_Text (tests).
void Reset_Query_Text();

// The result of checking the boxes: the conditions, or the first box that
// is refused (in the order 登记年度, 登记号, 采矿权人, 矿区名称, 矿山名称,
// 所在政区代码, 矿区编号, 矿种) with its message.
struct Query_Check {
    Query_Filter Filter;
    int Refused_Box = -1;  // index of Text1, -1 when every box passed
    QString Message;
    bool Ok() const { return Refused_Box < 0; }
};
// Checks the texts of the eight boxes and builds the conditions from them.
// A box takes part when its text without leading and trailing blanks is not
// empty. Refused: a year that is not four digits ("请填写4位数值！"), a
// registration number that does not read as a number ("请填写数字！"), a
// region code that does not read as a number ("请填写数值型代码！"), a
// mineral code that is not digits alone ("请填写数字型矿种代码！").
Query_Check Check_Query_Boxes(const std::array<QString, Query_Box_Count> &texts);

class FrmQuery : public QDialog {
    Q_OBJECT
public:
    // The dialog as it loads: centred, the boxes holding Query_Text, both
    // trees empty and hidden.
    explicit FrmQuery(QWidget *parent = nullptr);

    QLineEdit *Text1(int index) const;
    QGroupBox *Frame1() const { return frame1_; }
    QPushButton *Command1() const { return command1_; }  // "..." of 矿种: the mineral code tree
    QPushButton *Command2(int index) const;              // 0 "确 定", 1 "取 消"
    QPushButton *Command3() const { return command3_; }  // "..." of 所在政区代码: the region picker
    Mineral_Code_Tree *TreeView1() const { return treeView1_; }
    Query_Region_Tree *TreeView2() const { return treeView2_; }

    // 0 OK: checks the boxes; a refused box gets a message ("提示") and the
    // focus and the dialog stays open; otherwise the conditions and
    // Query_Text are stored and the dialog closes. 1 cancel: the conditions
    // are emptied, Query_Text kept, the dialog closes.
    void Command2_Click(int index);
    // Shows the mineral code tree under the 矿种 box, loading it at its
    // first use in this opening. A pick writes the mineral code into the box.
    void Command1_Click();
    // Opens the region picker above the region box (the parameters dialog
    // first when no province code is set), loaded afresh. A click on a node
    // writes its code into the box.
    void Command3_Click();
    // A click on the dialog's free surface: hides the region picker.
    void Form_Click();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Mineral_Picked(const Mineral_Pick &pick);
    void Region_Picked(const QString &code);
    QLineEdit *Box_After(QLineEdit *box, int step) const;

    std::array<QLineEdit *, Query_Box_Count> text1_{};
    QGroupBox *frame1_ = nullptr;
    QPushButton *command1_ = nullptr;
    QPushButton *ok_ = nullptr;
    QPushButton *cancel_ = nullptr;
    QPushButton *command3_ = nullptr;
    Mineral_Code_Tree *treeView1_ = nullptr;
    Query_Region_Tree *treeView2_ = nullptr;
};

// Shows the dialog modally over `parent` and returns when it has closed.
void Show_FrmQuery(QWidget *parent = nullptr);

// The query button: asks first when the registration shown has unsaved
// changes (Cancel ends here), empties the conditions, shows the dialog,
// rebuilds the navigator for its mode (Data_All_Refresh) and, when the
// record tree's first node is a registration (or "..."), selects and opens
// it; otherwise (a mining area first, or no node) no registration is shown
// (Clear_Shown_DJ).
void Command6_Click();

// Plugs the query button into every form window (and into the one already
// loaded). Call once at start-up, next to Attach_Navigator (again after
// Clear_NewTab_Steps in tests).
void Attach_Query();
