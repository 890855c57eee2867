#include "navigation/query_region_tree.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QMouseEvent>

#include "db/database.h"
#include "platform/msgbox.h"
#include "shell/field_conversion.h"
#include "shell/globals.h"

namespace {

constexpr int Key_Role = Qt::UserRole + 1;

void Show_Db_Error(const Db_Error &e) { Show_Error_Box(e.Number, e.Source, e.Description); }

} // namespace

Query_Region_Tree::Query_Region_Tree(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("TreeView2"));
    setColumnCount(1);
    header()->hide();
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    // A double click hides the picker; it does not fold the node first.
    setExpandsOnDoubleClick(false);
    connect(this, &QTreeWidget::itemExpanded, this, &Query_Region_Tree::Expand_Node);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int) { Node_Click(item); });
}

QTreeWidgetItem *Query_Region_Tree::Node(const QString &key) const { return keys_.value(key, nullptr); }

QString Query_Region_Tree::Key_Of(const QTreeWidgetItem *node)
{
    return node ? node->data(0, Key_Role).toString() : QString();
}

QTreeWidgetItem *Query_Region_Tree::Add_Node(QTreeWidgetItem *parent, const QString &key, const QString &text)
{
    // Keys are unique; a code listed twice is shown once.
    if (keys_.contains(key))
        return nullptr;
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, text);
    item->setData(0, Key_Role, key);
    keys_.insert(key, item);
    return item;
}

void Query_Region_Tree::Load_Xzq_Picker()
{
    clear();
    keys_.clear();
    // Province_Code 0 gives "0", which no code begins with: an empty tree.
    const QString province = QString::number(Province_Code).left(2);
    Recordset rs;
    try {
        rs = DB_Conn->Query(QStringLiteral("SELECT DM, MC FROM cb08 WHERE substr(DM, -2) = '00' AND substr(DM, 1, 2) = ? "
                                           "ORDER BY DM"),
                            {province});
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
        return;
    }
    int running = 0;
    for (; !rs.Eof(); rs.Move_Next()) {
        const QString code = Get_Field_Str(rs.Field(0));
        if (code.startsWith(QLatin1String("20")) || code.startsWith(QLatin1String("30")))
            continue;
        const QString name = Get_Field_Str(rs.Field(1));
        if (code.endsWith(QLatin1String("0000"))) {
            if (!code.startsWith(QLatin1String("10")))
                Add_Node(nullptr, QStringLiteral("A") + code.left(2), name);
            continue;
        }
        // A city whose province has no node (a province beginning with "10",
        // or one missing from cb08) is left out: it has nowhere to hang.
        QTreeWidgetItem *parent = Node(QStringLiteral("A") + code.left(2));
        if (!parent)
            continue;
        if (QTreeWidgetItem *city = Add_Node(parent, QStringLiteral("B") + code.left(4), name))
            Add_Node(city, QStringLiteral("C") + QString::number(running++), Placeholder_Text());
    }
}

void Query_Region_Tree::Expand_Node(QTreeWidgetItem *node)
{
    if (!node || node->childCount() == 0 || node->child(0)->text(0) != Placeholder_Text())
        return;
    const QString city = Key_Of(node).mid(1);
    try {
        Recordset rs = DB_Conn->Query(QStringLiteral("SELECT DM, MC FROM cb08 WHERE substr(DM, -2) <> '00' "
                                                     "AND substr(DM, 1, 4) = ? ORDER BY DM"),
                                      {city});
        // The placeholder goes only once the counties have been read, so that
        // a failed read can be tried again.
        QTreeWidgetItem *placeholder = node->child(0);
        keys_.remove(Key_Of(placeholder));
        delete placeholder;
        for (; !rs.Eof(); rs.Move_Next())
            Add_Node(node, QStringLiteral("C") + Get_Field_Str(rs.Field(0)), Get_Field_Str(rs.Field(1)));
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
    }
}

void Query_Region_Tree::Node_Click(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // A placeholder (left by a failed read) stands for no region.
    const QString key = Key_Of(node).trimmed();
    // A placeholder (left by a failed read) stands for no region: its key
    // carries a running number, not a six-digit code.
    if (node->text(0) == Placeholder_Text() && key.startsWith(QLatin1Char('C')) && key.size() != 7)
        return;
    emit Picked(key.mid(1));
}

void Query_Region_Tree::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    if (currentItem())
        hide();
}

void Query_Region_Tree::focusOutEvent(QFocusEvent *event)
{
    QTreeWidget::focusOutEvent(event);
    // A pop-up of the tree's own keeps it open.
    if (event->reason() != Qt::PopupFocusReason)
        hide();
}
