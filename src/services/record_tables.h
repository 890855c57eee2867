#pragma once
// The tables of a registration database that hold registrations' rows.
#include <QStringList>

// The tables whose rows a registration database holds, in the template's
// order: 登记, 停办, 报告, 坐标, 质量, 资源储量, 查明, 占用, 压覆.
const QStringList &Registration_Record_Tables();
