/*
 * Fills the shared region database from one table of registrations, which also yields the list of
 * their numbers, so the two cannot drift apart.
 */
#include "import_by_region_fixture.h"

namespace {

struct Region_Reg {
    const char *kind;
    const char *djh;
    int region;
};

const Region_Reg Region_Db[] = {
    {"停办", "3110101052001", 110101}, {"停办", "3110101052002", 110101}, {"停办", "3110102052001", 110102},
    {"停办", "3110201052001", 110201}, {"停办", "3120101052001", 120101}, {"查明", "1110101052001", 110101},
    {"占用", "2110101052001", 110101}, {"压覆", "4120101052001", 120101}, {"停办", "3990101052001", 110101},
    {"停办", "3110101052009", 120101},
};

}  // namespace

void RegionDbTest::Fill_Region_Db()
{
    Transaction t(*DB_Conn);
    for (const Region_Reg &r : Region_Db)
        Add_Reg(r.kind, r.djh, r.region);
    // Left out of Region_Db because it has no kind row, so Region_Db_Numbers does not return it.
    DB_Conn->Execute("INSERT INTO 登记 (登记号) VALUES ('3110101052777')");
    DB_Conn->Execute("INSERT INTO 质量 (登记号, 矿产代码) VALUES ('3110101052777', 1)");
    t.Commit();
}

// Numbers come in table order, not sorted.
QStringList RegionDbTest::Region_Db_Numbers()
{
    QStringList out;
    for (const Region_Reg &r : Region_Db)
        out << QString::fromUtf8(r.djh);
    return out;
}
