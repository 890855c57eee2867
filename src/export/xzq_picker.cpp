/*
 * Fills a drop-down tree with the region codes a database uses and copies a clicked region's code
 * and name into two text boxes. Each code becomes a path of up to three keyed nodes, while the
 * picker owns the controls, runs the fill and decides when the tree shows. A node click passes
 * from the tree's signal to Node_Click. The fill lets events through between codes, so a nested
 * Fill only leaves its connection and a restart flag for the running one.
 */
#include "export/xzq_picker.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

#include "common/numbers.h"
#include "db/database.h"
#include "platform/msgbox.h"
#include "platform/twips.h"
#include "services/field_conversion.h"
#include "services/globals.h"

// ---------------------------------------------------------------------------
// The tree

Xzq_Tree::Xzq_Tree(QWidget *parent) : Region_Key_Tree(parent)
{
    // A double click hides the tree whichever node is selected.
    Set_Double_Click_Needs_Node(false);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int) { emit Node_Clicked(item); });
}

void Xzq_Tree::Add_Code(const QString &code, const Name_Of &name)
{
    // The letter keeps the levels apart: 110105 gives A11, B1101 and C110105, and even a short
    // code such as 11 gives three different keys.
    const QString pKey = QStringLiteral("A") + code.left(2);
    const QString cKey = QStringLiteral("B") + code.left(4);
    const QString kKey = QStringLiteral("C") + code;
    QTreeWidgetItem *province = Node(pKey);
    if (!province) {
        // Upper levels are named by the code padded with zeros to six digits, so 110105 asks for
        // 110000 here and 110100 for its city.
        province = Add_Node(nullptr, pKey, name(code.left(2) + QStringLiteral("0000")));
        province->setExpanded(true);
    }
    QTreeWidgetItem *city = Node(cKey);
    if (!city)
        city = Add_Node(province, cKey, name(code.left(4) + QStringLiteral("00")));
    // A code that occurs twice adds nothing the second time.
    if (!Node(kKey))
        Add_Node(city, kKey, name(code));
}

void Xzq_Tree::Build(const QStringList &codes, const Name_Of &name)
{
    Clear_Nodes();
    for (const QString &code : codes)
        Add_Code(code, name);
}

// ---------------------------------------------------------------------------
// The picker

Xzq_Picker::Xzq_Picker(QDialog *dialog, QGroupBox *frame, QPoint treeTopLeftTwips) : QObject(dialog), dialog_(dialog)
{
    for (int i = 0; i < 2; ++i) {
        text2_[i] = new QLineEdit(frame);
        text2_[i]->setObjectName(QStringLiteral("Text2_%1").arg(i));
        text2_[i]->setGeometry(Twips_Rect(150, i == 0 ? 270 : 600, 1245, 270));
    }
    command1_ = new QPushButton(QStringLiteral("..."), frame);
    command1_->setObjectName(QStringLiteral("Command1"));
    command1_->setGeometry(Twips_Rect(1410, 270, 465, 285));
    QFont small(QStringLiteral("宋体"));
    small.setPointSizeF(7.5);
    command1_->setFont(small);
    command1_->setFocusPolicy(Qt::TabFocus);
    option1_[0] = new QRadioButton(QStringLiteral("仅停办登记"), frame);
    option1_[0]->setGeometry(Twips_Rect(210, 1080, 1275, 195 + 60));
    option1_[1] = new QRadioButton(QStringLiteral("查明、占用、停办、压覆全部登记"), frame);
    option1_[1]->setGeometry(Twips_Rect(1620, 1080, 3255, 195 + 60));
    for (int i = 0; i < 2; ++i) {
        option1_[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        // clicked comes from the user's action and not from setChecked, so neither the default
        // below nor Set_Kinds emits Kind_Clicked.
        connect(option1_[i], &QRadioButton::clicked, this, [this, i] { emit Kind_Clicked(i); });
    }
    option1_[0]->setChecked(true);

    // Qt clips a child to its parent's area, so the tree hangs on the dialog to be able to drop
    // below the frame.
    tree_ = new Xzq_Tree(dialog);
    tree_->setGeometry(QRect(QPoint(Px(treeTopLeftTwips.x()), Px(treeTopLeftTwips.y())), QSize(Px(3435), Px(255))));
    tree_->hide();
    connect(command1_, &QPushButton::clicked, this, &Xzq_Picker::Command1_Click);
    connect(tree_, &Xzq_Tree::Node_Clicked, this, &Xzq_Picker::Node_Click);
    Hide_Tree_On_Click(dialog);
}

void Xzq_Picker::Fill_Used_Xzq_Picker() { Fill(*DB_Conn); }

// conn must stay alive until the running fill ends, not just until this call returns: only its
// address is kept, and an outer fill may still read from it.
void Xzq_Picker::Fill(Connection &conn)
{
    // A fill asked for while one runs (a kind button clicked, or another
    // source file accepted, while events are let through) is taken over by
    // the running fill, which starts again from the connection last given.
    next_ = &conn;
    if (filling_) {
        restart_ = true;
        return;
    }
    filling_ = true;
    // Events handled below may delete the dialog and this picker with it, so no member may be
    // touched after them until alive has been tested.
    QPointer<Xzq_Picker> alive(this);
    do {
        restart_ = false;
        Connection &source = *next_;
        const auto name = [&source](const QString &code) { return Get_Xzq_Mc(source, code); };
        tree_->Clear_Nodes();
        try {
            // Kinds() is read again on each pass, so a restart caused by a kind button uses the
            // new choice.
            const QStringList codes = Used_Xzq_Codes(source, Kinds());
            // One code at a time, letting the dialog's events through between
            // codes.
            for (const QString &code : codes) {
                tree_->Add_Code(code, name);
                QApplication::processEvents();
                if (!alive)
                    return;
                // Leaving the inner loop reaches the while test, and the next pass clears the
                // partly filled tree before reading again.
                if (restart_)
                    break;
            }
        } catch (const Db_Error &e) {
            // The nodes made so far stay; the dialog goes on.
            restart_ = false;
            // restart_ is cleared before this call, so a fill asked for while the error is showing
            // sets it again and still runs.
            Show_Db_Error(e);
            if (!alive)
                return;
        }
    } while (restart_);
    // Until this is reset, every Fill call only requests a restart.
    filling_ = false;
    next_ = nullptr;
}

void Xzq_Picker::Command1_Click()
{
    if (guard_ && !guard_())
        return;
    Show_Tree();
}

void Xzq_Picker::Show_Tree()
{
    // The constructor gives the tree a height of 255 twips, so the drop-down height is set here,
    // and raise() puts it above the sibling controls it overlaps.
    tree_->resize(tree_->width(), Px(1800));
    tree_->raise();
    tree_->show();
}

void Xzq_Picker::Hide_Tree() { tree_->hide(); }

bool Xzq_Picker::Tree_Visible() const { return tree_->isVisible(); }

void Xzq_Picker::Hide_Tree_On_Click(QWidget *widget)
{
    if (!widget || hideOn_.contains(widget))
        return;
    hideOn_ << widget;
    widget->installEventFilter(this);
}

bool Xzq_Picker::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && hideOn_.contains(qobject_cast<QWidget *>(watched)))
        Hide_Tree();
    // The press is not swallowed: the base filter returns false, so the clicked widget still
    // handles it.
    return QObject::eventFilter(watched, event);
}

void Xzq_Picker::Set_Show_Guard(std::function<bool()> guard) { guard_ = std::move(guard); }

Xzq_Kinds Xzq_Picker::Kinds() const { return option1_[1]->isChecked() ? Xzq_Kinds::All_Four : Xzq_Kinds::Stopped_Only; }

void Xzq_Picker::Set_Kinds(Xzq_Kinds kinds) { option1_[kinds == Xzq_Kinds::All_Four ? 1 : 0]->setChecked(true); }

QString Xzq_Picker::Code_Text() const { return text2_[0]->text(); }

Xzq_Condition Xzq_Picker::Condition() const { return Make_Xzq_Condition(Code_Text()); }

void Xzq_Picker::Node_Click(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // Trimming comes first so that mid(1) drops the level letter and not a leading blank. A city
    // node B1101 leaves 1101, a four-digit prefix without padding.
    text2_[0]->setText(Xzq_Tree::Key_Of(node).trimmed().mid(1));
    text2_[1]->setText(node->text(0));
}
