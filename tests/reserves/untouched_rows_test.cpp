// Stored values the user does not edit in the reserves dialogs stay as they
// are stored: the quality and reserves dialogs, opened from the real mineral
// rows dialog on rows no dialog of ours would have written (many decimals,
// 15 to 17 significant digits, 0, Null, values below what four decimals
// show, texts in number columns, two runs of mean rows, an ore type stored
// as "022102"), write only what the user changed; the mineral rows dialog's
// delete takes a row whole; a box the user cannot edit is neither checked
// nor written; the statistics question is asked only after a comparison.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/msgbox.h"
#include "reserves/frm_edit.h"
#include "reserves/frm_kszl.h"
#include "reserves/frm_zycl.h"
#include "reserves/reserve_rows.h"
#include "reserves/reserves_fixture.h"
#include "services/globals.h"

namespace {

// Every column of every row of a table, with its storage class, by rowid:
// "rowid|class:value|..." (reals with all their digits).
QString Dumped(const QString &expression)
{
    return QStringLiteral("CASE typeof(%1) WHEN 'real' THEN 'real:' || printf('%!.17g', %1) "
                          "ELSE typeof(%1) || ':' || quote(%1) END")
        .arg(expression);
}

QMap<qint64, QString> Table_Dump(Connection &db, const QString &table)
{
    QStringList columns;
    for (const Column_Info &c : db.Columns(table))
        columns << Dumped(Sql_Name(c.Name));
    QMap<qint64, QString> rows;
    Recordset rs = db.Query(
        QStringLiteral("SELECT rowid, %1 FROM \"%2\"").arg(columns.join(QStringLiteral(" || '|' || ")), table));
    for (; !rs.Eof(); rs.Move_Next())
        rows.insert(rs.Value(0).toLongLong(), rs.Value(1).toString());
    return rows;
}

class UntouchedRowsTest : public ReservesTest {
protected:
    // Copper (22001) of registration DJH, grid rows in this order:
    //  1. ore type 22101, grade 201: six components and two reserve lines;
    //  2. ore type stored as "022102", grade 201: two components, one line;
    //  3. and 4. two runs of mean rows with different descriptions.
    void SetUp() override
    {
        ReservesTest::SetUp();
        const QVariant null;
        auto quality = [this](const QString &type, int mean, const QVariant &name, const QVariant &value,
                              const QVariant &unit, int order) {
            Add(Q_Row{.type = type,
                      .grade = "201",
                      .mean = mean,
                      .name = name,
                      .value = value,
                      .unit = unit,
                      .order = order});
        };
        quality("22101", 0, "Cu", 1.234567, "%", 101);
        quality("22101", 0, "Au", 123456.789012345, "g/t", 102);
        quality("22101", 0, "Ag", 0.0, "g/t", 103);
        quality("22101", 0, "S", null, "%", 104);
        quality("22101", 0, "Mo", 0.00001, "%", 105);
        quality("22101", 0, "Zn", "n/a", "%", 106);  // a text in a number column
        quality("022102", 0, "Cu", 3.3333333333333335, "%", 201);
        quality("022102", 0, "Pb", 7.0, "%", 202);
        Add(Q_Row{
            .type = "硫化矿为主", .grade = "工业品级", .mean = -1, .name = "Cu", .value = 0.123456789, .order = 301});
        Add(Q_Row{.type = "硫化矿为主", .grade = "工业品级", .mean = -1, .name = "Ag", .value = null, .order = 302});
        Add(Q_Row{.type = "氧化矿为主", .grade = "低品位", .mean = -1, .name = "Cu", .value = 0.0, .order = 401});
        Add(Q_Row{.type = "氧化矿为主", .grade = "低品位", .mean = -1, .name = "Pb", .value = 2.5, .order = 402});
        Add(R_Row{.code1 = "122",
                  .metal1 = 1.234567,
                  .ore1 = 0.0,
                  .code2 = "122b",
                  .metal2 = 3.3333333333333335,
                  .ore2 = null,
                  .code3 = "333",
                  .metal3 = 0.00001,
                  .ore3 = 12345678.901234567,
                  .order = 101});
        Add(R_Row{.code1 = "121", .metal1 = "n/a", .ore1 = 5, .order = 102});
        Add(R_Row{.type = 22102, .code1 = "111", .metal1 = 10.123456789, .ore1 = 2.25, .order = 201});
        // A row of another registration.
        Add(Q_Row{.value = 9.87654321, .djh = Other_DJH});
    }
    std::unique_ptr<FrmEdit> Open()
    {
        auto d = std::make_unique<FrmEdit>(DJH);
        d->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(d.get()));
        return d;
    }
    // Opens the sub-dialog of a grid row's cell from the mineral rows
    // dialog and works it with `act`.
    template <class T>
    void Through(FrmEdit &d, int row, int col, std::function<void(T *)> act)
    {
        bool ran = false;
        When_Modal<T>(act, &ran);
        d.Click_Cell(row, col);
        ASSERT_TRUE(d.Command1()->isVisible()) << row << "/" << col;
        d.Command1()->click();
        EXPECT_TRUE(ran) << row << "/" << col;
    }
    MsgBox_Test::Scope boxes_;
};

TEST_F(UntouchedRowsTest, EditingOneLineLeavesEveryOtherStoredValueAsItWas)
{
    // Each case edits one line of one grid row's dialog; the stored row of
    // that line changes in the edited column only.
    struct Case {
        const char *what;
        int row, col;
        std::function<void(QDialog *)> edit;
        const char *table;
        int order;           // 显示序号 of the edited row
        const char *column;  // the column the edit changes
        const char *value;   // its value afterwards, as an SQL literal
    } cases[] = {
        {"a unit on the line of 1.234567", 1, 6, [](QDialog *k) { static_cast<FrmKszl *>(k)->Set_Box_Text(4, "％"); },
         "质量", 101, "组分单位", "'％'"},
        {"a value of the ore type stored as 022102", 2, 6,
         [](QDialog *k) { static_cast<FrmKszl *>(k)->Set_Box_Text(6, "8"); }, "质量", 202, "组分值", "8.0"},
        {"a value of the first mean run", 3, 6, [](QDialog *k) { static_cast<FrmKszl *>(k)->Set_Box_Text(3, "0.5"); },
         "质量", 301, "组分值", "0.5"},
        {"a name of the second mean run", 4, 6, [](QDialog *k) { static_cast<FrmKszl *>(k)->Set_Box_Text(5, "Zn"); },
         "质量", 402, "组分名", "'Zn'"},
        {"an ore amount beside 0, Null and many digits", 1, 7,
         [](QDialog *z) { static_cast<FrmZycl *>(z)->Kn5Data(8)->setText("40"); }, "资源储量", 101, "矿石量3", "40.0"},
        {"an amount of the ore type stored as 022102", 2, 7,
         [](QDialog *z) { static_cast<FrmZycl *>(z)->Kn5Data(2)->setText("3"); }, "资源储量", 201, "矿石量1", "3.0"},
    };
    for (const Case &c : cases) {
        const QMap<qint64, QString> before = Table_Dump(Db(), c.table);
        const QMap<qint64, QString> otherBefore = Table_Dump(Db(), c.table == QString("质量") ? "资源储量" : "质量");
        const qint64 edited =
            Db().Scalar(QStringLiteral("SELECT rowid FROM \"%1\" WHERE 登记号 = ? AND 显示序号 = ?").arg(c.table),
                        {DJH, c.order})
                .toLongLong();
        MsgBox_Test::Clear();
        auto d = Open();
        auto act = [&](QDialog *dialog) {
            c.edit(dialog);
            if (auto *k = qobject_cast<FrmKszl *>(dialog))
                k->Command1_Click(0);
            else
                static_cast<FrmZycl *>(dialog)->Command1_Click(0);
            EXPECT_TRUE(MsgBox_Test::Shown_Texts().isEmpty())
                << c.what << ": " << MsgBox_Test::Shown_Texts().join(" / ").toStdString();
        };
        if (c.col == 6)
            Through<FrmKszl>(*d, c.row, c.col, [&](FrmKszl *k) { act(k); });
        else
            Through<FrmZycl>(*d, c.row, c.col, [&](FrmZycl *z) { act(z); });
        d.reset();

        const QMap<qint64, QString> after = Table_Dump(Db(), c.table);
        ASSERT_EQ(after.keys(), before.keys()) << c.what;
        for (qint64 rowid : before.keys()) {
            if (rowid != edited) {
                EXPECT_EQ(after[rowid], before[rowid]) << c.what;
                continue;
            }
            // The edited row: the one column changed, the others as they were.
            const QStringList was = before[rowid].split('|'), now = after[rowid].split('|');
            const QList<Column_Info> columns = Db().Columns(c.table);
            for (int i = 0; i < columns.size(); ++i) {
                if (columns[i].Name == QString::fromUtf8(c.column))
                    EXPECT_EQ(now[i], Db().Scalar("SELECT " + Dumped(QString::fromUtf8(c.value))).toString()) << c.what;
                else
                    EXPECT_EQ(now[i], was[i]) << c.what << ": " << columns[i].Name.toStdString();
            }
        }
        EXPECT_EQ(Table_Dump(Db(), c.table == QString("质量") ? "资源储量" : "质量"), otherBefore) << c.what;
    }

    // Saving again without an edit changes nothing, in any dialog of any row.
    const QMap<qint64, QString> quality = Table_Dump(Db(), "质量");
    const QMap<qint64, QString> reserves = Table_Dump(Db(), "资源储量");
    const struct {
        int row, col;
    } cells[] = {{1, 6}, {2, 6}, {3, 6}, {4, 6}, {1, 7}, {2, 7}};
    for (const auto &cell : cells) {
        auto d = Open();
        if (cell.col == 6) {
            Through<FrmKszl>(*d, cell.row, 6, [](FrmKszl *k) {
                // Typed and taken back: the boxes hold what they showed.
                const QString unit = k->Box_Text(4);
                k->Set_Box_Text(4, unit + "x");
                k->Set_Box_Text(4, unit);
                k->Command1_Click(0);
            });
        } else {
            Through<FrmZycl>(*d, cell.row, 7, [](FrmZycl *z) {
                const QString code = z->Kn5Data(0)->text();
                z->Kn5Data(0)->setText(code + "x");
                z->Kn5Data(0)->setText(code);
                z->Command1_Click(0);
            });
        }
        EXPECT_TRUE(MsgBox_Test::Shown_Texts().isEmpty()) << cell.row << "/" << cell.col;
        EXPECT_EQ(Table_Dump(Db(), "质量"), quality) << cell.row << "/" << cell.col;
        EXPECT_EQ(Table_Dump(Db(), "资源储量"), reserves) << cell.row << "/" << cell.col;
    }
}

TEST_F(UntouchedRowsTest, TheQualityDialogShowsTheRowsOfTheGridRowItOpensFrom)
{
    auto d = Open();
    ASSERT_EQ(d->TextMatrix(2, 4), "氧化矿石");
    ASSERT_EQ(d->TextMatrix(4, 6), "平均含量");
    Through<FrmKszl>(*d, 2, 6, [](FrmKszl *k) {
        EXPECT_EQ(k->Box_Text(2), "Cu");
        EXPECT_EQ(k->Box_Text(3), "3.3333");
        EXPECT_EQ(k->Box_Text(5), "Pb");
        EXPECT_TRUE(k->Command1(1)->isEnabled());
    });
    // Each mean run shows its own rows and descriptions.
    Through<FrmKszl>(*d, 4, 6, [](FrmKszl *k) {
        EXPECT_EQ(k->Box_Text(0), "氧化矿为主");
        EXPECT_EQ(k->Box_Text(1), "低品位");
        EXPECT_EQ(k->Box_Text(2), "Cu");
        EXPECT_EQ(k->Box_Text(5), "Pb");
        EXPECT_EQ(k->Box_Text(8), "");
    });
}

TEST_F(UntouchedRowsTest, ChangedDescriptionsGoOnlyToTheRunSaved)
{
    auto d = Open();
    Through<FrmKszl>(*d, 3, 6, [](FrmKszl *k) {
        k->Set_Box_Text(0, "原生矿为主");
        k->Command1_Click(0);
    });
    EXPECT_EQ(d->TextMatrix(3, 6), "平均含量");
    // The grid row keeps its run: opened again, it shows the new description.
    Through<FrmKszl>(*d, 3, 6, [](FrmKszl *k) {
        EXPECT_EQ(k->Box_Text(0), "原生矿为主");
        EXPECT_EQ(k->Box_Text(2), "Cu");
    });
    d.reset();
    QStringList mean;
    for (const QString &row : Quality_Rows())
        if (row.section('|', 4, 4) == "-1")
            mean << row;
    EXPECT_EQ(mean, (QStringList{"22001|0|原生矿为主|工业品级|-1|Cu|0.123456789|%|301",
                                 "22001|0|原生矿为主|工业品级|-1|Ag|~|%|302", "22001|0|氧化矿为主|低品位|-1|Cu|0|%|401",
                                 "22001|0|氧化矿为主|低品位|-1|Pb|2.5|%|402"}));
}

TEST_F(UntouchedRowsTest, DeletingARowWhoseOreTypeIsNotInItsPlainFormTakesItWhole)
{
    auto d = Open();
    ASSERT_EQ(d->TextMatrix(2, 7), "有");
    d->Click_Cell(2, 1);
    MsgBox_Test::Queue(vbOK);
    d->Command2(0)->click();
    // No row of the key is left, in either table; the other rows stay.
    for (const QString &row : Quality_Rows())
        EXPECT_NE(row.section('|', 2, 2), "022102") << row.toStdString();
    for (const QString &row : Reserve_Rows())
        EXPECT_NE(row.section('|', 2, 2), "22102") << row.toStdString();
    EXPECT_EQ(Quality_Rows().size(), 10);
    EXPECT_EQ(Reserve_Rows().size(), 2);
    EXPECT_EQ(d->TextMatrix(2, 6), "平均含量");
}

TEST_F(UntouchedRowsTest, ABoxTheUserCannotEditIsNeitherCheckedNorWritten)
{
    // Coal has no metal unit: its metal boxes are disabled.
    Add(Q_Row{.mineral = 11001, .type = "10001", .grade = "14", .name = "Ad", .order = 501});
    Add(R_Row{
        .mineral = 11001, .type = 10001, .grade = 14, .code1 = "111", .metal1 = "约120", .ore1 = 30, .order = 501});
    auto d = Open();
    ASSERT_EQ(d->TextMatrix(5, 1), "煤");
    Through<FrmZycl>(*d, 5, 7, [this](FrmZycl *z) {
        EXPECT_FALSE(z->Kn5Data(1)->isEnabled());
        EXPECT_EQ(z->Kn5Data(1)->text(), "约120");
        z->Kn5Data(2)->setText("35");
        z->Command1_Click(0);
        EXPECT_TRUE(MsgBox_Test::Shown_Texts().isEmpty()) << MsgBox_Test::Shown_Texts().join(" / ").toStdString();
        EXPECT_FALSE(z->Changed());
    });
    EXPECT_EQ(
        Db().Scalar("SELECT typeof(金属量1) || ':' || 金属量1 || '|' || 矿石量1 FROM 资源储量 WHERE 矿产代码 = 11001")
            .toString(),
        "text:约120|35.0");
}

TEST_F(UntouchedRowsTest, TheStatisticsQuestionFollowsOnlyAComparisonThatFoundADifference)
{
    const QString differs = QStringLiteral("当前登记号对应储量数据与储量库不一致，是否继续?");
    auto save = [&](const QString &ore) {
        MsgBox_Test::Clear();
        Hand_Over_Key(Row_Key{22001, 0, 22102, 201});
        Row_Order_Base = 200;
        FrmZycl z(DJH);
        z.Kn5Data(2)->setText(ore);
        MsgBox_Test::Queue(vbNo);
        z.Command1_Click(0);
        const QStringList shown = MsgBox_Test::Shown_Texts();
        while (MsgBox_Test::Pending())
            Msg_Box(QString());
        return shown;
    };
    // No statistics database: nothing compared, nothing asked, saved.
    ASSERT_TRUE(TJK_Path.isEmpty() && TJK_File.isEmpty());
    EXPECT_EQ(save("3"), QStringList());
    EXPECT_TRUE(Reserve_Rows().contains("22001|0|22102|201|111|10.123456789|3|~|~|~|~|~|~|2|主要矿产|201|~"));
    // A statistics database without the mine's row of this year: asked, and
    // No keeps the stored rows.
    Make_Statistics_Database().Close();
    Add_Mine(DJH, "000123", 5);
    EXPECT_EQ(save("4"), QStringList{differs});
    EXPECT_TRUE(Reserve_Rows().contains("22001|0|22102|201|111|10.123456789|3|~|~|~|~|~|~|2|主要矿产|201|~"));
}

}  // namespace
