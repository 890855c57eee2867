#pragma once
// The region picker of the region dialogs (export, import and deletion by
// region); the region condition it yields is in services/region_sql.h.
//
// The picker: a code box Text2(0), a "..." button Command1, a name box
// Text2(1) and the two kind buttons Option1(0) "仅停办登记" and Option1(1)
// "查明、占用、停办、压覆全部登记", all inside the dialog's region frame, and
// the drop-down tree TreeView2, a child of the dialog itself. The tree lists
// the regions whose codes occur in the kind tables of the database it is
// filled from: provinces (key "A" + 2 digits), cities ("B" + 4) and counties
// ("C" + the code). A click on a node puts its key without the letter into
// the code box and its text into the name box.
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>

#include "navigation/region_key_tree.h"
#include "services/region_sql.h"

class Connection;
class QDialog;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// ---------------------------------------------------------------------------
// The drop-down tree

class Xzq_Tree : public Region_Key_Tree {
    Q_OBJECT
public:
    explicit Xzq_Tree(QWidget *parent = nullptr);

    using Name_Of = std::function<QString(const QString &code)>;
    // Adds the nodes of one code that are not there yet (province, city,
    // county), naming each new node with `name` (called once per node
    // added). Codes whose prefixes come back (codes that are not six digits)
    // hang under the node made first.
    void Add_Code(const QString &code, const Name_Of &name);
    // Empties the tree and adds the codes in order.
    void Build(const QStringList &codes, const Name_Of &name);

signals:
    void Node_Clicked(QTreeWidgetItem *node);
};

// ---------------------------------------------------------------------------
// The picker

class Xzq_Picker : public QObject {
    Q_OBJECT
public:
    // Makes the picker's controls inside `frame` at their places, and the
    // tree as a child of `dialog` with its top left at `treeTopLeftTwips`
    // (dialog coordinates). The frame must already have its place.
    Xzq_Picker(QDialog *dialog, QGroupBox *frame, QPoint treeTopLeftTwips);

    // Fills the tree from `conn` (the current database, or an import
    // source) by the kinds choice. A read that fails shows the error box and
    // ends the fill with the nodes made so far. A fill asked for while one
    // runs makes the running one start over from the connection given last,
    // so one fill works on the tree.
    void Fill(Connection &conn);
    // Fill from DB_Conn.
    void Fill_Used_Xzq_Picker();

    // "...": runs the show guard (when set); when it allows, shows the tree
    // 1800 twips high without giving it the focus.
    void Command1_Click();
    void Show_Tree();
    void Hide_Tree();
    bool Tree_Visible() const;

    // A click on `widget` (a frame, a label, the dialog's background) hides
    // the tree.
    void Hide_Tree_On_Click(QWidget *widget);

    // Called before "..." shows the tree; false keeps it hidden (the import
    // dialog checks its source file here and shows its own message).
    void Set_Show_Guard(std::function<bool()> guard);

    Xzq_Kinds Kinds() const;
    void Set_Kinds(Xzq_Kinds kinds);  // selects the button; emits nothing

    QString Code_Text() const;        // Text2(0) as it stands
    Xzq_Condition Condition() const;  // Make_Xzq_Condition(Code_Text())

    QLineEdit *Code_Box() const { return text2_[0]; }  // Text2(0)
    QLineEdit *Name_Box() const { return text2_[1]; }  // Text2(1)
    QPushButton *Command1() const { return command1_; }
    QRadioButton *Option1(int index) const { return option1_[index == 1 ? 1 : 0]; }
    Xzq_Tree *TreeView2() const { return tree_; }

signals:
    // A click on Option1(0) or Option1(1), after the choice has changed. The
    // dialog refills the tree here (from its own database).
    void Kind_Clicked(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Node_Click(QTreeWidgetItem *node);

    QDialog *dialog_ = nullptr;
    QLineEdit *text2_[2] = {nullptr, nullptr};
    QPushButton *command1_ = nullptr;
    QRadioButton *option1_[2] = {nullptr, nullptr};
    Xzq_Tree *tree_ = nullptr;
    std::function<bool()> guard_;
    QList<QWidget *> hideOn_;
    bool filling_ = false;
    bool restart_ = false;
    Connection *next_ = nullptr;  // the database the (next) fill reads
};
