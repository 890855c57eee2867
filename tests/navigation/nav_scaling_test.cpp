// How a rebuild of each navigator mode grows with the number of
// registrations: the time at 50,000 over the time at 10,000 should stay near
// five (linear). Timing depends on the machine, so this runs only on demand:
// NAV_SCALING=1 tests_navigation --gtest_filter='NavScaling*'.
#include "nav_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>

#include "db/database.h"
#include "form/new_tab.h"
#include "navigation/nav_lists.h"
#include "navigation/navigator.h"
#include "records/record_globals.h"
#include "shell/globals.h"

namespace {

class NavScalingTest : public NavFormTest {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariable("NAV_SCALING").isEmpty())
            GTEST_SKIP() << "NAV_SCALING not set";
        NavFormTest::SetUp();
        set_ = true;
    }
    void TearDown() override
    {
        if (set_)
            NavFormTest::TearDown();
    }

    // Grows the database to n registrations over the counties of cb08.
    void Grow_To(int n)
    {
        QList<int> counties;
        Recordset r = DB_Conn->Query(QStringLiteral("SELECT DM FROM cb08 WHERE DM % 100 <> 0 ORDER BY DM"));
        for (r.Move_First(); !r.Eof(); r.Move_Next())
            counties << r.Value(0).toInt();
        QRandomGenerator random(7);
        Transaction t(*DB_Conn);
        const int have = DB_Conn->Scalar(QStringLiteral("SELECT count(*) FROM 停办")).toInt();
        for (int i = have; i < n; ++i) {
            const int county = counties[int(random.bounded(counties.size()))];
            const QString djh = QStringLiteral("3%1%2").arg(county).arg(i, 6, 10, QLatin1Char('0'));
            const QString area = QStringLiteral("A%1").arg(i / 5, 7, 10, QLatin1Char('0'));
            DB_Conn->Execute(QStringLiteral("INSERT INTO 登记 (登记号) VALUES (?)"), {djh});
            DB_Conn->Execute(QStringLiteral("INSERT INTO 停办 (登记号, 行政区代码, 矿区编号, 矿区名称, 所属矿山编号, "
                                            "矿山名称) VALUES (?, ?, ?, ?, ?, ?)"),
                             {djh, county, area, QStringLiteral("矿区") + area, i % 3, QStringLiteral("矿山")});
        }
        t.Commit();
        DB_Conn->Execute(QStringLiteral("ANALYZE"));
    }

    // Median time of a rebuild in milliseconds.
    double Rebuild_Ms(const QString &mode)
    {
        QList<double> times;
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer clock;
            clock.start();
            Rebuild(mode);
            QApplication::processEvents();
            times << clock.nsecsElapsed() / 1e6;
        }
        std::sort(times.begin(), times.end());
        return times[1];
    }

    void Rebuild(const QString &mode)
    {
        QComboBox *selector = form_->cobNavigate();
        {
            const QSignalBlocker block(selector);
            selector->setCurrentIndex(selector->findText(mode));
        }
        cobNavigate_Click();
    }

    bool set_ = false;
};

TEST_F(NavScalingTest, EveryModeGrowsLinearly)
{
    const QStringList modes = {Mode_Djh(), Mode_Region_Djh(), Mode_Region_Ks(), Mode_Ks_Djh()};
    Cur_DJH = QStringLiteral("3130102082002");
    QList<double> small, large;
    QList<long long> queriesSmall, queriesLarge;
    Grow_To(10000);
    for (const QString &mode : modes) {
        const long long before = Navigator_Query_Count();
        small << Rebuild_Ms(mode);
        queriesSmall << Navigator_Query_Count() - before;
    }
    Grow_To(50000);
    for (const QString &mode : modes) {
        const long long before = Navigator_Query_Count();
        large << Rebuild_Ms(mode);
        queriesLarge << Navigator_Query_Count() - before;
    }
    for (int i = 0; i < modes.size(); ++i) {
        std::printf("%-16s 10k %8.1f ms  50k %8.1f ms  ratio %.2f\n", modes[i].toLocal8Bit().constData(), small[i],
                    large[i], large[i] / small[i]);
        EXPECT_LE(large[i] / small[i], 6.0) << modes[i].toStdString();
    }
    EXPECT_EQ(queriesSmall, queriesLarge);
}

} // namespace
