#pragma once
// The registration number chooser: the frame "登记号选择" that the number
// dialogs (export, import, deletion, XML export) share. It holds the list of
// numbers on offer List1(0), the list of chosen numbers List1(1) and the
// buttons between them, Command1(0) "→", Command1(1) "←", Command1(2) "全选"
// and Command1(3) "全不选" (the XML export has only the first two).
//
// What the lists keep true:
//  - List1(0) changes only through a filler, never through a move;
//  - List1(1) holds only texts of List1(0), each at most once, in the order
//    they were chosen (not sorted);
//  - every filling empties List1(1) as well.
// So "every offered number is chosen" is simply equal item counts with at
// least one chosen (All_Chosen), whichever way the numbers were chosen.
//
// The chooser only fills and edits the lists and shows no message of its
// own; the dialog reads the choice (Chosen_Numbers) when its work starts.
// A filler whose query fails shows the error box and leaves both lists empty
// with every button off.
//
// Usage in a dialog:
//     auto *chooser = new Number_Chooser(Chooser_Kind::Delete, this);
//     chooser->Fill_Djh_List1();        // registrations of closed mines in DB_Conn
//     chooser->Set_Opening_Buttons();
//     ...
//     if (chooser->Chosen_Count() == 0) { message; return; }
//     if (chooser->All_Chosen()) ... else for (const QString &djh : chooser->Chosen_Numbers()) ...
//
// Lists of tens of thousands of numbers are filled in one go; no action
// queries the database.
#include <QGroupBox>
#include <QString>
#include <QStringList>

#include "db/database.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

// Which dialog the chooser serves; they differ in labels, buttons, the
// double click, the enabled states and the actions of "全选" and "→".
enum class Chooser_Kind {
    Export,      // 数据导出: all four buttons, double click moves
    Delete,      // 数据删除: all four buttons, no double click
    Import,      // 数据导入: labels "可选登记号："/"已选登记号：", check box
                 // Check1 "全部登记号", "全选" keeps the earlier choice in
                 // front, no action enables a button, double click moves
    Xml_Export,  // 数据导出XML: "→" and "←" only, at most one number chosen
};

class Number_Chooser : public QGroupBox {
    Q_OBJECT
public:
    explicit Number_Chooser(Chooser_Kind kind, QWidget *parent = nullptr);

    Chooser_Kind Kind() const { return kind_; }

    // --- Controls ----------------------------------------------------------
    // 0 the numbers on offer, 1 the chosen numbers; null for another index.
    QListWidget *List1(int index) const;
    // 0 and 1 the labels above the lists; null for another index.
    QLabel *Label1(int index) const;
    // 0 "→", 1 "←", 2 "全选", 3 "全不选"; null for another index and for 2
    // and 3 of the XML export.
    QPushButton *Command1(int index) const;
    // The import's check box "全部登记号" under List1(0), disabled until a
    // source is set; null in the other kinds. Ticking or clearing it refills
    // the offered list from the source.
    QCheckBox *Check1() const { return check1_; }

    // --- Fillers (each empties both lists first) ---------------------------
    // The numbers beginning with "3" of 登记 in the registration database
    // (DB_Conn), ascending. With none, every button is turned off; otherwise
    // the buttons keep their state. False when the query failed (error box
    // shown, lists empty, buttons off).
    bool Fill_Djh_List1();
    // The same query on the import's source connection. Afterwards "全选" is
    // on when numbers are offered (the other buttons unchanged), otherwise
    // all four are off.
    bool Fill_Source_Djh_List1(Connection source);
    // Every number of the source's 登记, whatever its first character,
    // ascending; buttons as Fill_Source_Djh_List1.
    bool Fill_Source_All_Djh_List1(Connection source);
    // The import: remembers the accepted source, enables Check1 and fills the
    // offered list from it (all numbers while Check1 is ticked, else those
    // beginning with "3"). Returns what the filler returned.
    bool Set_Source(const Connection &source);
    // Forgets the source: lists emptied, buttons off, Check1 cleared and
    // disabled.
    void Clear_Source();

    // The buttons' state when the dialog opens, after the first filling:
    // export and deletion "全选" on when numbers are offered and the other
    // three off; import and XML export every button off.
    void Set_Opening_Buttons();

    // --- Events (also driven by the widgets themselves) --------------------
    void Command1_Click(int index);
    // A click in a list or a keyboard change of its selection: sets the
    // buttons' enabled state from whether that list has items.
    void List1_Click(int index);
    // A double click: "→" in List1(0), "←" in List1(1) (export and import
    // only; nothing in the other kinds).
    void List1_DblClick(int index);

    // --- The choice ----------------------------------------------------------
    int Offered_Count() const;
    int Chosen_Count() const;
    // The offered numbers in list order.
    const QStringList &Offered_Numbers() const { return offered_; }
    // The chosen numbers in list order.
    QStringList Chosen_Numbers() const;
    // At least one number chosen and as many chosen as offered: every
    // offered number is chosen.
    bool All_Chosen() const;

private:
    bool Fill(Connection conn, const QString &sql, bool sourceButtons);
    void Set_Offered(const QStringList &numbers);
    void Set_Chosen(const QStringList &numbers);
    void Enable(int index, bool on);
    bool Has_Button(int index) const;
    void Move_Right();
    void Move_Left();
    void Choose_All();
    void Choose_None();
    void Check1_Click();

    Chooser_Kind kind_;
    QListWidget *list_[2] = {nullptr, nullptr};
    QLabel *label_[2] = {nullptr, nullptr};
    QPushButton *button_[4] = {nullptr, nullptr, nullptr, nullptr};
    QCheckBox *check1_ = nullptr;
    QStringList offered_;
    Connection source_;
    bool hasSource_ = false;
    int quiet_ = 0;  // >0 while the lists are changed by code: no Click events
};
