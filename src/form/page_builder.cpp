/*
 * Turns a page's list of control descriptions into live Qt widgets in one pass. The kind of each
 * control picks a Make_ function, which sets font, look and pixel geometry; Build_Page then shifts
 * the widget by its container's origin, names it, applies its state and registers it. The registry
 * is also read during that pass, because a control inside a frame finds its parent there, so a
 * container has to be made before its contents. Stacking is settled last, once the page's widgets
 * exist. Qt parents own the widgets; the registry holds plain pointers.
 */
#include "form/page_builder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>

#include "form/control_desc.h"
#include "form/page_picture.h"
#include "form/text_box.h"
#include "platform/twips.h"

QWidget *Control_Registry::Get(const QString &name, int index) const
{
    return widgets_.value(Control_Key(name, index), nullptr);
}

void Control_Registry::Put(const QString &name, int index, QWidget *widget)
{
    // A name and index put a second time replace the stored pointer; the earlier widget is not
    // deleted here.
    widgets_.insert(Control_Key(name, index), widget);
}

namespace {

// Fonts are sized in pixels from their points (96 to the inch, as 15 twips
// a pixel implies), so the pages look the same on every screen.
QFont Screen_Font(const Font_Desc &f)
{
    QFont font(f.name);
    // Pixels are points times 4/3, so 10.5 gives 14. The floor of 1 is there because Qt refuses a
    // pixel size of zero or less.
    font.setPixelSize(qMax(1, qRound(f.size * 96.0 / 72.0)));
    font.setBold(f.bold);
    return font;
}

Qt::Alignment Horizontal(int alignment)
{
    // Codes other than 1 and 2 fall back to left.
    return alignment == 1 ? Qt::AlignRight : alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
}

QWidget *Make_Label(const Control_Desc &c, QWidget *parent)
{
    auto *label = new QLabel(Display_Caption(c.caption), parent);
    const QFont font = Screen_Font(c.font);
    label->setFont(font);
    label->setAlignment(Horizontal(c.alignment) | Qt::AlignVCenter);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setContentsMargins(0, 0, 0, 0);
    label->setMargin(0);
    label->setIndent(0);
    // A caption wraps inside its box when the box has room for more than one
    // line (the section captions standing in narrow columns).
    const QFontMetrics fm(font);
    // Judged on the described height, before the box is grown below: 600 twips are 40 pixels and
    // wrap when a line takes 20 or less, while 195 twips are 13 pixels and stay on one line in a
    // normal face.
    label->setWordWrap(Px(c.height) >= 2 * fm.height());
    QRect r = Control_Pixel_Rect(c);
    // The captions were sized for a face with a smaller line height; grow
    // the widget around its box so no glyph is clipped.
    if (r.height() < fm.height()) {
        const int grow = fm.height() - r.height();
        // An odd growth gives its spare pixel to the bottom: a 13-pixel box and an 18-pixel line
        // make grow 5, so the top goes up 2 and the bottom down 3. Growing both ways keeps the
        // centred caption level with its box.
        r.adjust(0, -grow / 2, 0, grow - grow / 2);
    }
    label->setGeometry(r);
    return label;
}

QWidget *Make_Box(const Control_Desc &c, QWidget *parent)
{
    auto *box = new Text_Box(c.multi_line, parent);
    box->setFont(Screen_Font(c.font));
    box->setMaxLength(c.max_length);
    box->setAlignment(c.alignment);
    if (c.scroll_bars == 2 && box->textEdit())
        box->textEdit()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The tag is a comma list and X must be a whole item: "X" or "F,x" underlines the box, "ZX12"
    // does not.
    box->setUnderlined(c.tag.split(QLatin1Char(',')).contains(QStringLiteral("X"), Qt::CaseInsensitive));
    box->setGeometry(Control_Pixel_Rect(c));
    return box;
}

QWidget *Make_Combo(const Control_Desc &c, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setEditable(false);
    combo->setFont(Screen_Font(c.font));
    combo->setStyleSheet(
        QStringLiteral("QComboBox { background: white; border: 1px solid #8c9bab; padding: 0px 2px; }"));
    combo->setGeometry(Control_Pixel_Rect(c));
    return combo;
}

QWidget *Make_Check(const Control_Desc &c, QWidget *parent)
{
    auto *check = new QCheckBox(Display_Caption(c.caption), parent);
    check->setFont(Screen_Font(c.font));
    // Caption first, square after it, as on paper.
    if (c.alignment == 1)
        check->setLayoutDirection(Qt::RightToLeft);
    check->setChecked(c.checked);
    check->setAttribute(Qt::WA_TranslucentBackground);
    QRect r = Control_Pixel_Rect(c);
    // The tick square can be taller than the text line, so the size hint counts as well.
    const int need = qMax(QFontMetrics(check->font()).height(), check->sizeHint().height());
    if (r.height() < need) {
        const int grow = need - r.height();
        r.adjust(0, -grow / 2, 0, grow - grow / 2);
    }
    check->setGeometry(r);
    return check;
}

QWidget *Make_Button(const Control_Desc &c, QWidget *parent)
{
    auto *button = new QPushButton(c.caption, parent);
    button->setFont(Screen_Font(c.font));
    button->setGeometry(Control_Pixel_Rect(c));
    return button;
}

QWidget *Make_Grid(const Control_Desc &c, QWidget *parent)
{
    auto *grid = new QTableWidget(parent);
    grid->setFont(Screen_Font(c.font));
    grid->setRowCount(0);
    grid->setColumnCount(0);
    grid->horizontalHeader()->setVisible(false);
    grid->verticalHeader()->setVisible(false);
    grid->setStyleSheet(
        QStringLiteral("QTableWidget { background: white; border: 1px solid #8c9bab; gridline-color: #c0c0c0; }"));
    grid->setGeometry(Control_Pixel_Rect(c));
    return grid;
}

QWidget *Make_Tree(const Control_Desc &c, QWidget *parent)
{
    auto *tree = new QTreeWidget(parent);
    tree->setFont(Screen_Font(c.font));
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
    tree->setGeometry(Control_Pixel_Rect(c));
    return tree;
}

QWidget *Make_Frame(const Control_Desc &c, QWidget *parent)
{
    auto *frame = new QWidget(parent);
    frame->setAttribute(Qt::WA_TranslucentBackground);
    frame->setGeometry(Control_Pixel_Rect(c));
    return frame;
}

}  // namespace

QRect Control_Pixel_Rect(const Control_Desc &c)
{
    // Right and bottom edges are rounded on their own so that controls that
    // meet in twips meet in pixels.
    const int l = Px(c.left), t = Px(c.top);
    // Width and height are differences of rounded edges, so two controls equally wide in twips can
    // differ by a pixel.
    return QRect(l, t, Px(c.left + c.width) - l, Px(c.top + c.height) - t);
}

void Build_Page(Page_Picture *picture, int page, Control_Registry &registry)
{
    QList<QWidget *> made;
    QList<Control_Kind> kinds;
    for (const Control_Desc &c : Page_Controls(page)) {
        QWidget *parent = picture;
        QPoint origin = picture->Inner_Origin();
        if (c.container != QLatin1String("KNPIC")) {
            // When the container is not registered by now, the control is skipped silently, and so
            // is whatever names that control as its own container.
            parent = registry.Get(c.container, c.container_index);
            origin = QPoint(0, 0);
            if (!parent)
                continue;
        }
        QWidget *w = nullptr;
        switch (c.kind) {
        case Control_Kind::Label: w = Make_Label(c, parent); break;
        case Control_Kind::Text_Box: w = Make_Box(c, parent); break;
        case Control_Kind::Combo_Box: w = Make_Combo(c, parent); break;
        case Control_Kind::Check_Box: w = Make_Check(c, parent); break;
        case Control_Kind::Button: w = Make_Button(c, parent); break;
        case Control_Kind::Grid: w = Make_Grid(c, parent); break;
        case Control_Kind::Tree: w = Make_Tree(c, parent); break;
        case Control_Kind::Frame: w = Make_Frame(c, parent); break;
        case Control_Kind::Line:
        case Control_Kind::Shape: break;  // drawn by the page
        }
        if (!w)
            continue;
        // The Make_ functions place a widget relative to the inside of its container; the page's
        // inner origin is added only here. Inside a frame the origin is zero and nothing moves.
        w->move(w->pos() + origin);
        w->setObjectName(c.Full_Name());
        w->setProperty("tag", c.tag);
        if (!c.tool_tip.isEmpty())
            w->setToolTip(c.tool_tip);
        w->setEnabled(c.enabled);
        // Set explicitly in both cases: a control hidden here stays hidden when its page is shown,
        // and a visible one appears even if the page is already on screen, where Qt does not show
        // new children by itself.
        w->setVisible(c.visible);
        registry.Put(c.name, c.index, w);
        made.append(w);
        kinds.append(c.kind);
    }
    // Captions lie under everything; boxes lie under the combos that stand
    // over them; pop-up trees on top.
    const Control_Kind order[] = {Control_Kind::Frame,     Control_Kind::Grid,      Control_Kind::Text_Box,
                                  Control_Kind::Check_Box, Control_Kind::Combo_Box, Control_Kind::Button,
                                  Control_Kind::Tree};
    // Each raise() lifts a widget above its siblings, so the kind raised last ends on top, and
    // within one kind the later description does. Labels are left out of the list and therefore
    // stay at the bottom.
    for (Control_Kind k : order)
        for (int i = 0; i < made.size(); ++i)
            if (kinds[i] == k)
                made[i]->raise();
}
