#include "printing/print_pages.h"
#include "printing/print_zycl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <cmath>
#include <optional>

#include "common/numbers.h"
#include "common/numerals.h"
#include "coordinates/area_flex.h"
#include "form/control_desc.h"
#include "form/new_tab.h"
#include "form/sketch_draw.h"
#include "form/text_box.h"
#include "platform/msgbox.h"
#include "platform/printer_surface.h"
#include "platform/printers.h"
#include "shell/globals.h"

bool Print_Page[10] = {};

namespace {

// Runs one printing step; a step that fails is skipped and the page goes on.
template <class F> void Step(F &&f)
{
    try {
        f();
    } catch (...) {
    }
}

int Round_I(double v) { return static_cast<int>(Round_Even(v)); }

struct Tag_Letters {
    bool F = false, X = false, N = false, V = false, H = false, Y = false, M = false;
    int number = 0;  // the number after the tag's first character (V, H)
};

// The leading whole number of a text ("10", "10,ZS" -> 10); 0 when none.
int Leading_Int(const QString &s)
{
    int i = 0, sign = 1, v = 0;
    while (i < s.size() && s[i] == QLatin1Char(' ')) ++i;
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) {
        if (s[i] == QLatin1Char('-')) sign = -1;
        ++i;
    }
    while (i < s.size() && s[i].isDigit() && v < 100000) v = v * 10 + s[i++].digitValue();
    return sign * v;
}

Tag_Letters Read_Tag(const QString &tag)
{
    Tag_Letters t;
    if (tag.isEmpty()) return t;
    t.number = Leading_Int(tag.mid(1));
    for (const QString &item : tag.split(QLatin1Char(','))) {
        if (item.isEmpty()) continue;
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
    if (!ok || !Fits_Int16(v)) return std::nullopt;
    return Round_I(v);
}

bool Is_Visible(const Control_Desc &c, const QWidget *w) { return w ? !w->isHidden() : c.visible; }

QString Label_Caption(const Control_Desc &c, const QWidget *w)
{
    if (auto *l = qobject_cast<const QLabel *>(w)) {
        QString t = l->text();
        if (t == Display_Caption(c.caption)) return c.caption;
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

// The wrapped text's lines one under the other; the lines of a centred text
// centred on the first.
void Print_Lines(Printer_Surface &p, const QString &wrapped, int lines, int x, int y, int alignment)
{
    if (lines <= 1) {
        QString one = wrapped;
        while (one.endsWith(QLatin1Char('\r')) || one.endsWith(QLatin1Char('\n'))) one.chop(1);
        Print_At(p, x, y, one);
        return;
    }
    QStringList pieces;
    QString cur;
    for (int i = 0; i < wrapped.size(); ++i) {
        if (wrapped[i] == QLatin1Char('\r')) {
            pieces << cur;
            cur.clear();
            if (i + 1 < wrapped.size() && wrapped[i + 1] == QLatin1Char('\n')) ++i;
        } else {
            cur += wrapped[i];
        }
    }
    pieces << cur;
    const double h = p.TextHeight(QStringLiteral("中"));
    const double firstW = p.TextWidth(pieces.value(0));
    for (int k = 0; k < pieces.size(); ++k) {
        if (k == pieces.size() - 1 && pieces[k].isEmpty()) break;
        int px = x;
        if (k > 0 && alignment == 2) px = x + Round_I((firstW - p.TextWidth(pieces[k])) / 2);
        Print_At(p, px, k == 0 ? y : y + Round_I(k * h), pieces[k]);
    }
}

// The text one character at a time, evenly over the box's width.
void Spread(Printer_Surface &p, const QString &text, int x0, int y0, int width, int height)
{
    const QString t = Del_Space(text);
    const int n = t.size();
    if (n == 0) return;
    const double h = p.TextHeight(QStringLiteral("中"));
    const int v = Round_I((double(Print_Scale_Y) * height - h) / 2);
    if (n == 1) {
        Print_At(p, x0, y0 + v, t);
        return;
    }
    const int step = Round_I(h + (double(Print_Scale_X) * width - n * h) / (n - 1));
    for (int k = 0; k < n; ++k) Print_At(p, x0 + k * step, y0 + v, t.mid(k, 1));
}

void Underline(Printer_Surface &p, int left, int top, int width, int height)
{
    p.Line(PrintX(left), PrintY(top + height), PrintX(left + width), PrintY(top + height));
}

void Print_Text_Box(Printer_Surface &p, const Control_Desc &c, const QWidget *w, const Tag_Letters &t, int left,
                    int top)
{
    const auto *box = qobject_cast<const Text_Box *>(w);
    const QString own = box ? box->text() : QString();
    const bool visible = Is_Visible(c, w);
    const int x0 = PrintX(left), y0 = PrintY(top);
    const int W = Round_I(double(Print_Scale_X) * c.width), H = Round_I(double(Print_Scale_Y) * c.height);
    Step([&] { Set_Font(p, c.font.name, 1.143 * c.font.size, c.font.bold); });
    QString text = t.N ? QString() : own;
    if (t.Y) {
        if (auto v = Int16_Of(text)) text = Digits_To_Chinese(*v);
    }
    if (t.M) {
        if (auto v = Int16_Of(text)) text = Num_To_Chinese(*v);
    }
    if (!Print_DJH && c.tool_tip == QStringLiteral("登记号")) text.clear();
    if (!own.isEmpty() && visible && !t.F && !t.N) {
        if (!text.isEmpty()) {
            Step([&] {
                const short vAlign = (c.multi_line || c.scroll_bars == 2) ? 0 : 2;
                const int align = box ? box->alignment() : c.alignment;
                int xo = 0, yo = 0;
                double size = p.FontSize();
                QString wrapped = text;
                const int lines = Fit_Cell_Text(p, wrapped, W, H, short(align), vAlign, xo, yo, size);
                p.Set_FontSize(size);
                const int x = x0 + xo;
                int y;
                if (c.multi_line || c.scroll_bars == 2) {
                    y = y0 + yo;
                } else {
                    const double h = p.TextHeight(QStringLiteral("中"));
                    y = PrintY(Round_I(top + c.height - (t.X ? h : 0.8 * h))) + yo;
                }
                Print_Lines(p, wrapped, lines, x, y, align);
            });
        }
    } else if (t.F && !t.N && visible) {
        Step([&] { Spread(p, text, x0, y0, c.width, c.height); });
    }
    if (t.X) Step([&] { Underline(p, left, top, c.width, c.height); });
}

void Print_Label(Printer_Surface &p, const Control_Desc &c, const QWidget *w, const Tag_Letters &t, int left, int top)
{
    const QString caption = Label_Caption(c, w);
    if (caption.isEmpty() || !Is_Visible(c, w)) return;
    Step([&] { Set_Font(p, c.font.name, 1.143 * c.font.size, c.font.bold); });
    const int x0 = PrintX(left), y0 = PrintY(top);
    const int W = Round_I(double(Print_Scale_X) * c.width), H = Round_I(double(Print_Scale_Y) * c.height);
    if (!t.N) {
        if (!t.F) {
            Step([&] {
                int xo = 0, yo = 0;
                double size = p.FontSize();
                QString wrapped = caption;
                const int lines = Fit_Cell_Text(p, wrapped, W, H, short(c.alignment), 2, xo, yo, size);
                p.Set_FontSize(size);
                Print_Lines(p, wrapped, lines, x0 + xo, y0 + yo, c.alignment);
            });
        } else {
            Step([&] { Spread(p, caption.trimmed(), x0, y0, c.width, c.height); });
        }
    }
    if (t.X) Step([&] { Underline(p, left, top, c.width, c.height); });
}

void Print_Combo(Printer_Surface &p, const Control_Desc &c, const QWidget *w, const Tag_Letters &t, int left, int top)
{
    Step([&] { Set_Font(p, QStringLiteral("宋体"), c.font.size, false); });
    const auto *combo = qobject_cast<const QComboBox *>(w);
    QString text = (t.N || !combo) ? QString() : combo->currentText().trimmed();
    if (text.isEmpty()) return;
    Step([&] {
        int xo = 0, yo = 0;
        double size = p.FontSize();
        Fit_Cell_Text(p, text, Round_I(double(Print_Scale_X) * c.width), Round_I(double(Print_Scale_Y) * c.height), 0, 2,
                      xo, yo, size);
        p.Set_FontSize(size);
        Print_At(p, PrintX(left) + xo, PrintY(top) + yo, text);
    });
}

void Print_Check(Printer_Surface &p, const Control_Desc &c, const QWidget *w, const Tag_Letters &t, int left, int top)
{
    if (t.N) return;
    const auto *box = qobject_cast<const QCheckBox *>(w);
    const QString caption = c.caption;
    const bool ticked = box ? box->isChecked() : c.checked;
    const int x0 = PrintX(left), y0 = PrintY(top);
    Step([&] { Set_Font(p, c.font.name, 1.143 * c.font.size, c.font.bold); });
    Step([&] { Print_At(p, x0, y0, caption); });
    const int x1 = Round_I(x0 + p.TextWidth(caption) + 50);
    Step([&] { p.Box(x1, y0, x1 + c.height, y0 + c.height); });
    if (ticked) {
        Step([&] {
            p.Set_FontSize(0.9 * c.font.size);
            Print_At(p, x1, y0, QStringLiteral("√"));
            p.Set_FontSize(1.143 * c.font.size);
        });
    }
}
} // namespace

void Reset_Print_Globals()
{
    for (bool &b : Print_Page) b = false;
}

QString Del_Space(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text)
        if (ch != QLatin1Char(' ') && ch != QLatin1Char('\t')) out += ch;
    return out;
}

int Fit_Cell_Text(Printer_Surface &p, QString &text, double W, double H, short hAlign, short vAlign, int &xOffset,
                  int &yOffset, double &size)
{
    // Lowers the size by half a point; false once the printer refuses it, so
    // that a character wider than the box at every size ends the shrinking
    // instead of looping for ever.
    auto lower = [&p]() { return p.FontSize() - 0.5 > 0 && p.Set_FontSize(p.FontSize() - 0.5); };
    const QChar CR = QLatin1Char('\r'), LF = QLatin1Char('\n'), BL = QLatin1Char(' ');
    QString result;
    int lines = 0;
    for (;;) {
        const double h = p.TextHeight(QStringLiteral("字"));
        result.clear();
        QString line;
        double lw = 0;
        lines = 0;
        bool brk = false, restart = false;
        int j = 0;
        const int n = text.size();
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
                const QChar c = text[j];
                const double w = p.TextWidth(QString(c));
                bool forceOn = false;
                if (w > W && c != BL) {
                    if (lower()) {
                        restart = true;
                        break;
                    }
                    forceOn = true;  // the printer refuses a smaller size: keep the character
                }
                // A character wider than the whole box on an empty line
                // stands on that line alone; breaking before it would never end.
                if (!forceOn && lw + w > W && !(line.isEmpty() && w > W)) {
                    result += CR;
                    brk = true;
                } else {
                    line += c;
                    result += c;
                    ++j;
                    lw = p.TextWidth(line);
                    if (last) {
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
        if (restart) continue;
        if (float(lines * h) > H) {
            if (p.FontSize() > 0.5) {
                if (lower()) continue;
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
    while (firstBare.endsWith(CR) || firstBare.endsWith(LF)) firstBare.chop(1);
    const double fw = p.TextWidth(firstBare);
    double xo = xOffset, yo = yOffset;
    if (hAlign == 0) xo += 20;
    else if (hAlign == 1) xo += W - fw - 20;
    else if (hAlign == 2) xo += (W - fw) / 2;
    if (vAlign == 0) yo += 20;
    else if (vAlign == 2) yo += (H - lines * p.TextHeight(QStringLiteral("中"))) / 2;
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
    for (const Control_Desc &c : controls) {
        const bool second = inSecond(c);
        if (!onPage(c) && !second) continue;
        Step([&] {
            const QWidget *w = form.Control(c.name, c.index);
            Tag_Letters t;
            if (Is_Visible(c, w) && !c.tag.isEmpty()) t = Read_Tag(c.tag);
            int left = c.left, top = c.top;
            if (t.V) top += t.number;
            if (t.H) left += t.number;
            if (second) {
                if (const Control_Desc *frame = Find_Control(c.container, c.container_index)) {
                    left += frame->left;
                    top += frame->top;
                }
            }
            switch (c.kind) {
            case Control_Kind::Text_Box: Print_Text_Box(p, c, w, t, left, top); break;
            case Control_Kind::Label: Print_Label(p, c, w, t, left, top); break;
            case Control_Kind::Combo_Box: Print_Combo(p, c, w, t, left, top); break;
            case Control_Kind::Check_Box: Print_Check(p, c, w, t, left, top); break;
            default: break;
            }
        });
    }
    for (const Control_Desc &c : controls) {
        if (!onPage(c)) continue;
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
    if (figure) Step([&] { Print_Coord_Rows(p, form); });
    if (pageIndex != 0) Step([&] { Print_At(p, Page_Number_X, Page_Number_Y, QString::number(pageIndex + 1)); });
    if (figure) Step([&] { Print_Coord_Pages(p, form); });
    if (pageIndex == 3) Step([&] { Print_Zycl_Table(p, form); });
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
    for (int col = 1; col <= 5; ++col) cells << (grid ? grid->TextMatrix(r, col) : QString());
    return cells.join(sep);
}

void Grid_Font(Printer_Surface &p)
{
    Font_Desc f;
    if (const Control_Desc *c = Find_Control(QStringLiteral("Area_Flex"), 0)) f = c->font;
    Set_Font(p, f.name, f.size, f.bold);
}

void Print_Grid_Header(Printer_Surface &p, const NewTab &form, int g)
{
    const Control_Desc *c = Find_Control(QStringLiteral("Area_Flex"), g);
    if (!c) return;
    Print_At(p, PrintX(c->left), PrintY(c->top + Header_Height - 280), Grid_Line(form, g, 0, QStringLiteral("  ")));
}

void Print_Grid_Row(Printer_Surface &p, const NewTab &form, int g, int r, int slot)
{
    const Control_Desc *c = Find_Control(QStringLiteral("Area_Flex"), g);
    if (!c) return;
    Print_At(p, PrintX(c->left + 150), PrintY(c->top + (slot + 1) * (Header_Height - 60) - 280),
             Grid_Line(form, g, r, QStringLiteral("     ")));
}
} // namespace

void Print_Coord_Rows(Printer_Surface &p, const NewTab &form)
{
    Step([&] { Draw_Area_Map(p, form, 2); });
    Step([&] { Grid_Font(p); });
    for (int g = 0; g < 2; ++g) {
        const int m = std::min(Grid_Count(form, g), Coord_Page_Rows);
        Step([&] { Print_Grid_Header(p, form, g); });
        for (int i = 1; i <= m; ++i) Step([&] { Print_Grid_Row(p, form, g, i, i); });
    }
}

void Print_Coord_Pages(Printer_Surface &p, const NewTab &form)
{
    const int c0 = Grid_Count(form, 0), c1 = Grid_Count(form, 1);
    if (c0 < Coord_Page_Rows && c1 < Coord_Page_Rows) return;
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
                if (!l) return;
                Set_Font(p, l->font.name, 1.143 * l->font.size, l->font.bold);
                Print_At(p, PrintX(l->left), PrintY(l->top), Label_Caption(*l, form.Control(l->name, l->index)));
            });
        }
        Step([&] { Grid_Font(p); });
        Step([&] { Print_Grid_Header(p, form, 0); });
        Step([&] { Print_Grid_Header(p, form, 1); });
        for (int s = 1; s <= Coord_More_Rows; ++s) {
            const int r = Coord_More_Rows * (k - 1) + s;
            if (r <= c0) Step([&] { Print_Grid_Row(p, form, 0, r, s); });
            if (r <= c1) Step([&] { Print_Grid_Row(p, form, 1, r, s); });
        }
        Step([&] { Print_At(p, Page_Number_X, Page_Number_Y, QStringLiteral("3-") + QString::number(k)); });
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
        if (!Print_Page[i]) continue;
        Print_Form_Page(printer, form, QStringLiteral("KNPIC"), i, QString::fromLatin1(second[i]), i == 2);
        // A job the printer would not open (a PDF file that cannot be
        // written, a device gone since the check) printed nothing: say so
        // rather than let the caller report the output as done.
        if (!printer.Last_Error().isEmpty()) {
            Msg_Box(QStringLiteral("当前设置的打印机不可用...") + QLatin1Char('\n') + printer.Last_Error(), vbExclamation,
                    QStringLiteral("错误"));
            return false;
        }
    }
    return true;
}

bool Print_DJ_Pages()
{
    NewTab *form = NewTab_If_Loaded();
    if (!form) return false;
    return Print_DJ_Pages(Printer(), *form);
}
