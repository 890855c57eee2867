#pragma once
// A registration database opened on DB_Conn in the test's program folder, and
// registrations with rows in every table the XML exchange carries.
#include <QString>
#include <QStringList>
#include <QVariant>

#include "db/database.h"
#include "support/fixtures.h"

class XmlDbTest : public ProgramFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh copy of the template under `name` in the program folder.
    QString New_Database(const QString &name);
    // One registration with a row in 登记, 停办, 报告 and 坐标 and two rows in
    // each of 质量 and 资源储量; values of every kind (Null, empty text,
    // CR LF, numbers, -1/0).
    static void Add_Reg(Connection &conn, const QString &djh);
    // Registration `i` of a varied set: every column of every exchanged
    // table gets a value chosen by its type, its size and i (Null, the empty
    // text, CJK text filling the column, line breaks CR LF / LF / CR, XML's
    // special characters, characters outside the BMP, date texts, negative,
    // huge and tiny numbers, -1/0); 0 to 2 rows in 质量 and 资源储量.
    static void Add_Varied_Reg(Connection &conn, const QString &djh, int i);
    // The 13-character number 31101010 + 5 digits of i.
    static QString Number(int i);
    // Every row of the exchanged tables for one number, as "table|col=value"
    // lines with the value's type, so Null, "" and 0 differ.
    static QStringList Dump(Connection &conn, const QString &djh);
    // The same for every row of the exchanged tables, by number and stored order.
    static QStringList Dump_All(Connection &conn);
    // Rows of all exchanged tables in a database.
    static long long Total_Rows(Connection &conn);

    // The exchange calls with the dialogs' constant arguments.
    QString Export(const QString &djh, const QString &xmlFile, const QString &dbPath = {});
    // From the registration database, or from the database at dbPath.
    QString Export_Many(const QStringList &numbers, const QString &xmlFile, const QString &dbPath = {});
    QString Import(const QString &xmlFile, const QString &dbPath = {});

    static QString Read(const QString &path);
    static void Write(const QString &path, const QString &text);

    QString db_;  // the registration database, open on DB_Conn
};
