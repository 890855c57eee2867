// Registrations printed on the PDF printer: one file per print command,
// named after the registration, with every page printed and the
// continuation pages of long coordinate lists and many reserve rows. With
// PRINT_PDF_DIR set the files are written there to be looked at.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <cmath>

#include "coordinates/coord_grid.h"
#include "db/database.h"
#include "form/control_desc.h"
#include "form/text_box.h"
#include "platform/printer_surface.h"
#include "printing/frm_print_select.h"
#include "printing_fixture.h"
#include "records/record_globals.h"

namespace {
QString Sample(const Control_Desc &c)
{
    if (c.max_length > 0 && c.max_length <= 13)
        return QStringLiteral("3110000082001").left(c.max_length);
    if (c.multi_line)
        return QStringLiteral("%1第一行\r\n第二行").arg(c.tool_tip);
    return c.tool_tip;
}

// Prints the chosen pages of the form as one print command on the PDF
// printer into PRINT_PDF_DIR, else into `folder`; the file written.
QString Print_On_Pdf_Printer(NewTab &form, std::initializer_list<int> pages, const QString &folder)
{
    QString dir = qEnvironmentVariable("PRINT_PDF_DIR");
    if (dir.isEmpty())
        dir = folder;
    QDir().mkpath(dir);
    Set_Pdf_Printer_Folder(dir);
    auto pdf = Make_Printer_Surface(Pdf_Printer_Name());
    if (!pdf)
        return {};
    for (bool &b : Print_Page)
        b = false;
    for (int i : pages)
        Print_Page[i] = true;
    Print_Output output(*pdf, Cur_DJH);
    Print_DJ_Pages(*pdf, form);
    return output.Finish();
}

// The text of a PDF through poppler's pdftotext; a null text when the tool
// is missing.
QString Pdf_Text(const QString &file)
{
    const QString tool = QStandardPaths::findExecutable("pdftotext");
    if (tool.isEmpty())
        return QString();
    QProcess p;
    p.start(tool, {file, "-"});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The pages the same pages make on the recording printer.
int Recorded_Pages(NewTab &form, std::initializer_list<int> pages)
{
    Recording_Surface rec;
    for (bool &b : Print_Page)
        b = false;
    for (int i : pages)
        Print_Page[i] = true;
    Print_DJ_Pages(rec, form);
    int n = 0;
    for (int p : rec.Job_Pages())
        n += p;
    return n;
}

// Areas of `count` corners on circles side by side, in plane coordinates.
QList<QStringList> Corner_Rows(int count, int areas)
{
    QList<QStringList> rows;
    for (int a = 1; a <= areas; ++a) {
        for (int i = 1; i <= count; ++i) {
            const double t = 2 * M_PI * i / count;
            rows << QStringList{QString::number(i), QString::number(4000000 + 400 * std::cos(t), 'f', 2),
                                QString::number(38500000 + a * 1000 + 400 * std::sin(t), 'f', 2), QString(), QString()};
        }
        rows << QStringList{"*", "1200", "850", QStringLiteral("矿体%1").arg(a), "1"};
    }
    return rows;
}
}  // namespace

TEST_F(PrintingForm, FilledRegistrationPrintsOneFileOnThePdfPrinter)
{
    NewTab *f = Open();
    for (int p = 0; p < Page_Count; ++p)
        for (const Control_Desc &c : Page_Controls(p))
            if (c.kind == Control_Kind::Text_Box && c.visible)
                if (Text_Box *box = f->Data_Box(c.name, c.index))
                    box->setText(Sample(c));
    f->Check11(1)->setChecked(true);
    f->Check12(0)->setChecked(true);
    QList<QStringList> rows;
    for (int i = 1; i <= 12; ++i)
        rows << QStringList{QString::number(i), QStringLiteral("116.0%1").arg(i % 6),
                            QStringLiteral("40.0%1").arg(i % 4), QString(), QString()};
    rows << QStringList{"*", "0", "100", "矿体1", "1"};
    Grid_Of(f, 0)->From_Model(Coord_Grid::With_Rows(rows, true));

    // Reserves of two minerals, long enough to continue on a page 4-1.
    DB_Conn = std::make_unique<Connection>(Connection::Open(Copy_Template_As("djk.mdb")));
    Cur_DJH = QStringLiteral("3110000082001");
    for (int i = 0; i < 9; ++i) {
        DB_Conn->Execute(
            "INSERT INTO 质量 (登记号,矿产代码,统计对象,矿石类型,矿石品级,均值标识,组分名,组分值,组分单位,显示序号) "
            "VALUES (?,11001,0,?,'0',0,'灰分',?,'%',?)",
            {Cur_DJH, QString::number(10001 + i / 3), 10 + i, i});
        DB_Conn->Execute(
            "INSERT INTO 资源储量 (登记号,矿产代码,统计对象,矿石类型,矿石品级,资源量类型,金属量3,矿石量3,矿产组合码,"
            "矿产组合,显示序号) VALUES (?,11001,0,?,0,?,0,?,1,'单一矿产',?)",
            {Cur_DJH, 10001 + i / 3, i % 2 ? "332" : "333", 120.5 + i, i});
    }
    DB_Conn->Execute(
        "INSERT INTO 质量 (登记号,矿产代码,统计对象,矿石类型,矿石品级,均值标识,组分名,组分值,组分单位,显示序号) "
        "VALUES (?,11001,0,'平均','全部',-1,'灰分',12.3,'%',20)",
        {Cur_DJH});

    Print_DJH = true;
    const QString file = Print_On_Pdf_Printer(*f, {0, 1, 2, 3}, Path("pdf"));
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
    // One file, named after the registration, with every page printed: the
    // four pages and the continuation pages 3-1 and 4-1.
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith("3110000082001")) << file.toStdString();
    EXPECT_EQ(Recorded_Pages(*f, {0, 1, 2, 3}), 6);
    EXPECT_EQ(Pdf_Pages(file), 6) << file.toStdString();
}

TEST_F(PrintingForm, LongListsContinueOnTheirOwnPagesOfTheJob)
{
    NewTab *f = Open();
    // 2 areas x (34 corners + end row) + the entry row: 71 rows; 1 x (38 + 1) + 1: 40 rows.
    Grid_Of(f, 0)->From_Model(Coord_Grid::With_Rows(Corner_Rows(34, 2), false));
    Grid_Of(f, 1)->From_Model(Coord_Grid::With_Rows(Corner_Rows(38, 1), false));
    ASSERT_EQ(Grid_Of(f, 0)->Rows() - 1, 71);
    ASSERT_EQ(Grid_Of(f, 1)->Rows() - 1, 40);

    DB_Conn = std::make_unique<Connection>(Connection::Open(Copy_Template_As("djk.mdb")));
    Cur_DJH = QStringLiteral("3110000082001");
    int order = 0;
    for (int mineral : {11001, 11004}) {
        for (int type = 0; type < 6; ++type) {
            for (int c = 0; c < 4; ++c)
                DB_Conn->Execute("INSERT INTO 质量 (登记号,矿产代码,统计对象,矿石类型,矿石品级,均值标识,组分名,组分值,"
                                 "组分单位,显示序号) VALUES (?,?,0,?,'0',0,?,?,'%',?)",
                                 {Cur_DJH, mineral, QString::number(10001 + type), QStringLiteral("组分%1").arg(c),
                                  1.25 * (c + 1), ++order});
            for (int r = 0; r < 2; ++r)
                DB_Conn->Execute(
                    "INSERT INTO 资源储量 (登记号,矿产代码,统计对象,矿石类型,矿石品级,储量类型,金属量1,矿石量1,"
                    "资源量类型,金属量3,矿石量3,矿产组合码,矿产组合,显示序号) "
                    "VALUES (?,?,0,?,0,'111',?,?,?,?,?,1,'单一矿产',?)",
                    {Cur_DJH, mineral, 10001 + type, 10 + r, 1000 + r, r ? "332" : "333", 5 + r, 500.25 + r, ++order});
        }
        DB_Conn->Execute("INSERT INTO 质量 (登记号,矿产代码,统计对象,矿石类型,矿石品级,均值标识,组分名,组分值,组分单位,"
                         "显示序号) VALUES (?,?,0,'平均','全部',-1,'组分0',2.5,'%',?)",
                         {Cur_DJH, mineral, ++order});
    }

    const QString file = Print_On_Pdf_Printer(*f, {2, 3}, Path("pdf"));
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
    // 71 rows: the coordinates page and 3 continuation pages of 32 rows; 12
    // ordinary groups of two rows and two mean groups run on past page 4.
    const int pages = Recorded_Pages(*f, {2, 3});
    EXPECT_GE(pages, 4 + 3);
    EXPECT_EQ(Pdf_Pages(file), pages) << file.toStdString();
}

TEST_F(PrintingForm, OnThePdfPrinterOnePrintIsOneFileThatTheEndMessageNames)
{
    NewTab *f = Open();
    Grid_Of(f, 0)->From_Model(Coord_Grid::With_Rows(Corner_Rows(34, 1), false));
    Cur_DJH = QStringLiteral("3110000082001");
    Printer_Count = 2;
    const int pages = Recorded_Pages(*f, {0, 1, 2, 3});
    ASSERT_EQ(pages, 6);  // with 3-1 and 3-2
    Set_Pdf_Printer_Folder(Path("pdf"));
    Set_Default_Printer(Pdf_Printer_Name());
    // A second print of the same registration keeps the first file.
    for (const char *name : {"/3110000082001.pdf", "/3110000082001-2.pdf"}) {
        MsgBox_Test::Clear();
        FrmPrintSelect d;
        d.show();
        d.Command1(0)->click();
        const QString file = Path("pdf") + QString::fromLatin1(name);
        EXPECT_EQ(Pdf_Printer_Files().last(), file);
        EXPECT_EQ(Pdf_Pages(file), pages);
        ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
        EXPECT_EQ(MsgBox_Test::Shown().first().text, "输出完毕!\nPDF 文件：" + QDir::toNativeSeparators(file));
        EXPECT_EQ(MsgBox_Test::Shown().first().title, "提示");
    }
    EXPECT_EQ(Pdf_Printer_Files().size(), 2);
    EXPECT_EQ(Pdf_Pages(Pdf_Printer_Files().first()), pages);
    Reset_Records_Globals();
}

TEST_F(PrintingForm, TheReviewPageTableStopsAboveTheSectionUnderIt)
{
    // Five groups of a data row and a filler row: the fifth goes to page 4-1.
    NewTab *f = Open();
    DB_Conn = std::make_unique<Connection>(Connection::Open(Copy_Template_As("djk.mdb")));
    Cur_DJH = QStringLiteral("3110000082001");
    for (int i = 0; i < 5; ++i) {
        DB_Conn->Execute(
            "INSERT INTO 质量 (登记号,矿产代码,统计对象,矿石类型,矿石品级,均值标识,组分名,组分值,组分单位,显示序号) "
            "VALUES (?,11001,0,?,'0',0,?,1,'%',?)",
            {Cur_DJH, QString::number(10001 + i), QStringLiteral("组分%1").arg(i), i});
        DB_Conn->Execute(
            "INSERT INTO 资源储量 (登记号,矿产代码,统计对象,矿石类型,矿石品级,资源量类型,金属量3,矿石量3,矿产组合码,"
            "矿产组合,显示序号) VALUES (?,11001,0,?,0,'333',0,?,1,'单一矿产',?)",
            {Cur_DJH, 10001 + i, i + 1, i});
    }
    if (Text_Box *box = f->Data_Box("Kn2Data", 45))
        box->setText("3110000081999");
    const QString file = Print_On_Pdf_Printer(*f, {3}, Path("pdf"));
    EXPECT_EQ(Pdf_Pages(file), 2) << file.toStdString();
    Reset_Records_Globals();
}

// Names written with characters outside the Basic Multilingual Plane (𠮷,
// U+20BB7) are found by a PDF reader's text search like every other
// printed character, on the cover, the first page and in the reserves
// table alike.
TEST_F(PrintingForm, CharactersOutsideTheBmpAreFoundInThePdfText)
{
    NewTab *f = Open();
    const QString ji = QString::fromUcs4(U"\U00020BB7");
    f->Kn2Data(0)->setText(ji + QStringLiteral("田矿业有限公司"));          // 采矿权人 on the cover
    f->Data_Box("Kn2Data", 8)->setText(QStringLiteral("J") + ji + "0001");  // 矿山名称
    f->Data_Box("Kn2Data", 3)->setText(QStringLiteral("河北省") + ji + ji + QStringLiteral("镇"));  // 通讯地址
    DB_Conn = std::make_unique<Connection>(Connection::Open(Copy_Template_As("djk.mdb")));
    Cur_DJH = QStringLiteral("3110000082001");
    DB_Conn->Execute(
        "INSERT INTO 质量 (登记号,矿产代码,统计对象,矿石类型,矿石品级,均值标识,组分名,组分值,组分单位,显示序号) "
        "VALUES (?,11001,0,'10001','0',0,?,1,'%',1)",
        {Cur_DJH, QStringLiteral("组分") + ji});
    const QString file = Print_On_Pdf_Printer(*f, {0, 1, 3}, Path("pdf"));
    ASSERT_FALSE(file.isEmpty());
    const QString text = Pdf_Text(file);
    if (text.isNull())
        GTEST_SKIP() << "pdftotext is not installed";
    QString compact = text;
    compact.remove(QRegularExpression("\\s"));
    for (const QString &expected : {ji + QStringLiteral("田矿业有限公司"), QStringLiteral("J") + ji + "0001",
                                    QStringLiteral("河北省") + ji + ji + QStringLiteral("镇"),
                                    QStringLiteral("组分") + ji, QStringLiteral("矿山名称")})
        EXPECT_TRUE(compact.contains(expected)) << expected.toStdString() << " not in:\n" << text.toStdString();
    EXPECT_EQ(Pdf_Pages(file), Recorded_Pages(*f, {0, 1, 3}));
    Reset_Records_Globals();
}
