#include "form/field_rules.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

#include <algorithm>
#include <initializer_list>

#include "common/numbers.h"
#include "common/text.h"
#include "db/database.h"
#include "form/control_desc.h"
#include "form/form_globals.h"
#include "form/form_host.h"
#include "form/new_tab.h"
#include "form/text_box.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "platform/twips.h"
#include "records/dj_check.h"
#include "records/dj_commands.h"
#include "records/djh_number.h"
#include "records/record_globals.h"
#include "services/globals.h"

namespace {

const QString Kn1 = QStringLiteral("Kn1Data");
const QString Kn2 = QStringLiteral("Kn2Data");
const QString Kn3 = QStringLiteral("Kn3Data");
const QString Kn6 = QStringLiteral("Kn6Data");

// Boxes given as single indexes and inclusive ranges.
struct Span {
    int from, to;
    Span(int i) : from(i), to(i) {}
    Span(int a, int b) : from(a), to(b) {}
};
bool In(int index, std::initializer_list<Span> spans)
{
    return std::any_of(spans.begin(), spans.end(), [index](const Span &s) { return index >= s.from && index <= s.to; });
}

// Whether a box can take the focus: enabled and shown on the window (a box
// on a hidden page, or a hidden box, cannot).
bool Can_Take_Focus(const NewTab &form, const Text_Box *box)
{
    return box && box->editor()->isEnabled() && box->isVisibleTo(&form);
}

void Mark_Changed() { Set_Toolbar_Button(QStringLiteral("SAVE"), true); }

QList<QCheckBox *> Group(const NewTab &form, bool reasons);
QRect Group_Value_Rect(const NewTab &form, bool reasons);

// The attached rules of one window. Lives as a child of the window.
class Field_Rules : public QObject {
public:
    explicit Field_Rules(NewTab &form) : QObject(&form), form_(&form) { setObjectName(QStringLiteral("Field_Rules")); }

    void Attach();
    // The check-box group writing the Kn2Data box `target` (27 or 28) is
    // given back the text it was shown with when its boxes are ticked as
    // they were shown.
    void Restore_Group(qint16 target);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Box_Id {
        QString array;
        int index = -1;
    };
    bool Box_Key(const Box_Id &id, Text_Box *box, QKeyEvent *key);
    bool Combo_Key(QComboBox *combo, QKeyEvent *key);

    // A check-box group as the form was last filled: which boxes were
    // ticked and the text of its hidden box, a stored value that no box
    // holds included ("另有原因", as other installations write). Untouched
    // by the user while the form is filled (Filling_Form).
    struct Group_Shown {
        QList<bool> ticked;
        QString text;
        QPointer<QLabel> value;  // shows a text no ticked box shows
    };
    static int Group_Slot(qint16 target) { return target == 27 ? 0 : 1; }
    static qint16 Group_Target(bool reasons) { return reasons ? 27 : 28; }
    void Attach_Group(bool reasons);
    void Group_Changed(bool reasons);

    QPointer<NewTab> form_;
    QHash<QObject *, Box_Id> editors_;  // editing widget -> its box
    QList<QObject *> combos_;
    Group_Shown groups_[2];
};

Field_Rules *Rules_Of(const NewTab &form)
{
    return static_cast<Field_Rules *>(
        form.findChild<QObject *>(QStringLiteral("Field_Rules"), Qt::FindDirectChildrenOnly));
}

QList<bool> Ticked(const QList<QCheckBox *> &group)
{
    QList<bool> ticked;
    for (const QCheckBox *box : group)
        ticked << (box && box->isChecked());
    return ticked;
}

// --- Change rule -------------------------------------------------------------

void Advance(NewTab &form, const QString &array, int index)
{
    const int length = Advance_Length(array, index);
    Text_Box *box = form.Data_Box(array, index);
    if (length == 0 || !box || box->text().size() != length)
        return;
    Text_Box *next = form.Data_Box(array, index + 1);
    if (Can_Take_Focus(form, next))
        next->setFocus(Qt::TabFocusReason);
}

// The number box: a number held by another registration is reported; the
// text stays. Runs on every change, a partial number included.
void Test_Number(NewTab &form)
{
    Text_Box *box = form.Kn1Data(0);
    // Without a database there is nothing to compare with.
    if (!box || !DB_Conn || !DB_Conn->Is_Open())
        return;
    bool usable = true;
    QStringList orphans;
    try {
        usable = DJH_Usable(box->text());
        if (!usable)
            orphans = DJH_Orphan_Tables(box->text());
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
        return;
    }
    if (usable)
        Nav_Refresh = true;
    else
        Msg_Box(Duplicate_Number_Message(box->toolTip(), orphans), vbInformation, QStringLiteral("提示"));
}

// A new registration gets its number as soon as its region code is
// complete: "3" + code + year + "2" and the next serial under that prefix.
void Build_Number(NewTab &form)
{
    Text_Box *region = form.Kn2Data(1);
    Text_Box *number = form.Kn1Data(0);
    if (!region || !number)
        return;
    const QString code = VB_Trim(region->text());
    if (code.size() != 6 || !VB_Trim(number->text()).isEmpty())
        return;
    if (!DB_Conn || !DB_Conn->Is_Open())
        return;
    QString djh;
    try {
        djh = New_DJH_For_Region(code);
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
        return;
    }
    const QPointer<NewTab> alive(&form);
    number->setText(djh);  // runs the number box's own change rule
    if (!alive)
        return;
    if (Cur_DJH.isEmpty())
        Cur_DJH = djh;
    if (QTreeWidget *picker = form.TreeView2())
        picker->hide();
}

void Box_Changed(NewTab &form, const QString &array, int index)
{
    Text_Box *box = form.Data_Box(array, index);
    if (!box)
        return;
    // The holder's name is copied onto the first page even while the form
    // is being filled.
    if (array == Kn2 && index == 0)
        if (Text_Box *copy = form.Kn2Data(2))
            copy->setText(box->text());
    if (Filling_Form)
        return;
    Mark_Changed();

    const QPointer<NewTab> alive(&form);
    if (array == Kn1) {
        Check_Kn1_Numeric(form, qint16(index));
        if (!alive)
            return;
        Advance(form, array, index);
        if (index == 0)
            Test_Number(form);
    } else if (array == Kn2) {
        Check_Kn2_Numeric(form, qint16(index));
        if (!alive)
            return;
        if (index == 1)
            Build_Number(form);
        if (!alive)
            return;
        Advance(form, array, index);
        if (index == 12 || index == 1)
            Nav_Refresh = true;
    } else if (array == Kn3) {
        Check_Kn3_Numeric(form, qint16(index));
        if (!alive)
            return;
        Advance(form, array, index);
    } else if (array == Kn6) {
        Check_Kn6_Numeric(form, qint16(index));
    }
}

void Check_Numeric(NewTab &form, const QString &array, qint16 index)
{
    const Text_Box *box = form.Data_Box(array, index);
    if (box && !Numeric_Text_Accepted(array, index, box->text()))
        Msg_Box(Numeric_Message(), vbInformation, QStringLiteral("提示"));
}

// --- Combos and check-box groups -------------------------------------------

void Set_Box(NewTab &form, const QString &array, int index, const QString &text)
{
    if (Text_Box *box = form.Data_Box(array, index))
        box->setText(text);
}

// Economic type: "<code>. <name>" gives the name to Kn2Data(9) and the code
// to Kn2Data(10); the empty item empties both.
void Combo5_0_Click(NewTab &form)
{
    QComboBox *combo = form.Combo5(0);
    if (!combo)
        return;
    const QString t = VB_Trim(combo->currentText());
    const int p = t.indexOf(QLatin1Char('.'));
    if (p < 0) {
        Set_Box(form, Kn2, 9, QString());
        Set_Box(form, Kn2, 10, QString());
        return;
    }
    const QPointer<NewTab> alive(&form);
    Set_Box(form, Kn2, 9, t.mid(p + 2));
    if (alive)
        Set_Box(form, Kn2, 10, Num_Text(Val(combo->currentText())));
}

void Combo5_1_Click(NewTab &form)
{
    if (QComboBox *combo = form.Combo5(1))
        Set_Box(form, Kn2, 33, combo->currentText());
}

void Combo1_0_Click(NewTab &form)
{
    if (QComboBox *combo = form.Combo1(0))
        Set_Box(form, Kn3, 5, VB_Trim(combo->currentText()));
}

// Runs a combo's click rule whenever its selection changes, from code too,
// and when the user picks an item again.
template <typename F>
void On_Combo_Click(NewTab &form, QComboBox *combo, F rule)
{
    if (!combo)
        return;
    QPointer<NewTab> target(&form);
    auto run = [target, rule] {
        if (target)
            rule(*target);
    };
    QObject::connect(combo, &QComboBox::currentIndexChanged, &form, run);
    QObject::connect(combo, &QComboBox::activated, &form, run);
}

// A combo lies over the box its click rule fills. While no item is chosen
// (a stored value the list does not hold) the combo shows that box's text
// in its place, so that the stored value, which the box keeps, a save writes
// back and the printed form shows, is not hidden on screen.
void Show_Box_Under(QComboBox *combo, Text_Box *box)
{
    if (!combo || !box)
        return;
    combo->setPlaceholderText(box->text());
    // A box emptied while no item is chosen leaves none chosen (a combo
    // whose placeholder goes empty would choose its first item on its own,
    // showing a value the box does not hold).
    QObject::connect(box, &Text_Box::textChanged, combo, [combo](const QString &text) {
        const bool none = combo->currentIndex() < 0;
        combo->setPlaceholderText(text);
        if (none && combo->currentIndex() >= 0)
            combo->setCurrentIndex(-1);
    });
}

QList<QCheckBox *> Group(const NewTab &form, bool reasons)
{
    QList<QCheckBox *> boxes;
    const int n = reasons ? form.Check11_Count() : form.Check12_Count();
    for (int i = 0; i < n; ++i)
        boxes << (reasons ? form.Check11(i) : form.Check12(i));
    return boxes;
}

// Where a group shows a stored value no box holds, on its page: 停办原因
// right of its caption, where its hidden box lies; 开采方式, whose row its
// boxes fill, on the row below, from beside the 剥离系数 box to the right
// end of the group's frame.
QRect Group_Value_Rect(const NewTab &form, bool reasons)
{
    const Text_Box *hidden = form.Kn2Data(reasons ? 27 : 28);
    if (reasons || !hidden)
        return hidden ? hidden->geometry() : QRect();
    const Text_Box *beside = form.Kn2Data(29);
    const QCheckBox *first = form.Check12(0);
    const QWidget *frame = first ? first->parentWidget() : nullptr;
    if (!beside || !frame || beside->parentWidget() != frame->parentWidget())
        return hidden->geometry();
    const int left = beside->geometry().right() + 1 + Px(75);
    return QRect(left, beside->y(), frame->geometry().right() + 1 - left, beside->height());
}

// --- Attaching ---------------------------------------------------------------

void Field_Rules::Attach()
{
    NewTab &form = *form_;
    for (const QString &array : Data_Box_Arrays) {
        for (int i = 0; i < Data_Box_Count(array); ++i) {
            Text_Box *box = form.Data_Box(array, i);
            if (!box)
                continue;
            QPointer<NewTab> target(&form);
            connect(box, &Text_Box::textChanged, this, [target, array, i] {
                if (target)
                    Box_Changed(*target, array, i);
            });
            editors_.insert(box->editor(), {array, i});
            box->editor()->installEventFilter(this);
        }
    }

    On_Combo_Click(form, form.Combo5(0), Combo5_0_Click);
    On_Combo_Click(form, form.Combo5(1), Combo5_1_Click);
    On_Combo_Click(form, form.Combo1(0), Combo1_0_Click);
    Show_Box_Under(form.Combo5(0), form.Data_Box(Kn2, 9));
    Show_Box_Under(form.Combo5(1), form.Data_Box(Kn2, 33));
    Show_Box_Under(form.Combo1(0), form.Data_Box(Kn3, 5));
    for (QComboBox *combo : {form.Combo5(0), form.Combo5(1), form.Combo1(0)})
        if (combo) {
            combo->installEventFilter(this);
            combos_ << combo;
        }

    for (const bool reasons : {true, false})
        Attach_Group(reasons);

    // The tab order of the rules: boxes page by page, then the rest.
    QList<QWidget *> order = Field_Tab_Order(form);
    order.removeIf([](const QWidget *w) { return w->focusPolicy() == Qt::NoFocus; });  // not in the chain
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void Field_Rules::Attach_Group(bool reasons)
{
    NewTab &form = *form_;
    const QList<QCheckBox *> group = Group(form, reasons);
    for (int i = 0; i < group.size(); ++i) {
        if (!group[i])
            continue;
        QPointer<NewTab> target(&form);
        connect(group[i], &QCheckBox::clicked, this, [target, reasons, i] {
            if (target)
                Set_Check_Group(*target, Group(*target, reasons), qint16(i), Group_Target(reasons));
        });
        connect(group[i], &QCheckBox::toggled, this, [this, reasons] { Group_Changed(reasons); });
    }
    Text_Box *box = form.Kn2Data(Group_Target(reasons));
    if (!box)
        return;
    connect(box, &Text_Box::textChanged, this, [this, reasons] { Group_Changed(reasons); });
    // As the window starts: a fill that changes nothing changes no box.
    Group_Shown &shown = groups_[Group_Slot(Group_Target(reasons))];
    shown.ticked = Ticked(group);
    shown.text = box->text();
    // A stored value that no box of the group holds shows in grey, as the
    // combos show one their list lacks. It is shown on screen only: the
    // hidden box keeps the value for the save.
    QWidget *page = box->parentWidget();
    if (!page || group.isEmpty() || !group.first())
        return;
    auto *value = new QLabel(page);
    value->setObjectName(reasons ? QStringLiteral("Check11_Value") : QStringLiteral("Check12_Value"));
    value->setFont(group.first()->font());
    QPalette palette = value->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Disabled, QPalette::WindowText));
    value->setPalette(palette);
    value->setGeometry(Group_Value_Rect(form, reasons));
    // 开采方式 stands under the right end of its row of boxes.
    if (!reasons)
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->hide();
    groups_[Group_Slot(Group_Target(reasons))].value = value;
    Group_Changed(reasons);
}

void Field_Rules::Group_Changed(bool reasons)
{
    if (!form_)
        return;
    const QList<QCheckBox *> group = Group(*form_, reasons);
    const Text_Box *box = form_->Kn2Data(Group_Target(reasons));
    const QString text = box ? box->text() : QString();
    Group_Shown &shown = groups_[Group_Slot(Group_Target(reasons))];
    if (Filling_Form) {
        shown.ticked = Ticked(group);
        shown.text = text;
    }
    if (shown.value) {
        const bool held =
            std::any_of(group.begin(), group.end(), [](const QCheckBox *b) { return b && b->isChecked(); });
        shown.value->setText(text);
        // The group's column before the value, as the group's caption reads.
        shown.value->setToolTip(box ? box->toolTip() + QStringLiteral("：") + text : text);
        shown.value->setVisible(!held && !VB_Trim(text).isEmpty());
    }
}

void Field_Rules::Restore_Group(qint16 target)
{
    if (!form_ || Filling_Form || (target != 27 && target != 28))
        return;
    const Group_Shown &shown = groups_[Group_Slot(target)];
    Text_Box *box = form_->Kn2Data(target);
    if (box && Ticked(Group(*form_, target == 27)) == shown.ticked && box->text() != shown.text)
        box->setText(shown.text);
}

bool Field_Rules::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !form_)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const auto it = editors_.constFind(watched);
    if (it != editors_.constEnd())
        return Box_Key(it.value(), form_->Data_Box(it->array, it->index), key);
    if (combos_.contains(watched))
        return Combo_Key(static_cast<QComboBox *>(watched), key);
    return QObject::eventFilter(watched, event);
}

bool Field_Rules::Box_Key(const Box_Id &id, Text_Box *box, QKeyEvent *key)
{
    if (!box)
        return false;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // A postcode of one to five characters is not left by Enter.
    if (enter && id.array == Kn2 && id.index == 4) {
        const int n = VB_Trim(box->text()).size();
        if (n >= 1 && n <= 5) {
            Msg_Box(Postcode_Message(), vbInformation, QStringLiteral("提示"));
            return true;
        }
    }
    if (key->key() == Qt::Key_Escape)
        return true;  // discarded in every box
    if (box->Multi_Line())
        return false;  // arrows and Enter act inside the box
    switch (key->key()) {
    case Qt::Key_Up: Move_Focus(box->editor(), false); return true;
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter: Move_Focus(box->editor(), true); return true;  // Enter never reaches a single-line box
    default: return false;
    }
}

bool Field_Rules::Combo_Key(QComboBox *combo, QKeyEvent *key)
{
    // Down keeps its meaning in the list (the next item).
    switch (key->key()) {
    case Qt::Key_Up: Move_Focus(combo, false); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: Move_Focus(combo, true); return true;
    default: return false;
    }
}

}  // namespace

QString Duplicate_Number_Message(const QString &column, const QStringList &orphanTables)
{
    return QStringLiteral("【") + column + QStringLiteral("】重复") + DJH_Tables_Note(orphanTables)
           + QStringLiteral("，请重新填写！");
}

// ---------------------------------------------------------------------------

bool Is_Numeric_Box(const QString &array, int index)
{
    if (array == Kn1)
        return In(index, {{3, 5}, {10, 12}, {16, 18}, {22, 24}});
    if (array == Kn2)
        return In(index, {1, 4, 5, 6, 12, 13, {15, 26}, 29, 30, 31, 39, 40, 42, 43, 44});
    if (array == Kn3)
        return In(index, {{2, 4}, {8, 10}, {15, 17}});
    if (array == Kn6)
        return In(index, {{0, 5}});
    return false;
}

bool Numeric_Text_Accepted(const QString &array, int index, const QString &text)
{
    if (VB_Trim(text).isEmpty())
        return true;
    // Half-typed numbers the array lets through while typing.
    if (array == Kn2 && index != 12 && index != 13 && text.endsWith(QLatin1Char('.')))
        return true;
    if (!Is_Numeric_Box(array, index))
        return true;
    if (array == Kn6 && (text.startsWith(QLatin1Char('-')) || text.endsWith(QLatin1Char('.'))))
        return true;
    return Is_Numeric(text);
}

int Advance_Length(const QString &array, int index)
{
    if (array == Kn1) {
        if (In(index, {3, 10, 16, 22}))
            return 4;
        if (In(index, {4, 5, 11, 12, 17, 18, 23}))
            return 2;
    } else if (array == Kn2) {
        if (In(index, {21, 24, 42, 5}))
            return 4;
        if (In(index, {22, 23, 25, 26, 43, 44}))
            return 2;
        if (index == 4)
            return 6;
        if (index == 6)
            return 8;
        if (index == 12)
            return 9;
        if (index == 13)
            return 3;
    } else if (array == Kn3) {
        if (In(index, {2, 8, 15}))
            return 4;
        if (In(index, {3, 4, 9, 10, 16, 17}))
            return 2;
    }
    return 0;
}

QList<QWidget *> Field_Tab_Order(const NewTab &form)
{
    QList<QWidget *> order;
    auto boxes = [&](const QString &array, int from, int to) {
        for (int i = from; i <= to; ++i)
            order << form.Data_Box(array, i);
    };
    // Cover.
    boxes(Kn1, 0, 0);
    boxes(Kn2, 0, 1);
    boxes(Kn1, 1, 6);
    // First page.
    boxes(Kn2, 2, 8);
    order << form.Combo5(0);
    boxes(Kn2, 11, 26);
    boxes(Kn2, 29, 29);
    boxes(Kn3, 0, 4);
    order << form.Combo1(0);
    boxes(Kn3, 6, 18);
    boxes(Kn2, 30, 32);
    order << form.Combo5(1);
    boxes(Kn2, 34, 41);
    // Coordinates.
    boxes(Kn6, 0, 5);
    // Review.
    boxes(Kn2, 42, 46);
    boxes(Kn1, 7, 24);
    // Everything else comes after the boxes.
    order << form.Command7() << form.TreeView2();
    for (int i = 0; i < form.Check11_Count(); ++i)
        order << form.Check11(i);
    for (int i = 0; i < form.Check12_Count(); ++i)
        order << form.Check12(i);
    for (int i : {9, 10, 27, 28, 33})
        order << form.Data_Box(Kn2, i);
    order << form.Data_Box(Kn3, 5);
    order << form.Area_Flex(0) << form.Check1(0) << form.Area_Flex(1) << form.Check1(1);
    order << form.Command2() << form.THFLEX(0) << form.TBFLEX(0);
    order << form.cobNavigate() << form.TvDataList() << form.TvmDataList() << form.Command6();
    order.removeAll(nullptr);
    return order;
}

void Check_Kn1_Numeric(NewTab &form, qint16 index) { Check_Numeric(form, Kn1, index); }
void Check_Kn2_Numeric(NewTab &form, qint16 index) { Check_Numeric(form, Kn2, index); }
void Check_Kn3_Numeric(NewTab &form, qint16 index) { Check_Numeric(form, Kn3, index); }
void Check_Kn6_Numeric(NewTab &form, qint16 index) { Check_Numeric(form, Kn6, index); }

namespace {

void Apply_Check_Group(NewTab &form, const QList<QCheckBox *> &group, qint16 index, qint16 target)
{
    Text_Box *box = form.Kn2Data(target);
    QCheckBox *clicked = group.value(index);
    if (!box || !clicked)
        return;
    const QPointer<NewTab> alive(&form);
    box->setText(QString());
    if (!alive || !clicked->isChecked())
        return;
    for (int i = 0; i < group.size(); ++i) {
        if (i == index || !group[i] || !group[i]->isChecked())
            continue;
        // Unticking another box runs its own click rule, which empties the
        // target once more.
        group[i]->setChecked(false);
        Apply_Check_Group(form, group, qint16(i), target);
        if (!alive)
            return;
    }
    box->setText(VB_Trim(Tag_Of(clicked)));
}

}  // namespace

void Set_Check_Group(NewTab &form, const QList<QCheckBox *> &group, qint16 index, qint16 target)
{
    const QPointer<NewTab> alive(&form);
    Apply_Check_Group(form, group, index, target);
    // Ticked back as it was shown, the group goes back with the text it was
    // shown with: a stored value no box holds is not lost to a click undone.
    if (alive)
        if (Field_Rules *rules = Rules_Of(form))
            rules->Restore_Group(target);
}

void Move_Focus(QWidget *from, bool next)
{
    if (!from)
        return;
    // The movement starts at the window's focus widget; make it this one.
    if (from->window()->focusWidget() != from)
        from->setFocus(Qt::OtherFocusReason);
    QKeyEvent tab(QEvent::KeyPress, next ? Qt::Key_Tab : Qt::Key_Backtab, next ? Qt::NoModifier : Qt::ShiftModifier);
    QCoreApplication::sendEvent(from, &tab);
}

void Install_Field_Rules(NewTab &form)
{
    if (form.findChild<QObject *>(QStringLiteral("Field_Rules"), Qt::FindDirectChildrenOnly))
        return;
    auto *rules = new Field_Rules(form);
    rules->Attach();
}

void Attach_Field_Rules()
{
    Add_NewTab_Step(NewTab_Step::Created, [](NewTab &form) { Install_Field_Rules(form); });
}
