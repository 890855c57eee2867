#include <QStringList>
#include <gtest/gtest.h>

#include "coordinates/gauss_kruger.h"
#include "platform/msgbox.h"
#include "support/qstring_print.h"

namespace {

TEST(GaussKruger, ReferencePoints)
{
    struct Case {
        double x, y, lon, lat;
        bool zoneError;
    };
    const Case cases[] = {
        {117.5, 36.2, 117.5, 36.2, false},
        {4000000, 39500000, 117.00000000, 36.12965411, false},
        {3500000, 38420000, 113.15687167, 31.61921115, false},
        {3500000, 20600000, 118.05388306, 31.61764579, false},
        {3500000, 77530000, 117.31618566, 31.62160294, false},
        {3000000, 24000000, 66.96544858, 27.02093368, false},
        {3500000, 5000000, 46.35662422, 22.99924812, true},
    };
    for (const Case &c : cases) {
        QStringList messages;
        const Lon_Lat p = GK_To_LonLat(c.x, c.y, [&](const QString &m) { messages << m; });
        EXPECT_NEAR(p.lon, c.lon, 5e-9) << c.x << " " << c.y;
        EXPECT_NEAR(p.lat, c.lat, 5e-9) << c.x << " " << c.y;
        EXPECT_EQ(messages.size(), c.zoneError ? 1 : 0) << c.x << " " << c.y;
    }
}

TEST(GaussKruger, ZoneLimitsAndPassThrough)
{
    struct Case {
        double x, y;
        QString message;  // empty: no zone error
    };
    const QList<Case> cases = {
        {359.9, 36, ""},
        {-5, 36, ""},
        {360, 36, "错误坐标系统:360|36"},
        {3500000, 5000000, "错误坐标系统:3500000|5000000"},
        {3500000, 11000000, "错误坐标系统:3500000|11000000"},
        {3500000, 48000000, "错误坐标系统:3500000|48000000"},
        {3500000.25, 1000.5, "错误坐标系统:3500000.25|1000.5"},
        {3500000, 11000000.01, ""},
        {3500000, 24000000, ""},
        {3500000, 47999999, ""},
        {3500000, 48000000.01, ""},
        {100, 39500000, ""},  // X below 360 alone does not pass through
    };
    for (const Case &c : cases) {
        QString shown;
        GK_To_LonLat(c.x, c.y, [&](const QString &m) { shown = m; });
        EXPECT_EQ(shown, c.message) << c.x << " " << c.y;
        // The check of the grids refuses exactly the Y the conversion has no zone for.
        if (c.x >= 360 || c.y >= 360) {
            EXPECT_EQ(GK_Y_In_Zone(c.y), c.message.isEmpty()) << c.y;
        }
    }
    const Lon_Lat through = GK_To_LonLat(359.9, 36);
    EXPECT_EQ(through.lon, 359.9);
    EXPECT_EQ(through.lat, 36);
    // Without a sink the conversion is silent.
    MsgBox_Test::Scope boxes;
    GK_To_LonLat(3500000, 5000000);
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
}

TEST(GaussKruger, ZoneMessageShownOncePerPointInNoZone)
{
    // Each redraw is one pass over the points the grids hold at that moment.
    QStringList shown;
    GK_Zone_Error_Once once([&](const QString &m) { shown << m; });
    const auto redraw = [&](const QList<std::pair<double, double>> &points) {
        once.Begin();
        for (const auto &[x, y] : points)
            GK_To_LonLat(x, y, once.Sink());
    };
    const std::pair<double, double> a{3500000, 5000000}, b{3600000, 5000000}, good{4000000, 39500000};
    redraw({a, b});
    EXPECT_EQ(shown, QStringList({"错误坐标系统:3500000|5000000"}));  // one box a pass
    // Further cells committed around the same points: no box again.
    redraw({a, b});
    redraw({a, b, good});
    redraw({good, a, b});
    EXPECT_EQ(shown.size(), 1);
    // A new point in no zone is reported once.
    const std::pair<double, double> c{3700000, 5000000};
    redraw({a, b, c});
    redraw({a, b, c});
    EXPECT_EQ(shown, QStringList({"错误坐标系统:3500000|5000000", "错误坐标系统:3700000|5000000"}));
    // A point taken out and entered again is reported again.
    redraw({b, c});
    redraw({a, b, c});
    EXPECT_EQ(shown.size(), 3);
    EXPECT_EQ(shown.last(), "错误坐标系统:3500000|5000000");
    once.Reset();
    redraw({a, b, c});
    EXPECT_EQ(shown.size(), 4);
}

TEST(GaussKruger, DefaultZoneBoxHasOkAndApplicationTitle)
{
    MsgBox_Test::Scope boxes;
    GK_To_LonLat(3500000, 5000000, Show_GK_Zone_Error);
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    const MsgBox_Test::Box box = MsgBox_Test::Shown().first();
    EXPECT_EQ(box.text, "错误坐标系统:3500000|5000000");
    EXPECT_EQ(box.flags, vbOKOnly);
    EXPECT_EQ(box.title, "Quarnel");
}

}  // namespace
