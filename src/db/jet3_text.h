#pragma once
// The code page of the text of a Jet 3 (Access 97) file. Jet 3 stores text
// as bytes of a code page, and the header names one; but files made on
// Chinese systems mostly name the Western code page 1252 (the "General"
// sort order) although their text is GBK. The text itself tells them apart.
#include <QByteArray>
#include <QList>

// Whether texts stored as bytes (names and values of a file, ASCII-only
// ones may be left out) read as Chinese GBK text rather than as Western
// text in code page 1252.
//
// Chinese text in GBK is runs of two-byte characters, nearly all of them
// the common characters and punctuation of GB 2312 (both bytes A1-FE). In
// Western text an accented letter is one byte between ASCII letters: read
// as GBK it is a lone byte, or the first byte of a character whose second
// byte is ASCII ("Umsätze" holds E4 74). Two accented letters together
// ("Größe", "INFORMAÇÃO") can look like one GB 2312 character, never like
// a run of them. So the text is GBK when the GB 2312 characters standing
// in runs of two or more outnumber the single bytes between ASCII.
bool Jet3_Text_Is_Gbk(const QList<QByteArray> &texts);
