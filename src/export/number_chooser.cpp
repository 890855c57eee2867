/*
 * Lets the user pick registration numbers by copying them from an offered list on the left to a
 * chosen list on the right. A query run through Fill sets the offer and empties the choice; the
 * Move and Choose methods then change the right list alone, so offered numbers stay where they
 * are. offered_ mirrors the left list row for row, which lets a selected row index it directly.
 * Code that refills a list holds a Quiet so that the list signals are not handled as clicks, and
 * kind_ decides which buttons exist and how they are switched.
 */
#include "export/number_chooser.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/msgbox.h"
#include "services/field_conversion.h"
#include "services/globals.h"

namespace {

// Registrations of closed mines: their numbers begin with "3".
const QString Closed_Numbers_Sql =
    QStringLiteral("SELECT 登记号 FROM 登记 WHERE substr(登记号,1,1) = '3' ORDER BY 登记号");
const QString All_Numbers_Sql = QStringLiteral("SELECT 登记号 FROM 登记 ORDER BY 登记号");

// Code that changes the lists must not look like the user's clicks.
struct Quiet {
    // A count rather than a flag: with two nested scopes it goes 0, 1, 2, and the end of the inner
    // one leaves 1, so signals stay ignored until the outer one ends too. It refers to the
    // chooser's own counter and must not outlive it.
    int &depth;
    explicit Quiet(int &d) : depth(d) { ++depth; }
    ~Quiet() { --depth; }
};

QStringList Texts(const QListWidget *list)
{
    QStringList texts;
    texts.reserve(list->count());
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Selected rows in list order; cheap for any selection size.
QList<int> Selected_Rows(const QListWidget *list)
{
    QList<int> rows;
    for (const QModelIndex &index : list->selectionModel()->selectedIndexes())
        rows << index.row();
    // The selection model promises no row order. Move_Left walks the list against these rows and
    // needs them ascending; Move_Right needs them so to add numbers in offered order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

}  // namespace

Number_Chooser::Number_Chooser(Chooser_Kind kind, QWidget *parent)
    : QGroupBox(QStringLiteral("登记号选择"), parent), kind_(kind)
{
    setObjectName(QStringLiteral("Frame1"));
    const bool import = kind == Chooser_Kind::Import;
    const QString labels[2] = {import ? QStringLiteral("可选登记号：") : QStringLiteral("可选储量登记号："),
                               import ? QStringLiteral("已选登记号：") : QStringLiteral("已选储量登记号：")};
    for (int i = 0; i < 2; ++i) {
        label_[i] = new QLabel(labels[i], this);
        label_[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        list_[i] = new QListWidget(this);
        list_[i]->setObjectName(QStringLiteral("List1_%1").arg(i));
        list_[i]->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list_[i]->setSortingEnabled(false);
        list_[i]->setUniformItemSizes(true);  // keeps long lists fast
        list_[i]->setMinimumSize(150, 180);
        // Two signals lead to List1_Click. A click on a row that is already selected may change no
        // selection, yet it must still switch the buttons over to this list; a selection made by
        // keyboard gives no click. Handling both for one click is harmless, as the second run sets
        // the same states.
        connect(list_[i], &QListWidget::itemSelectionChanged, this, [this, i] {
            if (!quiet_)
                List1_Click(i);
        });
        connect(list_[i], &QListWidget::clicked, this, [this, i] {
            if (!quiet_)
                List1_Click(i);
        });
        connect(list_[i], &QListWidget::itemDoubleClicked, this, [this, i] {
            if (!quiet_)
                List1_DblClick(i);
        });
    }

    const QString captions[4] = {QStringLiteral("→"), QStringLiteral("←"), QStringLiteral("全选"),
                                 QStringLiteral("全不选")};
    // Xml_Export gets only the two arrows. Enable skips a button that is null, so the loops over
    // all four indexes elsewhere work for every kind.
    const int buttons = kind == Chooser_Kind::Xml_Export ? 2 : 4;
    auto *buttonColumn = new QVBoxLayout;
    buttonColumn->addStretch();
    for (int i = 0; i < buttons; ++i) {
        button_[i] = new QPushButton(captions[i], this);
        button_[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        // Keeps Enter in the surrounding dialog from pressing this button as an automatic default.
        button_[i]->setAutoDefault(false);
        if (i < 2) {
            QFont arrows(QStringLiteral("宋体"));
            arrows.setPointSize(12);
            button_[i]->setFont(arrows);
        }
        connect(button_[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        buttonColumn->addWidget(button_[i]);
    }
    buttonColumn->addStretch();

    auto *grid = new QGridLayout(this);
    grid->addWidget(label_[0], 0, 0);
    grid->addWidget(label_[1], 0, 2);
    grid->addWidget(list_[0], 1, 0);
    grid->addLayout(buttonColumn, 1, 1);
    grid->addWidget(list_[1], 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    if (import) {
        check1_ = new QCheckBox(QStringLiteral("全部登记号"), this);
        check1_->setObjectName(QStringLiteral("Check1"));
        check1_->setEnabled(false);
        // clicked, unlike toggled, is not sent by setChecked, so Clear_Source can untick the box
        // without starting a query.
        connect(check1_, &QCheckBox::clicked, this, [this] { Check1_Click(); });
        grid->addWidget(check1_, 2, 0);
    }
    for (int i = 0; i < buttons; ++i)
        button_[i]->setEnabled(false);
}

QListWidget *Number_Chooser::List1(int index) const { return index == 0 || index == 1 ? list_[index] : nullptr; }

QLabel *Number_Chooser::Label1(int index) const { return index == 0 || index == 1 ? label_[index] : nullptr; }

QPushButton *Number_Chooser::Command1(int index) const { return index >= 0 && index < 4 ? button_[index] : nullptr; }

bool Number_Chooser::Has_Button(int index) const { return Command1(index) != nullptr; }

void Number_Chooser::Enable(int index, bool on)
{
    if (QPushButton *button = Command1(index))
        button->setEnabled(on);
}

// ---------------------------------------------------------------------------
// Filling

void Number_Chooser::Set_Offered(const QStringList &numbers)
{
    // The offer and offered_ must change together, because Move_Right looks up selected rows in
    // offered_. The choice is emptied as well, since it was made from the earlier offer.
    Quiet quiet(quiet_);
    offered_ = numbers;
    list_[0]->clear();
    list_[1]->clear();
    list_[0]->addItems(numbers);
}

// Replaces the whole choice as given: repeats are not filtered and no button is switched, so both
// are up to the caller.
void Number_Chooser::Set_Chosen(const QStringList &numbers)
{
    Quiet quiet(quiet_);
    list_[1]->clear();
    list_[1]->addItems(numbers);
}

// False means the query failed; a query that finds nothing returns true with empty lists. The
// lists are emptied before the query runs, and rows read before a failure are dropped, so a
// partial offer is not shown.
bool Number_Chooser::Fill(Connection conn, const QString &sql, bool sourceButtons)
{
    Set_Offered({});
    bool ok = true;
    QStringList numbers;
    try {
        Recordset rs = conn.Query(sql);
        numbers.reserve(rs.Record_Count());
        for (rs.Move_First(); !rs.Eof(); rs.Move_Next())
            numbers << Get_Field_Str(rs.Field(0));
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
        numbers.clear();
        ok = false;
    }
    Set_Offered(numbers);
    // With nothing offered all the buttons go off. Otherwise only the select-all button is turned
    // on, and only for `sourceButtons`; the remaining states are left alone.
    if (offered_.isEmpty()) {
        for (int i = 0; i < 4; ++i)
            Enable(i, false);
    } else if (sourceButtons) {
        Enable(2, true);
    }
    return ok;
}

// DB_Conn is dereferenced here, so it must be set before the call. The select-all button is left
// to Set_Opening_Buttons.
bool Number_Chooser::Fill_Djh_List1() { return Fill(*DB_Conn, Closed_Numbers_Sql, false); }

bool Number_Chooser::Fill_Source_Djh_List1(Connection source) { return Fill(source, Closed_Numbers_Sql, true); }

bool Number_Chooser::Fill_Source_All_Djh_List1(Connection source) { return Fill(source, All_Numbers_Sql, true); }

bool Number_Chooser::Set_Source(const Connection &source)
{
    // Kept so that Check1_Click can query the same source again when the box changes.
    source_ = source;
    hasSource_ = true;
    if (check1_)
        check1_->setEnabled(true);
    // Without the check box, or with it unticked, only numbers beginning with "3" are offered.
    return check1_ && check1_->isChecked() ? Fill_Source_All_Djh_List1(source_) : Fill_Source_Djh_List1(source_);
}

void Number_Chooser::Clear_Source()
{
    source_ = Connection();
    hasSource_ = false;
    Set_Offered({});
    for (int i = 0; i < 4; ++i)
        Enable(i, false);
    if (check1_) {
        check1_->setChecked(false);
        check1_->setEnabled(false);
    }
}

void Number_Chooser::Check1_Click()
{
    if (!hasSource_)
        return;
    if (check1_->isChecked())
        Fill_Source_All_Djh_List1(source_);
    else
        Fill_Source_Djh_List1(source_);
}

void Number_Chooser::Set_Opening_Buttons()
{
    // Call this after the lists are filled, as it looks at offered_. Export and Delete open with
    // select-all on if there is anything to select; the other kinds open with every button off
    // until a list is clicked.
    for (int i = 0; i < 4; ++i)
        Enable(i, false);
    if (kind_ == Chooser_Kind::Export || kind_ == Chooser_Kind::Delete)
        Enable(2, !offered_.isEmpty());
}

// ---------------------------------------------------------------------------
// Actions

void Number_Chooser::Move_Right()
{
    const QList<int> rows = Selected_Rows(list_[0]);
    if (rows.isEmpty())
        return;
    // With a number already on the right, the move does nothing; the user has to move that one
    // back first.
    if (kind_ == Chooser_Kind::Xml_Export) {
        // One registration at most: the first selected, and only into an empty list.
        if (list_[1]->count() == 0)
            Set_Chosen({offered_.value(rows.first())});
        return;
    }
    QStringList chosen = Texts(list_[1]);
    // Guards against repeats: with A already chosen and A and B selected, only B is added. A set
    // keeps each lookup quick on long lists.
    QSet<QString> held(chosen.cbegin(), chosen.cend());
    QStringList added;
    for (int row : rows) {
        const QString &number = offered_.at(row);
        if (!held.contains(number)) {
            held.insert(number);
            added << number;
        }
    }
    if (added.isEmpty())
        return;
    Quiet quiet(quiet_);
    // Appending, rather than rebuilding through Set_Chosen, keeps the rows already on the right
    // and their selection.
    list_[1]->addItems(added);
}

void Number_Chooser::Move_Left()
{
    const QList<int> rows = Selected_Rows(list_[1]);
    if (!rows.isEmpty()) {
        // Rebuilt in one go: removing item by item (or from the middle of a
        // list) costs the square of the length on long lists.
        QStringList kept;
        kept.reserve(list_[1]->count() - rows.size());
        // Steps through the ascending selected rows alongside the list: with rows 1 and 3 of five
        // selected, rows 0, 2 and 4 are kept.
        auto removed = rows.cbegin();
        for (int i = 0; i < list_[1]->count(); ++i) {
            if (removed != rows.cend() && *removed == i)
                ++removed;
            else
                kept << list_[1]->item(i)->text();
        }
        // The list keeps showing the same stretch rather than jumping to its top.
        const int shown = list_[1]->verticalScrollBar()->value();
        Set_Chosen(kept);
        list_[1]->verticalScrollBar()->setValue(shown);
    }
    // The rebuilt list has no selection, so there is nothing to move back. Both buttons stay off,
    // even if numbers remain, until the right list is clicked again.
    Enable(1, false);
    if (kind_ != Chooser_Kind::Xml_Export)
        Enable(3, false);
}

// With A, B, C offered and C already chosen, Import ends with C, A, B, while the other kinds
// replace the choice and end with A, B, C.
void Number_Chooser::Choose_All()
{
    if (kind_ == Chooser_Kind::Import) {
        // The earlier choice stays in front; the rest follows in offered order.
        QStringList chosen = Texts(list_[1]);
        QSet<QString> held(chosen.cbegin(), chosen.cend());
        for (const QString &number : offered_)
            if (!held.contains(number)) {
                held.insert(number);
                chosen << number;
            }
        Set_Chosen(chosen);
        // For Import the clear-all button is not turned on here; a click in the right list does
        // that.
        Enable(0, false);
        Enable(2, false);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Set_Chosen(offered_);
    QApplication::restoreOverrideCursor();
    Enable(0, false);
    Enable(2, false);
    Enable(3, true);
}

void Number_Chooser::Choose_None()
{
    Set_Chosen({});
    Enable(1, false);
    Enable(3, false);
    // For Import select-all stays as it is, and a click in the left list turns it on.
    if (kind_ != Chooser_Kind::Import)
        Enable(2, true);
}

void Number_Chooser::Command1_Click(int index)
{
    // Also makes a call from code harmless for a button this kind lacks, such as index 2 with
    // Xml_Export.
    if (!Has_Button(index))
        return;
    switch (index) {
    case 0: Move_Right(); break;
    case 1: Move_Left(); break;
    case 2: Choose_All(); break;
    case 3: Choose_None(); break;
    default: break;
    }
}

void Number_Chooser::List1_Click(int index)
{
    if (index != 0 && index != 1)
        return;
    // A click on the empty area of an empty list must not turn on buttons that would have nothing
    // to act on.
    const bool hasItems = list_[index]->count() > 0;
    if (kind_ == Chooser_Kind::Xml_Export) {
        Enable(0, false);
        Enable(1, false);
        Enable(index, hasItems);
        return;
    }
    // A click turns on the buttons of its own list and off those of the other.
    const int move = index == 0 ? 0 : 1, all = index == 0 ? 2 : 3;
    // For the right list (index 1) this turns on buttons 1 and 3 and turns off 0 and 2.
    const int otherMove = index == 0 ? 1 : 0, otherAll = index == 0 ? 3 : 2;
    Enable(move, hasItems);
    Enable(all, hasItems);
    Enable(otherMove, false);
    Enable(otherAll, false);
}

// Goes through the same path as the arrow button, so it moves the whole selection of that list.
// Delete and Xml_Export ignore double clicks.
void Number_Chooser::List1_DblClick(int index)
{
    if (kind_ != Chooser_Kind::Export && kind_ != Chooser_Kind::Import)
        return;
    if (index == 0)
        Command1_Click(0);
    else if (index == 1)
        Command1_Click(1);
}

// ---------------------------------------------------------------------------
// The choice

int Number_Chooser::Offered_Count() const { return list_[0]->count(); }

int Number_Chooser::Chosen_Count() const { return list_[1]->count(); }

// In the order shown on the right, which is the order of choosing and need not be sorted.
QStringList Number_Chooser::Chosen_Numbers() const { return Texts(list_[1]); }

// Compares counts, not contents, so it relies on the right list holding only offered numbers
// without repeats. Two empty lists do not count as all chosen.
bool Number_Chooser::All_Chosen() const { return Chosen_Count() > 0 && Chosen_Count() == Offered_Count(); }
