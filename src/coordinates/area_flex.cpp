/*
 * Builds a grid with a fixed title row and a fixed number column on a QTableWidget, and carries
 * its contents to and from a Coord_Grid. Grid rows and columns count the fixed ones as 0, so grid
 * cell (r, c) with both above 0 is table item (r - 1, c - 1). Keys and mouse move the current cell
 * or the far corner of the selection (rowSel_, colSel_); a move of the current cell goes through
 * the selection model, which raises LeaveCell first unless the move is silent. The functions at
 * the end find a grid by its index, 0 or 1, and pass the call on.
 */
#include "coordinates/area_flex.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionHeader>

#include "coordinates/cell_editor.h"
#include "coordinates/coord_globals.h"
#include "platform/twips.h"
#include "shell/form_state.h"
#include "shell/window_hooks.h"

bool Key_Commit = false;

namespace {

// Widths of columns 1 to 5 and of the row-number column, in twips.
constexpr int Col_Twips[Coord_Grid_Cols] = {400, 500, 1100, 1100, 1000, 400};
constexpr int Row_Twips = 340;
constexpr int Title_Twips = 300;

// Guarded pointers: an entry turns null by itself when its grid is destroyed. A later grid with
// the same index takes over the entry.
QPointer<Area_Flex> g_grids[2];

QString Grid_Font_Family() { return QStringLiteral("宋体"); }

// Cell texts start right at the cell's edge, as in the flex grid: a plane Y
// such as 39501200.50 then fits its 1100-twip column instead of being cut
// short with an ellipsis (and a longer text is clipped, not elided).
class Narrow_Cell_Margins : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        // Item views derive the side margin of a cell's text from this metric.
        if (metric == PM_FocusFrameHMargin)
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

}  // namespace

// Every change of the current cell passes here first: the flex grid raises
// LeaveCell before the cell moves, so an open edit lands in the cell it was
// opened on, whatever moves the cell (mouse, keys, code).
class Leave_Cell_Selection : public QItemSelectionModel {
public:
    Leave_Cell_Selection(QAbstractItemModel *model, Area_Flex *grid) : QItemSelectionModel(model, grid), grid_(grid) {}

    void setCurrentIndex(const QModelIndex &index, QItemSelectionModel::SelectionFlags command) override
    {
        QModelIndex target = index;
        // Some changes pass straight on: silent moves, moves made while LeaveCell is still running
        // (which would raise it a second time), the first placing of a current cell, its clearing,
        // and a "move" to the same cell.
        if (grid_ && !grid_->suppressLeave_ && !grid_->inLeave_ && currentIndex().isValid() && index.isValid()
            && index != currentIndex()) {
            // Taken out of the index beforehand, because a QModelIndex must not be relied on after
            // the table has changed.
            const int r = index.row(), c = index.column();
            grid_->inLeave_ = true;
            grid_->LeaveCell();
            grid_->inLeave_ = false;
            // The commit may have added a row at the end; the target keeps
            // its place.
            target = model()->index(r, c);
        }
        QItemSelectionModel::setCurrentIndex(target, command);
    }

private:
    QPointer<Area_Flex> grid_;
};

// The order matters: the columns, the selection model, the titles and the editor are in place
// before Init_Flex loads an empty text at the end, which moves the current cell and fills the
// rows.
Area_Flex::Area_Flex(int index, QWidget *parent) : QTableWidget(parent), index_(index)
{
    setObjectName(QStringLiteral("Area_Flex"));
    // A value typed into a grid's open editor is an unsaved edit of the form.
    Shown_Form().Set_Open_Edit_Commit(Commit_Open_Cell_Edits);
    setProperty("index", index);
    // One column fewer than the grid has, because the row numbers are the vertical header.
    setColumnCount(Coord_Grid_Cols - 1);
    // Setting a new selection model does not delete the old one, so it is kept at hand and deleted
    // here.
    QItemSelectionModel *old = selectionModel();
    setSelectionModel(new Leave_Cell_Selection(model(), this));
    delete old;
    // Qt's own cell editing stays off; texts are edited in the Cell_Editor that lies over the
    // grid.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setAttribute(Qt::WA_InputMethodEnabled, true);
    Setup_Look();

    editor_ = new Cell_Editor(this, parentWidget() ? parentWidget() : this);

    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { Scroll(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { Scroll(); });

    // A grid with another index works by itself, but the functions that look a grid up by index do
    // not find it.
    if (index >= 0 && index < 2)
        g_grids[index] = this;
    Install_Area_Flex_Hooks();
    Init_Flex(QString());
}

Area_Flex::~Area_Flex()
{
    // The editor lives on the page; it goes with its grid.
    delete editor_.data();
}

// Sets fonts, sizes and headers once, and puts this grid as event filter on the headers and the
// corner, whose clicks and painting eventFilter then handles.
void Area_Flex::Setup_Look()
{
    auto *cellStyle = new Narrow_Cell_Margins;
    // A widget does not own the style set on it; as a child of the grid the style is deleted with
    // it.
    cellStyle->setParent(this);
    setStyle(cellStyle);
    setFont(QFont(Grid_Font_Family(), 9));
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setCornerButtonEnabled(false);
    setStyleSheet(QStringLiteral(
        "QTableWidget { background: white; border: 1px solid #8c9bab; gridline-color: #c0c0c0; }"
        "QHeaderView::section { background-color: #ece9d8; border: none; border-right: 1px solid #a0a0a0;"
        " border-bottom: 1px solid #a0a0a0; padding: 0px; }"));

    QHeaderView *h = horizontalHeader();
    h->setSectionsClickable(false);
    h->setHighlightSections(false);
    h->setSectionResizeMode(QHeaderView::Fixed);
    h->setDefaultAlignment(Qt::AlignCenter);
    // Lifts the style's own minimum, which could otherwise make a section wider than its entry in
    // Col_Twips.
    h->setMinimumSectionSize(1);
    h->setFixedHeight(Px(Title_Twips));
    // Entry 0 belongs to the number column and is used for the vertical header's width below, so
    // table column c - 1 takes entry c.
    for (int c = 1; c < Coord_Grid_Cols; ++c)
        setColumnWidth(c - 1, Px(Col_Twips[c]));

    QHeaderView *v = verticalHeader();
    v->setSectionsClickable(false);
    v->setHighlightSections(false);
    v->setSectionResizeMode(QHeaderView::Fixed);
    v->setDefaultAlignment(Qt::AlignCenter);
    v->setMinimumSectionSize(1);
    v->setDefaultSectionSize(Px(Row_Twips));
    v->setFixedWidth(Px(Col_Twips[0]));

    // Mouse events of a header arrive at its viewport, not at the header itself, so the filter has
    // to sit there.
    h->viewport()->installEventFilter(this);
    v->viewport()->installEventFilter(this);
    // The corner above the row numbers shows the title of column 0.
    if (QAbstractButton *corner = findChild<QAbstractButton *>())
        corner->installEventFilter(this);
    Apply_Titles();
}

// ---------------------------------------------------------------------------
// Mode

void Area_Flex::Set_Check1(QCheckBox *box)
{
    // Cuts this grid's connections to the earlier box, which would otherwise go on switching the
    // mode.
    if (check1_)
        disconnect(check1_, nullptr, this, nullptr);
    check1_ = box;
    if (box) {
        // Keeps the box's state in degree_ as well, so that the mode lasts when there is no box
        // any more.
        degree_ = box->isChecked();
        // The mode re-titles only: the rows, and what they stand for, stay.
        connect(box, &QCheckBox::toggled, this, [this](bool on) {
            degree_ = on;
            Check1_Click();
        });
    }
    Apply_Titles();
}

// The box decides where there is one; degree_ is the answer only without it.
bool Area_Flex::Degree_Mode() const { return check1_ ? check1_->isChecked() : degree_; }

void Area_Flex::Set_Degree_Mode(bool degree)
{
    degree_ = degree;
    if (check1_ && check1_->isChecked() != degree)
        check1_->setChecked(degree);  // its toggle re-titles
    // Needed where there is no box or the box already stood right, as no toggle comes then. After
    // a toggle it is a harmless repeat, since equal titles are left alone.
    Apply_Titles();
}

void Area_Flex::Check1_Click() { Apply_Titles(); }

// Writes the titles of grid columns 1 to 5, of which columns 2 and 3 depend on the mode. The items
// are made on the first call; later calls touch only titles that differ.
void Area_Flex::Apply_Titles()
{
    const bool degree = Degree_Mode();
    const QString titles[Coord_Grid_Cols - 1] = {Coord_Title_Point, degree ? Coord_Title_Lon : Coord_Title_X,
                                                 degree ? Coord_Title_Lat : Coord_Title_Y, Coord_Title_Label,
                                                 Coord_Title_Kind};
    for (int c = 0; c < Coord_Grid_Cols - 1; ++c) {
        QTableWidgetItem *item = horizontalHeaderItem(c);
        if (!item) {
            item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            setHorizontalHeaderItem(c, item);
        }
        if (item->text() != titles[c])
            item->setText(titles[c]);
    }
}

// ---------------------------------------------------------------------------
// Cells

namespace {

// Takes a role's value off a cell; a cell without it is left alone (setting
// an empty value would still announce a change of the cell).
void Drop_Role(QTableWidgetItem *it, int role)
{
    if (it->data(role).isValid())
        it->setData(role, QVariant());
}

}  // namespace

// Fills gaps only: items already there keep their texts and marks, so a second call for the same
// row changes nothing. The row counts from 0 without the title row, so grid row 5 is table row 4.
// Cells can be selected but not edited in place.
void Area_Flex::Prepare_Row(int tableRow)
{
    for (int c = 0; c < Coord_Grid_Cols - 1; ++c) {
        if (item(tableRow, c))
            continue;
        auto *it = new QTableWidgetItem;
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        it->setTextAlignment(c == 0 ? Qt::Alignment(Qt::AlignCenter) : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        setItem(tableRow, c, it);
    }
    if (!verticalHeaderItem(tableRow)) {
        auto *it = new QTableWidgetItem(QString());
        it->setTextAlignment(Qt::AlignCenter);
        setVerticalHeaderItem(tableRow, it);
    }
}

// The count includes the title row. It is held between 2 and Area_Flex_Max_Rows, so 0 becomes 2
// and one row stays below the titles. Growing adds prepared empty rows at the end; shrinking drops
// rows there with their texts.
void Area_Flex::Set_Rows(int rows)
{
    rows = qBound(2, rows, Area_Flex_Max_Rows);
    const int old = rowCount();
    setRowCount(rows - 1);
    for (int r = old; r < rows - 1; ++r)
        Prepare_Row(r);
    // A table that had no rows has no current cell yet. It is placed silently, as no cell is being
    // left.
    if (!currentIndex().isValid())
        Set_Current_Silent(1, 1);
    // The far corner may lie beyond the new last row.
    rowSel_ = qBound(1, rowSel_, Rows() - 1);
    Update_Selection();
}

// Grid cell (3, 2) is table item (2, 1), and (3, 0) is row header 2. A place outside the grid, or
// one without an item, reads as the empty text.
QString Area_Flex::TextMatrix(int r, int c) const
{
    if (r < 0 || r >= Rows() || c < 0 || c >= Coord_Grid_Cols)
        return QString();
    if (r == 0) {
        // The corner has no header item, so its title comes from the constant.
        if (c == 0)
            return Coord_Title_No;
        const QTableWidgetItem *it = horizontalHeaderItem(c - 1);
        return it ? it->text() : QString();
    }
    const QTableWidgetItem *it = c == 0 ? verticalHeaderItem(r - 1) : item(r - 1, c - 1);
    return it ? it->text() : QString();
}

void Area_Flex::Set_TextMatrix(int r, int c, const QString &text)
{
    if (r < 0 || r >= Rows() || c < 0 || c >= Coord_Grid_Cols)
        return;
    // A title can be replaced, except the one in the corner, where a write is ignored. Writes
    // outside the grid are ignored too.
    if (r == 0) {
        if (c > 0)
            if (QTableWidgetItem *it = horizontalHeaderItem(c - 1))
                it->setText(text);
        return;
    }
    // The row may have no items yet; they must exist before the text is set.
    if (!(c == 0 ? verticalHeaderItem(r - 1) : item(r - 1, c - 1)))
        Prepare_Row(r - 1);
    QTableWidgetItem *it = c == 0 ? verticalHeaderItem(r - 1) : item(r - 1, c - 1);
    // Only a real change takes the pre-filled mark off. Writing the same text again keeps the mark
    // and announces no change to the table.
    if (it->text() != text) {
        it->setText(text);
        Drop_Role(it, Prefilled_Role);
    }
}

bool Area_Flex::Prefilled(int r, int c) const
{
    const QTableWidgetItem *it = r > 0 && c > 0 && r < Rows() && c < Cols() ? item(r - 1, c - 1) : nullptr;
    return it && it->data(Prefilled_Role).toBool();
}

// Empties columns 2 and 3 of an end-mark row where they still carry the pre-filled mark. A cell
// whose text was changed through Set_TextMatrix has lost the mark and keeps its value.
void Area_Flex::Drop_Prefill(int r)
{
    if (!Is_End_Mark(r))
        return;
    for (int c = 2; c <= 3; ++c)
        if (Prefilled(r, c))
            Set_TextMatrix(r, c, QString());
}

int Area_Flex::Row() const
{
    // Without a current cell the index gives -1, and row 1 is reported; Col does the same.
    const int r = currentIndex().row();
    return r < 0 ? 1 : r + 1;
}

int Area_Flex::Col() const
{
    const int c = currentIndex().column();
    return c < 0 ? 1 : c + 1;
}

// Moves the current cell, with LeaveCell raised on the way, and shrinks the selection to that one
// cell. Positions outside are brought to the nearest row and column below and beside the fixed
// ones.
void Area_Flex::Set_Current(int r, int c)
{
    r = qBound(1, r, Rows() - 1);
    c = qBound(1, c, Cols() - 1);
    // Row() and Col() also say 1 when there is no current cell, so cell (1, 1) needs the extra
    // test to be set at all.
    if (r != Row() || c != Col() || !currentIndex().isValid())
        selectionModel()->setCurrentIndex(model()->index(r - 1, c - 1), QItemSelectionModel::NoUpdate);
    // Read back instead of taken from r and c, so that the far corner matches the cell that is
    // really current after LeaveCell has run.
    rowSel_ = Row();
    colSel_ = Col();
    Update_Selection();
}

void Area_Flex::Set_Current_Silent(int r, int c)
{
    r = qBound(1, r, Rows() - 1);
    c = qBound(1, c, Cols() - 1);
    // The earlier value is put back, not false: From_Model suppresses LeaveCell around Set_Rows,
    // which may call this method, and the rest of that stretch must stay silent.
    const bool was = suppressLeave_;
    suppressLeave_ = true;
    selectionModel()->setCurrentIndex(model()->index(r - 1, c - 1), QItemSelectionModel::NoUpdate);
    suppressLeave_ = was;
    rowSel_ = r;
    colSel_ = c;
    Update_Selection();
}

// Moves only the far corner. The current cell stays as the anchor, so LeaveCell is not raised.
void Area_Flex::Set_Selection(int rowSel, int colSel)
{
    rowSel_ = qBound(1, rowSel, Rows() - 1);
    colSel_ = qBound(1, colSel, Cols() - 1);
    Update_Selection();
}

void Area_Flex::Update_Selection()
{
    if (rowCount() == 0)
        return;
    // The far corner may lie on either side of the current cell: with row 5 current and the corner
    // in row 2, rows 2 to 5 are selected.
    const int r1 = qMin(Row(), rowSel_), r2 = qMax(Row(), rowSel_);
    const int c1 = qMin(Col(), colSel_), c2 = qMax(Col(), colSel_);
    selectionModel()->select(QItemSelection(model()->index(r1 - 1, c1 - 1), model()->index(r2 - 1, c2 - 1)),
                             QItemSelectionModel::ClearAndSelect);
}

// The numbers are plain texts in the row headers and do not follow when rows are inserted or
// removed, so they are written anew; the blank row shows none.
void Area_Flex::Renumber()
{
    for (int r = 1; r <= flexRowCount_; ++r)
        Set_TextMatrix(r, 0, QString::number(r));
    Set_TextMatrix(Blank_Row(), 0, QString());
}

// The row at r and those below it move down by one. The new row is counted at once, but its number
// is left to Renumber.
void Area_Flex::Insert_Data_Row(int r)
{
    insertRow(r - 1);
    Prepare_Row(r - 1);
    ++flexRowCount_;
}

void Area_Flex::Remove_Data_Rows(int lo, int hi)
{
    // Both ends are included: 3 to 5 takes out table rows 2 to 4 and lowers the count by 3. A
    // range with hi below lo is empty and changes nothing.
    if (hi < lo)
        return;
    model()->removeRows(lo - 1, hi - lo + 1);
    flexRowCount_ -= hi - lo + 1;
    for (int c = 0; c < Coord_Grid_Cols; ++c)
        Set_TextMatrix(Blank_Row(), c, QString());
}

// ---------------------------------------------------------------------------
// Setting up, loading and the grid as data

bool Area_Flex::Init_Flex(const QString &coordText, const QString &stored)
{
    // The editor goes first, as it belongs to the contents about to be replaced.
    Hide_Editor();
    Coord_Grid grid;
    grid.degree = Degree_Mode();
    // The text is read into a separate Coord_Grid. Its contents are shown whatever the result is;
    // the caller learns of a failure only from the returned value.
    const bool ok = Init_Flex_Model(grid, coordText, stored);
    // The rows there are take the new texts (a cell that holds its text
    // already is left as it is); no cell stays marked as pre-filled.
    From_Model(grid);
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (QTableWidgetItem *it = item(r, c))
                Drop_Role(it, Prefilled_Role);
    // From_Model has put the current cell back where it was; a fresh load starts at the first cell
    // instead.
    Set_Current_Silent(1, 1);
    scrollToTop();
    return ok;
}

// Makes a full copy of the grid, titles included, with the stored text and its fields. The
// pre-filled marks are not part of it.
Coord_Grid Area_Flex::To_Model() const
{
    Coord_Grid grid;
    grid.degree = Degree_Mode();
    // Gives the copy its rows before the cells are written into it.
    grid.Set_Rows(Rows());
    grid.stored = stored_;
    grid.storedFields = storedFields_;
    grid.loaded = loaded_;
    for (int r = 0; r < Rows(); ++r)
        for (int c = 0; c < Coord_Grid_Cols; ++c) {
            grid.Set_TextMatrix(r, c, TextMatrix(r, c));
            // The stored field a cell was loaded from travels with the cell
            // when rows are inserted or removed.
            const QTableWidgetItem *it = r > 0 && c > 0 ? item(r - 1, c - 1) : nullptr;
            if (it && it->data(Origin_Field_Role).isValid())
                grid.Set_Origin(r, c, {it->data(Origin_Field_Role).toInt(), it->data(Origin_Shown_Role).toString()});
        }
    return grid;
}

// Shows a Coord_Grid in the table and takes over its stored text and fields. The current cell is
// remembered first and put back at the end, moved inside if the grid has become smaller.
void Area_Flex::From_Model(const Coord_Grid &grid)
{
    const int r = Row(), c = Col();
    Set_Degree_Mode(grid.degree);
    const bool was = suppressLeave_;
    // When the row of the current cell is removed, the view chooses another cell itself;
    // unsuppressed, that would raise LeaveCell in the middle of the load.
    suppressLeave_ = true;
    Set_Rows(grid.Rows());
    suppressLeave_ = was;
    stored_ = grid.stored;
    storedFields_ = grid.storedFields;
    loaded_ = grid.loaded;
    // Row 0 is left out, since Set_Degree_Mode has already written the titles.
    for (int row = 1; row < Rows(); ++row)
        for (int col = 0; col < Coord_Grid_Cols; ++col) {
            Set_TextMatrix(row, col, grid.TextMatrix(row, col));
            if (QTableWidgetItem *it = col > 0 ? item(row - 1, col - 1) : nullptr) {
                // The origin is set or taken off for each cell anew, so that none is left from
                // what the cell held before.
                if (const Coord_Cell_Origin *o = grid.Origin(row, col)) {
                    it->setData(Origin_Field_Role, o->field);
                    it->setData(Origin_Shown_Role, o->shown);
                } else {
                    Drop_Role(it, Origin_Field_Role);
                    Drop_Role(it, Origin_Shown_Role);
                }
            }
        }
    // The title row and the last row are not data: 10 rows give 8, the least possible 2 give 0.
    flexRowCount_ = Rows() - 2;
    Set_Current_Silent(r, c);
}

Coord_Grid &Area_Flex::Model()
{
    // The record store reads the grid through here to check and save it;
    // a cell still open in the editor (SAVE clicked without leaving the
    // cell) is part of what the user sees and goes in first.
    Commit_Pending_Edit();
    // The copy is made afresh on each call. A caller that changes it through the reference must
    // call Model_Changed to bring the changes into the grid; otherwise the next call overwrites
    // them.
    model_ = To_Model();
    return model_;
}

void Area_Flex::Model_Changed() { From_Model(model_); }

// ---------------------------------------------------------------------------
// Events

void Area_Flex::keyPressEvent(QKeyEvent *event)
{
    // Accepted up front, so that a key without a use here does not travel on to the parent widget.
    event->accept();
    // KeyDown may end with the grid destroyed; the guard shows this before another member is
    // touched.
    const QPointer<Area_Flex> self(this);
    const int shift = VB_Shift_State(event->modifiers());
    KeyDown(VB_Key_Code(event), shift);
    if (!self)
        return;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: Move_Key(event->key(), shift); return;
    default: break;
    }
    // A shortcut is not a character for the cell; KeyDown has already seen it.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return;
    // Both Enter keys reach KeyPress as the same carriage return, whatever text the platform gives
    // them.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        KeyPress(QStringLiteral("\r"));
    else if (!event->text().isEmpty())
        KeyPress(event->text());
}

void Area_Flex::inputMethodEvent(QInputMethodEvent *event)
{
    // A character chosen in an input method arrives here, not as a key.
    if (!event->commitString().isEmpty())
        KeyPress(event->commitString());
    event->accept();
}

int Area_Flex::Page_Rows() const
{
    // Counts whole rows: a height of 200 pixels with rows of 23 gives 8. At least 1 is returned,
    // so that the page keys still move in a very low grid.
    const int h = verticalHeader()->defaultSectionSize();
    return h > 0 ? qMax(1, viewport()->height() / h) : 1;
}

void Area_Flex::Move_Key(int key, int shift)
{
    const bool extend = shift & VB_Shift_Mask;
    const bool ctrl = shift & VB_Ctrl_Mask;
    // With Shift the far corner moves, otherwise the current cell. With row 4 current and the
    // corner in row 6, Shift+Down selects rows 4 to 7, while Down alone goes to row 5 and drops
    // the range.
    int r = extend ? rowSel_ : Row();
    int c = extend ? colSel_ : Col();
    switch (key) {
    case Qt::Key_Up: --r; break;
    case Qt::Key_Down: ++r; break;
    case Qt::Key_Left: --c; break;
    case Qt::Key_Right: ++c; break;
    case Qt::Key_Home:
        c = 1;
        if (ctrl)
            r = 1;
        break;
    case Qt::Key_End:
        c = Cols() - 1;
        if (ctrl)
            r = Rows() - 1;
        break;
    case Qt::Key_PageUp: r -= Page_Rows(); break;
    case Qt::Key_PageDown: r += Page_Rows(); break;
    default: return;
    }
    // A step over the edge ends at the edge; nothing wraps round.
    r = qBound(1, r, Rows() - 1);
    c = qBound(1, c, Cols() - 1);
    if (extend) {
        Set_Selection(r, c);
        // The view follows the current cell by itself but not the far corner, so that has to be
        // scrolled into sight here.
        scrollTo(model()->index(r - 1, c - 1));
    } else {
        Set_Current(r, c);
    }
}

// Gives the grid column in x and the grid row in y, both from 1. Off the cells the answer is (-1,
// -1), or with clamp a cell at the nearer end, so that a drag can go on outside the table.
QPoint Area_Flex::Cell_At(const QPoint &pos, bool clamp) const
{
    int r = rowAt(pos.y());
    int c = columnAt(pos.x());
    if (!clamp && (r < 0 || c < 0))
        return QPoint(-1, -1);
    if (r < 0)
        r = pos.y() < 0 ? rowAt(0) : rowCount() - 1;
    if (c < 0)
        c = pos.x() < 0 ? columnAt(0) : columnCount() - 1;
    return QPoint(qMax(0, c) + 1, qMax(0, r) + 1);
}

void Area_Flex::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::RightButton) {
        // The right button goes to MouseDown before the current cell or the selection is touched.
        MouseDown(Qt::RightButton, event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint cell = Cell_At(event->position().toPoint(), false);
    if (cell.x() < 0)
        return;
    // Shift stretches the selection from the current cell; a plain click starts a new one there.
    if (event->modifiers() & Qt::ShiftModifier)
        Set_Selection(cell.y(), cell.x());
    else
        Set_Current(cell.y(), cell.x());
    dragging_ = true;
}

void Area_Flex::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    // The button is checked as well, because a release that went to another window leaves
    // dragging_ set.
    if (!dragging_ || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint cell = Cell_At(event->position().toPoint(), true);
    // Selects and scrolls only when the pointer has reached another cell, not at each small
    // movement.
    if (cell.y() != rowSel_ || cell.x() != colSel_) {
        Set_Selection(cell.y(), cell.x());
        scrollTo(model()->index(cell.y() - 1, cell.x() - 1));
    }
}

void Area_Flex::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    dragging_ = false;
}

void Area_Flex::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    // The empty area beside or below the cells does not count. DblClick gets no position and works
    // from the grid's own state.
    if (Cell_At(event->position().toPoint(), false).x() < 0)
        return;
    DblClick();
}

void Area_Flex::focusInEvent(QFocusEvent *event)
{
    QTableWidget::focusInEvent(event);
    // Noted before the reason is looked at: Take_Focus reads from it whether a focus event arrived
    // at all.
    gotFocusSeen_ = true;
    // A pop-up menu closing hands the focus back without the grid's focus
    // event: closing the menu without a choice leaves nothing to do.
    if (event->reason() != Qt::PopupFocusReason)
        GotFocus();
}

bool Area_Flex::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange && editor_) {
        // The editor lies over the grid on the same page.
        QWidget *host = parentWidget() ? parentWidget() : this;
        // The editor is put away before it changes pages, and hidden expressly afterwards, as a
        // child not hidden this way would appear together with its new page.
        if (editor_->parentWidget() != host) {
            Hide_Editor();
            editor_->setParent(host);
            editor_->hide();
        }
    }
    return QTableWidget::event(event);
}

bool Area_Flex::eventFilter(QObject *watched, QEvent *event)
{
    QHeaderView *h = horizontalHeader();
    QHeaderView *v = verticalHeader();
    // The corner button is painted here as a header section with the title of column 0.
    if (event->type() == QEvent::Paint && qobject_cast<QAbstractButton *>(watched) && watched->parent() == this) {
        auto *corner = static_cast<QWidget *>(watched);
        QStyleOptionHeader opt;
        opt.initFrom(h);  // the corner button itself is disabled; it paints as a title cell
        opt.rect = corner->rect();
        opt.text = Coord_Title_No;
        opt.textAlignment = Qt::AlignCenter;
        opt.position = QStyleOptionHeader::OnlyOneSection;
        opt.state |= QStyle::State_Enabled | QStyle::State_Raised;
        QPainter p(corner);
        p.setFont(font());
        style()->drawControl(QStyle::CE_Header, &opt, &p, h);
        // Stops the event, so that the button does not paint itself over the title.
        return true;
    }
    const bool onV = watched == v->viewport();
    const bool onH = watched == h->viewport();
    if (!onV && !onH)
        return QTableWidget::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::RightButton) {
            MouseDown(Qt::RightButton, me->globalPosition().toPoint());
            return true;
        }
        if (me->button() != Qt::LeftButton)
            return true;
        // A click on a fixed cell selects its whole row or column.
        if (onV) {
            const int section = v->logicalIndexAt(me->position().toPoint());
            if (section < 0)
                return true;
            // The current cell goes first, since Set_Current shrinks the selection, which is then
            // stretched over the row. A click on number 4 is section 3: cell (4, 1) becomes
            // current and row 4 is selected to its last column.
            Set_Current(section + 1, 1);
            Set_Selection(section + 1, Cols() - 1);
        } else {
            const int section = h->logicalIndexAt(me->position().toPoint());
            if (section < 0)
                return true;
            // The same for a column: its cell in row 1 becomes current, and the far corner goes to
            // the last row.
            Set_Current(1, section + 1);
            Set_Selection(Rows() - 1, section + 1);
        }
        headerDrag_ = true;
        return true;
    }
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (!headerDrag_ || !(me->buttons() & Qt::LeftButton))
            return true;
        if (onV) {
            int section = v->logicalIndexAt(me->position().toPoint());
            // A drag past either end of the header takes its first or last section.
            if (section < 0)
                section = me->position().y() < 0 ? 0 : rowCount() - 1;
            // Just the far corner follows the drag, so whole rows stay selected from the one first
            // clicked.
            Set_Selection(section + 1, Cols() - 1);
        } else {
            int section = h->logicalIndexAt(me->position().toPoint());
            if (section < 0)
                section = me->position().x() < 0 ? 0 : columnCount() - 1;
            Set_Selection(Rows() - 1, section + 1);
        }
        return true;
    }
    case QEvent::MouseButtonRelease: headerDrag_ = false; return true;
    default: return QTableWidget::eventFilter(watched, event);
    }
}

// ---------------------------------------------------------------------------
// Shared steps

void Area_Flex::Take_Focus()
{
    // No focus event would follow in this case, and the focus rule is not run again.
    if (hasFocus())
        return;
    // Must be cleared before setFocus: focusInEvent sets it and runs GotFocus itself, so the call
    // below is made only when no event came, and the rule runs once.
    gotFocusSeen_ = false;
    setFocus(Qt::OtherFocusReason);
    // A window that is not active delivers no focus event; the grid's focus
    // rule still has to run.
    if (!gotFocusSeen_)
        GotFocus();
}

void Area_Flex::Enable_Save()
{
    // Whether the grid still stands for its stored text is told by its rows
    // when the registration is saved (Coord_Grid::Rows_As_Loaded).
    // The form's record (and the main window's SAVE and menu with it)
    // follows at once, also for a cell committed by a click.
    Shown_Form().Set_Can_Save(true);
    // Emitted last, so that whoever listens finds the form already marked as one that can be
    // saved.
    emit Edited();
}

// Override cursors form a stack. The destructor takes off the one set here, also on an early
// return, and nested objects undo theirs in turn.
Area_Flex_Wait_Cursor::Area_Flex_Wait_Cursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

Area_Flex_Wait_Cursor::~Area_Flex_Wait_Cursor() { QApplication::restoreOverrideCursor(); }

// ---------------------------------------------------------------------------

Area_Flex *Area_Flex_Grid(int index) { return index == 0 || index == 1 ? g_grids[index].data() : nullptr; }

Area_Flex *Create_Area_Flex(int index, QCheckBox *check1, QWidget *parent)
{
    // The parent owns the grid and deletes it. The box, if given, decides the mode from here on.
    auto *grid = new Area_Flex(index, parent);
    if (check1)
        grid->Set_Check1(check1);
    return grid;
}

void Install_Area_Flex_Hooks()
{
    Form_Window_Hooks &hooks = Form_Hooks();
    // The hooks hold no grid but look one up when called. Each new grid can therefore install them
    // again without harm, and they outlast the grids.
    hooks.Set_Edit_Action = [](int action) { Edit_Action = int16_t(action); };
    hooks.Focus_Edit_Grid = [] {
        // The grids exist only while the form window is loaded.
        if (Area_Flex *grid = Area_Flex_Grid(Cur_Area_Flex))
            grid->Focus_For_Command();
    };
}

void Commit_Open_Cell_Edits()
{
    // The form calls this through the pointer given to it in the constructor; an index without a
    // grid is passed over.
    for (int i = 0; i < 2; ++i)
        if (Area_Flex *grid = Area_Flex_Grid(i))
            grid->Commit_Pending_Edit();
}

void Reset_Area_Flex_Globals() { Key_Commit = false; }

// This and the functions below pass the call to the grid of that index and do nothing when there
// is none.
void SET_EDIT_CONTROL(int index)
{
    if (Area_Flex *g = Area_Flex_Grid(index))
        g->SET_EDIT_CONTROL();
}

void Show_Edit_Control(int keyCode, int index)
{
    if (Area_Flex *g = Area_Flex_Grid(index))
        g->Show_Edit_Control(keyCode);
}

void Edit_Control_Key(int index, int keyCode, int shift)
{
    if (Area_Flex *g = Area_Flex_Grid(index))
        g->Edit_Control_Key(keyCode, shift);
}

void EDIT_FLEX_GRID(int index)
{
    if (Area_Flex *g = Area_Flex_Grid(index))
        g->EDIT_FLEX_GRID();
}
