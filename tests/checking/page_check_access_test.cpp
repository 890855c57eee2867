// The page check of an Access file reads its converted copy.
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "checking/page_check_dialog.h"
#include "db/access_file.h"
#include "page_check_fixture.h"
#include "platform/msgbox.h"
#include "services/globals.h"

namespace {

// Runs the page check on an Access file and on a cut copy of it, and expects one message for each.
// The fixture opens the program's own database as DB_Conn, a different file from those checked,
// and closes it before the globals are reset.
class PageCheckAccess : public PageCheckDb {
protected:
    void SetUp() override
    {
        PageCheckDb::SetUp();
        Reset_Shell_Globals();
        Copy_Template_As(QStringLiteral("djk.mdb"));
        DB_Conn = std::make_unique<Connection>(Connection::Open(DB_Full_Path()));
    }
    void TearDown() override
    {
        DB_Conn->Close();
        Reset_Shell_Globals();
        PageCheckDb::TearDown();
    }
};

TEST_F(PageCheckAccess, AnAccessFileIsCheckedThroughItsCopyAndADamagedOneIsNamed)
{
    QFile in(QStringLiteral(QUARNEL_SOURCE_DIR "/tests/fixtures/access/Monitor.mdb"));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray whole = in.readAll();
    // The second file keeps only the first 50000 bytes. Each is closed as out leaves scope, before
    // the dialog opens it.
    for (const auto &[name, bytes] : {std::pair{"Monitor.mdb", whole}, std::pair{"cut.mdb", whole.left(50000)}}) {
        QFile out(Path(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    DataCheck d;
    d.show();
    const struct {
        QString path, message;
    } cases[] = {
        // Read, and found to hold no table 停办.
        {Path("Monitor.mdb"), "指定的数据库文件非停办矿产登记数据库,请重新选择！"},
        {Path("cut.mdb"), Access_Unreadable_Text(Path("cut.mdb"))},
    };
    for (const auto &c : cases) {
        // Clearing first makes the count of one apply to this file alone.
        MsgBox_Test::Clear();
        d.Text1()->setText(c.path);
        QTest::mouseClick(d.Command2(0), Qt::LeftButton);
        ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
        EXPECT_EQ(MsgBox_Test::Shown()[0].text, c.message);
    }
    QFile after(Path("Monitor.mdb"));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // The check must leave the Access file itself byte for byte as it was.
    EXPECT_EQ(after.readAll(), whole);
}

}  // namespace
