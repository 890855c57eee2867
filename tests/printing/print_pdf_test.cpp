// A filled registration printed on the PDF printer: one file per page, each
// holding the page's texts. With PRINT_PDF_DIR set the files are written
// there to be looked at.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "coordinates/coord_grid.h"
#include "db/database.h"
#include "records/record_globals.h"
#include "form/control_desc.h"
#include "form/text_box.h"
#include "platform/printer_surface.h"
#include "printing_fixture.h"

namespace {
QString Sample(const Control_Desc &c)
{
    if (c.max_length > 0 && c.max_length <= 13) return QStringLiteral("3110000082001").left(c.max_length);
    if (c.multi_line) return QStringLiteral("%1第一行\r\n第二行").arg(c.tool_tip);
    return c.tool_tip;
}
} // namespace

TEST_F(PrintingForm, FilledRegistrationPrintsOneFilePerPageOnThePdfPrinter)
{
    NewTab *f = Open();
    for (int p = 0; p < Page_Count; ++p)
        for (const Control_Desc &c : Page_Controls(p))
            if (c.kind == Control_Kind::Text_Box && c.visible)
                if (Text_Box *box = f->Data_Box(c.name, c.index)) box->setText(Sample(c));
    f->Check11(1)->setChecked(true);
    f->Check12(0)->setChecked(true);
    QList<QStringList> rows;
    for (int i = 1; i <= 12; ++i)
        rows << QStringList{QString::number(i), QStringLiteral("116.0%1").arg(i % 6), QStringLiteral("40.0%1").arg(i % 4),
                            QString(), QString()};
    rows << QStringList{"*", "0", "100", "矿体1", "1"};
    Grid_Of(f, 0)->From_Model(Coord_Grid::With_Rows(rows, true));

    // Reserves of two minerals, long enough to continue on a page 4-1.
    DB_Conn = std::make_unique<Connection>(Connection::Open(Copy_Template_As("djk.mdb")));
    Cur_DJH = QStringLiteral("3110000082001");
    for (int i = 0; i < 9; ++i) {
        DB_Conn->Execute("INSERT INTO 质量 (登记号,矿产代码,统计对象,矿石类型,矿石品级,均值标识,组分名,组分值,组分单位,显示序号) "
                         "VALUES (?,11001,0,?,'0',0,'灰分',?,'%',?)",
                         {Cur_DJH, QString::number(10001 + i / 3), 10 + i, i});
        DB_Conn->Execute("INSERT INTO 资源储量 (登记号,矿产代码,统计对象,矿石类型,矿石品级,资源量类型,金属量3,矿石量3,矿产组合码,"
                         "矿产组合,显示序号) VALUES (?,11001,0,?,0,?,0,?,1,'单一矿产',?)",
                         {Cur_DJH, 10001 + i / 3, i % 2 ? "332" : "333", 120.5 + i, i});
    }
    DB_Conn->Execute("INSERT INTO 质量 (登记号,矿产代码,统计对象,矿石类型,矿石品级,均值标识,组分名,组分值,组分单位,显示序号) "
                     "VALUES (?,11001,0,'平均','全部',-1,'灰分',12.3,'%',20)", {Cur_DJH});

    QString dir = qEnvironmentVariable("PRINT_PDF_DIR");
    if (dir.isEmpty()) dir = Path("pdf");
    QDir().mkpath(dir);
    Set_Pdf_Printer_Folder(dir);
    const int before = Pdf_Printer_Files().size();
    auto pdf = Make_Printer_Surface(Pdf_Printer_Name());
    ASSERT_TRUE(pdf);
    Print_DJH = true;
    for (bool &b : Print_Page) b = false;
    for (int i = 0; i < 4; ++i) Print_Page[i] = true;
    Print_DJ_Pages(*pdf, *f);
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
    const QStringList files = Pdf_Printer_Files().mid(before);
    ASSERT_EQ(files.size(), 4);
    for (const QString &file : files) EXPECT_GT(QFileInfo(file).size(), 1000) << file.toStdString();
}
