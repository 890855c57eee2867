/*
 * Guards the saving of a corner-point grid with one pass over its data rows, counting the points
 * since the last area-end row and stopping at the first fault. Messages and questions go through
 * the supplied asker. In degree mode the ranges are tested on the decimal value DMS_To_Degree
 * makes, not on the typed digits. The grid is not read-only here: a blank column 5 of an end row
 * is filled in as the pass goes.
 */
#include "coordinates/coord_check.h"

#include "common/numbers.h"
#include "common/text.h"
#include "coordinates/gauss_kruger.h"
#include "platform/msgbox.h"

double DMS_To_Degree(const QString &text)
{
    if (text.isEmpty())
        return 0;
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return Val(text);
    QString after = text.mid(dot + 1);
    // Padding goes on the right because the digits are positional: 116.3 becomes 116 and 3000,
    // thus 30 minutes and 116.5 degrees, not 3 minutes.
    while (after.size() < 4)
        after += QLatin1Char('0');
    const double degrees = Val(text.left(dot));
    const double minutes = Val(after.left(2));
    const double seconds = Val(after.mid(2, 2));
    return degrees + minutes / 60 + seconds / 3600;
}

bool Check_Coord_Flex(Coord_Grid &grid, const Coord_Asker &ask)
{
    if (grid.Rows() <= 2)
        return true;

    const auto fail = [&](const QString &message) {
        ask(message, vbOKOnly + vbExclamation, QStringLiteral("错误"));
        return false;
    };
    const auto rowText = [](int r, const char *text) {
        return QStringLiteral("第") + QString::number(r) + QString::fromUtf8(text);
    };
    const auto numeric = [&](int r, int c) { return Is_Numeric(VB_Trim(grid.TextMatrix(r, c))); };

    int points = 0;
    const int last = grid.Rows() - 2;
    for (int r = 1; r <= last; ++r) {
        const QString name = grid.TextMatrix(r, 1);
        if (name.isEmpty())
            return fail(rowText(r, "行<拐点号>列中必须填写数值..."));
        if (VB_Trim(name) == QLatin1String("*")) {
            if (points < 3)
                return fail(rowText(r, "行以上区域拐点个数小于3..."));
            // The default is written before the value is read below, and it stays in the grid even
            // if a later row fails.
            if (VB_Trim(grid.TextMatrix(r, 5)).isEmpty())
                grid.Set_TextMatrix(r, 5, QStringLiteral("1"));
            const long long kind = Round_Even(Val(grid.TextMatrix(r, 5)));
            if (kind < -1 || kind > 1)
                return fail(rowText(r, "行<性质>数据填写错误..."));
            if (!numeric(r, 2) || !numeric(r, 3)) {
                // An answer other than vbYes ends the check without a further message.
                if (ask(rowText(r, "行<标高>数据不全,继续?"), vbYesNo + vbQuestion, QStringLiteral("警告")) != vbYes)
                    return false;
            }
            points = 0;
        } else {
            // The untrimmed name is measured, so blanks around it count.
            if (Ansi_Len(name) > 8)
                return fail(rowText(r, "行<拐点号>数据填写超长(>8)..."));
            if (!numeric(r, 2) || !numeric(r, 3))
                return fail(rowText(r, "行<坐标>列必须输入数据值..."));
            const QString c2 = VB_Trim(grid.TextMatrix(r, 2));
            const QString c3 = VB_Trim(grid.TextMatrix(r, 3));
            if (grid.degree) {
                const double lon = DMS_To_Degree(c2);
                const double lat = DMS_To_Degree(c3);
                if (lon < 70 || lon > 140)
                    return fail(rowText(r, "行<经度坐标>列数据超范围..."));
                if (lat < 0 || lat > 55)
                    return fail(rowText(r, "行<纬度坐标>列数据超范围..."));
            } else {
                const double x = Val(c2);
                const double y = Val(c3);
                if (x < 1000000 || x > 10000000)
                    return fail(rowText(r, "行<X_坐标>列数据超范围..."));
                // A Y in no projection zone could not be turned into the
                // bounds of the area.
                if (y < 10000000 || y > 100000000 || !GK_Y_In_Zone(y))
                    return fail(rowText(r, "行<Y_坐标>列数据超范围..."));
            }
            ++points;
        }
    }
    // Points after the last end row have already been checked one by one; this catches their
    // missing end mark.
    if (!grid.Is_End_Row(last))
        return fail(QStringLiteral("最后一个区域没有结束标记..."));
    return true;
}
