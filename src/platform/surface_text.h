#pragma once
// How the printer surfaces measure and draw text, in twips.
//
// The form's fonts are "宋体" and its kin. On paper they keep the cell
// metrics of a Song font: every character is one em high, an ASCII
// character half an em wide and every other character (Chinese, full-width
// punctuation, "√", "○", ...) one em wide, so that texts wrap and fit the
// form's boxes the same way on every printer. They are drawn cell by cell with the Noto CJK
// fonts (ASCII in the monospaced Noto face). Other fonts use their own
// metrics.
#include <QColor>
#include <QPointF>
#include <QString>

class QPainter;
class QTransform;

struct Font_Spec {
    QString name = QStringLiteral("宋体");
    double size = 9;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const Font_Spec &) const = default;
};

namespace Surface_Text {
// Whether a font name is drawn with cell metrics (the Chinese system fonts).
bool Is_Cell_Font(const QString &name);
// Cell width of one character in ems: 0.5 for ASCII, else 1.
double Cell_Ems(char32_t ch);
// Width of one line (no line breaks) in twips, with cell metrics.
double Cell_Width(const QString &line, double size);

// Width of one line in twips for the font.
double Line_Width(const Font_Spec &font, const QString &line);
// Height of one line in twips for the font.
double Line_Height(const Font_Spec &font);

// Whether a character is a blank that Draw_Line leaves without a mark;
// every other character is drawn as one glyph.
bool Leaves_No_Mark(char32_t ch);

// Draws one line with its top-left corner at topLeft; the painter works in
// twips. Blanks leave no mark. The painter's pen is left in the colour; its
// transform and the rest of its state are as they were.
void Draw_Line(QPainter *painter, const Font_Spec &font, const QColor &color, QPointF topLeft, const QString &line);
// The same where the painter works in twips through `base`, its transform
// being `base` or where a line drawn before left it: each stretch of text
// is drawn with the transform moved to its baseline, and the transform is
// left where the last one put it (the next line on the same baseline then
// changes nothing).
void Draw_Line_From(QPainter *painter, const QTransform &base, const Font_Spec &font, const QColor &color,
                    QPointF topLeft, const QString &line);
}  // namespace Surface_Text
