#include "services/record_tables.h"

const QStringList &Registration_Record_Tables()
{
    static const QStringList tables = {QStringLiteral("登记"), QStringLiteral("停办"), QStringLiteral("报告"),
                                       QStringLiteral("坐标"), QStringLiteral("质量"), QStringLiteral("资源储量"),
                                       QStringLiteral("查明"), QStringLiteral("占用"), QStringLiteral("压覆")};
    return tables;
}
