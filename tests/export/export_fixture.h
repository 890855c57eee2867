#pragma once
// A registration database in the test's program folder, opened on DB_Conn,
// with a way to add registrations of the four kinds with their rows of the
// common tables.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "support/fixtures.h"

class QTreeWidget;

// The tree as lines: two blanks per level, the text and the key in [].
QStringList Dump_Tree(QTreeWidget *tree);

class ExportDbTest : public ProgramFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A registration of kind table `kind` (停办, 查明, 占用 or 压覆) with its
    // region code (Null when invalid); with `common`, one row in each of
    // 登记, 报告 and 坐标 and two rows in each of 质量 and 资源储量.
    void Add_Reg(const QString &kind, const QString &djh, const QVariant &region, bool common = true);
    // Rows of a table in a database file, as "登记号" texts in rowid order.
    static QStringList Djh_Rows(const QString &path, const QString &table);
    static long long Count(const QString &path, const QString &table);

    std::unique_ptr<MsgBox_Test::Scope> boxes_;
    std::unique_ptr<FileDialog_Test::Scope> files_;
};
