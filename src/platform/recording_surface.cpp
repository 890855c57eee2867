/*
 * Stands in for a device by storing what is drawn instead of printing it. Note() keeps calls with
 * the state around them, while the Out_ methods keep the resulting text lines and rules. A job
 * runs from Begin_Job over Begin_Next_Page to End_Job or Abort_Job, and each page has its own
 * picture, which Job_Painter opens for painting on demand and End_Picture files away.
 */
#include "platform/recording_surface.h"

#include <QPainter>

QString Printer_Call::Describe() const
{
    QStringList parts;
    for (const QVariant &a : args) {
        if (a.typeId() == QMetaType::QColor)
            parts << a.value<QColor>().name();
        else
            parts << a.toString();
    }
    QString text = op + QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
    text += QStringLiteral(" @ %1,%2 %3 %4").arg(x).arg(y).arg(font.name).arg(font.size);
    if (font.bold)
        text += QStringLiteral(" bold");
    if (font.italic)
        text += QStringLiteral(" italic");
    if (font.underline)
        text += QStringLiteral(" underline");
    // Job 0 means the call was made outside a job, so no place is added.
    if (job)
        text += QStringLiteral(" job %1 page %2").arg(job).arg(page);
    return text;
}

QString Printed_Line::Describe() const
{
    auto rect = [](const QRectF &r) {
        return QStringLiteral("[%1,%2 %3x%4]").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    QString d = text + QLatin1Char(' ') + rect(bounds);
    d += cell.isEmpty() ? QStringLiteral(" free") : QStringLiteral(" in ") + rect(cell);
    return d + QStringLiteral(" %1pt job %2 page %3").arg(font.size).arg(place.job).arg(place.page);
}

Recording_Surface::Recording_Surface(const QString &deviceName) : Printer_Surface(deviceName) {}

Recording_Surface::~Recording_Surface()
{
    // A job may still be open here; the painter has to stop before the picture it paints into is
    // destroyed.
    if (painter_ && painter_->isActive())
        painter_->end();
}

QList<Printer_Call> Recording_Surface::Calls(const QString &op) const
{
    QList<Printer_Call> out;
    for (const Printer_Call &c : calls_)
        if (c.op == op)
            out.append(c);
    return out;
}

QStringList Recording_Surface::Printed_Texts() const
{
    QStringList out;
    for (const Printer_Call &c : calls_)
        if (c.op == QLatin1String("Print") || c.op == QLatin1String("Print_Inline"))
            out << c.args.value(0).toString();
    return out;
}

// Job counters and pictures stay, so after one job and a clear the next job is still numbered 2.
void Recording_Surface::Clear_Calls()
{
    calls_.clear();
    textLines_.clear();
    rules_.clear();
}

void Recording_Surface::Out_Text(QPointF topLeft, const QString &line)
{
    Printed_Line t;
    t.text = line;
    t.bounds = QRectF(topLeft, QSizeF(Measure_Line(Font(), line), Measure_Line_Height(Font())));
    t.cell = Text_Cell();
    t.font = Font();
    t.place = Place();
    textLines_.append(t);
}

void Recording_Surface::Out_Line(QPointF from, QPointF to, const QColor &)
{
    rules_.append({QLineF(from, to), Place()});
}

void Recording_Surface::Out_Rect(const QRectF &rect, const QColor &, bool filled)
{
    if (filled)
        return;
    const Paper_Place place = Place();
    // The edges run clockwise from the top-left corner, so the bottom one goes from right to left;
    // comparisons of line ends must allow for that.
    rules_.append({QLineF(rect.topLeft(), rect.topRight()), place});
    rules_.append({QLineF(rect.topRight(), rect.bottomRight()), place});
    rules_.append({QLineF(rect.bottomRight(), rect.bottomLeft()), place});
    rules_.append({QLineF(rect.bottomLeft(), rect.topLeft()), place});
}

void Recording_Surface::Note(const QString &op, const QVariantList &args)
{
    Printer_Call call;
    call.op = op;
    call.args = args;
    call.x = CurrentX();
    call.y = CurrentY();
    call.font = Font();
    call.color = ForeColor();
    call.drawWidth = DrawWidth();
    // jobsStarted_ keeps the last job's number after that job ends, hence the test for an open
    // job.
    call.job = Job_Open() ? jobsStarted_ : 0;
    call.page = Page();
    calls_.append(call);
}

bool Recording_Surface::Begin_Job()
{
    // A refused start changes no counter and leaves the last job's pictures in place.
    if (jobFails_) {
        lastError_ = QStringLiteral("打印机无法开始打印");
        return false;
    }
    ++jobsStarted_;
    pagesInJob_ = 1;
    // Dropped at the next start and not at the end, so that a finished job can still be examined.
    pictures_.clear();
    picture_ = std::make_unique<QPicture>();
    return true;
}

void Recording_Surface::End_Picture()
{
    // The painter ends before the copy, because a QPicture is complete only then. A page nobody
    // painted on still adds a picture, which keeps pictures and pages in step.
    if (painter_ && painter_->isActive())
        painter_->end();
    painter_.reset();
    if (picture_)
        pictures_.append(*picture_);
    picture_.reset();
}

void Recording_Surface::Begin_Next_Page()
{
    End_Picture();
    picture_ = std::make_unique<QPicture>();
    ++pagesInJob_;
}

void Recording_Surface::End_Job()
{
    End_Picture();
    ++jobsEnded_;
    jobPages_.append(pagesInJob_);
    pagesInJob_ = 0;
}

// Unlike End_Job, adds no entry to jobPages_, though the last page's picture is kept.
void Recording_Surface::Abort_Job()
{
    End_Picture();
    ++jobsKilled_;
    pagesInJob_ = 0;
}

QPainter *Recording_Surface::Job_Painter()
{
    if (!picture_)
        return nullptr;
    // Made at the first request on a page and shared until End_Picture, since a picture takes one
    // active painter at a time.
    if (!painter_) {
        painter_ = std::make_unique<QPainter>();
        painter_->begin(picture_.get());
    }
    return painter_.get();
}

bool Recording_Surface::Accepts_Paper(int code) const
{
    // A test can only narrow what the base class accepts, not widen it.
    return !refusedPaper_.contains(code) && Printer_Surface::Accepts_Paper(code);
}

bool Recording_Surface::Accepts_Orientation(int code) const
{
    return !refusedOrientation_.contains(code) && Printer_Surface::Accepts_Orientation(code);
}

double Recording_Surface::Measure_Line(const Font_Spec &font, const QString &line) const
{
    return Surface_Text::Cell_Width(line, font.size);
}

// Size 12 gives 240 twips.
double Recording_Surface::Measure_Line_Height(const Font_Spec &font) const { return font.size * 20; }
