#pragma once
// The registration database of the export tests (see RegistrationDbTest),
// with the export folder "导出数据" made in the program folder and ways to
// read what an export wrote.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/msgbox.h"
#include "support/registration_db_fixture.h"

class QTreeWidget;

// The tree as lines: two blanks per level, the text and the key in [].
QStringList Dump_Tree(QTreeWidget *tree);
// The texts of the message boxes shown, in order.

class ExportDbTest : public RegistrationDbTest {
protected:
    void SetUp() override
    {
        RegistrationDbTest::SetUp();
        target_ = Export_Folder_File();
    }

    // Makes "导出数据" in the program folder; returns the path of a file
    // `name` in it.
    static QString Export_Folder_File(const QString &name = QStringLiteral("out.mdb"));
    // `count` closed-mine registrations 32<11 digits> under `region`, each
    // with one row in 登记, 停办, 报告 and 坐标 and two in 质量 and 资源储量,
    // written set-based in one transaction.
    static void Add_Many_Regs(int count, int region);

    // Rows of a table in a database file, as "登记号" texts in rowid order.
    static QStringList Djh_Rows(const QString &path, const QString &table);
    using RegistrationDbTest::Count;
    static long long Count(const QString &path, const QString &table);

    static void Write_File(const QString &path, const QByteArray &bytes);
    static QByteArray Read_File(const QString &path);

    QString target_;  // out.mdb in the export folder
};
