#include "platform/paint_surfaces.h"

#include <QFile>
#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

namespace {

// The page size of a paper in twips; a standard size keeps its name.
QPageSize Page_Size_Of(QSizeF portraitTwips)
{
    return QPageSize(portraitTwips * (25.4 / 1440.0), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
}

} // namespace

// ---------------------------------------------------------------- Paint_Surface

Paint_Surface::~Paint_Surface()
{
    if (painter_.isActive()) painter_.end();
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
        if (lastError_.isEmpty()) lastError_ = QStringLiteral("打印机无法打开");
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

QPainter *Paint_Surface::Job_Painter()
{
    if (!painter_.isActive()) return nullptr;
    const double scale = Dots_Per_Inch() / 1440.0;
    painter_.setWorldTransform(QTransform::fromScale(scale, scale));
    painter_.setRenderHint(QPainter::Antialiasing, true);
    return &painter_;
}

void Paint_Surface::Begin_Next_Page()
{
    if (!device_) return;
    Apply_Paper(device_);
    device_->newPage();
}

void Paint_Surface::End_Job()
{
    if (painter_.isActive()) painter_.end();
    device_ = nullptr;
    Close_Device(false);
}

void Paint_Surface::Abort_Job()
{
    Abort_Device();
    if (painter_.isActive()) painter_.end();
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
        if (job == 1) return path;
        const QFileInfo info(path);
        const QString suffix = info.suffix().isEmpty() ? QStringLiteral("pdf") : info.suffix();
        return info.path() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('-') + QString::number(job) +
               QLatin1Char('.') + suffix;
    };
}

Pdf_Surface::Pdf_Surface(std::function<QString()> nextJobPath, const QString &deviceName)
    : Paint_Surface(deviceName), nextJobPath_(std::move(nextJobPath))
{
}

Pdf_Surface::~Pdf_Surface()
{
    if (Job_Open()) EndDoc();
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
    if (!gathering_) return QString();
    if (Job_Open()) EndDoc();
    gathering_ = false;
    gatherPath_ = nullptr;
    if (!held_) return QString();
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
    if (gathering_ && gatherPath_) currentPath_ = gatherPath_();
    else currentPath_ = nextJobPath_ ? nextJobPath_() : QString();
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
    if (currentPath_.isEmpty()) return;
    if (aborted) {
        QFile::remove(currentPath_);
    } else {
        Repair_Pdf_Text(currentPath_);
        files_.append(currentPath_);
        if (onWritten_) onWritten_(currentPath_);
    }
    currentPath_.clear();
}

// ---------------------------------------------------------------- System_Printer_Surface

System_Printer_Surface::System_Printer_Surface(const QString &printerName) : Paint_Surface(printerName) {}

System_Printer_Surface::~System_Printer_Surface()
{
    if (Job_Open()) EndDoc();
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
    if (printer_) printer_->abort();
}

void System_Printer_Surface::Close_Device(bool) {}

double System_Printer_Surface::Dots_Per_Inch() const
{
    const int dpi = Device()->resolution();
    return dpi > 0 ? dpi : 600;
}

bool System_Printer_Surface::Accepts_Paper(int code) const
{
    if (!Printer_Surface::Accepts_Paper(code)) return false;
    const QList<QPageSize> offered = QPrinterInfo::printerInfo(DeviceName()).supportedPageSizes();
    if (offered.isEmpty()) return true;
    const QPageSize wanted = Page_Size_Of(Paper_Twips(code));
    for (const QPageSize &size : offered)
        if (size.isEquivalentTo(wanted)) return true;
    return false;
}

// ---------------------------------------------------------------- PDF text repair

namespace {

bool Is_Radical(uint code) { return (code >= 0x2E80 && code <= 0x2EFF) || (code >= 0x2F00 && code <= 0x2FDF); }

// Radicals whose glyph the CJK faces share with an ideograph (⽂ and 文,
// ⻚ and 页, ...), found by comparing the faces' glyphs.
const QHash<uint, uint> &Radical_Ideographs()
{
    static const QHash<uint, uint> map = [] {
        QHash<uint, uint> out;
        QString ideographs;
        for (uint c = 0x4E00; c <= 0x9FFF; ++c) ideographs.append(QChar(char16_t(c)));
        QString radicals;
        for (uint c = 0x2E80; c <= 0x2FDF; ++c) radicals.append(QChar(char16_t(c)));
        for (const char *family : {"Noto Serif CJK SC", "Noto Sans CJK SC"}) {
            for (bool bold : {false, true}) {
                QFont font(QString::fromLatin1(family));
                font.setBold(bold);
                const QRawFont raw = QRawFont::fromFont(font);
                if (!raw.isValid()) continue;
                const QList<quint32> ideographGlyphs = raw.glyphIndexesForString(ideographs);
                const QList<quint32> radicalGlyphs = raw.glyphIndexesForString(radicals);
                if (ideographGlyphs.size() != ideographs.size() || radicalGlyphs.size() != radicals.size()) continue;
                QHash<quint32, uint> byGlyph;
                for (int i = 0; i < ideographGlyphs.size(); ++i)
                    if (ideographGlyphs[i] && !byGlyph.contains(ideographGlyphs[i]))
                        byGlyph.insert(ideographGlyphs[i], 0x4E00 + i);
                for (int i = 0; i < radicalGlyphs.size(); ++i) {
                    const uint radical = 0x2E80 + i;
                    if (Is_Radical(radical) && radicalGlyphs[i] && !out.contains(radical) &&
                        byGlyph.contains(radicalGlyphs[i]))
                        out.insert(radical, byGlyph.value(radicalGlyphs[i]));
                }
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
    if (code == 0x09) return 0x20;
    if (Is_Radical(code)) {
        const uint ideograph = Radical_Ideographs().value(code, 0);
        if (ideograph) return ideograph;
        const QString n = QString(QChar(char16_t(code))).normalized(QString::NormalizationForm_KC);
        if (n.size() == 1 && !n.at(0).isSurrogate()) return n.at(0).unicode();
    }
    return code;
}

// Rewrites <XXXX> in place when it is a four-digit target code.
void Fix_Target(QByteArray &data, qsizetype open)
{
    if (open + 5 >= data.size() || data.at(open) != '<' || data.at(open + 5) != '>') return;
    bool ok = false;
    const uint code = data.mid(open + 1, 4).toUInt(&ok, 16);
    if (!ok) return;
    const uint proper = Proper_Code(code);
    if (proper == code) return;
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
        if (eol < 0 || eol > end) eol = end;
        const QByteArray line = data.mid(pos, eol - pos).trimmed();
        if (line.endsWith("beginbfchar")) section = Chars;
        else if (line.endsWith("beginbfrange")) section = Ranges;
        else if (line == "endbfchar" || line == "endbfrange") section = None;
        else if (section != None && line.startsWith('<')) {
            // Offsets of the '<' of every token on the line.
            QList<qsizetype> tokens;
            for (qsizetype i = pos; i < eol; ++i)
                if (data.at(i) == '<') tokens.append(i);
            if (section == Chars && tokens.size() == 2) {
                Fix_Target(data, tokens[1]);
            } else if (section == Ranges && tokens.size() >= 3) {
                const bool array = data.indexOf('[', pos) >= 0 && data.indexOf('[', pos) < eol;
                if (array) {
                    for (int t = 2; t < tokens.size(); ++t) Fix_Target(data, tokens[t]);
                } else if (tokens.size() == 3 && data.mid(tokens[0], 6) == data.mid(tokens[1], 6)) {
                    Fix_Target(data, tokens[2]);
                }
            }
        }
        pos = eol + 1;
    }
}

} // namespace

bool Repair_Pdf_Text(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QByteArray data = file.readAll();
    file.close();
    const QByteArray original = data;

    static const QRegularExpression toUnicode(QStringLiteral("/ToUnicode (\\d+) 0 R"));
    QList<QByteArray> objects;
    auto it = toUnicode.globalMatch(QString::fromLatin1(data));
    while (it.hasNext()) {
        const QByteArray number = it.next().captured(1).toLatin1();
        if (!objects.contains(number)) objects.append(number);
    }
    for (const QByteArray &number : objects) {
        const QByteArray header = "\n" + number + " 0 obj";
        const qsizetype start = data.indexOf(header);
        if (start < 0) continue;
        const qsizetype streamAt = data.indexOf("stream", start);
        const qsizetype endAt = data.indexOf("endstream", start);
        const qsizetype objEnd = data.indexOf("endobj", start);
        if (streamAt < 0 || endAt < 0 || endAt < streamAt || (objEnd >= 0 && objEnd < endAt)) continue;
        if (data.mid(start, streamAt - start).contains("/Filter")) continue;  // compressed: left alone
        Fix_CMap(data, streamAt, endAt);
    }
    if (data == original) return true;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const bool ok = file.write(data) == data.size();
    file.close();
    return ok;
}
