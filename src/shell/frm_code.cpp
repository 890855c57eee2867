/*
 * Builds a dialog that lists a fixed set of table names and shows the rows of the selected one in
 * a read-only grid. The constructor lays out the widgets, connects the list's selection signal,
 * then fills the list and selects its first row, so the first table is read while the dialog is
 * still being constructed. Rows are read through the shared DB_Conn, which therefore has to be set
 * beforehand. The same name list fills the widget and limits what may enter the SQL text.
 */
#include "shell/frm_code.h"

#include <QApplication>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "db/database.h"
#include "platform/msgbox.h"
#include "platform/twips.h"
#include "services/field_conversion.h"
#include "services/globals.h"
#include "shell/dialog_convention.h"

namespace {

QFont Header_Font(const QFont &base)
{
    QFont f = base;
    f.setBold(true);
    f.setItalic(true);
    return f;
}

// A title band: white, with the dialog's title and a line of advice.
QFrame *Title_Band(const QString &title, const QString &hint, QWidget *parent)
{
    auto *band = new QFrame(parent);
    // A plain child widget lets its parent's background show through; without auto-fill the white
    // set below would not be painted.
    band->setAutoFillBackground(true);
    QPalette pal = band->palette();
    pal.setColor(QPalette::Window, Qt::white);
    band->setPalette(pal);
    band->setFrameShape(QFrame::StyledPanel);
    auto *titleLabel = new QLabel(title, band);
    QFont f = titleLabel->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    titleLabel->setFont(f);
    auto *hintLabel = new QLabel(hint, band);
    auto *layout = new QVBoxLayout(band);
    layout->addWidget(titleLabel);
    layout->addWidget(hintLabel);
    return band;
}

}  // namespace

QStringList Code_Table_Names()
{
    // cb07 and cb10 to cb12 are absent, so Show_Code_Table refuses them.
    return {QStringLiteral("cb01"), QStringLiteral("cb02"), QStringLiteral("cb03"),
            QStringLiteral("cb04"), QStringLiteral("cb05"), QStringLiteral("cb06"),
            QStringLiteral("cb08"), QStringLiteral("cb09"), QStringLiteral("cb13")};
}

FrmCode::FrmCode(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmCode"));
    setWindowTitle(QStringLiteral("数据词表"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(760, 540);

    auto *band = Title_Band(QStringLiteral("固体资源储量数据词表"),
                            QStringLiteral("请在代码分类中选择相应类别，浏览该类别数据词表。"), this);

    auto *kindLabel = new QLabel(QStringLiteral("代码分类"), this);
    list2_ = new QListWidget(this);
    list2_->setObjectName(QStringLiteral("List2"));
    list2_->setFixedWidth(110);
    auto *left = new QVBoxLayout;
    left->addWidget(kindLabel);
    left->addWidget(list2_, 1);

    auto *frame = new QGroupBox(QStringLiteral("浏览"), this);
    grid_ = new QTableWidget(frame);
    grid_->setObjectName(QStringLiteral("MSFlex1"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->verticalHeader()->setMinimumSectionSize(Px(320));
    grid_->verticalHeader()->setDefaultSectionSize(Px(320));
    grid_->horizontalHeader()->setHighlightSections(false);
    grid_->horizontalHeader()->setMinimumSectionSize(Px(300));
    grid_->setWordWrap(false);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(grid_);

    auto *middle = new QHBoxLayout;
    middle->addLayout(left);
    middle->addWidget(frame, 1);

    command2_ = new QPushButton(QStringLiteral("退  出"), this);
    command2_->setObjectName(QStringLiteral("Command2"));
    connect(command2_, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(command2_);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(band);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);

    // Installed before the dialog is shown, because the filter acts on the show event.
    Apply_Dialog_Convention(this, QStringLiteral("数据词表浏览..."), QStringLiteral("CODE"));

    // The list's click (also when code selects an entry) shows the table.
    connect(list2_, &QListWidget::currentTextChanged, this, [this](const QString &name) {
        // An empty text means no current entry, as after clearing the list; the grid then keeps
        // its content.
        if (!name.isEmpty())
            Show_Code_Table(name);
    });
    Load_Code_Tables();
    // Selected after the connect above, so that this line itself brings cb01 into the grid.
    list2_->setCurrentRow(0);
}

void FrmCode::Load_Code_Tables()
{
    // Cleared first, so that a second call does not list the names twice.
    list2_->clear();
    list2_->addItems(Code_Table_Names());
}

bool FrmCode::Show_Code_Table(const QString &tableName)
{
    // Table names come from the program's own list only.
    if (!Code_Table_Names().contains(tableName))
        return false;
    // Override cursors are stacked, so this one needs exactly one restore on whichever way the
    // method ends.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Recordset rs;
    try {
        // A table name cannot be a bound parameter, so it is placed in the statement text; the
        // test against the list above limits what gets here.
        rs = DB_Conn->Query(QStringLiteral("SELECT * FROM \"%1\"").arg(tableName));
    } catch (const Db_Error &e) {
        grid_->clear();
        grid_->setRowCount(0);
        grid_->setColumnCount(0);
        Show_Db_Error(e);  // puts the pointer back
        return false;
    }

    const int fields = rs.Field_Count();
    // clear() drops cells and headers but keeps the grid's dimensions, so the counts are reset
    // separately.
    grid_->clear();
    grid_->setRowCount(0);
    grid_->setColumnCount(fields + 1);
    const QFont headerFont = Header_Font(grid_->horizontalHeader()->font());
    // The inclusive bound covers the extra column: with 3 fields, c runs from 0 to 3, and c = 3
    // takes its heading from column 2 of the recordset.
    for (int c = 0; c <= fields; ++c) {
        auto *head = new QTableWidgetItem(c == 0 ? QString() : rs.Columns().at(c - 1).Name);
        head->setFont(headerFont);
        head->setTextAlignment(Qt::AlignCenter);
        grid_->setHorizontalHeaderItem(c, head);
        grid_->setColumnWidth(c, Px(c == 0 ? 300 : c == 1 ? 1050 : c == 2 ? 1450 : 1500));
    }

    const int records = rs.Record_Count();
    // The rows have to exist before items can be placed in them.
    grid_->setRowCount(records);
    const QBrush fixedBrush = grid_->palette().button();
    int row = 0;
    for (rs.Move_First(); !rs.Eof(); rs.Move_Next(), ++row) {
        auto *fixed = new QTableWidgetItem;
        // Without the selectable flag the narrow column cannot be selected, and the button colour
        // sets it apart from the data.
        fixed->setFlags(Qt::ItemIsEnabled);
        fixed->setBackground(fixedBrush);
        grid_->setItem(row, 0, fixed);
        for (int c = 1; c <= fields; ++c) {
            auto *cell = new QTableWidgetItem(Get_Field_Str(rs.Field(c - 1)));
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            cell->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            // The grid takes ownership of the item and deletes it at the next clear().
            grid_->setItem(row, c, cell);
        }
    }
    // Column 1 is the first selectable one; a table without rows or fields has no such cell.
    if (records > 0 && fields > 0)
        grid_->setCurrentCell(0, 1);
    grid_->scrollToTop();
    QApplication::restoreOverrideCursor();
    return true;
}
