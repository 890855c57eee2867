#pragma once
// FrmZycl "资源储量输入": the resource reserves of one row of the mineral
// rows dialog — up to seven lines, each one 资源储量 row with a 储量, a 基础储量
// and a 资源量 category code, each with a metal and an ore amount. Codes come
// from pick lists (codes used in a column are not offered again; partner
// codes 111↔111b, 121↔121b, 122↔122b are filled in), amount boxes follow the
// units of the mineral. 保 存 compares the codes with the statistics
// database (and asks only when it found them differ), requires base
// reserves not below reserves and writes the lines into the stored rows
// they were shown from in one transaction; 删 除 removes them. A box the
// user did not change (a disabled one never is) is neither checked nor
// written: its stored value stays as it is, whatever the box shows of it.
// When the stored rows could not be read, 保 存 and 删 除 stay disabled. The
// dialog reads the hand-over values of reserve_rows.h and answers through
// Zycl_Result.
#include <QString>

#include <array>
#include <memory>
#include <vector>

#include "reserves/reserve_input_dialog.h"
#include "reserves/reserve_rows.h"
#include "reserves/zycl_compare.h"

class Connection;
class QLineEdit;
class QListWidget;
class QPushButton;

class FrmZycl : public Reserve_Input_Dialog {
    Q_OBJECT
public:
    static QString Caption_Text() { return QStringLiteral("资源储量输入"); }
    static constexpr int Box_Count = 63;

    // Code sets of the three pick lists, in list order.
    static const QStringList &Type_Codes(int list);
    // The partner of a 储量 or 基础储量 code ("111" ↔ "111b"), else empty.
    static QString Partner_Code(const QString &code);

    explicit FrmZycl(const QString &djh, QWidget *parent = nullptr);
    ~FrmZycl() override;

    // --- Controls ------------------------------------------------------------
    // Box index = 9 × (line − 1) + k, line 1 to 7, k 0 to 8 (reserve_rows.h).
    QLineEdit *Kn5Data(int i) const { return boxes_[i]; }
    // Command1(i), 0 保 存, 1 删 除, 2 退 出: Reserve_Input_Dialog.
    QPushButton *Command5() const { return command5_; }  // the list button
    QListWidget *List2(int i) const { return lists_[i]; }

    // --- Operations ------------------------------------------------------------
    void Load_Zycl();
    void Set_Zycl_Units();
    void Refresh_Zycl_Type_Lists();
    void Check_Zycl_Numeric(int index);
    // A code box got the focus: the list button takes its place and the focus.
    void Code_Box_Focused(int index);
    void Command5_Click();
    void List2_Click(int list);  // the list's current item
    bool Check_Zycl_Input();
    Zycl_Comparison Compare_Zycl_TJK();
    bool Open_TJK_Connection(const QString &path);
    void Save_Zycl();
    void Delete_Zycl();

    bool Changed() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool Check_Input() override { return Check_Zycl_Input(); }
    void Save() override { Save_Zycl(); }
    void Delete() override { Delete_Zycl(); }
    void Hide_Pick_Lists() override;
    void Build_Controls();
    void Box_Changed(int index);
    void Move_From(QWidget *from, bool forward);
    QList<QWidget *> Tab_Chain() const;
    bool Check_Amounts();
    int Index_Of(QObject *box) const;
    std::vector<Reserve_Line> Lines() const;
    // Whether box i still holds the text it was shown with.
    bool Box_Untouched(int i) const;

    std::array<QLineEdit *, Box_Count> boxes_{};
    QPushButton *command5_ = nullptr;
    std::array<QListWidget *, 3> lists_{};
    int openList_ = 0;
    std::unique_ptr<Connection> tjk_;
};
