#include "platform/surface_text.h"

#include <QCoreApplication>
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QTransform>

#include <cmath>
#include <memory>

#include "common/text.h"

namespace {

// Where the baseline of a cell font sits below the top of its line: the
// ideographs of the Noto CJK faces fill the em box from 0.88 em above the
// baseline to 0.12 em below it.
constexpr double Cell_Ascent = 0.88;
// Lean of synthesised italics (the CJK faces have no italic of their own).
constexpr double Italic_Shear = -0.2;
constexpr double Base_Pixel_Size = 1000;

const QString Mono_Family = QStringLiteral("Noto Sans Mono CJK SC");
const QString Fallback_Families[] = {QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC"),
                                     QStringLiteral("DejaVu Sans")};

struct Face;

// What a character of a wanted face is drawn with: the face that has its
// glyph (the wanted one or a fallback), the glyph and its advance at
// Base_Pixel_Size.
struct Glyph_Choice {
    const Face *face = nullptr;
    quint32 glyph = 0;
    double advance = 0;
};

struct Face {
    QRawFont raw;  // at Base_Pixel_Size
    bool bold = false, italic = false;
    bool syntheticItalic = false;
    // Looked up once per character and size: a form prints the same few
    // hundred characters in a few sizes over and over.
    mutable QHash<char32_t, Glyph_Choice> choices;
    mutable QHash<double, QRawFont> sized;
};

QString Face_Key(const QString &family, bool bold, bool italic)
{
    return family + QChar(0x1f) + (bold ? '1' : '0') + (italic ? '1' : '0');
}

// The two faces asked for last (a cell line asks for its own face and the
// monospaced one).
struct Recent_Face {
    QString family;
    bool bold = false, italic = false;
    const Face *face = nullptr;
};
Recent_Face *Recent_Faces()
{
    static Recent_Face recent[2];
    return recent;
}

// Faces live as long as the application; a face's address stays the same
// while others are added (runs and choices point to faces).
QHash<QString, std::shared_ptr<Face>> &Face_Cache()
{
    static QHash<QString, std::shared_ptr<Face>> cache;
    static const bool registered = [] {
        // Fonts must go before the application does.
        qAddPostRoutine([] {
            Recent_Faces()[0] = Recent_Faces()[1] = Recent_Face{};
            Face_Cache().clear();
        });
        return true;
    }();
    (void)registered;
    return cache;
}

const Face &Face_In_Cache(const QString &family, bool bold, bool italic);

const Face &Face_Of(const QString &family, bool bold, bool italic)
{
    // Every line drawn or measured asks for its faces, mostly the ones the
    // line before asked for: those are kept at hand without making their key.
    Recent_Face *recent = Recent_Faces();
    for (int i = 0; i < 2; ++i)
        if (recent[i].face && recent[i].bold == bold && recent[i].italic == italic && recent[i].family == family)
            return *recent[i].face;
    const Face &face = Face_In_Cache(family, bold, italic);
    recent[1] = recent[0];
    recent[0] = Recent_Face{family, bold, italic, &face};
    return face;
}

const Face &Face_In_Cache(const QString &family, bool bold, bool italic)
{
    QHash<QString, std::shared_ptr<Face>> &cache = Face_Cache();
    const QString key = Face_Key(family, bold, italic);
    auto it = cache.find(key);
    if (it != cache.end())
        return **it;
    QFont font(family);
    font.setBold(bold);
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    auto face = std::make_shared<Face>();
    face->raw = QRawFont::fromFont(font);
    if (face->raw.isValid())
        face->raw.setPixelSize(Base_Pixel_Size);
    face->bold = bold;
    face->italic = italic;
    face->syntheticItalic = italic && face->raw.style() == QFont::StyleNormal;
    return **cache.insert(key, face);
}

bool Mono_Available()
{
    static const bool available = [] {
        const Face &f = Face_Of(Mono_Family, false, false);
        return f.raw.isValid() && f.raw.familyName().compare(Mono_Family, Qt::CaseInsensitive) == 0;
    }();
    return available;
}

quint32 Glyph_Of(const QRawFont &raw, char32_t ch)
{
    if (!raw.isValid())
        return 0;
    const QList<quint32> ids = raw.glyphIndexesForString(QString::fromUcs4(&ch, 1));
    return ids.isEmpty() ? 0 : ids.first();
}

double Advance_Of(const QRawFont &raw, quint32 glyph)
{
    const QList<QPointF> adv = raw.advancesForGlyphIndexes(QList<quint32>{glyph});
    return adv.isEmpty() ? 0 : adv.first().x();
}

// The face that has a glyph for ch, trying the wanted face first; no face
// when the wanted one is not valid and no fallback has the glyph.
Glyph_Choice Choice_For(const Face &wanted, char32_t ch)
{
    auto it = wanted.choices.constFind(ch);
    if (it != wanted.choices.constEnd())
        return *it;
    Glyph_Choice choice;
    choice.glyph = Glyph_Of(wanted.raw, ch);
    if (choice.glyph)
        choice.face = &wanted;
    for (const QString &fallback : Fallback_Families) {
        if (choice.face)
            break;
        const Face &f = Face_Of(fallback, wanted.bold, wanted.italic);
        choice.glyph = Glyph_Of(f.raw, ch);
        if (choice.glyph)
            choice.face = &f;
    }
    if (!choice.face) {
        choice.glyph = 0;
        if (wanted.raw.isValid())
            choice.face = &wanted;
    }
    if (choice.face)
        choice.advance = Advance_Of(choice.face->raw, choice.glyph);
    return *wanted.choices.insert(ch, choice);
}

// The face's raw font at a pixel size.
const QRawFont &Sized(const Face &face, double pixelSize)
{
    auto it = face.sized.constFind(pixelSize);
    if (it != face.sized.constEnd())
        return *it;
    QRawFont raw = face.raw;
    raw.setPixelSize(pixelSize);
    return *face.sized.insert(pixelSize, raw);
}

bool Is_Blank(char32_t ch) { return ch <= 0x20 || ch == 0x3000 || ch == 0x7f; }

// The code points of a text as toUcs4() gives them (a lone surrogate as
// U+FFFD), read in place: the texts are measured many times over while
// they are fitted into their boxes.
class Code_Points {
public:
    explicit Code_Points(const QString &text) : text_(text) {}
    class iterator {
    public:
        iterator(const QString &text, qsizetype i) : text_(text), i_(i) {}
        char32_t operator*() const
        {
            if (Char_Size(text_, i_) == 2)
                return QChar::surrogateToUcs4(text_[i_], text_[i_ + 1]);
            return text_[i_].isSurrogate() ? char32_t(QChar::ReplacementCharacter) : char32_t(text_[i_].unicode());
        }
        iterator &operator++()
        {
            i_ += Char_Size(text_, i_);
            return *this;
        }
        bool operator!=(const iterator &other) const { return i_ != other.i_; }

    private:
        const QString &text_;
        qsizetype i_;
    };
    iterator begin() const { return {text_, 0}; }
    iterator end() const { return {text_, text_.size()}; }

private:
    const QString &text_;
};

// Glyphs of one face collected for one drawing call.
struct Run {
    const Face *face = nullptr;
    QList<quint32> glyphs;
    QList<QPointF> positions;  // x along the baseline, y 0
};

// The painter's transform set to `at`, unless it is so already: a PDF
// writes its graphics state anew at every change of the transform, and the
// painter counts a change even when the value is the same.
void Move_To(QPainter *painter, const QTransform &at)
{
    if (painter->worldTransform() != at)
        painter->setWorldTransform(at);
}

// Draws the run with its baseline as the origin: the painter's transform is
// `base` moved down to the baseline (and leant for a synthesised italic).
// The texts are placed this way, not by the glyphs' own positions, which
// the painter rounds to 1/64 unit: text readers group the lines of a table
// by comparing baselines, and rounded ones would group them otherwise.
void Flush(QPainter *painter, Run &run, double em, double baseline, const QTransform &base)
{
    if (!run.face || run.glyphs.isEmpty()) {
        run.glyphs.clear();
        run.positions.clear();
        return;
    }
    QGlyphRun glyphRun;
    glyphRun.setRawFont(Sized(*run.face, em));
    glyphRun.setGlyphIndexes(run.glyphs);
    glyphRun.setPositions(run.positions);
    QTransform at = base;
    at.translate(0, baseline);
    if (run.face->syntheticItalic)
        at.shear(Italic_Shear, 0);
    Move_To(painter, at);
    painter->drawGlyphRun(QPointF(0, 0), glyphRun);
    run.glyphs.clear();
    run.positions.clear();
}

void Draw_Underline(QPainter *painter, const QTransform &base, const QColor &color, double x, double width,
                    double baseline, double em)
{
    if (width <= 0)
        return;
    Move_To(painter, base);
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    painter->drawRect(QRectF(x, baseline + 0.06 * em, width, std::max(0.05 * em, 1.0)));
    painter->restore();
}

void Draw_Cell_Line(QPainter *painter, const QTransform &base, const Font_Spec &font, QPointF topLeft,
                    const QString &line)
{
    const double em = font.size * 20;
    const double baseline = topLeft.y() + Cell_Ascent * em;
    double x = topLeft.x();
    Run run;
    const double scale = em / Base_Pixel_Size;
    const Face &wanted = Face_Of(font.name, font.bold, font.italic);
    // ASCII in the monospaced face when there is one.
    const Face &ascii = Mono_Available() ? Face_Of(Mono_Family, font.bold, font.italic) : wanted;
    for (char32_t ch : Code_Points(line)) {
        const double cell = Surface_Text::Cell_Ems(ch) * em;
        if (Is_Blank(ch)) {
            x += cell;
            continue;
        }
        const Glyph_Choice choice = Choice_For(ch < 0x80 ? ascii : wanted, ch);
        const Face *face = choice.face;
        if (!face) {
            x += cell;
            continue;
        }
        const quint32 glyph = choice.glyph;
        const double advance = choice.advance * scale;
        if (advance > cell + 0.01) {
            // A glyph wider than its cell is narrowed into it.
            Flush(painter, run, em, baseline, base);
            Run single{face, {glyph}, {QPointF(0, 0)}};
            QTransform narrowed = base;
            narrowed.translate(x, 0);
            narrowed.scale(cell / advance, 1);
            Flush(painter, single, em, baseline, narrowed);
        } else {
            if (run.face != face)
                Flush(painter, run, em, baseline, base);
            run.face = face;
            run.glyphs.append(glyph);
            run.positions.append(QPointF(x + (cell - advance) / 2, 0));
        }
        x += cell;
    }
    Flush(painter, run, em, baseline, base);
}

void Draw_Proportional_Line(QPainter *painter, const QTransform &base, const Font_Spec &font, QPointF topLeft,
                            const QString &line)
{
    const double em = font.size * 20;
    const double scale = em / Base_Pixel_Size;
    const Face &main = Face_Of(font.name, font.bold, font.italic);
    const double baseline = topLeft.y() + (main.raw.isValid() ? main.raw.ascent() * scale : em);
    double x = topLeft.x();
    Run run;
    for (char32_t ch : Code_Points(line)) {
        const Glyph_Choice choice = Choice_For(main, ch);
        const Face *face = choice.face;
        if (!face)
            continue;
        const double advance = choice.advance * scale;
        if (!Is_Blank(ch)) {
            if (run.face != face)
                Flush(painter, run, em, baseline, base);
            run.face = face;
            run.glyphs.append(choice.glyph);
            run.positions.append(QPointF(x, 0));
        }
        x += advance;
    }
    Flush(painter, run, em, baseline, base);
}

bool Is_Cell_Font_Name(const QString &name)
{
    static const QStringList names = {
        QStringLiteral("SimSun"),          QStringLiteral("NSimSun"),           QStringLiteral("SimHei"),
        QStringLiteral("KaiTi"),           QStringLiteral("KaiTi_GB2312"),      QStringLiteral("FangSong"),
        QStringLiteral("FangSong_GB2312"), QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")};
    const QString n = name.trimmed();
    if (n.isEmpty())
        return true;
    for (QChar c : n)
        if (c.unicode() >= 0x80)
            return true;  // 宋体, 黑体, 楷体_GB2312, ...
    return names.contains(n, Qt::CaseInsensitive);
}

}  // namespace

namespace Surface_Text {

bool Is_Cell_Font(const QString &name)
{
    // Asked for every text measured and drawn, mostly with the name asked
    // for the time before.
    static QString lastName;
    static bool lastAnswer = false, known = false;
    if (known && name == lastName)
        return lastAnswer;
    lastAnswer = Is_Cell_Font_Name(name);
    lastName = name;
    known = true;
    return lastAnswer;
}

double Cell_Ems(char32_t ch) { return ch < 0x80 ? 0.5 : 1.0; }

bool Leaves_No_Mark(char32_t ch) { return Is_Blank(ch); }

double Cell_Width(const QString &line, double size)
{
    double ems = 0;
    for (char32_t ch : Code_Points(line))
        ems += Cell_Ems(ch);
    return ems * size * 20;
}

double Line_Width(const Font_Spec &font, const QString &line)
{
    if (Is_Cell_Font(font.name))
        return Cell_Width(line, font.size);
    const double scale = font.size * 20 / Base_Pixel_Size;
    const Face &wanted = Face_Of(font.name, font.bold, font.italic);
    double width = 0;
    for (char32_t ch : Code_Points(line)) {
        const Glyph_Choice choice = Choice_For(wanted, ch);
        if (choice.face)
            width += choice.advance * scale;
    }
    return width;
}

double Line_Height(const Font_Spec &font)
{
    const double em = font.size * 20;
    if (Is_Cell_Font(font.name))
        return em;
    const Face &face = Face_Of(font.name, font.bold, font.italic);
    if (!face.raw.isValid())
        return em;
    return (face.raw.ascent() + face.raw.descent()) * em / Base_Pixel_Size;
}

void Draw_Line(QPainter *painter, const Font_Spec &font, const QColor &color, QPointF topLeft, const QString &line)
{
    if (!painter)
        return;
    const QTransform base = painter->worldTransform();
    Draw_Line_From(painter, base, font, color, topLeft, line);
    Move_To(painter, base);
}

void Draw_Line_From(QPainter *painter, const QTransform &base, const Font_Spec &font, const QColor &color,
                    QPointF topLeft, const QString &line)
{
    if (!painter || line.isEmpty() || font.size <= 0)
        return;
    // The pen stays the text's colour: the lines that follow mostly have
    // the same one, and setting it again then changes nothing.
    painter->setPen(color);
    if (Is_Cell_Font(font.name))
        Draw_Cell_Line(painter, base, font, topLeft, line);
    else
        Draw_Proportional_Line(painter, base, font, topLeft, line);
    if (font.underline) {
        const double em = font.size * 20;
        const double baseline = topLeft.y() + (Is_Cell_Font(font.name) ? Cell_Ascent * em : Line_Height(font) * 0.8);
        Draw_Underline(painter, base, color, topLeft.x(), Line_Width(font, line), baseline, em);
    }
}

}  // namespace Surface_Text
