// Export then import gives back what it took: a database of every
// registration kind, with numbers that stand in two kind tables, exported by
// region (county, city, province) and by numbers; each file imported into an
// empty database by region, by number and as all records; every record
// table compared row by row and value by value with the source's rows of
// that region or those numbers.
#include <QCheckBox>
#include <QMap>
#include <QRadioButton>
#include <QSet>

#include <functional>

#include "common/program_folder.h"
#include "export/export_by_number.h"
#include "export/export_by_region.h"
#include "export/export_file.h"
#include "export/number_chooser.h"
#include "import/import_all.h"
#include "import/import_by_number.h"
#include "import/import_by_region.h"
#include "import/import_source.h"
#include "import_source_fixture.h"

namespace {

const QStringList Kinds = {"查明", "占用", "停办", "压覆"};
const QStringList Commons = {"登记", "报告", "质量", "资源储量", "坐标"};

struct Kind_Row {
    QString Kind, Djh;
    int Region;
};

// Every row of a table as text, each value with its type, sorted: the order
// rows are stored in is not compared.
QStringList Rows(Connection &conn, const QString &table, const std::function<bool(const QString &djh)> &keep)
{
    QStringList out;
    for (Recordset r = conn.Query(QStringLiteral("SELECT * FROM \"%1\"").arg(table)); !r.Eof(); r.Move_Next()) {
        if (!keep(r.Value(0).toString()))
            continue;
        QStringList row;
        for (int i = 0; i < r.Field_Count(); ++i) {
            const QVariant &v = r.Value(i);
            row << (v.isNull() ? QStringLiteral("null")
                               : QString::fromLatin1(v.metaType().name()) + ':' + v.toString());
        }
        out << row.join(QLatin1Char('|'));
    }
    out.sort();
    return out;
}

}  // namespace

class RoundTripTest : public ImportTest {
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        Province_Code = 110000;
        original_ = DB_Full_Path();
        db_ = *DB_Conn;
        // Every kind in three counties of two cities and in another province.
        const int regions[] = {110101, 110102, 110201, 120101};
        const char prefix[] = {'1', '2', '3', '4'};
        for (int k = 0; k < 4; ++k)
            for (int r : regions)
                for (int n = 1; n <= 2; ++n)
                    Add(Kinds[k], QStringLiteral("%1%2%3").arg(QChar(prefix[k])).arg(r).arg(n, 6, 10, QLatin1Char('0')),
                        r);
        // Numbers of two kinds: in one region, and in two regions.
        Add_Kind_Row("查明", "3110101000001", 110101);
        Add_Kind_Row("占用", "1110101000002", 110201);
    }

    void Add(const QString &kind, const QString &djh, int region)
    {
        Add_Reg(db_, djh, djh.right(4), kind, region);
        // Values of every type, different for each registration.
        db_.Execute("UPDATE 登记 SET 填报单位 = ? WHERE 登记号 = ?", {"矿" + djh, djh});
        db_.Execute("UPDATE 资源储量 SET 矿石量1 = 矿石量1 + ?, 扣矿区编号 = ? WHERE 登记号 = ?",
                    {region / 1e6, djh.right(3), djh});
        kindRows_.append({kind, djh, region});
    }
    void Add_Kind_Row(const QString &kind, const QString &djh, int region)
    {
        db_.Execute(QStringLiteral("INSERT INTO \"%1\" (登记号, 行政区代码) VALUES (?, ?)").arg(kind), {djh, region});
        kindRows_.append({kind, djh, region});
    }

    // The source's rows of the kind rows kept and of their numbers.
    QMap<QString, QStringList> Expected(const std::function<bool(const Kind_Row &)> &keep,
                                        const QStringList &kinds = Kinds)
    {
        QMap<QString, QSet<QString>> kindNumbers;
        QSet<QString> numbers;
        for (const Kind_Row &r : kindRows_)
            if (kinds.contains(r.Kind) && keep(r)) {
                kindNumbers[r.Kind].insert(r.Djh);
                numbers.insert(r.Djh);
            }
        QMap<QString, QStringList> out;
        for (const QString &k : Kinds)
            out[k] = Rows(db_, k, [&](const QString &d) { return kindNumbers[k].contains(d); });
        for (const QString &t : Commons)
            out[t] = Rows(db_, t, [&](const QString &d) { return numbers.contains(d); });
        return out;
    }

    static QMap<QString, QStringList> All_Rows(Connection &conn)
    {
        QMap<QString, QStringList> out;
        for (const QStringList *tables : {&Kinds, &Commons})
            for (const QString &t : *tables)
                out[t] = Rows(conn, t, [](const QString &) { return true; });
        return out;
    }

    // An export from the registration database into a file of its own.
    QString Export(const QString &name, const std::function<void(Export_File &)> &fill)
    {
        *DB_Conn = db_;
        return ImportTest::Export(name, fill);
    }

    // A new empty registration database as DB_Conn.
    void Empty_Target(const QString &name)
    {
        *DB_Conn = Connection::Open(Copy_Template_As(name));  // db_ keeps the original open
        MsgBox_Test::Clear();
    }

    void Import_By_Region(const QString &file, const QString &code)
    {
        Connection source = Connection::Open(file, true);
        Import_Xzq(source, Make_Xzq_Condition(code), Xzq_Kinds::All_Four);
    }

    void Import_By_Number(const QString &file)
    {
        DataImport d;
        FileDialog_Test::Queue(file);
        d.Command4_Click();
        d.Check1()->click();  // every number of the file on offer
        d.Chooser()->Command1_Click(2);
        MsgBox_Test::Queue(vbOK);
        d.Command2_Click(0);
        ASSERT_FALSE(MsgBox_Test::Shown().isEmpty());
        EXPECT_TRUE(MsgBox_Test::Shown().last().text.startsWith("数据导入完成！"))
            << MsgBox_Test::Shown().last().text.toStdString();
    }

    void Import_All(const QString &file)
    {
        DataImportAll d;
        FileDialog_Test::Queue(file);
        d.Command4_Click();
        d.Option1(1)->setChecked(true);
        d.Command2_Click(0);
        ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
        EXPECT_TRUE(d.Outcome().Refused.isEmpty());
    }

    QString original_;
    Connection db_;
    QList<Kind_Row> kindRows_;
};

TEST_F(RoundTripTest, EveryExportImportsBackWholeByEachImport)
{
    struct Case {
        QString name;
        QString code;                                // region export code; empty: the numbers below
        QStringList numbers;                         // number export
        std::function<bool(const Kind_Row &)> keep;  // the source's kind rows the file holds
    };
    const QStringList numbers = {"3110101000002", "3110101000001", "3120101000001"};
    const Case cases[] = {
        {"county", "110101", {}, [](const Kind_Row &r) { return r.Region == 110101; }},
        {"city", "1101", {}, [](const Kind_Row &r) { return r.Region / 100 == 1101; }},
        {"province", "11", {}, [](const Kind_Row &r) { return r.Region / 10000 == 11; }},
        {"numbers", "", numbers, [&](const Kind_Row &r) { return r.Kind == "停办" && numbers.contains(r.Djh); }},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString file = Export(c.name + ".mdb", [&](Export_File &f) {
            if (c.code.isEmpty())
                Fill_Djh_Export(f, c.numbers, false);
            else
                Fill_Xzq_Export(f, Make_Xzq_Condition(c.code), Xzq_Kinds::All_Four);
        });
        const QMap<QString, QStringList> expected = Expected(c.keep);
        ASSERT_FALSE(expected["登记"].isEmpty());
        {
            Connection exported = Connection::Open(file, true);
            EXPECT_EQ(All_Rows(exported), expected) << "the export file";
        }
        const std::function<void()> imports[] = {
            [&] { Import_By_Region(file, c.code); },
            [&] { Import_By_Number(file); },
            [&] { Import_All(file); },
        };
        const char *importNames[] = {"by region", "by number", "all records"};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(importNames[i]);
            Empty_Target(QStringLiteral("target%1.mdb").arg(++n));
            imports[i]();
            EXPECT_EQ(All_Rows(*DB_Conn), expected);
        }
    }
}
