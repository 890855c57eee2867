#include "services/statistics_values.h"

#include <QStringList>

#include "common/numbers.h"
#include "common/text.h"

namespace {

// The storages a whole number is looked for in.
constexpr int Number_Forms = 3;

// The text with its ASCII letters in upper or lower case, as SQLite's NOCASE
// folds them: every text equal to it under NOCASE lies between the two in
// binary order.
QString Ascii_Case(const QString &text, bool upper)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (upper && u >= u'a' && u <= u'z')
            c = QChar(char16_t(u - 32));
        else if (!upper && u >= u'A' && u <= u'Z')
            c = QChar(char16_t(u + 32));
    }
    return out;
}

}  // namespace

QString Statistics_Number_Condition(const QString &column, int count)
{
    // A column declared as a number turns the texts into the number; a text
    // column turns the number into its text; a column without a declared
    // type compares each storage only with its own kind.
    QStringList marks;
    for (int i = 0; i < count * Number_Forms; ++i)
        marks << QStringLiteral("?");
    return column + QStringLiteral(" IN (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QVariantList Statistics_Number_Params(std::initializer_list<long long> numbers)
{
    QVariantList params;
    for (const long long n : numbers) {
        const QString text = QString::number(n);
        params << n << text << text + QStringLiteral(".0");
    }
    return params;
}

QString Statistics_Area_Condition()
{
    // The range holds every spelling of the number in binary order (upper
    // case lowest, lower case followed by blanks highest, below a "!"), and
    // a number in a number column, which the texts turn into; within it the
    // value is compared.
    return QStringLiteral("KQBH >= ? AND KQBH < ? AND (KQBH = ? OR rtrim(KQBH) = ? COLLATE NOCASE)");
}

QVariantList Statistics_Area_Params(const QString &area)
{
    const QString text = Statistics_Text(area);
    return {Ascii_Case(text, true), Ascii_Case(text, false) + QLatin1Char('!'), text, text};
}

QString Statistics_Text(const QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == QLatin1Char(' '))
        --n;
    return text.left(n);
}

bool Statistics_Text_Equal(const QString &stored, const QString &given)
{
    return Ascii_Case(Statistics_Text(stored), true) == Ascii_Case(Statistics_Text(given), true);
}

std::optional<double> Statistics_Amount(const QVariant &stored)
{
    if (stored.isNull())
        return std::nullopt;
    switch (stored.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double: return stored.toDouble();
    case QMetaType::QString: {
        const QString text = VB_Trim(stored.toString());
        if (text.isEmpty() || !Is_Numeric(text))
            return std::nullopt;
        return Num_Text(Val(text)).toDouble();
    }
    default: return std::nullopt;
    }
}
