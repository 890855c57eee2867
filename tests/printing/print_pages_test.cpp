// Printing the form's pages on the recording printer: the positions mapped
// from the page description, the print directives of the tags, text fitting,
// page numbers, the coordinate lists and their continuation pages, and the
// driver's printer and paper checks.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <gtest/gtest.h>

#include "common/numbers.h"
#include "coordinates/area_flex.h"
#include "coordinates/coord_grid.h"
#include "form/control_desc.h"
#include "form/form_globals.h"
#include "form/form_host.h"
#include "form/new_tab.h"
#include "form/sketch_draw.h"
#include "form/sketch_options.h"
#include "form/text_box.h"
#include "platform/msgbox.h"
#include "platform/printers.h"
#include "platform/recording_surface.h"
#include "printing/print_pages.h"
#include "printing_fixture.h"
#include "services/globals.h"
#include "window/main_window.h"

namespace {

// The calls that printed a text, with the text.
QList<Printer_Call> Prints_Of(const Recording_Surface &r, const QString &text)
{
    QList<Printer_Call> out;
    for (const Printer_Call &c : r.Calls(QStringLiteral("Print")))
        if (c.args.value(0).toString() == text)
            out << c;
    return out;
}

bool Has_Line(const Recording_Surface &r, double x1, double y1, double x2, double y2)
{
    for (const Printer_Call &c : r.Calls(QStringLiteral("Line")))
        if (c.args.value(0).toDouble() == x1 && c.args.value(1).toDouble() == y1 && c.args.value(2).toDouble() == x2
            && c.args.value(3).toDouble() == y2)
            return true;
    return false;
}

}  // namespace

// --- Pure helpers -------------------------------------------------------------

TEST(PrintHelpers, DelSpaceDropsBlanksAndTabsOnly)
{
    const struct {
        const char *in, *out;
    } cases[] = {{"", ""}, {"登 记 书", "登记书"}, {"\t a\tb \r\n", "ab\r\n"}, {"　全角", "　全角"}};
    for (const auto &c : cases)
        EXPECT_EQ(Del_Space(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(PrintHelpers, MappingRoundsHalvesToEven)
{
    const struct {
        bool x;
        double in;
        int out;
    } cases[] = {{true, 240, 1088}, {true, 7980, 10376}, {false, 240, 1560}, {false, 8835, 14452},
                 {false, 1, 1202},  {false, 3, 1204},    {false, 5, 1208}};
    for (const auto &c : cases)
        EXPECT_EQ(c.x ? PrintX(c.in) : PrintY(c.in), c.out) << c.in;
}

// Recording metrics: a Chinese character is size x 20 twips wide, a line size x 20 high.
TEST(PrintHelpers, FitCellTextWrapsShrinksAndAligns)
{
    Recording_Surface r;
    const struct {
        const char *text;
        double w, h, size;
        short ha, va;
        int lines;
        const char *wrapped;
        double sizeAfter;
        int xo, yo;
    } cases[] = {
        // fits on one line, left / middle
        {"中国", 1000, 400, 10, 0, 2, 1, "中国\r", 10, 20, 100},
        // right and centre on the first line's width
        {"中国", 1000, 400, 10, 1, 0, 1, "中国\r", 10, 1000 - 400 - 20, 20},
        {"中国", 1000, 400, 10, 2, 2, 1, "中国\r", 10, 300, 100},
        // too wide: wraps, and two lines 200 high do not fit 300, so it shrinks to 7.5
        {"中国人民", 450, 300, 10, 0, 0, 2, "中国人\r民\r", 7.5, 20, 20},
        // CR LF kept as a break, a lone CR dropped
        {"甲\r\n乙", 1000, 1000, 10, 0, 0, 2, "甲\r\n乙\r", 10, 20, 20},
        {"甲\r乙", 1000, 1000, 10, 0, 0, 1, "甲乙\r", 10, 20, 20},
    };
    for (const auto &c : cases) {
        r.Set_FontSize(c.size);
        QString t = QString::fromUtf8(c.text);
        int xo = 0, yo = 0;
        double size = 0;
        EXPECT_EQ(Fit_Cell_Text(r, t, c.w, c.h, c.ha, c.va, xo, yo, size), c.lines) << c.text;
        EXPECT_EQ(t, QString::fromUtf8(c.wrapped)) << c.text;
        EXPECT_DOUBLE_EQ(size, c.sizeAfter) << c.text;
        EXPECT_EQ(xo, c.xo) << c.text;
        EXPECT_EQ(yo, c.yo) << c.text;
    }
}

TEST(PrintHelpers, FitCellTextEndsOnBoxesNarrowerThanAnyCharacter)
{
    Recording_Surface r;
    r.Set_FontSize(10);
    // A blank wider than the box, and a character wider than the box at every size.
    for (const char *text : {"  ", "中"}) {
        QString t = QString::fromUtf8(text);
        int xo = 0, yo = 0;
        double size = 0;
        EXPECT_GE(Fit_Cell_Text(r, t, 1, 1, 0, 0, xo, yo, size), 1) << text;
        EXPECT_GT(size, 0);
    }
}

// --- Pages of the form ------------------------------------------------------

TEST_F(PrintingForm, CoverPrintsTagsAsDirected)
{
    NewTab *f = Open();
    f->Kn1Data(0)->setText("3100000000001");
    f->Kn1Data(1)->setText(QString());  // 填表人 empty: still underlined
    f->Kn2Data(0)->setText("某某矿业公司");
    f->Kn2Data(1)->setText("110101");
    f->Kn1Data(3)->setText("2008");
    EXPECT_FALSE(Print_DJH);
    Recording_Surface &r = *rec_;
    Print_Form_Page(r, *f, "KNPIC", 0, QString(), false);

    EXPECT_EQ(r.Jobs_Ended(), 1);
    // No page number on the cover.
    EXPECT_TRUE(Prints_Of(r, "1").isEmpty());
    // 登记号 only with the option on.
    for (const Printer_Call &c : Prints_Of(r, "3100000000001"))
        ADD_FAILURE() << c.Describe().toStdString();
    // N: the region code and its caption are not printed.
    EXPECT_TRUE(Prints_Of(r, "110101").isEmpty());
    // The title is spread: one print per character.
    const Control_Desc *title = Find_Control("KnTitle", 0);
    ASSERT_NE(title, nullptr);
    for (const QString &ch : Del_Space(title->caption).split(QString(), Qt::SkipEmptyParts))
        EXPECT_FALSE(Prints_Of(r, ch).isEmpty()) << ch.toStdString();
    const auto first = Prints_Of(r, Del_Space(title->caption).left(1));
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(first.first().x, PrintX(title->left));
    // X: underlines of 填表人 (empty) and 采矿权人.
    for (int i : {1}) {
        const Control_Desc *c = Find_Control("Kn1Data", i);
        EXPECT_TRUE(Has_Line(r, PrintX(c->left), PrintY(c->top + c->height), PrintX(c->left + c->width),
                             PrintY(c->top + c->height)));
    }
    const Control_Desc *holder = Find_Control("Kn2Data", 0);
    EXPECT_TRUE(Has_Line(r, PrintX(holder->left), PrintY(holder->top + holder->height),
                         PrintX(holder->left + holder->width), PrintY(holder->top + holder->height)));
    EXPECT_FALSE(Prints_Of(r, "某某矿业公司").isEmpty());
    // V10: the year is printed from a top 10 twips lower.
    const auto year = Prints_Of(r, "2008");
    ASSERT_EQ(year.size(), 1);
    const Control_Desc *y = Find_Control("Kn1Data", 3);
    EXPECT_GT(year.first().y, PrintY(y->top + 10) - 1);
    // Lines drawn in width 2, and the width restored.
    for (const Printer_Call &c : r.Calls("Line"))
        EXPECT_EQ(c.drawWidth, 2);
    EXPECT_EQ(r.DrawWidth(), 1);

    Print_DJH = true;
    r.Clear_Calls();
    Print_Form_Page(r, *f, "KNPIC", 0, QString(), false);
    EXPECT_EQ(Prints_Of(r, "3100000000001").size(), 1);
}

// A page printed again takes the layout of its labels from the print
// before only while their captions, their visibility and the form's scale
// onto paper are as they were.
TEST_F(PrintingForm, PrintedAgainLabelsFollowCaptionVisibilityAndScale)
{
    NewTab *f = Open();
    Recording_Surface &r = *rec_;
    Print_Form_Page(r, *f, "KNPIC", 0, QString(), false);
    // A label of the cover that prints its caption once, on one line.
    const Control_Desc *label = nullptr;
    QLabel *widget = nullptr;
    for (const Control_Desc &c : Page_Controls(0)) {
        auto *w = qobject_cast<QLabel *>(f->Control(c.name, c.index));
        if (c.kind != Control_Kind::Label || c.container != "KNPIC" || c.container_index != 0 || !w || w->isHidden()
            || c.caption.trimmed().size() < 2 || c.tag.contains('F', Qt::CaseInsensitive))
            continue;
        if (Prints_Of(r, c.caption).size() == 1) {
            label = &c;
            widget = w;
            break;
        }
    }
    ASSERT_NE(label, nullptr);
    const auto x_of = [&](const QString &text) {
        const auto prints = Prints_Of(r, text);
        return prints.size() == 1 ? prints.first().x : -1e9;
    };
    const double before = x_of(label->caption);

    widget->setText("新");
    r.Clear_Calls();
    Print_Form_Page(r, *f, "KNPIC", 0, QString(), false);
    EXPECT_TRUE(Prints_Of(r, label->caption).isEmpty());
    EXPECT_EQ(Prints_Of(r, "新").size(), 1);

    widget->hide();
    r.Clear_Calls();
    Print_Form_Page(r, *f, "KNPIC", 0, QString(), false);
    EXPECT_TRUE(Prints_Of(r, "新").isEmpty());

    widget->setText(Display_Caption(label->caption));
    widget->show();
    r.Clear_Calls();
    Print_Form_Page(r, *f, "KNPIC", 0, QString(), false);
    EXPECT_EQ(x_of(label->caption), before);
    // On a narrower scale the caption's box starts further left and is
    // narrower: the caption moves left with it.
    Print_Scale_X = 1.1f;
    r.Clear_Calls();
    Print_Form_Page(r, *f, "KNPIC", 0, QString(), false);
    EXPECT_LT(x_of(label->caption), before);
    EXPECT_GT(x_of(label->caption), -1e9);
}

TEST_F(PrintingForm, PageNumbersStandAtTheFoot)
{
    NewTab *f = Open();
    Recording_Surface &r = *rec_;
    for (short page : {1, 2, 3}) {
        r.Clear_Calls();
        Print_Form_Page(r, *f, "KNPIC", page, page == 1 ? "Frame2" : "", page == 2);
        const auto numbers = Prints_Of(r, QString::number(page + 1));
        ASSERT_FALSE(numbers.isEmpty()) << page;
        EXPECT_DOUBLE_EQ(numbers.last().x, 5499.9);
        EXPECT_DOUBLE_EQ(numbers.last().y, 15592.5);
    }
}

TEST_F(PrintingForm, FirstPageCheckBoxesStandAtTheirFrame)
{
    NewTab *f = Open();
    f->Check11(2)->setChecked(true);
    Recording_Surface &r = *rec_;
    Print_Form_Page(r, *f, "KNPIC", 1, "Frame2", false);
    const Control_Desc *c = Find_Control("Check11", 2);
    const Control_Desc *frame = Find_Control("Frame2", 0);
    ASSERT_TRUE(c && frame);
    const auto caption = Prints_Of(r, c->caption);
    ASSERT_FALSE(caption.isEmpty());
    EXPECT_EQ(caption.first().x, PrintX(c->left + frame->left));
    EXPECT_EQ(caption.first().y, PrintY(c->top + frame->top));
    const auto mark = Prints_Of(r, "√");
    ASSERT_EQ(mark.size(), 1);
    EXPECT_DOUBLE_EQ(mark.first().font.size, 0.9 * c->font.size);
    EXPECT_FALSE(r.Calls("Box").isEmpty());
}

TEST_F(PrintingForm, CoordinatesPageListsRowsAndContinues)
{
    NewTab *f = Open();
    Recording_Surface &r = *rec_;
    const struct {
        int rows0, rows1;  // data rows before the blank entry row
        int pages;         // continuation pages
    } cases[] = {{0, 0, 0}, {8, 0, 1}, {19, 4, 1}, {31, 0, 1}, {32, 0, 2}, {69, 3, 3}};
    for (const auto &c : cases) {
        for (int g = 0; g < 2; ++g) {
            QList<QStringList> rows;
            const int n = g ? c.rows1 : c.rows0;
            for (int i = 1; i <= n; ++i)
                rows << QStringList{QString::number(i), QString("4%1").arg(i, 6, 10, QChar('0')),
                                    QString("39%1").arg(i, 6, 10, QChar('0')), QString(), QString()};
            Grid_Of(f, g)->From_Model(Coord_Grid::With_Rows(rows, false));
        }
        r.Clear_Calls();
        Print_Form_Page(r, *f, "KNPIC", 2, QString(), true);
        EXPECT_EQ(r.Job_Pages().last(), 1 + c.pages) << c.rows0;
        for (int k = 1; k <= c.pages; ++k) {
            const auto num = Prints_Of(r, QString("3-%1").arg(k));
            ASSERT_EQ(num.size(), 1) << c.rows0 << " " << k;
            EXPECT_DOUBLE_EQ(num.first().x, 5499.9);
            EXPECT_DOUBLE_EQ(num.first().y, 15592.5);
            EXPECT_EQ(num.first().page, k + 1);
        }
        // The page number 3 in the grid font.
        const auto three = Prints_Of(r, "3");
        ASSERT_EQ(three.size(), 1);
        EXPECT_DOUBLE_EQ(three.first().font.size, 9);
        EXPECT_EQ(three.first().page, 1);
    }
    // The last case: row 1 of grid 0 in slot 1 on the page and on 3-1, the header at its place.
    QList<Printer_Call> row1;
    for (const Printer_Call &c : Prints_Of(r, "1     4000001     39000001          "))
        if (c.x == 1412)
            row1 << c;
    ASSERT_EQ(row1.size(), 2);
    EXPECT_EQ(row1[0].x, 1412);
    EXPECT_EQ(row1[0].y, 2895);
    EXPECT_EQ(row1[1].page, 2);
    bool headerSeen = false;
    for (const Printer_Call &c : r.Calls("Print"))
        if (c.x == 1232 && c.y == 2625)
            headerSeen = true;
    EXPECT_TRUE(headerSeen);
    // Continuation pages repeat the frame.
    int frames = 0;
    for (const Printer_Call &c : r.Calls("Line"))
        if (c.args.value(0).toDouble() == 1088 && c.args.value(1).toDouble() == 1560
            && c.args.value(2).toDouble() == 10376 && c.args.value(3).toDouble() == 1560)
            ++frames;
    EXPECT_EQ(frames, 4);  // the page and three continuation pages
}

// --- Driver -------------------------------------------------------------------

TEST_F(PrintingForm, DriverChecksPrinterAndPaper)
{
    NewTab *f = Open();
    Recording_Surface &r = *rec_;
    for (bool &b : Print_Page)
        b = false;
    Print_Page[0] = Print_Page[3] = true;

    r.Set_Openable(false);
    Print_DJ_Pages(r, *f);
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown().last().text, "当前设置的打印机不可用...");
    EXPECT_EQ(r.Jobs_Ended(), 0);

    r.Set_Openable(true);
    ASSERT_TRUE(r.Set_Orientation(Orientation_Landscape));
    Print_DJ_Pages(r, *f);
    ASSERT_EQ(MsgBox_Test::Shown().size(), 2);
    EXPECT_EQ(MsgBox_Test::Shown().last().text, "打印机页面设置不正确(应设置为A4[纵向]大小)...");
    EXPECT_EQ(MsgBox_Test::Shown().last().flags, vbExclamation);
    ASSERT_TRUE(r.Set_PaperSize(Paper_Letter));
    ASSERT_TRUE(r.Set_Orientation(Orientation_Portrait));
    Print_DJ_Pages(r, *f);
    EXPECT_EQ(MsgBox_Test::Shown().size(), 3);
    EXPECT_EQ(r.Jobs_Ended(), 0);

    ASSERT_TRUE(r.Set_PaperSize(Paper_A4));
    Print_DJ_Pages(r, *f);
    EXPECT_EQ(MsgBox_Test::Shown().size(), 3);
    EXPECT_EQ(r.Jobs_Ended(), 2);
    // The cover first, then the review page with its number.
    const auto four = Prints_Of(r, "4");
    ASSERT_FALSE(four.isEmpty());
    EXPECT_EQ(four.last().job, 2);

    for (bool &b : Print_Page)
        b = false;
    Print_DJ_Pages(r, *f);
    EXPECT_EQ(r.Jobs_Ended(), 2);
}

TEST_F(PrintingForm, DriverSaysSoWhenAJobCannotBeOpened)
{
    NewTab *f = Open();
    Recording_Surface &r = *rec_;
    for (bool &b : Print_Page)
        b = false;
    Print_Page[0] = Print_Page[3] = true;
    r.Set_Job_Fails(true);
    Print_DJ_Pages(r, *f);
    EXPECT_EQ(r.Jobs_Ended(), 0);
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);  // once, not once a page
    EXPECT_TRUE(MsgBox_Test::Shown().last().text.startsWith("当前设置的打印机不可用...\n"));
    EXPECT_GT(MsgBox_Test::Shown().last().text.size(), QString("当前设置的打印机不可用...\n").size());
    EXPECT_EQ(MsgBox_Test::Shown().last().flags, vbExclamation);
    EXPECT_EQ(MsgBox_Test::Shown().last().title, "错误");

    r.Set_Job_Fails(false);
    Print_DJ_Pages(r, *f);
    EXPECT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(r.Jobs_Ended(), 2);
}
