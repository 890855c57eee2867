/*
 * Lays out all paragraphs before painting, because the fitted line height and the vertical
 * placement both depend on the total number of lines. The lines then share one height and are
 * painted downwards until one would start below the rectangle.
 */
#include "platform/wrapped_text.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <memory>
#include <vector>

namespace {

int Line_Height(const QFont &font, Line_Height_Rule rule, int areaHeight, int lineCount)
{
    if (rule == Line_Height_Rule::Fixed)
        return qMax(1, font.pixelSize() > 0 ? font.pixelSize() + 1 : QFontMetrics(font).height());
    // For a 12 pixel font in a height of 50, three lines get min(13, 16) = 13 and four get min(13,
    // 12) = 12. The division needs at least one line.
    const int fontHeight = font.pixelSize() > 0 ? font.pixelSize() : QFontMetrics(font).height();
    return qMax(1, qMin(fontHeight + 1, qMax(fontHeight, areaHeight / lineCount)));
}

}  // namespace

void Draw_Wrapped_Text(QPainter *painter, const QRect &rect, const QString &text, Qt::Alignment align,
                       const QFont &font, const QColor &color, const Wrapped_Text_Style &style)
{
    if (text.isEmpty())
        return;
    const QRect area = rect.marginsRemoved(style.padding);

    struct Line {
        QTextLayout *layout;
        int index;  // -1: an empty paragraph
    };
    // Owns the layouts that the entries in lines point to, so it must last until painting ends.
    std::vector<std::unique_ptr<QTextLayout>> layouts;
    std::vector<Line> lines;
    QTextOption wrap;
    wrap.setWrapMode(style.wrap);
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        auto layout = std::make_unique<QTextLayout>(paragraph, font);
        layout->setTextOption(wrap);
        layout->beginLayout();
        for (;;) {
            QTextLine line = layout->createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(area.width());
        }
        layout->endLayout();
        // A paragraph without a layout line still takes up one row; its index -1 keeps lineAt from
        // being called.
        const int n = qMax(1, layout->lineCount());
        for (int i = 0; i < n; ++i)
            lines.push_back({layout.get(), layout->lineCount() ? i : -1});
        layouts.push_back(std::move(layout));
    }

    const int count = int(lines.size());
    const int lineHeight = Line_Height(font, style.line_height, area.height(), count);
    const int total = count * lineHeight;
    int y = area.top();
    if (total < area.height()) {
        if (align & Qt::AlignVCenter)
            y += (area.height() - total) / 2;
        else if (align & Qt::AlignBottom)
            y += area.height() - total;
    }
    painter->save();
    painter->setClipRect(rect);
    painter->setFont(font);
    painter->setPen(color);
    const QFontMetricsF fm(font);
    // Centres ascent plus descent in the line height; negative when the font is taller, as 13
    // against 17 gives -2.
    const qreal shift = (lineHeight - (fm.ascent() + fm.descent())) / 2.0;
    for (const Line &l : lines) {
        if (y > rect.bottom())
            break;
        if (l.index >= 0) {
            const QTextLine line = l.layout->lineAt(l.index);
            const qreal w = line.naturalTextWidth();
            // QRect::right() is left + width - 1, hence the added 1 for right alignment.
            qreal x = area.left();
            if (align & Qt::AlignHCenter)
                x = area.left() + (area.width() - w) / 2.0;
            else if (align & Qt::AlignRight)
                x = area.right() + 1 - w;
            // draw() adds the line's own position within its layout, so that is subtracted first.
            line.draw(painter, QPointF(x - line.x(), y + shift - line.y()));
        }
        y += lineHeight;
    }
    painter->restore();
}
