#include "printing/text_fit.h"

#include <cmath>

#include "platform/printer_surface.h"

int Char_Size(const QString &text, qsizetype i)
{
    return (i + 1 < text.size() && text[i].isHighSurrogate() && text[i + 1].isLowSurrogate()) ? 2 : 1;
}

bool Wrap_Pass(const Printer_Surface &p, const QString &text, double W, bool keepWide, QString &result, int &lines)
{
    const QChar CR = QLatin1Char('\r'), LF = QLatin1Char('\n'), BL = QLatin1Char(' ');
    result.clear();
    lines = 0;
    QString line;
    double lw = 0;
    bool brk = false;
    int j = 0;
    const int n = int(text.size());
    while (j < n) {
        const bool last = (j == n - 1);
        if (!last && text[j] == CR && text[j + 1] == LF) {
            result += QStringLiteral("\r\n");
            j += 2;
            ++lines;
            line.clear();
            lw = 0;
        } else if (!last && text[j] == CR) {
            ++j;
        } else {
            const QString c = text.mid(j, Char_Size(text, j));
            const double w = p.TextWidth(c);
            const bool wide = w > W && c != BL;
            if (wide && !keepWide) return false;
            // A character wider than the whole box on an empty line stands
            // on that line alone; breaking before it would never end.
            if (!wide && lw + w > W && !(line.isEmpty() && w > W)) {
                result += CR;
                brk = true;
            } else {
                line += c;
                result += c;
                j += int(c.size());
                lw = p.TextWidth(line);
                if (j >= n) {
                    brk = true;
                    result += CR;
                }
            }
        }
        if (j >= n || lw > W || brk) {
            ++lines;
            line.clear();
            lw = 0;
            brk = false;
        }
    }
    return true;
}

QStringList Text_Lines(const QString &text)
{
    QStringList lines = Split_Print_Lines(text);
    if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

bool Lines_Inside(const Printer_Surface &p, const QList<Placed_Line> &lines, const QRectF &box)
{
    // Positions are whole twips; a hair of rounding is no overflow.
    constexpr double slack = 1e-6;
    const double h = p.TextHeight(QString());
    for (const Placed_Line &l : lines) {
        if (l.text.isEmpty()) continue;  // leaves no mark
        const QRectF r(l.at, QSizeF(p.TextWidth(l.text), h));
        if (r.left() < box.left() - slack || r.top() < box.top() - slack || r.right() > box.right() + slack ||
            r.bottom() > box.bottom() + slack)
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
        while (j < t.size() && !blank(t[j])) ++j;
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
        if (p.TextWidth(l) <= width && !(last && cut)) continue;
        while (!l.isEmpty() && p.TextWidth(l + Print_Cut_Mark) > width)
            l.chop(l.size() >= 2 && l[l.size() - 1].isLowSurrogate() && l[l.size() - 2].isHighSurrogate() ? 2 : 1);
        l += Print_Cut_Mark;
    }
    return lines;
}

bool Step_Font_Down(Printer_Surface &p, const std::function<bool()> &fits)
{
    if (fits()) return true;
    while (p.FontSize() - Print_Font_Step >= Print_Font_Floor - 1e-9) {
        if (!p.Set_FontSize(p.FontSize() - Print_Font_Step)) return false;
        if (fits()) return true;
    }
    return false;
}
