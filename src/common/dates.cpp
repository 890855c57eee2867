/*
 * Reads, checks, splits and writes dates held as text. Read_Date_Time does the parsing for
 * Read_Date and Is_Valid_Date: it cuts the text into year, month, day and an optional time, and
 * lets QDate decide whether the day exists. Get_Date_Part works on the marks alone, so it also
 * handles partial dates that the parser refuses. Date_Box_Parts tries the marks first and falls
 * back to the parser. The functions share no changing state and report bad input through their
 * return values.
 */
#include "common/dates.h"

#include <QList>

#include "common/numbers.h"
#include "common/text.h"

namespace {

// These limits apply in Is_Valid_Date only; Read_Date accepts dates outside them.
const QDate First_Valid_Date(1900, 1, 1);
const QDate Last_Valid_Date(4000, 1, 1);

// The length limit also keeps a later toInt in range: the longest text allowed here is nine
// digits, below the int maximum of 2147483647.
bool All_Digits(const QString &s, int minLen, int maxLen)
{
    return s.size() >= minLen && s.size() <= maxLen && All_Digits(s);
}

// A time of day after the date: H:MM, H:MM:SS or H:MM:SS.fff. Sets
// nonZero when it is not midnight.
bool Read_Time(const QString &s, bool &nonZero)
{
    const QStringList hms = s.split(u':');
    if (hms.size() < 2 || hms.size() > 3)
        return false;
    QString sec = hms.size() == 3 ? hms[2] : QStringLiteral("0");
    QString frac;
    // The fraction is split off before the seconds are checked. A dot with nothing after it is
    // refused, as the fraction needs at least one digit.
    if (const auto dot = sec.indexOf(u'.'); dot >= 0) {
        frac = sec.mid(dot + 1);
        sec = sec.left(dot);
        if (!All_Digits(frac, 1, 9))
            return false;
    }
    // Minutes need exactly two digits, hours and seconds one or two: "9:05:7" passes, "9:5" does
    // not.
    if (!All_Digits(hms[0], 1, 2) || !All_Digits(hms[1], 2, 2) || !All_Digits(sec, 1, 2))
        return false;
    const int h = hms[0].toInt(), m = hms[1].toInt(), x = sec.toInt();
    if (h > 23 || m > 59 || x > 59)
        return false;
    nonZero = h || m || x || (!frac.isEmpty() && frac.toInt() != 0);
    return true;
}

// The time survives only as a flag, which Is_Valid_Date needs for the last permitted day.
struct Read_Result {
    QDate date;
    bool timeNonZero = false;
};

std::optional<Read_Result> Read_Date_Time(const QString &text)
{
    QString s = VB_Trim(text);
    if (s.isEmpty())
        return std::nullopt;

    QString y, m, d, rest;
    if (s.contains(u'年')) {
        const auto p1 = s.indexOf(u'年'), p2 = s.indexOf(u'月'), p3 = s.indexOf(u'日');
        // A missing mark has position -1 and fails this order test, so "2008年5月" is no calendar
        // date here.
        if (p1 < 0 || p2 < p1 || p3 < p2)
            return std::nullopt;
        y = s.left(p1);
        m = s.mid(p1 + 1, p2 - p1 - 1);
        d = s.mid(p2 + 1, p3 - p2 - 1);
        rest = s.mid(p3 + 1);
    } else {
        // The date ends at the first blank or "T" that follows a digit
        // after the second separator.
        const auto separator = [](QChar c) { return c == u'/' || c == u'-' || c == u'.'; };
        // In "2008-05-03T10:30" the second separator is at index 7 and the "T" at 10 follows a
        // digit, so the date part is the first ten characters. In "2008- 5- 3" the blank after the
        // second separator follows "-", so it does not end the date.
        int seps = 0, end = int(s.size());
        for (int i = 0; i < s.size(); ++i) {
            if (separator(s[i]))
                ++seps;
            else if (seps == 2 && (s[i] == u'T' || s[i] == u' ') && i > 0 && s[i - 1].isDigit()) {
                end = i;
                break;
            }
        }
        const QString datePart = s.left(end);
        rest = s.mid(end);
        QStringList parts;
        QString cur;
        for (QChar c : datePart) {
            if (separator(c)) {
                parts << cur;
                cur.clear();
            } else {
                cur += c;
            }
        }
        // The last piece has no separator after it and must be added here. Empty pieces are kept,
        // so "2008//3" still counts three parts and fails at the digit test below.
        parts << cur;
        if (parts.size() != 3)
            return std::nullopt;
        y = parts[0];
        m = parts[1];
        d = parts[2];
    }
    y = VB_Trim(y);
    m = VB_Trim(m);
    d = VB_Trim(d);
    if (!All_Digits(y, 1, 4) || !All_Digits(m, 1, 2) || !All_Digits(d, 1, 2))
        return std::nullopt;
    int year = y.toInt();
    // "29" becomes 2029 and "30" becomes 1930. Three-digit years are not shifted.
    if (y.size() <= 2)
        year += year < 30 ? 2000 : 1900;
    const QDate date(year, m.toInt(), d.toInt());
    // QDate refuses days such as 30 February. The year test catches padded input such as "0050",
    // which has four digits and so was not moved into a century.
    if (!date.isValid() || year < 100)
        return std::nullopt;

    Read_Result r{date, false};
    if (rest.startsWith(u'T'))
        rest = rest.mid(1);
    rest = VB_Trim(rest);
    if (!rest.isEmpty() && !Read_Time(rest, r.timeNonZero))
        return std::nullopt;
    return r;
}

}  // namespace

std::optional<QDate> Read_Date(const QString &text)
{
    if (const auto r = Read_Date_Time(text))
        return r->date;
    return std::nullopt;
}

bool Is_Valid_Date(const QString &text)
{
    const auto r = Read_Date_Time(text);
    if (!r)
        return false;
    if (r->date < First_Valid_Date || r->date > Last_Valid_Date)
        return false;
    // A time of day on the last day already lies after it.
    return !(r->date == Last_Valid_Date && r->timeNonZero);
}

QString Join_Date_Text(const QString &year, const QString &month, const QString &day)
{
    if (year.isEmpty())
        return QString();
    QString t = year + u'年';
    if (!month.isEmpty())
        t += month + u'月';
    if (!day.isEmpty())
        t += day + u'日';
    return t;
}

QString Get_Date_Part(const QString &text, const QString &part)
{
    if (text.isEmpty())
        return QString();
    // Positions counted from 1, 0 when the mark is absent.
    const qsizetype p1 = text.indexOf(u'年') + 1;
    const qsizetype p2 = text.indexOf(u'月') + 1;
    const qsizetype p3 = text.indexOf(u'日') + 1;
    // In "2008年5月3日" the marks stand at 5, 7 and 9. The month then starts at 6 with length 7 - 5 -
    // 1 = 1, giving "5". With "年" absent p1 is 0, so the month starts at 1, the beginning of the
    // text.
    qsizetype from = 0, len = -1;
    if (part == QStringLiteral("年")) {
        if (p1 == 0)
            return QString();
        from = 1;
        len = p1 - 1;
    } else if (part == QStringLiteral("月")) {
        if (p2 == 0)
            return QString();
        from = p1 + 1;
        len = p2 - p1 - 1;
    } else if (part == QStringLiteral("日")) {
        if (p3 == 0)
            return QString();
        from = p2 + 1;
        len = p3 - p2 - 1;
    } else {
        return QString();
    }
    // QString::mid takes a negative length as "to the end", so without this test misplaced marks
    // would return the rest of the text.
    if (len < 0)
        return QString();  // marks out of order
    return text.mid(from - 1, len);
}

QStringList Date_Box_Parts(const QString &stored)
{
    // Marks are tried first because Read_Date needs all three parts: "2008年5月" must still fill the
    // year and month boxes.
    if (stored.contains(u'年') || stored.contains(u'月') || stored.contains(u'日'))
        return {VB_Trim(Get_Date_Part(stored, QStringLiteral("年"))),
                VB_Trim(Get_Date_Part(stored, QStringLiteral("月"))),
                VB_Trim(Get_Date_Part(stored, QStringLiteral("日")))};
    if (const std::optional<QDate> d = Read_Date(stored))
        return {QString::number(d->year()), QString::number(d->month()), QString::number(d->day())};
    return {QString(), QString(), QString()};
}

int Check_Date_Parts(const QString &year, const QString &month, const QString &day)
{
    if (VB_Trim(year).isEmpty() && VB_Trim(month).isEmpty() && VB_Trim(day).isEmpty())
        return 0;
    // The length is taken untrimmed, so " 2008" gives 1 although the blank test above trims.
    if (year.size() != 4)
        return 1;
    if (!month.isEmpty()) {
        const double m = Val(month);
        if (m < 1 || m > 12)
            return 2;
    }
    if (day.isEmpty())
        return 0;
    // A day without a month gives 3: "2008//5" has an empty month, which Read_Date refuses.
    // "2008/2/30" gives 3 as well.
    if (!Read_Date(year + u'/' + month + u'/' + day))
        return 3;
    return 0;
}

QString Format_Date(const QDate &date, const QString &pattern)
{
    QString out;
    for (int i = 0; i < pattern.size();) {
        // Counts how often the same character repeats from position i. The loop header has no
        // step, so every branch must advance i itself or the loop would not end.
        auto run = [&](QChar c) {
            int n = 0;
            while (i + n < pattern.size() && pattern[i + n] == c)
                ++n;
            return n;
        };
        const QChar c = pattern[i];
        if (c == u'Y' || c == u'y') {
            const int n = run(c);
            // Fewer than four letters give the two-digit year: 2008 % 100 is 8, padded to "08".
            out += n >= 4 ? QString::number(date.year()).rightJustified(4, u'0')
                          : QString::number(date.year() % 100).rightJustified(2, u'0');
            // Only a capital M stands for the month; a small m is copied like other text.
            i += n;
        } else if (c == u'M') {
            const int n = run(c);
            out += n >= 2 ? QString::number(date.month()).rightJustified(2, u'0') : QString::number(date.month());
            i += n;
        } else if (c == u'D' || c == u'd') {
            const int n = run(c);
            out += n >= 2 ? QString::number(date.day()).rightJustified(2, u'0') : QString::number(date.day());
            i += n;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

QString Chinese_Date_Text(const QDate &date) { return Format_Date(date, QStringLiteral("YYYY年M月D日")); }
