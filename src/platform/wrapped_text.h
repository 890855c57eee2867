#pragma once
// Text drawn into a table cell as the paper tables have it: lines broken at
// the line feeds and wrapped to the cell, at the close line spacing of the
// form's face (a line a little over the font's size). Text taller than its
// cell starts at the top and is cut off at the bottom.
#include <QColor>
#include <QFont>
#include <QMargins>
#include <QRect>
#include <QString>
#include <QTextOption>

class QPainter;

enum class Line_Height_Rule {
    // Always the font's pixel size plus one (the font's height for fonts
    // sized in points).
    Fixed,
    // The font's size plus one, closer (down to the font's size) when that
    // makes the lines fit the cell.
    Fit_To_Cell,
};

struct Wrapped_Text_Style {
    QTextOption::WrapMode wrap = QTextOption::WordWrap;
    QMargins padding;  // between the cell's edge and the text
    Line_Height_Rule line_height = Line_Height_Rule::Fixed;
};

// Draws text into rect (clipped to it). The horizontal part of align places
// each line; the vertical part places the block when it is shorter than the
// cell (top when neither AlignVCenter nor AlignBottom is given).
void Draw_Wrapped_Text(QPainter *painter, const QRect &rect, const QString &text, Qt::Alignment align,
                       const QFont &font, const QColor &color, const Wrapped_Text_Style &style);
