// The page check on a generated database of a few hundred registrations,
// damaged row by row so that every kind of finding and error occurs, against
// the result file and the error boxes kept beside this test. Any change to
// how the check reads its rows must leave both byte for byte as they are.
//
// QUARNEL_WRITE_EXPECTED=1 writes the two files instead of comparing (only
// when the check's findings are meant to change).
#include <QDir>
#include <QFile>

#include "checking/page_check_fixture.h"
#include "generator.h"

namespace {

QString Expected_File(const QString &name) { return QStringLiteral(QUARNEL_SOURCE_DIR "/tests/checking/data/") + name; }

QByteArray Read_All(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Deterministic damage: each statement breaks one rule (or empties one
// required column) on every k-th row of a table.
const char *const Damage[] = {
    "UPDATE 登记 SET 填表人 = NULL WHERE rowid % 7 = 0",
    "UPDATE 登记 SET 审定日期 = '' WHERE rowid % 11 = 0",
    "UPDATE 登记 SET 填表日期 = NULL, 审定意见 = NULL WHERE rowid % 13 = 0",
    "UPDATE 停办 SET 采矿权人 = NULL WHERE rowid % 9 = 0",
    "UPDATE 停办 SET 行政区代码 = 700000 WHERE rowid % 17 = 0",
    "UPDATE 停办 SET 行政区代码 = 'abc' WHERE rowid % 19 = 0",
    "UPDATE 停办 SET 行政区代码 = NULL WHERE rowid % 61 = 0",
    "UPDATE 停办 SET 县城名 = '' WHERE rowid % 23 = 0",
    "UPDATE 停办 SET 矿区编号 = '99' WHERE rowid % 29 = 0",
    "UPDATE 停办 SET 所属矿山编号 = 12345 WHERE rowid % 31 = 0",
    "UPDATE 停办 SET 中心点X坐标 = NULL WHERE rowid % 37 = 0",
    "UPDATE 停办 SET 中心点Y坐标 = 0 WHERE rowid % 41 = 0",
    "UPDATE 停办 SET 中心点X坐标 = 123456.25 WHERE rowid % 43 = 0",
    "UPDATE 停办 SET 经济类型码 = 400 WHERE rowid % 47 = 0",
    "UPDATE 停办 SET 方位 = 400 WHERE rowid % 53 = 0",
    "UPDATE 停办 SET 方位 = 'x' WHERE rowid % 59 = 0",
    "UPDATE 报告 SET 评估师 = NULL WHERE rowid % 8 = 0",
    "UPDATE 报告 SET 备案日期 = '' WHERE rowid % 27 = 0",
    "UPDATE 资源储量 SET 储量类型 = '999' WHERE rowid % 10 = 0",
    "UPDATE 资源储量 SET 金属量1 = 0, 金属量2 = 0, 金属量3 = 0, 矿石量1 = 0, 矿石量2 = 0, 矿石量3 = 0"
    " WHERE rowid % 15 = 0",
    "UPDATE 资源储量 SET 储量类型 = '111', 基础储量类型 = '111b', 矿石量1 = 200, 矿石量2 = 100 WHERE rowid % 21 = 0",
    "UPDATE 资源储量 SET 储量类型 = '122', 基础储量类型 = '122b', 金属量1 = 5, 金属量2 = 1 WHERE rowid % 33 = 0",
    "UPDATE 资源储量 SET 储量类型 = NULL, 基础储量类型 = '0', 资源量类型 = NULL, 金属量1 = 0, 金属量2 = 0,"
    " 金属量3 = 0 WHERE rowid % 35 = 0",
    "UPDATE 质量 SET 组分值 = NULL WHERE rowid % 12 = 0",
    "UPDATE 质量 SET 组分单位 = '' WHERE rowid % 26 = 0",
    "UPDATE 质量 SET 均值标识 = 0 WHERE rowid % 5 = 0",
    "UPDATE 坐标 SET 矿权坐标 = '' WHERE rowid % 14 = 0",
    "UPDATE 坐标 SET 计算面积 = NULL WHERE rowid % 22 = 0",
};

}  // namespace

class PageCheckGenerated : public PageCheckDb {};

TEST_F(PageCheckGenerated, ResultFileAndErrorBoxesStayAsTheyWere)
{
    conn_.Close();
    Gen_Options o;
    o.count = 400;
    o.seed = 7;
    o.template_path = QUARNEL_TEMPLATE_FILE;
    o.output_path = QDir::toNativeSeparators(Path(QStringLiteral("generated.mdb"))).toStdString();
    std::string error;
    ASSERT_TRUE(Generate_Database(o, nullptr, &error)) << error;
    conn_ = Connection::Open(Path(QStringLiteral("generated.mdb")));
    for (const char *statement : Damage)
        ASSERT_GT(conn_.Execute(QString::fromUtf8(statement)), 0) << statement;

    Run();
    const QByteArray result = Result_Bytes();
    const QByteArray boxes = Error_Boxes().join(QLatin1Char('\n')).toUtf8() + '\n';
    const QString resultFile = Expected_File(QStringLiteral("page_check_generated.txt"));
    const QString boxesFile = Expected_File(QStringLiteral("page_check_generated_errors.txt"));
    if (qEnvironmentVariableIntValue("QUARNEL_WRITE_EXPECTED") == 1) {
        for (const auto &[path, bytes] : {std::pair{resultFile, result}, std::pair{boxesFile, boxes}}) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
            f.write(bytes);
        }
        return;
    }
    // Findings of every page and of every kind.
    for (const char *header : {"【封  页】", "【第一页】", "【审  核】", "【坐  标】"})
        EXPECT_TRUE(result.contains(header)) << header;
    EXPECT_TRUE(result.contains("\r\r\n"));
    EXPECT_TRUE(result == Read_All(resultFile)) << "the result file differs from " << resultFile.toStdString();
    EXPECT_EQ(QString::fromUtf8(boxes), QString::fromUtf8(Read_All(boxesFile)));
}

// The check reads through SQLite's own small page cache and gives the
// connection its own cache back afterwards.
TEST_F(PageCheckDb, ConnectionKeepsItsPageCacheAfterTheCheck)
{
    Complete_Registration();
    conn_.Set_Cache_Kib(131072);
    Run();
    EXPECT_EQ(conn_.Cache_Kib(), 131072);
}
