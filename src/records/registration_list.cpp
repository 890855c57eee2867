#include "records/registration_list.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>
#include <optional>

#include "coordinates/coord_globals.h"
#include "db/database.h"
#include "records/dj_commands.h"
#include "records/dj_form.h"
#include "records/dj_show.h"
#include "records/kn_row.h"
#include "records/record_globals.h"
#include "services/globals.h"
#include "shell/form_state.h"

namespace {

// Calls `changed` after every change of the model's rows or their texts.
void On_Any_Change(QAbstractItemModel *model, QObject *context, const std::function<void()> &changed)
{
    QObject::connect(model, &QAbstractItemModel::rowsInserted, context, changed);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, context, changed);
    QObject::connect(model, &QAbstractItemModel::rowsMoved, context, changed);
    QObject::connect(model, &QAbstractItemModel::dataChanged, context, changed);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, context, changed);
    QObject::connect(model, &QAbstractItemModel::modelReset, context, changed);
}

// The node whose registration the form shows. A persistent index follows
// the node while other nodes come and go and becomes invalid when the node
// is removed or the list emptied, so no node needs a mark and no search of
// the list is needed to find it.
struct Opened_Node {
    QPointer<QTreeWidget> list;
    QPersistentModelIndex index;
};

Opened_Node &Opened()
{
    static Opened_Node opened;
    return opened;
}

QTreeWidget *List()
{
    DJ_Form *form = Current_DJ_Form();
    return form ? form->TvmDataList() : nullptr;
}

}  // namespace

void Mark_Opened_Node(QTreeWidget *list, QTreeWidgetItem *node)
{
    Opened_Node &opened = Opened();
    opened.list = list;
    opened.index = node && list ? QPersistentModelIndex(list->indexFromItem(node)) : QPersistentModelIndex();
}

namespace {

QTreeWidgetItem *Make_List_Node(const QString &text, const QString &key) { return new List_Node(text, key); }

// Keeps the number of nodes of a list as nodes are added and removed, so
// that the status bar's count costs nothing per registration shown. It
// counts through the list's model alone: the model resets while the list
// that owns it is being destroyed, when the list can no longer be asked.
class Node_Counter : public QObject {
public:
    explicit Node_Counter(QTreeWidget *list) : QObject(list), model_(list->model())
    {
        setObjectName(QStringLiteral("Node_Counter"));
        connect(model_, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &parent, int first, int last) { count_ += Rows(parent, first, last); });
        connect(model_, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                [this](const QModelIndex &parent, int first, int last) { count_ -= Rows(parent, first, last); });
        connect(model_, &QAbstractItemModel::modelReset, this, [this] { Recount(); });
        // Which nodes are registrations depends on their children and texts:
        // counted again when asked after a change.
        On_Any_Change(model_, this, [this] { registrations_ = -1; });
        Recount();
    }
    int Count() const { return count_; }
    int Registrations()
    {
        if (registrations_ < 0)
            registrations_ = Leaves(QModelIndex());
        return registrations_;
    }

private:
    int Subtree(const QModelIndex &node) const
    {
        int n = 1;
        const int rows = model_->rowCount(node);
        for (int row = 0; row < rows; ++row)
            n += Subtree(model_->index(row, 0, node));
        return n;
    }
    int Rows(const QModelIndex &parent, int first, int last) const
    {
        int n = 0;
        for (int row = first; row <= last; ++row)
            n += Subtree(model_->index(row, 0, parent));
        return n;
    }
    void Recount() { count_ = Rows(QModelIndex(), 0, model_->rowCount() - 1); }
    // The nodes without children under a node, but the new-record nodes.
    int Leaves(const QModelIndex &node) const
    {
        const int rows = model_->rowCount(node);
        if (rows == 0)
            return node.isValid() && node.data().toString() != New_Record_Node_Text() ? 1 : 0;
        int n = 0;
        for (int row = 0; row < rows; ++row)
            n += Leaves(model_->index(row, 0, node));
        return n;
    }

    QAbstractItemModel *model_;
    int count_ = 0;
    int registrations_ = -1;  // unknown
};

Node_Counter *Counter_Of(QTreeWidget *list)
{
    auto *counter = list->findChild<Node_Counter *>(QStringLiteral("Node_Counter"), Qt::FindDirectChildrenOnly);
    return counter ? counter : new Node_Counter(list);
}

// The node to go to again after a save: the same text (for "..." the last
// such node, since a save may have added a fresh one).
QTreeWidgetItem *Find_By_Text(QTreeWidget *list, const QString &text)
{
    QTreeWidgetItem *found = nullptr;
    for (QTreeWidgetItemIterator it(list); *it; ++it)
        if ((*it)->text(0) == text) {
            found = *it;
            if (text != New_Record_Node_Text())
                break;
        }
    return found;
}

}  // namespace

List_Node::List_Node(const QString &text, const QVariant &key, const QVariant &tag) : text_(text), key_(key), tag_(tag)
{
}

List_Node::List_Node(const QString &text, QChar keyPrefix, const QVariant &tag)
    : text_(text), tag_(tag), keyPrefix_(keyPrefix.unicode())
{
}

QVariant List_Node::data(int column, int role) const
{
    if (column == 0) {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: return text_;
        case Node_Key_Role: return keyPrefix_ ? QVariant(QChar(keyPrefix_) + text_.toString()) : key_;
        case Node_Tag_Role: return tag_;
        default: break;
        }
    }
    return QTreeWidgetItem::data(column, role);
}

void List_Node::setData(int column, int role, const QVariant &value)
{
    const bool text = role == Qt::DisplayRole || role == Qt::EditRole;
    if (column != 0 || (!text && role != Node_Key_Role && role != Node_Tag_Role)) {
        QTreeWidgetItem::setData(column, role, value);
        return;
    }
    QVariant &kept = text ? text_ : role == Node_Key_Role ? key_ : tag_;
    const QVariant old = data(0, role);
    if (old.metaType() == value.metaType() && old == value)
        return;  // as an item does: no change, no signal
    // A key made from the text keeps its value when the text or key changes.
    if (keyPrefix_) {
        key_ = data(0, Node_Key_Role);
        keyPrefix_ = 0;
    }
    kept = value;
    emitDataChanged();
}

QTreeWidgetItem *Add_List_Node(QTreeWidget *list, const QString &text, const QString &key)
{
    QTreeWidgetItem *node = Make_List_Node(text, key);
    const QSignalBlocker block(list);  // a list change is not a choice of the user
    list->addTopLevelItem(node);
    return node;
}

void Remove_List_Node(QTreeWidget *list, QTreeWidgetItem *node)
{
    if (!node)
        return;
    const QSignalBlocker block(list);
    if (QTreeWidgetItem *parent = node->parent())
        parent->removeChild(node);
    else
        list->takeTopLevelItem(list->indexOfTopLevelItem(node));
    delete node;
}

QTreeWidgetItem *Last_List_Node(QTreeWidget *list)
{
    QTreeWidgetItem *last = nullptr;
    for (QTreeWidgetItemIterator it(list); *it; ++it)
        last = *it;
    return last;
}

void Select_Node_Silently(QTreeWidget *list, QTreeWidgetItem *node)
{
    if (!list)
        return;
    const QSignalBlocker block(list);
    list->setCurrentItem(node);
    if (node)
        list->scrollToItem(node);
}

QTreeWidgetItem *Opened_List_Node(QTreeWidget *list)
{
    const Opened_Node &opened = Opened();
    if (!list || opened.list != list || !opened.index.isValid())
        return nullptr;
    return list->itemFromIndex(opened.index);
}

void Forget_Opened_Node() { Opened() = Opened_Node{}; }

int List_Node_Count(QTreeWidget *list) { return list ? Counter_Of(list)->Count() : 0; }

int List_Registration_Count(QTreeWidget *list) { return list ? Counter_Of(list)->Registrations() : 0; }

namespace {

// The state of the database a list was made from: which opening, the rows
// this connection had changed, and the data version, which moves when
// another connection commits.
struct Db_Stamp {
    quint64 Serial = 0;
    long long Changes = 0;
    long long Data_Version = 0;
    bool operator==(const Db_Stamp &) const = default;
};

Db_Stamp Current_Db_Stamp()
{
    return {DB_Conn->Serial(), DB_Conn->Total_Changes(),
            DB_Conn->Scalar(QStringLiteral("PRAGMA data_version")).toLongLong()};
}

// Kept with a number list: the database it matched. Any change of the
// list's nodes drops it.
class List_Source : public QObject {
public:
    explicit List_Source(QTreeWidget *list) : QObject(list)
    {
        setObjectName(QStringLiteral("List_Source"));
        QAbstractItemModel *model = list->model();
        On_Any_Change(model, this, [this] { known_ = false; });
    }
    bool Known() const { return known_; }
    const Db_Stamp &Stamp() const { return stamp_; }
    void Set(const Db_Stamp &stamp)
    {
        stamp_ = stamp;
        known_ = true;
    }

private:
    Db_Stamp stamp_;
    bool known_ = false;
};

List_Source *Source_Of(QTreeWidget *list)
{
    auto *source = list->findChild<List_Source *>(QStringLiteral("List_Source"), Qt::FindDirectChildrenOnly);
    return source ? source : new List_Source(list);
}

// Whether the list already holds these registrations, in this order, then
// the node for a new one: what a rebuild would make.
bool List_Holds(QTreeWidget *list, const Recordset &rs)
{
    if (list->topLevelItemCount() != rs.Record_Count() + 1)
        return false;
    Recordset r = rs;
    int i = 0;
    for (r.Move_First(); !r.Eof(); r.Move_Next(), ++i) {
        const QTreeWidgetItem *node = list->topLevelItem(i);
        const QString djh = r.Value(0).toString();
        if (node->childCount() != 0 || node->text(0) != djh || node->data(0, Node_Key_Role).toString() != djh)
            return false;
    }
    const QTreeWidgetItem *last = list->topLevelItem(i);
    return last->childCount() == 0 && last->text(0) == New_Record_Node_Text()
           && last->data(0, Node_Key_Role).toString().isEmpty();
}

}  // namespace

namespace {

// The registration the form shows as its showing read it: in which form
// window (its list), under which number, from which state of the
// database. Any edit since (SAVE turned on, even when the edit is then
// dropped by locking the form) forgets it.
struct Read_Shown {
    QPointer<QTreeWidget> list;
    QString djh;
    Db_Stamp stamp;
};

std::optional<Read_Shown> &Last_Read()
{
    static std::optional<Read_Shown> read;
    static const bool watching = [] {
        QObject::connect(&Shown_Form(), &Form_State::Changed, [] {
            if (Shown_Form().Can_Save())
                Last_Read().reset();
        });
        return true;
    }();
    Q_UNUSED(watching);
    return read;
}

bool Shows_As_Read(QTreeWidget *list)
{
    const std::optional<Read_Shown> &read = Last_Read();
    // The grids hold what they were loaded with: a form window set anew
    // (or emptied) has forgotten it.
    if (!read || read->list != list || Cur_DJH.isEmpty() || read->djh != Cur_DJH || Filling_Form
        || !Shown_Registration_Is_Current() || !Coord_Kept.untouched[0] || !Coord_Kept.untouched[1]
        || Shown_Form().Has_Unsaved_Edits() || !DB_Conn->Is_Open())
        return false;
    try {
        // (An open editor committed just now has forgotten it.)
        return Last_Read() && read->stamp == Current_Db_Stamp();
    } catch (const Db_Error &) {
        return false;  // the showing reads and reports
    }
}

}  // namespace

bool Shows_Cur_DJH_As_Read() { return Shows_As_Read(List()); }

bool List_Matches_Database(QTreeWidget *list)
{
    if (!list || !DB_Conn->Is_Open())
        return false;
    const List_Source *source = Source_Of(list);
    return source->Known() && source->Stamp() == Current_Db_Stamp();
}

List_Match_Carry::List_Match_Carry(QTreeWidget *list) : list_(list)
{
    if (!list || !DB_Conn->Is_Open() || !Source_Of(list)->Known())
        return;
    const Db_Stamp now = Current_Db_Stamp();
    matched_ = Source_Of(list)->Stamp() == now;
    serial_ = now.Serial;
    dataVersion_ = now.Data_Version;
}

void List_Match_Carry::Deleted_One()
{
    if (!matched_)
        return;
    const Db_Stamp now = Current_Db_Stamp();
    if (now.Serial == serial_ && now.Data_Version == dataVersion_)
        Source_Of(list_)->Set(now);
}

void navigate_djh()
{
    DJ_Form *form = Current_DJ_Form();
    QTreeWidget *list = List();
    if (!list)
        return;
    form->Single_List_Layout();
    // Left as a fresh list would be, no node current or shown, when it
    // already holds what a rebuild would make: making tens of thousands of
    // nodes anew would cost most of the rebuild.
    const auto leaveAsFresh = [list] {
        const QSignalBlocker block(list);
        list->setCurrentItem(nullptr);
        list->clearSelection();
        list->scrollToTop();
        Forget_Opened_Node();
    };
    Db_Stamp stamp;
    Recordset rs;
    try {
        // Nothing changed since the list was made (or since a deletion
        // removed its node from it): the list need not be read again.
        stamp = Current_Db_Stamp();
        const List_Source *source = Source_Of(list);
        if (source->Known() && source->Stamp() == stamp) {
            leaveAsFresh();
            return;
        }
        rs = DB_Conn->Query(QStringLiteral("SELECT 登记号 FROM 登记 WHERE substr(登记号,1,1) = '3' ORDER BY 登记号"));
    } catch (...) {
        const QSignalBlocker block(list);
        list->clear();  // a list that could not be read is not shown stale
        throw;
    }
    if (List_Holds(list, rs)) {
        // The same list again (a save that changed no number, say).
        leaveAsFresh();
        Source_Of(list)->Set(stamp);
        return;
    }
    {
        const QSignalBlocker block(list);
        list->clear();
    }
    // The nodes reach the list in one insertion: one by one, each would be
    // announced to the view on its own.
    QList<QTreeWidgetItem *> nodes;
    nodes.reserve(rs.Record_Count() + 1);
    Recordset r = rs;
    for (r.Move_First(); !r.Eof(); r.Move_Next()) {
        const QString djh = r.Value(0).toString();
        nodes.append(Make_List_Node(djh, djh));
    }
    nodes.append(Make_List_Node(New_Record_Node_Text(), QString()));
    const QSignalBlocker block(list);
    list->addTopLevelItems(nodes);
    Source_Of(list)->Set(stamp);
}

void Get_Data_All()
{
    DJ_Form *form = Current_DJ_Form();
    if (!form)
        return;
    if (QComboBox *mode = form->cobNavigate()) {
        const QSignalBlocker block(mode);
        mode->setCurrentIndex(mode->findText(QStringLiteral("登记号")));
    }
    // The list may now come from another database, or hold registrations
    // written over by an import: the registration shown is opened again
    // from its node.
    Set_Edit_Mode(1);
    navigate_djh();
    Open_Cur_DJH();
}

void Clear_Shown_DJ()
{
    Select_Node_Silently(List(), nullptr);
    Forget_Opened_Node();
    Cur_DJH.clear();
    clear_data();
    // The count of the list as it now is; the last showing wrote that of
    // the list before the rebuild.
    Show_Node_Count();
    Set_Edit_Mode(1);
    Set_Toolbar_Button(QStringLiteral("PRINT"), false);
}

bool Open_Cur_DJH()
{
    // The node selected, the form and what the commands act on are one
    // registration; a number the list does not hold (gone from the
    // database, or left out by the mode or the query) leaves none shown.
    if (positionDJH(Cur_DJH))
        return true;
    Clear_Shown_DJ();
    return false;
}

namespace {

// Whether a node's key is that of the registration: the number itself in
// the flat lists (the empty key of their "..." node for the empty number),
// "C" and the number in the mining-area trees. The whole key is compared,
// not its last 13 characters: a number of another length (imported from
// elsewhere) is found in the trees as well, and no mine key that happens
// to end in the number is taken for it.
bool Is_Key_Of(const QString &key, const QString &djh)
{
    if (key == djh)
        return true;
    return !djh.isEmpty() && key.size() == djh.size() + 1 && key.startsWith(QLatin1Char('C')) && key.endsWith(djh);
}

}  // namespace

bool positionDJH(const QString &djh)
{
    QTreeWidget *list = List();
    if (!list || list->topLevelItemCount() == 0)
        return false;
    for (QTreeWidgetItemIterator it(list); *it; ++it)
        if (Is_Key_Of((*it)->data(0, Node_Key_Role).toString(), djh)) {
            Select_Node_Silently(list, *it);
            TvmDataList_NodeClick(*it);
            return true;
        }
    return false;
}

void Refresh_DJH_List()
{
    Set_Edit_Mode(1);
    navigate_djh();
    Open_Cur_DJH();
}

void Show_Cur_DJH_On(QTreeWidgetItem *node)
{
    QTreeWidget *list = List();
    if (!list || !node)
        return;
    Busy_Pointer();
    // The registration the form already shows as stored is not read and
    // filled in again (a rebuild of the navigator opens it anew): the boxes
    // would get the texts they hold.
    const std::optional<Read_Shown> asRead = Shows_As_Read(list) ? Last_Read() : std::nullopt;
    Last_Read().reset();
    Set_Edit_Mode(2);
    Mark_Opened_Node(list, node);
    if (asRead) {
        Show_Node_Count(false);  // nothing slow follows
        if (QAbstractButton *edit = Current_DJ_Form()->Command2())
            edit->setEnabled(true);
    } else {
        Show_Cur_DJH();
    }
    Set_Toolbar_Button(QStringLiteral("SAVE"), false);
    Refresh_DJ_Buttons();
    try {
        if (asRead)
            Last_Read() = asRead;
        else if (!Cur_DJH.isEmpty() && Shown_Registration_Is_Current() && DB_Conn->Is_Open())
            Last_Read() = Read_Shown{list, Cur_DJH, Current_Db_Stamp()};
    } catch (const Db_Error &) {
        // Not known as read: the next opening reads it again.
    }
    Normal_Pointer();
}

void TvmDataList_NodeClick(QTreeWidgetItem *)
{
    DJ_Form *form = Current_DJ_Form();
    QTreeWidget *list = List();
    QTreeWidgetItem *node = list ? list->currentItem() : nullptr;
    if (!node)
        return;
    if (node->childCount() == 0) {
        // The node chosen says which registration is shown from now on.
        Cur_DJH = DJH_Of_Node(node);
        Show_Cur_DJH_On(node);
    } else {
        Set_Edit_Mode(1);
        Set_Toolbar_Button(QStringLiteral("DEL"), false);
        if (QAbstractButton *edit = form->Command2())
            edit->setEnabled(false);
    }
}

void TvmDataList_User_Select(QTreeWidgetItem *node)
{
    QTreeWidget *list = List();
    if (!list || !node)
        return;
    QTreeWidgetItem *shown = Opened_List_Node(list);
    if (DJ_Has_Unsaved_Edits()) {
        if (node == shown)
            return;  // the registration being edited: keep the edits
        const QString target = node->text(0);
        // The save works on the selected node, so the registration being
        // edited is selected again while the question runs.
        Select_Node_Silently(list, shown);
        if (!Confirm_Leave_DJ()) {
            Select_Node_Silently(list, Opened_List_Node(list));
            return;
        }
        node = Find_By_Text(list, target);
        if (!node)
            return;
    }
    if (list->currentItem() != node)
        Select_Node_Silently(list, node);
    TvmDataList_NodeClick(node);
}

void Connect_TvmDataList(QTreeWidget *list)
{
    QObject::connect(list, &QTreeWidget::itemClicked, list,
                     [](QTreeWidgetItem *item, int) { TvmDataList_User_Select(item); });
    // Keyboard moves; a mouse press is followed by itemClicked. A list
    // without a current node gets one when it takes the focus: that opens
    // nothing.
    QObject::connect(list, &QTreeWidget::currentItemChanged, list,
                     [](QTreeWidgetItem *current, QTreeWidgetItem *previous) {
                         if (current && previous && QApplication::mouseButtons() == Qt::NoButton)
                             TvmDataList_User_Select(current);
                     });
}
