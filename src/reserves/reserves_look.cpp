/*
 * Draws the reserves dialogs' text through one routine, so cells, header sections and labels share
 * the same wrapping, padding and line height. The delegate and the header first let the widget
 * style paint an item emptied of its text, then lay the text over it; the label paints its text
 * alone. The remaining functions build the dialogs' fonts, banner, labels and pick lists, the
 * widgets being children of the parent passed in.
 */
#include "reserves/reserves_look.h"

#include <QApplication>
#include <QFrame>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionHeader>

#include "platform/dialog_look.h"
#include "platform/wrapped_text.h"
#include "shell/dialog_convention.h"

QFont Reserves_Font()
{
    QFont font(QStringLiteral("宋体"));
    // 9 pt at 96 dots per inch is 9 * 96 / 72 = 12 pixels; a pixel size stays 12 whatever the
    // screen's logical resolution.
    font.setPixelSize(qRound(9 * 96.0 / 72.0));
    return font;
}

void Draw_Tight_Text(QPainter *painter, const QRect &rect, const QString &text, Qt::Alignment align, const QFont &font,
                     const QColor &color)
{
    Wrapped_Text_Style style;
    style.wrap = QTextOption::WrapAtWordBoundaryOrAnywhere;
    style.padding = QMargins(2, 0, 2, 0);
    style.line_height = Line_Height_Rule::Fit_To_Cell;
    Draw_Wrapped_Text(painter, rect, text, align, font, color, style);
}

void Tight_Cell_Delegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // Emptied before the style draws background and selection, or the text would appear twice,
    // once at the style's own spacing.
    opt.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    const bool selected = opt.state & QStyle::State_Selected;
    Draw_Tight_Text(painter, option.rect, text, opt.displayAlignment, opt.font,
                    opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
}

Tight_Header::Tight_Header(Qt::Orientation orientation, QWidget *parent) : QHeaderView(orientation, parent) {}

void Tight_Header::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = logicalIndex;
    opt.text.clear();
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    // The caption is read from the model directly; a header without a model gets an empty one.
    const QString text = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    Draw_Tight_Text(painter, rect, text, Qt::AlignCenter, font(), palette().color(QPalette::ButtonText));
}

// QLabel's own painting is not called, so a frame or pixmap set on the label would not show.
void Tight_Label::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Draw_Tight_Text(&painter, contentsRect(), text(), alignment(), font(), palette().color(QPalette::WindowText));
}

void Add_Header_Band(QWidget *dialog, int width, const QString &title)
{
    Place_Dialog_Banner(dialog, width, title, Shell_Icon(QStringLiteral("quarnel.png")));
}

QLabel *Add_Label(QWidget *parent, const QString &text, int left, int top, int width, int height)
{
    auto *label = new Tight_Label(text, parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(Px(left), Px(top), Px(width), Px(height));
    return label;
}

QListWidget *Make_Pick_List(QWidget *dialog, const QString &name, int index, const std::function<void(int)> &pick)
{
    auto *list = new QListWidget(dialog);
    // Name "list" with index 2 gives "list_2".
    list->setObjectName(QStringLiteral("%1_%2").arg(name).arg(index));
    list->hide();
    list->installEventFilter(dialog);
    auto choose = [list, index, pick](QListWidgetItem *item) {
        // Made current before pick runs, so that pick can read the choice from the list.
        list->setCurrentItem(item);
        pick(index);
    };
    QObject::connect(list, &QListWidget::itemClicked, list, choose);
    QObject::connect(list, &QListWidget::itemActivated, list, choose);
    return list;
}
