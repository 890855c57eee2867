#pragma once
#include <QByteArray>
#include <QString>

// Text helpers shared by every part of the program.

// The length of a text in bytes of the Chinese Windows code page (GBK): a
// Chinese character counts 2, an ASCII character 1, a character that GBK
// cannot write counts as the one "?" it would become.
int Ansi_Len(const QString &text);

// The number of characters of a text as a database column counts them: a
// character outside the Basic Multilingual Plane (a surrogate pair) is one.
int Char_Len(const QString &text);

// The QChars the character at position i of a text takes: 2 for a character
// outside the Basic Multilingual Plane (a surrogate pair), else 1 (a lone
// half of a pair is one). Texts are stepped through, cut and wrapped by it,
// so that no piece ends or starts with half a pair, which is no character.
inline int Char_Size(const QString &text, qsizetype i)
{
    return i + 1 < text.size() && text[i].isHighSurrogate() && text[i + 1].isLowSurrogate() ? 2 : 1;
}
// The QChars the character that ends before position `end` takes (end > 0).
inline int Char_Size_Before(const QString &text, qsizetype end)
{
    return end >= 2 && Char_Size(text, end - 2) == 2 ? 2 : 1;
}

// The text with every carriage return and line feed removed.
QString Remove_CrLf(const QString &text);

// The text with blanks (the space character only) removed at both ends;
// tabs, line breaks and full-width spaces stay.
QString VB_Trim(const QString &text);

// Whether the text is not empty and holds the digits 0-9 only.
bool All_Digits(const QString &text);

// Bytes in the Chinese Windows code page (GBK) as text; the four-byte
// characters of GB18030, its superset, are read as well.
QString Decode_Gbk(const QByteArray &bytes);

// Whether the bytes are well-formed UTF-8 (a file that is not is read as GBK).
bool Is_Valid_Utf8(const QByteArray &bytes);

// The bytes of a text file the program writes for the user to read (check
// results, reports): the system code page of this platform, UTF-8, without a
// byte-order mark. Line ends are the caller's.
QByteArray Result_File_Bytes(const QString &text);
