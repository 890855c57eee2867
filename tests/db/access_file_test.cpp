// Reading Access files through converted SQLite copies.
#include "db/access_file.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/qstring_print.h"

namespace {

QString Fixture(const char *name) { return QStringLiteral(QUARNEL_SOURCE_DIR "/tests/fixtures/access/") + QLatin1String(name); }
QString Monitor_Fixture() { return Fixture("Monitor.mdb"); }

// Offsets in Monitor.mdb (pages of 4096 bytes): the stored row counts of
// the catalog (MSysObjects, page 2) and of Monitor_Authenticate (page 15).
constexpr int Monitor_Catalog_Count = 2 * 4096 + 16;
constexpr int Monitor_Table_Count = 15 * 4096 + 16;
// The type byte of the column LinePassword in the table's definition.
constexpr int Monitor_Password_Type = 61553;
// A property record of a catalog entry's properties (the catalog's
// LvProp column): its length, then its type.
constexpr int Monitor_Property_Record = 108578 + 4 + 130;

QByteArray With_Int(QByteArray bytes, int at, quint32 value, int size = 4)
{
    for (int i = 0; i < size; ++i) bytes[at + i] = char((value >> (8 * i)) & 0xff);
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
        for (const char *value : row) expected += (value ? QString::fromLatin1(value) : QStringLiteral("<Null>")) + QLatin1Char('|');
        expected += QLatin1Char('\n');
    }
    EXPECT_EQ(Contents(out), expected);
    QStringList names;
    for (const Column_Info &c : Connection::Open(out, true).Columns(QStringLiteral("Table1"))) names << c.Name;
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
        {"catalog count one more than its rows", With_Int(whole, Monitor_Catalog_Count, 20)},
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

TEST_F(AccessFileTest, Jet3TextIsReadInTheCodePageItsTextShows)
{
    // charsetGBK.mdb names code page 1252 in its header, and its text is
    // GBK. The same file with its names and text changed to Chinese names
    // or to Western text (all in place, of the same byte lengths).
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
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.bytes.size(), file.size());
        const QString source = Write(QStringLiteral("jet3.mdb"), c.bytes);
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

TEST_F(AccessFileTest, ReplicationIdIsWrittenInTheStandardForm)
{
    // LinePassword made a replication ID: its 16 stored bytes are the
    // UTF-16 of "12345678".
    const QString source = Write(QStringLiteral("repid.mdb"), With_Int(Read_All(Monitor_Fixture()), Monitor_Password_Type, 15, 1));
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
    const Stall_Seconds_For_Test stall(2);
    for (const bool complaining : {false, true}) {
        SCOPED_TRACE(complaining ? "complaining" : "growing");
        const QByteArray bytes = Looping_File(complaining);
        const QString source = Write(QStringLiteral("looping.mdb"), bytes);
        const QString out = Path(QStringLiteral("looping.sqlite"));
        int calls = 0;
        try {
            Convert_Access_File(source, out, [&](qint64, qint64) {
                ++calls;
                return true;
            });
            ADD_FAILURE() << "converted";
        } catch (const Db_Error &e) {
            EXPECT_TRUE(e.Description.startsWith(Access_Unreadable_Text(source))) << e.Description.toStdString();
            EXPECT_TRUE(e.Description.contains(QStringLiteral("停滞"))) << e.Description.toStdString();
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
        if (!number) continue;
        // "pid (name) state ppid ...": the name can hold spaces and brackets.
        const QByteArray stat = Read_All(QStringLiteral("/proc/%1/stat").arg(pid));
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toInt() == parent) children << pid;
    }
    return children;
}

// Where a process's error output goes ("pipe:[inode]" for a pipe).
QString Error_Output_Of(pid_t pid)
{
    char target[256] = {};
    const ssize_t n = ::readlink(QStringLiteral("/proc/%1/fd/2").arg(pid).toLatin1().constData(), target, sizeof target - 1);
    return n > 0 ? QString::fromLatin1(target, n) : QString();
}

// What a process's limit says (the "Soft Limit" column of /proc/PID/limits).
QString Limit_Of(pid_t pid, const QString &name)
{
    for (const QByteArray &line : Read_All(QStringLiteral("/proc/%1/limits").arg(pid)).split('\n'))
        if (line.startsWith(name.toLatin1())) return QString::fromLatin1(line.mid(26)).simplified().section(QLatin1Char(' '), 0, 0);
    return {};
}

TEST_F(AccessFileTest, ReadingChildIsBoundedAndEndsWithTheProgramThatStartedIt)
{
    const QString source = Write(QStringLiteral("looping.mdb"), Looping_File(false));
    const QString out = Path(QStringLiteral("looping.sqlite"));
    // The reading child, orphaned when its program is killed, comes to this
    // process, which can then wait for it.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const pid_t program = ::fork();
    if (program == 0) {
        try {
            Convert_Access_File(source, out);
        } catch (...) {
        }
        ::_exit(0);
    }
    ASSERT_GT(program, 0);

    // The program's reading child, and its bounds once it has taken them:
    // its complaints go to the program, not to a file, and its memory and
    // file sizes are limited.
    pid_t reader = 0;
    for (int wait = 0; wait < 200 && !reader; ++wait) {
        const QList<pid_t> children = Children_Of(program);
        if (children.size() == 1)
            reader = children[0];
        else
            ::usleep(50000);
    }
    EXPECT_GT(reader, 0);
    if (reader > 0) {
        bool complaintsToProgram = false;
        for (int wait = 0; wait < 200 && !complaintsToProgram; ++wait) {
            const QString output = Error_Output_Of(reader);
            complaintsToProgram = output.startsWith(QStringLiteral("pipe:")) && output != Error_Output_Of(program);
            if (!complaintsToProgram) ::usleep(50000);
        }
        EXPECT_TRUE(complaintsToProgram) << Error_Output_Of(reader).toStdString();
        EXPECT_NE(Limit_Of(reader, QStringLiteral("Max address space")), "unlimited");
        EXPECT_NE(Limit_Of(reader, QStringLiteral("Max file size")), "unlimited");
        EXPECT_EQ(Limit_Of(reader, QStringLiteral("Max core file size")), "0");
    }

    ::kill(program, SIGKILL);
    ::waitpid(program, nullptr, 0);
    // The reading child ends with it: this process reaps it.
    bool ended = reader <= 0;
    for (int wait = 0; wait < 200 && !ended; ++wait) {
        if (::waitpid(reader, nullptr, WNOHANG) == reader)
            ended = true;
        else
            ::usleep(50000);
    }
    if (!ended) {
        ::kill(reader, SIGKILL);
        ::waitpid(reader, nullptr, 0);
    }
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    EXPECT_TRUE(ended) << "the reading child runs on";
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral(".part")));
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
