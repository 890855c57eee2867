// The benchmarks' generator makes a database of any number of
// registrations, down to one, and its statistics database beside it.
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "db/database.h"
#include "generator.h"

// Generates a registration database and then its statistics database for several counts, and
// compares the rows found with the count asked for. The second generator reads the first one's
// output path, so the order matters.
TEST(Generator, MakesAnyNumberOfRegistrations)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const int count : {1, 2, 3, 41}) {
        // The count in both names keeps the four runs apart in one folder.
        const QString path = dir.filePath(QStringLiteral("djk-%1.mdb").arg(count));
        const QString stats = dir.filePath(QStringLiteral("tjk-%1.mdb").arg(count));
        Gen_Options o;
        o.count = count;
        o.template_path = QUARNEL_TEMPLATE_FILE;
        o.output_path = QDir::toNativeSeparators(path).toStdString();
        Gen_Summary summary;
        std::string error;
        ASSERT_TRUE(Generate_Database(o, &summary, &error)) << count << ": " << error;
        ASSERT_TRUE(Generate_Statistics_Database(o.output_path, QDir::toNativeSeparators(stats).toStdString(), &error))
            << count << ": " << error;
        EXPECT_EQ(summary.registrations, count);
        Connection c = Connection::Open(path, true);
        EXPECT_EQ(c.Scalar(QStringLiteral("SELECT count(*) FROM 停办")).toInt(), count);
        EXPECT_EQ(c.Scalar(QStringLiteral("SELECT count(*) FROM 登记 WHERE substr(登记号,1,1) = '3'")).toInt(), count);
        // 查明 is not tied to the count; even a single registration must bring at least one row.
        EXPECT_GE(c.Scalar(QStringLiteral("SELECT count(*) FROM 查明")).toInt(), 1);
        // Index 0 must give the number the summary reports as first.
        EXPECT_EQ(Registration_At(o.output_path, 0), summary.first_djh) << count;
        c.Close();
    }
}
