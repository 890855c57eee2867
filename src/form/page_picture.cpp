/*
 * Keeps the page's own image and paints the page in layers: the frame with its white ground, then
 * that image, then the ruled lines and boxes of the page description. Code draws on Image() and
 * reports it through Image_Changed(), or queues a drawing that paintEvent runs first, so its
 * result shows in the same paint.
 */
#include "form/page_picture.h"

#include <QPainter>

#include "form/control_desc.h"
#include "platform/twips.h"

Page_Picture::Page_Picture(int index, QWidget *parent) : QFrame(parent), index_(index)
{
    setObjectName(QStringLiteral("KNPIC(%1)").arg(index));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    resize(Px(Page_Width), Px(Page_Height));
    const QString tip = Page_Info(index).tool_tip;
    if (!tip.isEmpty())
        setToolTip(tip);
}

void Page_Picture::Move(int left, int top)
{
    left_ = left;
    top_ = top;
    move(Px(left), Px(top));
}

QPixmap &Page_Picture::Image()
{
    // The image follows the inner area: after a resize the old pixels are copied to the top left
    // corner, so growing adds transparent space and shrinking cuts off the right and bottom.
    const QSize inner = contentsRect().size();
    if (image_.size() != inner) {
        QPixmap fresh(inner);
        fresh.fill(Qt::transparent);
        if (!image_.isNull()) {
            QPainter p(&fresh);
            p.drawPixmap(0, 0, image_);
        }
        image_ = fresh;
    }
    return image_;
}

void Page_Picture::Clear_Image()
{
    Image().fill(Qt::transparent);
    Image_Changed();
}

void Page_Picture::Image_Changed()
{
    if (!painting_)
        update();
}

void Page_Picture::Draw_Before_Paint(std::function<void()> draw) { waiting_ = std::move(draw); }

void Page_Picture::paintEvent(QPaintEvent *event)
{
    if (waiting_) {
        // Emptied before the call, so a drawing queued from inside draw() is kept for the next
        // paint. Meanwhile painting_ keeps Image_Changed() from asking for another repaint.
        const std::function<void()> draw = std::move(waiting_);
        waiting_ = nullptr;
        painting_ = true;
        draw();
        painting_ = false;
    }
    QFrame::paintEvent(event);
    QPainter p(this);
    const QPoint o = Inner_Origin();
    if (!image_.isNull())
        p.drawPixmap(o, image_);
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::NoBrush);
    for (const Control_Desc &c : Page_Controls(index_)) {
        if (c.container != QLatin1String("KNPIC") || !c.visible)
            continue;
        if (c.kind == Control_Kind::Line)
            p.drawLine(o + QPoint(Px(c.x1), Px(c.y1)), o + QPoint(Px(c.x2), Px(c.y2)));
        else if (c.kind == Control_Kind::Shape)
            p.drawRect(QRect(o + QPoint(Px(c.left), Px(c.top)), QSize(Px(c.width), Px(c.height))));
    }
}
