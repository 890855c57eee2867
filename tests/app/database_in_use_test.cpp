// No command writes over or removes the registration database in use, under
// any of its names: each file the program writes by a fixed name in its
// folder (the settings files, the check and import result files, the import's
// safety copy) may be a symbolic or a hard link to that database, and is then
// left alone; the database keeps every byte.
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "checking/page_check.h"
#include "import/import_source.h"
#include "services/settings.h"
#include "support/registration_db_fixture.h"

namespace {

class DatabaseInUse : public RegistrationDbTest, public ::testing::WithParamInterface<std::tuple<int, bool>> {};

struct Writer_Case {
    const char *name;
    std::function<QString()> file;  // the file of the program folder written
    std::function<void()> write;    // the command's write; fails the test when it reports success
};

Import_Outcome Many_Refused()
{
    Import_Outcome outcome;
    outcome.Counted = true;
    for (int i = 0; i < 20; ++i)
        outcome.Refused.append(
            {QStringLiteral("31101010820%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("重复")});
    return outcome;
}

const Writer_Case Writers[] = {
    {"DjkIni", [] { return Program_File(Djk_Ini_Name); },
     [] {
         QString error;
         EXPECT_FALSE(Write_Djk_Ini(Program_File(Djk_Ini_Name), &error));
         EXPECT_EQ(error, QStringLiteral("它是正在使用的登记数据库"));
     }},
    {"ViewIni", [] { return Program_File(View_Ini_Name); },
     [] { EXPECT_FALSE(Write_View_Ini(Program_File(View_Ini_Name))); }},
    {"CheckResultFile", [] { return Check_Result_File(); },
     [] {
         Check_Result_Writer out;
         EXPECT_FALSE(out.Open(Check_Result_File()));
     }},
    {"ImportResultFile", [] { return Import_Result_Path(); },
     [] {
         // The box names the first of them instead.
         const QString text = Import_Outcome_Text(Many_Refused());
         EXPECT_TRUE(text.contains(QStringLiteral("未导入的登记号（前 10 个）："))) << text.toStdString();
     }},
    {"SafetyCopy", [] { return Safety_Copy_Path(); },
     [] {
         EXPECT_FALSE(Make_Safety_Copy());
         ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
         EXPECT_TRUE(MsgBox_Test::Shown()[0].text.contains(Safety_Copy_File_Name()));
     }},
};

TEST_P(DatabaseInUse, IsNeverWrittenThroughAFileOfTheProgramThatLinksToIt)
{
    const Writer_Case &c = Writers[std::get<0>(GetParam())];
    const bool hard = std::get<1>(GetParam());
    Add_Reg(QStringLiteral("停办"), QStringLiteral("3110101082001"), 110101);
    const QString db = DB_Full_Path();
    QFile in(db);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray before = in.readAll();
    in.close();
    const QString file = c.file();
    if (hard) {
        std::error_code ec;
        std::filesystem::create_hard_link(db.toStdString(), file.toStdString(), ec);
        ASSERT_FALSE(ec) << ec.message();
    } else {
        ASSERT_TRUE(QFile::link(db, file));
    }

    c.write();

    QFile after(db);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
    EXPECT_EQ(QFileInfo(file).isSymLink(), !hard);
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(Count(*DB_Conn, QStringLiteral("停办")), 1);
}

std::string Writer_Case_Name(const ::testing::TestParamInfo<std::tuple<int, bool>> &info)
{
    return std::string(Writers[std::get<0>(info.param)].name)
           + (std::get<1>(info.param) ? "_HardLink" : "_SymbolicLink");
}

INSTANTIATE_TEST_SUITE_P(Writers, DatabaseInUse,
                         ::testing::Combine(::testing::Range(0, int(std::size(Writers))), ::testing::Bool()),
                         Writer_Case_Name);

}  // namespace
