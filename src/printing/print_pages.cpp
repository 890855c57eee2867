#include "printing/print_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <algorithm>
#include <cmath>
#include <list>
#include <optional>
#include <typeinfo>

#include "common/numbers.h"
#include "common/numerals.h"
#include "coordinates/area_flex.h"
#include "form/control_desc.h"
#include "form/new_tab.h"
#include "form/sketch_areas.h"
#include "form/sketch_draw.h"
#include "form/text_box.h"
#include "platform/msgbox.h"
#include "platform/printer_surface.h"
#include "platform/printers.h"
#include "platform/surface_text.h"
#include "printing/print_zycl.h"
#include "printing/text_fit.h"
#include "services/globals.h"

bool Print_Page[10] = {};

namespace {

// Runs one printing step; a step that fails is skipped and the page goes on.
template <class F>
void Step(F &&f)
{
    try {
        f();
    } catch (...) {
    }
}

struct Tag_Letters {
    bool F = false, X = false, N = false, V = false, H = false, Y = false, M = false;
    int number = 0;  // the number after the tag's first character (V, H)
};

// The leading whole number of a text ("10", "10,ZS" -> 10); 0 when none.
int Leading_Int(const QString &s)
{
    int i = 0, sign = 1, v = 0;
    while (i < s.size() && s[i] == QLatin1Char(' '))
        ++i;
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) {
        if (s[i] == QLatin1Char('-'))
            sign = -1;
        ++i;
    }
    while (i < s.size() && s[i].isDigit() && v < 100000)
        v = v * 10 + s[i++].digitValue();
    return sign * v;
}

Tag_Letters Read_Tag(const QString &tag)
{
    Tag_Letters t;
    if (tag.isEmpty())
        return t;
    t.number = Leading_Int(tag.mid(1));
    for (const QString &item : tag.split(QLatin1Char(','))) {
        if (item.isEmpty())
            continue;
        switch (item.at(0).toUpper().unicode()) {
        case 'F': t.F = true; break;
        case 'X': t.X = true; break;
        case 'N': t.N = true; break;
        case 'V': t.V = true; break;
        case 'H': t.H = true; break;
        case 'Y': t.Y = true; break;
        case 'M': t.M = true; break;
        default: break;
        }
    }
    return t;
}

// A text read as a 16-bit whole number; nullopt when it is not one.
std::optional<int> Int16_Of(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !Fits_Int16(v))
        return std::nullopt;
    return Round_I(v);
}

bool Is_Visible(const Control_Desc &c, const QWidget *w) { return w ? !w->isHidden() : c.visible; }

QString Label_Caption(const Control_Desc &c, const QWidget *w)
{
    if (auto *l = qobject_cast<const QLabel *>(w)) {
        QString t = l->text();
        if (t == Display_Caption(c.caption))
            return c.caption;
        return t.replace(QChar(0x2002), QLatin1Char(' '));
    }
    return c.caption;
}

void Set_Font(Printer_Surface &p, const QString &name, double size, bool bold)
{
    p.Set_FontName(name);
    p.Set_FontSize(size);
    p.Set_FontBold(bold);
}

void Print_At(Printer_Surface &p, double x, double y, const QString &text)
{
    p.Set_CurrentX(x);
    p.Set_CurrentY(y);
    p.Print(text);
}

// The page number at the foot of the page, standing free.
void Print_Page_Number(Printer_Surface &p, const QString &number)
{
    p.Set_Text_Cell(QRectF());
    Print_At(p, Page_Number_X, Page_Number_Y, number);
}

// The inset of a fitted text from its box's edges.
constexpr int Fit_Inset = 20;

// Where the lines of a wrapped text go: one under the other from (x, y), the
// lines of a centred text centred on the first.
QList<Placed_Line> Lay_Lines(const Printer_Surface &p, const QString &wrapped, int lines, int x, int y, int alignment)
{
    if (lines <= 1) {
        QString one = wrapped;
        while (one.endsWith(QLatin1Char('\r')) || one.endsWith(QLatin1Char('\n')))
            one.chop(1);
        return {{QPointF(x, y), one}};
    }
    QStringList pieces;
    QString cur;
    for (int i = 0; i < wrapped.size(); ++i) {
        if (wrapped[i] == QLatin1Char('\r')) {
            pieces << cur;
            cur.clear();
            if (i + 1 < wrapped.size() && wrapped[i + 1] == QLatin1Char('\n'))
                ++i;
        } else {
            cur += wrapped[i];
        }
    }
    pieces << cur;
    const double h = p.TextHeight(QStringLiteral("中"));
    const double firstW = p.TextWidth(pieces.value(0));
    QList<Placed_Line> out;
    for (int k = 0; k < pieces.size(); ++k) {
        if (k == pieces.size() - 1 && pieces[k].isEmpty())
            break;
        int px = x;
        if (k > 0 && alignment == 2)
            px = x + Round_I((firstW - p.TextWidth(pieces[k])) / 2);
        out.append({QPointF(px, k == 0 ? y : y + Round_I(k * h)), pieces[k]});
    }
    return out;
}

// The text fitted anew into its box, for a text that its own placement
// would put (partly) outside or make too small: wrapped within the box less
// the inset on every side (a text that fits on one line only without the
// inset stays so, the inset giving way), its font stepped down until the
// lines fit, cut at the floor. Each line is aligned by its own width (0
// left, 1 right, 2 centre); the block stands at the top (vAlign 0) or in
// the middle of the box.
QList<Placed_Line> Fit_In_Box(Printer_Surface &p, const QString &text, const QRectF &box, int hAlign, short vAlign)
{
    const QString lineHeightChar = QStringLiteral("中");
    QStringList lines;
    auto fitsWithin = [&](double w, double h) {
        QString wrapped;
        int n = 0;
        if (!Wrap_Pass(p, text, w, false, wrapped, n))
            return false;
        lines = Text_Lines(wrapped);
        for (const QString &l : lines)
            if (p.TextWidth(l) > w)
                return false;
        return lines.size() * p.TextHeight(lineHeightChar) <= h;
    };
    auto fits = [&] {
        if (fitsWithin(box.width() - 2 * Fit_Inset, box.height() - 2 * Fit_Inset))
            return true;
        // A text that fits the box on one line only without the inset keeps
        // its size and its line: the inset gives way.
        if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) || p.TextWidth(text) > box.width()
            || p.TextHeight(lineHeightChar) > box.height())
            return false;
        lines = QStringList{text};
        return true;
    };
    if (!Step_Font_Down(p, fits)) {
        const double iw = box.width() - 2 * Fit_Inset, ih = box.height() - 2 * Fit_Inset;
        QString wrapped;
        int n = 0;
        Wrap_Pass(p, text, iw, true, wrapped, n);
        lines = Cut_Lines(p, Text_Lines(wrapped), iw, int(ih / p.TextHeight(lineHeightChar)));
    }
    const double h = p.TextHeight(lineHeightChar);
    const double block = lines.size() * h;
    const double top = vAlign == 0 ? box.top() + std::clamp((box.height() - block) / 2, 0.0, double(Fit_Inset))
                                   : box.top() + (box.height() - block) / 2;
    QList<Placed_Line> out;
    for (int k = 0; k < lines.size(); ++k) {
        const double w = p.TextWidth(lines[k]);
        const double inset = std::clamp((box.width() - w) / 2, 0.0, double(Fit_Inset));
        double x = box.left() + inset;
        if (hAlign == 1)
            x = box.right() - inset - w;
        else if (hAlign == 2)
            x = box.left() + (box.width() - w) / 2;
        out.append({QPointF(Round_I(x), Round_I(top + k * h)), lines[k]});
    }
    return out;
}

// A text's lines by its own placement when that keeps them inside its box,
// else the text fitted anew (Fit_In_Box) from the size the control's font
// had before its own fitting. The printer's font is the one to print them in.
QList<Placed_Line> Keep_In_Box(Printer_Surface &p, const QList<Placed_Line> &placed, const QString &text,
                               const QRectF &box, double sizeBefore, int hAlign, short vAlign)
{
    // Its own fitting shrinks without a floor: a text it made smaller than
    // the floor is not legible, and is fitted anew as well.
    const bool legible = p.FontSize() >= std::min(sizeBefore, Print_Font_Floor);
    if (legible && Lines_Inside(p, placed, box))
        return placed;
    p.Set_FontSize(sizeBefore);
    return Fit_In_Box(p, text, box, hAlign, vAlign);
}

// The text one character at a time, evenly over the box's width. Where the
// rounded step would carry the last character past the box's right edge,
// the step is rounded down instead.
QList<Placed_Line> Spread_Lines(const Printer_Surface &p, const QString &text, int x0, int y0, int width, int height)
{
    const QString t = Del_Space(text);
    const int n = t.size();
    if (n == 0)
        return {};
    const double h = p.TextHeight(QStringLiteral("中"));
    const int v = Round_I((double(Print_Scale_Y) * height - h) / 2);
    if (n == 1)
        return {{QPointF(x0, y0 + v), t}};
    const double exact = h + (double(Print_Scale_X) * width - n * h) / (n - 1);
    int step = Round_I(exact);
    if ((n - 1) * step + h > Round_I(double(Print_Scale_X) * width))
        step = int(std::floor(exact));
    QList<Placed_Line> out;
    for (int k = 0; k < n; ++k)
        out.append({QPointF(x0 + k * step, y0 + v), t.mid(k, 1)});
    return out;
}

void Underline(Printer_Surface &p, int left, int top, int width, int height)
{
    p.Line(PrintX(left), PrintY(top + height), PrintX(left + width), PrintY(top + height));
}

// The box of a control on paper.
QRectF Paper_Box(const Control_Desc &c, int left, int top)
{
    return QRectF(PrintX(left), PrintY(top), Round_I(double(Print_Scale_X) * c.width),
                  Round_I(double(Print_Scale_Y) * c.height));
}

// A label as the page lays it out before anything is printed: its lines
// where they go, the font they go in, its box, and the stretches of it that
// carry ink (which the values of boxes standing over the label's blanks keep
// clear of).
struct Label_Layout {
    QList<Placed_Line> lines;  // none for a label that prints no caption (N)
    Font_Spec font;
    QRectF cell;
    QList<QRectF> ink;
};
using Label_Layouts = QHash<const Control_Desc *, Label_Layout>;

// The label whose caption a small label stands over as a superscript (the
// "2" of "km²", the "3" of "万m³"): a label of a larger font on the same
// page that the small label's left edge falls within and whose top edge it
// straddles from above. Null for any other label.
const Control_Desc *Superscript_Base(const std::vector<Control_Desc> &controls, const Control_Desc &c)
{
    for (const Control_Desc &b : controls) {
        if (&b == &c || b.kind != Control_Kind::Label || b.container != c.container
            || b.container_index != c.container_index || b.caption.isEmpty())
            continue;
        if (b.font.size > c.font.size && c.left >= b.left && c.left <= b.Right() && c.top < b.top && c.Bottom() > b.top)
            return &b;
    }
    return nullptr;
}

// On screen a superscript follows the characters of its base's caption that
// end left of it. The form's captions were laid out in a face with cell
// metrics (an ASCII character half as wide as a Chinese one), so those are
// the characters whose cells, at the caption's size, end before the
// superscript's left edge. On paper it follows the same characters as the
// base printed them; nullopt when the base was not laid out on one line.
std::optional<double> Superscript_X(Printer_Surface &p, const Control_Desc &c, const Control_Desc &base,
                                    const Label_Layout &laid)
{
    if (laid.lines.size() != 1)
        return std::nullopt;
    const Placed_Line &line = laid.lines.first();
    QString before;
    for (QChar ch : line.text) {
        if (Surface_Text::Cell_Width(before + ch, base.font.size) > c.left - base.left)
            break;
        before += ch;
    }
    const Font_Spec own = p.Font();
    Set_Font(p, laid.font.name, laid.font.size, laid.font.bold);
    const double width = p.TextWidth(before);
    Set_Font(p, own.name, own.size, own.bold);
    return line.at.x() + width;
}

// Lays a label out: its font set on the printer, its caption fitted into
// its box (middle, by its alignment) or spread over it (F). Nullopt for a
// label without caption or not visible, which prints nothing at all.
std::optional<Label_Layout> Lay_Label(Printer_Surface &p, const Control_Desc &c, const QWidget *w, const Tag_Letters &t,
                                      int left, int top, const std::vector<Control_Desc> &controls,
                                      const Label_Layouts &laid)
{
    const QString caption = Label_Caption(c, w);
    if (caption.isEmpty() || !Is_Visible(c, w))
        return std::nullopt;
    Label_Layout out;
    Step([&] { Set_Font(p, c.font.name, 1.143 * c.font.size, c.font.bold); });
    const int x0 = PrintX(left), y0 = PrintY(top);
    const int W = Round_I(double(Print_Scale_X) * c.width), H = Round_I(double(Print_Scale_Y) * c.height);
    out.cell = Paper_Box(c, left, top);
    if (t.F && !t.N) {
        out.lines = Spread_Lines(p, caption.trimmed(), x0, y0, c.width, c.height);
    } else if (!t.N) {
        Step([&] {
            const double sizeBefore = p.FontSize();
            int xo = 0, yo = 0;
            double size = p.FontSize();
            QString wrapped = caption;
            const int lines = Fit_Cell_Text(p, wrapped, W, H, short(c.alignment), 2, xo, yo, size);
            p.Set_FontSize(size);
            out.lines = Lay_Lines(p, wrapped, lines, x0 + xo, y0 + yo, c.alignment);
            const Control_Desc *base = Superscript_Base(controls, c);
            const auto baseLaid = base ? laid.constFind(base) : laid.constEnd();
            if (out.lines.size() == 1 && baseLaid != laid.constEnd()) {
                if (auto x = Superscript_X(p, c, *base, *baseLaid)) {
                    out.lines.first().at.setX(Round_I(*x));
                    out.cell = out.cell.united(baseLaid->cell);
                }
            }
            out.lines = Keep_In_Box(p, out.lines, caption, out.cell, sizeBefore, c.alignment, 2);
        });
    }
    out.font = p.Font();
    for (const Placed_Line &l : out.lines)
        out.ink += Ink_Of(p, l);
    return out;
}

// The labels of a page as they were laid out the last time the page was
// printed, with what that layout was made from: the captions and their
// visibility, the printer's kind (its measures) and font, and the scale of
// the form onto paper. Everything else a layout depends on is the page's
// fixed description.
struct Labels_Memo {
    struct Inputs {
        const std::type_info *printer = nullptr;
        Font_Spec font;
        float scaleX = 0, scaleY = 0;
        QList<std::pair<QString, bool>> captions;  // each label's caption and visibility, in walk order
        bool operator==(const Inputs &) const = default;
    };
    bool made = false;
    Inputs inputs;
    Label_Layouts labels;
    Font_Spec fontAfter;

    // The memo of a page (its controls, container and index, and the
    // container of the frame printed with it).
    static Labels_Memo &Of(const std::vector<Control_Desc> &controls, const QString &container, short page,
                           const QString &second)
    {
        struct Entry {
            const std::vector<Control_Desc> *controls;
            QString container, second;
            short page;
            Labels_Memo memo;
        };
        static std::list<Entry> entries;
        for (Entry &e : entries)
            if (e.controls == &controls && e.page == page && e.container == container && e.second == second)
                return e.memo;
        entries.push_back(Entry{&controls, container, second, page, {}});
        return entries.back().memo;
    }
};

// The part of a box that a value may use: the whole box, or where labels'
// ink reaches into it, the widest stretch of it that their ink leaves free.
QRectF Free_Room(const QRectF &box, const Label_Layouts &labels)
{
    QList<std::pair<double, double>> free{{box.left(), box.right()}};
    for (const Label_Layout &l : labels) {
        for (const QRectF &ink : l.ink) {
            if (ink.top() >= box.bottom() || ink.bottom() <= box.top())
                continue;
            QList<std::pair<double, double>> rest;
            for (const auto &[from, to] : free) {
                if (ink.right() <= from || ink.left() >= to) {
                    rest.append({from, to});
                    continue;
                }
                if (ink.left() > from)
                    rest.append({from, ink.left()});
                if (ink.right() < to)
                    rest.append({ink.right(), to});
            }
            free = rest;
        }
    }
    if (free.size() == 1 && free.first() == std::pair{box.left(), box.right()})
        return box;
    std::pair<double, double> widest{box.left(), box.left()};
    for (const auto &f : free)
        if (f.second - f.first > widest.second - widest.first)
            widest = f;
    return QRectF(widest.first, box.top(), widest.second - widest.first, box.height());
}

void Print_Text_Box(Printer_Surface &p, const Control_Desc &c, const QWidget *w, const Tag_Letters &t, int left,
                    int top, const Label_Layouts &labels)
{
    const auto *box = qobject_cast<const Text_Box *>(w);
    const QString own = box ? box->text() : QString();
    const bool visible = Is_Visible(c, w);
    const int x0 = PrintX(left), y0 = PrintY(top);
    const int W = Round_I(double(Print_Scale_X) * c.width), H = Round_I(double(Print_Scale_Y) * c.height);
    Step([&] { Set_Font(p, c.font.name, 1.143 * c.font.size, c.font.bold); });
    const Font_Spec ownFont = p.Font();
    QString text = t.N ? QString() : own;
    if (t.Y) {
        if (auto v = Int16_Of(text))
            text = Digits_To_Chinese(*v);
    }
    if (t.M) {
        if (auto v = Int16_Of(text))
            text = Num_To_Chinese(*v);
    }
    if (!Print_DJH && c.tool_tip == QStringLiteral("登记号"))
        text.clear();
    p.Set_Text_Cell(Paper_Box(c, left, top));
    if (!own.isEmpty() && visible && !t.F && !t.N) {
        if (!text.isEmpty()) {
            Step([&] {
                const bool multi = c.multi_line || c.scroll_bars == 2;
                const short vAlign = multi ? 0 : 2;
                const int align = box ? box->alignment() : c.alignment;
                const double sizeBefore = p.FontSize();
                int xo = 0, yo = 0;
                double size = p.FontSize();
                QString wrapped = text;
                const int lines = Fit_Cell_Text(p, wrapped, W, H, short(align), vAlign, xo, yo, size);
                p.Set_FontSize(size);
                const int x = x0 + xo;
                int y;
                if (multi) {
                    y = y0 + yo;
                } else {
                    const double h = p.TextHeight(QStringLiteral("中"));
                    y = PrintY(Round_I(top + c.height - (t.X ? h : 0.8 * h))) + yo;
                }
                // A single-line value that this would hang below its box (over
                // the rule under it or the field below) stands, fitted anew, in
                // the middle of its box: level with its caption, as on screen.
                // A value keeps clear of the captions whose blanks its box
                // stands over.
                const QRectF room = Free_Room(p.Text_Cell(), labels);
                Print_Placed(p, Keep_In_Box(p, Lay_Lines(p, wrapped, lines, x, y, align), text, room, sizeBefore, align,
                                            vAlign));
            });
        }
    } else if (t.F && !t.N && visible) {
        Step([&] { Print_Placed(p, Spread_Lines(p, text, x0, y0, c.width, c.height)); });
    }
    // A value fitted smaller leaves the box's own font behind it.
    Step([&] { p.Set_FontSize(ownFont.size); });
    if (t.X)
        Step([&] { Underline(p, left, top, c.width, c.height); });
}

// Prints a label as laid out, in the font of its layout; a label without
// layout prints nothing.
void Print_Label(Printer_Surface &p, const Control_Desc &c, const Tag_Letters &t, int left, int top,
                 const Label_Layout *laid)
{
    if (!laid)
        return;
    Step([&] { Set_Font(p, laid->font.name, laid->font.size, laid->font.bold); });
    p.Set_Text_Cell(laid->cell);
    Step([&] { Print_Placed(p, laid->lines); });
    // A caption fitted smaller leaves the label's own font behind it.
    Step([&] { Set_Font(p, c.font.name, 1.143 * c.font.size, c.font.bold); });
    if (t.X)
        Step([&] { Underline(p, left, top, c.width, c.height); });
}

void Print_Combo(Printer_Surface &p, const Control_Desc &c, const QWidget *w, const Tag_Letters &t, int left, int top)
{
    Step([&] { Set_Font(p, QStringLiteral("宋体"), c.font.size, false); });
    const auto *combo = qobject_cast<const QComboBox *>(w);
    QString text = (t.N || !combo) ? QString() : combo->currentText().trimmed();
    if (text.isEmpty())
        return;
    p.Set_Text_Cell(Paper_Box(c, left, top));
    Step([&] {
        const double sizeBefore = p.FontSize();
        int xo = 0, yo = 0;
        double size = p.FontSize();
        QString wrapped = text;
        Fit_Cell_Text(p, wrapped, Round_I(double(Print_Scale_X) * c.width), Round_I(double(Print_Scale_Y) * c.height),
                      0, 2, xo, yo, size);
        p.Set_FontSize(size);
        // The wrapped lines one under the other, each from the text's start
        // (the printer would start every line after the first at the paper's
        // left edge).
        QList<Placed_Line> placed;
        const QStringList pieces = Text_Lines(wrapped);
        for (int k = 0; k < pieces.size(); ++k)
            placed.append(
                {QPointF(PrintX(left) + xo, PrintY(top) + yo + Round_I(k * p.TextHeight(QStringLiteral("中")))),
                 pieces[k]});
        Print_Placed(p, Keep_In_Box(p, placed, text, p.Text_Cell(), sizeBefore, 0, 2));
        p.Set_FontSize(sizeBefore);
    });
}

void Print_Check(Printer_Surface &p, const Control_Desc &c, const QWidget *w, const Tag_Letters &t, int left, int top)
{
    if (t.N)
        return;
    const auto *box = qobject_cast<const QCheckBox *>(w);
    const QString caption = c.caption;
    const bool ticked = box ? box->isChecked() : c.checked;
    const int x0 = PrintX(left), y0 = PrintY(top);
    Step([&] { Set_Font(p, c.font.name, 1.143 * c.font.size, c.font.bold); });
    p.Set_Text_Cell(Paper_Box(c, left, top));
    Step([&] { Print_At(p, x0, y0, caption); });
    const int x1 = Round_I(x0 + p.TextWidth(caption) + 50);
    Step([&] { p.Box(x1, y0, x1 + c.height, y0 + c.height); });
    if (ticked) {
        Step([&] {
            p.Set_Text_Cell(QRectF(x1, y0, c.height, c.height));
            p.Set_FontSize(0.9 * c.font.size);
            Print_At(p, x1, y0, QStringLiteral("√"));
            p.Set_FontSize(1.143 * c.font.size);
        });
    }
}
}  // namespace

void Reset_Print_Globals()
{
    for (bool &b : Print_Page)
        b = false;
}

QString Del_Space(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text)
        if (ch != QLatin1Char(' ') && ch != QLatin1Char('\t'))
            out += ch;
    return out;
}

int Fit_Cell_Text(Printer_Surface &p, QString &text, double W, double H, short hAlign, short vAlign, int &xOffset,
                  int &yOffset, double &size)
{
    // Lowers the size by half a point; false once the printer refuses it, so
    // that a character wider than the box at every size ends the shrinking
    // instead of looping for ever.
    auto lower = [&p]() { return p.FontSize() - 0.5 > 0 && p.Set_FontSize(p.FontSize() - 0.5); };
    const QChar CR = QLatin1Char('\r'), LF = QLatin1Char('\n');
    QString result;
    int lines = 0;
    for (;;) {
        const double h = p.TextHeight(QStringLiteral("字"));
        if (!Wrap_Pass(p, text, W, false, result, lines)) {
            if (lower())
                continue;
            // The printer refuses a smaller size: the character stays.
            Wrap_Pass(p, text, W, true, result, lines);
        }
        if (float(lines * h) > H) {
            if (p.FontSize() > 0.5) {
                if (lower())
                    continue;
            } else {
                p.Set_FontSize(1);
            }
        }
        break;
    }
    text = result;
    size = p.FontSize();
    const int cr = result.indexOf(CR);
    const QString first = (lines <= 1 || cr < 0) ? result : result.left(cr);
    QString firstBare = first;
    while (firstBare.endsWith(CR) || firstBare.endsWith(LF))
        firstBare.chop(1);
    const double fw = p.TextWidth(firstBare);
    double xo = xOffset, yo = yOffset;
    if (hAlign == 0)
        xo += 20;
    else if (hAlign == 1)
        xo += W - fw - 20;
    else if (hAlign == 2)
        xo += (W - fw) / 2;
    if (vAlign == 0)
        yo += 20;
    else if (vAlign == 2)
        yo += (H - lines * p.TextHeight(QStringLiteral("中"))) / 2;
    xOffset = Round_I(xo);
    yOffset = Round_I(yo);
    return lines;
}

void Print_Form_Page(Printer_Surface &p, const NewTab &form, const QString &containerName, short pageIndex,
                     const QString &secondContainer, bool figure)
{
    Step([&] { p.Print(QString()); });
    const int oldWidth = p.DrawWidth();
    p.Set_DrawWidth(2);
    const auto &controls = Page_Controls(pageIndex);
    auto onPage = [&](const Control_Desc &c) {
        return c.container.compare(containerName, Qt::CaseInsensitive) == 0 && c.container_index == pageIndex;
    };
    auto inSecond = [&](const Control_Desc &c) {
        return !secondContainer.isEmpty() && c.container.compare(secondContainer, Qt::CaseInsensitive) == 0;
    };
    // Where a control of the walk stands on the page, and its tag letters.
    struct Walk_Item {
        const Control_Desc *c;
        const QWidget *w;
        Tag_Letters t;
        int left, top;
    };
    std::vector<Walk_Item> walk;
    for (const Control_Desc &c : controls) {
        const bool second = inSecond(c);
        if (!onPage(c) && !second)
            continue;
        Walk_Item item{&c, form.Control(c.name, c.index), {}, c.left, c.top};
        if (Is_Visible(c, item.w) && !c.tag.isEmpty())
            item.t = Read_Tag(c.tag);
        if (item.t.V)
            item.top += item.t.number;
        if (item.t.H)
            item.left += item.t.number;
        if (second) {
            if (const Control_Desc *frame = Find_Control(c.container, c.container_index)) {
                item.left += frame->left;
                item.top += frame->top;
            }
        }
        walk.push_back(item);
    }
    // The labels are laid out first, so that every value knows where the
    // captions around it go. A page printed again with the same captions
    // (the next registration of a batch) takes the layout made the last time.
    Labels_Memo::Inputs inputs;
    inputs.printer = &typeid(p);
    inputs.font = p.Font();
    inputs.scaleX = Print_Scale_X;
    inputs.scaleY = Print_Scale_Y;
    for (const Walk_Item &i : walk)
        if (i.c->kind == Control_Kind::Label)
            inputs.captions.append({Label_Caption(*i.c, i.w), Is_Visible(*i.c, i.w)});
    Labels_Memo &memo = Labels_Memo::Of(controls, containerName, pageIndex, secondContainer);
    Label_Layouts labels;
    if (memo.made && memo.inputs == inputs) {
        labels = memo.labels;
        // The printer's font as the layout leaves it.
        if (!(p.Font() == memo.fontAfter))
            Step([&] { Set_Font(p, memo.fontAfter.name, memo.fontAfter.size, memo.fontAfter.bold); });
    } else {
        for (const Walk_Item &i : walk)
            if (i.c->kind == Control_Kind::Label)
                Step([&] {
                    if (auto laid = Lay_Label(p, *i.c, i.w, i.t, i.left, i.top, controls, labels))
                        labels.insert(i.c, *laid);
                });
        memo.made = true;
        memo.inputs = inputs;
        memo.labels = labels;
        memo.fontAfter = p.Font();
    }
    for (const Walk_Item &i : walk) {
        Step([&] {
            switch (i.c->kind) {
            case Control_Kind::Text_Box: Print_Text_Box(p, *i.c, i.w, i.t, i.left, i.top, labels); break;
            case Control_Kind::Label: {
                const auto laid = labels.constFind(i.c);
                Print_Label(p, *i.c, i.t, i.left, i.top, laid == labels.constEnd() ? nullptr : &*laid);
                break;
            }
            case Control_Kind::Combo_Box: Print_Combo(p, *i.c, i.w, i.t, i.left, i.top); break;
            case Control_Kind::Check_Box: Print_Check(p, *i.c, i.w, i.t, i.left, i.top); break;
            default: break;
            }
        });
    }
    for (const Control_Desc &c : controls) {
        if (!onPage(c))
            continue;
        Step([&] {
            if (c.kind == Control_Kind::Line) {
                p.Line(PrintX(c.x1), PrintY(c.y1), PrintX(c.x2), PrintY(c.y2));
            } else if (c.kind == Control_Kind::Shape) {
                const int l = c.left, tp = c.top, r = c.left + c.width, b = c.top + c.height;
                p.Line(PrintX(l), PrintY(tp), PrintX(r), PrintY(tp));
                p.Line(PrintX(l), PrintY(tp), PrintX(l), PrintY(b));
                p.Line(PrintX(l), PrintY(b), PrintX(r), PrintY(b));
                p.Line(PrintX(r), PrintY(tp), PrintX(r), PrintY(b));
            }
        });
    }
    if (figure)
        Step([&] { Print_Coord_Rows(p, form); });
    if (pageIndex != 0)
        Step([&] { Print_Page_Number(p, QString::number(pageIndex + 1)); });
    if (figure)
        Step([&] { Print_Coord_Pages(p, form); });
    if (pageIndex == 3)
        Step([&] { Print_Zycl_Table(p, form); });
    Step([&] { p.EndDoc(); });
    p.Set_DrawWidth(oldWidth);
}

// ---- coordinates page

namespace {
constexpr int Coord_Page_Rows = 9;
constexpr int Coord_More_Rows = 32;
constexpr int Header_Height = 300;

int Grid_Count(const NewTab &form, int g)
{
    const ::Area_Flex *grid = form.Area_Grid(g);
    return grid ? grid->Rows() - 1 : 0;
}

QString Grid_Line(const NewTab &form, int g, int r, const QString &sep)
{
    const ::Area_Flex *grid = form.Area_Grid(g);
    QStringList cells;
    for (int col = 1; col <= 5; ++col)
        cells << (grid ? grid->TextMatrix(r, col) : QString());
    return cells.join(sep);
}

void Grid_Font(Printer_Surface &p)
{
    Font_Desc f;
    if (const Control_Desc *c = Find_Control(QStringLiteral("Area_Flex"), 0))
        f = c->font;
    Set_Font(p, f.name, f.size, f.bold);
}

// One line of text at (x, y) in the current text cell: when it would run
// past the cell's right edge its font is stepped down for it, and cut at
// the floor; the font size is put back afterwards.
void Print_Line_In_Cell(Printer_Surface &p, double x, double y, QString text)
{
    const double room = p.Text_Cell().right() - x;
    const double size = p.FontSize();
    if (!Step_Font_Down(p, [&] { return p.TextWidth(text) <= room; }))
        text = Cut_Lines(p, {text}, room, 1).value(0);
    Print_At(p, x, y, text);
    if (p.FontSize() != size)
        p.Set_FontSize(size);
}

// The part of the page that a grid's lines stand in: the grid's width, from
// its top to its bottom on the coordinates page, and down to the page frame
// on a continuation page.
QRectF Grid_Cell(const Control_Desc &c, bool continuation)
{
    int bottom = c.top + c.height;
    if (continuation)
        if (const Control_Desc *frame = Find_Control(QStringLiteral("ComShape")))
            bottom = frame->top + frame->height;
    return QRectF(QPointF(PrintX(c.left), PrintY(c.top)), QPointF(PrintX(c.left + c.width), PrintY(bottom)));
}

void Print_Grid_Header(Printer_Surface &p, const NewTab &form, int g, bool continuation)
{
    const Control_Desc *c = Find_Control(QStringLiteral("Area_Flex"), g);
    if (!c)
        return;
    p.Set_Text_Cell(Grid_Cell(*c, continuation));
    Print_Line_In_Cell(p, PrintX(c->left), PrintY(c->top + Header_Height - 280),
                       Grid_Line(form, g, 0, QStringLiteral("  ")));
}

void Print_Grid_Row(Printer_Surface &p, const NewTab &form, int g, int r, int slot, bool continuation)
{
    const Control_Desc *c = Find_Control(QStringLiteral("Area_Flex"), g);
    if (!c)
        return;
    p.Set_Text_Cell(Grid_Cell(*c, continuation));
    Print_Line_In_Cell(p, PrintX(c->left + 150), PrintY(c->top + (slot + 1) * (Header_Height - 60) - 280),
                       Grid_Line(form, g, r, QStringLiteral("     ")));
}

}  // namespace

void Print_Coord_Rows(Printer_Surface &p, const NewTab &form)
{
    Step([&] {
        Sketch_Frame frame;
        Read_Sketch_Frame(form.Tag(), Sketch_Print, frame);
        p.Set_Text_Cell(QRectF(QPointF(frame.left, frame.top), QPointF(frame.right, frame.bottom)));
        Draw_Area_Map(p, form, 2);
    });
    Step([&] { Grid_Font(p); });
    for (int g = 0; g < 2; ++g) {
        const int m = std::min(Grid_Count(form, g), Coord_Page_Rows);
        Step([&] { Print_Grid_Header(p, form, g, false); });
        for (int i = 1; i <= m; ++i)
            Step([&] { Print_Grid_Row(p, form, g, i, i, false); });
    }
}

void Print_Coord_Pages(Printer_Surface &p, const NewTab &form)
{
    const int c0 = Grid_Count(form, 0), c1 = Grid_Count(form, 1);
    if (c0 < Coord_Page_Rows && c1 < Coord_Page_Rows)
        return;
    const int c = std::max(c0, c1);
    const int pages = (c + Coord_More_Rows - 1) / Coord_More_Rows;
    for (int k = 1; k <= pages; ++k) {
        Step([&] { p.NewPage(); });
        Step([&] {
            if (const Control_Desc *s = Find_Control(QStringLiteral("ComShape"))) {
                const int x0 = s->left, x1 = s->left + s->width, y0 = s->top, y1 = s->top + s->height;
                p.Line(PrintX(x0), PrintY(y0), PrintX(x1), PrintY(y0));
                p.Line(PrintX(x0), PrintY(y0), PrintX(x0), PrintY(y1));
                p.Line(PrintX(x0), PrintY(y1), PrintX(x1), PrintY(y1));
                p.Line(PrintX(x1), PrintY(y0), PrintX(x1), PrintY(y1));
            }
        });
        Step([&] {
            if (const Control_Desc *l = Find_Control(QStringLiteral("ComLine")))
                p.Line(PrintX(l->x1), PrintY(l->y1), PrintX(l->x2), PrintY(l->y2));
        });
        for (int i = 0; i < 3; ++i) {
            Step([&] {
                const Control_Desc *l = Find_Control(QStringLiteral("ComLAB"), i);
                if (!l)
                    return;
                Set_Font(p, l->font.name, 1.143 * l->font.size, l->font.bold);
                p.Set_Text_Cell(Paper_Box(*l, l->left, l->top));
                Print_Line_In_Cell(p, PrintX(l->left), PrintY(l->top),
                                   Label_Caption(*l, form.Control(l->name, l->index)));
            });
        }
        Step([&] { Grid_Font(p); });
        Step([&] { Print_Grid_Header(p, form, 0, true); });
        Step([&] { Print_Grid_Header(p, form, 1, true); });
        for (int s = 1; s <= Coord_More_Rows; ++s) {
            const int r = Coord_More_Rows * (k - 1) + s;
            if (r <= c0)
                Step([&] { Print_Grid_Row(p, form, 0, r, s, true); });
            if (r <= c1)
                Step([&] { Print_Grid_Row(p, form, 1, r, s, true); });
        }
        Step([&] { Print_Page_Number(p, QStringLiteral("3-") + QString::number(k)); });
    }
}

// ---- driver

bool Print_DJ_Pages(Printer_Surface &printer, NewTab &form)
{
    if (!Printer_Exists(printer.DeviceName())) {
        Msg_Box(QStringLiteral("当前设置的打印机不可用..."), vbExclamation, QStringLiteral("错误"));
        return false;
    }
    const double w = double(Round_Even(printer.Width())), h = double(Round_Even(printer.Height()));
    if (1440 / 25.4 * 209 > w || 1440 / 25.4 * 296 > h) {
        Msg_Box(QStringLiteral("打印机页面设置不正确(应设置为A4[纵向]大小)..."), vbExclamation, QStringLiteral("错误"));
        return false;
    }
    static const char *const second[4] = {"", "Frame2", "", ""};
    for (short i = 0; i < 4; ++i) {
        if (!Print_Page[i])
            continue;
        Print_Form_Page(printer, form, QStringLiteral("KNPIC"), i, QString::fromLatin1(second[i]), i == 2);
        // A job the printer would not open (a PDF file that cannot be
        // written, a device gone since the check) printed nothing: say so
        // rather than let the caller report the output as done.
        if (!printer.Last_Error().isEmpty()) {
            Msg_Box(QStringLiteral("当前设置的打印机不可用...") + QLatin1Char('\n') + printer.Last_Error(),
                    vbExclamation, QStringLiteral("错误"));
            return false;
        }
    }
    return true;
}

bool Print_DJ_Pages()
{
    NewTab *form = NewTab_If_Loaded();
    if (!form)
        return false;
    return Print_DJ_Pages(Printer(), *form);
}
