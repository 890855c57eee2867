#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/paint_surfaces.h"

namespace {

// Text of a PDF through pdftotext; a null text when the tool is missing.
QString Pdf_Text(const QString &path)
{
    const QString tool = QStandardPaths::findExecutable("pdftotext");
    if (tool.isEmpty())
        return QString();
    QProcess p;
    p.start(tool, {"-layout", path, "-"});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

int Pdf_Pages(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return f.readAll().count("/Type /Page\n") + 0;
}

class PdfSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // QUARNEL_KEEP_TEST_PDF keeps the files for a look at them.
        if (qEnvironmentVariableIsSet("QUARNEL_KEEP_TEST_PDF"))
            dir_.setAutoRemove(false);
    }
    QString Path(const QString &name) const { return dir_.path() + "/" + name; }
    QTemporaryDir dir_;
};

// One page as the printed registration form draws it: spread title, boxes,
// lines, a check box, a hatched polygon and the page number.
void Draw_Sample_Page(Printer_Surface &p)
{
    p.Print("");
    p.Set_DrawWidth(2);
    p.Set_FontName("宋体");
    p.Set_FontSize(24);
    p.Set_FontBold(true);
    const QString title = "登记书";
    for (int k = 0; k < title.size(); ++k) {
        p.Set_CurrentX(3000 + k * 2400);
        p.Set_CurrentY(2000);
        p.Print(title.mid(k, 1));
    }
    p.Set_FontBold(false);
    p.Set_FontSize(12);
    p.Set_CurrentX(1088);
    p.Set_CurrentY(4000);
    p.Print("采矿权人：山西文水煤业有限公司 2008年5月12日 No.13 ABC-xyz");
    p.Line(1088, 4300, 10376, 4300);
    p.Set_CurrentX(1088);
    p.Set_CurrentY(4600);
    p.Print_Inline("资源枯竭");
    const double x1 = p.CurrentX() + 50;
    p.Box(x1, 4600, x1 + 240, 4840);
    p.Set_FontSize(12 * 0.9);
    p.Set_CurrentX(x1);
    p.Set_CurrentY(4600);
    p.Print("√");
    p.Set_FontSize(10.5);
    p.Set_FontItalic(true);
    p.Set_ForeColor(QColor(133, 84, 192));
    p.Set_CurrentX(1088);
    p.Set_CurrentY(5200);
    p.Print("斜体标识 KQ-1");
    p.Set_FontItalic(false);
    p.Set_ForeColor(Qt::black);

    QPainter *painter = p.Painter();
    ASSERT_NE(painter, nullptr);
    painter->save();
    QPainterPath area;
    area.setFillRule(Qt::OddEvenFill);
    area.addPolygon(QPolygonF(
        {QPointF(1234, 6933), QPointF(10212, 6933), QPointF(10212, 13254), QPointF(1234, 13254), QPointF(1234, 6933)}));
    painter->setPen(QPen(QColor(240, 15, 100), p.TwipsPerPixelX()));
    painter->setBrush(QBrush(QColor(240, 15, 100), Qt::FDiagPattern));
    painter->drawPath(area);
    painter->restore();

    p.Set_FontSize(10.5);
    p.Set_CurrentX(5499.9);
    p.Set_CurrentY(15592.5);
    p.Print("3");
    p.NewPage();
    p.Print("第二页 3-1");
    p.EndDoc();
}

TEST_F(PdfSurfaceTest, ChineseTextComesOutAsSearchableText)
{
    Pdf_Surface p(Path("page.pdf"));
    Draw_Sample_Page(p);
    ASSERT_EQ(p.Files(), QStringList{Path("page.pdf")});
    EXPECT_EQ(Pdf_Pages(Path("page.pdf")), 2);

    const QString text = Pdf_Text(Path("page.pdf"));
    if (text.isNull())
        GTEST_SKIP() << "pdftotext is not installed";
    QString compact = text;
    compact.remove(' ');
    for (const char *expected :
         {"采矿权人：山西文水煤业有限公司", "2008年5月12日", "资源枯竭", "√", "斜体标识", "3-1", "第二页"})
        EXPECT_TRUE(compact.contains(QString::fromUtf8(expected))) << expected << " not in:\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QChar(0x2F42))) << "文 must not come out as the radical ⽂";
}

TEST_F(PdfSurfaceTest, EveryJobIsAFileOfItsOwn)
{
    Pdf_Surface p(Path("job.pdf"));
    QStringList written;
    p.Set_On_File_Written([&](const QString &f) { written << f; });
    for (int job = 0; job < 3; ++job) {
        p.Print(QString("第%1份").arg(job + 1));
        p.EndDoc();
    }
    const QStringList expected = {Path("job.pdf"), Path("job-2.pdf"), Path("job-3.pdf")};
    EXPECT_EQ(p.Files(), expected);
    EXPECT_EQ(written, expected);
    for (const QString &f : expected)
        EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();
}

TEST_F(PdfSurfaceTest, GatheredJobsGoOnTheNextPagesOfOneFile)
{
    Pdf_Surface p(Path("job.pdf"));
    QStringList written;
    p.Set_On_File_Written([&](const QString &f) { written << f; });
    // Nothing printed: no file.
    p.Begin_Gathering();
    EXPECT_EQ(p.End_Gathering(), QString());
    // Three jobs of 1, 2 and 1 pages: one file of 4 pages, written once, at the end.
    p.Begin_Gathering([&] { return Path("command.pdf"); });
    for (int pages : {1, 2, 1}) {
        p.Print("页");
        for (int k = 1; k < pages; ++k) {
            p.NewPage();
            p.Print("续页");
        }
        p.EndDoc();
        EXPECT_FALSE(p.Job_Open());
    }
    EXPECT_TRUE(written.isEmpty());
    EXPECT_EQ(p.End_Gathering(), Path("command.pdf"));
    EXPECT_EQ(written, QStringList{Path("command.pdf")});
    EXPECT_EQ(Pdf_Pages(Path("command.pdf")), 4);
    // Afterwards every job is a file of its own again.
    p.Print("单独");
    p.EndDoc();
    EXPECT_EQ(p.Files(), (QStringList{Path("command.pdf"), Path("job.pdf")}));
    EXPECT_EQ(Pdf_Pages(Path("job.pdf")), 1);
}

TEST_F(PdfSurfaceTest, KillDocLeavesNoFileAndEndDocWithoutAJobWritesNone)
{
    Pdf_Surface p(Path("killed.pdf"));
    p.EndDoc();
    EXPECT_FALSE(QFileInfo::exists(Path("killed.pdf")));
    p.Print("作废");
    p.KillDoc();
    EXPECT_FALSE(QFileInfo::exists(Path("killed.pdf")));
    EXPECT_TRUE(p.Files().isEmpty());
}

TEST_F(PdfSurfaceTest, AnUnwritablePathFailsTheJobQuietly)
{
    Pdf_Surface p(Path("no/such/folder/x.pdf"));
    p.Print("x");
    EXPECT_FALSE(p.Job_Open());
    EXPECT_FALSE(p.Last_Error().isEmpty());
    p.Line(0, 0, 1, 1);
    p.EndDoc();
    EXPECT_TRUE(p.Files().isEmpty());
}

TEST_F(PdfSurfaceTest, SongFontsKeepTheirCellMetricsOtherFontsTheirOwn)
{
    Pdf_Surface p(Path("m.pdf"));
    p.Set_FontName("宋体");
    p.Set_FontSize(10);
    EXPECT_DOUBLE_EQ(p.TextWidth("中文"), 400);
    EXPECT_DOUBLE_EQ(p.TextWidth("M1"), 200);
    EXPECT_DOUBLE_EQ(p.TextHeight("中"), 200);
    p.Set_FontName("DejaVu Sans");
    EXPECT_GT(p.TextWidth("MMMM"), p.TextWidth("iiii"));
    EXPECT_GT(p.TextHeight("M"), 200);
    EXPECT_DOUBLE_EQ(p.TwipsPerPixelX(), 2.4);
}

TEST_F(PdfSurfaceTest, PaperAndOrientationReachTheFile)
{
    Pdf_Surface p(Path("landscape.pdf"));
    ASSERT_TRUE(p.Set_PaperSize(Paper_A3));
    ASSERT_TRUE(p.Set_Orientation(Orientation_Landscape));
    p.Print("横向");
    p.EndDoc();
    QFile f(Path("landscape.pdf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray data = f.readAll();
    // A3 landscape: 420 x 297 mm = 1190.55 x 841.89 points.
    EXPECT_TRUE(data.contains("/MediaBox [0 0 1190") || data.contains("/MediaBox [0 0 1191"))
        << data.mid(data.indexOf("/MediaBox"), 40).toStdString();
}

// Characters outside the Basic Multilingual Plane, which Qt's text layer
// leaves without a code, come out of the file's text like every other
// character: in regular and bold type, on later pages and in files of
// gathered jobs.
TEST_F(PdfSurfaceTest, CharactersOutsideTheBmpComeOutAsText)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    const QString ji = QString::fromUcs4(U"\U00020BB7"), ext = QString::fromUcs4(U"\U0002123C");
    const QStringList lines = {"J" + ji + "0001", ji + "田 " + ext + "镇", ji};
    auto draw = [&](Pdf_Surface &p) {
        p.Set_FontName("宋体");
        p.Set_FontSize(12);
        for (int k = 0; k < lines.size(); ++k) {
            p.Set_FontBold(k == 1);
            p.Set_CurrentX(1000);
            p.Set_CurrentY(2000 + 600 * k);
            p.Print(lines[k]);
            if (k == 1)
                p.NewPage();
        }
    };
    {
        Pdf_Surface p(Path("single.pdf"));
        draw(p);
        p.EndDoc();
    }
    {
        Pdf_Surface p(Path("job.pdf"));
        p.Begin_Gathering([&] { return Path("gathered.pdf"); });
        draw(p);
        p.EndDoc();
        draw(p);
        p.EndDoc();
        p.End_Gathering();
    }
    for (const char *name : {"single.pdf", "gathered.pdf"}) {
        const QString text = Pdf_Text(Path(name));
        SCOPED_TRACE(name);
        for (const QString &line : lines)
            EXPECT_TRUE(text.contains(line)) << line.toStdString() << " not in:\n" << text.toStdString();
    }
    EXPECT_EQ(Pdf_Pages(Path("single.pdf")), 2);
    EXPECT_EQ(Pdf_Pages(Path("gathered.pdf")), 4);
}

// The codes are learnt only from characters that match the glyphs shown:
// characters out of step with them leave the file as it was, and a
// repaired file is repaired no further.
TEST(PdfTextRepair, LearnsCodesOnlyFromTheCharactersDrawn)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    QTemporaryDir dir;
    const QString path = dir.path() + "/qt.pdf";
    const QString ji = QString::fromUcs4(U"\U00020BB7");
    {
        QPdfWriter writer(path);
        QPainter painter(&writer);
        painter.setFont(QFont("Noto Serif CJK SC", 24));
        painter.drawText(QPointF(500, 1000), "J" + ji + "0");
    }
    auto bytes = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray written = bytes();
    ASSERT_FALSE(Pdf_Text(path).contains(ji)) << "Qt leaves the glyph without a code";
    for (const QString &wrong : {"X" + ji + "0", "J" + ji, "J" + ji + "00", QString("J0")}) {
        ASSERT_TRUE(Repair_Pdf_Text(path, wrong));
        EXPECT_EQ(bytes(), written) << wrong.toStdString();
    }
    ASSERT_TRUE(Repair_Pdf_Text(path, "J" + ji + "0"));
    const QByteArray repaired = bytes();
    EXPECT_TRUE(repaired.startsWith(written)) << "the file's own bytes stay, the codes are appended";
    EXPECT_TRUE(Pdf_Text(path).contains("J" + ji + "0")) << Pdf_Text(path).toStdString();
    ASSERT_TRUE(Repair_Pdf_Text(path, "J" + ji + "0"));
    EXPECT_EQ(bytes(), repaired);
}

// A file whose text maps are put right in place and that gets the codes of
// characters outside the BMP appended, in one repair: both parts reach the
// file, and the bytes between them stay as Qt wrote them.
TEST(PdfTextRepair, PutsCodesRightInPlaceAndAppendsTheMissingOnesInOnePass)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    QTemporaryDir dir;
    const QString path = dir.path() + "/both.pdf";
    const QString ji = QString::fromUcs4(U"\U00020BB7");
    const QString drawn = QStringLiteral("文") + ji + QStringLiteral("山");
    {
        QPdfWriter writer(path);
        QPainter painter(&writer);
        painter.setFont(QFont("Noto Serif CJK SC", 24));
        painter.drawText(QPointF(500, 1000), drawn);
    }
    auto bytes = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray written = bytes();
    ASSERT_TRUE(Repair_Pdf_Text(path, drawn));
    const QByteArray repaired = bytes();
    ASSERT_GT(repaired.size(), written.size());
    qsizetype differing = 0;
    for (qsizetype i = 0; i < written.size(); ++i)
        differing += repaired.at(i) != written.at(i);
    EXPECT_GT(differing, 0) << "文 and 山 share their glyphs with radicals";
    EXPECT_LE(differing, 8) << "a few hex digits of the text map, nothing else";
    EXPECT_TRUE(Pdf_Text(path).contains(drawn)) << Pdf_Text(path).toStdString();
}

TEST(PdfTextRepair, GivesIdeographsBackTheirOwnCodes)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/cmap.pdf";
    const QByteArray before = "1 0 obj\n<< /ToUnicode 2 0 R >>\nendobj\n"
                              "2 0 obj\n<< /Length 99 >>\nstream\n"
                              "2 beginbfchar\n<2F42> <2F42>\n<0005> <0009>\nendbfchar\n"
                              "2 beginbfrange\n<0001> <0001> <2F08>\n<0002> <0004> [<4E2D> <2F2D> <0031>]\nendbfrange\n"
                              "endstream\nendobj\n";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(before);
    f.close();
    ASSERT_TRUE(Repair_Pdf_Text(path));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray after = f.readAll();
    EXPECT_EQ(after.size(), before.size()) << "offsets of the file stay valid";
    EXPECT_TRUE(after.contains("<2F42> <6587>")) << "source code kept, target 文";
    EXPECT_TRUE(after.contains("<0005> <0020>"));
    EXPECT_TRUE(after.contains("<0001> <0001> <4EBA>")) << "人";
    EXPECT_TRUE(after.contains("[<4E2D> <5C71> <0031>]")) << "山";
}

}  // namespace
