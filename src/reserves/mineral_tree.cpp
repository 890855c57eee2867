/*
 * Fills a code tree on demand and turns a click on a leaf into a pick. Load_Kclb_Tree puts in the
 * upper levels; after that the itemExpanded signal drives Expand_Node, which chooses between
 * Load_Minerals and Load_Objects by the first child. The node keys carry the state between these
 * steps: the two lower loaders cut the code for their query out of a key, and Node_Click cuts the
 * picked codes out of the same keys. The key layout and the cutting must therefore change
 * together.
 */
#include "reserves/mineral_tree.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QMouseEvent>

#include "db/database.h"
#include "platform/msgbox.h"
#include "services/code_lookup.h"
#include "services/field_conversion.h"
#include "services/globals.h"

namespace {

// With both units it gives "metal/ore", with one just that unit without a slash, and with none an
// empty string.
QString Unit_Text(const QString &metal, const QString &ore)
{
    if (!metal.isEmpty() && !ore.isEmpty())
        return metal + QLatin1Char('/') + ore;
    return !metal.isEmpty() ? metal : ore;
}

}  // namespace

Mineral_Code_Tree::Mineral_Code_Tree(QWidget *parent, Connection *conn) : Keyed_Tree(parent), conn_(conn)
{
    setObjectName(QStringLiteral("TreeView1"));
    connect(this, &QTreeWidget::itemExpanded, this, &Mineral_Code_Tree::Expand_Node);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int) { Node_Click(item); });
}

// DB_Conn is looked up at each call rather than kept at construction, so it need only be open by
// the time the tree reads.
Connection &Mineral_Code_Tree::Conn() const { return conn_ ? *conn_ : *DB_Conn; }

void Mineral_Code_Tree::Load_Kclb_Tree()
{
    Clear_Nodes();
    Recordset rs;
    try {
        rs = Conn().Query(QStringLiteral("SELECT DISTINCT 矿产类别 FROM cb06 ORDER BY 矿产类别"));
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
        return;
    }
    // The root is added only after the query has succeeded.
    QTreeWidgetItem *root = Add_Node(nullptr, QStringLiteral("A"), QStringLiteral("矿产类别"));
    int running = 0;
    for (; !rs.Eof(); rs.Move_Next()) {
        const QString category = Get_Field_Str(rs.Field(0));
        if (category.isEmpty())
            continue;
        if (running == 0)
            root->setExpanded(true);
        // A failed name lookup costs only the text: the category still gets its node, with an
        // empty name, and the loop goes on.
        QString name;
        try {
            name = Get_Code_Name(Conn(), qint32(category.toLongLong()));
        } catch (const Db_Error &e) {
            Show_Db_Error(e);
        }
        // The running number keeps the placeholder keys apart: the first is "C0", the next "C1".
        if (QTreeWidgetItem *node = Add_Node(root, QStringLiteral("B") + category, name))
            Add_Node(node, QStringLiteral("C") + QString::number(running++), Category_Placeholder());
    }
}

void Mineral_Code_Tree::Expand_Node(QTreeWidgetItem *node)
{
    if (!node || node->childCount() == 0)
        return;
    // Once a level is loaded its first child is a real node, so expanding the node again matches
    // neither text and queries nothing.
    const QString first = node->child(0)->text(0);
    if (first == Category_Placeholder())
        Load_Minerals(node);
    else if (first == Mineral_Placeholder())
        Load_Objects(node);
}

void Mineral_Code_Tree::Load_Minerals(QTreeWidgetItem *category)
{
    // The placeholder goes only once the level has been read, so that a
    // failed read can be tried again.
    const qint32 code = qint32(Key_Of(category).right(5).toLongLong());
    Recordset rs;
    try {
        rs = Conn().Query(QStringLiteral("SELECT 矿产代码, 矿产名称 FROM cb06 WHERE 矿产类别 = ? ORDER BY 矿产代码"),
                          {code});
        Remove_Node(category->child(0));
        // A mineral can have several rows in cb06. They arrive sorted by code, so comparing with
        // the row before is enough to drop repeats; the starting value "0" also drops rows with
        // code 0.
        QString previous = QStringLiteral("0");
        for (; !rs.Eof(); rs.Move_Next()) {
            const QString mineral = Get_Field_Str(rs.Field(QStringLiteral("矿产代码")));
            if (mineral == previous)
                continue;
            previous = mineral;
            QTreeWidgetItem *node =
                Add_Node(category, QStringLiteral("C") + mineral, Get_Field_Str(rs.Field(QStringLiteral("矿产名称"))));
            // Only such a mineral gets a child. One without stays a leaf, which Node_Click takes
            // as a pick at once.
            if (node && Has_Many_Tjdx(Conn(), qint32(mineral.toLongLong())))
                Add_Node(node, QStringLiteral("D") + mineral, Mineral_Placeholder());
        }
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
    }
}

void Mineral_Code_Tree::Load_Objects(QTreeWidgetItem *mineral)
{
    const QString code = Key_Of(mineral).right(5);
    try {
        Recordset rs = Conn().Query(QStringLiteral("SELECT 矿产代码, 统计对象, 金属量单位, 矿石量单位, 计算对象名称 "
                                                   "FROM cb06 WHERE 矿产代码 = ? ORDER BY rowid"),
                                    {qint32(code.toLongLong())});
        Remove_Node(mineral->child(0));
        for (; !rs.Eof(); rs.Move_Next()) {
            const QString object = Get_Field_Str(rs.Field(QStringLiteral("统计对象")));
            const QString text = Get_Field_Str(rs.Field(QStringLiteral("计算对象名称"))) + QStringLiteral("  ")
                                 + Unit_Text(Get_Field_Str(rs.Field(QStringLiteral("金属量单位"))),
                                             Get_Field_Str(rs.Field(QStringLiteral("矿石量单位"))));
            // No separator stands between the parts: code 12345 with object 2 gives "D123452",
            // which Node_Click splits by position.
            Add_Node(mineral, QStringLiteral("D") + code + object, text);
        }
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
    }
}

bool Mineral_Code_Tree::Node_Click(QTreeWidgetItem *node)
{
    // The root and nodes that still have children only open or close; they are never picks.
    if (!node || !node->parent() || node->childCount() > 0)
        return false;
    // A placeholder left by a failed read is no pick.
    if (node->text(0) == Category_Placeholder() || node->text(0) == Mineral_Placeholder())
        return false;
    const QString key = Key_Of(node).trimmed();
    Mineral_Pick pick;
    pick.Node_Text = node->text(0);
    if (key.startsWith(QLatin1Char('C'))) {
        pick.Mineral_Code = qint32(key.right(5).trimmed().toLongLong());
        pick.Mineral_Text = node->text(0);
    } else if (key.startsWith(QLatin1Char('D'))) {
        pick.Mineral_Code = qint32(Key_Of(node->parent()).trimmed().right(5).toLongLong());
        // Skips the letter and five digits of code, so "D123452" gives 2.
        pick.Stat_Object = qint16(key.mid(6).toInt());
        pick.Is_Stat_Object = true;
        pick.Mineral_Text = node->parent()->text(0);
    } else {
        return false;
    }
    hide();
    emit Picked(pick);
    return true;
}

void Mineral_Code_Tree::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The base class handles the event first, while the tree is still visible.
    QTreeWidget::mouseDoubleClickEvent(event);
    hide();
}

void Mineral_Code_Tree::focusOutEvent(QFocusEvent *event)
{
    QTreeWidget::focusOutEvent(event);
    // A pop-up of the tree's own (its scroll bar menu) keeps it open.
    if (event->reason() != Qt::PopupFocusReason)
        hide();
}
