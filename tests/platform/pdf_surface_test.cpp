#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/paint_surfaces.h"
#include "platform/surface_text.h"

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

// The first page of a PDF through pdftoppm at 72 dots per inch (one dot a
// point, 20 twips); a null image when the tool is missing.
QImage Pdf_Page_Image(const QString &path)
{
    const QString tool = QStandardPaths::findExecutable("pdftoppm");
    if (tool.isEmpty())
        return QImage();
    QProcess p;
    p.start(tool, {"-r", "72", "-f", "1", "-l", "1", "-singlefile", path, path + "-page"});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QImage();
    return QImage(path + "-page.ppm").convertToFormat(QImage::Format_RGB32);
}

// The words of a PDF's first page through pdftotext with their boxes, in
// points: each as "word yMin yMax" in the tool's six decimals.
QStringList Pdf_Word_Boxes(const QString &path)
{
    const QString tool = QStandardPaths::findExecutable("pdftotext");
    if (tool.isEmpty())
        return {};
    QProcess p;
    p.start(tool, {"-bbox", "-f", "1", "-l", "1", path, "-"});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    QStringList words;
    static const QRegularExpression word(QStringLiteral("yMin=\"([\\d.]+)\".*yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
        const auto m = word.match(line);
        if (m.hasMatch())
            words << m.captured(3) + " " + m.captured(1) + " " + m.captured(2);
    }
    return words;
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

// Texts, lines and boxes one after another each come out in their own
// colour and fill, and the painter handed out for polygons draws with the
// plain pen and no brush, whatever the surface drew before.
TEST_F(PdfSurfaceTest, TextsLinesAndBoxesKeepTheirOwnColours)
{
    const QString path = Path("colours.pdf");
    {
        Pdf_Surface p(path);
        p.Set_FontName("宋体");
        p.Set_FontSize(36);
        const QString square = QStringLiteral("■");
        const auto text = [&](double x, double y, const QColor &color) {
            p.Set_ForeColor(color);
            p.Set_CurrentX(x);
            p.Set_CurrentY(y);
            p.Print(square);
        };
        text(1000, 1000, Qt::red);
        p.Fill_Box(3000, 1000, 4000, 2000, Qt::green);
        p.Set_DrawWidth(20);
        p.Line(1000, 3000, 6000, 3000, Qt::blue);
        text(1000, 4000, Qt::black);
        p.Box(3000, 4000, 4000, 5000, Qt::red);
        text(5000, 4000, QColor(0, 128, 128));
        p.Fill_Box(1000, 6000, 2000, 7000, Qt::green);
        text(5000, 6000, Qt::red);
        QPainter *painter = p.Painter();
        ASSERT_NE(painter, nullptr);
        painter->drawRect(QRectF(3000, 6000, 1000, 1000));
        p.Set_DrawWidth(1);
        text(1000, 8000, Qt::blue);
        p.EndDoc();
    }
    const QImage page = Pdf_Page_Image(path);
    if (page.isNull())
        GTEST_SKIP() << "pdftoppm is not installed";
    // At 72 dpi a twip is 1/20 dot; a 36-point square fills most of its
    // 720-twip cell.
    const auto at = [&](double x, double y) { return QColor(page.pixel(int(x / 20), int(y / 20))); };
    const auto near = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40
               && std::abs(a.blue() - b.blue()) < 40;
    };
    const struct {
        const char *what;
        double x, y;
        QColor color;
    } spots[] = {
        {"red text", 1360, 1360, Qt::red},
        {"green filled box", 3500, 1500, Qt::green},
        {"blue line", 3500, 3000, Qt::blue},
        {"black text after the line", 1360, 4360, Qt::black},
        {"red box's outline", 3000, 4500, Qt::red},
        {"red box's inside, left unfilled", 3500, 4500, Qt::white},
        {"teal text after the box", 5360, 4360, QColor(0, 128, 128)},
        {"second green box", 1500, 6500, Qt::green},
        {"red text after the box", 5360, 6360, Qt::red},
        {"the painter's rectangle: black outline", 3000, 6500, Qt::black},
        {"the painter's rectangle: not filled", 3500, 6500, Qt::white},
        {"blue text after the painter", 1360, 8360, Qt::blue},
        {"paper", 8000, 8000, Qt::white},
    };
    for (const auto &spot : spots)
        EXPECT_TRUE(near(at(spot.x, spot.y), spot.color))
            << spot.what << ": " << at(spot.x, spot.y).name().toStdString();
}

// A text's place on the page reaches the file unrounded: text readers group
// the lines of a table by comparing their baselines, so a text the layout
// puts a hundredth of a twip lower must come out lower, not on a grid of
// the writer's.
TEST_F(PdfSurfaceTest, TextsKeepTheirPlaceUnrounded)
{
    const QString path = Path("place.pdf");
    {
        Pdf_Surface p(path);
        p.Set_FontName("宋体");
        p.Set_FontSize(9);
        const struct {
            double x, y;
            const char *text;
        } lines[] = {{1000, 2000, "甲"}, {3000, 2000.01, "乙"}, {5000, 2000, "M"}, {7000, 2000.01, "N"}};
        for (const auto &line : lines) {
            p.Set_CurrentX(line.x);
            p.Set_CurrentY(line.y);
            p.Print(QString::fromUtf8(line.text));
        }
        p.EndDoc();
    }
    const QStringList words = Pdf_Word_Boxes(path);
    if (words.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    ASSERT_EQ(words.size(), 4) << words.join(" | ").toStdString();
    const auto top = [&](int k) { return words[k].section(' ', 1, 1).toDouble(); };
    // 0.01 twip is 0.0005 point.
    EXPECT_NEAR(top(1) - top(0), 0.0005, 0.00005) << words.join(" | ").toStdString();
    EXPECT_NEAR(top(3) - top(2), 0.0005, 0.00005) << words.join(" | ").toStdString();
}

// Drawing a line of text leaves the painter's transform as it was and its
// pen in the text's colour; the surfaces' own variant leaves the transform
// at the line's baseline, from the transform given.
TEST(SurfaceText, DrawLineKeepsThePaintersTransform)
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QTransform twips = QTransform::fromScale(0.1, 0.1).translate(100, 300);
    painter.setWorldTransform(twips);
    Font_Spec font;
    font.size = 24;
    Surface_Text::Draw_Line(&painter, font, Qt::red, QPointF(100, 200), QStringLiteral("中文 ABC"));
    EXPECT_EQ(painter.worldTransform(), twips);
    EXPECT_EQ(painter.pen().color(), QColor(Qt::red));

    Surface_Text::Draw_Line_From(&painter, twips, font, Qt::blue, QPointF(100, 1200), QStringLiteral("中文 ABC"));
    QTransform baseline = twips;
    baseline.translate(0, 1200 + 0.88 * 480);
    EXPECT_EQ(painter.worldTransform(), baseline);
    painter.end();
    // Both lines are on the image, in their colours.
    int red = 0, blue = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            red += c.red() > 200 && c.green() < 60 && c.blue() < 60;
            blue += c.blue() > 200 && c.red() < 60 && c.green() < 60;
        }
    EXPECT_GT(red, 20);
    EXPECT_GT(blue, 20);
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
