// The SQL checks and the repair on a large database, timed. Runs only when
// QUARNEL_LARGE_DB names a registration database (for example one of the
// benchmark generator's); the file is copied first and never changed.
#include <QElapsedTimer>
#include <QFile>
#include <QStringDecoder>
#include <gtest/gtest.h>

#include "checking/repair.h"
#include "checking/sql_check.h"
#include "db/database.h"
#include "platform/msgbox.h"
#include "services/globals.h"
#include "support/fixtures.h"

namespace {
// Measures how long the checks and the repair take and prints the times to standard output, with
// no limit asserted. Each test works on its own copy, djk.mdb in the program folder, so the repair
// may rewrite rows without touching the source. The check test runs the groups once through
// Run_Checks, then again one at a time on a fresh check copy, to show where the time goes.
class LargeDatabase : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        source_ = qEnvironmentVariable("QUARNEL_LARGE_DB");
        // Skipping returns from SetUp before the base class is set up, and GoogleTest still calls
        // TearDown, which is why the same test stands there.
        if (source_.isEmpty())
            GTEST_SKIP() << "QUARNEL_LARGE_DB not set";
        ProgramFolderTest::SetUp();
        Reset_Shell_Globals();
        With_Template();
        ASSERT_TRUE(QFile::copy(source_, Path("djk.mdb")));
        // QFile::copy carries the permissions over, so a read-only source would give a copy the
        // repair cannot write.
        QFile::setPermissions(Path("djk.mdb"), QFile::ReadOwner | QFile::WriteOwner);
        DB_Conn = std::make_unique<Connection>(Connection::Open(Path("djk.mdb")));
        MsgBox_Test::Begin();
    }
    void TearDown() override
    {
        if (source_.isEmpty())
            return;
        MsgBox_Test::End();
        DB_Conn->Close();
        Reset_Shell_Globals();
        ProgramFolderTest::TearDown();
    }
    QString source_;
};
}  // namespace

TEST_F(LargeDatabase, EveryCheckGroup)
{
    QElapsedTimer timer;
    timer.start();
    Check_Report report;
    report.Open(Path("djk.Txt"));
    ASSERT_TRUE(Run_Checks(*DB_Conn, {true, true, true}, report));
    report.Close();
    std::cout << "checks: " << timer.elapsed() << " ms, report " << QFile(Path("djk.Txt")).size() << " bytes\n";
    QFile file(Path("djk.Txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Field lines of a finding hold a full-width colon, section headings do not, so this prints
    // the headings with their counts.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n")))
        if (!line.isEmpty() && !line.contains(QStringLiteral("：")))
            std::cout << "  " << line.toStdString() << "\n";

    // The same, step by step.
    timer.restart();
    ASSERT_TRUE(Copy_To_Temp_DB(*DB_Conn));
    std::cout << "  copy: " << timer.elapsed() << " ms\n";
    Connection check = Connection::Open(Check_Copy_Path());
    report.Open(Path("djk.Txt"));
    const std::pair<const char *, void (*)(Connection &, Check_Report &)> groups[] = {
        {"required", Check_Required}, {"numeric logic", Check_Numeric_Logic}, {"consistency", Check_Consistency}};
    for (const auto &[name, run] : groups) {
        timer.restart();
        run(check, report);
        std::cout << "  " << name << ": " << timer.elapsed() << " ms\n";
    }
    // Closing without Finish drops this second report; djk.Txt keeps the first.
    report.Close();
    check.Close();
}

TEST_F(LargeDatabase, Repair)
{
    QElapsedTimer timer;
    timer.start();
    Clear_Ore_Codes(*DB_Conn);
    std::cout << "repair: " << timer.elapsed() << " ms\n";
}
