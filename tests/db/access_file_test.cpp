// Reading Access files through converted SQLite copies.
#include "db/access_file.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/qstring_print.h"

namespace {

QString Monitor_Fixture() { return QStringLiteral(QUARNEL_SOURCE_DIR "/tests/fixtures/access/Monitor.mdb"); }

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
        for (const auto &p : patches) bytes[p.first] = p.second;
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
        {"ID", "LONG"},           {"LineNumber", "DECIMAL(18,0)"}, {"LinePassword", "TEXT(8)"},
        {"LineSpeed", "DECIMAL(18,0)"}, {"EMail_Address", "TEXT(50)"}, {"Graph_Day", "BOOLEAN"},
        {"Graph_Week", "BOOLEAN"}, {"Graph_Month", "BOOLEAN"},     {"Graph_Year", "BOOLEAN"},
        {"Graph_EMail", "BOOLEAN"}, {"LastVisit", "DATETIME"},      {"Comment", "TEXT(255)"},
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
    for (int i = 7; i <= 10; ++i) EXPECT_EQ(rs.Value(i).toInt(), -1) << i;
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
    for (auto &b : random) b = char(gen.bounded(256));
    QByteArray ace = whole;
    ace.replace(4, 16, QByteArray("Standard ACE DB\0", 16));
    // Bytes of the row's data page overwritten so that the reader itself
    // crashes on them.
    QByteArray crashing = whole;
    for (const auto &[at, value] : std::initializer_list<std::pair<int, int>>{
             {63072, 0xf5}, {63693, 0x91}, {64997, 0x28}, {61495, 0x63}, {65125, 0x3a}, {62023, 0x15},
             {63811, 0x8c}, {63721, 0x70}, {65400, 0x76}, {62217, 0x0e}, {63312, 0x01}, {65025, 0x9f}})
        crashing[at] = char(value);
    QByteArray scrambledCatalog = whole;  // the catalog's table definition page overwritten
    for (int i = 2 * 4096; i < 3 * 4096; ++i) scrambledCatalog[i] = char(gen.bounded(256));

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

TEST_F(AccessFileTest, TruncatedAtAnyPageIsRefused)
{
    // Every length of whole pages short of the file: a clear failure, never
    // a copy that silently lacks the rows of the pages cut off.
    const QByteArray whole = Read_All(Monitor_Fixture());
    for (int pages = 1; pages * 4096 < whole.size(); ++pages) {
        SCOPED_TRACE(pages);
        const QString source = Write(QStringLiteral("cut.mdb"), whole.left(pages * 4096));
        const QString out = Path(QStringLiteral("cut.sqlite"));
        try {
            Convert_Access_File(source, out);
            ADD_FAILURE() << "converted";
        } catch (const Db_Error &e) {
            EXPECT_TRUE(e.Description.contains(QStringLiteral("cut.mdb")));
        }
        EXPECT_FALSE(QFileInfo::exists(out));
    }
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

} // namespace
