/*
 * Keeps the state of a printer drawn on in twips (paper, font, colours, position, page number) and
 * turns print, line and box calls into output on a print job. Each public call that draws first
 * reports itself to Note, then has Ensure_Job open the job if none is open, hands the work to a
 * virtual Out_ method or the job's painter, and, except for Painter, moves the position. The job
 * stays open until EndDoc or KillDoc, which reset page and position but leave font, colours and
 * paper as they were. Measuring opens no job, so texts can be fitted beforehand.
 */
#include "platform/printer_surface.h"

#include <QPageSize>
#include <QPainter>

#include <algorithm>

namespace {

// Custom doubles as the answer for a code without a Qt page size, Paper_User among them. B4 and B5
// are the JIS sizes, which are larger than the ISO sizes of the same name.
QPageSize::PageSizeId Page_Id(int code)
{
    switch (code) {
    case Paper_Letter: return QPageSize::Letter;
    case Paper_Tabloid: return QPageSize::Tabloid;
    case Paper_Ledger: return QPageSize::Ledger;
    case Paper_Legal: return QPageSize::Legal;
    case Paper_Executive: return QPageSize::Executive;
    case Paper_A3: return QPageSize::A3;
    case Paper_A4: return QPageSize::A4;
    case Paper_A5: return QPageSize::A5;
    case Paper_B4: return QPageSize::JisB4;
    case Paper_B5: return QPageSize::JisB5;
    case Paper_A2: return QPageSize::A2;
    case Paper_A6: return QPageSize::A6;
    }
    return QPageSize::Custom;
}

}  // namespace

QSizeF Paper_Twips(int paperCode)
{
    const QPageSize::PageSizeId id = Page_Id(paperCode);
    // A default QSizeF is invalid (-1 by -1), and callers test isValid() to tell an unknown code
    // from a known one.
    if (id == QPageSize::Custom)
        return QSizeF();
    const QSizeF size = QPageSize::definitionSize(id);
    // Converting from the unit that defines the size avoids the rounding to whole points: A4 is
    // 210 x 297 mm, and 210 * 1440 / 25.4 gives 11905.5 twips. Only sizes defined in other units
    // go through points, at 20 twips each.
    switch (QPageSize::definitionUnits(id)) {
    case QPageSize::Millimeter: return size * (1440.0 / 25.4);
    case QPageSize::Inch: return size * 1440.0;
    default: return QPageSize(id).sizePoints() * 20.0;
    }
}

QStringList Split_Print_Lines(const QString &text)
{
    // The lines end at CR LF, a lone CR or a lone LF; the pieces are made as
    // QString::split makes them. Read by hand: the texts are measured many
    // times over while they are fitted into their boxes.
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
            ++i;
            continue;
        }
        lines.append(text.mid(start, i - start));
        // CR LF is stepped over as one break. For "A\r\nB" the break is found at 1, "A" is
        // appended, and start becomes 3.
        i += c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n') ? 2 : 1;
        start = i;
    }
    // The rest is appended even when empty, so the list always has at least one entry: "" gives
    // one empty line and "A\n" gives "A" and an empty line. Print_Text relies on this when it
    // calls last().
    lines.append(text.mid(start));
    return lines;
}

Printer_Surface::Printer_Surface(const QString &deviceName)
    : deviceName_(deviceName), paperTwips_(Paper_Twips(Paper_A4))
{
}

Printer_Surface::~Printer_Surface() = default;

// Bypasses the Accepts_ checks and Note. A valid size wins over the code's own, which is how
// Paper_User gets its measures; when neither yields a size, code and size both fall back to A4 so
// that they stay in step.
void Printer_Surface::Set_Initial_Paper(int code, QSizeF portraitTwips, int orientation)
{
    paperSize_ = code;
    paperTwips_ = portraitTwips.isValid() ? portraitTwips : Paper_Twips(code);
    if (!paperTwips_.isValid()) {
        paperSize_ = Paper_A4;
        paperTwips_ = Paper_Twips(Paper_A4);
    }
    orientation_ = orientation == Orientation_Landscape ? Orientation_Landscape : Orientation_Portrait;
}

bool Printer_Surface::Accepts_Paper(int code) const { return Paper_Twips(code).isValid(); }

bool Printer_Surface::Accepts_Orientation(int code) const
{
    return code == Orientation_Portrait || code == Orientation_Landscape;
}

bool Printer_Surface::Set_PaperSize(int code)
{
    Note(QStringLiteral("PaperSize"), {code});
    // Note has already run, so refused values are reported too. An override of Accepts_Paper must
    // refuse codes that Paper_Twips does not know, or the stored size becomes invalid and Width
    // and Height negative.
    if (!Accepts_Paper(code))
        return false;
    paperSize_ = code;
    paperTwips_ = Paper_Twips(code);
    return true;
}

bool Printer_Surface::Set_Orientation(int code)
{
    Note(QStringLiteral("Orientation"), {code});
    if (!Accepts_Orientation(code))
        return false;
    orientation_ = code;
    return true;
}

// The stored size stays portrait and is swapped only on reading, so changing the orientation never
// touches it: A4 landscape gives 16837.8 here.
double Printer_Surface::Width() const
{
    return orientation_ == Orientation_Landscape ? paperTwips_.height() : paperTwips_.width();
}

double Printer_Surface::Height() const
{
    return orientation_ == Orientation_Landscape ? paperTwips_.width() : paperTwips_.height();
}

double Printer_Surface::TwipsPerPixelX() const { return 1440.0 / Dots_Per_Inch(); }
double Printer_Surface::TwipsPerPixelY() const { return 1440.0 / Dots_Per_Inch(); }

void Printer_Surface::Set_CurrentX(double x)
{
    Note(QStringLiteral("CurrentX"), {x});
    x_ = x;
}

void Printer_Surface::Set_CurrentY(double y)
{
    Note(QStringLiteral("CurrentY"), {y});
    y_ = y;
}

void Printer_Surface::Set_FontName(const QString &name)
{
    Note(QStringLiteral("FontName"), {name});
    font_.name = name;
}

bool Printer_Surface::Set_FontSize(double points)
{
    Note(QStringLiteral("FontSize"), {points});
    // Written as a negation so that NaN is refused as well as zero and negative sizes.
    if (!(points > 0))
        return false;
    font_.size = points;
    return true;
}

void Printer_Surface::Set_FontBold(bool on)
{
    Note(QStringLiteral("FontBold"), {on});
    font_.bold = on;
}

void Printer_Surface::Set_FontItalic(bool on)
{
    Note(QStringLiteral("FontItalic"), {on});
    font_.italic = on;
}

void Printer_Surface::Set_FontUnderline(bool on)
{
    Note(QStringLiteral("FontUnderline"), {on});
    font_.underline = on;
}

void Printer_Surface::Set_ForeColor(const QColor &color)
{
    Note(QStringLiteral("ForeColor"), {color});
    foreColor_ = color;
}

void Printer_Surface::Set_FillColor(const QColor &color)
{
    Note(QStringLiteral("FillColor"), {color});
    fillColor_ = color;
}

void Printer_Surface::Set_DrawWidth(int dots)
{
    Note(QStringLiteral("DrawWidth"), {dots});
    // A pen of width 0 would be cosmetic in Qt, one pixel wide whatever the transform, so the
    // width is kept at 1 or more.
    drawWidth_ = std::max(1, dots);
}

void Printer_Surface::Set_Text_Cell(const QRectF &cell)
{
    Note(QStringLiteral("TextCell"), {cell});
    textCell_ = cell;
}

bool Printer_Surface::Ensure_Job()
{
    if (jobOpen_)
        return true;
    // Cleared before Begin_Job, which may set a new reason. After a failure jobOpen_ stays false,
    // so the next output tries again. The position is left alone, since it may have been set
    // before the job opened.
    lastError_.clear();
    if (!Begin_Job())
        return false;
    jobOpen_ = true;
    page_ = 1;
    return true;
}

void Printer_Surface::Print(const QString &text)
{
    Note(QStringLiteral("Print"), {text});
    Print_Text(text, false);
}

void Printer_Surface::Print_Inline(const QString &text)
{
    Note(QStringLiteral("Print_Inline"), {text});
    Print_Text(text, true);
}

void Printer_Surface::Print_Text(const QString &text, bool stay)
{
    // Without a job the position stays where it was.
    if (!Ensure_Job())
        return;
    const QStringList lines = Split_Print_Lines(text);
    const double lineHeight = Measure_Line_Height(font_);
    double x = x_;
    double y = y_;
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            x = 0;
            y += lineHeight;
        }
        // Empty lines draw nothing but have already moved y down.
        if (!lines[i].isEmpty())
            Out_Text(QPointF(x, y), lines[i]);
    }
    if (stay) {
        // From (100, 0) with line height 240, "ab\ncd" ends at x = width of "cd", y = 240 when
        // staying, and at (0, 480) otherwise.
        x_ = x + Measure_Line(font_, lines.last());
        y_ = y;
    } else {
        x_ = 0;
        y_ = y + lineHeight;
    }
}

namespace {

// The number of lines of a text as Split_Print_Lines splits it, counted in
// place; 1 for a text without line breaks.
qsizetype Line_Count(const QString &text)
{
    // Must count exactly as Split_Print_Lines splits: TextWidth skips the splitting on a count of
    // 1, and TextHeight has to match how far Print moves down.
    qsizetype lines = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            ++lines;
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            ++lines;
        }
    }
    return lines;
}

}  // namespace

double Printer_Surface::TextWidth(const QString &text) const
{
    // Most texts measured are one line: measured as they are, without the
    // list of lines (fitting a value measures its lines many times over).
    if (Line_Count(text) == 1)
        return Measure_Line(font_, text);
    double width = 0;
    for (const QString &line : Split_Print_Lines(text))
        width = std::max(width, Measure_Line(font_, line));
    return width;
}

double Printer_Surface::TextHeight(const QString &text) const { return Line_Count(text) * Measure_Line_Height(font_); }

double Printer_Surface::Measure_Line(const Font_Spec &font, const QString &line) const
{
    return Surface_Text::Line_Width(font, line);
}

double Printer_Surface::Measure_Line_Height(const Font_Spec &font) const { return Surface_Text::Line_Height(font); }

// Delegates before noting anything, so the call is reported once, with its colour.
void Printer_Surface::Line(double x1, double y1, double x2, double y2) { Line(x1, y1, x2, y2, foreColor_); }

void Printer_Surface::Line(double x1, double y1, double x2, double y2, const QColor &color)
{
    Note(QStringLiteral("Line"), {x1, y1, x2, y2, color});
    if (!Ensure_Job())
        return;
    Out_Line(QPointF(x1, y1), QPointF(x2, y2), color);
    x_ = x2;
    y_ = y2;
}

void Printer_Surface::Box(double x1, double y1, double x2, double y2, const QColor &color)
{
    Note(QStringLiteral("Box"), {x1, y1, x2, y2, color});
    if (!Ensure_Job())
        return;
    // The corners may come in any order: (500, 300)-(100, 200) becomes a rectangle 400 wide and
    // 100 high at (100, 200). The position still moves to the second corner as given.
    Out_Rect(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized(), color, false);
    x_ = x2;
    y_ = y2;
}

void Printer_Surface::Fill_Box(double x1, double y1, double x2, double y2, const QColor &color)
{
    Note(QStringLiteral("Fill_Box"), {x1, y1, x2, y2, color});
    if (!Ensure_Job())
        return;
    Out_Rect(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized(), color, true);
    x_ = x2;
    y_ = y2;
}

void Printer_Surface::NewPage()
{
    Note(QStringLiteral("NewPage"), {});
    if (!jobOpen_) {
        if (!Ensure_Job())
            return;
    }
    // When the job was opened just above, its first page stays blank and Page() becomes 2.
    Begin_Next_Page();
    ++page_;
    x_ = 0;
    y_ = 0;
}

void Printer_Surface::EndDoc()
{
    Note(QStringLiteral("EndDoc"), {});
    if (!jobOpen_)
        return;
    // jobOpen_ is still true while End_Job runs; page and position are reset only afterwards.
    // KillDoc keeps the same order with Abort_Job.
    End_Job();
    jobOpen_ = false;
    page_ = 0;
    x_ = 0;
    y_ = 0;
}

void Printer_Surface::KillDoc()
{
    Note(QStringLiteral("KillDoc"), {});
    if (!jobOpen_)
        return;
    Abort_Job();
    jobOpen_ = false;
    page_ = 0;
    x_ = 0;
    y_ = 0;
}

QPainter *Printer_Surface::Painter()
{
    Note(QStringLiteral("Painter"), {});
    if (!Ensure_Job())
        return nullptr;
    QPainter *painter = Job_Painter();
    // The surface's own drawing leaves its pen and brush; the caller gets
    // the painter's plain ones.
    if (painter) {
        painter->setPen(QPen());
        painter->setBrush(QBrush());
    }
    return painter;
}

void Printer_Surface::Out_Text(QPointF topLeft, const QString &line)
{
    QPainter *painter = Job_Painter();
    // A surface that paints nothing is skipped here, yet the calling methods still move the
    // position.
    if (!painter)
        return;
    Surface_Text::Draw_Line(painter, font_, foreColor_, topLeft, line);
}

void Printer_Surface::Out_Line(QPointF from, QPointF to, const QColor &color)
{
    QPainter *painter = Job_Painter();
    if (!painter)
        return;
    // Saving and restoring keeps the pen set by Stroke_Line from leaking into later drawing.
    painter->save();
    Stroke_Line(painter, from, to, color);
    painter->restore();
}

void Printer_Surface::Out_Rect(const QRectF &rect, const QColor &color, bool filled)
{
    QPainter *painter = Job_Painter();
    if (!painter)
        return;
    painter->save();
    Paint_Rect(painter, rect, color, filled);
    painter->restore();
}

void Printer_Surface::Stroke_Line(QPainter *painter, QPointF from, QPointF to, const QColor &color) const
{
    // Pen_Twips turns dots into twips: 3 dots at 600 dpi make 7.2. The round caps reach half that
    // width beyond both ends.
    painter->setPen(QPen(color, Pen_Twips(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->drawLine(from, to);
}

void Printer_Surface::Paint_Rect(QPainter *painter, const QRectF &rect, const QColor &color, bool filled) const
{
    if (filled) {
        // Without a pen the fill covers just the rectangle; an outline is centred on the edge and
        // would add half its width on each side.
        painter->setPen(Qt::NoPen);
        painter->setBrush(color);
    } else {
        painter->setPen(QPen(color, Pen_Twips(), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter->setBrush(Qt::NoBrush);
    }
    painter->drawRect(rect);
}

// Does nothing by default; an override receives the arguments as passed, before any check or
// clamping.
void Printer_Surface::Note(const QString &, const QVariantList &) {}
