#pragma once
// The region picker of the region dialogs (export, import and deletion by
// region) and the region condition they share.
//
// The picker: a code box Text2(0), a "..." button Command1, a name box
// Text2(1) and the two kind buttons Option1(0) "仅停办登记" and Option1(1)
// "查明、占用、停办、压覆全部登记", all inside the dialog's region frame, and
// the drop-down tree TreeView2, a child of the dialog itself. The tree lists
// the regions whose codes occur in the kind tables of the database it is
// filled from: provinces (key "A" + 2 digits), cities ("B" + 4) and counties
// ("C" + the code). A click on a node puts its key without the letter into
// the code box and its text into the name box.
//
// The region condition: the code box's text, trimmed and reduced (a code
// ending in "0000" to its first two characters, else one ending in "00" to
// its first four), selects the rows of a kind table by the first two or four
// digits of its 行政区代码 (province, city) or by the whole code (county, six
// characters); any other length sets no condition. The code always reaches
// the statement as a bound value.
//
//     Xzq_Condition c = Make_Xzq_Condition(picker.Code_Text());
//     Sql_Part own = Xzq_Kind_Rows_Where(c, "停办");       // " WHERE ..." or ""
//     conn.Query("SELECT * FROM 停办" + own.Text, own.Params);
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

#include "navigation/region_key_tree.h"

class Connection;
class QDialog;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// ---------------------------------------------------------------------------
// Kinds choice

enum class Xzq_Kinds {
    Stopped_Only,  // Option1(0): the kind table 停办 alone
    All_Four,      // Option1(1): 查明, 占用, 停办 and 压覆
};

// The kind tables of a choice: {"停办"}, or {"查明", "占用", "停办", "压覆"}.
QStringList Xzq_Kind_Tables(Xzq_Kinds kinds);
// The four kind tables and the five common tables, as the program names them.
const QStringList &All_Kind_Tables();    // 查明, 占用, 停办, 压覆
const QStringList &Common_Tables();      // 登记, 报告, 质量, 资源储量, 坐标
bool Is_Kind_Table(const QString &table);

// ---------------------------------------------------------------------------
// Region condition

enum class Xzq_Level { None, Province, City, County };

struct Xzq_Condition {
    Xzq_Level Level = Xzq_Level::None;
    QString Code;     // the code as trimmed (empty: no region chosen)
    QString Reduced;  // after the reduction
    // False for a six-character code that is not a number: the county form
    // compares as a number, so such a code can match no row. The dialogs
    // refuse it before any work starts.
    bool Valid = true;

    bool Is_Empty() const { return Code.isEmpty(); }
    bool Has_Condition() const { return Level != Xzq_Level::None; }
};

// Trims the code box's text and reduces it.
Xzq_Condition Make_Xzq_Condition(const QString &codeBoxText);
// The reduction alone: "110000" -> "11", "110100" -> "1101", others unchanged.
QString Reduce_Xzq_Code(const QString &trimmedCode);

// A piece of SQL text with its bound values, in the order of its "?".
struct Sql_Part {
    QString Text;
    QVariantList Params;
};

// The condition on a 行政区代码 column: "substr(CAST(col AS TEXT),1,2) = ?",
// "... 1,4) = ?" or "col IN (?, ?)" (the county code as a number and as
// text, as files store it either way); an empty text and no value when there is no
// condition. `column` is a column reference built by the program (for
// instance "k.\"行政区代码\""), never user text.
Sql_Part Xzq_Code_Condition(const Xzq_Condition &cond, const QString &column);

// " WHERE <condition on kindTable's own 行政区代码>", or an empty part when
// there is no condition. `qualifier` (optional) is the alias or
// "schema.table" the column is reached by in the statement. kindTable must
// be one of the four kind tables.
Sql_Part Xzq_Kind_Rows_Where(const Xzq_Condition &cond, const QString &kindTable,
                             const QString &qualifier = QString());

// The 登记号 of kindTable's rows that meet the condition, as a sub-select:
// "SELECT \"登记号\" FROM <schema.>kindTable [WHERE ...]". A common table's
// rows of a region are those whose 登记号 is IN this list. `schema` is an
// attached database's alias or empty for main.
Sql_Part Xzq_Djh_Subquery(const Xzq_Condition &cond, const QString &kindTable, const QString &schema = QString());

// ---------------------------------------------------------------------------
// Names of region codes

// The name of a code text: MC of the cb08 row whose DM equals the code taken
// as a number; the code text itself when there is no such row or its MC is
// Null. Throws Db_Error when cb08 cannot be read.
QString Get_Xzq_Mc(Connection &conn, const QString &code);

// The code texts of the regions in use, in the order the tree takes them:
// with 停办 alone the distinct 停办.行政区代码 in ascending order (Null left
// out, 0 kept); with the four kinds the distinct non-zero codes of the four
// tables, ascending. Throws Db_Error.
QStringList Used_Xzq_Codes(Connection &conn, Xzq_Kinds kinds);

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

    QString Code_Text() const;           // Text2(0) as it stands
    Xzq_Condition Condition() const;     // Make_Xzq_Condition(Code_Text())

    QLineEdit *Code_Box() const { return text2_[0]; }   // Text2(0)
    QLineEdit *Name_Box() const { return text2_[1]; }   // Text2(1)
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
