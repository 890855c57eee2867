#pragma once
// How the lookups in the statistics database compare values. The file is
// made outside Quarnel, and its columns hold values as the program that
// wrote it left them: a year or a class number as a number, as a text
// ("2008") or as a whole number written into a text column by a writer that
// held it as a real ("2008.0"); an area number, a code or a name padded
// with blanks and in either letter case. The lookups compare the values,
// as the statistics files themselves do: numbers as numbers, texts without
// regard to letter case or trailing blanks. Every condition keeps the
// column bare, so that an index of the copy still serves the search.
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <initializer_list>
#include <optional>

// "<column> IN (?, ...)": the column holds one of `count` whole numbers in
// any of its storages; bound with Statistics_Number_Params of the numbers.
QString Statistics_Number_Condition(const QString &column, int count = 1);
QVariantList Statistics_Number_Params(std::initializer_list<long long> numbers);

// The condition on the area number KQBH: equal to the given text without
// regard to letter case or trailing blanks, or, in a number column, equal
// to its value. It searches an index of KQBH through the range that holds
// every such spelling. Bound with Statistics_Area_Params(area).
QString Statistics_Area_Condition();
QVariantList Statistics_Area_Params(const QString &area);

// The text without its trailing blanks.
QString Statistics_Text(const QString &text);

// Whether a stored text equals a given one without regard to ASCII letter
// case (SQLite's NOCASE) or trailing blanks.
bool Statistics_Text_Equal(const QString &stored, const QString &given);

// The number an amount is stored as: a number, or a text that is a number
// (read to fifteen significant digits); nothing for Null, an empty text or
// a text that is no number.
std::optional<double> Statistics_Amount(const QVariant &stored);
