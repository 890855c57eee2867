// A file the user brings is only read: whatever state it is in, reading it
// for an import, a check or the statistics leaves its bytes, its size, its
// modification time and the files beside it as they were.
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>

#include <functional>

#include "checking/page_check.h"
#include "checking/page_check_dialog.h"
#include "checking/sql_check.h"
#include "common/program_folder.h"
#include "db/access_file.h"
#include "export/xml_dialogs.h"
#include "export/xml_exchange.h"
#include "import/import_all.h"
#include "import/import_source.h"
#include "import_source_fixture.h"
#include "records/dj_check.h"
#include "services/globals.h"

namespace {

const QString Source_Djh = QStringLiteral("1110101062001");

struct Look {
    QByteArray hash;
    qint64 size = 0;
    QDateTime modified;
    QStringList folder;  // every file in the file's folder
    bool operator==(const Look &) const = default;
};

Look Look_At(const QString &path)
{
    Look l;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        l.hash = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    const QFileInfo info(path);
    l.size = info.size();
    l.modified = info.lastModified();
    l.folder = info.absoluteDir().entryList(QDir::Files | QDir::Hidden, QDir::Name);
    return l;
}

void PrintTo(const Look &l, std::ostream *os)
{
    *os << l.size << " bytes, " << l.modified.toString(Qt::ISODateWithMs).toStdString() << ", ["
        << l.folder.join(QLatin1Char(' ')).toStdString() << "]";
}

// The states a brought file comes in. A read-only folder (the user's CD, a
// share) binds only a user other than root; run as root the folder's case
// still shows that nothing is made beside the file.
enum class State { Rollback_Journal, Wal, Read_Only_Folder, Wal_In_Read_Only_Folder, Hot_Journal };

bool Is_Wal(State s) { return s == State::Wal || s == State::Wal_In_Read_Only_Folder; }
bool In_Read_Only_Folder(State s) { return s == State::Read_Only_Folder || s == State::Wal_In_Read_Only_Folder; }

const char *Name_Of(State s)
{
    switch (s) {
    case State::Rollback_Journal: return "rollback journal";
    case State::Wal: return "WAL";
    case State::Read_Only_Folder: return "read-only folder";
    case State::Wal_In_Read_Only_Folder: return "WAL in a read-only folder";
    case State::Hot_Journal: return "journal of a crashed writer beside it";
    }
    return "";
}

class BroughtFileTest : public ImportTest {
protected:
    // A registration database from the template in a folder of its own,
    // holding one registration of each kind the paths need and the
    // statistics tables, put into `state`.
    QString Make_File(State state)
    {
        const QString folder = Path(QStringLiteral("user"));
        Allow_Writing(folder);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("/source.mdb");
        EXPECT_TRUE(QFile::copy(Template_File(), path));
        QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
        {
            Connection c = Connection::Open(path);
            Add_Reg(c, Source_Djh, QStringLiteral("源"), QStringLiteral("查明"));
            Add_Reg(c, QStringLiteral("3110101062001"));
            c.Execute_Script(QStringLiteral("CREATE TABLE KCL_KS (KQBH TEXT, DJFLBH INTEGER, ND INTEGER);"
                                            "INSERT INTO KCL_KS VALUES ('K1', 2001, 2006)"));
            if (Is_Wal(state))
                c.Execute(QStringLiteral("PRAGMA journal_mode=WAL"));
            c.Close();
        }
        if (state == State::Hot_Journal) {
            // The file and its journal as a writer left them when it stopped
            // in the middle of a transaction.
            const QString writing = folder + QStringLiteral("/writing.mdb");
            QFile::rename(path, writing);
            Connection w = Connection::Open(writing);
            w.Execute(QStringLiteral("PRAGMA cache_size=1"));
            w.Begin();
            w.Execute(QStringLiteral("UPDATE 登记 SET 填表人 = '改'"));
            w.Execute(QStringLiteral("CREATE TABLE 半途 (x)"));
            EXPECT_TRUE(QFile::copy(writing, path));
            EXPECT_TRUE(QFile::copy(writing + QStringLiteral("-journal"), path + QStringLiteral("-journal")));
            w.Rollback();
            w.Close();
            QFile::remove(writing);
        }
        if (In_Read_Only_Folder(state))
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
        return path;
    }

    static void Allow_Writing(const QString &folder)
    {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void SetUp() override
    {
        ImportTest::SetUp();
        // Converted copies of the statistics database go to a cache of this test's own.
        previousCache_ = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", Path(QStringLiteral("cache")).toUtf8());
    }

    void TearDown() override
    {
        if (previousCache_.isEmpty())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", previousCache_);
        Allow_Writing(Path(QStringLiteral("user")));
        ImportTest::TearDown();
    }

    QByteArray previousCache_;

public:
    static bool Import_All(const QString &path)
    {
        DataImportAll d;
        d.Text1()->setText(path);
        d.Option1(1)->setChecked(true);
        d.Command2_Click(0);
        return Djh(*DB_Conn, QStringLiteral("登记")).contains(Source_Djh);
    }

    static bool Open_Source(Import_Kind kind, const QString &path)
    {
        Connection source;
        if (!Accept_Source_File(kind, path, source))
            return false;
        const bool read = Count(source, QStringLiteral("停办")) == 1 && Count(source, QStringLiteral("登记")) == 2;
        source.Close();
        return read;
    }

    bool Page_Check(const QString &path)
    {
        Connection checked;
        try {
            checked = Open_Readable_Database(path);
        } catch (const Db_Error &) {
            return false;
        }
        Check_Result_Writer out;
        if (!out.Open(Path(QStringLiteral("check.txt"))))
            return false;
        Page_Checker(checked, out).Run_All_Pages();
        checked.Close();
        return out.Close();
    }

    static bool Statistics(const QString &path)
    {
        TJK_Path = QFileInfo(path).absolutePath();
        TJK_File = QFileInfo(path).fileName();
        const qint16 found = Check_Tjk_Mine(QStringLiteral("3110101062001"), QStringLiteral("K1"), QStringLiteral("1"));
        TJK_Path.clear();
        TJK_File.clear();
        return found == Tjk_Mine_Found;
    }
};

// Each path that reads a file the user brings, true when it read the data.
using Operation = std::function<bool(BroughtFileTest &, const QString &)>;
const std::pair<const char *, Operation> Operations[] = {
    {"import of all records", [](BroughtFileTest &, const QString &p) { return BroughtFileTest::Import_All(p); }},
    {"import by number",
     [](BroughtFileTest &, const QString &p) { return BroughtFileTest::Open_Source(Import_Kind::By_Number, p); }},
    {"import by region",
     [](BroughtFileTest &, const QString &p) { return BroughtFileTest::Open_Source(Import_Kind::By_Region, p); }},
    {"page check", [](BroughtFileTest &t, const QString &p) { return t.Page_Check(p); }},
    {"statistics database", [](BroughtFileTest &, const QString &p) { return BroughtFileTest::Statistics(p); }},
};

TEST_F(BroughtFileTest, ReadingItInAnyStateLeavesItAndItsFolderAsTheyWere)
{
    for (const State state : {State::Rollback_Journal, State::Wal, State::Read_Only_Folder,
                              State::Wal_In_Read_Only_Folder, State::Hot_Journal}) {
        for (const auto &[name, operation] : Operations) {
            SCOPED_TRACE(std::string(name) + ", " + Name_Of(state));
            for (const char *t : {"登记", "停办", "报告", "质量", "资源储量", "坐标", "查明", "占用", "压覆"})
                DB_Conn->Execute(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)));
            MsgBox_Test::Clear();
            const QString path = Make_File(state);
            const Look before = Look_At(path);
            const bool read = operation(*this, path);
            EXPECT_EQ(Look_At(path), before);
            // A half-done write is refused, never played into the file.
            EXPECT_EQ(read, state != State::Hot_Journal);
        }
    }
}

// An Access file is read through a converted copy elsewhere.
TEST_F(BroughtFileTest, AnAccessFileIsLeftAsItWas)
{
    const QString folder = Path(QStringLiteral("user"));
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/Monitor.mdb");
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUARNEL_SOURCE_DIR "/tests/fixtures/access/Monitor.mdb"), path));
    const Look before = Look_At(path);
    for (const auto &[name, operation] : Operations) {
        SCOPED_TRACE(name);
        operation(*this, path);
        EXPECT_EQ(Look_At(path), before);
    }
}

// The journal is one SQLite would play back into the file: opened to be
// read, the file is refused with a word on why; opened by a writer, it is
// rolled back.
TEST_F(BroughtFileTest, AFileLeftHalfWrittenIsRefusedNotRolledBack)
{
    const QString path = Make_File(State::Hot_Journal);
    const Look before = Look_At(path);
    for (const bool attach : {false, true}) {
        try {
            if (attach)
                DB_Conn->Attach_Untouched(path, QStringLiteral("brought"));
            else
                Connection::Open_Untouched(path);
            ADD_FAILURE() << "opened";
        } catch (const Db_Error &e) {
            EXPECT_TRUE(e.Description.contains(QStringLiteral("上次写入没有完成"))) << e.Description.toStdString();
        }
        EXPECT_EQ(Look_At(path), before);
    }
    Connection writer = Connection::Open(path);
    EXPECT_EQ(writer.Scalar(QStringLiteral("SELECT count(*) FROM 登记 WHERE 填表人 = '改'")).toInt(), 0);
    writer.Close();
    EXPECT_NE(Look_At(path).folder, before.folder);
}

// The exchange file is read from where it lies, a read-only folder too.
TEST_F(BroughtFileTest, TheXmlImportLeavesTheExchangeFileAsItWas)
{
    const QString djh = QStringLiteral("3110101062001");
    Add_Reg(*DB_Conn, djh);
    const QString folder = Path(QStringLiteral("user"));
    QDir().mkpath(folder);
    QString file = folder + QStringLiteral("/reg.xml"), number = djh, result = QStringLiteral("1");
    exporttoxml(nullptr, DB_Full_Path(), Program_Folder(), Xml_Db_Kind, Xml_System_Code, file, Path("key.sys"),
                Path("value.sys"), Xml_Tables, Xml_Query, number, Xml_Header(djh), result);
    ASSERT_EQ(result, QStringLiteral("1")) << Xml_Last_Error().toStdString();
    for (const char *t : {"登记", "停办", "报告", "质量", "资源储量", "坐标"})
        DB_Conn->Execute(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    const Look before = Look_At(file);
    xmlimport(nullptr, DB_Full_Path(), Program_Folder(), Xml_Db_Kind, Xml_System_Code, file, Path("key.sys"),
              Path("value.sys"), Xml_Tables, Xml_Key, result);
    EXPECT_EQ(result, QStringLiteral("1")) << Xml_Last_Error().toStdString();
    EXPECT_EQ(Djh(*DB_Conn, QStringLiteral("质量")), (QStringList{djh, djh}));
    EXPECT_EQ(Look_At(file), before);
}

// The check of the open database reads the file through a read-only
// attachment beside the program's own connection on it.
TEST_F(BroughtFileTest, TheSqlCheckLeavesTheCheckedDatabaseAsItWas)
{
    for (const State state : {State::Rollback_Journal, State::Wal, State::Read_Only_Folder}) {
        SCOPED_TRACE(Name_Of(state));
        const QString path = Make_File(state);
        Connection checked = Connection::Open(path);
        const Look before = Look_At(path);
        Check_Groups groups;
        groups.Required = groups.Numeric_Logic = groups.Consistency = true;
        Check_Report report;
        report.Open(Path(QStringLiteral("report.txt")));
        EXPECT_TRUE(Run_Checks(checked, groups, report));
        EXPECT_EQ(Look_At(path), before);
        checked.Close();
    }
}

}  // namespace

// A file left half-written is refused with the reason, in the import's
// message and in the page check's, not only with the general open failure.
TEST_F(BroughtFileTest, AFileLeftHalfWrittenIsNamedWithItsReason)
{
    const QString path = Make_File(State::Hot_Journal);
    const QString reason = QStringLiteral("上次写入没有完成");

    MsgBox_Test::Clear();
    Connection source;
    EXPECT_FALSE(Accept_Source_File(Import_Kind::All, path, source));
    // One box for the one refusal.
    const QStringList shown = Texts(MsgBox_Test::Shown());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(Source_Open_Error_Text() + "\n")) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(reason)) << shown[0].toStdString();

    DataCheck check;
    EXPECT_EQ(check.Open_Check_DB(path), -1);
    EXPECT_TRUE(check.Open_Failure_Text(path).contains(reason));
    // Any other failure keeps the general message.
    const QString missing = Path(QStringLiteral("nowhere/none.mdb"));
    EXPECT_EQ(check.Open_Check_DB(missing), -1);
    EXPECT_EQ(check.Open_Failure_Text(missing),
              QStringLiteral("指定的数据库文件打开出现错误,请检查是否允许打开该数据库！"));
}
