#pragma once
// A registration database on DB_Conn in the test's own program folder, and
// helpers to put registrations of the four kinds (with their common rows)
// into it or into a second file made from the template (an import source).
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

#include "db/database.h"
#include "shell/globals.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "support/fixtures.h"

class RegionDbTest : public ProgramFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A registration of kind table `kind` with its region code; with
    // `common`, one row in each of 登记, 报告 and 坐标 and two rows in each
    // of 质量 and 资源储量. `tag` goes into 登记.填表人 so a test can tell
    // rows of the source from rows of the database.
    static void Add_Reg(Connection &conn, const QString &kind, const QString &djh, const QVariant &region,
                        bool common = true, const QString &tag = QStringLiteral("本库"));
    void Add_Reg(const QString &kind, const QString &djh, const QVariant &region, bool common = true)
    {
        Add_Reg(*DB_Conn, kind, djh, region, common);
    }
    // The 登记号 of a table's rows, sorted, distinct.
    static QStringList Djh(Connection &conn, const QString &table);
    QStringList Djh(const QString &table) { return Djh(*DB_Conn, table); }
    static long long Count(Connection &conn, const QString &table);
    // Every row of the nine record tables, as text, for "unchanged" checks.
    static QStringList Snapshot(Connection &conn);

    std::unique_ptr<MsgBox_Test::Scope> boxes_;
    std::unique_ptr<FileDialog_Test::Scope> files_;
};
