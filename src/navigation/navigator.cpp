#include "navigation/navigator.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "common/numbers.h"
#include "db/database.h"
#include "form/form_dj.h"
#include "form/form_host.h"
#include "form/new_tab.h"
#include "navigation/nav_lists.h"
#include "platform/msgbox.h"
#include "records/dj_commands.h"
#include "records/dj_show.h"
#include "records/frm_yyzy.h"
#include "records/record_globals.h"
#include "records/registration_list.h"
#include "services/globals.h"
#include "shell/frm_sysview.h"
#include "shell/window_hooks.h"

namespace {

std::function<void()> g_occupationOpener;
// Key of the region node whose registrations the record tree shows.
QString g_regionShown;
// The mode the panel was last laid out for (the store's plain list comes
// in through the layout as well).
QString g_laidOutMode;
// The selector was put on its first mode by the window's loading and the
// rebuild that choice runs is left to the loading step.
bool g_firstModePending = false;

QTreeWidget *Tvm()
{
    NewTab *form = NewTab_If_Loaded();
    return form ? form->TvmDataList() : nullptr;
}

QTreeWidget *Tv()
{
    NewTab *form = NewTab_If_Loaded();
    return form ? form->TvDataList() : nullptr;
}

// Runs a builder; a database error (a damaged or foreign database) is shown
// in the error box and leaves the tree empty.
template <typename Build>
void Guarded(Build build)
{
    try {
        build();
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
    }
}

void Clear_Tree(QTreeWidget *tree)
{
    const QSignalBlocker block(tree);
    tree->clear();
}

void Layout(bool twoTrees)
{
    NewTab *form = NewTab_If_Loaded();
    if (!form)
        return;
    Clear_Tree(form->TvDataList());
    // The single list is filled right after this layout, and its fill
    // replaces the nodes itself (the number list keeps them when they are
    // what it would make); the list beside the region tree waits for a
    // county.
    if (twoTrees)
        Clear_Tree(form->TvmDataList());
    form->Lay_Out_Lists(twoTrees);
    g_laidOutMode = form->cobNavigate()->currentText();
}

void Lock_For_Region_Click()
{
    Set_Toolbar_Button(QStringLiteral("DEL"), false);
    if (NewTab *form = NewTab_If_Loaded())
        if (QPushButton *edit = form->Command2())
            edit->setEnabled(false);
    Set_Edit_Mode(1);
}

QTreeWidgetItem *Find_Key(QTreeWidget *tree, const QString &key)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, Node_Key_Role).toString() == key)
            return *it;
    return nullptr;
}

// --- Events of the panel ----------------------------------------------------

// A choice the user takes back (Cancel at the question about unsaved
// changes) puts the selector back on the mode the panel shows. A choice of
// the item already shown rebuilds as well: the user's choice always ends in
// activated(), which follows the change of index at once, if there is one,
// and is then not run a second time.
class Selector_Watch : public QObject {
public:
    explicit Selector_Watch(QComboBox *selector) : QObject(selector), selector_(selector)
    {
        QObject::connect(selector, &QComboBox::currentIndexChanged, this, [this](int index) {
            const int previous = shown_;
            shown_ = index;
            if (index < 0)
                return;
            if (previous < 0) {
                // The window's loading puts the selector on its first mode;
                // its loading step builds the list once for both
                // (Load_First_Mode).
                g_firstModePending = true;
                return;
            }
            changed_ = true;
            // A change made by code has no activated() after it.
            QTimer::singleShot(0, this, [this] { changed_ = false; });
            Chosen();
        });
        QObject::connect(selector, &QComboBox::activated, this, [this](int) {
            if (changed_) {
                changed_ = false;
                return;
            }
            Chosen();
        });
    }

private:
    void Chosen()
    {
        // Leaving a registration with unsaved changes asks first, as choosing
        // another registration does: a rebuild locks the form and drops them.
        if (!Confirm_Leave_DJ()) {
            const QSignalBlocker block(selector_);
            selector_->setCurrentIndex(selector_->findText(g_laidOutMode));
            return;
        }
        cobNavigate_Click();
    }

    QComboBox *selector_;
    bool changed_ = false;
    int shown_ = -1;
};

// The navigator's loading step. Putting the selector on its first mode
// rebuilds in that mode and opens Cur_DJH again, and Get_Data_All builds
// the same list: the list is built once here, with the same outcome (the
// registration last shown opened again and selected; the "..." node when
// there was none; the form emptied and locked when it has gone).
void Load_First_Mode()
{
    g_firstModePending = false;
    Get_Data_All();
}

void TvDataList_User_Select(QTreeWidgetItem *node)
{
    QTreeWidget *tree = Tv();
    if (!tree || !node)
        return;
    if (DJ_Has_Unsaved_Edits()) {
        // A region click locks the form, which drops unsaved changes: ask
        // first, with the region shown so far still selected.
        const QString key = node->data(0, Node_Key_Role).toString();
        Select_Node_Silently(tree, Find_Key(tree, g_regionShown));
        if (!Confirm_Leave_DJ())
            return;
        // The save may have rebuilt the trees.
        tree = Tv();
        node = tree ? Find_Key(tree, key) : nullptr;
        if (!node)
            return;
        Select_Node_Silently(tree, node);
    }
    TvDataList_NodeClick(node);
}

// Sizes a tree's column to its texts once after a batch of changes. A
// header that resizes to its contents by itself measures up to a thousand
// rows on every change of any node's data and on selections after a
// change; a tree of tens of thousands of registrations then spends most of
// a click measuring. Only changes that can change a width count here: nodes
// added or removed, a text changed, a branch opened or closed.
class Column_Fitter : public QObject {
public:
    explicit Column_Fitter(QTreeWidget *tree) : QObject(tree), tree_(tree)
    {
        tree->header()->setSectionResizeMode(0, QHeaderView::Interactive);
        QAbstractItemModel *model = tree->model();
        const auto schedule = [this] { Schedule(); };
        connect(model, &QAbstractItemModel::rowsInserted, this, schedule);
        connect(model, &QAbstractItemModel::rowsRemoved, this, schedule);
        connect(model, &QAbstractItemModel::modelReset, this, schedule);
        connect(model, &QAbstractItemModel::layoutChanged, this, schedule);
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
                    if (roles.isEmpty() || roles.contains(Qt::DisplayRole) || roles.contains(Qt::FontRole)
                        || roles.contains(Qt::DecorationRole))
                        Schedule();
                });
        connect(tree, &QTreeWidget::itemExpanded, this, schedule);
        connect(tree, &QTreeWidget::itemCollapsed, this, schedule);
        Schedule();
    }

private:
    void Schedule()
    {
        if (pending_)
            return;
        pending_ = true;
        QMetaObject::invokeMethod(
            this, [this] { Fit(); }, Qt::QueuedConnection);
    }
    void Fit()
    {
        pending_ = false;
        tree_->resizeColumnToContents(0);
    }

    QTreeWidget *tree_;
    bool pending_ = false;
};

void Connect_Panel(NewTab &form)
{
    new Selector_Watch(form.cobNavigate());
    for (QTreeWidget *tree : {form.TvDataList(), form.TvmDataList()}) {
        tree->setUniformRowHeights(true);
        // Whole texts with a horizontal scroll bar, as a tree view shows them:
        // elided numbers would be unreadable and look like the "..." node.
        tree->header()->setStretchLastSection(false);
        new Column_Fitter(tree);
    }

    QTreeWidget *regions = form.TvDataList();
    QObject::connect(regions, &QTreeWidget::itemClicked, regions,
                     [](QTreeWidgetItem *item, int) { TvDataList_User_Select(item); });
    // Keyboard moves; a mouse press is followed by itemClicked.
    QObject::connect(regions, &QTreeWidget::currentItemChanged, regions,
                     [](QTreeWidgetItem *current, QTreeWidgetItem *previous) {
                         if (current && previous && QApplication::mouseButtons() == Qt::NoButton)
                             TvDataList_User_Select(current);
                     });

    QTreeWidget *records = form.TvmDataList();
    Connect_TvmDataList(records);
    QObject::connect(records, &QTreeWidget::itemDoubleClicked, records,
                     [](QTreeWidgetItem *, int) { TvmDataList_DblClick(); });
}

}  // namespace

QString Mode_Djh() { return QStringLiteral("登记号"); }
QString Mode_Region_Djh() { return QStringLiteral("行政区-->登记号"); }
QString Mode_Region_Ks() { return QStringLiteral("行政区-->矿山"); }
QString Mode_Ks_Djh() { return QStringLiteral("矿山-->登记号"); }

QString Current_Mode()
{
    NewTab *form = NewTab_If_Loaded();
    return form ? form->cobNavigate()->currentText() : QString();
}

void reset_list_layout() { Layout(false); }
void Two_Tree_Layout() { Layout(true); }

void load_djh_list(const Query_Filter &filter)
{
    reset_list_layout();
    if (QTreeWidget *tree = Tvm())
        Guarded([&] { Fill_Djh_List(tree, filter); });
}

void load_xzq_tree(const Query_Filter &filter)
{
    Two_Tree_Layout();
    g_regionShown.clear();
    if (QTreeWidget *tree = Tv())
        Guarded([&] { Fill_Region_Tree(tree, filter); });
}

void load_xzq_djh_list(const QString &code, const Query_Filter &filter)
{
    if (QTreeWidget *tree = Tvm())
        Guarded([&] { Fill_Region_Djh_List(tree, code, filter); });
}

void load_ks_tree(const QString &code, const Query_Filter &filter)
{
    if (QTreeWidget *tree = Tvm())
        Guarded([&] { Fill_Ks_Tree(tree, &code, filter); });
}

void load_ks_tree_all(const Query_Filter &filter)
{
    reset_list_layout();
    if (QTreeWidget *tree = Tvm())
        Guarded([&] { Fill_Ks_Tree(tree, nullptr, filter); });
}

void positionXZQ(const QString &djh)
{
    QTreeWidget *tree = Tv();
    // No region to select (also after a failed build, which has been
    // reported once already).
    if (!tree || tree->topLevelItemCount() == 0)
        return;
    QVariant code;
    try {
        Count_Navigator_Query();
        const Recordset r = DB_Conn->Query(QStringLiteral("SELECT 行政区代码 FROM 停办 WHERE 登记号 = ?"), {djh});
        if (r.Eof())
            return;
        code = r.Value(0);
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
        return;
    }
    const double value = code.isNull() ? 0.0 : code.toDouble();
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QTreeWidgetItem *node = *it;
        if (Val(node->data(0, Node_Key_Role).toString().right(6)) != value)
            continue;
        Select_Node_Silently(tree, node);
        g_regionShown = node->data(0, Node_Key_Role).toString();
        const QString text = Num_Text(value);
        const QString mode = Current_Mode();
        if (mode == Mode_Region_Djh())
            load_xzq_djh_list(text);
        else if (mode == Mode_Region_Ks())
            load_ks_tree(text);
        return;
    }
}

void cobNavigate_Click()
{
    if (!NewTab_If_Loaded())
        return;
    // The form is locked while the navigator is rebuilt; a registration the
    // form shows as stored is opened again as it is, and locking it would
    // only make every box change twice.
    if (!Shows_Cur_DJH_As_Read())
        Set_Edit_Mode(1);
    const QString mode = Current_Mode();
    if (mode == Mode_Djh()) {
        Guarded([] { navigate_djh(); });
    } else if (mode == Mode_Region_Djh() || mode == Mode_Region_Ks()) {
        load_xzq_tree();
        positionXZQ(Cur_DJH);
    } else if (mode == Mode_Ks_Djh()) {
        load_ks_tree_all();
    } else {
        return;
    }
    Open_Cur_DJH();
}

void Data_All_Refresh()
{
    QTreeWidget *records = Tvm();
    if (!records)
        return;
    const QString mode = Current_Mode();
    if (mode == Mode_Djh()) {
        Clear_Tree(records);
        load_djh_list();
    } else if (mode == Mode_Ks_Djh()) {
        Clear_Tree(records);
        load_ks_tree_all();
    } else if (mode == Mode_Region_Djh() || mode == Mode_Region_Ks()) {
        Clear_Tree(records);
        Clear_Tree(Tv());
        load_xzq_tree();
    }
}

void Swap_Node_Text()
{
    QTreeWidget *records = Tvm();
    if (!records || records->isHidden())
        return;
    const QString mode = Current_Mode();
    if (mode == Mode_Region_Djh() || mode == Mode_Djh())
        return;
    Swap_Node_Texts(records);
}

void TvDataList_NodeClick(QTreeWidgetItem *node)
{
    if (!NewTab_If_Loaded() || !node)
        return;
    Lock_For_Region_Click();
    const QString key = node->data(0, Node_Key_Role).toString();
    if (!key.startsWith(QLatin1Char('C')))
        return;
    g_regionShown = key;
    const QString code = key.mid(1);
    const QString mode = Current_Mode();
    if (mode == Mode_Region_Djh())
        load_xzq_djh_list(code);
    else if (mode == Mode_Region_Ks())
        load_ks_tree(code);
    // The status bar counts the registrations of the county's list.
    Show_Node_Count();
}

void TvmDataList_DblClick()
{
    QTreeWidget *records = Tvm();
    QTreeWidgetItem *node = records ? records->currentItem() : nullptr;
    if (!node || node->text(0) != New_Record_Node_Text())
        return;
    if (g_occupationOpener) {
        g_occupationOpener();
        return;
    }
    Show_Frm_Yyzy(NewTab_If_Loaded());
}

void Set_Occupation_Opener(std::function<void()> open) { g_occupationOpener = std::move(open); }

void Attach_Navigator()
{
    Add_NewTab_Step(NewTab_Step::Created, [](NewTab &form) { Connect_Panel(form); });
    Add_NewTab_Step(NewTab_Step::Navigator, [](NewTab &) { Guarded([] { Load_First_Mode(); }); });
    Store_Parts().Single_List_Layout = [] { reset_list_layout(); };
    Set_Swap_Node_Text_Hook([] { Swap_Node_Text(); });
    Form_Hooks().cobNavigate_Click = [] { cobNavigate_Click(); };
}
