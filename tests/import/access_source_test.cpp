// An Access file chosen as an import source is read through a converted
// temporary copy, which every check sees as it sees a SQLite source and
// which goes when the source connection closes.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "db/access_file.h"
#include "import/import_source.h"
#include "import_source_fixture.h"

namespace {

class AccessSourceTest : public ImportTest {
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        // Converted copies go to a temporary folder of this test's own.
        previousTmp_ = qgetenv("TMPDIR");
        QDir(Path("tmp")).mkpath(QStringLiteral("."));
        qputenv("TMPDIR", Path("tmp").toUtf8());
    }
    void TearDown() override
    {
        if (previousTmp_.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", previousTmp_);
        ImportTest::TearDown();
    }
    QString Access_File(const QString &name, int bytes = -1)
    {
        QFile in(QStringLiteral(QUARNEL_SOURCE_DIR "/tests/fixtures/access/Monitor.mdb"));
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray whole = in.readAll();
        QFile out(Path(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes < 0 ? whole : whole.left(bytes));
        return out.fileName();
    }
    QStringList Copies() const { return QDir(Path("tmp")).entryList(QDir::Files); }
    QByteArray previousTmp_;
};

TEST_F(AccessSourceTest, AnAccessSourceGoesThroughTheChecksOfItsConvertedCopy)
{
    const QString access = Access_File(QStringLiteral("Monitor.mdb"));
    const QString cut = Access_File(QStringLiteral("cut.mdb"), 50000);
    const struct {
        QString path;
        QStringList messages;
    } cases[] = {
        // Read: it holds no table 查明, so it is no registration database.
        {access, {Source_Not_Djk_Text()}},
        // One box: the refusal, with what is wrong with the file.
        {cut, {Source_Open_Error_Text() + "\n" + Access_Unreadable_Text(cut)}},
    };
    for (const auto &c : cases) {
        MsgBox_Test::Clear();
        Connection source;
        EXPECT_FALSE(Accept_Source_File(Import_Kind::All, c.path, source));
        // The reason follows the file's name.
        QStringList shown = Texts(MsgBox_Test::Shown());
        if (!shown.isEmpty() && shown[0].startsWith(c.messages[0]))
            shown[0] = c.messages[0];
        EXPECT_EQ(shown, c.messages);
        EXPECT_FALSE(source.Is_Open());
        EXPECT_EQ(Copies(), QStringList());
    }

    // Opened, the source is the converted copy; closed, the copy is gone.
    Connection source;
    ASSERT_EQ(Open_Source_File(access, QStringLiteral("Monitor_Authenticate"), source), Source_Open_Ok);
    EXPECT_EQ(QFileInfo(source.Path()).absolutePath(), QFileInfo(Path("tmp")).absoluteFilePath());
    EXPECT_EQ(Copies().size(), 1);
    source.Close();
    EXPECT_EQ(Copies(), QStringList());
}

}  // namespace
