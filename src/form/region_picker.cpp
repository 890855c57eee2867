#include "form/region_picker.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include "common/text.h"
#include "db/database.h"
#include "form/field_rules.h"
#include "form/form_host.h"
#include "form/new_tab.h"
#include "form/text_box.h"
#include "platform/msgbox.h"
#include "platform/twips.h"
#include "records/registration_list.h"
#include "services/field_conversion.h"
#include "services/globals.h"
#include "shell/frm_para.h"

namespace {

constexpr int Picker_Height = 2000;  // twips
const QString Placeholder_Text = QStringLiteral("NULL");

std::function<void()> &Para_Dialog()
{
    static std::function<void()> open;
    return open;
}

void Open_Para_Dialog()
{
    if (Para_Dialog())
        Para_Dialog()();
    else
        Show_FrmPara();
}

// The picker's state on one window: the nodes by key, the running number of
// the placeholders, and a count of rebuilds, so that a load interrupted by
// a rebuild (events are handled while the tree fills) stops.
class Region_Picker : public QObject {
public:
    explicit Region_Picker(NewTab &form) : QObject(&form), form_(&form)
    {
        setObjectName(QStringLiteral("Region_Picker"));
    }

    void Attach();
    void Load();
    void Expand(QTreeWidgetItem *node);
    void Node_Click(QTreeWidgetItem *node);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTreeWidgetItem *Add(QTreeWidgetItem *parent, const QString &key, const QString &text);

    QPointer<NewTab> form_;
    // The tree this picker watches, compared by address only: its focus may
    // be lost while the window is being destroyed.
    const QObject *tree_ = nullptr;
    QHash<QString, QTreeWidgetItem *> nodes_;
    int running_ = 0;
    int generation_ = 0;
};

Region_Picker *Picker_Of(NewTab &form)
{
    return static_cast<Region_Picker *>(
        form.findChild<QObject *>(QStringLiteral("Region_Picker"), Qt::FindDirectChildrenOnly));
}

QString Code_Of(const QTreeWidgetItem *node) { return Region_Node_Key(node).mid(1); }

QTreeWidgetItem *Region_Picker::Add(QTreeWidgetItem *parent, const QString &key, const QString &text)
{
    auto *node = new QTreeWidgetItem(QStringList{text});
    node->setData(0, Node_Key_Role, key);
    if (parent)
        parent->addChild(node);
    else
        form_->TreeView2()->addTopLevelItem(node);
    nodes_.insert(key, node);
    return node;
}

void Region_Picker::Load()
{
    QPointer<QTreeWidget> tree = form_ ? form_->TreeView2() : nullptr;
    if (!tree)
        return;
    tree->clear();
    nodes_.clear();
    running_ = 0;
    const int generation = ++generation_;
    if (!DB_Conn || !DB_Conn->Is_Open())
        return;

    const QString p = QString::number(Province_Code).left(2);
    Recordset rs;
    try {
        rs = DB_Conn->Query(QStringLiteral("SELECT * FROM cb08 WHERE substr(DM, -2) = '00' AND substr(DM, 1, 2) = ? "
                                           "ORDER BY DM"),
                            {p});
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
        return;
    }
    const QPointer<Region_Picker> self(this);
    for (; !rs.Eof(); rs.Move_Next()) {
        QString d, name;
        try {
            d = Get_Field_Str(rs.Field(QStringLiteral("DM")));
            name = Get_Field_Str(rs.Field(QStringLiteral("MC")));
        } catch (const Db_Error &e) {
            Show_Db_Error(e);
            return;
        }
        const QString two = d.left(2);
        if (two == QLatin1String("20") || two == QLatin1String("30"))
            continue;
        if (d.endsWith(QLatin1String("0000"))) {
            // A province coded 10 gets no root; its cities stand alone.
            if (two != QLatin1String("10"))
                Add(nullptr, QStringLiteral("A") + two, name);
        } else {
            // A city: under its province, or alone when the province has
            // no root.
            QTreeWidgetItem *province = nodes_.value(QStringLiteral("A") + two);
            QTreeWidgetItem *city = Add(province, QStringLiteral("B") + d.left(4), name);
            Add(city, QStringLiteral("C") + QString::number(running_), Placeholder_Text);
            ++running_;
            // The cities show at once under their province.
            if (province && !province->isExpanded())
                province->setExpanded(true);
        }
        // The window stays responsive while the tree fills.
        QApplication::processEvents();
        if (!self || !tree || generation != generation_)
            return;
    }
}

void Region_Picker::Expand(QTreeWidgetItem *node)
{
    if (!node || node->childCount() == 0 || node->child(0)->text(0) != Placeholder_Text)
        return;  // the province, or a city already expanded
    nodes_.remove(Region_Node_Key(node->child(0)));
    delete node->takeChild(0);
    if (!DB_Conn || !DB_Conn->Is_Open())
        return;
    try {
        Recordset rs = DB_Conn->Query(QStringLiteral("SELECT * FROM cb08 WHERE substr(DM, -2) <> '00' "
                                                     "AND substr(DM, 1, 4) = ? ORDER BY DM"),
                                      {Code_Of(node)});
        for (; !rs.Eof(); rs.Move_Next())
            Add(node, QStringLiteral("C") + Get_Field_Str(rs.Field(QStringLiteral("DM"))),
                Get_Field_Str(rs.Field(QStringLiteral("MC"))));
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
    }
}

void Region_Picker::Node_Click(QTreeWidgetItem *node)
{
    if (!node || !form_ || node->childCount() > 0 || Region_Node_Key(node).startsWith(QLatin1Char('A')))
        return;
    Text_Box *box = form_->Kn2Data(1);
    if (!box)
        return;
    // The pick is held to the box's six characters as typing is: a county
    // writes its code, a city its four digits and two blanks.
    const QPointer<Text_Box> alive(box);
    box->Set_Typed_Text(VB_Trim(Code_Of(node)) + QStringLiteral("   "));
    if (alive)
        box->setCursorPosition(box->text().size());
}

bool Region_Picker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == tree_ && watched->isWidgetType() && form_) {
        auto *tree = static_cast<QWidget *>(watched);
        Text_Box *box = form_->Kn2Data(1);
        const bool boxUsable = box && box->isEnabled() && box->isVisibleTo(form_);
        const QWidget *focus = QApplication::focusWidget();
        // (The tree itself is hidden, not the page or window around it.)
        if (event->type() == QEvent::Hide && tree->isHidden() && boxUsable && focus
            && (focus == tree || tree->isAncestorOf(focus))) {
            // The tree closes with the focus in it (a pick that built the
            // number, a double click, Esc): the focus goes back to the box
            // the tree belongs to, not along the window's focus chain, which
            // leads past the hidden pages to the navigator.
            box->setFocus(Qt::OtherFocusReason);
        } else if (event->type() == QEvent::KeyPress && boxUsable) {
            const auto *key = static_cast<QKeyEvent *>(event);
            const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
            if (plain && key->key() == Qt::Key_Escape) {
                tree->hide();
                return true;
            }
            if (plain
                && (key->key() == Qt::Key_Backtab
                    || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier)))) {
                box->setFocus(Qt::OtherFocusReason);  // back to the box, which closes the tree
                return true;
            }
            if (plain && key->key() == Qt::Key_Tab) {
                Move_Focus(box->editor(), true);  // on to the box after it
                return true;
            }
        }
    }
    if (event->type() == QEvent::FocusOut && watched == tree_ && watched->isWidgetType()) {
        // Losing the focus to another control closes the tree; a message box
        // or another window taking the activation does not.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            static_cast<QWidget *>(watched)->hide();
    }
    return QObject::eventFilter(watched, event);
}

void Region_Picker::Attach()
{
    NewTab &form = *form_;
    QTreeWidget *tree = form.TreeView2();
    if (QPushButton *button = form.Command7()) {
        QPointer<NewTab> target(&form);
        connect(button, &QPushButton::clicked, this, [target] {
            if (target)
                Command7_Click(*target);
        });
    }
    if (!tree)
        return;
    // Whole names with a horizontal scroll bar, as a tree view shows them:
    // the tree is only as wide as the box and its button.
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tree->setIndentation(Px(225));
    tree_ = tree;
    tree->installEventFilter(this);
    connect(tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *node) { Expand(node); });
    connect(tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { Node_Click(node); });
    connect(tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *node) {
        // A double click on a node with children only expands or collapses it.
        if (form_ && node && node->childCount() == 0)
            form_->TreeView2()->hide();
    });
}

}  // namespace

QString Region_Node_Key(const QTreeWidgetItem *node)
{
    return node ? node->data(0, Node_Key_Role).toString() : QString();
}

void Command7_Click(NewTab &form)
{
    const QPointer<NewTab> alive(&form);
    if (Province_Code == 0)
        Open_Para_Dialog();  // whatever it ends with, the opening goes on
    if (!alive)
        return;
    QTreeWidget *tree = form.TreeView2();
    Text_Box *box = form.Kn2Data(1);
    if (!tree || !box)
        return;
    const QPushButton *button = form.Command7();
    // Right under the box, as wide as the box and its button.
    QWidget *page = tree->parentWidget();
    const QPoint at =
        !page || box->parentWidget() == page ? box->pos() : page->mapFromGlobal(box->mapToGlobal(QPoint()));
    tree->setGeometry(at.x(), at.y() + box->height(), box->width() + (button ? button->width() : 0), Px(Picker_Height));
    tree->show();
    tree->raise();
    Load_Xzq_Picker(form);
}

void Detach_Region_Picker(NewTab &form)
{
    // Its filter and connections read the window's controls: they end here,
    // before the window's members and controls go.
    delete Picker_Of(form);
}

void Load_Xzq_Picker(NewTab &form)
{
    if (Region_Picker *picker = Picker_Of(form))
        picker->Load();
}

void TreeView2_Expand(NewTab &form, QTreeWidgetItem *node)
{
    if (Region_Picker *picker = Picker_Of(form))
        picker->Expand(node);
}

void TreeView2_NodeClick(NewTab &form, QTreeWidgetItem *node)
{
    if (Region_Picker *picker = Picker_Of(form))
        picker->Node_Click(node);
}

void Install_Region_Picker(NewTab &form)
{
    if (Picker_Of(form))
        return;
    auto *picker = new Region_Picker(form);
    picker->Attach();
}

void Attach_Region_Picker()
{
    Add_NewTab_Step(NewTab_Step::Created, [](NewTab &form) { Install_Region_Picker(form); });
}

void Set_Region_Picker_Para_Dialog(std::function<void()> open) { Para_Dialog() = std::move(open); }
