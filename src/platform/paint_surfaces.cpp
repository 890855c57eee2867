#include "platform/paint_surfaces.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QHash>
#include <QMap>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRawFont>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

#include "common/text.h"
#include "platform/surface_text.h"

namespace {

// The page size of a paper in twips; a standard size keeps its name.
QPageSize Page_Size_Of(QSizeF portraitTwips)
{
    return QPageSize(portraitTwips * (25.4 / 1440.0), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
}

}  // namespace

// ---------------------------------------------------------------- Paint_Surface

Paint_Surface::~Paint_Surface()
{
    if (painter_.isActive())
        painter_.end();
}

void Paint_Surface::Apply_Paper(QPagedPaintDevice *device) const
{
    const QSizeF portrait(std::min(Width(), Height()), std::max(Width(), Height()));
    QPageLayout layout(Page_Size_Of(portrait),
                       Orientation() == Orientation_Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    layout.setMode(QPageLayout::FullPageMode);
    device->setPageLayout(layout);
}

bool Paint_Surface::Begin_Job()
{
    device_ = Open_Device();
    if (!device_) {
        if (lastError_.isEmpty())
            lastError_ = QStringLiteral("打印机无法打开");
        return false;
    }
    if (!painter_.begin(device_)) {
        lastError_ = QStringLiteral("打印机无法开始打印");
        device_ = nullptr;
        Close_Device(true);
        return false;
    }
    return true;
}

QTransform Paint_Surface::Twips() const
{
    const double scale = Dots_Per_Inch() / 1440.0;
    return QTransform::fromScale(scale, scale);
}

QPainter *Paint_Surface::Job_Painter()
{
    if (!painter_.isActive())
        return nullptr;
    // Set only when they are not so already: a PDF writes its graphics state
    // anew at every change of the transform or the hints, and the painter
    // counts a change even when the value is the same.
    const QTransform twips = Twips();
    if (painter_.worldTransform() != twips)
        painter_.setWorldTransform(twips);
    if (!painter_.testRenderHint(QPainter::Antialiasing))
        painter_.setRenderHint(QPainter::Antialiasing, true);
    return &painter_;
}

// The lines and boxes set the pen and brush they draw with and leave them:
// the next one mostly draws with the same, and setting a pen or brush the
// painter already has changes nothing, where saving and restoring the
// painter's state would have a PDF write it out twice for every line.
void Paint_Surface::Out_Line(QPointF from, QPointF to, const QColor &color)
{
    if (QPainter *painter = Job_Painter())
        Stroke_Line(painter, from, to, color);
}

void Paint_Surface::Out_Rect(const QRectF &rect, const QColor &color, bool filled)
{
    if (QPainter *painter = Job_Painter())
        Paint_Rect(painter, rect, color, filled);
}

void Paint_Surface::Out_Text(QPointF topLeft, const QString &line)
{
    if (!painter_.isActive())
        return;
    if (!painter_.testRenderHint(QPainter::Antialiasing))
        painter_.setRenderHint(QPainter::Antialiasing, true);
    // The texts leave the transform at their last baseline: the next text on
    // that baseline (the cells of a table's row) then writes no new state.
    Surface_Text::Draw_Line_From(&painter_, Twips(), Font(), ForeColor(), topLeft, line);
}

void Paint_Surface::Begin_Next_Page()
{
    if (!device_)
        return;
    Apply_Paper(device_);
    device_->newPage();
}

void Paint_Surface::End_Job()
{
    if (painter_.isActive())
        painter_.end();
    device_ = nullptr;
    Close_Device(false);
}

void Paint_Surface::Abort_Job()
{
    Abort_Device();
    if (painter_.isActive())
        painter_.end();
    device_ = nullptr;
    Close_Device(true);
}

// ---------------------------------------------------------------- Pdf_Surface

Pdf_Surface::Pdf_Surface(const QString &path, const QString &deviceName)
    : Paint_Surface(deviceName.isEmpty() ? path : deviceName)
{
    auto counter = std::make_shared<int>(0);
    nextJobPath_ = [path, counter]() {
        const int job = ++*counter;
        if (job == 1)
            return path;
        const QFileInfo info(path);
        const QString suffix = info.suffix().isEmpty() ? QStringLiteral("pdf") : info.suffix();
        return info.path() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('-') + QString::number(job)
               + QLatin1Char('.') + suffix;
    };
}

Pdf_Surface::Pdf_Surface(std::function<QString()> nextJobPath, const QString &deviceName)
    : Paint_Surface(deviceName), nextJobPath_(std::move(nextJobPath))
{
}

Pdf_Surface::~Pdf_Surface()
{
    if (Job_Open())
        EndDoc();
    End_Gathering();
}

void Pdf_Surface::Begin_Gathering(std::function<QString()> filePath)
{
    End_Gathering();
    gathering_ = true;
    gatherPath_ = std::move(filePath);
}

QString Pdf_Surface::End_Gathering()
{
    if (!gathering_)
        return QString();
    if (Job_Open())
        EndDoc();
    gathering_ = false;
    gatherPath_ = nullptr;
    if (!held_)
        return QString();
    held_ = false;
    const qsizetype before = files_.size();
    Paint_Surface::End_Job();
    return files_.size() > before ? files_.last() : QString();
}

bool Pdf_Surface::Begin_Job()
{
    if (held_) {
        // The gathered file is still open: this job starts on its next page.
        held_ = false;
        Begin_Next_Page();
        return true;
    }
    return Paint_Surface::Begin_Job();
}

void Pdf_Surface::End_Job()
{
    if (gathering_) {
        held_ = true;
        return;
    }
    Paint_Surface::End_Job();
}

void Pdf_Surface::Abort_Job()
{
    held_ = false;
    Paint_Surface::Abort_Job();
}

QPagedPaintDevice *Pdf_Surface::Open_Device()
{
    if (gathering_ && gatherPath_)
        currentPath_ = gatherPath_();
    else
        currentPath_ = nextJobPath_ ? nextJobPath_() : QString();
    if (currentPath_.isEmpty()) {
        lastError_ = QStringLiteral("没有 PDF 文件的路径");
        return nullptr;
    }
    QFile probe(currentPath_);
    if (!probe.open(QIODevice::WriteOnly)) {
        lastError_ = QStringLiteral("无法写入 PDF 文件：") + currentPath_;
        return nullptr;
    }
    probe.close();
    drawn_.clear();
    writer_ = std::make_unique<QPdfWriter>(currentPath_);
    writer_->setResolution(int(Resolution));
    writer_->setTitle(QStringLiteral("Quarnel"));
    writer_->setCreator(QStringLiteral("Quarnel"));
    Apply_Paper(writer_.get());
    return writer_.get();
}

void Pdf_Surface::Close_Device(bool aborted)
{
    writer_.reset();  // finishes the file
    if (currentPath_.isEmpty())
        return;
    if (aborted) {
        QFile::remove(currentPath_);
    } else {
        Repair_Pdf_Text(currentPath_, drawn_);
        files_.append(currentPath_);
        if (onWritten_)
            onWritten_(currentPath_);
    }
    currentPath_.clear();
}

void Pdf_Surface::Out_Text(QPointF topLeft, const QString &line)
{
    // What leaves a glyph in the file, for the repair of its text layer.
    if (Job_Open() && Font().size > 0) {
        drawn_.reserve(drawn_.size() + line.size());
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line.at(i);
            if (Char_Size(line, i) == 2) {
                if (!Surface_Text::Leaves_No_Mark(QChar::surrogateToUcs4(c, line.at(i + 1))))
                    drawn_.append(line.constData() + i, 2);
                ++i;
            } else if (c.isSurrogate()) {
                drawn_ += QChar(QChar::ReplacementCharacter);  // as a lone half reads
            } else if (!Surface_Text::Leaves_No_Mark(c.unicode())) {
                drawn_ += c;
            }
        }
    }
    Paint_Surface::Out_Text(topLeft, line);
}

// ---------------------------------------------------------------- System_Printer_Surface

System_Printer_Surface::System_Printer_Surface(const QString &printerName) : Paint_Surface(printerName) {}

System_Printer_Surface::~System_Printer_Surface()
{
    if (Job_Open())
        EndDoc();
}

QPrinter *System_Printer_Surface::Device() const
{
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(DeviceName()), QPrinter::HighResolution);
        printer_->setFullPage(true);
        printer_->setDocName(QStringLiteral("Quarnel"));
        printer_->setCreator(QStringLiteral("Quarnel"));
    }
    return printer_.get();
}

QPagedPaintDevice *System_Printer_Surface::Open_Device()
{
    QPrinter *printer = Device();
    if (!printer->isValid()) {
        lastError_ = QStringLiteral("打印机不可用：") + DeviceName();
        return nullptr;
    }
    printer->setFullPage(true);
    Apply_Paper(printer);
    return printer;
}

void System_Printer_Surface::Abort_Device()
{
    if (printer_)
        printer_->abort();
}

void System_Printer_Surface::Close_Device(bool) {}

double System_Printer_Surface::Dots_Per_Inch() const
{
    const int dpi = Device()->resolution();
    return dpi > 0 ? dpi : 600;
}

bool System_Printer_Surface::Accepts_Paper(int code) const
{
    if (!Printer_Surface::Accepts_Paper(code))
        return false;
    const QList<QPageSize> offered = QPrinterInfo::printerInfo(DeviceName()).supportedPageSizes();
    if (offered.isEmpty())
        return true;
    const QPageSize wanted = Page_Size_Of(Paper_Twips(code));
    for (const QPageSize &size : offered)
        if (size.isEquivalentTo(wanted))
            return true;
    return false;
}

// ---------------------------------------------------------------- PDF text repair

namespace {

bool Is_Radical(uint code) { return (code >= 0x2E80 && code <= 0x2EFF) || (code >= 0x2F00 && code <= 0x2FDF); }

// The faces of the given families that load, each in its regular and its
// bold weight, in that order.
QList<QRawFont> Raw_Fonts(std::initializer_list<const char *> families)
{
    QList<QRawFont> out;
    for (const char *family : families) {
        for (bool bold : {false, true}) {
            QFont font(QString::fromLatin1(family));
            font.setBold(bold);
            QRawFont raw = QRawFont::fromFont(font);
            if (raw.isValid())
                out.append(std::move(raw));
        }
    }
    return out;
}

// Radicals whose glyph the CJK faces share with an ideograph (⽂ and 文,
// ⻚ and 页, ...), found by comparing the faces' glyphs.
const QHash<uint, uint> &Radical_Ideographs()
{
    static const QHash<uint, uint> map = [] {
        QHash<uint, uint> out;
        QString ideographs;
        for (uint c = 0x4E00; c <= 0x9FFF; ++c)
            ideographs.append(QChar(char16_t(c)));
        QString radicals;
        for (uint c = 0x2E80; c <= 0x2FDF; ++c)
            radicals.append(QChar(char16_t(c)));
        for (const QRawFont &raw : Raw_Fonts({"Noto Serif CJK SC", "Noto Sans CJK SC"})) {
            const QList<quint32> ideographGlyphs = raw.glyphIndexesForString(ideographs);
            const QList<quint32> radicalGlyphs = raw.glyphIndexesForString(radicals);
            if (ideographGlyphs.size() != ideographs.size() || radicalGlyphs.size() != radicals.size())
                continue;
            QHash<quint32, uint> byGlyph;
            for (int i = 0; i < ideographGlyphs.size(); ++i)
                if (ideographGlyphs[i] && !byGlyph.contains(ideographGlyphs[i]))
                    byGlyph.insert(ideographGlyphs[i], 0x4E00 + i);
            for (int i = 0; i < radicalGlyphs.size(); ++i) {
                const uint radical = 0x2E80 + i;
                if (Is_Radical(radical) && radicalGlyphs[i] && !out.contains(radical)
                    && byGlyph.contains(radicalGlyphs[i]))
                    out.insert(radical, byGlyph.value(radicalGlyphs[i]));
            }
        }
        return out;
    }();
    return map;
}

// The code that a text layer should give for a code that Qt chose from the
// font's shared glyphs.
uint Proper_Code(uint code)
{
    if (code == 0x09)
        return 0x20;
    if (Is_Radical(code)) {
        const uint ideograph = Radical_Ideographs().value(code, 0);
        if (ideograph)
            return ideograph;
        const QString n = QString(QChar(char16_t(code))).normalized(QString::NormalizationForm_KC);
        if (n.size() == 1 && !n.at(0).isSurrogate())
            return n.at(0).unicode();
    }
    return code;
}

// Rewrites <XXXX> in place when it is a four-digit target code.
void Fix_Target(QByteArray &data, qsizetype open)
{
    if (open + 5 >= data.size() || data.at(open) != '<' || data.at(open + 5) != '>')
        return;
    bool ok = false;
    const uint code = data.mid(open + 1, 4).toUInt(&ok, 16);
    if (!ok)
        return;
    const uint proper = Proper_Code(code);
    if (proper == code)
        return;
    const QByteArray hex = QByteArray::number(proper, 16).toUpper().rightJustified(4, '0');
    data.replace(open + 1, 4, hex);
}

// Fixes the target codes of one CMap text between begin and end.
void Fix_CMap(QByteArray &data, qsizetype begin, qsizetype end)
{
    qsizetype pos = begin;
    enum { None, Chars, Ranges } section = None;
    while (pos < end) {
        qsizetype eol = data.indexOf('\n', pos);
        if (eol < 0 || eol > end)
            eol = end;
        const QByteArray line = data.mid(pos, eol - pos).trimmed();
        if (line.endsWith("beginbfchar"))
            section = Chars;
        else if (line.endsWith("beginbfrange"))
            section = Ranges;
        else if (line == "endbfchar" || line == "endbfrange")
            section = None;
        else if (section != None && line.startsWith('<')) {
            // Offsets of the '<' of every token on the line.
            QList<qsizetype> tokens;
            for (qsizetype i = pos; i < eol; ++i)
                if (data.at(i) == '<')
                    tokens.append(i);
            if (section == Chars && tokens.size() == 2) {
                Fix_Target(data, tokens[1]);
            } else if (section == Ranges && tokens.size() >= 3) {
                const bool array = data.indexOf('[', pos) >= 0 && data.indexOf('[', pos) < eol;
                if (array) {
                    for (int t = 2; t < tokens.size(); ++t)
                        Fix_Target(data, tokens[t]);
                } else if (tokens.size() == 3 && data.mid(tokens[0], 6) == data.mid(tokens[1], 6)) {
                    Fix_Target(data, tokens[2]);
                }
            }
        }
        pos = eol + 1;
    }
}

// ---- characters outside the BMP
//
// Qt's PDF writer gives each glyph of a font's subset the first code of the
// Basic Multilingual Plane that the font draws with it, and no code at all
// to a glyph that only a character outside it reaches. Such glyphs are found
// by laying the characters drawn beside the glyphs of the pages' text, in
// order; the font's text map then gets the missing codes in an update
// appended to the file (the file's earlier bytes and offsets stay as they
// are).

// The objects of a PDF file by their offsets in its cross-reference tables
// (the newest entry of an object wins).
class Pdf_Objects {
public:
    explicit Pdf_Objects(const QByteArray &data) : data_(data)
    {
        qsizetype xref = Start_Xref();
        for (int guard = 0; xref > 0 && xref < data_.size() && guard < 16; ++guard) {
            if (!Read_Xref(xref)) {
                offsets_.clear();
                return;
            }
            const QByteArray trailer = Trailer_At(xref);
            if (guard == 0)
                trailer_ = trailer;
            static const QRegularExpression prev(QStringLiteral("/Prev\\s+(\\d+)"));
            const auto m = prev.match(QString::fromLatin1(trailer));
            xref = m.hasMatch() ? m.captured(1).toLongLong() : -1;
        }
    }
    bool Valid() const { return !offsets_.isEmpty() && !trailer_.isEmpty(); }
    qsizetype Start_Xref() const
    {
        const qsizetype at = data_.lastIndexOf("startxref");
        if (at < 0)
            return -1;
        bool ok = false;
        const qsizetype n = data_.mid(at + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
        return ok ? n : -1;
    }
    const QByteArray &Trailer() const { return trailer_; }
    // The text of object n before its stream (or up to endobj); empty when missing.
    QByteArray Dict(int n) const
    {
        const qsizetype from = Body_Start(n);
        if (from < 0)
            return {};
        const qsizetype end = data_.indexOf("endobj", from);
        if (end < 0)
            return {};
        const qsizetype stream = data_.indexOf("stream", from);
        return data_.mid(from, (stream >= 0 && stream < end ? stream : end) - from);
    }
    // Where the stream data of object n begin and how long they are.
    bool Stream_Span(int n, qsizetype &begin, qsizetype &length) const
    {
        const qsizetype from = Body_Start(n);
        if (from < 0)
            return false;
        const qsizetype end = data_.indexOf("endobj", from);
        const qsizetype stream = data_.indexOf("stream", from);
        if (stream < 0 || end < 0 || stream > end)
            return false;
        begin = stream + 6;
        if (data_.mid(begin, 2) == "\r\n")
            begin += 2;
        else if (data_.mid(begin, 1) == "\n")
            begin += 1;
        static const QRegularExpression lengthRe(QStringLiteral("/Length\\s+(\\d+)(\\s+0\\s+R)?"));
        const auto m = lengthRe.match(QString::fromLatin1(data_.mid(from, stream - from)));
        if (!m.hasMatch())
            return false;
        bool ok = false;
        length = m.captured(2).isEmpty() ? m.captured(1).toLongLong(&ok)
                                         : Dict(m.captured(1).toInt()).trimmed().toLongLong(&ok);
        return ok && length >= 0 && begin + length <= data_.size();
    }
    // The stream data of object n, inflated when compressed; nullopt when
    // they cannot be read.
    std::optional<QByteArray> Stream(int n) const
    {
        qsizetype begin = 0, length = 0;
        if (!Stream_Span(n, begin, length))
            return std::nullopt;
        const QByteArray raw = data_.mid(begin, length);
        const QByteArray dict = Dict(n);
        if (!dict.contains("/Filter"))
            return raw;
        if (!dict.contains("/FlateDecode") || dict.contains("/DecodeParms"))
            return std::nullopt;
        // qUncompress wants the size ahead of the zlib data; it grows a
        // buffer that is too small.
        QByteArray framed(4, '\0');
        const quint32 guess = quint32(std::min<qsizetype>(raw.size() * 8 + 1024, 1 << 26));
        for (int k = 0; k < 4; ++k)
            framed[k] = char((guess >> (24 - 8 * k)) & 0xff);
        framed += raw;
        QByteArray out = qUncompress(framed);
        if (out.isEmpty() && !raw.isEmpty())
            return std::nullopt;
        return out;
    }

private:
    qsizetype Body_Start(int n) const
    {
        const qsizetype at = offsets_.value(n, -1);
        if (at < 0 || at >= data_.size())
            return -1;
        const QByteArray head = QByteArray::number(n) + " 0 obj";
        if (data_.mid(at, head.size()) != head)
            return -1;
        return at + head.size();
    }
    bool Read_Xref(qsizetype at)
    {
        if (data_.mid(at, 4) != "xref")
            return false;
        qsizetype pos = data_.indexOf('\n', at) + 1;
        while (pos > 0 && pos < data_.size()) {
            const qsizetype eol = data_.indexOf('\n', pos);
            if (eol < 0)
                return false;
            const QList<QByteArray> head = data_.mid(pos, eol - pos).trimmed().split(' ');
            if (head.value(0) == "trailer")
                return true;
            bool ok1 = false, ok2 = false;
            const int first = head.value(0).toInt(&ok1);
            const int count = head.value(1).toInt(&ok2);
            if (head.size() != 2 || !ok1 || !ok2 || count < 0)
                return false;
            pos = eol + 1;
            for (int k = 0; k < count; ++k, pos += 20) {
                const QByteArray entry = data_.mid(pos, 20);
                if (entry.size() < 18)
                    return false;
                if (entry.at(17) == 'n' && !offsets_.contains(first + k))
                    offsets_.insert(first + k, entry.left(10).toLongLong());
                else if (!offsets_.contains(first + k))
                    offsets_.insert(first + k, -1);
            }
        }
        return false;
    }
    QByteArray Trailer_At(qsizetype xref) const
    {
        const qsizetype at = data_.indexOf("trailer", xref);
        if (at < 0)
            return {};
        const qsizetype end = data_.indexOf("startxref", at);
        return data_.mid(at + 7, (end < 0 ? data_.size() : end) - at - 7);
    }

    const QByteArray &data_;
    QHash<int, qsizetype> offsets_;
    QByteArray trailer_;
};

int Ref_After(const QByteArray &dict, const char *key)
{
    const QRegularExpression re(QLatin1String(key) + QStringLiteral("\\s+(\\d+)\\s+0\\s+R"));
    const auto m = re.match(QString::fromLatin1(dict));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The pages of the file in their order.
void Collect_Pages(const Pdf_Objects &pdf, int node, QList<int> &pages, int depth = 0)
{
    const QByteArray dict = pdf.Dict(node);
    if (depth > 32 || dict.isEmpty())
        return;
    if (!dict.contains("/Kids")) {
        pages.append(node);
        return;
    }
    const qsizetype open = dict.indexOf('[', dict.indexOf("/Kids"));
    const qsizetype close = dict.indexOf(']', open);
    if (open < 0 || close < 0)
        return;
    static const QRegularExpression ref(QStringLiteral("(\\d+)\\s+0\\s+R"));
    for (auto it = ref.globalMatch(QString::fromLatin1(dict.mid(open, close - open))); it.hasNext();)
        Collect_Pages(pdf, it.next().captured(1).toInt(), pages, depth + 1);
}

// UTF-16 code units written as hexadecimal digits.
QString From_Utf16_Hex(const QString &hex)
{
    QString out;
    for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
        out += QChar(char16_t(hex.mid(i, 4).toUInt(nullptr, 16)));
    return out;
}

// The codes of a text map (ToUnicode CMap) by glyph.
QHash<uint, QString> Read_CMap(const QByteArray &cmap)
{
    QHash<uint, QString> out;
    static const QRegularExpression section(QStringLiteral("begin(bfchar|bfrange)(.*?)end\\1"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]*)>"));
    for (auto it = section.globalMatch(QString::fromLatin1(cmap)); it.hasNext();) {
        const auto m = it.next();
        const bool ranges = m.captured(1) == QLatin1String("bfrange");
        for (const QString &line : m.captured(2).split(QLatin1Char('\n'))) {
            QStringList tokens;
            for (auto h = hex.globalMatch(line); h.hasNext();)
                tokens << h.next().captured(1);
            if (!ranges) {
                if (tokens.size() == 2)
                    out.insert(tokens[0].toUInt(nullptr, 16), From_Utf16_Hex(tokens[1]));
                continue;
            }
            if (tokens.size() < 3)
                continue;
            const uint a = tokens[0].toUInt(nullptr, 16), b = tokens[1].toUInt(nullptr, 16);
            if (b < a || b - a > 0xFFFF)
                continue;
            if (line.contains(QLatin1Char('['))) {
                for (uint g = a; g <= b && int(g - a) + 2 < tokens.size(); ++g)
                    out.insert(g, From_Utf16_Hex(tokens[int(g - a) + 2]));
            } else {
                QString target = From_Utf16_Hex(tokens[2]);
                for (uint g = a; g <= b && !target.isEmpty(); ++g) {
                    out.insert(g, target);
                    target.back() = QChar(char16_t(target.back().unicode() + 1));
                }
            }
        }
    }
    return out;
}

// Whether the code a text map gives a glyph names the character drawn with
// it: the same character, one of its equivalents, or one that the CJK faces
// draw with the same glyph.
bool Names_Drawn(const QString &mapped, char32_t drawn)
{
    const QString d = QString::fromUcs4(&drawn, 1);
    if (mapped == d)
        return true;
    if (mapped.normalized(QString::NormalizationForm_KC) == d.normalized(QString::NormalizationForm_KC))
        return true;
    if (mapped.size() == 1 && drawn <= 0xFFFF && Proper_Code(drawn) == mapped.at(0).unicode())
        return true;
    for (const QRawFont &raw : Raw_Fonts({"Noto Serif CJK SC", "Noto Sans CJK SC", "Noto Sans Mono CJK SC"})) {
        const QList<quint32> a = raw.glyphIndexesForString(mapped), b = raw.glyphIndexesForString(d);
        if (a.size() == 1 && b.size() == 1 && a.first() && a.first() == b.first())
            return true;
    }
    return false;
}

// One glyph shown on a page: the text map of its font and its code.
struct Shown_Glyph {
    int toUnicode;
    uint code;
};

// The glyphs the pages show, in order; false when a page cannot be read as
// Qt writes them (then nothing is learnt from the file).
bool Shown_Glyphs(const Pdf_Objects &pdf, QList<Shown_Glyph> &out)
{
    const int root = Ref_After(pdf.Trailer(), "/Root");
    const int pagesRoot = root < 0 ? -1 : Ref_After(pdf.Dict(root), "/Pages");
    if (pagesRoot < 0)
        return false;
    QList<int> pages;
    Collect_Pages(pdf, pagesRoot, pages);
    static const QRegularExpression fontEntry(QStringLiteral("/([^\\s/<>\\[\\]()]+)\\s+(\\d+)\\s+0\\s+R"));
    static const QRegularExpression op(
        QStringLiteral("/([^\\s/<>\\[\\]()]+)\\s+[-+.\\d]+\\s+Tf|<([0-9A-Fa-f\\s]*)>\\s*Tj|"
                       "\\[([^\\]]*)\\]\\s*TJ|\\)\\s*(Tj|TJ|'|\")"));
    static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f\\s]*)>"));
    for (int page : pages) {
        const QByteArray dict = pdf.Dict(page);
        const int contents = Ref_After(dict, "/Contents");
        if (contents < 0)
            return false;
        QByteArray resources = dict;
        if (const int r = Ref_After(dict, "/Resources"); r >= 0)
            resources = pdf.Dict(r);
        QByteArray fonts;
        if (const int f = Ref_After(resources, "/Font"); f >= 0) {
            fonts = pdf.Dict(f);
        } else if (const qsizetype at = resources.indexOf("/Font"); at >= 0) {
            const qsizetype open = resources.indexOf("<<", at), close = resources.indexOf(">>", open);
            if (open >= 0 && close > open)
                fonts = resources.mid(open + 2, close - open - 2);
        }
        QHash<QString, int> toUnicode;  // font resource name -> its text map
        for (auto it = fontEntry.globalMatch(QString::fromLatin1(fonts)); it.hasNext();) {
            const auto m = it.next();
            const QByteArray font = pdf.Dict(m.captured(2).toInt());
            toUnicode.insert(m.captured(1), font.contains("/Identity-H") ? Ref_After(font, "/ToUnicode") : -1);
        }
        const std::optional<QByteArray> content = pdf.Stream(contents);
        if (!content)
            return false;
        int current = -1;
        for (auto it = op.globalMatch(QString::fromLatin1(*content)); it.hasNext();) {
            const auto m = it.next();
            if (!m.captured(1).isEmpty()) {
                current = toUnicode.value(m.captured(1), -1);
                continue;
            }
            if (!m.captured(4).isEmpty() || current < 0)
                return false;  // text not in a two-byte font with a map
            QStringList strings;
            if (m.capturedStart(2) >= 0)
                strings << m.captured(2);
            else
                for (auto h = hex.globalMatch(m.captured(3)); h.hasNext();)
                    strings << h.next().captured(1);
            static const QRegularExpression space(QStringLiteral("\\s"));
            for (QString s : strings) {
                s.remove(space);
                if (s.size() % 4)
                    return false;
                for (qsizetype i = 0; i < s.size(); i += 4)
                    out.append({current, s.mid(i, 4).toUInt(nullptr, 16)});
            }
        }
    }
    return true;
}

QByteArray Utf16_Hex(char32_t c)
{
    QByteArray out;
    for (QChar unit : QString::fromUcs4(&c, 1))
        out += QByteArray::number(unit.unicode(), 16).toUpper().rightJustified(4, '0');
    return out;
}

// Gives the glyphs that Qt left without a code the characters drawn with
// them, in an update appended to the file. False when the file does not
// read as Qt writes it or the glyphs do not match the characters drawn;
// then the data are left as they are.
bool Add_Missing_Codes(QByteArray &data, const QString &drawn)
{
    const Pdf_Objects pdf(data);
    if (!pdf.Valid())
        return false;
    QList<Shown_Glyph> shown;
    if (!Shown_Glyphs(pdf, shown))
        return false;
    const QList<uint> chars = drawn.toUcs4();
    if (chars.size() != shown.size())
        return false;
    QHash<int, QHash<uint, QString>> maps;
    QMap<int, QMap<uint, char32_t>> missing;  // text map -> glyph -> character
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const Shown_Glyph &g = shown[i];
        if (!maps.contains(g.toUnicode)) {
            const std::optional<QByteArray> cmap = pdf.Stream(g.toUnicode);
            if (!cmap)
                return false;
            maps.insert(g.toUnicode, Read_CMap(*cmap));
        }
        const QHash<uint, QString> &map = maps[g.toUnicode];
        const auto known = map.constFind(g.code);
        if (known != map.constEnd() && !known->isEmpty() && known->at(0) != QChar(0)) {
            if (!Names_Drawn(*known, chars[i]))
                return false;  // out of step
        } else if (g.code != 0 && !missing[g.toUnicode].contains(g.code)) {
            missing[g.toUnicode].insert(g.code, chars[i]);
        }
    }
    if (missing.isEmpty())
        return true;
    // The update: each text map anew with the missing codes, a
    // cross-reference section for them and a trailer that chains to the
    // file's own.
    QByteArray update;
    if (!data.endsWith('\n'))
        update += '\n';
    QMap<int, qsizetype> at;
    for (auto it = missing.cbegin(); it != missing.cend(); ++it) {
        qsizetype begin = 0, length = 0;
        if (!pdf.Stream_Span(it.key(), begin, length) || pdf.Dict(it.key()).contains("/Filter"))
            return false;
        QByteArray cmap = data.mid(begin, length);
        const qsizetype end = cmap.indexOf("endcmap");
        if (end < 0)
            return false;
        QByteArray added;
        const QList<uint> glyphs = it.value().keys();
        for (qsizetype k = 0; k < glyphs.size(); k += 100) {
            const qsizetype n = std::min<qsizetype>(100, glyphs.size() - k);
            added += QByteArray::number(n) + " beginbfchar\n";
            for (qsizetype j = k; j < k + n; ++j)
                added += '<' + QByteArray::number(glyphs[j], 16).toUpper().rightJustified(4, '0') + "> <"
                         + Utf16_Hex(it.value().value(glyphs[j])) + ">\n";
            added += "endbfchar\n";
        }
        cmap.insert(end, added);
        at.insert(it.key(), data.size() + update.size());
        update += QByteArray::number(it.key()) + " 0 obj\n<< /Length " + QByteArray::number(cmap.size())
                  + " >>\nstream\n" + cmap + "\nendstream\nendobj\n";
    }
    const qsizetype xref = data.size() + update.size();
    update += "xref\n";
    for (auto it = at.cbegin(); it != at.cend(); ++it)
        update += QByteArray::number(it.key()) + " 1\n" + QByteArray::number(it.value()).rightJustified(10, '0')
                  + " 00000 n \n";
    QByteArray trailer = pdf.Trailer().trimmed();
    static const QRegularExpression oldPrev(QStringLiteral("/Prev\\s+\\d+"));
    trailer = QString::fromLatin1(trailer).remove(oldPrev).toLatin1();
    const qsizetype close = trailer.lastIndexOf(">>");
    if (!trailer.startsWith("<<") || close < 0)
        return false;
    trailer.insert(close, "/Prev " + QByteArray::number(pdf.Start_Xref()) + "\n");
    update += "trailer\n" + trailer + "\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    data += update;
    return true;
}

}  // namespace

bool Repair_Pdf_Text(const QString &path, const QString &drawn)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray data = file.readAll();
    file.close();
    const qsizetype written = data.size();

    // The text maps the fonts name ("/ToUnicode N 0 R"), each once.
    QList<QByteArray> objects;
    static const QByteArray key = "/ToUnicode ";
    for (qsizetype at = data.indexOf(key); at >= 0; at = data.indexOf(key, at + key.size())) {
        qsizetype end = at + key.size();
        while (end < data.size() && data.at(end) >= '0' && data.at(end) <= '9')
            ++end;
        if (end == at + key.size() || data.mid(end, 4) != " 0 R")
            continue;
        const QByteArray number = data.mid(at + key.size(), end - at - key.size());
        if (!objects.contains(number))
            objects.append(number);
    }
    // The codes are put right in place, four hex digits for four: each
    // changed span is written back where it lies, so that the file is not
    // written anew (truncating a file costs more than the writing).
    struct Span {
        qsizetype begin, end;
    };
    QList<Span> changed;
    for (const QByteArray &number : objects) {
        const QByteArray header = "\n" + number + " 0 obj";
        const qsizetype start = data.indexOf(header);
        if (start < 0)
            continue;
        const qsizetype streamAt = data.indexOf("stream", start);
        const qsizetype endAt = data.indexOf("endstream", start);
        const qsizetype objEnd = data.indexOf("endobj", start);
        if (streamAt < 0 || endAt < 0 || endAt < streamAt || (objEnd >= 0 && objEnd < endAt))
            continue;
        if (QByteArrayView(data).sliced(start, streamAt - start).contains("/Filter"))
            continue;  // compressed: left alone
        const QByteArray before = data.mid(streamAt, endAt - streamAt);
        Fix_CMap(data, streamAt, endAt);
        if (QByteArrayView(data).sliced(streamAt, endAt - streamAt) != before)
            changed.append({streamAt, endAt});
    }
    // Only characters outside the BMP lack codes; their update is appended.
    const bool outsideBmp = std::any_of(drawn.cbegin(), drawn.cend(), [](QChar c) { return c.isSurrogate(); });
    if (outsideBmp)
        Add_Missing_Codes(data, drawn);
    if (changed.isEmpty() && data.size() == written)
        return true;
    if (!file.open(QIODevice::ReadWrite))
        return false;
    bool ok = true;
    for (const Span &span : changed)
        ok = ok && file.seek(span.begin)
             && file.write(data.constData() + span.begin, span.end - span.begin) == span.end - span.begin;
    if (data.size() > written)
        ok = ok && file.seek(written)
             && file.write(data.constData() + written, data.size() - written) == data.size() - written;
    ok = ok && file.flush();
    file.close();
    return ok;
}
