// Printed texts stay inside their boxes: registrations with values at every
// box's typing limit, long amounts and the generator's ordinary values go
// to the recording printer, and every line of text must lie inside the box
// it was printed in, cross no ruled line and cover no other text. Texts
// that their own placement keeps inside stay exactly there. With
// PRINT_PDF_DIR set the same registrations are also printed there as PDF
// files, to be looked at.
#include <QDir>
#include <QRegularExpression>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cmath>

#include "common/numbers.h"
#include "common/text.h"
#include "coordinates/coord_grid.h"
#include "db/database.h"
#include "form/control_desc.h"
#include "form/form_dj.h"
#include "form/sketch_draw.h"
#include "form/text_box.h"
#include "generator.h"
#include "platform/surface_text.h"
#include "printing/frm_print_many.h"
#include "printing/print_zycl.h"
#include "printing/text_fit.h"
#include "printing_fixture.h"
#include "records/record_globals.h"
#include "records/registration_list.h"

namespace {

bool Is_Blank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QChar(0x3000); }

// The stretches of a printed line that carry ink: its runs of characters
// other than blanks, by the recording printer's metrics (a surrogate pair
// is one character).
QList<QRectF> Ink_Of(const Printed_Line &l)
{
    QList<QRectF> out;
    double x = l.bounds.left();
    double start = x;
    QString run;
    for (qsizetype i = 0; i < l.text.size();) {
        const QString c = l.text.mid(i, Char_Size(l.text, i));
        i += c.size();
        const double w = Surface_Text::Cell_Width(c, l.font.size);
        if (c.size() == 1 && Is_Blank(c[0])) {
            if (!run.isEmpty())
                out << QRectF(start, l.bounds.top(), x - start, l.bounds.height());
            run.clear();
        } else {
            if (run.isEmpty())
                start = x;
            run += c;
        }
        x += w;
    }
    if (!run.isEmpty())
        out << QRectF(start, l.bounds.top(), x - start, l.bounds.height());
    return out;
}

// Whether the segment passes through the inside of the rectangle (touching
// its edge is not crossing it).
bool Crosses(const QLineF &s, const QRectF &r)
{
    const QRectF in = r.adjusted(1e-6, 1e-6, -1e-6, -1e-6);
    if (in.isEmpty())
        return false;
    double t0 = 0, t1 = 1;
    const double dx = s.dx(), dy = s.dy();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {s.x1() - in.left(), in.right() - s.x1(), s.y1() - in.top(), in.bottom() - s.y1()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
        } else {
            const double t = q[i] / p[i];
            if (p[i] < 0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
        }
    }
    return t0 <= t1;
}

// Lines stand at whole twips, so a line under another may start up to a
// twip inside the one above it.
bool Overlap(const QRectF &a, const QRectF &b)
{
    constexpr double e = 1;
    return a.left() < b.right() - e && b.left() < a.right() - e && a.top() < b.bottom() - e && b.top() < a.bottom() - e;
}

bool Is_Page_Number(const Printed_Line &l)
{
    static const QRegularExpression number(QStringLiteral("^\\d+(-\\d+)?$"));
    return number.match(l.text).hasMatch() && l.bounds.topLeft() == QPointF(Page_Number_X, Page_Number_Y);
}

// Everything on the recorded paper that breaks the rule "every text inside
// its box, whole characters only, over no rule and no other text", one line
// a fault.
QStringList Layout_Faults(const Recording_Surface &r)
{
    QStringList faults;
    const QList<Printed_Line> &lines = r.Text_Lines();
    for (int i = 0; i < lines.size(); ++i) {
        const Printed_Line &l = lines[i];
        if (l.cell.isEmpty()) {
            if (!Is_Page_Number(l))
                faults << QStringLiteral("in no box: ") + l.Describe();
        } else if (!l.cell.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(l.bounds)) {
            faults << QStringLiteral("outside its box: ") + l.Describe();
        }
        for (qsizetype k = 0; k < l.text.size(); k += Char_Size(l.text, k))
            if (l.text[k].isSurrogate() && Char_Size(l.text, k) == 1) {
                faults << QStringLiteral("half a character: ") + l.Describe();
                break;
            }
        const QList<QRectF> ink = Ink_Of(l);
        for (const Ruled_Line &rule : r.Rules()) {
            if (!(rule.place == l.place))
                continue;
            for (const QRectF &part : ink)
                if (Crosses(rule.line, part)) {
                    faults << QStringLiteral("over the rule (%1,%2)-(%3,%4): ")
                                      .arg(rule.line.x1())
                                      .arg(rule.line.y1())
                                      .arg(rule.line.x2())
                                      .arg(rule.line.y2())
                                  + l.Describe();
                    break;
                }
        }
        for (int k = i + 1; k < lines.size(); ++k) {
            const Printed_Line &o = lines[k];
            if (!(o.place == l.place) || !Overlap(l.bounds, o.bounds))
                continue;
            bool covered = false;
            for (const QRectF &a : ink)
                for (const QRectF &b : Ink_Of(o))
                    covered = covered || Overlap(a, b);
            if (covered)
                faults << QStringLiteral("over another text: ") + l.Describe() + QStringLiteral(" / ") + o.Describe();
        }
    }
    return faults;
}

void Expect_Layout_Sound(const Recording_Surface &r)
{
    EXPECT_FALSE(r.Text_Lines().isEmpty());
    const QStringList faults = Layout_Faults(r);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.mid(0, 40).join('\n').toStdString();
}

// The first recorded line with this text (printed in that box, when one is given).
std::optional<Printed_Line> Line_Of(const Recording_Surface &r, const QString &text, const QRectF &box = {})
{
    for (const Printed_Line &l : r.Text_Lines())
        if (l.text == text && (box.isNull() || l.cell == box))
            return l;
    return std::nullopt;
}

// The paper box of a control as the page printing maps it.
QRectF Paper_Box_Of(const QString &name, int index)
{
    const Control_Desc *c = Find_Control(name, index);
    if (!c)
        return {};
    return QRectF(PrintX(c->left), PrintY(c->top), Round_Even(Print_Scale_X * c->width),
                  Round_Even(Print_Scale_Y * c->height));
}

// A text of n characters from a repeated sample.
QString Chars(const QString &sample, int n)
{
    QString s;
    while (s.size() < n)
        s += sample;
    return s.left(n);
}

class PrintFit : public PrintingForm {
protected:
    void SetUp() override
    {
        PrintingForm::SetUp();
        Reset_Records_Globals();
        Printer_Count = 2;
    }
    void TearDown() override
    {
        if (DB_Conn)
            DB_Conn->Close();
        Reset_Records_Globals();
        PrintingForm::TearDown();
    }
    // Prints every page of the form shown on the recording printer, and
    // with PRINT_PDF_DIR set also into a PDF file `name` there.
    void Print_All(NewTab &form, const QString &name)
    {
        for (bool &b : Print_Page)
            b = false;
        for (int i = 0; i < 4; ++i)
            Print_Page[i] = true;
        Print_DJH = true;
        ASSERT_TRUE(Print_DJ_Pages(*rec_, form));
        const QString dir = qEnvironmentVariable("PRINT_PDF_DIR");
        if (dir.isEmpty())
            return;
        QDir().mkpath(dir);
        Set_Pdf_Printer_Folder(dir);
        auto pdf = Make_Printer_Surface(Pdf_Printer_Name());
        ASSERT_TRUE(pdf);
        Print_Output output(*pdf, name);
        Print_DJ_Pages(*pdf, form);
        output.Finish();
    }
};

// Reserves with amounts of fifteen digits and of many decimals, a long
// combination and long component names, in an ordinary and a mean group.
void Add_Long_Reserves(Connection &db, const QString &djh)
{
    int order = 0;
    for (int c = 0; c < 4; ++c)
        db.Execute(
            "INSERT INTO 质量 (登记号,矿产代码,统计对象,矿石类型,矿石品级,均值标识,组分名,组分值,组分单位,显示序号) "
            "VALUES (?,11001,0,'10001','0',0,?,?,?,?)",
            {djh, Chars(QStringLiteral("全硫灰分挥发分发热量"), 50), 12345678.9012 + c, Chars("千卡每千克", 20),
             ++order});
    const QVariantList amounts[] = {
        {1234567890123.45, 3.33333333333333}, {3.33333333333333, -123456789012.345}, {0, 120.5}};
    for (const QVariantList &a : amounts)
        db.Execute(
            "INSERT INTO 资源储量 (登记号,矿产代码,统计对象,矿石类型,矿石品级,储量类型,金属量1,矿石量1,基础储量类型,金属量2,"
            "矿石量2,资源量类型,金属量3,矿石量3,矿产组合码,矿产组合,显示序号) "
            "VALUES (?,11001,0,10001,0,'111b',?,?,'122b',?,?,'333',?,?,1,?,?)",
            {djh, a[0], a[1], a[1], a[0], a[0], a[1], Chars(QStringLiteral("共生伴生矿产"), 50), ++order});
    db.Execute("INSERT INTO 质量 (登记号,矿产代码,统计对象,矿石类型,矿石品级,均值标识,组分名,组分值,组分单位,显示序号) "
               "VALUES (?,11001,0,?,?,-1,'灰分',33.3333333333333,'%',?)",
               {djh, Chars(QStringLiteral("平均类型"), 255), Chars(QStringLiteral("全部品级"), 255), ++order});
}

}  // namespace

// Every visible box filled to its typing limit with the widest characters,
// every check box ticked, long coordinate rows in both grids (with
// continuation pages) and long amounts in the reserves table.
TEST_F(PrintFit, ValuesAtTheTypingLimitStayInTheirBoxes)
{
    NewTab *f = Open();
    const QString djh = QStringLiteral("3130000082001");
    for (int page = 0; page < Page_Count; ++page)
        for (const Control_Desc &c : Page_Controls(page))
            if (c.kind == Control_Kind::Text_Box && c.visible && !c.tool_tip.isEmpty())
                if (Text_Box *box = f->Data_Box(c.name, c.index))
                    box->setText(c.tool_tip == "登记号" ? djh
                                                        : Chars(QStringLiteral("河北省矿产资源储量评审中心"),
                                                                c.max_length > 0 ? c.max_length : 50));
    for (int i = 0; i < f->Check11_Count(); ++i)
        f->Check11(i)->setChecked(true);
    for (int i = 0; i < f->Check12_Count(); ++i)
        f->Check12(i)->setChecked(true);
    for (int g = 0; g < 2; ++g) {
        QList<QStringList> rows;
        for (int i = 1; i <= 40; ++i)
            rows << QStringList{QString::number(i), QStringLiteral("4012345.123"), QStringLiteral("39512345.123"),
                                QStringLiteral("残留矿体%1").arg(i), QStringLiteral("1")};
        rows << QStringList{"*", "-1234.5", "12345.6", QStringLiteral("残留矿体标识"), "1"};
        Grid_Of(f, g)->From_Model(Coord_Grid::With_Rows(rows, g == 0));
    }
    DB_Conn = std::make_unique<Connection>(Connection::Open(Copy_Template_As("djk.mdb")));
    Cur_DJH = djh;
    Add_Long_Reserves(*DB_Conn, djh);

    Print_All(*f, "typing-limit");
    Expect_Layout_Sound(*rec_);
    // The long amounts are printed whole, in a smaller size.
    for (const char *amount : {"1234567890123.45", "3.33333333333333", "-123456789012.345"}) {
        const auto l = Line_Of(*rec_, amount);
        ASSERT_TRUE(l) << amount;
        EXPECT_GE(l->font.size, Print_Font_Floor) << amount;
        EXPECT_LT(l->font.size, 1.143 * 9) << amount;
    }
    // What does not fit even at the floor is cut, and the cut shows.
    bool cut = false;
    for (const Printed_Line &l : rec_->Text_Lines())
        cut = cut || l.text.endsWith(Print_Cut_Mark);
    EXPECT_TRUE(cut);
}

// Registrations as the generator writes them, printed through the batch.
TEST_F(PrintFit, OrdinaryRegistrationsStayInTheirBoxes)
{
    Gen_Options o;
    o.count = 3;
    o.seed = 7;
    o.template_path = Template_File().toStdString();
    o.output_path = Path("djk.mdb").toStdString();
    o.other_kinds_share = 0;
    std::string error;
    ASSERT_TRUE(Generate_Database(o, nullptr, &error)) << error;
    DB_Conn = std::make_unique<Connection>(Connection::Open(Path("djk.mdb")));
    Add_NewTab_Step(NewTab_Step::Created, [](NewTab &form) { Attach_DJ_Form(form); });
    NewTab *f = Open();
    int n = 0;
    for (int i = 0; i < o.count; ++i) {
        const QString djh = QString::fromStdString(Registration_At(o.output_path, i));
        ASSERT_FALSE(djh.isEmpty());
        QTreeWidget *tree = f->TvmDataList();
        tree->clear();
        auto *node = new QTreeWidgetItem(tree, QStringList{djh});
        tree->setCurrentItem(node);
        TvmDataList_NodeClick(node);
        ASSERT_EQ(Cur_DJH, djh);
        rec_->Clear_Calls();
        Print_All(*f, djh);
        SCOPED_TRACE(djh.toStdString());
        Expect_Layout_Sound(*rec_);
        ++n;
    }
    EXPECT_EQ(n, 3);
}

// A single-line value stands in the middle of its box, level with its
// caption, as on screen: it no longer hangs below the box over the rule.
TEST_F(PrintFit, SingleLineValuesStandLevelWithTheirCaptions)
{
    NewTab *f = Open();
    const struct {
        const char *box;
        int index;
        const char *value;
        const char *label;
        int labelIndex;
        const char *caption;
    } cases[] = {
        {"Kn1Data", 8, "张三", "Kn1lab", 107, "负责人："},        // 核实负责人 on the review page
        {"Kn1Data", 9, "某评审中心", "Kn1lab", 110, "（公章）"},  // 核实单位
        {"Kn1Data", 10, "2006", "Kn1lab", 111, "年"},             // 核实日期
        {"Kn2Data", 45, "3130000081999", "Kn1lab", 103, "原资源储量登记号："},
        {"Kn2Data", 5, "0311", "Kn1lab", 20, "-"},        // 电话号码 on the first page
        {"Kn2Data", 12, "130000001", "Kn1lab", 26, "-"},  // 矿区编号
    };
    for (const auto &c : cases) {
        f->Data_Box(c.box, c.index)->setText(QString::fromUtf8(c.value));
        const int page = Page_Of_Control(c.box, c.index);
        rec_->Clear_Calls();
        Print_Form_Page(*rec_, *f, "KNPIC", short(page), page == 1 ? "Frame2" : "", page == 2);
        SCOPED_TRACE(c.value);
        const auto value = Line_Of(*rec_, QString::fromUtf8(c.value));
        const auto caption = Line_Of(*rec_, QString::fromUtf8(c.caption), Paper_Box_Of(c.label, c.labelIndex));
        ASSERT_TRUE(value && caption);
        const QRectF box = Paper_Box_Of(c.box, c.index);
        EXPECT_TRUE(box.contains(value->bounds)) << value->Describe().toStdString();
        EXPECT_NEAR(value->bounds.center().y(), box.center().y(), 1);
        // Level with the caption beside it: their middles meet within the
        // rounding of the mapping.
        EXPECT_NEAR(value->bounds.center().y(), caption->bounds.center().y(), 1.5) << caption->Describe().toStdString();
    }
}

// A superscript follows the character it stands after on screen.
TEST_F(PrintFit, SuperscriptsFollowTheirBase)
{
    NewTab *f = Open();
    const struct {
        int page;
        const char *base, *before, *sup;
    } cases[] = {
        {2, "km", "km", "2"},
        {1, "万吨(万m )/年", "万吨(万m", "3"},
    };
    for (const auto &c : cases) {
        rec_->Clear_Calls();
        Print_Form_Page(*rec_, *f, "KNPIC", short(c.page), c.page == 1 ? "Frame2" : "", c.page == 2);
        SCOPED_TRACE(c.sup);
        const auto base = Line_Of(*rec_, QString::fromUtf8(c.base));
        const auto sup = Line_Of(*rec_, QString::fromUtf8(c.sup));
        ASSERT_TRUE(base && sup);
        EXPECT_DOUBLE_EQ(
            sup->bounds.left(),
            Round_Even(base->bounds.left() + Surface_Text::Cell_Width(QString::fromUtf8(c.before), base->font.size)));
        // Raised: its middle above the base's middle, its bottom within the base's line.
        EXPECT_LT(sup->bounds.center().y(), base->bounds.center().y());
        EXPECT_GT(sup->bounds.bottom(), base->bounds.top());
    }
    Expect_Layout_Sound(*rec_);
}

// Texts that their own placement keeps inside their boxes print where they
// always did: an underlined value of the cover, captions, the reserves
// table's header and a short amount.
TEST_F(PrintFit, TextsInsideTheirBoxesKeepTheirPlaces)
{
    NewTab *f = Open();
    f->Data_Box("Kn1Data", 1)->setText(QStringLiteral("李四"));  // 填表人, underlined
    Print_Form_Page(*rec_, *f, "KNPIC", 0, QString(), false);
    const Control_Desc *filler = Find_Control("Kn1Data", 1);
    const auto value = Line_Of(*rec_, QStringLiteral("李四"));
    ASSERT_TRUE(value && filler);
    // The underlined box's rule: the text sits on it, h above the box's bottom.
    const double h = value->bounds.height();
    const double H = Round_Even(Print_Scale_Y * filler->height);
    EXPECT_EQ(value->bounds.top(), PrintY(Round_Even(filler->top + filler->height - h)) + Round_Even((H - h) / 2));
    EXPECT_EQ(value->bounds.left(), PrintX(filler->left) + 20);
    // Captions: 20 twips from the left, in the middle of their boxes.
    const struct {
        short page;
        const char *name;
        int index;
    } captions[] = {{0, "KnLAB", 2}, {3, "Kn1lab", 107}, {3, "Kn1lab", 110}, {1, "Kn1lab", 19}};
    for (const auto &c : captions) {
        rec_->Clear_Calls();
        Print_Form_Page(*rec_, *f, "KNPIC", c.page, c.page == 1 ? "Frame2" : "", c.page == 2);
        const Control_Desc *d = Find_Control(c.name, c.index);
        ASSERT_TRUE(d) << c.name << c.index;
        const QRectF box = Paper_Box_Of(c.name, c.index);
        const auto caption = Line_Of(*rec_, d->caption, box);
        ASSERT_TRUE(caption) << d->caption.toStdString();
        EXPECT_EQ(caption->bounds.left(), box.left() + 20) << d->caption.toStdString();
        EXPECT_EQ(caption->bounds.top(), box.top() + Round_Even((box.height() - caption->bounds.height()) / 2));
        EXPECT_DOUBLE_EQ(caption->font.size, 1.143 * d->font.size);
    }

    rec_->Clear_Calls();
    Recording_Surface &r = *rec_;
    r.Set_FontSize(1.143 * 9);
    const unsigned char all[4] = {1, 1, 1, 1};
    Print_Cell(r, QPointF(1000, 2000), QPointF(2134, 2340), "120.5", 4, all);
    const auto amount = Line_Of(r, "120.5");
    ASSERT_TRUE(amount);
    const double w = r.TextWidth("1");
    EXPECT_EQ(amount->bounds.left(), Round_Even(1000 + (1134 - 5 * w) / 2));
    EXPECT_EQ(amount->bounds.top(), Round_Even(2000 + (340 - r.TextHeight("中")) / 2));
    EXPECT_DOUBLE_EQ(amount->font.size, 1.143 * 9);
}

// Cells of the reserves table: a long amount steps down to fit its cell and
// the table's font is back for the next cell; three lines in a row fit it.
TEST_F(PrintFit, ReserveCellsFitTheirTexts)
{
    Recording_Surface r;
    const double size = 1.143 * 9;
    r.Set_FontSize(size);
    const unsigned char all[4] = {1, 1, 1, 1};
    const struct {
        const char *text;
        short align;
        double width, height;
    } cases[] = {
        {"1234567890123.45", 4, 1134, 340},
        {"3.33333333333333", 4, 1134, 340},
        {"(1)原煤\n(2)\n(3)", 0, 1780, 680},
        {"单一矿\n产伴生\n矿产", 0, 737, 680},
    };
    for (const auto &c : cases) {
        r.Clear_Calls();
        const QRectF cell(1000, 2000, c.width, c.height);
        Print_Cell(r, cell.topLeft(), cell.bottomRight(), QString::fromUtf8(c.text), c.align, all);
        SCOPED_TRACE(c.text);
        ASSERT_EQ(r.Text_Lines().size(), QString::fromUtf8(c.text).count('\n') + 1);
        for (const Printed_Line &l : r.Text_Lines()) {
            EXPECT_TRUE(cell.contains(l.bounds)) << l.Describe().toStdString();
            EXPECT_EQ(l.cell, cell);
            EXPECT_LT(l.font.size, size);
            EXPECT_GE(l.font.size, Print_Font_Floor);
        }
        EXPECT_DOUBLE_EQ(r.FontSize(), size);
        Expect_Layout_Sound(r);
    }
}

// A value too long for its box even at the floor keeps what fits and shows
// the cut.
TEST_F(PrintFit, WhatCannotFitAtTheFloorIsCut)
{
    NewTab *f = Open();
    const QString text = Chars(QStringLiteral("原资源储量登记号"), 255);
    f->Data_Box("Kn2Data", 45)->setText(text);
    Print_Form_Page(*rec_, *f, "KNPIC", 3, QString(), false);
    const QRectF box = Paper_Box_Of("Kn2Data", 45);
    QString printed;
    QList<Printed_Line> lines;
    for (const Printed_Line &l : rec_->Text_Lines())
        if (l.cell == box)
            lines << l;
    ASSERT_GE(lines.size(), 2);
    for (const Printed_Line &l : lines) {
        printed += l.text;
        EXPECT_TRUE(box.contains(l.bounds)) << l.Describe().toStdString();
        EXPECT_DOUBLE_EQ(l.font.size, lines.first().font.size);
        EXPECT_LT(l.font.size, Print_Font_Floor + Print_Font_Step);
    }
    EXPECT_TRUE(printed.endsWith(Print_Cut_Mark));
    printed.chop(Print_Cut_Mark.size());
    EXPECT_TRUE(text.startsWith(printed));
    EXPECT_GT(printed.size(), 100);
}

// Characters outside the Basic Multilingual Plane (names written with
// CJK Extension B characters such as 𠮷) are wrapped as whole characters:
// in a value that wraps in its box, in one fitted anew at a smaller size
// and in the reserves table's wrapped cells. Half a pair would print as a
// replacement mark.
TEST_F(PrintFit, CharactersOutsideTheBmpPrintWhole)
{
    DB_Conn = std::make_unique<Connection>(Connection::Open(Copy_Template_As("djk.mdb")));
    Connection &db = *DB_Conn;
    const QString djh = QStringLiteral("3130000082001");
    const QString ji = QString::fromUcs4(U"\U00020BB7");
    db.Execute("INSERT INTO 登记 (登记号) VALUES (?)", {djh});
    db.Execute("INSERT INTO 停办 (登记号,采矿权人,原登记号) VALUES (?,?,?)", {djh, ji.repeated(21), ji.repeated(120)});
    for (int c = 0; c < 2; ++c)
        db.Execute(
            "INSERT INTO 质量 (登记号,矿产代码,统计对象,矿石类型,矿石品级,均值标识,组分名,组分值,组分单位,显示序号) "
            "VALUES (?,11001,0,'10001','0',0,?,1,'%',?)",
            {djh, QStringLiteral("组分") + ji.repeated(7), c});
    db.Execute("INSERT INTO 资源储量 (登记号,矿产代码,统计对象,矿石类型,矿石品级,储量类型,矿石量1,矿产组合,显示序号) "
               "VALUES (?,11001,0,10001,0,'111',2,?,1)",
               {djh, QStringLiteral("单一") + ji.repeated(3)});
    Add_NewTab_Step(NewTab_Step::Created, [](NewTab &form) { Attach_DJ_Form(form); });
    NewTab *f = Open();
    QTreeWidget *tree = f->TvmDataList();
    tree->clear();
    tree->setCurrentItem(new QTreeWidgetItem(tree, QStringList{djh}));
    TvmDataList_NodeClick(tree->currentItem());
    ASSERT_EQ(Cur_DJH, djh);

    Print_All(*f, "outside-bmp");
    Expect_Layout_Sound(*rec_);
    // The holder on the first page wraps to two lines, together the form's text.
    const QRectF holder = Paper_Box_Of("Kn2Data", 2);
    QString printed;
    int lines = 0;
    for (const Printed_Line &l : rec_->Text_Lines())
        if (l.cell == holder && l.place.job == 2) {
            printed += l.text;
            ++lines;
        }
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(printed, f->Data_Box("Kn2Data", 2)->text());
    // So does the long number of the review page, fitted anew at a smaller size.
    const QRectF original = Paper_Box_Of("Kn2Data", 45);
    printed.clear();
    lines = 0;
    for (const Printed_Line &l : rec_->Text_Lines())
        if (l.cell == original) {
            printed += l.text;
            ++lines;
        }
    EXPECT_GE(lines, 2);
    EXPECT_EQ(printed, ji.repeated(120));
}

// Lines break at blanks, after punctuation and between Chinese characters,
// never inside a number or a Latin word: a word wider than the box makes
// the pass fail (the font shrinks) unless it must be kept, and then it
// breaks where the line is full. Recording metrics at 10 points: an ASCII
// character 100 twips wide, any other 200.
TEST(TextFit, LinesBreakBetweenWordsNeverInside)
{
    Recording_Surface r;
    r.Set_FontSize(10);
    const struct {
        const char *text;
        double width;
        bool keepWide;
        bool ok;
        const char *wrapped;
        int lines;
    } cases[] = {
        {"TFe 32.5%，S 0.12%", 1000, false, true, "TFe \r32.5%，S \r0.12%\r", 3},
        {"abc def", 500, false, true, "abc \rdef\r", 2},
        {"123456789", 500, false, false, "", 0},
        {"123456789", 500, true, true, "12345\r6789\r", 2},
        {"深度-12.5m以下", 700, false, true, "深度\r-12.5m\r以下\r", 3},
        // No line starts with closing punctuation or ends with an opening bracket.
        {"中文，中文", 500, false, true, "中\r文，\r中文\r", 3},
        {"甲（中文）", 500, false, true, "甲\r（中\r文）\r", 3},
        // Chinese text breaks between any two characters, blanks stay where they were.
        {"中国人民", 450, false, true, "中国\r人民\r", 2},
        {"残 留 主", 250, false, true, "残\r \r留\r \r主\r", 5},
        {"𠮷𠮷𠮷", 450, false, true, "𠮷𠮷\r𠮷\r", 2},
        // CR LF kept, a lone CR dropped, a final CR LF opens an empty line.
        {"ab\r\ncd", 1000, false, true, "ab\r\ncd\r", 2},
        {"a\rb", 1000, false, true, "ab\r", 1},
        {"ab\r\n", 1000, false, true, "ab\r\n", 2},
        // A character wider than the box stands alone when kept.
        {"1中2", 150, true, true, "1\r中\r2\r", 3},
        {"1中2", 150, false, false, "", 0},
    };
    for (const auto &c : cases) {
        QString wrapped;
        int lines = 0;
        const bool ok = Wrap_Pass(r, QString::fromUtf8(c.text), c.width, c.keepWide, wrapped, lines);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ok, c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(wrapped, QString::fromUtf8(c.wrapped));
        EXPECT_EQ(lines, c.lines);
    }
}

// Values with numbers print with every number whole on one line: a text
// of contents wraps between its numbers, a value that is one number
// shrinks instead of wrapping.
TEST_F(PrintFit, NumbersPrintWholeOnOneLine)
{
    NewTab *f = Open();
    static const QRegularExpression number(QStringLiteral("[-+]?\\d+(\\.\\d+)?%?"));
    auto numbers = [](const QString &text) {
        QStringList out;
        for (auto it = number.globalMatch(text); it.hasNext();)
            out << it.next().captured();
        return out;
    };
    const struct {
        const char *box;
        int index;
        const char *value;
        bool oneLine;
    } cases[] = {
        {"Kn2Data", 41, "TFe 32.5%，S 0.12%，P 0.05%", false},  // 有益有害组分含量
        {"Kn2Data", 41, "TFe 32.5%, S 0.12%, P 0.05%, SiO2 12.345%", false},
        {"Kn2Data", 15, "123456789", true},    // 方位
        {"Kn2Data", 17, "39512345.12", true},  // 中心点Y坐标
    };
    for (const auto &c : cases) {
        const QString value = QString::fromUtf8(c.value);
        f->Data_Box(c.box, c.index)->setText(value);
        rec_->Clear_Calls();
        Print_Form_Page(*rec_, *f, "KNPIC", 1, "Frame2", false);
        SCOPED_TRACE(c.value);
        const QRectF box = Paper_Box_Of(c.box, c.index);
        QStringList lines;
        QStringList printed;
        for (const Printed_Line &l : rec_->Text_Lines())
            if (l.cell == box) {
                lines << l.text;
                printed += numbers(l.text);
            }
        EXPECT_EQ(lines.join(QString()), value) << lines.join('|').toStdString();
        EXPECT_EQ(printed, numbers(value)) << lines.join('|').toStdString();
        if (c.oneLine) {
            EXPECT_EQ(lines.size(), 1) << lines.join('|').toStdString();
        }
        Expect_Layout_Sound(*rec_);
        f->Data_Box(c.box, c.index)->setText(QString());
    }
}

// The page number prints in the page's own font, however small the values
// before it were fitted; so does the reserves table after it.
TEST_F(PrintFit, PageNumbersKeepThePagesOwnFont)
{
    NewTab *f = Open();
    auto print = [&](short page) {
        rec_->Clear_Calls();
        Print_Form_Page(*rec_, *f, "KNPIC", page, page == 1 ? "Frame2" : "", page == 2);
        std::optional<Printed_Line> number, head;
        for (const Printed_Line &l : rec_->Text_Lines()) {
            if (Is_Page_Number(l) && !number)
                number = l;
            if (l.text == QStringLiteral("编码") && !head)
                head = l;
        }
        return std::pair{number, head};
    };
    for (short page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        for (const Control_Desc &c : Page_Controls(page))
            if (c.kind == Control_Kind::Text_Box && c.visible && !c.tool_tip.isEmpty())
                if (Text_Box *box = f->Data_Box(c.name, c.index))
                    box->setText(QString());
        const auto [plain, plainHead] = print(page);
        for (const Control_Desc &c : Page_Controls(page))
            if (c.kind == Control_Kind::Text_Box && c.visible && !c.tool_tip.isEmpty())
                if (Text_Box *box = f->Data_Box(c.name, c.index))
                    box->setText(
                        Chars(QStringLiteral("河北省矿产资源储量评审中心"), c.max_length > 0 ? c.max_length : 50));
        const auto [full, fullHead] = print(page);
        ASSERT_TRUE(plain && full);
        EXPECT_EQ(full->font, plain->font)
            << full->Describe().toStdString() << " / " << plain->Describe().toStdString();
        if (page == 3) {
            ASSERT_TRUE(plainHead && fullHead);
            EXPECT_EQ(fullHead->font, plainHead->font);
        }
    }
}
