/*
 * Gives every test a registration database copied from the template, together with the means to
 * fill it, list it and send it through the XML export and import. SetUp points the program's
 * globals at this database and opens DB_Conn on it, and TearDown resets them. Registrations are
 * written either with fixed values or with values that vary by a number. The dumps turn each field
 * into a line with table, column, type and value, so two databases can be compared as plain lists.
 * The export and import helpers pass the program's own tables, query and key and hand back its
 * result code.
 */
#include "export/xml_fixture.h"

#include <QFile>

#include <memory>

#include "common/program_folder.h"
#include "export/xml_dialogs.h"
#include "export/xml_exchange.h"
#include "services/globals.h"

namespace {
// The dumps and Total_Rows look at these tables only, so a table added to the exchange must be
// added here or its rows go unchecked.
const QStringList Exchanged = {"登记", "停办", "报告", "质量", "资源储量", "坐标"};
}

void XmlDbTest::SetUp()
{
    // The order matters: the folder comes first, then the template in it, which New_Database
    // copies, and last the connection to that copy.
    ProgramFolderTest::SetUp();
    With_Template();
    db_ = New_Database("djk.mdb");
    DB_Path = Program_Folder();
    DB_File = "djk.mdb";
    DB_Conn = std::make_unique<Connection>(Connection::Open(db_));
}

void XmlDbTest::TearDown()
{
    Reset_Shell_Globals();
    ProgramFolderTest::TearDown();
}

QString XmlDbTest::New_Database(const QString &name)
{
    const QString path = Path(name);
    // QFile::copy fails when the target exists, so an older file of that name has to go first.
    QFile::remove(path);
    EXPECT_TRUE(QFile::copy(Path("djk.sys"), path));
    // The copy takes over the permissions of the template, which may be read-only, and the tests
    // write to it.
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// Writes one row each into 登记, 停办, 报告 and 坐标 and two each into 质量 and 资源储量. Columns left out, such
// as 填表日期, stay Null, while 填表负责人 is an empty text, so both kinds occur.
void XmlDbTest::Add_Reg(Connection &conn, const QString &djh)
{
    conn.Execute("INSERT INTO 登记 (登记号, 填表人, 填表负责人, 核实意见) VALUES (?, ?, ?, ?)",
                 {djh, "张三", QString(""), "同意\r\n第二行"});
    conn.Execute("INSERT INTO 停办 (登记号, 采矿权人, 行政区代码, 邮政编码, 方位, 矿体总数, 备注) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?)",
                 {djh, "某矿业公司 <&> \"引号\"", 110101, "010000", 0.1, QVariant(), "  前后空格  "});
    conn.Execute("INSERT INTO 报告 (登记号, 报告名称, 未用原因1码) VALUES (?, ?, ?)", {djh, "报告", 0});
    // One third has no finite binary or decimal form, so it comes back equal only if enough digits
    // are written.
    conn.Execute("INSERT INTO 坐标 (登记号, 矿权面积, 矿权坐标) VALUES (?, ?, ?)", {djh, 1.0 / 3.0, "1,2,3\r\n4,5,6"});
    // 2 goes in before 1, so the stored order is the reverse of 显示序号 (200, then 100) and a test
    // can tell which one an export follows.
    for (int i : {2, 1}) {
        conn.Execute("INSERT INTO 质量 (登记号, 矿产代码, 统计对象, 组分名, 组分值, 均值标识, 显示序号) "
                     "VALUES (?, 11001, 0, ?, ?, ?, ?)",
                     {djh, QString("组分%1").arg(i), 1e-300 * i, i == 1 ? -1 : 0, i * 100});
        // arg replaces both %1 marks at once, which gives 储量类型 "111" for 1 and "122" for 2.
        conn.Execute("INSERT INTO 资源储量 (登记号, 矿产代码, 统计对象, 矿石类型, 储量类型, 矿石量1, 显示序号) "
                     "VALUES (?, 11001, 0, 70010, ?, ?, ?)",
                     {djh, QString("1%1%1").arg(i), 12345678.125 * i, i * 100});
    }
}

// Pads i to five digits, so the numbers have 13 digits like real ones and sort as text in the
// order of i: 7 gives 3110101000007.
QString XmlDbTest::Number(int i) { return QString("31101010%1").arg(i, 5, 10, QLatin1Char('0')); }

namespace {

// Picks a value that suits the column type, with k, which must not be negative, as a running
// index. Null is among the choices, and columns that take none get a fixed value instead.
QVariant Varied_Value(const Column_Info &c, int k)
{
    static const QStringList texts = {
        "",
        "停办矿山资源储量登记书，矿产地：内蒙古自治区鄂尔多斯市准格尔旗",
        "第一行\r\n第二行\r\n",
        "甲\n乙",
        "丙\r丁",
        " <&>\"'  ]]> ",
        "𠀀𪚥𠮷",  // outside the Basic Multilingual Plane
        "2009年3月5日",
        "\t 缩进",
        "0012",
    };
    switch (c.Type) {
    case Ado_VarWChar:
    case Ado_LongVarWChar: {
        // For k = 10, 21 and so on the text is Null. The cycle of 11 against ten texts shifts the
        // Nulls along the list, so they do not always replace the same text.
        if (k % 11 == 10)
            return c.Not_Null ? QVariant(QString()) : QVariant();
        QString t = texts[k % texts.size()];
        if (c.Type == Ado_LongVarWChar)
            t = t.repeated(40);
        // Fill the column, without splitting a surrogate pair.
        if (c.Defined_Size > 0 && t.size() > c.Defined_Size) {
            t.truncate(c.Defined_Size);
            // A text of three such characters has 6 UTF-16 units. Cut to 5 it ends in half a pair,
            // and the chop leaves 4, two whole characters.
            if (t.back().isHighSurrogate())
                t.chop(1);
        }
        return t;
    }
    case Ado_Integer: {
        // The smallest int is written as a subtraction because 2147483648 does not fit an int.
        const QVariant v[] = {0, -1, 2147483647, -2147483647 - 1, 110101, QVariant()};
        return v[k % 6].isNull() && c.Not_Null ? QVariant(7) : v[k % 6];
    }
    case Ado_SmallInt: {
        const QVariant v[] = {0, 32767, -32768, 12, QVariant()};
        return v[k % 5].isNull() && c.Not_Null ? QVariant(3) : v[k % 5];
    }
    case Ado_Double:
    case Ado_Single: {
        const QVariant v[] = {0.1, 1.0 / 3.0, -12345678.125, 1e-300, 1.7976931348623157e308, 42.0, QVariant()};
        return v[k % 7].isNull() && c.Not_Null ? QVariant(2.5) : v[k % 7];
    }
    case Ado_Boolean: return k % 2 ? -1 : 0;
    default: return QString::number(k);
    }
}

// Fills every column the database reports, so new columns are covered without a change here. Only
// the key and 显示序号 are set by the caller.
void Insert_Varied(Connection &conn, const QString &table, const QString &djh, int k, int order)
{
    QStringList names, marks;
    QVariantList values;
    int n = 0;
    for (const Column_Info &c : conn.Columns(table)) {
        names << '"' + c.Name + '"';
        marks << "?";
        if (c.Name == "登记号")
            values << djh;
        else if (c.Name == "显示序号")
            values << order;
        else
            values << Varied_Value(c, k + n);
        // Counts the key and order columns too, so the value depends on the column's position:
        // with k = 5 the fourth column gets value number 8.
        ++n;
    }
    conn.Execute(QString("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(table, names.join(','), marks.join(',')), values);
}

QStringList Dump_Rows(Recordset rs, const QString &table)
{
    QStringList lines;
    for (; !rs.Eof(); rs.Move_Next())
        for (int i = 0; i < rs.Field_Count(); ++i) {
            const QVariant v = rs.Value(i);
            // The type name is part of the line, so the number 0 and the text "0" differ.
            lines << QString("%1|%2=%3:%4")
                         .arg(table, rs.Columns()[i].Name, v.isNull() ? "NULL" : v.metaType().name(), v.toString());
        }
    return lines;
}

}  // namespace

void XmlDbTest::Add_Varied_Reg(Connection &conn, const QString &djh, int i)
{
    for (const char *t : {"登记", "停办", "报告", "坐标"})
        Insert_Varied(conn, t, djh, i, 0);
    // For i = 5 this writes two rows per table, with 显示序号 100 and 200. The + 1 for 资源储量 keeps the
    // two tables from running through the same values.
    for (int r = 0; r < i % 3; ++r) {
        Insert_Varied(conn, "质量", djh, i + r, (r + 1) * 100);
        Insert_Varied(conn, "资源储量", djh, i + r + 1, (r + 1) * 100);
    }
}

QStringList XmlDbTest::Dump(Connection &conn, const QString &djh)
{
    QStringList lines;
    for (const QString &t : Exchanged)
        lines << Dump_Rows(conn.Query(QString("SELECT * FROM \"%1\" WHERE 登记号 = ? ORDER BY rowid").arg(t), {djh}),
                           t);
    return lines;
}

// Sorting by number first makes the result independent of the order in which registrations went
// in. Within one, rowid keeps the row order under test.
QStringList XmlDbTest::Dump_All(Connection &conn)
{
    QStringList lines;
    for (const QString &t : Exchanged)
        lines << Dump_Rows(conn.Query(QString("SELECT * FROM \"%1\" ORDER BY 登记号, rowid").arg(t)), t);
    return lines;
}

long long XmlDbTest::Total_Rows(Connection &conn)
{
    long long n = 0;
    for (const QString &t : Exchanged)
        n += conn.Scalar(QString("SELECT COUNT(*) FROM \"%1\"").arg(t)).toLongLong();
    return n;
}

QString XmlDbTest::Export(const QString &djh, const QString &xmlFile, const QString &dbPath)
{
    QString file = xmlFile, number = djh, result = "1";
    exporttoxml(nullptr, dbPath.isEmpty() ? db_ : dbPath, Program_Folder(), Xml_Db_Kind, Xml_System_Code, file,
                Path("key.sys"), Path("value.sys"), Xml_Tables, Xml_Query, number, Xml_Header(djh), result);
    return result;
}

QString XmlDbTest::Export_Many(const QStringList &numbers, const QString &xmlFile, const QString &dbPath)
{
    QString result = "1";
    // value(0) gives an empty text for an empty list, where indexing would be out of range, so the
    // export itself gets to refuse it.
    Export_Xml_Registrations(dbPath.isEmpty() ? db_ : dbPath, Program_Folder(), Xml_Db_Kind, Xml_System_Code, xmlFile,
                             Path("key.sys"), Xml_Tables, Xml_Query, numbers, Xml_Header(numbers.value(0)), result);
    return result;
}

QString XmlDbTest::Import(const QString &xmlFile, const QString &dbPath)
{
    QString file = xmlFile, result = "1";
    xmlimport(nullptr, dbPath.isEmpty() ? db_ : dbPath, Program_Folder(), Xml_Db_Kind, Xml_System_Code, file,
              Path("key.sys"), Path("value.sys"), Xml_Tables, Xml_Key, result);
    return result;
}

QString XmlDbTest::Read(const QString &path)
{
    // Opened without text mode, so line ends reach the tests unchanged.
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(f.readAll());
}

void XmlDbTest::Write(const QString &path, const QString &text)
{
    QFile f(path);
    // ASSERT_TRUE returns from the function and therefore needs a void one. It ends only Write,
    // not the test that called it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}
