// Printing on the printer "PDF 文件": one registration (the print dialog's
// "打印" with its four pages) and a batch of registrations (批量打印), each
// beside its floor: a bare QPdfWriter replaying the same drawing, recorded
// once from the same print on a surface of the same metrics.
//
// The floor's drawing per page: the ruled lines, boxes and the sketch's
// polygons as the painter received them (with its pen, brush and transform
// at each), and every printed line of text as glyph runs of
// the same faces at the same size, looked up before the timing; the floor
// writes one file per registration as the printer does. Operation and floor run
// in turns; prints the least time of each and their ratio, on the clock and
// in processor time. The print-out folder of the data folder receives the
// files; each measurement starts with its folder emptied and the disk synced.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGlyphRun>
#include <QListWidget>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPushButton>
#include <QRawFont>

#include <time.h>
#include <unistd.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#endif

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "bench_env.h"
#include "platform/printer_surface.h"
#include "platform/printers.h"
#include "printing/frm_print_many.h"
#include "printing/frm_print_select.h"
#include "services/globals.h"

namespace {

constexpr double Resolution = 600;  // the PDF printer's

// A printed line of text as glyph runs in twips, with its colour.
struct Floor_Text {
    QColor color;
    QList<QGlyphRun> runs;  // positions in twips, baseline at y
    QRectF underline;       // empty without one
};

// One drawing call of the painter, with the painter's state at the call.
struct Floor_Shape {
    enum Kind { Path, Polygon, Polyline, Lines, Rects } kind = Path;
    QPen pen;
    QBrush brush;
    QPointF brushOrigin;
    QTransform transform;
    QPainterPath path;
    QPolygonF points;  // Polygon, Polyline; Lines: pairs of ends
    QList<QRectF> rects;
    Qt::FillRule fill = Qt::OddEvenFill;
    int clip = 0;  // the clip in force: 0 none, else 1 + its index in the page's clips
};

struct Floor_Page {
    QList<Floor_Shape> shapes;  // everything but the texts, in order
    QList<QPainterPath> clips;  // in device coordinates
    QList<Floor_Text> texts;
};

// A paint engine that keeps the calls made on it (lines, rectangles,
// polygons, paths) with the pen, brush and transform of each.
class Recording_Engine : public QPaintEngine {
public:
    Recording_Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    Floor_Page *page = nullptr;
    void Start(Floor_Page *p)
    {
        page = p;
        clip_ = 0;
        clipPath_ = QPainterPath();
    }

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState &state) override
    {
        const QPaintEngine::DirtyFlags f = state.state();
        if (f & DirtyPen)
            pen_ = state.pen();
        if (f & DirtyBrush)
            brush_ = state.brush();
        if (f & DirtyBrushOrigin)
            origin_ = state.brushOrigin();
        if (f & DirtyTransform)
            transform_ = state.transform();
        if (f & (DirtyClipPath | DirtyClipRegion)) {
            QPainterPath path;
            if (f & DirtyClipPath)
                path = state.clipPath();
            else
                path.addRegion(state.clipRegion());
            path = state.transform().map(path);
            if (state.clipOperation() == Qt::NoClip) {
                clip_ = 0;
            } else {
                if (state.clipOperation() == Qt::IntersectClip && clip_)
                    path = clipPath_.intersected(path);
                clipPath_ = path;
                page->clips << path;
                clip_ = int(page->clips.size());
            }
        }
        if ((f & DirtyClipEnabled) && !state.isClipEnabled())
            clip_ = 0;
    }
    void drawPath(const QPainterPath &path) override { Add(Floor_Shape::Path).path = path; }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        Floor_Shape &s = Add(mode == PolylineMode ? Floor_Shape::Polyline : Floor_Shape::Polygon);
        s.points = QPolygonF(QList<QPointF>(points, points + count));
        s.fill = mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill;
    }
    void drawLines(const QLineF *lines, int count) override
    {
        Floor_Shape &s = Add(Floor_Shape::Lines);
        for (int i = 0; i < count; ++i)
            s.points << lines[i].p1() << lines[i].p2();
    }
    void drawRects(const QRectF *rects, int count) override
    {
        Add(Floor_Shape::Rects).rects = QList<QRectF>(rects, rects + count);
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawTextItem(const QPointF &, const QTextItem &) override {}

private:
    Floor_Shape &Add(Floor_Shape::Kind kind)
    {
        page->shapes.append(Floor_Shape{kind, pen_, brush_, origin_, transform_, {}, {}, {}, Qt::OddEvenFill, clip_});
        return page->shapes.last();
    }
    int clip_ = 0;
    QPainterPath clipPath_;
    QPen pen_;
    QBrush brush_;
    QPointF origin_;
    QTransform transform_;
};

// A page of the PDF printer's size at its resolution, painted through the
// recording engine.
class Recording_Device : public QPaintDevice {
public:
    mutable Recording_Engine engine;
    QPaintEngine *paintEngine() const override { return &engine; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return int(11906 * Resolution / 1440);
        case PdmHeight: return int(16838 * Resolution / 1440);
        case PdmWidthMM: return 210;
        case PdmHeightMM: return 297;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return int(Resolution);
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }
};

void Replay_Shape(QPainter &painter, const Floor_Page &page, const Floor_Shape &s, int &clip)
{
    if (s.clip != clip) {
        clip = s.clip;
        painter.setTransform(QTransform());
        if (clip)
            painter.setClipPath(page.clips[clip - 1]);
        else
            painter.setClipping(false);
    }
    painter.setTransform(s.transform);
    painter.setPen(s.pen);
    painter.setBrush(s.brush);
    painter.setBrushOrigin(s.brushOrigin);
    switch (s.kind) {
    case Floor_Shape::Path: painter.drawPath(s.path); break;
    case Floor_Shape::Polygon: painter.drawPolygon(s.points, s.fill); break;
    case Floor_Shape::Polyline: painter.drawPolyline(s.points); break;
    case Floor_Shape::Lines:
        for (qsizetype i = 0; i + 1 < s.points.size(); i += 2)
            painter.drawLine(s.points[i], s.points[i + 1]);
        break;
    case Floor_Shape::Rects: painter.drawRects(s.rects.constData(), int(s.rects.size())); break;
    }
}

struct Floor_Job {
    QList<std::shared_ptr<Floor_Page>> pages;
};

// The faces of a font as the cell texts use them, at a pixel size (twips).
QRawFont Raw_Font(const QString &family, const Font_Spec &font, double pixelSize)
{
    static QHash<QString, QRawFont> cache;
    const QString key = family + QLatin1Char('|') + QString::number(font.bold) + QString::number(font.italic)
                        + QLatin1Char('|') + QString::number(pixelSize);
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;
    QFont f(family);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    QRawFont raw = QRawFont::fromFont(f);
    raw.setPixelSize(pixelSize);
    return *cache.insert(key, raw);
}

// The glyph runs of one line: for the cell fonts a run per stretch of ASCII
// (in the monospaced face) or of other characters, each character centred
// in its cell; for other fonts one run at the font's advances.
Floor_Text Layout_Text(const Font_Spec &font, const QColor &color, QPointF topLeft, const QString &line)
{
    Floor_Text out;
    out.color = color;
    const double em = font.size * 20;
    const QList<uint> chars = line.toUcs4();
    if (Surface_Text::Is_Cell_Font(font.name)) {
        const double baseline = topLeft.y() + 0.88 * em;
        double x = topLeft.x();
        int i = 0;
        while (i < chars.size()) {
            const bool ascii = chars[i] < 0x80;
            int j = i;
            while (j < chars.size() && (chars[j] < 0x80) == ascii)
                ++j;
            const QRawFont raw = Raw_Font(ascii ? QStringLiteral("Noto Sans Mono CJK SC") : font.name, font, em);
            const QString text = QString::fromUcs4(reinterpret_cast<const char32_t *>(chars.constData() + i), j - i);
            const QList<quint32> glyphs = raw.glyphIndexesForString(text);
            const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
            QList<quint32> kept;
            QList<QPointF> positions;
            for (int k = 0; k < glyphs.size() && k < j - i; ++k) {
                const uint ch = chars[i + k];
                const double cell = ascii ? em / 2 : em;
                if (!(ch <= 0x20 || ch == 0x3000 || ch == 0x7f)) {
                    kept << glyphs[k];
                    positions << QPointF(x + (cell - advances[k].x()) / 2, baseline);
                }
                x += cell;
            }
            if (!kept.isEmpty()) {
                QGlyphRun run;
                run.setRawFont(raw);
                run.setGlyphIndexes(kept);
                run.setPositions(positions);
                out.runs << run;
            }
            i = j;
        }
        if (font.underline)
            out.underline = QRectF(topLeft.x(), baseline + 0.06 * em, x - topLeft.x(), std::max(0.05 * em, 1.0));
    } else {
        const QRawFont raw = Raw_Font(font.name, font, em);
        const double baseline = topLeft.y() + raw.ascent();
        const QList<quint32> glyphs = raw.glyphIndexesForString(line);
        const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
        QList<QPointF> positions;
        double x = topLeft.x();
        for (const QPointF &a : advances) {
            positions << QPointF(x, baseline);
            x += a.x();
        }
        QGlyphRun run;
        run.setRawFont(raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        out.runs << run;
        if (font.underline)
            out.underline = QRectF(topLeft.x(), baseline + 0.06 * em, x - topLeft.x(), std::max(0.05 * em, 1.0));
    }
    return out;
}

// A printer of the PDF printer's metrics that records what it draws: each
// page's drawing but the texts through a recording paint engine (in twips,
// as the PDF printer's painter), and the texts as glyph runs.
class Replay_Recorder : public Printer_Surface {
public:
    Replay_Recorder() : Printer_Surface(QStringLiteral("记录打印机")) {}
    ~Replay_Recorder() override { End_Page(); }
    QList<Floor_Job> jobs;

protected:
    bool Begin_Job() override
    {
        jobs.append(Floor_Job{});
        Begin_Page();
        return true;
    }
    void Begin_Next_Page() override
    {
        End_Page();
        Begin_Page();
    }
    void End_Job() override { End_Page(); }
    void Abort_Job() override
    {
        End_Page();
        jobs.removeLast();
    }
    QPainter *Job_Painter() override
    {
        if (!painter_.isActive())
            return nullptr;
        const double scale = Resolution / 1440.0;
        painter_.setWorldTransform(QTransform::fromScale(scale, scale));
        painter_.setRenderHint(QPainter::Antialiasing, true);
        return &painter_;
    }
    double Dots_Per_Inch() const override { return Resolution; }
    void Out_Text(QPointF topLeft, const QString &line) override
    {
        if (page_)
            page_->texts << Layout_Text(Font(), ForeColor(), topLeft, line);
    }

private:
    void Begin_Page()
    {
        page_ = std::make_shared<Floor_Page>();
        jobs.last().pages << page_;
        device_.engine.Start(page_.get());
        painter_.begin(&device_);
    }
    void End_Page()
    {
        if (painter_.isActive())
            painter_.end();
        page_.reset();
    }
    Recording_Device device_;
    QPainter painter_;
    std::shared_ptr<Floor_Page> page_;
};

// The floor: the jobs in `files` PDF files, as many jobs in each (the
// printer gathers the jobs of one registration into one file), their pages
// replayed.
void Replay(const QList<Floor_Job> &jobs, int files, const QString &folder)
{
    const qsizetype each = jobs.size() / files;
    for (int n = 0; n < files; ++n) {
        QPdfWriter writer(folder + QStringLiteral("/floor-%1.pdf").arg(n + 1));
        writer.setResolution(int(Resolution));
        writer.setTitle(QStringLiteral("Quarnel"));
        writer.setCreator(QStringLiteral("Quarnel"));
        QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
        layout.setMode(QPageLayout::FullPageMode);
        writer.setPageLayout(layout);
        QPainter painter(&writer);
        painter.setRenderHint(QPainter::Antialiasing, true);
        bool first = true;
        for (qsizetype j = n * each; j < (n + 1) * each; ++j)
            for (const auto &page : jobs[j].pages) {
                if (!first)
                    writer.newPage();
                first = false;
                int clip = 0;
                for (const Floor_Shape &shape : page->shapes)
                    Replay_Shape(painter, *page, shape, clip);
                painter.setClipping(false);
                const double scale = Resolution / 1440.0;
                painter.setWorldTransform(QTransform::fromScale(scale, scale));
                for (const Floor_Text &t : page->texts) {
                    painter.setPen(t.color);
                    for (const QGlyphRun &run : t.runs)
                        painter.drawGlyphRun(QPointF(0, 0), run);
                    if (!t.underline.isEmpty())
                        painter.fillRect(t.underline, t.color);
                }
            }
        painter.end();
    }
}

// Empties a folder of print-outs before a measurement, the operation's and
// the floor's alike, and lets the disk write out what the measurement before
// left (the files written and deleted): on a file system that discards freed
// blocks the deletion of a batch's hundred files would otherwise fall into
// the next measurement's time.
void Empty_Folder(const QString &folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    ::sync();
}

// The time a run takes, in ms: on the clock, and the processor time of the
// program (its threads together), which leaves out the time it waits for a
// processor on a machine that other programs keep busy.
struct Timing {
    double wall = 0, cpu = 0;
};
double Cpu_Ms()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}
// Under callgrind each measurement is dumped on its own, named by `what`
// (elsewhere the dumps do nothing).
Timing Time_Of(const std::function<void()> &run, const std::string &what)
{
#ifdef CALLGRIND_DUMP_STATS_AT
    CALLGRIND_DUMP_STATS_AT("before");
#endif
    const double cpu = Cpu_Ms();
    Timing t;
    t.wall = Ms_Of(run);
    t.cpu = Cpu_Ms() - cpu;
#ifdef CALLGRIND_DUMP_STATS_AT
    CALLGRIND_DUMP_STATS_AT(what.c_str());
#else
    (void)what;
#endif
    return t;
}

struct Figure {
    std::string what;
    double opMs = 1e300, floorMs = 1e300;
    double opCpu = 1e300, floorCpu = 1e300;  // processor time
    int jobs = 0, pages = 0;                 // files written, pages in them
};

}  // namespace

int main(int argc, char **argv)
{
    std::vector<int> sizes = {1000};
    int rounds = 3, batch = 100;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (Take_Size_Option(a, &sizes) || Take_Rounds_Option(a, &rounds))
            continue;
        if (a.rfind("--batch=", 0) == 0)
            batch = std::max(1, std::stoi(a.substr(8)));
        else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        }
    }
    const Bench_App app(argv[0]);
    return Run_Measurements([&] {
        const int n = sizes.front();
        Program_Env &env = Program_Env::Use(n);
        env.Open_Form();
        const QString out = Data_Folder() + QStringLiteral("/print-out");
        QDir(out).removeRecursively();
        QDir().mkpath(out + QStringLiteral("/pdf"));
        QDir().mkpath(out + QStringLiteral("/floor"));
        Printer_Test::Hide_System_Printers(true);
        Set_Pdf_Printer_Folder(out + QStringLiteral("/pdf"));

        // The two print commands, on whatever printer is current.
        const auto printOne = [&] {
            FrmPrintSelect d;
            for (int i = 0; i < 4; ++i)
                d.Check1(i)->setChecked(true);
            d.Print_Command();
        };
        const auto printBatch = [&] {
            FrmPrintMany d;
            for (int i = 0; i < 4; ++i)
                d.Check1(i)->setChecked(true);
            QItemSelection chosen(d.List1()->model()->index(0, 0), d.List1()->model()->index(batch - 1, 0));
            d.List1()->selectionModel()->select(chosen, QItemSelectionModel::ClearAndSelect);
            d.Command3(0)->click();
            if (d.List2()->count() != batch)
                throw std::runtime_error("the batch is not chosen");
            d.Print_Batch();
        };
        const auto usePdfPrinter = [&] {
            Printer_Test::Reset();
            Printer_Test::Hide_System_Printers(true);
            Set_Pdf_Printer_Folder(out + QStringLiteral("/pdf"));
            Set_Default_Printer(Pdf_Printer_Name());
            Printer_Track_Default();
        };
        // What each command draws, recorded once.
        const auto record = [&](const std::function<void()> &command) {
            auto *recorder = static_cast<Replay_Recorder *>(Printer_Test::Install(std::make_unique<Replay_Recorder>()));
            Set_Default_Printer(recorder->DeviceName());
            command();
            QList<Floor_Job> jobs = recorder->jobs;
            if (jobs.isEmpty())
                throw std::runtime_error("nothing printed: " + env.Boxes().join(QStringLiteral(" | ")).toStdString());
            usePdfPrinter();
            env.Clear_Boxes();
            return jobs;
        };
        const QList<Floor_Job> oneJobs = record(printOne);
        const QList<Floor_Job> batchJobs = record(printBatch);

        std::vector<Figure> figures = {{"one registration, four pages"},
                                       {"a batch of " + std::to_string(batch) + " registrations, four pages each"}};
        const std::function<void()> ops[] = {printOne, printBatch};
        const QList<Floor_Job> *floors[] = {&oneJobs, &batchJobs};
        for (int round = 0; round < rounds; ++round) {
            for (int k = 0; k < 2; ++k) {
                Figure &f = figures[std::size_t(k)];
                Empty_Folder(out + QStringLiteral("/pdf"));
                env.Clear_Boxes();
                const std::string label = (k == 0 ? "one" : "batch") + std::string(" round ") + std::to_string(round + 1);
                const Timing op = Time_Of(ops[k], label + " op");
                f.opMs = std::min(f.opMs, op.wall);
                f.opCpu = std::min(f.opCpu, op.cpu);
                const QStringList boxes = env.Boxes();
                if (boxes.size() != 1 || !boxes.first().contains(QStringLiteral("PDF 文件")))
                    throw std::runtime_error("the print did not end with its message: "
                                             + boxes.join(QStringLiteral(" | ")).toStdString());
                const int files = int(QDir(out + QStringLiteral("/pdf")).entryList({QStringLiteral("*.pdf")}).size());
                const int wanted = k == 0 ? 1 : batch;
                if (files != wanted || floors[k]->size() % wanted != 0)
                    throw std::runtime_error("the print wrote another number of files than it printed registrations");
                Settle();
                Empty_Folder(out + QStringLiteral("/floor"));
                const Timing floor =
                    Time_Of([&] { Replay(*floors[k], wanted, out + QStringLiteral("/floor")); }, label + " floor");
                f.floorMs = std::min(f.floorMs, floor.wall);
                f.floorCpu = std::min(f.floorCpu, floor.cpu);
                f.jobs = files;
                f.pages = 0;
                for (const Floor_Job &j : *floors[k])
                    f.pages += int(j.pages.size());
            }
        }
        std::printf("\n%d registrations in the database; least of %d rounds, operation and floor in turns (ms)\n\n", n,
                    rounds);
        std::printf(
            "| printed to \"PDF 文件\" | files | pages | ms | floor ms (bare QPdfWriter replaying the drawing) | "
            "op / floor | processor ms | floor processor ms | op / floor |\n"
            "| --- | --- | --- | --- | --- | --- | --- | --- | --- |\n");
        for (const Figure &f : figures)
            std::printf("| %s | %d | %d | %.0f | %.0f | %.2f | %.0f | %.0f | %.2f |\n", f.what.c_str(), f.jobs, f.pages,
                        f.opMs, f.floorMs, f.opMs / f.floorMs, f.opCpu, f.floorCpu, f.opCpu / f.floorCpu);
        std::fflush(stdout);
        env.Stop();
    });
}
