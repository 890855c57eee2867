/*
 * Gives each test its own copy of the template database, lets it add and change rows through one
 * open connection, and turns a run of the page check into text to compare. Data goes in through
 * Insert, Set or Complete_Registration, Run writes the findings to the result file and reads them
 * back, and Error_Boxes gives the error messages recorded on the way. SetUp has to come first,
 * since it opens the connection that the other methods share. A test may change rows and call Run
 * again within the same database.
 */
#pragma once
// A registration database made from the template, filled row by row, and the
// page check run on it into a result file that the tests read back as text.
#include <QFile>
#include <QPair>
#include <QStringDecoder>
#include <QVariant>
#include <gtest/gtest.h>

#include "checking/page_check.h"
#include "db/database.h"
#include "platform/msgbox.h"
#include "support/fixtures.h"

class PageCheckDb : public ProgramFolderTest {
protected:
    using Values = QList<QPair<QString, QVariant>>;

    // Message boxes are recorded from before the database is opened, so an error raised while
    // opening it is captured as well.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        MsgBox_Test::Begin();
        dbPath_ = Copy_Template_As(QStringLiteral("check.mdb"));
        conn_ = Connection::Open(dbPath_);
    }
    // Undoes SetUp in reverse order, so the connection has let go of the database file before the
    // base fixture winds down.
    void TearDown() override
    {
        conn_.Close();
        MsgBox_Test::End();
        ProgramFolderTest::TearDown();
    }

    // Needs at least one pair, because SQLite rejects an empty column list. Columns left out get
    // the table's default.
    void Insert(const QString &table, const Values &values)
    {
        // Names, marks and parameters grow together, so the nth mark belongs to the nth column.
        // Two pairs for 登记号 and 方位 give ("登记号","方位") VALUES (?,?).
        QStringList names, marks;
        QVariantList params;
        for (const auto &[name, value] : values) {
            names << QLatin1Char('"') + name + QLatin1Char('"');
            marks << QStringLiteral("?");
            params << value;
        }
        conn_.Execute(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                          .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                      params);
    }
    // Changes the rows that carry this number and leaves other registrations alone. The row must
    // exist already, as an UPDATE without a match changes nothing. An empty QVariant stores Null,
    // while QString() serves the tests as empty text.
    void Set(const QString &table, const QString &column, const QVariant &value, const QString &djh = kDjh)
    {
        conn_.Execute(QStringLiteral("UPDATE \"%1\" SET \"%2\" = ? WHERE 登记号 = ?").arg(table, column), {value, djh});
    }

    // A registration that every page finds complete and within its rules.
    void Complete_Registration(const QString &djh = kDjh)
    {
        // The cover page asks for the 填表 columns of this row, the audit page for 审定意见, 审定单位 and
        // 审定日期, so one table feeds two pages.
        Insert(QStringLiteral("登记"), {{"登记号", djh},
                                        {"填表人", "张三"},
                                        {"填表负责人", "李四"},
                                        {"填表日期", "2008年1月2日"},
                                        {"审定意见", "同意"},
                                        {"审定负责人", "王五"},
                                        {"审定单位", "国土资源厅"},
                                        {"审定日期", "2008年3月4日"}});
        // The numbers sit inside the limits that the page rules test: 110105 lies in 110000 to
        // 659999, 110105001 in 110000000 to 659999999, and 45.0 in 0 to 360. X has seven digits
        // before the point and Y has eight.
        Insert(QStringLiteral("停办"), {{"登记号", djh},
                                        {"采矿权人", "某矿业公司"},
                                        {"行政区代码", 110105},
                                        {"矿区名称", "某矿区"},
                                        {"矿山名称", "某矿山"},
                                        {"矿区编号", "110105001"},
                                        {"所属矿山编号", 1},
                                        {"经济类型", "国有"},
                                        {"经济类型码", 110},
                                        {"县城名", "某县"},
                                        {"方位", 45.0},
                                        {"至县直距", 12.5},
                                        {"投产日期", "1990年5月"},
                                        {"停办日期", "2005年6月"},
                                        {"中心点X坐标", 4456789.5},
                                        {"中心点Y坐标", 39456789.0}});
        Insert(QStringLiteral("报告"), {{"登记号", djh},
                                        {"报告名称", "闭坑报告"},
                                        {"报告提交日期", "2006年1月"},
                                        {"勘查单位", "某地质队"},
                                        {"未用原因1码", 1},
                                        {"未用原因2码", 2},
                                        {"未用原因3码", 3},
                                        {"评审机构", "某评审中心"},
                                        {"评审日期", "2006年2月"},
                                        {"评审结论", "通过"},
                                        {"评估师", "赵六"},
                                        {"备案机关", "国土资源厅"},
                                        {"备案日期", "2006年3月"}});
        Insert(QStringLiteral("坐标"),
               {{"登记号", djh}, {"矿权坐标", "1,2,3"}, {"矿权面积", 1.5}, {"计算坐标", "4,5,6"}, {"计算面积", 0.5}});
        // Code 111 is paired with 111b, and neither amount exceeds its partner: metal 0 against 0,
        // ore 80 against 100. The ore amounts also keep the rule about rows with nothing but zeros
        // quiet.
        Insert(QStringLiteral("资源储量"), {{"登记号", djh},
                                            {"矿产代码", 11001},
                                            {"统计对象", 0},
                                            {"矿石类型", 10001},
                                            {"矿石品级", 1},
                                            {"储量类型", "111"},
                                            {"金属量1", 0.0},
                                            {"矿石量1", 80.0},
                                            {"基础储量类型", "111b"},
                                            {"金属量2", 0.0},
                                            {"矿石量2", 100.0}});
        // A single type and grade under one mineral code and object needs no mean row, so 均值标识 can
        // stay 0 here.
        Insert(QStringLiteral("质量"), {{"登记号", djh},
                                        {"矿产代码", 11001},
                                        {"统计对象", 0},
                                        {"矿石类型", "10001"},
                                        {"矿石品级", "1"},
                                        {"组分名", "灰分"},
                                        {"组分值", 12.5},
                                        {"组分单位", "%"},
                                        {"均值标识", 0}});
    }

    // Runs one page (or all four, page 0) and gives the file's text.
    QString Run(int page = 0)
    {
        Check_Result_Writer out;
        // EXPECT is used because gtest's ASSERT macros do not compile in a function that returns a
        // value.
        EXPECT_TRUE(out.Open(Check_Result_File()));
        {
            // The inner block ends the checker's life while the writer it refers to is still open.
            Page_Checker checker(conn_, out);
            switch (page) {
            case 1: checker.Check_Cover_Page("登记", "停办", Cover_Dj_Required, Cover_Tb_Required, 0); break;
            case 2: checker.Check_Page_One("停办", "报告", Page_One_Tb_Required, Page_One_Bg_Required, 0); break;
            case 3:
                checker.Check_Audit_Page("登记", "资源储量", "质量", "质量", Audit_Zl_Required, Audit_Dj_Required, 0);
                break;
            case 4: checker.Check_Coordinates("坐标", Coordinates_Required, 0); break;
            default: checker.Run_All_Pages(); break;
            }
        }
        // The file has to be closed before it is read back, or text still buffered could be absent
        // from the result.
        EXPECT_TRUE(out.Close());
        return Result_Text();
    }
    static QByteArray Result_Bytes()
    {
        // Opened without the Text flag, so CR and LF arrive exactly as written. A file that cannot
        // be opened reads as empty.
        QFile f(Check_Result_File());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return f.readAll();
    }
    static QString Result_Text() { return QString::fromUtf8(Result_Bytes()); }
    static QStringList Error_Boxes()
    {
        QStringList out;
        for (const auto &b : MsgBox_Test::Shown())
            if (b.title == QLatin1String("Error"))
                out << b.text;
        return out;
    }

    // Static because it serves as a default argument, which a non-static member cannot. Tests swap
    // the leading 3 for 1 or 2 to get registrations that the pages pass over.
    static inline const QString kDjh = QStringLiteral("3110000082001");
    QString dbPath_;
    Connection conn_;
};
