// A rebuild of each navigator mode issues as many queries at 50,000
// registrations as at 10,000: no query per registration. How its time
// grows is measured by bench/bench_main_road.
#include <QApplication>
#include <QComboBox>
#include <QRandomGenerator>
#include <QSignalBlocker>
#include <QTreeWidget>

#include "db/database.h"
#include "form/new_tab.h"
#include "nav_fixture.h"
#include "navigation/nav_lists.h"
#include "navigation/navigator.h"
#include "records/record_globals.h"
#include "services/globals.h"

namespace {

class NavScalingTest : public NavFormTest {
protected:
    // Grows the database to n registrations over the counties of cb08.
    void Grow_To(int n)
    {
        QList<int> counties;
        // Codes ending in 00 are provinces and cities, so the remainder by 100 keeps only
        // counties.
        Recordset r = DB_Conn->Query(QStringLiteral("SELECT DM FROM cb08 WHERE DM % 100 <> 0 ORDER BY DM"));
        for (r.Move_First(); !r.Eof(); r.Move_Next())
            counties << r.Value(0).toInt();
        // The fixed seed gives the same counties on every run.
        QRandomGenerator random(7);
        Transaction t(*DB_Conn);
        // Starts after the rows already present, so a second call adds only the difference, 40,000
        // rows from 10,000 to 50,000.
        const int have = DB_Conn->Scalar(QStringLiteral("SELECT count(*) FROM 停办")).toInt();
        for (int i = have; i < n; ++i) {
            const int county = counties[int(random.bounded(counties.size()))];
            // A 3, the six-digit county and the six-digit counter make thirteen digits: county
            // 130102 with i = 16 gives 3130102000016. The counter stays below 72001, so no fixture
            // number recurs.
            const QString djh = QStringLiteral("3%1%2").arg(county).arg(i, 6, 10, QLatin1Char('0'));
            // Five consecutive registrations share an area: i = 15 to 19 all give A0000003.
            const QString area = QStringLiteral("A%1").arg(i / 5, 7, 10, QLatin1Char('0'));
            DB_Conn->Execute(QStringLiteral("INSERT INTO 登记 (登记号) VALUES (?)"), {djh});
            DB_Conn->Execute(QStringLiteral("INSERT INTO 停办 (登记号, 行政区代码, 矿区编号, 矿区名称, 所属矿山编号, "
                                            "矿山名称) VALUES (?, ?, ?, ?, ?, ?)"),
                             {djh, county, area, QStringLiteral("矿区") + area, i % 3, QStringLiteral("矿山")});
        }
        t.Commit();
        // Refreshes the statistics SQLite plans with, so they match the new size.
        DB_Conn->Execute(QStringLiteral("ANALYZE"));
    }

    // The queries the navigator counted for one rebuild in `mode`.
    long long Rebuild_Queries(const QString &mode)
    {
        QComboBox *selector = form_->cobNavigate();
        {
            // With signals blocked, changing the selector starts no rebuild of its own, and only
            // the explicit call below is counted.
            const QSignalBlocker block(selector);
            selector->setCurrentIndex(selector->findText(mode));
        }
        const long long before = Navigator_Query_Count();
        cobNavigate_Click();
        // Queries started by queued events belong to the rebuild too, so these run before the
        // counter is read.
        QApplication::processEvents();
        return Navigator_Query_Count() - before;
    }
};

TEST_F(NavScalingTest, EveryModeIssuesAsManyQueriesAtEachSize)
{
    const QStringList modes = {Mode_Djh(), Mode_Region_Djh(), Mode_Region_Ks(), Mode_Ks_Djh()};
    // A stored registration is current, so the counts include finding and opening it.
    Cur_DJH = QStringLiteral("3130102082002");
    QList<long long> queriesSmall, queriesLarge;
    Grow_To(10000);
    for (const QString &mode : modes)
        queriesSmall << Rebuild_Queries(mode);
    Grow_To(50000);
    for (const QString &mode : modes)
        queriesLarge << Rebuild_Queries(mode);
    EXPECT_EQ(queriesSmall, queriesLarge);
}

}  // namespace
