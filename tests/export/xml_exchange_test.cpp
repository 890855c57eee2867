// The XML exchange on real databases: what one registration looks like after
// an export and an import into another database, and how the import refuses
// bad files without changing anything.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <functional>

#include "common/program_folder.h"
#include "db/statement_counts.h"
#include "export/xml_dialogs.h"
#include "export/xml_exchange.h"
#include "export/xml_fixture.h"
#include "services/globals.h"

namespace {
// A is the registration most tests export. B is the second one: some tests add it, and others
// leave it out so that it stands for a number without rows.
const QString A = "3110101092001";
const QString B = "3110101092002";
}  // namespace

// It adds nothing to the fixture. The tests get a suite name of their own, while the databases and
// helpers come from XmlDbTest.
class XmlExchangeTest : public XmlDbTest {};

// Two registrations are stored but only A is exported, so the test also shows that the file takes
// nothing from B. Dump lists rows in rowid order with type names, so a changed row order or a
// number come back as text would fail the comparison.
TEST_F(XmlExchangeTest, RoundTripKeepsEveryRowAndValueWithItsType)
{
    Add_Reg(*DB_Conn, A);
    Add_Reg(*DB_Conn, B);
    ASSERT_EQ(Export(A, Path("a.xml")), "1") << Xml_Last_Error().toStdString();

    const QString other = New_Database("other.mdb");
    ASSERT_EQ(Import(Path("a.xml"), other), "1") << Xml_Last_Error().toStdString();
    Connection conn = Connection::Open(other);
    const QStringList expected = Dump(*DB_Conn, A);
    EXPECT_EQ(Dump(conn, A), expected);
    // Each row gives one line for its 登记号, so counting these lines counts rows: two of 质量 and two
    // of 资源储量 make 4.
    EXPECT_EQ(expected.filter(QRegularExpression("^(质量|资源储量)\\|登记号=")).size(), 4);
    // Null, the empty text and line breaks come back as they were.
    EXPECT_TRUE(expected.contains("登记|填表负责人=QString:"));
    EXPECT_TRUE(expected.contains("登记|填表日期=NULL:"));
    EXPECT_TRUE(expected.contains("坐标|矿权坐标=QString:1,2,3\r\n4,5,6"));
    EXPECT_TRUE(Dump(conn, B).isEmpty());
    EXPECT_EQ(Xml_Last_Imported(), QStringList{A});
}

// Add_Varied_Reg gives registration i no, one or two rows in 质量 and 资源储量 (i % 3). The 60
// registrations therefore hold 60 rows in each of these tables, and 20 of them have none there at
// all.
TEST_F(XmlExchangeTest, ManyRegistrationsGoIntoAnEmptyDatabaseUnchanged)
{
    QStringList numbers;
    {
        // One transaction around all inserts spares a commit for every single row.
        Transaction tx(*DB_Conn);
        for (int i = 0; i < 60; ++i) {
            numbers << Number(i);
            Add_Varied_Reg(*DB_Conn, Number(i), i);
        }
        tx.Commit();
    }
    // The order of numbers matters: further down, Xml_Last_Imported must list the registrations
    // exactly as they were exported.
    ASSERT_EQ(Export_Many(numbers, Path("all.xml")), "1") << Xml_Last_Error().toStdString();
    const QString other = New_Database("empty.mdb");
    ASSERT_EQ(Import(Path("all.xml"), other), "1") << Xml_Last_Error().toStdString();
    EXPECT_EQ(Xml_Last_Imported(), numbers);

    const QStringList expected = Dump_All(*DB_Conn);
    Connection conn = Connection::Open(other);
    const QStringList got = Dump_All(conn);
    // The sizes must agree before the loop, which indexes both lists with the same i. Comparing
    // line by line then names the first field that differs instead of printing two long lists.
    ASSERT_EQ(got.size(), expected.size());
    for (int i = 0; i < got.size(); ++i)
        ASSERT_EQ(got[i], expected[i]) << "line " << i;
    // The set really holds what it is meant to try.
    auto has = [&](const QString &part, bool atEnd = false) {
        // A plain search would find "=QString:" in every line that holds a text. Only a line with
        // nothing after the colon ends there, hence the atEnd form.
        return std::any_of(expected.begin(), expected.end(),
                           [&](const QString &l) { return atEnd ? l.endsWith(part) : l.contains(part); });
    };
    EXPECT_TRUE(has("=QString:", true));  // the empty text
    // The values come from the tables in Varied_Value. Without this check a change there, or
    // columns too short for a text, could quietly empty the round trip of its hard cases.
    for (const QString &part : QStringList{"=NULL:", "第一行\r\n第二行", "甲\n乙", "丙\r丁", " <&>\"'  ]]> ", "𠀀𪚥𠮷",
                                           "2009年3月5日", "=double:1e-300", "=double:1.7976931348623157e+308",
                                           "=int:-2147483648", "=int:-1", "=int:32767", "准格尔旗"})
        EXPECT_TRUE(has(part)) << part.toStdString();
}

// The round trip would also pass if export and import changed their format together. This test
// pins the written form itself, which files already exported depend on.
TEST_F(XmlExchangeTest, FileCarriesTheHeaderTheKeyAndTypedFields)
{
    Add_Reg(*DB_Conn, A);
    ASSERT_EQ(Export(A, Path("a.xml")), "1");
    const QString xml = Read(Path("a.xml"));
    EXPECT_TRUE(xml.contains("header=\"Stelvik;停办登记;;;;;;;;DJH;3110101092001;\""));
    EXPECT_TRUE(xml.contains("<registration key=\"DJH\" value=\"3110101092001\">"));
    // A Null is an element without content and with a type of its own, which keeps it apart from
    // an empty text.
    EXPECT_TRUE(xml.contains("<field name=\"填表日期\" type=\"null\"/>"));
    EXPECT_TRUE(xml.contains("<field name=\"行政区代码\" type=\"integer\">110101</field>"));
    EXPECT_TRUE(xml.contains("<field name=\"方位\" type=\"real\">0.1</field>"));
    // The carriage return has to be written as a character reference. An XML parser turns a
    // literal CR LF into a single LF, so "\r\n" would come back as "\n".
    EXPECT_TRUE(xml.contains("<field name=\"核实意见\" type=\"text\">同意&#13;\n第二行</field>"));
    // One table element for each of the six exchanged tables.
    EXPECT_EQ(xml.count("<table name="), 6);
}

TEST_F(XmlExchangeTest, TextsXmlCannotCarryGoAsBase64)
{
    Add_Reg(*DB_Conn, A);
    // XML 1.0 allows neither U+0001 nor U+001F, not even as a character reference. The literal is
    // split because \x takes every hex digit after it: "\x01b" in one piece would be the single
    // character 0x1B.
    DB_Conn->Execute("UPDATE 停办 SET 备注 = ? WHERE 登记号 = ?", {QString("a\x01"
                                                                           "b\x1f"),
                                                                   A});
    ASSERT_EQ(Export(A, Path("a.xml")), "1") << Xml_Last_Error().toStdString();
    EXPECT_TRUE(Read(Path("a.xml")).contains("encoding=\"base64\""));
    const QString other = New_Database("other.mdb");
    ASSERT_EQ(Import(Path("a.xml"), other), "1") << Xml_Last_Error().toStdString();
    Connection conn = Connection::Open(other);
    // No WHERE is needed, since the new database holds only the row just imported.
    EXPECT_EQ(conn.Scalar("SELECT 备注 FROM 停办").toString(), QString("a\x01"
                                                                       "b\x1f"));
}

TEST_F(XmlExchangeTest, ExportFailuresLeaveNoFile)
{
    Add_Reg(*DB_Conn, A);
    // B was never added. A number without rows gives 6 and is named in the error text, while a
    // target that cannot be written gives 0.
    EXPECT_EQ(Export(B, Path("b.xml")), "6");
    EXPECT_FALSE(QFile::exists(Path("b.xml")));
    EXPECT_TRUE(Xml_Last_Error().contains(B));

    // The folder "missing" does not exist, so there is nowhere to create the file.
    EXPECT_EQ(Export(A, Path("missing/a.xml")), "0");
    EXPECT_EQ(Export(A, "   "), "0");

    // A failed export leaves an existing file as it was.
    Write(Path("old.xml"), "old");
    // The old content must survive, so the target may not be emptied before the registration is
    // known to have rows.
    EXPECT_EQ(Export(B, Path("old.xml")), "6");
    EXPECT_EQ(Read(Path("old.xml")), "old");
    // A successful one replaces it.
    EXPECT_EQ(Export(A, Path("old.xml")), "1");
    EXPECT_TRUE(Read(Path("old.xml")).startsWith("<?xml"));
}

TEST_F(XmlExchangeTest, RelativePathIsTakenInTheProgramFolder)
{
    Add_Reg(*DB_Conn, A);
    // The bare name goes in as it is, and Path gives the place in the program folder where the
    // file has to turn up.
    EXPECT_EQ(Export(A, "rel.xml"), "1");
    EXPECT_TRUE(QFile::exists(Path("rel.xml")));
}

TEST_F(XmlExchangeTest, UnusableRequestsAreRefused)
{
    Add_Reg(*DB_Conn, A);
    // The first case asks for a table that does not exist. The second query would match every row
    // through 1=1, and the third compares a column, 名称, that the table does not have. All three
    // must be refused before a file appears.
    struct Case {
        const char *name;
        QString tables, query;
    } cases[] = {
        {"unknown table", "登记;没有这个表", Xml_Query},
        {"query with more than a key", "登记", "select * from _0_ where 1=1 or 登记号= '_1_'"},
        {"query names no column of the tables", "登记", "select * from _0_ where 名称= '_1_'"},
    };
    for (const Case &c : cases) {
        // The call is made directly because Export always passes the usual tables and query.
        // result goes in as "1", so a 5 can only come from the call.
        QString file = Path("x.xml"), djh = A, result = "1";
        exporttoxml(nullptr, db_, "", "MDB", "DJK", file, "", "", c.tables, c.query, djh, "", result);
        EXPECT_EQ(result, "5") << c.name;
        EXPECT_FALSE(QFile::exists(file)) << c.name;
    }
}

TEST_F(XmlExchangeTest, KeyFileOrdersRowsAndIgnoresNamesThatAreNotColumns)
{
    Add_Reg(*DB_Conn, A);
    // Each line names a table and its sort columns, separated by commas. The first entry for 资源储量
    // is no column name and has to be skipped, while the real 显示序号 after it must still take
    // effect.
    Write(Path("key.sys"), "# order of rows\n质量=显示序号\n资源储量=显示序号\"); DROP TABLE 登记; --,显示序号\n");
    ASSERT_EQ(Export(A, Path("a.xml")), "1") << Xml_Last_Error().toStdString();
    const QString xml = Read(Path("a.xml"));
    EXPECT_LT(xml.indexOf("组分1"), xml.indexOf("组分2"));  // stored as 组分2, 组分1
    // These are the 储量类型 values of Add_Reg: 111 has 显示序号 100 and 122 has 200, although 122 was
    // stored first.
    EXPECT_LT(xml.indexOf(">111<"), xml.indexOf(">122<"));
    EXPECT_TRUE(DB_Conn->Has_Table("登记"));
}

// key.sys and value.sys as the build puts them into the program folder.
TEST_F(XmlExchangeTest, ShippedKeyAndValueFilesAreTheOnesUsed)
{
    // The build puts both files into the folder of the template database, so they are taken from
    // there.
    const QDir built = QFileInfo(Template_File()).dir();
    // QFile::copy does not overwrite, so the assertion also fails if the program folder already
    // held one of these files.
    for (const char *name : {"key.sys", "value.sys"})
        ASSERT_TRUE(QFile::copy(built.filePath(name), Path(name))) << name;
    EXPECT_TRUE(Read(Path("value.sys")).contains("max_registrations=100000"));

    Add_Reg(*DB_Conn, A);  // 质量 and 资源储量 stored as 显示序号 200, 100
    ASSERT_EQ(Export(A, Path("a.xml")), "1") << Xml_Last_Error().toStdString();
    const QString xml = Read(Path("a.xml"));
    EXPECT_LT(xml.indexOf("组分1"), xml.indexOf("组分2"));
    EXPECT_LT(xml.indexOf(">111<"), xml.indexOf(">122<"));
    EXPECT_EQ(Import(Path("a.xml"), New_Database("other.mdb")), "1") << Xml_Last_Error().toStdString();
}

TEST_F(XmlExchangeTest, ImportIntoTheSharedConnectionIsSeenAtOnce)
{
    Add_Reg(*DB_Conn, A);
    ASSERT_EQ(Export(A, Path("a.xml")), "1");
    const QStringList before = Dump(*DB_Conn, A);
    // The import only adds and refuses a number that is present, so A has to be removed from all
    // six tables first.
    DB_Conn->Execute("DELETE FROM 登记");
    for (const char *t : {"停办", "报告", "坐标", "质量", "资源储量"})
        DB_Conn->Execute(QString("DELETE FROM \"%1\"").arg(t));
    // Without a path, Import uses db_, the database DB_Conn has open. The comparison below reads
    // through that same connection without reopening it.
    ASSERT_EQ(Import(Path("a.xml")), "1") << Xml_Last_Error().toStdString();
    EXPECT_EQ(Dump(*DB_Conn, A), before);
}

TEST_F(XmlExchangeTest, FileWithTwoRegistrationsAddsBoth)
{
    Add_Reg(*DB_Conn, A);
    Add_Reg(*DB_Conn, B);
    ASSERT_EQ(Export(A, Path("a.xml")), "1");
    ASSERT_EQ(Export(B, Path("b.xml")), "1");
    const QString a = Read(Path("a.xml")), b = Read(Path("b.xml"));
    // Cuts out everything from the opening registration tag up to, but not including, the closing
    // root tag. Put in front of the closing tag of a.xml, it makes one file with A first and B
    // second.
    const QString regB = b.mid(b.indexOf("<registration"), b.indexOf("</quarnel-xml>") - b.indexOf("<registration"));
    Write(Path("ab.xml"), QString(a).replace("</quarnel-xml>", regB + "</quarnel-xml>"));
    const QString other = New_Database("other.mdb");
    ASSERT_EQ(Import(Path("ab.xml"), other), "1") << Xml_Last_Error().toStdString();
    Connection conn = Connection::Open(other);
    EXPECT_EQ(Dump(conn, A), Dump(*DB_Conn, A));
    EXPECT_EQ(Dump(conn, B), Dump(*DB_Conn, B));
    // The numbers are reported in the order of the file.
    EXPECT_EQ(Xml_Last_Imported(), (QStringList{A, B}));
}

// Every refused file leaves the database exactly as it was.
TEST_F(XmlExchangeTest, BadFilesAreRefusedAndChangeNothing)
{
    Add_Reg(*DB_Conn, A);
    Add_Reg(*DB_Conn, B);
    ASSERT_EQ(Export(A, Path("a.xml")), "1");
    ASSERT_EQ(Export(B, Path("b.xml")), "1");
    const QString good = Read(Path("a.xml"));
    const QString regB = [&] {
        const QString b = Read(Path("b.xml"));
        const int from = b.indexOf("<registration");
        return b.mid(from, b.indexOf("</quarnel-xml>") - from);
    }();
    // A database holding B only: A is new there, B exists.
    const QString target = New_Database("target.mdb");
    {
        // The block closes this connection before the imports open the file.
        Connection conn = Connection::Open(target);
        Add_Reg(conn, B);
    }
    // Works on a copy, so every case starts from the good text. The check for from matters: if the
    // export format changed, the replacement would do nothing and the case would import an intact
    // file.
    auto replace = [&](const QString &from, const QString &to) {
        EXPECT_TRUE(good.contains(from)) << from.toStdString();
        return QString(good).replace(from, to);
    };

    struct Case {
        const char *name;
        // Runs when its case comes up. The external entity case relies on this to write the file
        // its entity points to.
        std::function<QString()> text;
        // In these cases 0 means the file itself is not acceptable, 3 that its content does not
        // fit the database or the registration, and 2 that a number is already there.
        QString result;
        QString reason;  // part of Xml_Last_Error
    } cases[] = {
        {"truncated", [&] { return good.left(good.size() / 2); }, "0", "第"},
        {"not XML", [] { return QString("登记号,名称\n3110101092001,x\n"); }, "0", ""},
        {"empty file", [] { return QString(); }, "0", ""},
        {"foreign root", [] { return QString("<?xml version=\"1.0\"?><other><a/></other>"); }, "0", "不是本系统"},
        {"newer format", [&] { return replace("format=\"1\"", "format=\"2\""); }, "0", "不是本系统"},
        {"other system", [&] { return replace("system=\"DJK\"", "system=\"XYZ\""); }, "0", "不是本系统"},
        {"no registration", [&] { return good.left(good.indexOf("<registration")) + "</quarnel-xml>\n"; }, "0",
         "没有登记"},
        {"junk after the root", [&] { return good + "<more/>"; }, "0", ""},
        {"unknown element", [&] { return replace("<row>", "<row><extra/>"); }, "0", "extra"},
        {"integer that is not one", [&] { return replace("type=\"integer\">110101<", "type=\"integer\">11x<"); }, "0",
         "行政区代码"},
        {"unknown type", [&] { return replace("type=\"integer\">110101<", "type=\"money\">110101<"); }, "0", ""},
        {"field twice", [&] { return replace("<row>", "<row><field name=\"登记号\" type=\"null\"/>"); }, "0", "重复"},
        {"same number twice",
         [&] {
             // Repeats the element of A inside the file. A is not in the target, so the repetition
             // counts as a fault of the file (0) and not as a number already present (2).
             return replace("</quarnel-xml>", good.mid(good.indexOf("<registration"),
                                                       good.indexOf("</quarnel-xml>") - good.indexOf("<registration"))
                                                  + "</quarnel-xml>");
         },
         "0", "不止一次"},
        {"text too long", [&] { return replace(">张三<", ">张三张三张三张三张三张<"); }, "3", "填表人"},
        {"text in a number column", [&] { return replace("type=\"integer\">110101<", "type=\"text\">十一<"); }, "3",
         "行政区代码"},
        {"Null in a column that takes none",
         [&] {
             // Of the two 质量 rows only 组分1 has -1 here, 组分2 has 0. One bad row among good ones
             // must be enough to refuse the file.
             QString t = good;
             return t.replace(QRegularExpression("<field name=\"均值标识\" type=\"integer\">-1</field>"),
                              "<field name=\"均值标识\" type=\"null\"/>");
         },
         "3", "均值标识"},
        {"column the table lacks",
         [&] { return replace("name=\"填表人\"", "name=\"填表人&quot;); DROP TABLE 登记; --\""); }, "3", "没有字段"},
        {"table of the database outside the list",
         [&] { return replace("<table name=\"报告\"", "<table name=\"cb08\""); }, "3", "cb08"},
        {"table the database lacks",
         [&] { return replace("<table name=\"报告\"", "<table name=\"x; DROP TABLE 登记\""); }, "3", "不是导入的表"},
        {"row of another registration", [&] { return replace(">3110101092001</field>", ">3110101092009</field>"); },
         "3", "不是本登记的"},
        {"row without its key",
         [&] { return replace("<field name=\"登记号\" type=\"text\">3110101092001</field>", ""); }, "3", "缺少字段"},
        {"two rows in a one-row table",
         [&] {
             // Finds the first row after the start of the 报告 table. The 6 is the length of
             // "</row>", so the copied piece includes its closing tag and goes in right behind the
             // original.
             const int from = good.indexOf("<row>", good.indexOf("<table name=\"报告\""));
             const int to = good.indexOf("</row>", from) + 6;
             return QString(good).insert(to, good.mid(from, to - from));
         },
         "3", "只能有一行"},
        {"no row of 登记",
         [&] {
             // Takes away the 登记 row but leaves the rows of the other tables, which would then
             // belong to no registration.
             const int from = good.indexOf("<row>", good.indexOf("<table name=\"登记\""));
             const int to = good.indexOf("</row>", from) + 6;
             return QString(good).remove(from, to - from);
         },
         "3", "登记"},
        // Entities are never declared, expanded or fetched.
        {"entities that expand a thousandfold",
         [&] {
             // a is 10 characters, b ten times a and c ten times b, so &c; would expand to 1000.
             // That text would be too long for 填表人 and give 3. Result 0 with "DTD" in the message
             // shows that the declaration itself is refused, before any expansion.
             return "<?xml version=\"1.0\"?>\n<!DOCTYPE quarnel-xml [<!ENTITY a \"aaaaaaaaaa\">"
                    "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>\n"
                    + good.mid(good.indexOf("<quarnel-xml")).replace(">张三<", ">&c;<");
         },
         "0", "DTD"},
        {"external entity",
         [&] {
             // The file really exists, so the refusal cannot come from a failed read. The comment
             // in front of the DOCTYPE makes sure that a declaration is also noticed when it is
             // not the first thing in the file.
             Write(Path("secret.txt"), "秘密");
             return "<!-- x --><!DOCTYPE quarnel-xml [<!ENTITY s SYSTEM \"file://" + Path("secret.txt") + "\">]>"
                    + good.mid(good.indexOf("<quarnel-xml")).replace(">张三<", ">&s;<");
         },
         "0", "DTD"},
        {"undeclared entity", [&] { return replace(">张三<", ">&s;<"); }, "0", ""},
        {"number present already, even with a new one before it",
         [&] { return replace("</quarnel-xml>", regB + "</quarnel-xml>"); }, "2", B},
    };
    // The row count of B alone, which must hold after every case.
    const long long before = [&] {
        Connection conn = Connection::Open(target);
        return Total_Rows(conn);
    }();
    for (const Case &c : cases) {
        Write(Path("bad.xml"), c.text());
        EXPECT_EQ(Import(Path("bad.xml"), target), c.result) << c.name << ": " << Xml_Last_Error().toStdString();
        EXPECT_TRUE(Xml_Last_Error().contains(c.reason)) << c.name << ": " << Xml_Last_Error().toStdString();
        // A new connection reads what is really stored in the file.
        Connection conn = Connection::Open(target);
        EXPECT_EQ(Total_Rows(conn), before) << c.name;
        EXPECT_TRUE(conn.Has_Table("登记")) << c.name;
        // This matters most for the last case: A is new and comes first in the file, yet it may
        // not stay when B behind it is refused.
        EXPECT_TRUE(Dump(conn, A).isEmpty()) << c.name;
    }
    // The file as it was goes in.
    Write(Path("bad.xml"), good);
    // Success here shows that the refusals came from the changes to the text and that the target
    // still accepts A.
    EXPECT_EQ(Import(Path("bad.xml"), target), "1") << Xml_Last_Error().toStdString();
}

// A write that fails after other rows went in takes them back with it, on a
// connection of its own and on the shared one alike.
TEST_F(XmlExchangeTest, ImportFailingHalfWayLeavesTheDatabaseAsItWas)
{
    const QStringList numbers = {Number(1), Number(2), Number(3)};
    for (int i = 1; i <= 3; ++i)
        Add_Varied_Reg(*DB_Conn, Number(i), i);
    // Marks the registration that goes into the file last, so that two complete ones come before
    // the row the trigger stops.
    DB_Conn->Execute("UPDATE 坐标 SET 矿权坐标 = 'stop' WHERE 登记号 = ?", {Number(3)});
    ASSERT_EQ(Export_Many(numbers, Path("three.xml")), "1") << Xml_Last_Error().toStdString();

    for (const bool shared : {false, true}) {
        const QString target = New_Database(shared ? "shared.mdb" : "own.mdb");
        Connection conn = Connection::Open(target);
        // A registration already in the target makes the comparison afterwards cover existing rows
        // as well, not just an empty database.
        Add_Varied_Reg(conn, Number(9), 9);
        // The database itself refuses the last registration's coordinates.
        conn.Execute("CREATE TRIGGER stop BEFORE INSERT ON 坐标 WHEN NEW.矿权坐标 = 'stop' "
                     "BEGIN SELECT RAISE(ABORT, 'stopped'); END");
        const QStringList before = Dump_All(conn);
        // DB_Conn now stands for the target, so the second round imports through the shared
        // connection. The source database is no longer needed because three.xml is already
        // written.
        if (shared)
            DB_Conn = std::make_unique<Connection>(conn);
        EXPECT_EQ(Import(Path("three.xml"), target), "3") << shared;
        // The text raised by the trigger has to reach the user's error message.
        EXPECT_TRUE(Xml_Last_Error().contains("stopped")) << Xml_Last_Error().toStdString();
        EXPECT_TRUE(Xml_Last_Imported().isEmpty());
        EXPECT_EQ(Dump_All(conn), before) << shared;
        // A transaction left open on the shared connection would take in whatever the program
        // writes next.
        EXPECT_FALSE(conn.In_Transaction());
        // The connection still writes afterwards.
        conn.Execute("DROP TRIGGER stop");
        // This also shows that the first two registrations were taken back: had they stayed, the
        // result would be 2.
        EXPECT_EQ(Import(Path("three.xml"), target), "1") << Xml_Last_Error().toStdString();
    }
}

TEST_F(XmlExchangeTest, ExportNeverWritesOverTheRegistrationDatabase)
{
    Add_Reg(*DB_Conn, A);
    const QStringList before = Dump(*DB_Conn, A);
    EXPECT_EQ(Export(A, db_), "0");
    EXPECT_TRUE(Xml_Last_Error().contains("登记库")) << Xml_Last_Error().toStdString();
    EXPECT_EQ(Export(A, "djk.mdb"), "0");  // the same file, named inside the program folder
    // Closing the shared connection and opening the file again checks the database on disk, not
    // what an open connection still holds.
    DB_Conn->Close();
    Connection conn = Connection::Open(db_);
    EXPECT_EQ(Dump(conn, A), before);
}

TEST_F(XmlExchangeTest, ExportOfSeveralFailsWholeForANumberWithoutRows)
{
    Add_Reg(*DB_Conn, A);
    Write(Path("old.xml"), "old");
    // A alone could be exported, but one number without rows fails the whole call and the old file
    // stays.
    EXPECT_EQ(Export_Many({A, B}, Path("old.xml")), "6");
    EXPECT_TRUE(Xml_Last_Error().contains(B));
    EXPECT_EQ(Read(Path("old.xml")), "old");
    // An empty list counts as an unusable request, unlike a number that has no rows.
    EXPECT_EQ(Export_Many({}, Path("old.xml")), "5");
}

// Registrations go out in one file and come back whole, each at the same
// cost however many go: every further registration runs the same number of
// statements, and none is prepared again for it. (How long ten thousand
// take is measured by bench_bulk's Xml_Export and Xml_Import.)
TEST_F(XmlExchangeTest, RegistrationsGoOutAndComeBackWholeEachAtTheSameCost)
{
    // Statements executed and statements prepared between two readings of the counters.
    struct Cost {
        long long run = 0, prepared = 0;
    };
    const auto cost = [](const Db_Statement_Counts &from, const Db_Statement_Counts &to) {
        return Cost{to.Run - from.Run, to.Prepared - from.Prepared};
    };
    QList<Cost> exports, imports;
    QStringList numbers;
    // numbers keeps growing, so each round adds only the ten registrations still missing and
    // exports all of them.
    for (const int count : {10, 20, 30}) {
        SCOPED_TRACE(count);
        {
            Transaction tx(*DB_Conn);
            for (int i = int(numbers.size()); i < count; ++i) {
                numbers << Number(i);
                // Add_Reg gives every registration the same rows. With Add_Varied_Reg the row
                // count would depend on i, and equal costs could not be expected.
                Add_Reg(*DB_Conn, Number(i));
            }
            tx.Commit();
        }
        // Each export reads a copy through a connection of its own, so that
        // none finds the statements of the one before prepared.
        const QString source = Path(QStringLiteral("source-%1.mdb").arg(count));
        DB_Conn->Copy_To(source);
        const QString file = Path(QStringLiteral("all-%1.xml").arg(count));
        const QString other = New_Database(QStringLiteral("empty-%1.mdb").arg(count));
        // The copy and the empty target are made before this reading, so their statements do not
        // count towards the export.
        const Db_Statement_Counts start = Db_Statements();
        ASSERT_EQ(Export_Many(numbers, file, source), "1") << Xml_Last_Error().toStdString();
        const Db_Statement_Counts exported = Db_Statements();
        ASSERT_EQ(Import(file, other), "1") << Xml_Last_Error().toStdString();
        exports << cost(start, exported);
        // The last reading has to be taken before the checks below, which run queries of their
        // own.
        imports << cost(exported, Db_Statements());
        EXPECT_EQ(Xml_Last_Imported(), numbers);
        Connection conn = Connection::Open(other);
        EXPECT_EQ(Dump_All(conn), Dump_All(*DB_Conn));
    }
    for (const auto &[what, costs] : {std::pair{"export", exports}, std::pair{"import", imports}}) {
        SCOPED_TRACE(what);
        // Guards against counters that stand still, with which all the equalities below would hold
        // as 0 = 0.
        EXPECT_GT(costs[0].run, 10);
        // The fixed part of the cost drops out of the differences. With, say, 5 statements at the
        // start and 8 for each registration, the runs are 85, 165 and 245, and both differences
        // are 80.
        EXPECT_EQ(costs[2].run - costs[1].run, costs[1].run - costs[0].run);
        EXPECT_EQ(costs[1].prepared, costs[0].prepared);
        EXPECT_EQ(costs[2].prepared, costs[0].prepared);
    }
}

TEST_F(XmlExchangeTest, MissingOrOversizedFilesAreRefusedUnread)
{
    Add_Reg(*DB_Conn, A);
    ASSERT_EQ(Export(A, Path("a.xml")), "1");
    const QString other = New_Database("other.mdb");
    EXPECT_EQ(Import(Path("none.xml"), other), "0");
    EXPECT_EQ(Import("", other), "0");
    EXPECT_EQ(Import(Program_Folder(), other), "0");  // a folder
    // The limit is far below the size of a.xml. Raising it below lets the same file in, so
    // value.sys must be read again for each import.
    Write(Path("value.sys"), "max_file_bytes=100\n");
    EXPECT_EQ(Import(Path("a.xml"), other), "0");
    EXPECT_TRUE(Xml_Last_Error().contains("太大"));
    Write(Path("value.sys"), "# limits\nmax_file_bytes=10000000\n");
    EXPECT_EQ(Import(Path("a.xml"), other), "1") << Xml_Last_Error().toStdString();
}

TEST_F(XmlExchangeTest, DatabaseThatCannotBeOpenedGivesTheDatabaseResult)
{
    Add_Reg(*DB_Conn, A);
    ASSERT_EQ(Export(A, Path("a.xml")), "1");
    EXPECT_EQ(Import(Path("a.xml"), Path("nowhere.mdb")), "4");
    EXPECT_NE(Xml_Last_Error_Number(), 0);
    // Opening a SQLite database can create a missing file. A mistyped path must give an error
    // instead of a new, empty database.
    EXPECT_FALSE(QFile::exists(Path("nowhere.mdb")));
}
