#include "navigation/query_region_tree.h"

#include "db/database.h"
#include "platform/msgbox.h"
#include "services/field_conversion.h"
#include "services/globals.h"

Query_Region_Tree::Query_Region_Tree(QWidget *parent) : Region_Key_Tree(parent)
{
    connect(this, &QTreeWidget::itemExpanded, this, &Query_Region_Tree::Expand_Node);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int) { Node_Click(item); });
}

void Query_Region_Tree::Load_Xzq_Picker()
{
    Clear_Nodes();
    // Province_Code 0 gives "0", which no code begins with: an empty tree.
    const QString province = QString::number(Province_Code).left(2);
    Recordset rs;
    try {
        rs = DB_Conn->Query(
            QStringLiteral("SELECT DM, MC FROM cb08 WHERE substr(DM, -2) = '00' AND substr(DM, 1, 2) = ? "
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
        Remove_Node(node->child(0));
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
    const QString key = Key_Of(node).trimmed();
    // A placeholder (left by a failed read) stands for no region: its key
    // carries a running number, not a six-digit code.
    if (node->text(0) == Placeholder_Text() && key.startsWith(QLatin1Char('C')) && key.size() != 7)
        return;
    emit Picked(key.mid(1));
}
