#pragma once
// Keeping printed texts inside their boxes. The page printing and the
// reserves table place each text by their own rules; where a text placed
// so would leave its box (run over a ruled line or into another field), it
// is fitted anew: wrapped within the box, its font stepped down half a point
// at a time to a floor that stays legible, and only what still does not
// fit at the floor is cut, the cut shown by "…".
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>

#include "common/numbers.h"

class Printer_Surface;

// A position or size on paper in whole twips, halves to the even neighbour,
// as the pages and the reserves table place what they print.
inline int Round_I(double v) { return static_cast<int>(Round_Even(v)); }

// The step and the floor of the font size when a text is fitted anew.
inline constexpr double Print_Font_Step = 0.5;
inline constexpr double Print_Font_Floor = 5;
// Shown at the end of a text that had to be cut.
inline const QString Print_Cut_Mark = QStringLiteral("…");

// One line of text and the top-left corner it is printed at.
struct Placed_Line {
    QPointF at;
    QString text;
};

// Where a line that holds `line` may end, `next` being the character after
// it: line.size() when it may end right there, else the position of the
// last break inside it (the character that would start the next line), 0
// when it holds one word. The breaks are those of Wrap_Pass.
qsizetype Last_Break(const QString &line, const QString &next);

// One pass of the fitting's wrapping in the printer's current font: breaks
// `text` by printed width into lines no wider than `width`, a CR after each
// line (a CR LF of the text is kept as its break, a lone CR is dropped).
// `lines` counts them. A line breaks at blanks, after punctuation and
// between Chinese characters, never inside a number (digits, sign, decimal
// point, "%", the unit letters after it) or a Latin word, so that no value
// is misread across a line end. A character other than a blank, or a word,
// wider than `width` makes the pass fail (false) unless `keepWide` is set;
// then the character stands on a line of its own and the word is broken
// where the line is full.
bool Wrap_Pass(const Printer_Surface &p, const QString &text, double width, bool keepWide, QString &result, int &lines);

// The lines of a text: split at CR LF, CR or LF, without the empty piece
// after a final break.
QStringList Text_Lines(const QString &text);

// Whether every line, one line height high and as wide as printed in the
// printer's current font, lies inside the box.
bool Lines_Inside(const Printer_Surface &p, const QList<Placed_Line> &lines, const QRectF &box);
// The stretches of a line that carry ink: its runs of characters other
// than blanks (and tabs and ideographic blanks), one line high, in the
// printer's current font.
QList<QRectF> Ink_Of(const Printer_Surface &p, const Placed_Line &line);
// Prints the lines, each at its corner.
void Print_Placed(Printer_Surface &p, const QList<Placed_Line> &lines);

// Keeps at most `maxLines` lines (at least one), none wider than `width` in
// the printer's current font; where anything was cut, the last line kept
// ends with the cut mark.
QStringList Cut_Lines(const Printer_Surface &p, QStringList lines, double width, int maxLines);

// Lowers the printer's font size by a step at a time, from its current
// size, until `fits` holds or the floor is reached (a size already below
// the floor is not lowered). True when it fits.
bool Step_Font_Down(Printer_Surface &p, const std::function<bool()> &fits);
