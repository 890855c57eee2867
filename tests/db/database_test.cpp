/*
 * Checks the data layer over SQLite against real database files, from declared column types up to
 * copying and deleting whole files. Most tests build the same one-table database in a temporary
 * directory, change it through Connection::Execute or a Record_Writer, and read the result back
 * through a Recordset or Scalar. Failures are expected as Db_Error, whose number, column and
 * description are compared where callers depend on them. Tests about what is left on disk close
 * the writing connection first, then open the file again or list the directory. Statement counts
 * are read as differences, because the counter is asked for without naming a connection.
 */
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "db/database.h"
#include "db/database_files.h"
#include "db/statement_counts.h"
#include "support/fixtures.h"

namespace {

class DbTest : public ::testing::Test {
protected:
    // Only joins the name to the directory; nothing is created, so the result also serves for
    // files that must be missing.
    QString Path(const QString &name) const { return dir_.filePath(name); }

    // A database with one table of every declared type the schema uses.
    Connection Make_Db(const QString &name = QStringLiteral("a.db"))
    {
        // The size of a text column is written twice in this schema: in the declared type, which
        // the reported Defined_Size follows, and in the CHECK, which SQLite itself enforces. Keep
        // the two equal when changing a column. The unique index is what makes duplicate 登记号
        // values fail in the transaction test.
        Connection c = Connection::Create(Path(name));
        c.Execute_Script(QStringLiteral(R"(
            CREATE TABLE 登记 (
              "登记号" TEXT(13) CHECK(length("登记号")<=13),
              "名称" TEXT(50) CHECK(length("名称")<=50),
              "备注" LONGTEXT,
              "面积" DOUBLE,
              "序号" LONG,
              "年份" INTEGER,
              "标识" BOOLEAN,
              "日期" DATETIME);
            CREATE UNIQUE INDEX 登记_登记号 ON 登记 ("登记号");)"));
        return c;
    }

    // Removed with its contents when the fixture is destroyed, which is after the connections
    // local to a test body have gone.
    QTemporaryDir dir_;
};

// The table name is put into the SQL because SQLite cannot bind identifiers. It is quoted as one
// name, so a qualified name such as src.登记 would be looked up as a table with a dot in its name.
int Count(Connection &c, const QString &table)
{
    return c.Scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toInt();
}

}  // namespace

TEST(DeclaredTypes, GiveAdoTypeNumbersAndSizes)
{
    // No database is needed here, as the parser works on the type text alone. The rows cover the
    // size in brackets, lower case with a space before the bracket, and the fallbacks: TEXT
    // without a size and an empty declaration both give 202 with size 255.
    struct Case {
        const char *declared;
        int type;
        long size;
    } cases[] = {
        {"TEXT(50)", 202, 50},    {"VARCHAR(13)", 202, 13}, {"CHAR(6)", 202, 6},
        {"text (20)", 202, 20},   {"TEXT", 202, 255},       {"LONGTEXT", 203, 536870910},
        {"MEMO", 203, 536870910}, {"LONG", 3, 4},           {"INTEGER", 2, 2},
        {"SHORT", 2, 2},          {"SMALLINT", 2, 2},       {"DOUBLE", 5, 8},
        {"FLOAT", 5, 8},          {"SINGLE", 4, 4},         {"REAL", 4, 4},
        {"BOOLEAN", 11, 2},       {"BIT", 11, 2},           {"YESNO", 11, 2},
        {"DATETIME", 7, 8},       {"DATE", 7, 8},           {"BYTE", 17, 1},
        {"CURRENCY", 6, 8},       {"COUNTER", 3, 4},        {"AUTOINCREMENT", 3, 4},
        {"", 202, 255},
    };
    for (const Case &c : cases) {
        const Declared_Type t = Parse_Declared_Type(QString::fromUtf8(c.declared));
        EXPECT_EQ(t.Type, c.type) << c.declared;
        EXPECT_EQ(t.Defined_Size, c.size) << c.declared;
    }
}

TEST_F(DbTest, FieldTypesComeFromTheDeclaredColumnNotTheValue)
{
    Connection c = Make_Db();
    // Every column holds a text; the reported types still follow the schema.
    c.Execute(QStringLiteral("INSERT INTO 登记 VALUES (?,?,?,?,?,?,?,?)"),
              {"3", "x", "0123", "1.5", "7", "8", "-1", "2008-01-05"});
    const QList<Column_Info> cols = c.Columns(QStringLiteral("登记"));
    Recordset r = c.Query(QStringLiteral("SELECT * FROM 登记"));
    // Both arrays follow the column order of the CREATE TABLE, so a column added or moved there
    // must be matched here.
    const int types[] = {202, 202, 203, 5, 3, 2, 11, 7};
    const long sizes[] = {13, 50, 536870910, 8, 4, 2, 2, 8};
    // These two stop the test on a mismatch, because the loop indexes eight entries of each list.
    ASSERT_EQ(cols.size(), 8);
    ASSERT_EQ(r.Field_Count(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(cols[i].Type, types[i]) << i;
        EXPECT_EQ(cols[i].Defined_Size, sizes[i]) << i;
        EXPECT_EQ(r.Field(i).Type(), types[i]) << i;
        EXPECT_EQ(r.Field(i).Defined_Size(), sizes[i]) << i;
    }
    EXPECT_EQ(cols[1].Declared_Type, "TEXT(50)");
    // A long text keeps its leading zero; numbers come back as numbers.
    EXPECT_EQ(r.Value("备注"), QVariant(QString("0123")));
    EXPECT_EQ(r.Value("面积").toDouble(), 1.5);
    EXPECT_EQ(r.Value("序号").toInt(), 7);
    EXPECT_EQ(r.Value("标识").toInt(), -1);
    EXPECT_EQ(r.Value("日期").toDate(), QDate(2008, 1, 5));
}

// Stored date texts read as dates when they are valid dates, in the short
// form and in the others; anything else stays the stored text.
TEST_F(DbTest, DateColumnsReadStoredTexts)
{
    Connection c = Make_Db();
    // A time of midnight is dropped and gives a plain QDate, while 10:30 gives a QDateTime.
    // February 30, month 13, a letter in the month and slashes are not accepted as dates, and the
    // text comes back unchanged.
    const struct {
        const char *stored;
        QVariant value;
    } cases[] = {
        {"2008-01-05", QDate(2008, 1, 5)},
        {"2008-1-5", QDate(2008, 1, 5)},
        {"2008-01-05 00:00:00", QDate(2008, 1, 5)},
        {"2008-01-05 10:30:00", QDateTime(QDate(2008, 1, 5), QTime(10, 30))},
        {"2008-02-30", QString("2008-02-30")},
        {"2008-13-01", QString("2008-13-01")},
        {"2008-0a-05", QString("2008-0a-05")},
        {"2008/01/05", QString("2008/01/05")},
    };
    for (const auto &k : cases) {
        // Each case reuses the key '3', which the unique index would refuse if the previous row
        // were still there.
        c.Execute(QStringLiteral("DELETE FROM 登记"));
        c.Execute(QStringLiteral("INSERT INTO 登记 (登记号, 日期) VALUES ('3', ?)"), {QString(k.stored)});
        EXPECT_EQ(c.Query(QStringLiteral("SELECT 日期 FROM 登记")).Value(0), k.value) << k.stored;
    }
}

TEST_F(DbTest, ExpressionColumnsAreTypedByTheirValues)
{
    Connection c = Make_Db();
    // The table is empty, yet count(*) makes this an aggregate query that returns one row. The
    // bare column 名称 is Null in that row, so its type and size of 50 can only come from the
    // declaration; the literal NULL has no declaration and is reported as text.
    Recordset r = c.Query(QStringLiteral("SELECT count(*) AS n, 1.5 AS d, 'x' AS t, NULL AS z, "
                                         "名称 AS 别名 FROM 登记"));
    EXPECT_EQ(r.Field_Count(), 5);
    EXPECT_EQ(r.Columns()[0].Type, 3);
    EXPECT_EQ(r.Columns()[1].Type, 5);
    EXPECT_EQ(r.Columns()[2].Type, 202);
    EXPECT_EQ(r.Columns()[3].Type, 202);
    EXPECT_EQ(r.Columns()[4].Type, 202);  // an alias keeps the column's declared type
    EXPECT_EQ(r.Columns()[4].Defined_Size, 50);
}

TEST_F(DbTest, NullAndEmptyTextComeBackAsTheyWentIn)
{
    Connection c = Make_Db();
    // Row 1 goes through bound parameters and row 2 through the writer, with Null and empty text
    // swapped between the two columns, so both paths are tested with both values.
    c.Execute(QStringLiteral("INSERT INTO 登记 (登记号, 名称, 备注) VALUES (?,?,?)"), {"1", QVariant(), QString("")});
    Record_Writer w(c, QStringLiteral("登记"), {{QStringLiteral("登记号"), QStringLiteral("2")}});
    w.Set(QStringLiteral("名称"), QString(""));
    w.Set(QStringLiteral("备注"), QVariant());
    w.Update();

    Recordset r = c.Query(QStringLiteral("SELECT 名称, 备注 FROM 登记 ORDER BY 登记号"));
    EXPECT_TRUE(r.Field("名称").Is_Null());
    EXPECT_FALSE(r.Field("备注").Is_Null());
    EXPECT_EQ(r.Value("备注").toString(), "");
    EXPECT_EQ(r.Field("备注").Actual_Size(), 0);
    r.Move_Next();
    EXPECT_FALSE(r.Field("名称").Is_Null());
    EXPECT_EQ(r.Value("名称").toString(), "");
    EXPECT_TRUE(r.Field("备注").Is_Null());
}

TEST_F(DbTest, TooLongTextFailsForItsColumnAndTheRestOfTheRowIsWritten)
{
    Connection c = Make_Db();
    // The writer looks for the row with this key: none exists yet, so Is_New is true. The second
    // writer below has the same key, finds the row and updates it.
    Record_Writer w(c, QStringLiteral("登记"), {{QStringLiteral("登记号"), QStringLiteral("3110000082001")}});
    EXPECT_TRUE(w.Is_New());
    // One field is set before the failing Set and one after it, to show that the error discards
    // neither the earlier pending value nor the writer's ability to go on.
    w.Set(QStringLiteral("备注"), QStringLiteral("之前"));
    try {
        // One character over the limit of 50. The error comes from Set itself, before Update sends
        // anything to the database.
        w.Set(QStringLiteral("名称"), QString(51, QChar(u'矿')));
        FAIL() << "no error";
    } catch (const Db_Error &e) {
        EXPECT_EQ(e.Number, Db_Err_Too_Long);
        EXPECT_EQ(e.Column, "名称");
        EXPECT_EQ(e.Description, "字段“名称”的值太长（最多 50 个字符）");
        EXPECT_FALSE(e.Source.isEmpty());
    }
    w.Set(QStringLiteral("序号"), 5);
    w.Update();
    Recordset r = c.Query(QStringLiteral("SELECT * FROM 登记"));
    ASSERT_EQ(r.Record_Count(), 1);
    EXPECT_EQ(r.Value("备注").toString(), "之前");
    EXPECT_EQ(r.Value("序号").toInt(), 5);
    // The refused value was not kept, cut to length or otherwise, so the new row has Null here.
    EXPECT_TRUE(r.Field("名称").Is_Null());

    // Exactly the column's size is fine.
    Record_Writer again(c, QStringLiteral("登记"), {{QStringLiteral("登记号"), QStringLiteral("3110000082001")}});
    EXPECT_FALSE(again.Is_New());
    again.Set(QStringLiteral("名称"), QString(50, QChar(u'矿')));
    again.Update();
    EXPECT_EQ(c.Scalar(QStringLiteral("SELECT length(名称) FROM 登记")).toInt(), 50);
}

TEST_F(DbTest, TextLengthCountsCharactersAsTheColumnDoes)
{
    // A character outside the BMP is one character to the column's CHECK
    // (two UTF-16 units in memory).
    Connection c = Make_Db();
    QString outside;
    // Thirteen code points from U+20000 upwards take 26 UTF-16 units, so QString::size() is 26
    // while SQLite's length() is 13. A check based on size() would refuse a value that the column
    // accepts.
    for (int i = 0; i < 13; ++i) {
        const char32_t ch = char32_t(0x20000 + i);
        outside += QString::fromUcs4(&ch, 1);
    }
    Column_Info number = c.Columns(QStringLiteral("登记")).first();
    ASSERT_EQ(number.Defined_Size, 13);
    EXPECT_EQ(Checked_Column_Value(number, outside).toString(), outside);
    // No key is given, so 登记号 is not fixed by the writer and can be set like other fields; the
    // write adds the row.
    Record_Writer w(c, QStringLiteral("登记"), {});
    w.Set(QStringLiteral("登记号"), outside);
    w.Update();
    EXPECT_EQ(c.Scalar(QStringLiteral("SELECT length(登记号) FROM 登记")).toInt(), 13);
    const char32_t one = 0x20000;
    // The fourteenth character is over the limit by the column's own count as well.
    EXPECT_THROW(Checked_Column_Value(number, outside + QString::fromUcs4(&one, 1)), Db_Error);
}

TEST_F(DbTest, StoredValueGoesBackWithItsBytesAndStorageClass)
{
    Connection c = Make_Db();
    // Each value is one that Set would change or refuse: text with the bytes 80 and FF, which are
    // not valid UTF-8 there, a blob in a text column, empty text in DOUBLE, a fraction in LONG,
    // and 40000 in INTEGER. SQLite's flexible typing lets them all be stored.
    c.Execute(QStringLiteral("INSERT INTO 登记 (登记号, 名称, 备注, 面积, 序号, 年份) VALUES "
                             "('1', CAST(X'E4B8AD80FF' AS TEXT), X'00FF', '', 130107.5, 40000)"));
    // typeof shows the storage class and hex or quote the exact content, so the comparison does
    // not pass through the layer's own conversion of values. The empty text in 面积 has no bytes to
    // print and shows as just "text".
    const QString dump = QStringLiteral("SELECT typeof(名称) || hex(名称), typeof(备注) || hex(备注), "
                                        "typeof(面积) || hex(面积), typeof(序号) || quote(序号), "
                                        "typeof(年份) || quote(年份) FROM 登记 WHERE 登记号 = ?");
    const auto row = [&](const QString &djh) {
        const Recordset r = c.Query(dump, {djh});
        QStringList out;
        for (int i = 0; i < 5; ++i)
            out << r.Value(i).toString();
        return out;
    };
    const QStringList stored = row(QStringLiteral("1"));
    EXPECT_EQ(stored, QStringList({"textE4B8AD80FF", "blob00FF", "text", "real130107.5", "integer40000"}));
    // Read once and used for both writers below. For 名称 this value has already lost the two
    // invalid bytes.
    const Recordset read = c.Query(QStringLiteral("SELECT * FROM 登记 WHERE 登记号 = '1'"));
    const QStringList columns = {"名称", "备注", "面积", "序号", "年份"};

    // The row found keeps every field handed back as it was read, bytes
    // the value in memory no longer holds included.
    Record_Writer same(c, QStringLiteral("登记"), {{QStringLiteral("登记号"), QStringLiteral("1")}});
    for (const QString &column : columns) {
        same.Set(column, QStringLiteral("7"));  // a pending value the stored one replaces
        same.Set_Stored(column, read.Value(column));
    }
    same.Update();
    EXPECT_EQ(row(QStringLiteral("1")), stored);

    // A row the writer adds takes the values as they are, without the
    // checks and conversions of Set (which would round the real, refuse
    // 40000 for INTEGER and "" for DOUBLE, and make the blob a text).
    Record_Writer added(c, QStringLiteral("登记"), {{QStringLiteral("登记号"), QStringLiteral("2")}});
    for (const QString &column : columns)
        added.Set_Stored(column, read.Value(column));
    added.Update();
    const QStringList copy = row(QStringLiteral("2"));
    // The first field is left out because it does differ. The invalid bytes 80 and FF were each
    // read as U+FFFD, so a new row gets E4B8AD followed by EFBFBD twice, whereas the existing row
    // above kept its original bytes.
    EXPECT_EQ(copy.mid(1), stored.mid(1));
    EXPECT_EQ(copy[0], "textE4B8ADEFBFBDEFBFBD");  // the text as it was read
}

TEST_F(DbTest, TooLongTextInAStatementNamesTheColumn)
{
    Connection c = Make_Db();
    // Here the text goes through plain SQL, with no Record_Writer to check it first. The error
    // must still have the same number, column and wording as the one from Set, for 51 characters
    // against 50 and for 14 against 13.
    const struct {
        const char *sql;
        QVariantList params;
    } cases[] = {
        {"INSERT INTO 登记 (登记号, 名称) VALUES (?, ?)", {"1", QString(51, QChar('x'))}},
        {"INSERT INTO 登记 (登记号) VALUES (?)", {QString(14, QChar('9'))}},
    };
    const char *columns[] = {"名称", "登记号"};
    const char *descriptions[] = {"字段“名称”的值太长（最多 50 个字符）", "字段“登记号”的值太长（最多 13 个字符）"};
    for (int i = 0; i < 2; ++i) {
        try {
            c.Execute(QString::fromUtf8(cases[i].sql), cases[i].params);
            ADD_FAILURE() << cases[i].sql;
        } catch (const Db_Error &e) {
            EXPECT_EQ(e.Number, Db_Err_Too_Long);
            EXPECT_EQ(e.Column, QString::fromUtf8(columns[i]));
            EXPECT_EQ(e.Description, QString::fromUtf8(descriptions[i]));
        }
    }
    // Neither refused statement left a row behind.
    EXPECT_EQ(Count(c, "登记"), 0);
}

TEST_F(DbTest, ValuesFullOfQuotesAndKeywordsAreStoredVerbatim)
{
    Connection c = Make_Db();
    // These hold both kinds of quotes, a statement that would drop the table, LIKE wildcards, each
    // placeholder form SQLite knows, and outer spaces. Any value pasted into SQL or trimmed on the
    // way would come back changed or not at all.
    const QString values[] = {
        QStringLiteral("O'Brien \"矿\""),
        QStringLiteral("x'); DROP TABLE 登记; --"),
        QStringLiteral("a;b;c SELECT * FROM 登记 WHERE 1=1 OR ''=''"),
        QStringLiteral("%_\\ ? ?1 :a @b $c"),
        QStringLiteral("  前后空格  "),
    };
    int n = 0;
    for (const QString &v : values) {
        // The counter is raised here and used unchanged in the queries below, so the keys run from
        // 1 to 5.
        Record_Writer w(c, QStringLiteral("登记"), {{QStringLiteral("登记号"), QString::number(++n)}});
        w.Set(QStringLiteral("备注"), v);
        w.Update();
        EXPECT_EQ(c.Scalar(QStringLiteral("SELECT 备注 FROM 登记 WHERE 登记号 = ?"), {QString::number(n)}), v);
        // Found again by the value itself.
        EXPECT_EQ(c.Scalar(QStringLiteral("SELECT count(*) FROM 登记 WHERE 备注 = ?"), {v}).toInt(), 1);
    }
    EXPECT_TRUE(c.Has_Table(QStringLiteral("登记")));
    EXPECT_EQ(Count(c, "登记"), 5);
}

TEST_F(DbTest, FailedTransactionLeavesTheFileAsItWas)
{
    {
        // The connection lives in its own block so that it is gone before the file is opened
        // again; the second look then sees what is in the file, not this connection's state.
        Connection c = Make_Db();
        c.Execute(QStringLiteral("INSERT INTO 登记 (登记号, 名称) VALUES ('1', '原来')"));
        try {
            // Declared inside the try block, so it is destroyed while the exception leaves the
            // block and the rollback is done before the handler runs. Declared outside, it would
            // still be open at the In_Transaction check.
            Transaction t(c);
            c.Execute(QStringLiteral("UPDATE 登记 SET 名称 = '改了'"));
            c.Execute(QStringLiteral("INSERT INTO 登记 (登记号) VALUES ('2')"));
            // SQLite undoes only the statement that broke the constraint. The UPDATE and the first
            // insert of '2' are undone by the Transaction that never reached Commit.
            c.Execute(QStringLiteral("INSERT INTO 登记 (登记号) VALUES ('2')"));  // duplicate key
            t.Commit();
            FAIL() << "no error";
        } catch (const Db_Error &e) {
            EXPECT_EQ(e.Number, Db_Err_Constraint);
        }
        EXPECT_FALSE(c.In_Transaction());
    }
    Connection again = Connection::Open(Path("a.db"), true);
    EXPECT_EQ(Count(again, "登记"), 1);
    EXPECT_EQ(again.Scalar(QStringLiteral("SELECT 名称 FROM 登记")).toString(), "原来");
}

TEST_F(DbTest, NestedTransactionRollsBackOnlyItsOwnWork)
{
    Connection c = Make_Db();
    Transaction outer(c);
    c.Execute(QStringLiteral("INSERT INTO 登记 (登记号) VALUES ('1')"));
    {
        // Left without Commit, so row '2' is undone at the closing brace, while row '1' still
        // belongs to the outer transaction and is kept by its Commit. That leaves one row.
        Transaction inner(c);
        c.Execute(QStringLiteral("INSERT INTO 登记 (登记号) VALUES ('2')"));
    }
    EXPECT_TRUE(c.In_Transaction());
    outer.Commit();
    EXPECT_FALSE(c.In_Transaction());
    EXPECT_EQ(Count(c, "登记"), 1);
}

TEST_F(DbTest, TwoFilesOpenAndAttachedAtOnce)
{
    Connection a = Make_Db(QStringLiteral("a.db"));
    Connection b = Make_Db(QStringLiteral("b.db"));
    b.Execute(QStringLiteral("INSERT INTO 登记 (登记号, 名称) VALUES ('9', '乙库')"));
    a.Execute(QStringLiteral("INSERT INTO 登记 (登记号, 名称) VALUES ('1', '甲库')"));

    // The last argument asks for a read-only attachment. Reading from src works, and the DELETE
    // further down must fail although the main database stays writable.
    a.Attach(Path("b.db"), QStringLiteral("src"), true);
    EXPECT_EQ(a.Columns(QStringLiteral("src.登记")).size(), 8);
    a.Execute(QStringLiteral("INSERT INTO 登记 (登记号, 名称) SELECT 登记号, 名称 FROM src.登记"));
    EXPECT_THROW(a.Execute(QStringLiteral("DELETE FROM src.登记")), Db_Error);  // attached read-only
    a.Detach(QStringLiteral("src"));

    // Its own row plus the one copied from src; the other file keeps just its row '9', seen
    // through its own connection.
    EXPECT_EQ(Count(a, "登记"), 2);
    EXPECT_EQ(Count(b, "登记"), 1);
    EXPECT_EQ(b.Scalar(QStringLiteral("SELECT 名称 FROM 登记")).toString(), "乙库");
}

TEST_F(DbTest, ForeignOrMissingFilesGiveACleanError)
{
    QFile f(Path("foreign.mdb"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The length is given because the literal contains a zero byte, at which a plain C string
    // would end after 15 characters. Repeated 100 times it makes a file of 5100 bytes.
    f.write(QByteArray("Standard Jet DB\0 not sqlite at all, just some bytes", 51).repeated(100));
    f.close();

    // Writable mode matters as much as read-only: SQLite can create a missing file when opening
    // for writing, so after each attempt the test checks that none has appeared.
    for (bool readOnly : {false, true}) {
        try {
            Connection::Open(Path("foreign.mdb"), readOnly);
            ADD_FAILURE() << "opened a foreign file";
        } catch (const Db_Error &e) {
            EXPECT_EQ(e.Number, Db_Err_Not_Database);
            EXPECT_TRUE(e.Description.contains("不是可识别的数据库格式"));
        }
        EXPECT_THROW(Connection::Open(Path("missing.mdb"), readOnly), Db_Error);
        EXPECT_FALSE(QFile::exists(Path("missing.mdb")));
    }
    Connection a = Make_Db();
    // Attach could create a missing file in the same way, so it is held to the same rule.
    EXPECT_THROW(a.Attach(Path("foreign.mdb"), QStringLiteral("x")), Db_Error);
    EXPECT_THROW(a.Attach(Path("missing.mdb"), QStringLiteral("x")), Db_Error);
    EXPECT_FALSE(QFile::exists(Path("missing.mdb")));
    EXPECT_EQ(Count(a, "登记"), 0);  // the connection still works
}

TEST_F(DbTest, ReadOnlyConnectionRefusesWrites)
{
    // The returned connection is dropped at once; only the file it made is needed.
    Make_Db();
    Connection r = Connection::Open(Path("a.db"), true);
    try {
        r.Execute(QStringLiteral("INSERT INTO 登记 (登记号) VALUES ('1')"));
        FAIL();
    } catch (const Db_Error &e) {
        EXPECT_EQ(e.Number, Db_Err_Read_Only);
    }
}

TEST_F(DbTest, StatementErrorsAreClassified)
{
    Connection c = Make_Db();
    // Both a missing and a surplus parameter count as syntax errors, and so does a second
    // statement after the first, which is refused, not ignored. A missing table has its own
    // number, while a missing column shares the one for syntax.
    const struct {
        const char *sql;
        QVariantList params;
        long number;
    } cases[] = {
        {"SELECT * FROM 没有的表", {}, Db_Err_No_Table},
        {"SELECT 没有的字段 FROM 登记", {}, Db_Err_Syntax},
        {"SELEC * FROM 登记", {}, Db_Err_Syntax},
        {"SELECT * FROM 登记 WHERE 登记号 = ?", {}, Db_Err_Syntax},
        {"SELECT * FROM 登记 WHERE 登记号 = ?", {"1", "2"}, Db_Err_Syntax},
        {"SELECT 1; SELECT 2", {}, Db_Err_Syntax},
    };
    for (const auto &k : cases) {
        try {
            c.Query(QString::fromUtf8(k.sql), k.params);
            ADD_FAILURE() << k.sql;
        } catch (const Db_Error &e) {
            EXPECT_EQ(e.Number, k.number) << k.sql;
            EXPECT_FALSE(e.Description.isEmpty());
        }
    }
    // A closed connection reports a Db_Error on use, like any other failed statement.
    c.Close();
    EXPECT_THROW(c.Query(QStringLiteral("SELECT 1")), Db_Error);
}

TEST_F(DbTest, WriterChecksNumbersBooleansAndDates)
{
    Connection c = Make_Db();
    Record_Writer w(c, QStringLiteral("登记"), {{QStringLiteral("登记号"), QStringLiteral("1")}});
    // The outer spaces are accepted and the number stored is 12.5. Further down, 2.5 is stored as
    // 2 and true as -1.
    w.Set(QStringLiteral("面积"), QStringLiteral(" 12.5 "));
    w.Set(QStringLiteral("序号"), 2.5);  // rounds half to even
    w.Set(QStringLiteral("标识"), true);
    w.Set(QStringLiteral("日期"), QDate(2008, 1, 5));
    // Text after a number, a value beyond 16 bits, month 13 and an unknown column. 面积 and 日期
    // already have good values pending, which must survive the failed Set on the same column.
    const struct {
        const char *column;
        QVariant value;
    } bad[] = {
        {"面积", QStringLiteral("12abc")},
        {"年份", 40000},
        {"日期", QStringLiteral("2008/13/1")},
        {"没有", 1},
    };
    for (const auto &b : bad)
        EXPECT_THROW(w.Set(QString::fromUtf8(b.column), b.value), Db_Error) << b.column;
    w.Update();
    Recordset r = c.Query(QStringLiteral("SELECT * FROM 登记"));
    EXPECT_EQ(r.Value("面积").toDouble(), 12.5);
    EXPECT_EQ(r.Value("序号").toInt(), 2);
    EXPECT_EQ(r.Value("标识").toInt(), -1);
    EXPECT_EQ(r.Value("日期"), QVariant(QDate(2008, 1, 5)));
    // The refused 40000 left nothing to write, so the field stays Null.
    EXPECT_TRUE(r.Field("年份").Is_Null());
    EXPECT_EQ(w.Current(QStringLiteral("面积")).toDouble(), 12.5);

    // The empty value leaves a field as it is; as a parameter it is Null.
    w.Set(QStringLiteral("标识"), Empty_Field_Value());
    w.Update();
    EXPECT_EQ(w.Current(QStringLiteral("标识")).toInt(), -1);
    c.Execute(QStringLiteral("UPDATE 登记 SET 面积 = ?"), {Empty_Field_Value()});
    EXPECT_TRUE(c.Scalar(QStringLiteral("SELECT 面积 FROM 登记")).isNull());
}

TEST_F(DbTest, RecordsetCursorAndFields)
{
    Connection c = Make_Db();
    // With no rows the cursor is at both ends at once. The columns are still known, but asking for
    // a field throws because there is no current row.
    Recordset empty = c.Query(QStringLiteral("SELECT * FROM 登记"));
    EXPECT_TRUE(empty.Eof());
    EXPECT_TRUE(empty.Bof());
    EXPECT_EQ(empty.Record_Count(), 0);
    EXPECT_EQ(empty.Field_Count(), 8);
    EXPECT_THROW(empty.Field("名称"), Db_Error);

    for (int i = 1; i <= 3; ++i)
        c.Execute(QStringLiteral("INSERT INTO 登记 (登记号, 序号) VALUES (?, ?)"), {QString::number(i), i});
    Recordset r = c.Query(QStringLiteral("SELECT 登记号, 序号 FROM 登记 ORDER BY 序号"));
    EXPECT_EQ(r.Record_Count(), 3);
    EXPECT_FALSE(r.Bof());
    r.Move_Next();
    // The clone starts on the first row wherever the original stands: after one Move_Next the
    // original is on 2 and the clone on 1. Moving one does not move the other.
    Recordset clone = r.Clone();
    EXPECT_EQ(clone.Value("序号").toInt(), 1);
    EXPECT_EQ(r.Value("序号").toInt(), 2);
    r.Move_Last();
    EXPECT_EQ(r.Value(1).toInt(), 3);
    r.Move_Next();
    EXPECT_TRUE(r.Eof());
    // A further step past the end must be harmless and leave the cursor at the end.
    r.Move_Next();
    EXPECT_TRUE(r.Eof());
    r.Move_First();
    // One step back from the first row gives Bof, from which Move_First returns to a valid row.
    r.Move_Previous();
    EXPECT_TRUE(r.Bof());
    r.Move_First();
    EXPECT_EQ(r.Field("序号").Name(), "序号");
    EXPECT_EQ(r.Field_Index(QStringLiteral("登记号")), 0);
    try {
        r.Field("没有");
        FAIL();
    } catch (const Db_Error &e) {
        EXPECT_EQ(e.Number, Db_Err_No_Field);
    }
}

TEST_F(DbTest, TablesAndCopies)
{
    Connection c = Make_Db();
    c.Execute(QStringLiteral("CREATE TABLE cb01 (\"表号\" INTEGER)"));
    // The tables come in the order they were created, and the unique index is not listed among
    // them.
    EXPECT_EQ(c.Tables(), QStringList({"登记", "cb01"}));
    // The table was created as cb01: names are matched without regard to case, as SQLite does.
    EXPECT_TRUE(c.Has_Table(QStringLiteral("CB01")));
    EXPECT_FALSE(c.Has_Table(QStringLiteral("查明")));
    EXPECT_THROW(c.Columns(QStringLiteral("查明")), Db_Error);

    c.Execute(QStringLiteral("INSERT INTO 登记 (登记号) VALUES ('1')"));
    // A file already at the destination is replaced.
    QFile old(Path("copy.mdb"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents");
    old.close();
    c.Copy_To(Path("copy.mdb"));
    // Added after the copy was made, so the copy must still hold one row.
    c.Execute(QStringLiteral("INSERT INTO 登记 (登记号) VALUES ('2')"));
    Connection copy = Connection::Open(Path("copy.mdb"));
    EXPECT_EQ(Count(copy, "登记"), 1);
    EXPECT_EQ(copy.Columns(QStringLiteral("登记")).size(), 8);
}

// A copy takes the place of a file whose write was stopped half-way, and of
// a copy stopped half-way under its temporary name: the journals they left
// go, so none is played into the new copy.
TEST_F(DbTest, CopyTakesThePlaceOfFilesLeftByWritesStoppedHalfWay)
{
    Connection c = Make_Db();
    c.Execute(QStringLiteral("INSERT INTO 登记 (登记号) VALUES ('1'), ('2')"));
    // The second name must match the temporary name Copy_To writes under; with another suffix the
    // leftovers of a stopped copy would not be tested.
    const QString target = Path("copy.mdb"), copying = target + ".copying";
    for (const QString &left : {target, copying}) {
        {
            // Closed by the end of this block, before the helper works on the same file. The table
            // of another name makes it clear afterwards whose contents the copy holds.
            Connection other = Connection::Create(left);
            other.Execute(QStringLiteral("CREATE TABLE 其他 (x)"));
            other.Execute(QStringLiteral("INSERT INTO 其他 VALUES (randomblob(3000))"));
        }
        ASSERT_TRUE(Leave_Interrupted_Write(left));
    }
    c.Copy_To(target);
    Connection copy = Connection::Open(target);
    // A stale journal played into the new file would overwrite pages of it, which shows as a
    // failed check, as a wrong row count, or as the interrupted_write table coming back.
    EXPECT_EQ(copy.Scalar(QStringLiteral("PRAGMA integrity_check")).toString(), "ok");
    EXPECT_EQ(Count(copy, "登记"), 2);
    EXPECT_FALSE(copy.Has_Table(QStringLiteral("interrupted_write")));
    // Closed before the listing, so that the directory is judged without an open connection to the
    // copy. Only the source and the copy may remain: no journal and no .copying file.
    copy.Close();
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), (QStringList{"a.db", "copy.mdb"}));
}

TEST_F(DbTest, DatabaseFilesGoWithTheFilesBesideThem)
{
    const QString db = Path("w.mdb");
    EXPECT_EQ(Database_Side_Files(db), (QStringList{db + "-journal", db + "-wal", db + "-shm"}));
    // An ASSERT inside a lambda returns only from the lambda, so the test itself goes on after a
    // file that could not be opened. It also requires the lambda to return void.
    const auto write = [&](const QString &name) {
        QFile f(Path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    };
    // Sorts the names given, or lists the directory when none are given. QDir::System is needed
    // because a link whose target is missing is not listed under Files alone.
    const auto files = [&](QStringList names = {}) {
        if (names.isEmpty())
            names = QDir(dir_.path()).entryList(QDir::Files | QDir::System);
        names.sort();
        return names;
    };
    // Files of another name stay, and so does what a link points to.
    for (const char *name : {"w.mdb2", "w.mdb.kept", "w.mdb-journal.kept", "other.mdb"})
        write(name);
    const QStringList others = files();
    for (const char *name : {"w.mdb", "w.mdb-journal", "w.mdb-wal"})
        write(name);
    // A link in the place of a side file: the link must go while other.mdb, which it points to,
    // stays.
    ASSERT_TRUE(QFile::link(Path("other.mdb"), Path("w.mdb-shm")));
    // Removes the three side files but not the database itself, which is why w.mdb is added to the
    // expected names.
    EXPECT_TRUE(Remove_Database_Side_Files(db));
    EXPECT_EQ(files(), files(others + QStringList{"w.mdb"}));
    ASSERT_TRUE(QFile::link(Path("other.mdb"), Path("w.mdb-wal")));
    // Takes the database and the remaining -wal link together, leaving only the files of other
    // names.
    EXPECT_TRUE(Remove_Database_File(db));
    EXPECT_EQ(files(), others);
    // Nothing there: nothing to do.
    EXPECT_TRUE(Remove_Database_File(db));
    // A link to nothing goes too.
    ASSERT_TRUE(QFile::link(Path("none"), db));
    // QFile::exists follows links and says no for this one, so a removal that asked it first would
    // leave the link behind.
    EXPECT_TRUE(Remove_Database_File(db));
    EXPECT_EQ(files(), others);
}

// The counts the tests of set-based work rest on: every statement run, every
// statement prepared, a text run again from the data layer's cache.
TEST_F(DbTest, StatementCountsCountRunsAndPreparations)
{
    Connection c = Make_Db();
    const QString insert = QStringLiteral("INSERT INTO 登记 (登记号) VALUES (?)");
    // Run once before counting starts, so the insert is already prepared and its later runs add to
    // Run but not to Prepared.
    c.Execute(insert, {"0"});
    const Db_Statement_Counts before = Db_Statements();
    c.Begin();
    for (int i = 1; i <= 5; ++i)
        c.Execute(insert, {QString::number(i)});
    EXPECT_EQ(c.Scalar(QStringLiteral("SELECT count(*) FROM 登记")).toInt(), 6);
    c.For_Each_Row(QStringLiteral("SELECT 登记号 FROM 登记"), {}, [](const Recordset &) {});
    c.Commit();
    const Db_Statement_Counts after = Db_Statements();
    EXPECT_EQ(after.Run - before.Run, 1 + 5 + 1 + 1 + 1);        // BEGIN, the inserts, the count, the walk, COMMIT
    EXPECT_EQ(after.Prepared - before.Prepared, 1 + 1 + 1 + 1);  // all but the insert, prepared before
}

TEST_F(DbTest, SchemaChangesRefreshTheColumnCache)
{
    Connection c = Make_Db();
    // This first call is needed: it lets the column list be cached, so that the second call can
    // show whether the ALTER TABLE made it stale.
    EXPECT_EQ(c.Columns(QStringLiteral("登记")).size(), 8);
    c.Execute(QStringLiteral("ALTER TABLE 登记 ADD COLUMN 新列 TEXT(5)"));
    EXPECT_EQ(c.Columns(QStringLiteral("登记")).size(), 9);
}

// A statement keeps its result columns between runs; a schema changed under
// it, here or by another connection to the file, gives the new columns, and
// columns typed by their values are typed by each result's own values.
TEST_F(DbTest, StatementRunAgainFollowsSchemaChangesAndItsOwnValues)
{
    Connection c = Make_Db();
    c.Execute(QStringLiteral("CREATE TABLE t (a TEXT(5), b LONG)"));
    c.Execute(QStringLiteral("INSERT INTO t VALUES ('x', 7)"));
    const QString all = QStringLiteral("SELECT * FROM t");
    // Runs the text once so that the next run is a repeat. A stale column list would then still
    // report two columns after the ALTER.
    EXPECT_EQ(c.Query(all).Field_Count(), 2);

    c.Execute(QStringLiteral("ALTER TABLE t ADD COLUMN c DOUBLE"));
    Recordset added = c.Query(all);
    ASSERT_EQ(added.Field_Count(), 3);
    EXPECT_EQ(added.Columns()[2].Name, "c");
    EXPECT_EQ(added.Columns()[2].Type, 5);
    EXPECT_TRUE(added.Value("c").isNull());

    // The change is made through another connection, so this one cannot learn of it from its own
    // statements. The columns swap places and types, which would show if old names or types were
    // laid over the new rows.
    Connection other = Connection::Open(Path("a.db"));
    other.Execute_Script(QStringLiteral("DROP TABLE t; CREATE TABLE t (b TEXT(9), a LONG);"
                                        "INSERT INTO t VALUES ('y', 8), ('z', 9);"));
    other.Close();
    Recordset remade = c.Query(all);
    ASSERT_EQ(remade.Field_Count(), 2);
    EXPECT_EQ(remade.Columns()[0].Name, "b");
    EXPECT_EQ(remade.Columns()[0].Defined_Size, 9);
    EXPECT_EQ(remade.Record_Count(), 2);
    remade.Move_Last();
    EXPECT_EQ(remade.Value("a").toInt(), 9);
    EXPECT_EQ(remade.Value(0).toString(), "z");

    // The largest a is now 9. Adding 1 gives the integer 10, type 3, and adding 0.5 gives 9.5,
    // type 5, from the same SQL text with different parameters.
    const QString expression = QStringLiteral("SELECT max(a) + ? AS m FROM t");
    const Recordset whole = c.Query(expression, {1});
    const Recordset real = c.Query(expression, {0.5});
    EXPECT_EQ(whole.Columns()[0].Type, 3);
    EXPECT_EQ(real.Columns()[0].Type, 5);
    EXPECT_EQ(whole.Columns()[0].Type, 3);  // the earlier result keeps its own
    EXPECT_EQ(whole.Value(0).toInt(), 10);
}

// A walk over rows gives each row as the query would hold it (values,
// types, Null and empty text), one at a time, and lets the same statement
// run again while it walks; the page cache size is set in KiB.
TEST_F(DbTest, WalkingRowsGivesWhatAQueryHoldsOneRowAtATime)
{
    Connection c = Make_Db();
    c.Execute(QStringLiteral("INSERT INTO 登记 (登记号, 名称, 备注, 面积, 序号, 日期) VALUES "
                             "('3001', '甲', '', 1.5, 7, '2008-01-02'), ('3002', NULL, 'x', NULL, 8, NULL)"));
    const QString sql =
        QStringLiteral("SELECT 登记号, 名称, 备注, 面积, 序号, 日期, 1 + 1 AS n FROM 登记 ORDER BY 登记号");
    const Recordset whole = c.Query(sql);
    // A separate copy serves as the moving cursor, stepped once for each row the walk delivers.
    Recordset expected = whole;
    expected.Move_First();
    int rows = 0;
    c.For_Each_Row(sql, {}, [&](const Recordset &row) {
        ASSERT_FALSE(expected.Eof());
        // The callback gets a recordset holding just the current row, not the whole result.
        EXPECT_EQ(row.Record_Count(), 1);
        ASSERT_EQ(row.Field_Count(), expected.Field_Count());
        for (int i = 0; i < row.Field_Count(); ++i) {
            EXPECT_EQ(row.Columns()[i].Type, expected.Columns()[i].Type) << i;
            EXPECT_EQ(row.Value(i), expected.Value(i)) << i;
            EXPECT_EQ(row.Value(i).isNull(), expected.Value(i).isNull()) << i;
        }
        // The same text run meanwhile does not disturb the walk.
        EXPECT_EQ(c.Query(sql).Record_Count(), 2);
        expected.Move_Next();
        ++rows;
    });
    // Needed because the checks inside the callback prove nothing if it is not called often
    // enough.
    EXPECT_EQ(rows, 2);
    int none = 0;
    c.For_Each_Row(QStringLiteral("SELECT * FROM 登记 WHERE 登记号 = ?"), {QStringLiteral("9")},
                   [&](const Recordset &) { ++none; });
    EXPECT_EQ(none, 0);
    // A bad statement throws from the walk itself, as it does from a query.
    EXPECT_THROW(c.For_Each_Row(QStringLiteral("SELECT nothing FROM 登记"), {}, [](const Recordset &) {}), Db_Error);

    c.Set_Cache_Kib(65536);
    EXPECT_EQ(c.Cache_Kib(), 65536);
}

// A walk reads a value only when it is asked for and tells an empty text
// from the stored value alone: whichever columns were read on the rows
// before, each row gives its own values as the query holds them, and an
// emptiness told without reading is the value's.
TEST_F(DbTest, WalkingRowsReadsEachValueFromItsOwnRow)
{
    Connection c = Make_Db();
    // These are SQL literals, not values: they are put into the statement text so that NULL,
    // numbers, blobs and quoted texts each arrive with their own storage class. The same literal
    // goes into five columns, where affinity may change it. The position in the list becomes 登记号.
    const QStringList stored = {"NULL", "''", "'x'", "0", "1.5", "X''", "X'00'", "'  '", "'2008-01-02'", "'长'", "-7"};
    for (int r = 0; r < stored.size(); ++r) {
        const QString v = stored[r];
        c.Execute(
            QStringLiteral("INSERT INTO 登记 (登记号, 名称, 备注, 面积, 序号, 日期) VALUES (?, %1, %1, %1, %1, %1)")
                .arg(v),
            {QString::number(r)});
    }
    // The last column has no declared type: it takes its type from the
    // first row, as a query's does.
    const QString sql =
        QStringLiteral("SELECT 名称, 备注, 面积, 序号, 日期, 登记号, 名称 || '' AS k FROM 登记 ORDER BY rowid");
    const Recordset whole = c.Query(sql);
    // Each pass shifts which fields are skipped, so over three passes every field is skipped once
    // and read twice. For row 0, column 0 the skip falls in pass 0; for row 0, column 1 it falls
    // in pass 2.
    for (int pass = 0; pass < 3; ++pass) {
        Recordset expected = whole;
        expected.Move_First();
        int r = 0;
        c.For_Each_Row(sql, {}, [&](const Recordset &row) {
            for (int i = 0; i < row.Field_Count(); ++i) {
                if ((r + i + pass) % 3 == 0)
                    continue;  // not read on this row
                const QVariant &want = expected.Value(i);
                // Null and a zero-length text count as empty. The text of two spaces and the
                // number 0 do not.
                const bool wantEmpty =
                    want.isNull() || (want.metaType().id() == QMetaType::QString && want.toString().isEmpty());
                // Must be asked before Value: once the value has been read, no answer is given any
                // more, as checked below. No answer is also allowed here, but an answer that is
                // given must be right.
                const std::optional<bool> told = row.Stored_Empty(i);
                if (told) {
                    EXPECT_EQ(*told, wantEmpty) << stored[r].toStdString() << " column " << i;
                }
                EXPECT_EQ(row.Value(i), want) << stored[r].toStdString() << " column " << i;
                // Checked apart from the value because QVariant can treat numbers of different
                // types as equal.
                EXPECT_EQ(row.Value(i).metaType(), want.metaType()) << stored[r].toStdString() << " column " << i;
                EXPECT_FALSE(row.Stored_Empty(i).has_value()) << "asked again after reading";
            }
            // The first row is NULL, so the type of this untyped column is settled there and must
            // not change when later rows hold text.
            EXPECT_EQ(row.Columns()[6].Type, whole.Columns()[6].Type);
            expected.Move_Next();
            ++r;
        });
        EXPECT_EQ(r, stored.size());
    }
    // The emptiness of rows held by a query is never told from storage.
    EXPECT_FALSE(whole.Stored_Empty(0).has_value());
}
