#include "common/numbers.h"

#include <QtGlobal>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

bool Is_Skipped_Blank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; }

bool Is_Ascii_Digit(QChar c) { return c >= u'0' && c <= u'9'; }

// The digits of a "&H" or "&O" number, up to the first other character.
double Read_Radix(const QString &s, int from, int radix)
{
    double v = 0;
    for (int i = from; i < s.size(); ++i) {
        const char16_t c = s[i].toUpper().unicode();
        int d = -1;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        if (d < 0 || d >= radix)
            break;
        v = v * radix + d;
    }
    return v;
}

}  // namespace

double Val(const QString &text)
{
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (!Is_Skipped_Blank(c))
            s.append(c);

    if (s.size() >= 2 && s[0] == u'&') {
        const QChar p = s[1].toUpper();
        if (p == u'H')
            return Read_Radix(s, 2, 16);
        if (p == u'O')
            return Read_Radix(s, 2, 8);
    }

    std::string num;
    int i = 0;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        num += char(s[i++].unicode());
    bool digits = false, point = false;
    for (; i < s.size(); ++i) {
        if (Is_Ascii_Digit(s[i])) {
            num += char(s[i].unicode());
            digits = true;
        } else if (s[i] == u'.' && !point) {
            num += '.';
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return 0;
    if (i < s.size() && (s[i].toUpper() == u'E' || s[i].toUpper() == u'D')) {
        std::string exp = "e";
        int j = i + 1;
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
            exp += char(s[j++].unicode());
        bool expDigits = false;
        for (; j < s.size() && Is_Ascii_Digit(s[j]); ++j) {
            exp += char(s[j].unicode());
            expDigits = true;
        }
        if (expDigits)
            num += exp;
    }
    const double v = std::strtod(num.c_str(), nullptr);
    return v == 0 ? 0.0 : v;  // no negative zero
}

bool Is_Numeric(const QString &text)
{
    int i = 0, n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    while (n > i && text[n - 1] == u' ')
        --n;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    bool digits = false, point = false;
    for (; i < n; ++i) {
        if (Is_Ascii_Digit(text[i]))
            digits = true;
        else if (text[i] == u'.' && !point)
            point = true;
        else
            return false;
    }
    // A number beyond the range of a double cannot be stored or reckoned
    // with, so it is no number ("1" followed by 400 zeros).
    return digits && std::isfinite(Val(text));
}

QString Num_Text(double v)
{
    if (!std::isfinite(v))
        return std::isnan(v) ? QStringLiteral("0") : (v > 0 ? QStringLiteral("inf") : QStringLiteral("-inf"));
    if (v == 0)
        return QStringLiteral("0");
    // A whole number of at most fifteen digits is its own text (the usual
    // case: codes and counts), without going through the exponent form.
    if (std::fabs(v) < 1e15 && v == std::trunc(v))
        return QString::number(static_cast<long long>(v));
    // Fifteen significant digits, then written out without an exponent.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", v);
    // buf: [-]d.dddddddddddddde[+-]xx
    std::string s(buf);
    const bool neg = s[0] == '-';
    if (neg)
        s.erase(0, 1);
    const auto e = s.find('e');
    const int exp = std::atoi(s.c_str() + e + 1);
    std::string mant = s.substr(0, 1) + s.substr(2, e - 2);  // 15 digits
    while (mant.size() > 1 && mant.back() == '0')
        mant.pop_back();
    std::string out;
    const int intDigits = exp + 1;
    if (intDigits <= 0) {
        out = "0." + std::string(-intDigits, '0') + mant;
    } else if (intDigits >= int(mant.size())) {
        out = mant + std::string(intDigits - mant.size(), '0');
    } else {
        out = mant.substr(0, intDigits) + "." + mant.substr(intDigits);
    }
    if (neg)
        out.insert(0, 1, '-');
    return QString::fromLatin1(out.c_str());
}

QString Format_Number(double v, const QString &pattern)
{
    // Split the pattern into its whole-number and fraction digit places.
    const int dot = pattern.indexOf(u'.');
    const QString intPat = dot < 0 ? pattern : pattern.left(dot);
    const QString fracPat = dot < 0 ? QString() : pattern.mid(dot + 1);
    const int minInt = int(intPat.count(u'0'));
    const int minFrac = int(fracPat.count(u'0'));
    const int maxFrac = int(fracPat.count(u'0') + fracPat.count(u'#'));

    if (!std::isfinite(v))
        return Num_Text(v);
    // Round halves away from zero at maxFrac decimals, on the decimal text of
    // the value (15 significant digits), so that 2.675 rounds as written.
    QString t = Num_Text(std::fabs(v));
    if (!t.contains(u'.'))
        t += u'.';
    const int p = int(t.indexOf(u'.'));
    std::string ip = t.left(p).toStdString();
    std::string fp = t.mid(p + 1).toStdString();
    bool up = false;
    if (int(fp.size()) > maxFrac) {
        up = fp[maxFrac] >= '5';
        fp.resize(maxFrac);
    }
    fp.append(maxFrac - fp.size(), '0');
    if (up) {
        std::string all = ip + fp;
        int k = int(all.size()) - 1;
        while (k >= 0 && all[k] == '9')
            all[k--] = '0';
        if (k >= 0)
            ++all[k];
        else
            all.insert(0, 1, '1');
        ip = all.substr(0, all.size() - maxFrac);
        fp = all.substr(all.size() - maxFrac);
    }
    const bool neg =
        v < 0 && (ip.find_first_not_of('0') != std::string::npos || fp.find_first_not_of('0') != std::string::npos);
    while (ip.size() > 1 && ip[0] == '0')
        ip.erase(0, 1);
    while (int(fp.size()) > minFrac && fp.back() == '0')
        fp.pop_back();
    if (ip == "0" && minInt == 0)
        ip.clear();
    while (int(ip.size()) < minInt)
        ip.insert(0, 1, '0');
    std::string out = ip;
    if (dot >= 0)
        out += "." + fp;
    if (neg)
        out.insert(0, 1, '-');
    return QString::fromLatin1(out.c_str());
}

long long Round_Even(double v)
{
    const double r = std::nearbyint(v);
    // A value beyond the range (from a damaged file, say) must not reach the
    // conversion, whose result would be undefined: it saturates instead, so
    // that callers' range checks still refuse it.
    if (std::isnan(r))
        return 0;
    if (r >= 9223372036854775807.0)
        return std::numeric_limits<long long>::max();
    if (r < -9223372036854775807.0)
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(r);
}

bool Fits_Int16(double v)
{
    const double r = std::nearbyint(v);
    return r >= -32768 && r <= 32767;
}

QString Str_Num(double v)
{
    const QString t = Num_Text(v);
    return t.startsWith(u'-') ? t : QStringLiteral(" ") + t;
}
