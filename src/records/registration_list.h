#pragma once
// The navigator's plain list of registration numbers (the mode "登记号"):
// building it, finding a number in it, and opening the node the user
// chooses. Nodes carry their key in Node_Key_Role; the new-record node has
// the text "..." and an empty key.
#include <QString>
#include <QTreeWidgetItem>
#include <QVariant>
#include <Qt>

class QTreeWidget;

inline constexpr int Node_Key_Role = Qt::UserRole;
inline constexpr int Node_Tag_Role = Qt::UserRole + 1;

// A node of the navigator's lists and trees. Its text, key and tag (first
// column) live in the node itself rather than in the item's lists of role
// values: a rebuild makes and frees up to one node per registration (90,000
// in a province's mining-area tree), and every list costs allocations. A
// key given as a prefix is that letter followed by the node's text, made
// when asked for. They read and write through data()/setData() as on any
// item (text() and setText() included), and a change tells the model.
class List_Node : public QTreeWidgetItem {
public:
    List_Node(const QString &text, const QVariant &key, const QVariant &tag = QVariant());
    List_Node(const QString &text, QChar keyPrefix, const QVariant &tag);
    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant &value) override;

private:
    QVariant text_, key_, tag_;
    char16_t keyPrefix_ = 0;  // not 0: the key is this letter and the text
};

// The text of the node that stands for a new registration.
inline QString New_Record_Node_Text() { return QStringLiteral("..."); }

// Adds a root node at the end with its text and key. Changes of the list
// made through these helpers run no node-click rule (the current node may
// move when a node is removed; that is no choice of the user).
QTreeWidgetItem *Add_List_Node(QTreeWidget *list, const QString &text, const QString &key);
// Removes a node (and its children) from the list; null does nothing.
void Remove_List_Node(QTreeWidget *list, QTreeWidgetItem *node);
// The last node in the order of the list (the deepest last child); null when empty.
QTreeWidgetItem *Last_List_Node(QTreeWidget *list);
// Selects a node (null: none) without running the node-click rules.
void Select_Node_Silently(QTreeWidget *list, QTreeWidgetItem *node);

// Puts the mode selector on "登记号" (without rebuilding through it), locks
// the form, builds the list and opens again the registration shown
// (Cur_DJH, the "..." node for a new one) from its node (Open_Cur_DJH).
void Get_Data_All();

// The rule every rebuild of the navigator ends with: the form shows Cur_DJH
// and its node is selected, or the form shows none. Selects and opens the
// node of Cur_DJH (the empty number: the "..." node); when the list does
// not hold it, Clear_Shown_DJ. True when the node was opened.
bool Open_Cur_DJH();
// No registration is shown: no node selected or shown, Cur_DJH empty, the
// form emptied and locked, and the commands that act on the registration
// shown off (SAVE, DEL, PRINT with batch printing, "编辑").
void Clear_Shown_DJ();
// Builds the list: every 登记号 of 登记 beginning with "3", ascending, then
// the "..." node; the list alone below the mode selector.
void navigate_djh();
// Selects the first node whose key is the number's (the number in the flat
// lists, "C" and the number in the trees; the empty number finds the "..."
// node) and opens it; nothing when none matches (false).
bool positionDJH(const QString &djh);
// The navigator's rebuild in the mode "登记号": locks the form, builds the
// list, then Open_Cur_DJH.
void Refresh_DJH_List();

// Opens the node selected in the list. A node without children: its number
// becomes Cur_DJH (the "..." node: empty, a new registration) and it is
// opened (Show_Cur_DJH_On). A node with children:
// the form is locked, DEL and "编辑" turned off. The node passed is not
// looked at (the selection decides).
void TvmDataList_NodeClick(QTreeWidgetItem *node = nullptr);

// Opens the registration Cur_DJH (the form's record) as that of `node`, a
// node without children of the list, selected: the form is unlocked, the
// node marked opened, the registration loaded (Show_Cur_DJH; when the form
// already shows it as read, Shows_Cur_DJH_As_Read, only the count of the
// list is shown), SAVE turned off and DEL/PRINT set from the selection. The
// node's text is not read: the number comes from the record.
void Show_Cur_DJH_On(QTreeWidgetItem *node);
// Whether the form shows the registration Cur_DJH as it is stored: read by
// its last opening in this form window, from the database as it still is
// (Db stamp as in List_Matches_Database), and since then neither edited
// (SAVE never turned on, even by an edit dropped afterwards) nor emptied,
// its grids holding what they were loaded with (Coord_Kept).
bool Shows_Cur_DJH_As_Read();

// The user chose a node (mouse or keyboard). When the form has unsaved
// changes and the node is another one than the registration shown, the
// closing question is asked first (Confirm_Leave_DJ); Cancel or a failed
// save keep the registration shown and selected.
void TvmDataList_User_Select(QTreeWidgetItem *node);

// Wires a list's clicks and keyboard moves to TvmDataList_User_Select.
void Connect_TvmDataList(QTreeWidget *list);

// The node of the registration now shown on the form (the one last opened
// by TvmDataList_NodeClick, or given its number by a save), or null. DEL and
// SAVE act on the registration of this node only.
QTreeWidgetItem *Opened_List_Node(QTreeWidget *list);
void Mark_Opened_Node(QTreeWidget *list, QTreeWidgetItem *node);
// No node stands for the registration shown any more (as after a rebuild).
void Forget_Opened_Node();

// Whether the list is the number list as the database holds it now: made
// or checked by navigate_djh, on the same opening of the database, with no
// row written by this connection, no commit of another one and no node
// changed since. Runs one statement (the database's data version) when the
// list could match.
bool List_Matches_Database(QTreeWidget *list);

// A deletion of one registration from a number list that matched the
// database: taken before the deletion's transaction; Deleted_One after it
// has committed and removed the node of the one registration it deleted
// records that the list still matches (unless another connection committed
// meanwhile), so that the next rebuild need not read the list again.
class List_Match_Carry {
public:
    explicit List_Match_Carry(QTreeWidget *list);
    void Deleted_One();

private:
    QTreeWidget *list_;
    bool matched_ = false;
    quint64 serial_ = 0;
    long long dataVersion_ = 0;
};

// The number of nodes of the list at every level. It is counted once and
// then kept as nodes are added and removed.
int List_Node_Count(QTreeWidget *list);
// The number of registrations the list shows: its nodes without children
// (a mining area or a mine always has some), the new-record nodes "..."
// left out. Counted again only after the list has changed.
int List_Registration_Count(QTreeWidget *list);
