#include "form/summary_table.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "db/database.h"
#include "form/control_desc.h"
#include "form/form_host.h"
#include "form/new_tab.h"
#include "form/page_picture.h"
#include "form/summary_rows.h"
#include "platform/msgbox.h"
#include "platform/twips.h"
#include "platform/wrapped_text.h"
#include "records/record_globals.h"
#include "services/globals.h"

namespace {

// Light grey lines, white outside the cells. The outer border takes the
// place of the last column's and the last row's own grid line.
const QString Grid_Style = QStringLiteral(
    "QTableWidget { background: white; border: 1px solid rgb(192,192,192); gridline-color: rgb(192,192,192); }");

QFont Grid_Font()
{
    // 宋体 9 pt, sized in pixels as every control of the pages is.
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(qRound(9 * 96.0 / 72.0));
    font.setBold(false);
    return font;
}

// Draws a cell's text as the paper table has it: lines broken at the line
// feeds and wrapped to the cell, at the close line spacing of the form's
// face (a line a little over the font's size), vertically centred; text
// taller than its cell starts at the top and is cut off at the bottom.
class Zycl_Cell_Delegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const Qt::Alignment align = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
        Wrapped_Text_Style style;
        style.wrap = QTextOption::WordWrap;
        style.padding = QMargins(1, 1, 1, 1);
        style.line_height = Line_Height_Rule::Fixed;
        Draw_Wrapped_Text(painter, option.rect, index.data(Qt::DisplayRole).toString(),
                          (align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, option.font,
                          option.palette.color(QPalette::Text), style);
    }
};

QPoint Page_Origin(const QWidget *grid)
{
    if (const auto *page = qobject_cast<const Page_Picture *>(grid->parentWidget()))
        return page->Inner_Origin();
    return {0, 0};
}

// Column widths in pixels from the twip widths, each edge rounded on its own
// so that the columns end where the table ends.
QList<int> Column_Pixels(int leftTwips)
{
    QList<int> px;
    int edge = leftTwips;
    for (int w : Zycl_Column_Widths()) {
        px.append(Px(edge + w) - Px(edge));
        edge += w;
    }
    return px;
}

void Prepare_Grid(QTableWidget *grid)
{
    grid->horizontalHeader()->setVisible(false);
    grid->verticalHeader()->setVisible(false);
    // Setting a style sheet polishes the grid and every child again, even
    // the same sheet; the grids are laid out again on every showing.
    if (grid->styleSheet() != Grid_Style)
        grid->setStyleSheet(Grid_Style);
    static const QFont font = Grid_Font();
    if (grid->font() != font)
        grid->setFont(font);
    grid->setWordWrap(true);
    grid->setTextElideMode(Qt::ElideNone);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setFocusPolicy(Qt::NoFocus);
    if (!dynamic_cast<Zycl_Cell_Delegate *>(grid->itemDelegate()))
        grid->setItemDelegate(new Zycl_Cell_Delegate(grid));
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setMinimumSectionSize(1);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->horizontalHeader()->setMinimumSectionSize(1);
}

QTableWidgetItem *Cell(const QString &text, Qt::Alignment align)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(align);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

Qt::Alignment Body_Alignment(int column)
{
    return (Zycl_Body_Align(column) == Zycl_Align::Left ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter;
}

}  // namespace

void Init_Zycl_Flex(QTableWidget *thflex, QTableWidget *tbflex)
{
    const Control_Desc *frame = Find_Control(QStringLiteral("Shape1"), 0);
    const Control_Desc *head = Find_Control(QStringLiteral("THFLEX"), 0);
    const int left = frame ? frame->left : 0;
    const int headTop = head ? head->top : Zycl_Header_Top;
    const QList<int> columns = Column_Pixels(left);
    const int tableWidth = Px(left + Zycl_Table_Width()) - Px(left) + 1;  // + the left border

    // Header: two rows of 7 mm, the grid exactly as high as they are.
    thflex->setUpdatesEnabled(false);
    Prepare_Grid(thflex);
    thflex->clearSpans();
    thflex->clear();
    thflex->setRowCount(Zycl_Header_Rows);
    thflex->setColumnCount(Zycl_Columns);
    thflex->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int headRow = Px(Zycl_Header_Row_Height);
    for (int r = 0; r < Zycl_Header_Rows; ++r)
        thflex->setRowHeight(r, headRow);
    const auto &texts = Zycl_Header_Texts();
    for (int c = 0; c < Zycl_Columns; ++c) {
        for (int r = 0; r < Zycl_Header_Rows; ++r) {
            QString text = texts[r][c];
            text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            thflex->setItem(r, c, Cell(text, Qt::AlignCenter));
        }
        thflex->setColumnWidth(c, columns[c]);
    }
    for (const Zycl_Span &s : Zycl_Header_Spans())
        thflex->setSpan(s.Row, s.Column, s.Row_Span, s.Column_Span);
    const QPoint origin = Page_Origin(thflex);
    // The top edge stays where the page puts it; only the left edge moves.
    thflex->setGeometry(origin.x() + Px(left), thflex->y(), tableWidth, 1 + Zycl_Header_Rows * headRow);
    thflex->setUpdatesEnabled(true);

    // Body: below the header, covering its lower edge; no rows yet.
    tbflex->setUpdatesEnabled(false);
    Prepare_Grid(tbflex);
    tbflex->clearSpans();
    tbflex->clear();
    tbflex->setRowCount(0);
    tbflex->setColumnCount(Zycl_Columns);
    tbflex->verticalHeader()->setDefaultSectionSize(Px(Zycl_Body_Row_Height));
    for (int c = 0; c < Zycl_Columns; ++c)
        tbflex->setColumnWidth(c, columns[c]);
    const int bodyTop = headTop + Zycl_Header_Height - Zycl_Body_Overlap;
    const int headTopPx = thflex->y() - origin.y();
    // Keep the overlap in pixels relative to where the header actually stands.
    const int bodyTopPx = headTopPx + Px(bodyTop) - Px(headTop);
    tbflex->setGeometry(origin.x() + Px(left), origin.y() + bodyTopPx, tableWidth,
                        Px(bodyTop + Zycl_Body_Height) - Px(bodyTop));
    tbflex->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tbflex->setEnabled(true);
    tbflex->setUpdatesEnabled(true);
    tbflex->raise();
}

void Init_Zycl_Flex(NewTab &form) { Init_Zycl_Flex(form.THFLEX(0), form.TBFLEX(0)); }

void Show_Zycl_Body(QTableWidget *tbflex, const Zycl_Body &body)
{
    tbflex->setUpdatesEnabled(false);
    tbflex->clearSpans();
    tbflex->setRowCount(0);
    tbflex->setRowCount(static_cast<int>(body.Rows.size()));
    const int rowHeight = Px(Zycl_Body_Row_Height);
    for (int r = 0; r < static_cast<int>(body.Rows.size()); ++r) {
        tbflex->setRowHeight(r, rowHeight);
        for (int c = 0; c < Zycl_Columns; ++c)
            tbflex->setItem(r, c, Cell(body.Rows[r][c], Body_Alignment(c)));
    }
    for (const Zycl_Span &s : body.Spans)
        tbflex->setSpan(s.Row, s.Column, s.Row_Span, s.Column_Span);
    tbflex->setUpdatesEnabled(true);
}

void view_zycl(QTableWidget *tbflex, const QString &djh)
{
    tbflex->clearSpans();
    tbflex->setRowCount(0);
    Zycl_Body body;
    try {
        Build_Zycl_Body(*DB_Conn, djh, body);
    } catch (...) {
        Show_Zycl_Body(tbflex, body);
        throw;
    }
    Show_Zycl_Body(tbflex, body);
}

void view_zycl(NewTab &form, const QString &djh) { view_zycl(form.TBFLEX(0), djh); }

void Refresh_Zycl_After_Edit(NewTab &form)
{
    try {
        view_zycl(form, Cur_DJH);
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
    }
}

void Attach_Summary_Table()
{
    Add_NewTab_Step(NewTab_Step::Init_Zycl_Flex, [](NewTab &form) { Init_Zycl_Flex(form); });
}
