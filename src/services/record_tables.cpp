/*
 * Supplies the table lists that other code loops over, each in a fixed order. Lists returned by
 * reference are built on the first call and shared from then on, while Registration_Tables_Of
 * builds a new one each time. The derived lists filter the basic ones and follow their changes,
 * but Registration_Record_Tables is a literal of its own and has to be changed alongside them.
 */
#include "services/record_tables.h"

// The names are literals in each function, not constants of the file: the
// lists may be asked for while other files' constants are made.

const QStringList &Registration_Record_Tables()
{
    static const QStringList tables = {QStringLiteral("登记"), QStringLiteral("停办"), QStringLiteral("报告"),
                                       QStringLiteral("坐标"), QStringLiteral("质量"), QStringLiteral("资源储量"),
                                       QStringLiteral("查明"), QStringLiteral("占用"), QStringLiteral("压覆")};
    return tables;
}

const QStringList &All_Kind_Tables()
{
    static const QStringList tables{QStringLiteral("查明"), QStringLiteral("占用"), QStringLiteral("停办"),
                                    QStringLiteral("压覆")};
    return tables;
}

const QStringList &Common_Tables()
{
    static const QStringList tables{QStringLiteral("登记"), QStringLiteral("报告"), QStringLiteral("质量"),
                                    QStringLiteral("资源储量"), QStringLiteral("坐标")};
    return tables;
}

bool Is_Kind_Table(const QString &table) { return All_Kind_Tables().contains(table); }

const QStringList &Kind_Tables_Stopped_First()
{
    // The lambda runs once, at the first call. 停办 is put in front and skipped in the loop, so it
    // does not appear twice.
    static const QStringList tables = [] {
        QStringList t{QStringLiteral("停办")};
        for (const QString &kind : All_Kind_Tables())
            if (kind != QStringLiteral("停办"))
                t << kind;
        return t;
    }();
    return tables;
}

QStringList Registration_Tables_Of(const QStringList &kinds)
{
    // The kinds are taken as given, unchecked, so a name passed twice is listed twice. 登记 already
    // leads the list, which is why the loop leaves it out.
    QStringList tables = QStringList{QStringLiteral("登记")} + kinds;
    for (const QString &common : Common_Tables())
        if (common != QStringLiteral("登记"))
            tables << common;
    return tables;
}

const QStringList &DJ_Record_Tables()
{
    static const QStringList tables = Registration_Tables_Of({QStringLiteral("停办")});
    return tables;
}
