/*
 * Turns the decimal digits of a number into Chinese numerals through one table of digits, either
 * with 十 or digit by digit.
 */
#include "common/numerals.h"

#include <cstdlib>

namespace {

// The numeral of one digit; the digit 0 has none here.
QString Digit_Numeral(QChar d)
{
    static const char16_t *const names[] = {u"", u"一", u"二", u"三", u"四", u"五", u"六", u"七", u"八", u"九"};
    if (d < u'0' || d > u'9')
        return QString();
    return QString::fromUtf16(names[d.unicode() - u'0']);
}

// Widened first, as the smallest int has no positive counterpart in int.
QString Unsigned_Digits(int number) { return QString::number(std::llabs(static_cast<long long>(number))); }

}  // namespace

QString Num_To_Chinese(int number)
{
    const QString t = Unsigned_Digits(number);
    if (t.size() == 1)
        return Digit_Numeral(t[0]);
    if (t.size() == 2) {
        // 23 gives 二 + 十 + 三; a leading 1 is dropped and a final 0 adds nothing, so 10 gives 十.
        const QString tens = t[0] == u'1' ? QString() : Digit_Numeral(t[0]);
        return tens + u'十' + Digit_Numeral(t[1]);
    }
    return QString();
}

QString Digits_To_Chinese(int number)
{
    QString out;
    for (QChar c : Unsigned_Digits(number))
        out += c == u'0' ? QString(u'○') : Digit_Numeral(c);
    return out;
}
