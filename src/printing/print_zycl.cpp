#include "printing/print_zycl.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "common/numbers.h"
#include "common/text.h"
#include "db/database.h"
#include "form/control_desc.h"
#include "form/sketch_draw.h"
#include "form/summary_rows.h"
#include "platform/msgbox.h"
#include "platform/printer_surface.h"
#include "printing/print_pages.h"
#include "printing/text_fit.h"
#include "records/record_globals.h"
#include "services/code_lookup.h"
#include "services/field_conversion.h"
#include "services/globals.h"

QPointF Cell_P1;
QPointF Cell_P2;
unsigned char Cell_Border[4] = {0, 0, 0, 0};
bool Zycl_Head_Mode = false;
float Table_Left = 0;
bool Zycl_First_Page = true;
short Zycl_Page_No = 0;

void Reset_Zycl_Print_Globals()
{
    Cell_P1 = Cell_P2 = QPointF();
    for (auto &b : Cell_Border)
        b = 0;
    Zycl_Head_Mode = false;
    Table_Left = 0;
    Zycl_First_Page = true;
    Zycl_Page_No = 0;
}

namespace {
const QChar LF(10);

void Set_Border(unsigned char top, unsigned char right, unsigned char bottom, unsigned char left)
{
    Cell_Border[0] = top;
    Cell_Border[1] = right;
    Cell_Border[2] = bottom;
    Cell_Border[3] = left;
}

void Cell(Printer_Surface &p, const QString &text, short align)
{
    Print_Cell(p, Cell_P1, Cell_P2, text, align, Cell_Border);
}

// The remainder's next part: at most three lines.
QString Take_Three(QString &rest)
{
    if (Count_Lines(rest) < 4) {
        QString all = rest;
        rest.clear();
        return all;
    }
    int pos = -1;
    for (int k = 0; k < 3; ++k)
        pos = rest.indexOf(LF, pos + 1);
    QString part = rest.left(pos + 1);
    rest = rest.mid(pos + 1);
    return part;
}
}  // namespace

short CmToTwip(float cm) { return static_cast<short>(Round_Even(double(cm) * 1440 / 2.54)); }

short Count_Lines(const QString &text, QChar sep) { return static_cast<short>(text.count(sep) + 1); }

void Wrap_Text(Printer_Surface &p, float width, const QString &text, short &count, QString &result)
{
    result.clear();
    QString line;
    count = 1;
    // Character by character; a surrogate pair is one character.
    for (qsizetype i = 0; i < text.size();) {
        const QString c = text.mid(i, Char_Size(text, i));
        i += c.size();
        if (c == LF) {
            result += c;
            line.clear();
            ++count;
        } else if (p.TextWidth(line) >= width) {
            // The line is full. It ends at its last break, so that a number
            // with its unit, or a word, goes whole to the next line; a word
            // that fills the line alone is broken here.
            qsizetype at = Last_Break(line, c);
            if (at == 0)
                at = line.size();
            const QString moved = line.mid(at);
            result.insert(result.size() - moved.size(), LF);
            result += c;
            line = moved + c;
            ++count;
        } else {
            result += c;
            line += c;
        }
    }
}

namespace {
// Inset of a cell's text that had to be fitted anew, from the cell's left,
// right and top edges (that of left-aligned text) and from its bottom edge.
constexpr double Cell_Inset = 30;
constexpr double Cell_Bottom_Inset = 10;

// Where the lines of a cell text go by the table's own rule: widths
// estimated as characters times the width of "中" (header row) or "1".
QList<Placed_Line> Cell_Lines(const Printer_Surface &p, QPointF p1, QPointF p2, const QString &text, short align)
{
    QList<Placed_Line> out;
    const double w = p.TextWidth(Zycl_Head_Mode ? QStringLiteral("中") : QStringLiteral("1"));
    const double h = p.TextHeight(QStringLiteral("中"));
    int n = Count_Lines(text, LF);
    if (n == 0)
        n = 1;
    auto at = [&out](double x, double y, const QString &t) { out.append({QPointF(Round_I(x), Round_I(y)), t}); };
    if (!text.contains(LF)) {
        if (align == 0)
            at(p1.x() + 30, p1.y() + 30, text);
        else if (align == 4)
            at(p1.x() + (p2.x() - p1.x() - text.size() * w) / 2, p1.y() + (p2.y() - p1.y() - h) / 2, text);
        return out;
    }
    const double w1 = text.indexOf(LF) * w;
    const QStringList lines = text.split(LF);
    for (int i = 1; i <= lines.size(); ++i) {
        const QString &line = lines[i - 1];
        if (align == 0)
            at(p1.x() + 30, p1.y() + 30 + (i - 1) * h + (i - 1) * 20, line);
        else if (align == 4)
            at(p1.x() + (p2.x() - p1.x() - w1) / 2, p1.y() + (p2.y() - p1.y() - n * h) / 2 + (i - 1) * h + (i - 1) * 20,
               line);
    }
    return out;
}

// The same lines placed by their printed widths within the cell less its
// insets: left-aligned at the inset, or centred as a block whose first line
// is centred, kept inside; every line 20 twips below the one before, the
// block at the top or in the middle.
QList<Placed_Line> Cell_Lines_Measured(const Printer_Surface &p, const QRectF &cell, const QStringList &lines,
                                       short align)
{
    const double h = p.TextHeight(QStringLiteral("中"));
    const double block = lines.size() * h + (lines.size() - 1) * 20;
    double widest = 0;
    for (const QString &l : lines)
        widest = std::max(widest, p.TextWidth(l));
    double x = cell.left() + Cell_Inset;
    double y = cell.top() + Cell_Inset;
    if (align == 4) {
        x = cell.left() + (cell.width() - p.TextWidth(lines.value(0))) / 2;
        x = std::max(cell.left() + Cell_Inset, std::min(x, cell.right() - Cell_Inset - widest));
        y = cell.top() + (cell.height() - block) / 2;
    }
    QList<Placed_Line> out;
    for (int i = 0; i < lines.size(); ++i)
        out.append({QPointF(Round_I(x), Round_I(y + i * (h + 20))), lines[i]});
    return out;
}

// Whether the lines fit the cell less its insets.
bool Cell_Lines_Fit(const Printer_Surface &p, const QRectF &cell, const QStringList &lines, short align)
{
    QRectF room =
        cell.adjusted(Cell_Inset, align == 4 ? Cell_Bottom_Inset : Cell_Inset, -Cell_Inset, -Cell_Bottom_Inset);
    return Lines_Inside(p, Cell_Lines_Measured(p, cell, lines, align), room);
}
}  // namespace

void Print_Cell(Printer_Surface &p, QPointF p1, QPointF p2, const QString &text, short align,
                const unsigned char border[4])
{
    const QRectF cell = QRectF(p1, p2).normalized();
    p.Set_Text_Cell(cell);
    if (!text.isEmpty() && (align == 0 || align == 4)) {
        QList<Placed_Line> placed = Cell_Lines(p, p1, p2, text, align);
        // A text that the table's rule would put (partly) outside its cell, a
        // long amount or a third line in a row, is fitted anew for this cell:
        // placed by its printed widths, its font stepped down until it fits,
        // cut at the floor. The table's font is back for the next cell.
        if (!Lines_Inside(p, placed, cell)) {
            const double size = p.FontSize();
            QStringList lines = text.split(LF);
            if (!Step_Font_Down(p, [&] { return Cell_Lines_Fit(p, cell, lines, align); })) {
                const double h = p.TextHeight(QStringLiteral("中"));
                const double top = align == 4 ? Cell_Bottom_Inset : Cell_Inset;
                const int room = int((cell.height() - top - Cell_Bottom_Inset + 20) / (h + 20));
                lines = Cut_Lines(p, lines, cell.width() - 2 * Cell_Inset, room);
            }
            placed = Cell_Lines_Measured(p, cell, lines, align);
            Print_Placed(p, placed);
            p.Set_FontSize(size);
        } else {
            Print_Placed(p, placed);
        }
    }
    if (border[0] == 1)
        p.Line(p1.x(), p1.y(), p2.x(), p1.y());
    if (border[1] == 1)
        p.Line(p2.x(), p1.y(), p2.x(), p2.y());
    if (border[2] == 1)
        p.Line(p2.x(), p2.y(), p1.x(), p2.y());
    if (border[3] == 1)
        p.Line(p1.x(), p2.y(), p1.x(), p1.y());
}

void Print_Zycl_Head(Printer_Surface &p, bool continuation)
{
    const Control_Desc *shape = Find_Control(QStringLiteral("Shape1"), 0);
    const Control_Desc *head = Find_Control(QStringLiteral("THFLEX"), 0);
    const int x = PrintX(shape ? shape->left : 0);
    const int y = continuation ? 1134 : PrintY(head ? head->top : 0);
    Zycl_Head_Mode = true;
    Cell_P1 = QPointF(x, y);
    const struct {
        const char *caption;
        float cm;
    } cols[4] = {{"矿产\n名称", 1.3f},
                 {"矿产\n组合", 1.3f},
                 {"统计对\n象及单\n位", 1.7f},
                 {"矿石类型、品级\n（牌号）及主要\n组份含量", 3.14f}};
    Set_Border(1, 1, 1, 1);
    for (const auto &c : cols) {
        Cell_P2 = QPointF(Cell_P1.x() + CmToTwip(c.cm), y + CmToTwip(2));
        Cell(p, QString::fromUtf8(c.caption), 4);
        Cell_P1.setX(Cell_P2.x());
    }
    const char *reserves[3] = {"储 量", "基础储量", "资源量"};
    for (int k = 0; k < 3; ++k) {
        const double x0 = Cell_P1.x();
        Cell_P1 = QPointF(x0, y);
        Cell_P2 = QPointF(x0 + CmToTwip(3), y + CmToTwip(1));
        Cell(p, QString::fromUtf8(reserves[k]), 4);
        Cell_P1 = QPointF(x0, y + CmToTwip(1));
        Cell_P2 = QPointF(x0 + CmToTwip(1), y + CmToTwip(1) + CmToTwip(1));
        Cell(p, QStringLiteral("编码"), 4);
        Cell_P1 = QPointF(Cell_P2.x(), y + CmToTwip(1));
        Cell_P2 = QPointF(Cell_P1.x() + CmToTwip(2), y + CmToTwip(1) + CmToTwip(1));
        Cell(p, QStringLiteral("数 量"), 4);
        if (k < 2)
            Cell_P1 = QPointF(Cell_P2.x(), y);
    }
    Zycl_Head_Mode = false;
}

namespace {
QString Ore_Cell_Text(qint32 mineral, bool mean, const QString &type, const QString &grade, const QString &lines)
{
    QString t = QStringLiteral("(1)") + (mean ? type : Get_Kslx_Name(mineral, qint32(Round_Even(Val(type))))) + LF;
    t += QStringLiteral("(2)") + (mean ? grade : Get_Kspj_Name(mineral, qint32(Round_Even(Val(grade))))) + LF;
    t += QStringLiteral("(3)") + LF;
    return t + lines;
}
}  // namespace

void Print_Zycl_Table(Printer_Surface &p, const NewTab &)
{
    Zycl_First_Page = true;
    Zycl_Page_No = 0;
    const Control_Desc *shape = Find_Control(QStringLiteral("Shape1"), 0);
    Table_Left = PrintX(shape ? shape->left : 0);
    Print_Zycl_Head(p, false);
    if (!DB_Conn || !DB_Conn->Is_Open())
        return;
    Recordset rs = DB_Conn->Query(QStringLiteral("SELECT * FROM 质量 WHERE 登记号 = ? ORDER BY 显示序号"), {Cur_DJH});
    qint32 prevMineral = 0;
    qint16 prevObject = 0;
    QString prevType, prevGrade, lines;
    bool prevMean = false;
    int read = 0;
    Zycl_Listed_Keys listed;
    auto group = [&] {
        Print_Zycl_Group(p, prevMineral, prevObject, prevMean,
                         Ore_Cell_Text(prevMineral, prevMean, prevType, prevGrade, lines), prevType, prevGrade,
                         listed.First(prevMineral, prevObject, prevMean, prevType, prevGrade));
    };
    // The keys are read as the review page's summary reads them, so that the
    // paper lists the groups the screen lists: a key stored as text by its
    // leading number; a Null key, or one beyond its range, ends the table.
    for (rs.Move_First(); !rs.Eof(); rs.Move_Next()) {
        const qint32 mineral = Zycl_Mineral_Key(rs.Value(QStringLiteral("矿产代码")));
        const qint16 object = Zycl_Object_Key(rs.Value(QStringLiteral("统计对象")));
        const QString type = Get_Field_Str(rs.Field(QStringLiteral("矿石类型")));
        const QString grade = Get_Field_Str(rs.Field(QStringLiteral("矿石品级")));
        const bool mean = Zycl_Mean_Key(rs.Value(QStringLiteral("均值标识")));
        if (prevMineral != 0
            && (mineral != prevMineral || object != prevObject || type != prevType || grade != prevGrade
                || mean != prevMean)) {
            group();
            lines.clear();
        }
        lines += Get_Field_Str(rs.Field(QStringLiteral("组分名"))) + QLatin1Char(' ')
                 + Get_Field_Num4(rs.Field(QStringLiteral("组分值"))) + QLatin1Char(' ')
                 + Get_Field_Str(rs.Field(QStringLiteral("组分单位"))) + LF;
        prevMineral = mineral;
        prevObject = object;
        prevType = type;
        prevGrade = grade;
        prevMean = mean;
        ++read;
    }
    if (read > 0)
        group();
    p.EndDoc();
}

namespace {
struct Category {
    const char *code, *metal, *ore;
};
const Category Categories[3] = {
    {"储量类型", "金属量1", "矿石量1"}, {"基础储量类型", "金属量2", "矿石量2"}, {"资源量类型", "金属量3", "矿石量3"}};

struct Row_Values {
    QString code[3], metal[3], ore[3];
};

void New_Continuation_Page(Printer_Surface &p)
{
    p.NewPage();
    Zycl_First_Page = false;
    p.Set_Text_Cell(QRectF());
    p.Set_CurrentX(Page_Number_X);
    p.Set_CurrentY(Page_Number_Y);
    ++Zycl_Page_No;
    p.Print(QStringLiteral("4-") + QString::number(Zycl_Page_No));
    Print_Zycl_Head(p, true);
}
}  // namespace

void Print_Zycl_Group(Printer_Surface &p, qint32 mineral, qint16 statObject, bool mean, const QString &oreText,
                      const QString &oreType, const QString &oreGrade, bool listReserves)
{
    // A failing query shows the error box and leaves its part of the group empty.
    auto query = [](const QString &sql, const QVariantList &params) -> Recordset {
        try {
            if (DB_Conn && DB_Conn->Is_Open())
                return DB_Conn->Query(sql, params);
        } catch (const Db_Error &e) {
            Show_Db_Error(e);
        }
        return Recordset();
    };
    QString combination;
    {
        Recordset rs =
            query(QStringLiteral("SELECT 矿产组合 FROM 资源储量 WHERE 矿产代码 = ? AND 统计对象 = ? AND 登记号 = ?"),
                  {mineral, statObject, Cur_DJH});
        if (!rs.Eof())
            combination = Get_Field_Str(rs.Field(0));
    }
    const QString name = Get_Kc_Name(mineral);
    const QString unit = Get_Jsdx_Unit_Text(mineral, statObject);
    short counts[4] = {0, 0, 0, 0};
    QString rest[4];  // name, combination, object and unit, ore
    Wrap_Text(p, CmToTwip(2.79f), oreText, counts[3], rest[3]);
    Wrap_Text(p, CmToTwip(0.95f), name, counts[0], rest[0]);
    Wrap_Text(p, CmToTwip(0.95f), combination, counts[1], rest[1]);
    Wrap_Text(p, CmToTwip(1.35f), unit, counts[2], rest[2]);
    // The group takes the rows its longest left text needs, three lines a
    // row: a long 矿产组合 (stored by another installation, say) prints
    // whole instead of losing what the ore text's rows leave over.
    const short leftLines = *std::max_element(std::begin(counts), std::end(counts));
    bool brk = false;
    const bool metalShown = Jsdw_Flag(mineral, statObject) != 0;

    std::vector<Row_Values> rows;
    if (!listReserves) {
        // The key's rows stand with its first group.
    } else if (mean) {
        Row_Values lines[6];
        // Codes compare without regard to case, as in the review page's
        // summary: "111b" and "111B" are one code with one sum.
        for (int k = 0; k < 3; ++k) {
            const Category &c = Categories[k];
            const QString sql =
                QStringLiteral("SELECT %1 AS 代码, SUM(%2) AS 金属合计, SUM(%3) AS 矿石合计 FROM 资源储量 "
                               "WHERE 矿产代码 = ? AND 统计对象 = ? AND 登记号 = ? AND 原登记号 IS NULL "
                               "GROUP BY %1 COLLATE NOCASE ORDER BY %1 COLLATE NOCASE")
                    .arg(QString::fromUtf8(c.code), QString::fromUtf8(c.metal), QString::fromUtf8(c.ore));
            Recordset rs = query(sql, {mineral, statObject, Cur_DJH});
            int n = 0;
            for (rs.Move_First(); !rs.Eof(); rs.Move_Next()) {
                const QString code = Get_Field_Str(rs.Field(0));
                if (code.isEmpty())
                    continue;
                if (n < 6) {
                    lines[n].code[k] = code;
                    lines[n].metal[k] = metalShown ? Get_Field_Num(rs.Field(1)) : QString();
                    lines[n].ore[k] = Get_Field_Num(rs.Field(2));
                }
                ++n;
            }
        }
        int last = 0;
        for (int i = 0; i < 6; ++i)
            for (int k = 0; k < 3; ++k)
                if (!lines[i].code[k].isEmpty())
                    last = i + 1;
        for (int i = 0; i < last; ++i)
            rows.push_back(lines[i]);
    } else {
        Recordset rs =
            query(QStringLiteral("SELECT * FROM 资源储量 WHERE 矿产代码 = ? AND 统计对象 = ? AND 矿石类型 = ? AND "
                                 "矿石品级 = ? AND 登记号 = ? AND 原登记号 IS NULL ORDER BY 显示序号"),
                  {mineral, statObject, Val(oreType), Val(oreGrade), Cur_DJH});
        for (rs.Move_First(); !rs.Eof(); rs.Move_Next()) {
            Row_Values r;
            for (int k = 0; k < 3; ++k) {
                const Category &c = Categories[k];
                r.code[k] = Get_Field_Str(rs.Field(QString::fromUtf8(c.code)));
                if (!r.code[k].isEmpty()) {
                    if (metalShown)
                        r.metal[k] = Get_Field_Num(rs.Field(QString::fromUtf8(c.metal)));
                    r.ore[k] = Get_Field_Num(rs.Field(QString::fromUtf8(c.ore)));
                }
            }
            rows.push_back(r);
        }
    }
    const int n = int(rows.size());
    const int fillers = leftLines > 3 * n ? int(std::floor((leftLines - 3 * n) / 3.0 + 0.99)) : 0;

    // One row: the page test, the left cells with their next three lines, the category cells.
    const float widths[4] = {1.3f, 1.3f, 1.7f, 3.14f};
    // The review page goes on under the table with "原资源储量登记号", the
    // remarks and the opinions, from where the screen's table ends.
    const Control_Desc *body = Find_Control(QStringLiteral("TBFLEX"), 0);
    const double footTop = body ? PrintY(body->top + body->height) : Page_Number_Y;
    auto printRow = [&](const Row_Values *values, bool topEdge, bool bottomEdge) {
        // The page rules let a run of short groups go on below 14 cm on the
        // review page and below 24 cm on a continuation page. A row that would
        // reach what stands below the table on the review page, or the page
        // number at the foot of a continuation page (and further down run off
        // the sheet), goes to a continuation page instead. The row above it
        // started below the limit, so its left cells are closed already.
        const double limit = Zycl_First_Page ? std::min(footTop, Page_Number_Y) : Page_Number_Y;
        if (Cell_P2.y() + 2 * CmToTwip(0.6f) > limit) {
            New_Continuation_Page(p);
            brk = false;
        }
        if ((Zycl_First_Page && Cell_P2.y() > CmToTwip(14)) || (!Zycl_First_Page && Cell_P2.y() > CmToTwip(24)))
            brk = true;
        const double top = Cell_P2.y();
        const double bottom = top + 2 * CmToTwip(0.6f);
        double x = Table_Left;
        for (int i = 0; i < 4; ++i) {
            Cell_P1 = QPointF(x, top);
            Cell_P2 = QPointF(x + CmToTwip(widths[i]), bottom);
            Set_Border(topEdge ? 1 : 0, 1, (brk || bottomEdge) ? 1 : 0, 1);
            Cell(p, Take_Three(rest[i]), 0);
            x = Cell_P2.x();
        }
        Set_Border(1, 1, 1, 1);
        for (int k = 0; k < 3; ++k) {
            Cell_P1 = QPointF(x, top);
            Cell_P2 = QPointF(x + CmToTwip(1), bottom);
            Cell(p, values ? values->code[k] : QString(), 4);
            x = Cell_P2.x();
            Cell_P1 = QPointF(x, top);
            Cell_P2 = QPointF(x + CmToTwip(2), top + CmToTwip(0.6f));
            Cell(p, values ? values->metal[k] : QString(), 4);
            Cell_P1 = QPointF(x, top + CmToTwip(0.6f));
            Cell_P2 = QPointF(x + CmToTwip(2), bottom);
            Cell(p, values ? values->ore[k] : QString(), 4);
            x = Cell_P2.x();
        }
        Cell_P2.setY(bottom);
    };
    for (int r = 0; r < n; ++r) {
        printRow(&rows[r], r == 0, r == n - 1 && leftLines <= 3 * n);
        if (brk) {
            const bool newPage = mean ? (r != n - 1 || n == 1) : (r < n - 1 || Zycl_First_Page);
            if (newPage) {
                New_Continuation_Page(p);
                brk = false;
            }
        }
    }
    for (int f = 0; f < fillers; ++f) {
        printRow(nullptr, false, f == fillers - 1);
        if (brk && f != fillers - 1) {
            New_Continuation_Page(p);
            brk = false;
        }
    }
}
