/*
 * Checks the recording printer, which prints nothing but keeps what it was told, so that tests of
 * printing code can read it back. Setters and drawing calls go into one list of calls, each with
 * the position, font, job and page as they were before it. Output also opens a job when none is
 * open, moves the current position and adds to the text lines and rules on the paper. Measures are
 * in twips, and text widths follow a fixed rule, so results do not depend on the fonts installed.
 */
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "platform/recording_surface.h"

namespace {

TEST(RecordingSurface, FixedMetricsByFontSize)
{
    Recording_Surface p;
    struct Case {
        double size;
        QString text;
        double width, height;
    };
    // A line is 20 twips high per point of font size; a Chinese character is as wide as that,
    // other characters here half as wide. At 10.5 points "A中1" is 105 + 210 + 105 = 420 wide. With
    // breaks the widest line gives the width and the heights add up: at 9 points three lines make
    // 3 * 180 = 540. An empty text still has the height of one line.
    const Case cases[] = {
        {10, "中", 200, 200},        {10, "1", 100, 200}, {12, "登记号：", 960, 240},
        {10.5, "A中1", 420, 210},    {10, "", 0, 200},    {10, "中\r\n12345", 500, 400},  // the widest line, every line
        {9, "ab\rcd\nef", 180, 540},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(p.Set_FontSize(c.size));
        EXPECT_DOUBLE_EQ(p.TextWidth(c.text), c.width) << c.text.toStdString();
        EXPECT_DOUBLE_EQ(p.TextHeight(c.text), c.height) << c.text.toStdString();
    }
}

TEST(RecordingSurface, PrintAdvancesAsThePrinterDoes)
{
    Recording_Surface p;
    p.Set_FontSize(10);
    p.Set_CurrentX(1000);
    p.Set_CurrentY(2000);
    // Print ends its line: X goes back to 0 and Y moves down by one line height, from 2000 to
    // 2200.
    p.Print("中文");
    EXPECT_EQ(p.CurrentX(), 0);
    EXPECT_EQ(p.CurrentY(), 2200);

    p.Set_CurrentX(500);
    // Print_Inline stays on the line and moves X by the text's width: 500 + 2 * 100 = 700, and
    // with the next character 900.
    p.Print_Inline("ab");
    EXPECT_EQ(p.CurrentX(), 700);
    EXPECT_EQ(p.CurrentY(), 2200);
    p.Print_Inline("中");
    EXPECT_EQ(p.CurrentX(), 900);

    p.Set_CurrentX(500);
    p.Print("一\r\n二\r三");
    EXPECT_EQ(p.CurrentX(), 0);
    EXPECT_EQ(p.CurrentY(), 2200 + 3 * 200);
    p.Set_CurrentX(500);
    // One break moves Y down by 200 to 3000, and the two characters after it run from 0 to 400.
    // The last line is not ended, unlike with Print.
    p.Print_Inline("一\r\n二二");
    EXPECT_EQ(p.CurrentX(), 400) << "the line after a break starts at 0";
    EXPECT_EQ(p.CurrentY(), 2800 + 200);
}

TEST(RecordingSurface, RecordsEveryCallWithItsArgumentsAndState)
{
    Recording_Surface p;
    p.Set_FontName("宋体");
    p.Set_FontSize(12);
    p.Set_FontBold(true);
    p.Set_DrawWidth(2);
    p.Set_CurrentX(1088);
    p.Set_CurrentY(1560);
    p.Print("登记书");
    p.Line(1088, 1560, 10376, 1560);
    p.Box(100, 200, 300, 400, Qt::red);
    p.Fill_Box(1, 2, 3, 4);
    p.NewPage();
    p.Print_Inline("4-1");
    p.EndDoc();

    QStringList ops;
    for (const auto &c : p.Calls())
        ops << c.op;
    EXPECT_EQ(ops, (QStringList{"FontName", "FontSize", "FontBold", "DrawWidth", "CurrentX", "CurrentY", "Print",
                                "Line", "Box", "Fill_Box", "NewPage", "Print_Inline", "EndDoc"}));

    const auto print = p.Calls("Print").at(0);
    EXPECT_EQ(print.args, QVariantList{"登记书"});
    // The position is where the text begins, not where Print leaves it.
    EXPECT_EQ(print.x, 1088);
    EXPECT_EQ(print.y, 1560);
    EXPECT_EQ(print.font.name, "宋体");
    EXPECT_EQ(print.font.size, 12);
    EXPECT_TRUE(print.font.bold);
    EXPECT_EQ(print.job, 0) << "the job opens with this call";

    const auto line = p.Calls("Line").at(0);
    // The colour is recorded as a fifth argument even when the caller gave none; it is then black.
    EXPECT_EQ(line.args, (QVariantList{1088.0, 1560.0, 10376.0, 1560.0, QColor(Qt::black)}));
    EXPECT_EQ(line.drawWidth, 2);
    EXPECT_EQ(line.job, 1);
    EXPECT_EQ(line.page, 1);
    EXPECT_EQ(p.Calls("Box").at(0).args.at(4).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(p.Calls("Print_Inline").at(0).page, 2);
    EXPECT_EQ(p.Calls("Print_Inline").at(0).x, 0) << "a new page starts at the corner";
    EXPECT_EQ(p.Printed_Texts(), (QStringList{"登记书", "4-1"}));
    EXPECT_TRUE(print.Describe().contains("Print(登记书) @ 1088,1560 宋体 12 bold"));
}

TEST(RecordingSurface, KeepsWhatLandsOnThePaper)
{
    Recording_Surface p;
    p.Set_FontSize(10);
    // The cell is noted with every text line printed from here on, until an empty rectangle takes
    // it away.
    p.Set_Text_Cell(QRectF(100, 200, 1000, 400));
    p.Set_CurrentX(150);
    p.Set_CurrentY(250);
    p.Print("中文\r\nab");
    p.Set_Text_Cell(QRectF());
    p.Set_CurrentX(5000);
    // The two lines printed before moved Y from 250 to 650, where this text lands.
    p.Print("4");
    p.Print("");  // no mark
    p.Line(0, 0, 100, 0);
    p.Box(10, 10, 20, 30);
    p.Fill_Box(1, 2, 3, 4);  // fills, draws no rule
    p.NewPage();
    p.Line(5, 5, 5, 50);
    p.EndDoc();

    const auto &lines = p.Text_Lines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].text, "中文");
    EXPECT_EQ(lines[0].bounds, QRectF(150, 250, 400, 200));
    EXPECT_EQ(lines[0].cell, QRectF(100, 200, 1000, 400));
    EXPECT_EQ(lines[0].font.size, 10);
    EXPECT_EQ(lines[1].text, "ab");
    EXPECT_EQ(lines[1].bounds, QRectF(0, 450, 200, 200)) << "the line after a break starts at 0";
    EXPECT_EQ(lines[2].cell, QRectF());
    EXPECT_EQ(lines[2].bounds, QRectF(5000, 650, 100, 200));
    EXPECT_EQ(lines[2].place, (Paper_Place{1, 1}));
    EXPECT_TRUE(lines[0].Describe().startsWith("中文 [150,250 400x200] in [100,200 1000x400]"));

    const auto &rules = p.Rules();
    // Two for the lines and four for the sides of the box; the filled box adds none.
    ASSERT_EQ(rules.size(), 6);
    EXPECT_EQ(rules[0].line, QLineF(0, 0, 100, 0));
    EXPECT_EQ(rules[1].line, QLineF(10, 10, 20, 10));
    // The sides are kept in drawing order, top first and left last, and the left one runs from the
    // bottom up.
    EXPECT_EQ(rules[4].line, QLineF(10, 30, 10, 10));
    EXPECT_EQ(rules[5].line, QLineF(5, 5, 5, 50));
    // The place is the job and then the page: first job, second page.
    EXPECT_EQ(rules[5].place, (Paper_Place{1, 2}));
    EXPECT_EQ(p.Calls("TextCell").size(), 2);

    p.Clear_Calls();
    EXPECT_TRUE(p.Text_Lines().isEmpty());
    EXPECT_TRUE(p.Rules().isEmpty());
    EXPECT_TRUE(p.Calls().isEmpty());
}

TEST(RecordingSurface, JobsOpenOnFirstOutputAndEndOnEndDoc)
{
    Recording_Surface p;
    p.EndDoc();  // nothing open: no job, no page
    EXPECT_EQ(p.Jobs_Ended(), 0);

    // Even an empty text opens a job and its first page, although it leaves no mark.
    p.Print("");
    EXPECT_TRUE(p.Job_Open());
    EXPECT_EQ(p.Page(), 1);
    p.NewPage();
    p.NewPage();
    EXPECT_EQ(p.Page(), 3);
    p.EndDoc();
    EXPECT_FALSE(p.Job_Open());
    EXPECT_EQ(p.Page(), 0);

    p.Line(0, 0, 10, 10);
    // A killed job is counted apart from the ended ones and has no entry in Job_Pages, so only the
    // jobs of three pages and of one page are listed.
    p.KillDoc();
    p.Print("x");
    p.EndDoc();
    EXPECT_EQ(p.Jobs_Ended(), 2);
    EXPECT_EQ(p.Jobs_Killed(), 1);
    EXPECT_EQ(p.Job_Pages(), (QList<int>{3, 1}));
}

TEST(RecordingSurface, LinesMoveTheCurrentPosition)
{
    Recording_Surface p;
    p.Line(10, 20, 30, 40);
    EXPECT_EQ(p.CurrentX(), 30);
    EXPECT_EQ(p.CurrentY(), 40);
    // The position ends at the second corner given, 3,4, not at the end of the last side drawn.
    p.Box(1, 2, 3, 4);
    EXPECT_EQ(p.CurrentX(), 3);
    EXPECT_EQ(p.CurrentY(), 4);
}

TEST(RecordingSurface, RefusedValuesChangeNothing)
{
    Recording_Surface p;
    // Refuse_Paper turns down a size that would otherwise be taken, whereas 4711 is a code the
    // surface does not know. Either way the setter returns false and the old size stays.
    p.Refuse_Paper(Paper_A3);
    EXPECT_FALSE(p.Set_PaperSize(Paper_A3));
    EXPECT_FALSE(p.Set_PaperSize(4711));
    EXPECT_EQ(p.PaperSize(), Paper_A4);
    EXPECT_FALSE(p.Set_Orientation(0));
    EXPECT_EQ(p.Orientation(), Orientation_Portrait);
    EXPECT_FALSE(p.Set_FontSize(0));
    EXPECT_FALSE(p.Set_FontSize(-0.5));
    EXPECT_EQ(p.FontSize(), 9);
    // The limit lies at zero, not at one: any of the refused sizes is zero or less, and half a
    // point is taken.
    EXPECT_TRUE(p.Set_FontSize(0.5));
    p.Set_DrawWidth(0);
    EXPECT_EQ(p.DrawWidth(), 1);
}

TEST(RecordingSurface, PaperSizesInTwips)
{
    struct Case {
        int code, orientation;
        int width, height;
    };
    // Sizes come from millimetres or inches at 1440 twips to the inch: B4 is 257 mm wide, 257 /
    // 25.4 * 1440 = 14570, and Letter is 8.5 * 1440 = 12240. Landscape swaps the two sides.
    const Case cases[] = {
        {Paper_A4, Orientation_Portrait, 11906, 16838},     {Paper_A4, Orientation_Landscape, 16838, 11906},
        {Paper_A3, Orientation_Portrait, 16838, 23811},     {Paper_B4, Orientation_Portrait, 14570, 20636},
        {Paper_Letter, Orientation_Portrait, 12240, 15840},
    };
    Recording_Surface p;
    for (const Case &c : cases) {
        ASSERT_TRUE(p.Set_PaperSize(c.code));
        ASSERT_TRUE(p.Set_Orientation(c.orientation));
        EXPECT_EQ(qRound(p.Width()), c.width) << c.code;
        EXPECT_EQ(qRound(p.Height()), c.height) << c.code;
        EXPECT_EQ(p.ScaleWidth(), p.Width());
    }
    // 1440 / 2.4 gives 600 pixels to the inch.
    EXPECT_DOUBLE_EQ(p.TwipsPerPixelX(), 2.4);
    EXPECT_DOUBLE_EQ(p.TwipsPerPixelY(), 2.4);
}

TEST(RecordingSurface, PainterDrawsIntoThePageInTwips)
{
    Recording_Surface p;
    QPainter *painter = p.Painter();
    ASSERT_NE(painter, nullptr);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QBrush(Qt::red));
    // The triangle covers the points whose Y is not greater than their X, between 100 and 300. So
    // 280,150 lies inside and turns red, while 120,280 stays white.
    painter->drawPolygon(QPolygonF({QPointF(100, 100), QPointF(300, 100), QPointF(300, 300)}));
    p.EndDoc();
    ASSERT_EQ(p.Pictures().size(), 1);
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter replay(&image);
    // The picture is replayed with one twip to one pixel, so page positions can be read straight
    // from the image.
    replay.drawPicture(0, 0, p.Pictures().first());
    replay.end();
    EXPECT_EQ(image.pixelColor(280, 150), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(120, 280), QColor(Qt::white));
}

TEST(RecordingSurface, AJobThatCannotStartDrawsNothing)
{
    Recording_Surface p;
    p.Set_Job_Fails(true);
    p.Print("x");
    EXPECT_FALSE(p.Job_Open());
    EXPECT_FALSE(p.Last_Error().isEmpty());
    // A caller must be ready for a null painter when the job cannot start.
    EXPECT_EQ(p.Painter(), nullptr);
    p.EndDoc();
    EXPECT_EQ(p.Jobs_Ended(), 0);
}

}  // namespace
