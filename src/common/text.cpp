#include "common/text.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// Without a GBK converter: whether GBK has a double-byte code for the
// character, by the ranges it covers (CJK ideographs, CJK symbols and
// punctuation, kana, full-width forms, Greek, Cyrillic, box drawing, ...).
bool Gbk_Double_Byte(char32_t c)
{
    return (c >= 0x4E00 && c <= 0x9FA5) || (c >= 0x3000 && c <= 0x33FF) || (c >= 0xFF01 && c <= 0xFFE5)
           || (c >= 0x2010 && c <= 0x2642) || (c >= 0x0391 && c <= 0x03C9) || (c >= 0x0401 && c <= 0x0451)
           || (c >= 0xE000 && c <= 0xE864) || (c >= 0xF900 && c <= 0xFA2D) || (c >= 0xFE30 && c <= 0xFE6B)
           || (c >= 0x3400 && c <= 0x4DB5) || c == 0x00A4 || c == 0x00A7 || c == 0x00A8 || c == 0x00B0 || c == 0x00B1
           || c == 0x00B7 || c == 0x00D7 || c == 0x00E0 || c == 0x00E1 || c == 0x00E8 || c == 0x00E9 || c == 0x00EA
           || c == 0x00EC || c == 0x00ED || c == 0x00F2 || c == 0x00F3 || c == 0x00F7 || c == 0x00F9 || c == 0x00FA
           || c == 0x00FC || c == 0x0101 || c == 0x0113 || c == 0x011B || c == 0x012B || c == 0x014D || c == 0x016B
           || c == 0x01CE || c == 0x01D0 || c == 0x01D2 || c == 0x01D4 || c == 0x01D6 || c == 0x01D8 || c == 0x01DA
           || c == 0x01DC || c == 0x02C7 || c == 0x02C9;
}

}  // namespace

int Ansi_Len(const QString &text)
{
    QStringEncoder encoder("GBK");
    if (encoder.isValid()) {
        // A character GBK cannot write comes out as one substitute byte.
        const QByteArray bytes = encoder.encode(text);
        return int(bytes.size());
    }
    int n = 0;
    for (char32_t c : text.toUcs4())
        n += c < 0x80 ? 1 : (Gbk_Double_Byte(c) ? 2 : 1);
    return n;
}

int Char_Len(const QString &text)
{
    int n = 0;
    for (qsizetype i = 0; i < text.size(); i += Char_Size(text, i))
        ++n;
    return n;
}

QString Remove_CrLf(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c != u'\r' && c != u'\n')
            out += c;
    return out;
}

QString VB_Trim(const QString &text)
{
    int a = 0, b = int(text.size());
    while (a < b && text[a] == u' ')
        ++a;
    while (b > a && text[b - 1] == u' ')
        --b;
    return text.mid(a, b - a);
}

QString Decode_Gbk(const QByteArray &bytes)
{
    // GB18030 is GBK's superset: it reads GBK text and also the characters
    // GBK lacks, which it writes in four bytes.
    for (const char *name : {"GB18030", "GBK"}) {
        QStringDecoder decoder(name);
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    // Without a converter at least the ASCII part comes through.
    return QString::fromLatin1(bytes);
}

bool Is_Valid_Utf8(const QByteArray &bytes)
{
    // Well-formed sequences only: no overlong forms, no surrogates, nothing
    // above U+10FFFF, no cut-off sequence at the end.
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        int extra;
        unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            if (c == 0xE0)
                lo = 0xA0;
            else if (c == 0xED)
                hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            if (c == 0xF0)
                lo = 0x90;
            else if (c == 0xF4)
                hi = 0x8F;
        } else {
            return false;
        }
        if (i + extra >= n)
            return false;
        if (p[i + 1] < lo || p[i + 1] > hi)
            return false;
        for (int k = 2; k <= extra; ++k)
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return false;
        i += extra + 1;
    }
    return true;
}

QByteArray Result_File_Bytes(const QString &text) { return text.toUtf8(); }

bool All_Digits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}
