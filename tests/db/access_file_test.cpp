// Reading Access files through converted SQLite copies.
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <utility>

#include "db/access_file.h"
#include "support/qstring_print.h"

namespace {

QString Fixture(const char *name)
{
    return QStringLiteral(QUARNEL_SOURCE_DIR "/tests/fixtures/access/") + QLatin1String(name);
}
QString Monitor_Fixture() { return Fixture("Monitor.mdb"); }

// Offsets in Monitor.mdb (pages of 4096 bytes): the stored row counts of
// the catalog (MSysObjects, page 2) and of Monitor_Authenticate (page 15).
constexpr int Monitor_Catalog_Count = 2 * 4096 + 16;
constexpr int Monitor_Table_Count = 15 * 4096 + 16;
// Pages of Monitor.mdb: the catalog's one data page; the page holding the
// usage maps of the catalog and the other system tables; the one data page
// of Monitor_Authenticate, and the page holding its usage map.
constexpr int Monitor_Catalog_Data_Page = 14;
constexpr int Monitor_System_Maps_Page = 6;
constexpr int Monitor_Table_Data_Page = 17;
constexpr int Monitor_Table_Map_Page = 16;
// overflowTestV2000.mdb: the stored row count of Table1 (its definition on
// page 24), whose 7 rows lie on pages 27, 28 (one row) and 31.
constexpr int Overflow_Table_Count = 24 * 4096 + 16;
constexpr int Overflow_One_Row_Page = 28;
// charsetGBK.mdb (Jet 3, pages of 2048 bytes): the stored row count of
// table1 (its definition on page 29); the catalog's one data page; the
// page holding the usage maps of the catalog and the other system tables.
constexpr int Gbk_Table_Count = 29 * 2048 + 12;
constexpr int Gbk_Catalog_Data_Page = 18;
constexpr int Gbk_System_Maps_Page = 6;
// The type byte of the column LinePassword in the table's definition.
constexpr int Monitor_Password_Type = 61553;
// A property record of a catalog entry's properties (the catalog's
// LvProp column): its length, then its type.
constexpr int Monitor_Property_Record = 108578 + 4 + 130;

QByteArray With_Int(QByteArray bytes, int at, quint32 value, int size = 4)
{
    for (int i = 0; i < size; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xff);
    return bytes;
}

int Page_Size(const QByteArray &file) { return file[0x14] == 0 ? 2048 : 4096; }

QByteArray With_Page_Zeroed(QByteArray bytes, int page)
{
    const int size = Page_Size(bytes);
    bytes.replace(page * size, size, QByteArray(size, 0));
    return bytes;
}

// The first row of a data page with its bitmap cleared: the usage map it
// holds (type 0: the type byte, the first page's number, then one bit a
// page) names no page, the page itself left sound.
QByteArray With_First_Map_Cleared(QByteArray bytes, int page)
{
    const int size = Page_Size(bytes);
    const int offsets = page * size + (size == 2048 ? 10 : 14);  // the row offsets follow the row count
    const int start = page * size + ((quint8(bytes[offsets]) | quint8(bytes[offsets + 1]) << 8) & 0x1fff);
    const int end = (page + 1) * size;  // the first row ends the page
    if (bytes[start] != 0)
        ADD_FAILURE() << "not a map of type 0";
    bytes.replace(start + 5, end - start - 5, QByteArray(end - start - 5, 0));
    return bytes;
}

// The header of a Jet 3 file naming another code page. The header is
// enciphered with a fixed key stream, so the stored bytes change as the
// plain ones do.
QByteArray With_Jet3_Code_Page(QByteArray bytes, quint16 from, quint16 to)
{
    bytes[0x3c] = char(bytes[0x3c] ^ ((from ^ to) & 0xff));
    bytes[0x3d] = char(bytes[0x3d] ^ ((from ^ to) >> 8));
    return bytes;
}

// Every table of a converted copy, row after row in stored order, Null
// apart from "".
QString Contents(const QString &sqlite)
{
    Connection db = Connection::Open(sqlite, true);
    QString text;
    for (const QString &table : db.Tables()) {
        text += table + QLatin1Char('\n');
        Recordset rs = db.Query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(Sql_Name(table)));
        for (; !rs.Eof(); rs.Move_Next()) {
            for (int i = 0; i < rs.Field_Count(); ++i)
                text += (rs.Value(i).isNull() ? QStringLiteral("<Null>") : rs.Value(i).toString()) + QLatin1Char('|');
            text += QLatin1Char('\n');
        }
    }
    return text;
}

QByteArray Read_All(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class AccessFileTest : public ::testing::Test {
protected:
    QString Path(const QString &name) const { return dir_.filePath(name); }

    QString Write(const QString &name, const QByteArray &bytes) const
    {
        QFile f(Path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }

    // A writable copy of the fixture, optionally with bytes changed.
    QString Monitor_Copy(const QString &name, const QList<QPair<int, char>> &patches = {}) const
    {
        QByteArray bytes = Read_All(Monitor_Fixture());
        for (const auto &p : patches)
            bytes[p.first] = p.second;
        return Write(name, bytes);
    }

    QTemporaryDir dir_;
};

TEST_F(AccessFileTest, ConvertsEveryColumnAndValueOfTheFixture)
{
    const QString source = Monitor_Copy(QStringLiteral("Monitor.mdb"));
    const QByteArray before = Read_All(source);
    const QDateTime modified = QFileInfo(source).lastModified();
    const QString out = Path(QStringLiteral("monitor.sqlite"));

    qint64 lastDone = -1, lastTotal = -1;
    Convert_Access_File(source, out, [&](qint64 done, qint64 total) {
        lastDone = done;
        lastTotal = total;
        return true;
    });
    EXPECT_EQ(lastDone, 1);
    EXPECT_EQ(lastTotal, 1);

    // The Access file is only read.
    EXPECT_EQ(Read_All(source), before);
    EXPECT_EQ(QFileInfo(source).lastModified(), modified);

    Connection db = Connection::Open(out, true);
    EXPECT_EQ(db.Tables(), QStringList{QStringLiteral("Monitor_Authenticate")});
    const QList<QPair<QString, QString>> expected = {
        {"ID", "LONG"},
        {"LineNumber", "DECIMAL(18,0)"},
        {"LinePassword", "TEXT(8)"},
        {"LineSpeed", "DECIMAL(18,0)"},
        {"EMail_Address", "TEXT(50)"},
        {"Graph_Day", "BOOLEAN"},
        {"Graph_Week", "BOOLEAN"},
        {"Graph_Month", "BOOLEAN"},
        {"Graph_Year", "BOOLEAN"},
        {"Graph_EMail", "BOOLEAN"},
        {"LastVisit", "DATETIME"},
        {"Comment", "TEXT(255)"},
    };
    const QList<Column_Info> columns = db.Columns(QStringLiteral("Monitor_Authenticate"));
    ASSERT_EQ(columns.size(), expected.size());
    for (int i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(columns[i].Name, expected[i].first);
        EXPECT_EQ(columns[i].Declared_Type, expected[i].second) << columns[i].Name.toStdString();
    }
    EXPECT_EQ(columns[2].Type, Ado_VarWChar);
    EXPECT_EQ(columns[2].Defined_Size, 8);
    EXPECT_EQ(columns[5].Type, Ado_Boolean);
    EXPECT_EQ(columns[10].Type, Ado_Date);

    const Recordset rs = db.Query(QStringLiteral(
        "SELECT ID, typeof(ID), LineNumber, typeof(LineNumber), LinePassword, LineSpeed, EMail_Address, Graph_Day, "
        "Graph_Week, Graph_Month, Graph_Year, Graph_EMail, LastVisit, Comment, typeof(LastVisit) "
        "FROM Monitor_Authenticate"));
    ASSERT_EQ(rs.Record_Count(), 1);
    EXPECT_EQ(rs.Value(0).toLongLong(), 1);
    EXPECT_EQ(rs.Value(1).toString(), "integer");
    EXPECT_EQ(rs.Value(2).toLongLong(), 1234567890LL);
    EXPECT_EQ(rs.Value(3).toString(), "integer");
    EXPECT_EQ(rs.Value(4).toString(), "12345678");
    EXPECT_EQ(rs.Value(5).toLongLong(), 33600);
    EXPECT_EQ(rs.Value(6).toString(), "nobody@sunnyline.co.za");
    for (int i = 7; i <= 10; ++i)
        EXPECT_EQ(rs.Value(i).toInt(), -1) << i;
    EXPECT_EQ(rs.Value(11).toInt(), 0);
    EXPECT_EQ(rs.Value(12).toDateTime(), QDateTime(QDate(2000, 6, 17), QTime(20, 36, 24)));
    EXPECT_EQ(rs.Value(13).toString(), "Example Circuit Added For Monitor Example To Potential New Clients");
    EXPECT_EQ(rs.Value(14).toString(), "text");
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral(".part")));
}

TEST_F(AccessFileTest, NullStaysNullAndYesNoComesFromTheSameMask)
{
    // The row's null mask is its last two bytes: clearing a column's bit makes
    // it Null (for a yes/no column: No).
    const int mask = 73726;
    const QString source = Monitor_Copy(QStringLiteral("nulls.mdb"), {{mask, char(0xfb)}, {mask + 1, char(0x04)}});
    const QString out = Path(QStringLiteral("nulls.sqlite"));
    Convert_Access_File(source, out);
    Connection db = Connection::Open(out, true);
    const Recordset rs = db.Query(QStringLiteral(
        "SELECT LinePassword IS NULL, Comment IS NULL, EMail_Address, Graph_Year, LastVisit FROM Monitor_Authenticate"));
    EXPECT_EQ(rs.Value(0).toInt(), 1);
    EXPECT_EQ(rs.Value(1).toInt(), 1);
    EXPECT_EQ(rs.Value(2).toString(), "nobody@sunnyline.co.za");
    EXPECT_EQ(rs.Value(3).toInt(), 0);
    EXPECT_EQ(rs.Value(4).toDateTime(), QDateTime(QDate(2000, 6, 17), QTime(20, 36, 24)));
}

TEST_F(AccessFileTest, RowsWrittenBeforeLaterColumnsHaveThoseColumnsNull)
{
    // Table1's rows were written while it had fewer columns (and data2,
    // since deleted): each stores only the columns it had.
    const QString out = Path(QStringLiteral("overflow.sqlite"));
    Convert_Access_File(Fixture("overflowTestV2000.mdb"), out);
    const QList<QList<const char *>> rows = {
        {"row1col1", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {"row2col1", "row2col3", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {"row4col1", "row4col2", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {nullptr, "row6col2", "row6col3", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {"row7col1", nullptr, nullptr, nullptr, nullptr, "row7col7", nullptr, nullptr, nullptr},
        {nullptr, "row3col3", nullptr, nullptr, nullptr, nullptr, nullptr, "row3col9", nullptr},
        {nullptr, "row5col2", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    QString expected = QStringLiteral("Table1\n");
    for (const auto &row : rows) {
        for (const char *value : row)
            expected += (value ? QString::fromLatin1(value) : QStringLiteral("<Null>")) + QLatin1Char('|');
        expected += QLatin1Char('\n');
    }
    EXPECT_EQ(Contents(out), expected);
    QStringList names;
    for (const Column_Info &c : Connection::Open(out, true).Columns(QStringLiteral("Table1")))
        names << c.Name;
    EXPECT_EQ(names.join(QLatin1Char(',')), "data1,data3,data4,data5,data6,data7,data8,data9,data10");
}

TEST_F(AccessFileTest, StaleRowCountsAreNoLoss)
{
    // A file closed uncleanly can keep a row count that is off: the rows
    // there are are read, all of them.
    const QByteArray whole = Read_All(Monitor_Fixture());
    const QString wholeOut = Path(QStringLiteral("whole.sqlite"));
    Convert_Access_File(Monitor_Fixture(), wholeOut);
    const QString expected = Contents(wholeOut);
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"table count lower than its rows", With_Int(whole, Monitor_Table_Count, 0)},
        {"catalog count one less than its rows", With_Int(whole, Monitor_Catalog_Count, 18)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = Path(QStringLiteral("stale.sqlite"));
        QFile::remove(out);
        Convert_Access_File(Write(QStringLiteral("stale.mdb"), c.bytes), out);
        EXPECT_EQ(Contents(out), expected);
    }
}

TEST_F(AccessFileTest, ACountAboveTheRowsOfSoundPagesIsPutToTheQuestion)
{
    // Every page of the table is its own and sound, and the stored count is
    // higher than the rows there: a count Access left stale when rows were
    // deleted, or rows lost inside a sound page. The copy is kept only on
    // the question's word; without a question the file is refused.
    const QByteArray overflow = Read_All(Fixture("overflowTestV2000.mdb"));
    const QByteArray monitor = Read_All(Monitor_Fixture());
    const QByteArray gbk = Read_All(Fixture("charsetGBK.mdb"));
    const struct {
        const char *name;
        QByteArray whole, counted;
        Access_Row_Shortfall shortfall;
    } cases[] = {
        {"a table", overflow, With_Int(overflow, Overflow_Table_Count, 9), {QStringLiteral("Table1"), 9, 7}},
        {"the catalog", monitor, With_Int(monitor, Monitor_Catalog_Count, 20), {QStringLiteral("MSysObjects"), 20, 19}},
        {"a table of a Jet 3 file", gbk, With_Int(gbk, Gbk_Table_Count, 3), {QStringLiteral("table1"), 3, 1}},
    };
    enum Answer { Yes, No, None };
    for (const auto &c : cases) {
        const QString wholeOut = Path(QStringLiteral("whole.sqlite"));
        QFile::remove(wholeOut);
        Convert_Access_File(Write(QStringLiteral("whole.mdb"), c.whole), wholeOut);
        const QString expected = Contents(wholeOut);
        for (const Answer answer : {Yes, No, None}) {
            SCOPED_TRACE(std::string(c.name) + " answered " + std::to_string(answer));
            const QString source = Write(QStringLiteral("counted.mdb"), c.counted);
            const QString out = Path(QStringLiteral("counted.sqlite"));
            QFile::remove(out);
            QList<QList<Access_Row_Shortfall>> asked;
            const Access_Shortfall_Question question = [&](const QString &path,
                                                           const QList<Access_Row_Shortfall> &shortfalls) {
                EXPECT_EQ(path, source);
                asked << shortfalls;
                return answer == Yes;
            };
            try {
                Convert_Access_File(source, out, {}, answer == None ? Access_Shortfall_Question() : question);
                EXPECT_EQ(answer, Yes) << "converted";
                EXPECT_EQ(Contents(out), expected);
            } catch (const Db_Error &e) {
                EXPECT_NE(answer, Yes) << e.Description.toStdString();
                EXPECT_TRUE(e.Description.contains(QDir::toNativeSeparators(source))) << e.Description.toStdString();
                if (answer == None) {
                    EXPECT_EQ(e.Description,
                              Access_Unreadable_Text(source) + QLatin1Char('\n') + Access_Shortfall_Text(c.shortfall));
                }
                EXPECT_FALSE(QFileInfo::exists(out));
            }
            if (answer != None) {
                ASSERT_EQ(asked.size(), 1);
                ASSERT_EQ(asked[0].size(), 1);
                EXPECT_EQ(asked[0][0].Table, c.shortfall.Table);
                EXPECT_EQ(asked[0][0].Counted, c.shortfall.Counted);
                EXPECT_EQ(asked[0][0].Read, c.shortfall.Read);
            }
            EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral(".part")));
            EXPECT_EQ(Read_All(source), c.counted);
        }
    }
    EXPECT_EQ(Access_Shortfall_Text({QStringLiteral("data"), 479, 477}),
              QStringLiteral("表“data”应有 479 条记录，读出 477 条。"));
}

TEST_F(AccessFileTest, APageOfTheCatalogOrATableThatIsNotItsOwnRefusesTheFile)
{
    // A page its usage map names that is not a data page of the table (a
    // page of zeros here), or a map whose own page is not a data page: the
    // reader passes over such pages without a word, so the copy would lack
    // tables or rows. Refused, whatever the counts say and without a
    // question: a stale count is asked about only when every page is sound.
    const QByteArray monitor = Read_All(Monitor_Fixture());
    const QByteArray overflow = Read_All(Fixture("overflowTestV2000.mdb"));
    const QByteArray gbk = Read_All(Fixture("charsetGBK.mdb"));
    const QString catalog = QStringLiteral("表的目录已损坏。");
    const struct {
        const char *name;
        QByteArray bytes;
        QString reason;
    } cases[] = {
        {"the catalog's data page zeroed", With_Page_Zeroed(monitor, Monitor_Catalog_Data_Page), catalog},
        {"the catalog's data page of a Jet 3 file zeroed", With_Page_Zeroed(gbk, Gbk_Catalog_Data_Page), catalog},
        {"the page of the catalog's usage map zeroed", With_Page_Zeroed(monitor, Monitor_System_Maps_Page), catalog},
        {"the page of a Jet 3 catalog's usage map zeroed", With_Page_Zeroed(gbk, Gbk_System_Maps_Page), catalog},
        // The map's page sound, the map naming no page: the catalog gives no row.
        {"the catalog's usage map cleared", With_First_Map_Cleared(monitor, Monitor_System_Maps_Page), catalog},
        {"a table's data page zeroed", With_Page_Zeroed(monitor, Monitor_Table_Data_Page),
         QStringLiteral("表“Monitor_Authenticate”的数据页已损坏。")},
        {"the page of a table's usage map zeroed", With_Page_Zeroed(monitor, Monitor_Table_Map_Page),
         QStringLiteral("表“Monitor_Authenticate”的数据页已损坏。")},
        {"a table's data page zeroed and its count lowered to the rows left",
         With_Int(With_Page_Zeroed(overflow, Overflow_One_Row_Page), Overflow_Table_Count, 6),
         QStringLiteral("表“Table1”的数据页已损坏。")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = Write(QStringLiteral("damaged.mdb"), c.bytes);
        const QString out = Path(QStringLiteral("damaged.sqlite"));
        int asked = 0;
        try {
            Convert_Access_File(source, out, {}, [&](const QString &, const QList<Access_Row_Shortfall> &) {
                ++asked;
                return true;
            });
            ADD_FAILURE() << "converted: " << Contents(out).toStdString();
            QFile::remove(out);
        } catch (const Db_Error &e) {
            EXPECT_EQ(e.Description, Access_Unreadable_Text(source) + QLatin1Char('\n') + c.reason);
        }
        EXPECT_EQ(asked, 0);
        EXPECT_FALSE(QFileInfo::exists(out));
        EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral(".part")));
        EXPECT_EQ(Read_All(source), c.bytes);
    }
}

TEST_F(AccessFileTest, Jet3TextIsReadInTheCodePageItsTextShows)
{
    // charsetGBK.mdb names code page 1252 in its header, and its text is
    // GBK. The same file with its names and text changed to Chinese names
    // or to Western text (all in place, of the same byte lengths), each
    // also with a header that names no code page.
    const QByteArray file = Read_All(Fixture("charsetGBK.mdb"));
    QStringEncoder gbk("GBK"), western("windows-1252");
    const auto changed = [&](QStringEncoder &code, const char *table, const char *column, const char *value) {
        QByteArray bytes = file;
        const auto encoded = [&](const char *text) { return QByteArray(code.encode(QString::fromUtf8(text))); };
        bytes.replace("table1", encoded(table));
        bytes.replace("field1", encoded(column));
        bytes.replace("GBK\xb1\xe0\xc2\xeb", encoded(value));
        return bytes;
    };
    const struct {
        const char *name;
        QByteArray bytes;
        const char *table, *column, *value;
    } cases[] = {
        {"GBK text", file, "table1", "field1", "GBK编码"},
        {"GBK names", changed(gbk, "储量表", "登记号", "ABCDEFG"), "储量表", "登记号", "ABCDEFG"},
        {"Western names and text", changed(western, "Städte", "México", "Umsätze"), "Städte", "México", "Umsätze"},
    };
    for (const auto &c : cases) {
        for (const quint16 codePage : {1252, 0}) {
            SCOPED_TRACE(c.name + std::string(" under code page ") + std::to_string(codePage));
            ASSERT_EQ(c.bytes.size(), file.size());
            const QString source = Write(QStringLiteral("jet3.mdb"), With_Jet3_Code_Page(c.bytes, 1252, codePage));
            ASSERT_EQ(Access_File_Format(source), Access_Format::Jet3);
            const QString out = Path(QStringLiteral("jet3.sqlite"));
            QFile::remove(out);
            Convert_Access_File(source, out);
            Connection db = Connection::Open(out, true);
            const QString table = QString::fromUtf8(c.table), column = QString::fromUtf8(c.column);
            EXPECT_EQ(db.Tables(), QStringList{table});
            const QList<Column_Info> columns = db.Columns(table);
            ASSERT_EQ(columns.size(), 2);
            EXPECT_EQ(columns[1].Name, column);
            EXPECT_EQ(db.Scalar(QStringLiteral("SELECT %1 FROM %2").arg(Sql_Name(column), Sql_Name(table))).toString(),
                      QString::fromUtf8(c.value));
        }
    }
}

TEST_F(AccessFileTest, ReplicationIdIsWrittenInTheStandardForm)
{
    // LinePassword made a replication ID: its 16 stored bytes are the
    // UTF-16 of "12345678".
    const QString source =
        Write(QStringLiteral("repid.mdb"), With_Int(Read_All(Monitor_Fixture()), Monitor_Password_Type, 15, 1));
    const QString out = Path(QStringLiteral("repid.sqlite"));
    Convert_Access_File(source, out);
    Connection db = Connection::Open(out, true);
    EXPECT_EQ(db.Columns(QStringLiteral("Monitor_Authenticate"))[2].Declared_Type, "TEXT(38)");
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT LinePassword FROM Monitor_Authenticate")).toString(),
              "{00320031-0033-0034-3500-360037003800}");
}

TEST_F(AccessFileTest, HeaderTellsAnAccessFile)
{
    EXPECT_EQ(Access_File_Format(Monitor_Fixture()), Access_Format::Jet4);
    Connection::Create(Path(QStringLiteral("own.mdb"))).Execute(QStringLiteral("CREATE TABLE t (a)"));
    EXPECT_EQ(Access_File_Format(Path(QStringLiteral("own.mdb"))), Access_Format::None);
    EXPECT_FALSE(Is_Access_File(Path(QStringLiteral("missing.mdb"))));
    QByteArray jet3 = Read_All(Monitor_Fixture()).left(4096);
    jet3[0x14] = 0;
    EXPECT_EQ(Access_File_Format(Write(QStringLiteral("jet3.mdb"), jet3)), Access_Format::Jet3);
    QByteArray ace = Read_All(Monitor_Fixture());
    ace.replace(4, 16, QByteArray("Standard ACE DB\0", 16));
    EXPECT_EQ(Access_File_Format(Write(QStringLiteral("new.accdb"), ace)), Access_Format::Ace);
    EXPECT_TRUE(Is_Access_File(Path(QStringLiteral("new.accdb"))));
}

TEST_F(AccessFileTest, UnreadableFilesAreNamedAndLeaveNoOutput)
{
    const QByteArray whole = Read_All(Monitor_Fixture());
    QByteArray random(64 * 1024, 0);
    QRandomGenerator gen(28);
    for (auto &b : random)
        b = char(gen.bounded(256));
    QByteArray ace = whole;
    ace.replace(4, 16, QByteArray("Standard ACE DB\0", 16));
    // Bytes of the row's data page overwritten so that the reader itself
    // crashes on them.
    QByteArray crashing = whole;
    for (const auto &[at, value] : std::initializer_list<std::pair<int, int>>{{63072, 0xf5},
                                                                              {63693, 0x91},
                                                                              {64997, 0x28},
                                                                              {61495, 0x63},
                                                                              {65125, 0x3a},
                                                                              {62023, 0x15},
                                                                              {63811, 0x8c},
                                                                              {63721, 0x70},
                                                                              {65400, 0x76},
                                                                              {62217, 0x0e},
                                                                              {63312, 0x01},
                                                                              {65025, 0x9f}})
        crashing[at] = char(value);
    QByteArray scrambledCatalog = whole;  // the catalog's table definition page overwritten
    for (int i = 2 * 4096; i < 3 * 4096; ++i)
        scrambledCatalog[i] = char(gen.bounded(256));

    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"half.mdb", whole.left(whole.size() / 2 + 100)},
        {"two_pages.mdb", whole.left(2 * 4096)},
        {"header_only.mdb", whole.left(100)},
        {"random.mdb", random},
        {"empty.mdb", QByteArray()},
        {"new.accdb", ace},
        {"catalog.mdb", scrambledCatalog},
        {"crashing.mdb", crashing},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = Write(QString::fromLatin1(c.name), c.bytes);
        const QString out = Path(QStringLiteral("out.sqlite"));
        try {
            Convert_Access_File(source, out);
            ADD_FAILURE() << "converted";
        } catch (const Db_Error &e) {
            EXPECT_TRUE(e.Description.contains(QDir::toNativeSeparators(source))) << e.Description.toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(out));
        EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral(".part")));
        EXPECT_EQ(Read_All(source), c.bytes);
    }

    // A copy made earlier stays as it was when a new conversion fails.
    const QString kept = Path(QStringLiteral("kept.sqlite"));
    Convert_Access_File(Monitor_Copy(QStringLiteral("good.mdb")), kept);
    const QByteArray keptBytes = Read_All(kept);
    EXPECT_THROW(Convert_Access_File(Path(QStringLiteral("random.mdb")), kept), Db_Error);
    EXPECT_EQ(Read_All(kept), keptBytes);
}

TEST_F(AccessFileTest, TruncatedAtAnyPageIsRefusedOrReadWhole)
{
    // Every length of whole pages short of the file: a clear failure, never
    // a copy that silently lacks the rows of the pages cut off. A file whose
    // cut-off pages hold nothing it needs is read whole. Monitor.mdb needs
    // its last pages; a stale row count (lower than the rows) does not hide
    // their loss.
    const QByteArray monitor = Read_All(Monitor_Fixture());
    const struct {
        const char *name;
        QByteArray whole;
        int page;
        bool needsEveryPage;
    } files[] = {
        {"Monitor.mdb", monitor, 4096, true},
        {"Monitor.mdb with a stale count", With_Int(monitor, Monitor_Table_Count, 0), 4096, true},
        {"overflowTestV2000.mdb", Read_All(Fixture("overflowTestV2000.mdb")), 4096, false},
        {"charsetGBK.mdb", Read_All(Fixture("charsetGBK.mdb")), 2048, false},
    };
    for (const auto &file : files) {
        const QString wholeOut = Path(QStringLiteral("whole.sqlite"));
        QFile::remove(wholeOut);
        Convert_Access_File(Write(QStringLiteral("whole.mdb"), file.whole), wholeOut);
        const QString expected = Contents(wholeOut);
        for (int pages = 1; pages * file.page < file.whole.size(); ++pages) {
            SCOPED_TRACE(QStringLiteral("%1 cut to %2 pages").arg(QLatin1String(file.name)).arg(pages).toStdString());
            const QString source = Write(QStringLiteral("cut.mdb"), file.whole.left(pages * file.page));
            const QString out = Path(QStringLiteral("cut.sqlite"));
            try {
                Convert_Access_File(source, out);
                EXPECT_FALSE(file.needsEveryPage) << "converted";
                EXPECT_EQ(Contents(out), expected);
                QFile::remove(out);
            } catch (const Db_Error &e) {
                EXPECT_TRUE(e.Description.contains(QStringLiteral("cut.mdb")));
                EXPECT_FALSE(QFileInfo::exists(out));
            }
            EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral(".part")));
        }
    }
}

// A file that sends the reader into an endless loop: one property record of
// a catalog entry given the length 0, so that libmdb reads it again and
// again, growing its memory; with a type it does not know it complains
// about it each time instead.
QByteArray Looping_File(bool complaining)
{
    QByteArray bytes = With_Int(Read_All(Monitor_Fixture()), Monitor_Property_Record, 0);
    return complaining ? With_Int(bytes, Monitor_Property_Record + 4, 0x99, 2) : bytes;
}

struct Stall_Seconds_For_Test {
    explicit Stall_Seconds_For_Test(int seconds) { Set_Access_Stall_Seconds(seconds); }
    ~Stall_Seconds_For_Test() { Set_Access_Stall_Seconds(15); }
};

TEST_F(AccessFileTest, ReadingThatMakesNoProgressIsGivenUpAsDamaged)
{
    // A reading that complains without end can only be given up as stalled.
    // One that grows is given up as stalled or ends at its memory bound,
    // whichever comes first (on an idle machine the bound can): either way
    // the file is named as damaged, in bounded time, and nothing is left.
    const Stall_Seconds_For_Test stall(2);
    for (const bool complaining : {false, true}) {
        SCOPED_TRACE(complaining ? "complaining" : "growing");
        const QByteArray bytes = Looping_File(complaining);
        const QString source = Write(QStringLiteral("looping.mdb"), bytes);
        const QString out = Path(QStringLiteral("looping.sqlite"));
        // Gives the conversion up if it runs on far beyond both ends (the
        // message then says it was cancelled, failing the test): the bound
        // of the time is what is tested, not its length.
        QElapsedTimer clock;
        clock.start();
        int calls = 0;
        try {
            Convert_Access_File(source, out, [&](qint64, qint64) {
                ++calls;
                return clock.elapsed() < 60000;
            });
            ADD_FAILURE() << "converted";
        } catch (const Db_Error &e) {
            EXPECT_TRUE(e.Description.startsWith(Access_Unreadable_Text(source))) << e.Description.toStdString();
            if (complaining) {
                EXPECT_TRUE(e.Description.contains(QStringLiteral("停滞"))) << e.Description.toStdString();
            }
        }
        EXPECT_GT(calls, 0);
        EXPECT_FALSE(QFileInfo::exists(out));
        EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral(".part")));
        EXPECT_EQ(Read_All(source), bytes);
    }
}

// The processes whose parent is `parent`.
QList<pid_t> Children_Of(pid_t parent)
{
    QList<pid_t> children;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        // "pid (name) state ppid ...": the name can hold spaces and brackets.
        const QByteArray stat = Read_All(QStringLiteral("/proc/%1/stat").arg(pid));
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toInt() == parent)
            children << pid;
    }
    return children;
}

// Where a process's error output goes ("pipe:[inode]" for a pipe).
QString Error_Output_Of(pid_t pid)
{
    char target[256] = {};
    const ssize_t n =
        ::readlink(QStringLiteral("/proc/%1/fd/2").arg(pid).toLatin1().constData(), target, sizeof target - 1);
    return n > 0 ? QString::fromLatin1(target, n) : QString();
}

// What a process's limit says (the "Soft Limit" column of /proc/PID/limits).
QString Limit_Of(pid_t pid, const QString &name)
{
    for (const QByteArray &line : Read_All(QStringLiteral("/proc/%1/limits").arg(pid)).split('\n'))
        if (line.startsWith(name.toLatin1()))
            return QString::fromLatin1(line.mid(26)).simplified().section(QLatin1Char(' '), 0, 0);
    return {};
}

// How many bytes a process has written so far.
qint64 Written_By(pid_t pid)
{
    for (const QByteArray &line : Read_All(QStringLiteral("/proc/%1/io").arg(pid)).split('\n'))
        if (line.startsWith("wchar:"))
            return line.mid(6).trimmed().toLongLong();
    return 0;
}

// Whether a process is asleep ("S" in /proc/PID/stat).
bool Sleeping(pid_t pid)
{
    const QByteArray stat = Read_All(QStringLiteral("/proc/%1/stat").arg(pid));
    return stat.mid(stat.lastIndexOf(')') + 2, 1) == "S";
}

// Waits until `done` holds, checking every 10 ms; false when it has not
// after a minute (something that never comes: the things waited for take
// milliseconds).
bool Wait_Until(const std::function<bool()> &done)
{
    for (int i = 0; i < 6000; ++i) {
        if (done())
            return true;
        ::usleep(10000);
    }
    return done();
}

TEST_F(AccessFileTest, ReadingChildIsBoundedAndEndsWithTheProgramThatStartedIt)
{
    // The reading child complains without end, writing without pause, and
    // never grows nor ends by itself: the program's stall time is set
    // beyond the test. So each step below waits for a state that stays,
    // and no pause of this process can change what it sees.
    const Stall_Seconds_For_Test stall(24 * 3600);
    const QByteArray bytes = Looping_File(true);
    const QString source = Write(QStringLiteral("looping.mdb"), bytes);
    const QString out = Path(QStringLiteral("looping.sqlite"));
    const QString part = out + QStringLiteral(".part");
    // The reading child, orphaned when its program is killed, comes to this
    // process, which can then wait for it.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    struct Not_Reaper {
        ~Not_Reaper() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
    } notReaper;

    // The child learns of its program's death from the signal sent to it
    // then, or first from a write into the pipes the program no longer
    // reads: killed many times, it removes its part file every time. Every
    // other time the program is stopped first, so that the child waits in
    // a write into a full pipe when the program dies: that write fails
    // before the signal comes.
    for (int round = 0; round < 10; ++round) {
        const bool stopped = round % 2 == 1;
        SCOPED_TRACE("round " + std::to_string(round) + (stopped ? ", stopped first" : ""));
        const pid_t program = ::fork();
        if (program == 0) {
            try {
                Convert_Access_File(source, out);
            } catch (...) {
            }
            ::_exit(0);
        }
        ASSERT_GT(program, 0);

        // The program's reading child, its bounds taken and its part file
        // made, writing its complaints: they go to the program, not to a
        // file, and its memory and file sizes are limited.
        pid_t reader = 0;
        EXPECT_TRUE(Wait_Until([&] {
            const QList<pid_t> children = Children_Of(program);
            reader = children.size() == 1 ? children[0] : 0;
            return reader > 0;
        }));
        const auto complaintsToProgram = [&] {
            const QString output = Error_Output_Of(reader);
            return output.startsWith(QStringLiteral("pipe:")) && output != Error_Output_Of(program);
        };
        if (reader > 0) {
            EXPECT_TRUE(Wait_Until([&] { return QFileInfo::exists(part) && Written_By(reader) > (1 << 20); }));
            EXPECT_TRUE(complaintsToProgram()) << Error_Output_Of(reader).toStdString();
            EXPECT_NE(Limit_Of(reader, QStringLiteral("Max address space")), "unlimited");
            EXPECT_NE(Limit_Of(reader, QStringLiteral("Max file size")), "unlimited");
            EXPECT_EQ(Limit_Of(reader, QStringLiteral("Max core file size")), "0");
        }

        if (stopped && reader > 0) {
            ::kill(program, SIGSTOP);
            qint64 written = -1;
            EXPECT_TRUE(Wait_Until([&] {
                const qint64 before = std::exchange(written, Written_By(reader));
                return Sleeping(reader) && written == before;
            }));
        }
        ::kill(program, SIGKILL);
        ::waitpid(program, nullptr, 0);
        // The reading child ends with it: this process reaps it.
        const bool ended = reader <= 0 || Wait_Until([&] { return ::waitpid(reader, nullptr, WNOHANG) == reader; });
        if (!ended) {
            ::kill(reader, SIGKILL);
            ::waitpid(reader, nullptr, 0);
        }
        EXPECT_TRUE(ended) << "the reading child runs on";
        EXPECT_FALSE(QFileInfo::exists(out));
        EXPECT_FALSE(QFileInfo::exists(part));
        QFile::remove(part);
        if (HasFailure())
            break;
    }
    EXPECT_EQ(Read_All(source), bytes);
}

// The program a process runs (its /proc/PID/exe).
QString Executable_Of(pid_t pid) { return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath(); }

TEST_F(AccessFileTest, ReadingRunsInTheReaderProgramStartedAfresh)
{
    // The reading runs in the reader program, in a process group of its
    // own, never in a copy of this threaded process (such a copy could wait
    // for ever on a lock another thread held when it was made). The reading
    // complains without end and the stall time is beyond the test, so the
    // reader runs until the conversion is given up below, once it is seen;
    // giving it up ends the reader.
    const Stall_Seconds_For_Test stall(24 * 3600);
    const QByteArray bytes = Looping_File(true);
    const QString source = Write(QStringLiteral("looping.mdb"), bytes);
    const QString out = Path(QStringLiteral("looping.sqlite"));
    const QString reader = QFileInfo(Access_Reader_Path()).canonicalFilePath();
    ASSERT_FALSE(reader.isEmpty()) << Access_Reader_Path().toStdString();
    pid_t seen = 0, group = 0;
    QElapsedTimer clock;
    clock.start();
    try {
        Convert_Access_File(source, out, [&](qint64, qint64) {
            for (const pid_t child : Children_Of(::getpid()))
                if (Executable_Of(child) == reader) {
                    seen = child;
                    group = ::getpgid(child);
                }
            // Given up also if the reader never shows (the message then
            // says so), far beyond the milliseconds its start takes.
            return seen == 0 && clock.elapsed() < 60000;
        });
        ADD_FAILURE() << "converted";
    } catch (const Db_Error &e) {
        EXPECT_EQ(e.Description, QStringLiteral("Access 数据库“%1”的转换已取消。").arg(source));
    }
    EXPECT_GT(seen, 0) << "the reading did not run in " << reader.toStdString();
    EXPECT_EQ(group, seen);
    EXPECT_NE(group, ::getpgrp());
    EXPECT_FALSE(Children_Of(::getpid()).contains(seen)) << "the reader runs on";
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral(".part")));
    EXPECT_EQ(Read_All(source), bytes);
}

TEST_F(AccessFileTest, WithoutItsReaderProgramTheConversionSaysWhy)
{
    // A reader program missing from its folder, or one that cannot be run:
    // the message names the program looked for, nothing is written, and
    // the file is not called damaged.
    struct Reader_Folder_For_Test {
        explicit Reader_Folder_For_Test(const QString &folder) { Set_Access_Reader_Folder(folder); }
        ~Reader_Folder_For_Test() { Set_Access_Reader_Folder(QStringLiteral(QUARNEL_PROGRAM_DIR)); }
    };
    const QString source = Monitor_Copy(QStringLiteral("Monitor.mdb"));
    const QString empty = Path(QStringLiteral("empty"));
    const QString unrunnable = Path(QStringLiteral("unrunnable"));
    ASSERT_TRUE(QDir().mkpath(empty));
    ASSERT_TRUE(QDir().mkpath(unrunnable));
    const QString notAProgram = Write(QStringLiteral("unrunnable/quarnel-access-reader"), "not a program");
    ASSERT_TRUE(QFile::setPermissions(notAProgram, QFile::ReadOwner | QFile::WriteOwner));
    const struct {
        const char *name;
        QString folder, message;
    } cases[] = {
        {"missing", empty,
         QStringLiteral("无法启动 Access 数据库的转换：找不到读取 Access 数据库的程序“%1/quarnel-access-reader”。")
             .arg(empty)},
        {"not runnable", unrunnable,
         QStringLiteral("无法启动 Access 数据库的转换：无法运行程序“%1”。").arg(notAProgram)},
    };
    const QString out = Path(QStringLiteral("out.sqlite"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Reader_Folder_For_Test folder(c.folder);
        EXPECT_EQ(Access_Reader_Path(), c.folder + QStringLiteral("/quarnel-access-reader"));
        try {
            Convert_Access_File(source, out);
            ADD_FAILURE() << "converted";
        } catch (const Db_Error &e) {
            EXPECT_EQ(e.Description, c.message);
        }
        EXPECT_FALSE(QFileInfo::exists(out));
        EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral(".part")));
    }
    EXPECT_EQ(Read_All(source), Read_All(Monitor_Fixture()));
    // The reader in its place again, the file converts.
    Convert_Access_File(source, out);
    EXPECT_EQ(Connection::Open(out, true).Tables(), QStringList{QStringLiteral("Monitor_Authenticate")});
}

TEST_F(AccessFileTest, ReadableDatabaseSharesOneTemporaryCopyWhileOpen)
{
    const QString source = Monitor_Copy(QStringLiteral("shared.mdb"));
    Connection a = Open_Readable_Database(source);
    Connection b = Open_Readable_Database(source);
    const QString copy = a.Path();
    EXPECT_NE(copy, source);
    EXPECT_EQ(b.Path(), copy);
    EXPECT_TRUE(a.Read_Only());
    EXPECT_EQ(a.Scalar(QStringLiteral("SELECT count(*) FROM Monitor_Authenticate")).toInt(), 1);
    a.Close();
    EXPECT_TRUE(QFileInfo::exists(copy));
    b.Close();
    EXPECT_FALSE(QFileInfo::exists(copy));

    // A SQLite file is opened as it is.
    Connection::Create(Path(QStringLiteral("own.mdb"))).Execute(QStringLiteral("CREATE TABLE t (a)"));
    EXPECT_EQ(Open_Readable_Database(Path(QStringLiteral("own.mdb"))).Path(), Path(QStringLiteral("own.mdb")));
    EXPECT_THROW(Open_Readable_Database(Write(QStringLiteral("bad.mdb"), Read_All(Monitor_Fixture()).left(5000))),
                 Db_Error);
}

TEST_F(AccessFileTest, CachedCopyIsMadeAgainOnlyWhenTheFileChanges)
{
    const QString source = Monitor_Copy(QStringLiteral("tjk.mdb"));
    const QString cache = Path(QStringLiteral("cache"));
    int conversions = 0;
    Set_Access_Progress_Maker([&](const QString &) {
        ++conversions;
        return Access_Progress();
    });
    QString first;
    {
        Connection c = Open_Cached_Copy(source, cache);
        first = c.Path();
        EXPECT_TRUE(first.startsWith(cache));
        EXPECT_EQ(c.Scalar(QStringLiteral("SELECT ID FROM Monitor_Authenticate")).toInt(), 1);
    }
    EXPECT_EQ(Open_Cached_Copy(source, cache).Path(), first);
    EXPECT_EQ(conversions, 1);

    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QFileInfo(source).lastModified().addSecs(60), QFileDevice::FileModificationTime));
    f.close();
    const QString second = Open_Cached_Copy(source, cache).Path();
    EXPECT_NE(second, first);
    EXPECT_EQ(conversions, 2);
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_EQ(QDir(cache).entryList(QDir::Files).size(), 1);
    Set_Access_Progress_Maker({});
}

}  // namespace
