#include "printing/text_fit.h"

#include <cmath>
#include <string_view>

#include "common/text.h"
#include "platform/printer_surface.h"

namespace {

// How a character takes part in line breaking.
enum class Break_Class {
    Blank,    // blank, tab, ideographic blank
    Ideo,     // Chinese characters and other wide characters
    Opening,  // full-width opening brackets and quotes: no break after them
    Closing,  // full-width closing brackets and punctuation: no break before them
    Other,    // Latin letters, digits, signs, ASCII punctuation: parts of words and numbers
};

Break_Class Class_Of(char32_t c)
{
    if (c == U' ' || c == U'\t' || c == 0x3000)
        return Break_Class::Blank;
    static const std::u32string_view opening = U"（［｛「『【《〈〔〖‘“";
    static const std::u32string_view closing = U"，。、；：？！）］｝」』】》〉〕〗’”…‥・％";
    if (opening.find(c) != std::u32string_view::npos)
        return Break_Class::Opening;
    if (closing.find(c) != std::u32string_view::npos)
        return Break_Class::Closing;
    return c >= 0x2E80 ? Break_Class::Ideo : Break_Class::Other;
}

// Whether a line may end between a and b. Lines break at blanks, after
// punctuation and between Chinese characters, never inside a run of Latin
// letters, digits and signs: a number with its sign, decimal point, "%"
// and the unit letters after it is one word, and so is a Latin word. No
// line starts with closing punctuation or ends with an opening bracket.
bool Can_Break(char32_t a, char32_t b)
{
    const Break_Class ca = Class_Of(a), cb = Class_Of(b);
    if (ca == Break_Class::Blank || cb == Break_Class::Blank)
        return true;
    if (cb == Break_Class::Closing || ca == Break_Class::Opening)
        return false;
    return ca == Break_Class::Ideo || ca == Break_Class::Closing || cb == Break_Class::Ideo
           || cb == Break_Class::Opening;
}

char32_t Code_At(const QString &text, qsizetype i)
{
    return Char_Size(text, i) == 2 ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
}

// Wraps one paragraph (no CR LF in it) into lines no wider than W; false
// when a character other than a blank, or a word, is wider than W and
// keepWide is not set.
bool Wrap_Paragraph(const Printer_Surface &p, const QString &text, double W, bool keepWide, QStringList &out)
{
    // The characters as (position, size) in the text, surrogate pairs whole.
    QList<std::pair<qsizetype, int>> chars;
    QList<char32_t> codes;
    for (qsizetype i = 0; i < text.size();) {
        const int n = Char_Size(text, i);
        chars.append({i, n});
        codes.append(Code_At(text, i));
        i += n;
    }
    auto piece = [&](qsizetype from, qsizetype to) {  // characters [from, to)
        if (from >= to)
            return QString();
        return text.mid(chars[from].first, chars[to - 1].first + chars[to - 1].second - chars[from].first);
    };
    const qsizetype count = chars.size();
    QString line;
    qsizetype lineStart = 0;
    qsizetype lastBreak = -1;  // a break is allowed before this character of the line
    for (qsizetype i = 0; i < count;) {
        const QString c = piece(i, i + 1);
        const bool blank = Class_Of(codes[i]) == Break_Class::Blank;
        if (!blank && p.TextWidth(c) > W) {
            if (!keepWide)
                return false;
            // It stands on a line of its own.
            if (!line.isEmpty())
                out << line;
            out << c;
            line.clear();
            lineStart = ++i;
            lastBreak = -1;
            continue;
        }
        if (i > lineStart && Can_Break(codes[i - 1], codes[i]))
            lastBreak = i;
        const QString with = line + c;
        if (line.isEmpty() || p.TextWidth(with) <= W) {
            line = with;
            ++i;
            continue;
        }
        if (lastBreak > lineStart) {
            // The line ends at its last break; what follows it starts the next.
            out << piece(lineStart, lastBreak);
            lineStart = lastBreak;
            line = piece(lineStart, i);
            lastBreak = -1;
            for (qsizetype k = lineStart + 1; k < i; ++k)
                if (Can_Break(codes[k - 1], codes[k]))
                    lastBreak = k;
            continue;
        }
        // The line is one word wider than W.
        if (!keepWide)
            return false;
        out << line;
        line.clear();
        lineStart = i;
        lastBreak = -1;
    }
    if (!line.isEmpty())
        out << line;
    return true;
}

}  // namespace

qsizetype Last_Break(const QString &line, const QString &next)
{
    QList<qsizetype> starts;  // where each character of the line starts
    for (qsizetype i = 0; i < line.size(); i += Char_Size(line, i))
        starts.append(i);
    if (starts.isEmpty())
        return 0;
    if (!next.isEmpty() && Can_Break(Code_At(line, starts.last()), Code_At(next, 0)))
        return line.size();
    for (qsizetype k = starts.size() - 1; k > 0; --k)
        if (Can_Break(Code_At(line, starts[k - 1]), Code_At(line, starts[k])))
            return starts[k];
    return 0;
}

bool Wrap_Pass(const Printer_Surface &p, const QString &text, double W, bool keepWide, QString &result, int &lines)
{
    const QChar CR = QLatin1Char('\r');
    const QString CRLF = QStringLiteral("\r\n");
    result.clear();
    lines = 0;
    if (text.isEmpty())
        return true;
    const QStringList paragraphs = text.split(CRLF);
    for (qsizetype k = 0; k < paragraphs.size(); ++k) {
        QString paragraph = paragraphs[k];
        paragraph.remove(CR);  // a lone CR is dropped
        QStringList out;
        if (!Wrap_Paragraph(p, paragraph, W, keepWide, out))
            return false;
        lines += std::max<qsizetype>(1, out.size());
        const bool last = k == paragraphs.size() - 1;
        // After a final CR LF the empty line it opens counts, and adds nothing.
        if (last && k > 0 && paragraph.isEmpty())
            break;
        result += out.join(CR);
        result += last ? QString(CR) : CRLF;
    }
    return true;
}

QStringList Text_Lines(const QString &text)
{
    QStringList lines = Split_Print_Lines(text);
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool Lines_Inside(const Printer_Surface &p, const QList<Placed_Line> &lines, const QRectF &box)
{
    // Positions are whole twips; a hair of rounding is no overflow.
    constexpr double slack = 1e-6;
    const double h = p.TextHeight(QString());
    for (const Placed_Line &l : lines) {
        if (l.text.isEmpty())
            continue;  // leaves no mark
        const QRectF r(l.at, QSizeF(p.TextWidth(l.text), h));
        if (r.left() < box.left() - slack || r.top() < box.top() - slack || r.right() > box.right() + slack
            || r.bottom() > box.bottom() + slack)
            return false;
    }
    return true;
}

QList<QRectF> Ink_Of(const Printer_Surface &p, const Placed_Line &line)
{
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QChar(0x3000); };
    const double h = p.TextHeight(QString());
    QList<QRectF> out;
    const QString &t = line.text;
    for (int i = 0; i < t.size();) {
        if (blank(t[i])) {
            ++i;
            continue;
        }
        int j = i;
        while (j < t.size() && !blank(t[j]))
            ++j;
        const double x = line.at.x() + p.TextWidth(t.left(i));
        out.append(QRectF(x, line.at.y(), p.TextWidth(t.mid(i, j - i)), h));
        i = j;
    }
    return out;
}

void Print_Placed(Printer_Surface &p, const QList<Placed_Line> &lines)
{
    for (const Placed_Line &l : lines) {
        p.Set_CurrentX(l.at.x());
        p.Set_CurrentY(l.at.y());
        p.Print(l.text);
    }
}

QStringList Cut_Lines(const Printer_Surface &p, QStringList lines, double width, int maxLines)
{
    maxLines = std::max(1, maxLines);
    bool cut = false;
    if (lines.size() > maxLines) {
        lines = lines.mid(0, maxLines);
        cut = true;
    }
    for (int i = 0; i < lines.size(); ++i) {
        const bool last = i == lines.size() - 1;
        QString &l = lines[i];
        if (p.TextWidth(l) <= width && !(last && cut))
            continue;
        while (!l.isEmpty() && p.TextWidth(l + Print_Cut_Mark) > width)
            l.chop(Char_Size_Before(l, l.size()));
        l += Print_Cut_Mark;
    }
    return lines;
}

bool Step_Font_Down(Printer_Surface &p, const std::function<bool()> &fits)
{
    if (fits())
        return true;
    while (p.FontSize() - Print_Font_Step >= Print_Font_Floor - 1e-9) {
        if (!p.Set_FontSize(p.FontSize() - Print_Font_Step))
            return false;
        if (fits())
            return true;
    }
    return false;
}
