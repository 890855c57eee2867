// The page description: the binding of the data boxes to the template's
// columns, the date triples and two-box columns, the pages of the boxes,
// the print directives, the captions every page must show, and the places
// that other parts of the program and printing rely on.
#include <QRect>
#include <QSet>
#include <gtest/gtest.h>

#include "db/database.h"
#include "form/control_desc.h"
#include "support/fixtures.h"

namespace {

// Flattens the pages into one list, in page order and then in definition order. The pointers refer
// to elements of what Page_Controls returns and are used after the loop ends, so that function
// must hand out lists that outlive the call; returning them by value would leave the pointers
// dangling.
std::vector<const Control_Desc *> All_Controls()
{
    std::vector<const Control_Desc *> all;
    for (int p = 0; p < Page_Count; ++p)
        for (const auto &c : Page_Controls(p))
            all.push_back(&c);
    return all;
}

// Keeps text boxes only, so a combo or grid of the same name is left out. The result follows page
// order, not index order, which is why callers that compare indexes sort first. An unknown name
// gives an empty list, and a loop over that checks nothing.
std::vector<const Control_Desc *> Boxes_Of(const QString &array)
{
    std::vector<const Control_Desc *> boxes;
    for (const Control_Desc *c : All_Controls())
        if (c->kind == Control_Kind::Text_Box && c->name == array)
            boxes.push_back(c);
    return boxes;
}

// Looks up a control that the calling test takes for granted. A missing one is recorded as a
// failure and the test goes on with a blank control instead of dereferencing null, so further
// mismatches after "no control" usually stem from the same gap. Controls outside an array are
// asked for with index -1.
const Control_Desc &Box(const QString &array, int index)
{
    const Control_Desc *c = Find_Control(array, index);
    if (!c) {
        ADD_FAILURE() << "no control " << array.toStdString() << "(" << index << ")";
        // Static because the function returns a reference, which must stay valid after the call.
        static const Control_Desc none;
        return none;
    }
    return *c;
}

// Rectangle on the page, through the frame the control stands in.
QRect Page_Rect(const Control_Desc &c)
{
    // These coordinates are relative to the control's container, so they can be compared across
    // containers only after the shift below.
    QRect r(c.left, c.top, c.width, c.height);
    // KNPIC is the page itself and needs no shift. For another container its left and top are
    // added: a control at left 100 in a frame at left 300 gives 400 on the page. One level is
    // resolved, so a frame inside a frame would need a loop here.
    if (c.container != QLatin1String("KNPIC"))
        if (const Control_Desc *frame = Find_Control(c.container, c.container_index))
            r.translate(frame->left, frame->top);
    return r;
}

}  // namespace

// --- Binding to the template ---------------------------------------------------

class TemplateBinding : public ProgramFolderTest {};

// A data box carries the name of its column in tool_tip, and Data_Box_Table gives the table for
// its whole array. The columns are read from the template database itself, so renaming a column
// there or in the description fails here, with box, column and table in the message.
TEST_F(TemplateBinding, EveryBoundBoxFindsItsColumn)
{
    Connection db = Connection::Open(With_Template(), true);
    for (const QString &array : Data_Box_Arrays) {
        const QString table = Data_Box_Table(array);
        QSet<QString> columns;
        for (const Column_Info &col : db.Columns(table))
            columns.insert(col.Name);
        for (const Control_Desc *box : Boxes_Of(array))
            EXPECT_TRUE(columns.contains(box->tool_tip))
                << box->Full_Name().toStdString() << " feeds " << box->tool_tip.toStdString() << ", missing in table "
                << table.toStdString();
    }
}

TEST_F(TemplateBinding, BoxLimitsFitTheirTextColumns)
{
    // A box must not take more characters than its text column holds.
    Connection db = Connection::Open(With_Template(), true);
    for (const QString &array : Data_Box_Arrays) {
        QHash<QString, Column_Info> columns;
        for (const Column_Info &col : db.Columns(Data_Box_Table(array)))
            columns.insert(col.Name, col);
        for (const Control_Desc *box : Boxes_Of(array)) {
            // For a column that the table lacks, value() gives a default Column_Info rather than
            // adding an entry; the missing column itself is reported by
            // EveryBoundBoxFindsItsColumn.
            const Column_Info col = columns.value(box->tool_tip);
            // The comparison needs a text column with a known size and a box with a limit. Numeric
            // and date columns, and boxes whose max_length is 0 or less, are passed over.
            if (col.Type != Ado_VarWChar || col.Defined_Size <= 0 || box->max_length <= 0)
                continue;
            EXPECT_LE(box->max_length, col.Defined_Size) << box->Full_Name().toStdString();
        }
    }
}

TEST_F(TemplateBinding, ChoiceControlsNameTheColumnsThatSelectThem)
{
    Connection db = Connection::Open(With_Template(), true);
    // One row covers the controls name(0) to name(count - 1), which share a single column. Combo5
    // has a count of 1 because its second element names a different column, compared on its own
    // after the loop.
    struct Choice {
        const char *name;
        int count;
        const char *table, *column;
    };
    const Choice choices[] = {
        {"Combo5", 1, "停办", "经济类型码"},
        {"Combo1", 1, "报告", "提交评审原因"},
        {"Check11", 7, "停办", "停办原因"},
        {"Check12", 3, "停办", "开采方式"},
    };
    for (const Choice &c : choices) {
        QSet<QString> columns;
        for (const Column_Info &col : db.Columns(c.table))
            columns.insert(col.Name);
        for (int i = 0; i < c.count; ++i) {
            // The first check pins the column name and the second proves that the template has it.
            // Both are needed: a name changed in the test and in the description alike would pass
            // the first alone.
            EXPECT_EQ(Box(c.name, i).tool_tip, QString::fromUtf8(c.column)) << c.name << i;
            EXPECT_TRUE(columns.contains(Box(c.name, i).tool_tip)) << c.name << i;
        }
    }
    EXPECT_EQ(Box("Combo5", 1).tool_tip, "主矿体形态");
}

// --- The arrays ------------------------------------------------------------------

TEST(PageDescription, DataBoxArraysAreCompleteAndUnique)
{
    for (const QString &array : Data_Box_Arrays) {
        QList<int> seen;
        for (const Control_Desc *box : Boxes_Of(array))
            seen.append(box->index);
        // An array can be spread over several pages, so the collected indexes need not come in
        // ascending order. Comparing the sorted list with 0 to count - 1 catches a gap, a
        // duplicate and a surplus box at once: with a count of 3, the indexes 0, 2, 2 differ from
        // 0, 1, 2.
        std::sort(seen.begin(), seen.end());
        QList<int> expected;
        for (int i = 0; i < Data_Box_Count(array); ++i)
            expected.append(i);
        EXPECT_EQ(seen, expected) << array.toStdString();
    }
}

TEST(PageDescription, ControlNamesAreUnique)
{
    // The set spans all pages, so a name and index may not recur even on another page.
    // Find_Control takes just these two values and no page, and would be ambiguous otherwise.
    QSet<QString> names;
    for (const Control_Desc *c : All_Controls()) {
        EXPECT_FALSE(names.contains(c->Full_Name())) << c->Full_Name().toStdString();
        names.insert(c->Full_Name());
    }
}

TEST(PageDescription, DateTriplesStandWhereTheBindingPutsThem)
{
    // first is the index of the year box; month and day follow at first + 1 and first + 2. For
    // 填表日期 that means Kn1Data 3, 4 and 5, all three naming the same column.
    struct Triple {
        const char *array;
        int first;
        const char *column;
    };
    const Triple triples[] = {
        {"Kn1Data", 3, "填表日期"},  {"Kn1Data", 10, "核实日期"},    {"Kn1Data", 16, "初审日期"},
        {"Kn1Data", 22, "审定日期"}, {"Kn2Data", 21, "投产日期"},    {"Kn2Data", 24, "停办日期"},
        {"Kn2Data", 42, "截止日期"}, {"Kn3Data", 2, "报告提交日期"}, {"Kn3Data", 8, "评审日期"},
        {"Kn3Data", 15, "备案日期"},
    };
    for (const Triple &t : triples) {
        SCOPED_TRACE(t.column);
        // Four characters for the year, two each for month and day, in index order.
        const int limits[] = {4, 2, 2};
        for (int k = 0; k < 3; ++k) {
            const Control_Desc &box = Box(t.array, t.first + k);
            EXPECT_EQ(box.tool_tip, QString::fromUtf8(t.column)) << k;
            EXPECT_EQ(box.max_length, limits[k]) << k;
            EXPECT_FALSE(box.multi_line);
        }
        // Counts the boxes of the array bound to this column, each match adding 1. Exactly three
        // are expected, so a fourth box naming a date column fails even if it stands elsewhere in
        // the array.
        int count = 0;
        for (const Control_Desc *box : Boxes_Of(t.array))
            count += box->tool_tip == QString::fromUtf8(t.column);
        EXPECT_EQ(count, 3);
        // Year, month and day read left to right on one line.
        EXPECT_LT(Box(t.array, t.first).left, Box(t.array, t.first + 1).left);
        EXPECT_LT(Box(t.array, t.first + 1).left, Box(t.array, t.first + 2).left);
        EXPECT_EQ(Box(t.array, t.first).top, Box(t.array, t.first + 2).top);
    }
}

TEST(PageDescription, EveryOtherColumnHasOneBoxExceptTheTwoBoxColumns)
{
    // Date columns have three boxes and are skipped below. The list has to name the same columns
    // as the triples in the test above: a new date column missing here would fail the one-box
    // rule.
    const QStringList dates = {"填表日期", "核实日期", "初审日期",     "审定日期", "投产日期",
                               "停办日期", "截止日期", "报告提交日期", "评审日期", "备案日期"};
    for (const QString &array : Data_Box_Arrays) {
        // Groups the box indexes by column within one array, so the same column name in two arrays
        // is not taken for a duplicate.
        QHash<QString, QList<int>> byColumn;
        for (const Control_Desc *box : Boxes_Of(array))
            byColumn[box->tool_tip].append(box->index);
        for (auto it = byColumn.cbegin(); it != byColumn.cend(); ++it) {
            if (dates.contains(it.key()))
                continue;
            QList<int> idx = it.value();
            std::sort(idx.begin(), idx.end());
            // Two columns of Kn2Data have two boxes, and their exact indexes are compared, not
            // just their number. Moving one of these boxes to another index therefore means
            // changing this test as well.
            if (array == "Kn2Data" && it.key() == "采矿权人")
                EXPECT_EQ(idx, (QList<int>{0, 2}));
            else if (array == "Kn2Data" && it.key() == "电话号码")
                EXPECT_EQ(idx, (QList<int>{5, 6}));
            else
                EXPECT_EQ(idx.size(), 1) << array.toStdString() << " " << it.key().toStdString();
        }
    }
    // The copy of the holder on page 1 is read-only; the telephone's two parts
    // take the area code and the number.
    EXPECT_FALSE(Box("Kn2Data", 2).enabled);
    EXPECT_TRUE(Box("Kn2Data", 0).enabled);
    EXPECT_EQ(Box("Kn2Data", 5).max_length, 4);
    EXPECT_EQ(Box("Kn2Data", 6).max_length, 8);
}

TEST(PageDescription, BoxesStandOnTheirPages)
{
    // Both ends of a range are included and pages count from 0. Kn1Data, for example, is split: 0
    // to 6 on page 0, 7 to 24 on page 3.
    struct Range {
        const char *array;
        int from, to, page;
    };
    // The limits are written out, not taken from Data_Box_Count, so a box appended to an array is
    // looked at here only once its range is extended.
    const Range ranges[] = {
        {"Kn1Data", 0, 6, 0}, {"Kn2Data", 0, 1, 0},  {"Kn2Data", 2, 41, 1},  {"Kn3Data", 0, 18, 1},
        {"Kn6Data", 0, 5, 2}, {"Kn1Data", 7, 24, 3}, {"Kn2Data", 42, 46, 3},
    };
    for (const Range &r : ranges)
        for (int i = r.from; i <= r.to; ++i)
            EXPECT_EQ(Page_Of_Control(r.array, i), r.page) << r.array << "(" << i << ")";
    EXPECT_EQ(Page_Of_Control("Area_Flex", 0), 2);
    EXPECT_EQ(Page_Of_Control("Area_Flex", 1), 2);
}

TEST(PageDescription, MultiLineReadOnlyAndHiddenBoxes)
{
    // Lists the boxes that take several lines. The comparison below works both ways: a listed box
    // must be multi-line and an unlisted one must not. An array without an entry yields an empty
    // list, so none of its boxes may be multi-line.
    const QHash<QString, QList<int>> multi = {
        {"Kn1Data", {7, 13, 19}}, {"Kn2Data", {2, 3, 8, 11, 41, 46}}, {"Kn3Data", {0, 7, 12, 13}}, {"Kn6Data", {}}};
    for (const QString &array : Data_Box_Arrays)
        for (const Control_Desc *box : Boxes_Of(array))
            EXPECT_EQ(box->multi_line, multi.value(array).contains(box->index)) << box->Full_Name().toStdString();

    // The exceptions to "visible and enabled". The same table drives both the direct check and the
    // sweep over the remaining controls, so a newly hidden or disabled control needs a row here.
    struct Flags {
        const char *array;
        int index;
        bool visible, enabled;
    };
    const Flags flags[] = {
        {"Kn2Data", 2, true, false},    {"Kn2Data", 10, true, false}, {"Kn2Data", 27, false, true},
        {"Kn2Data", 28, false, true},   {"txtEdit", 0, false, true},  {"txtEdit", 1, false, true},
        {"TreeView2", -1, false, true},
    };
    for (const Flags &f : flags) {
        const Control_Desc &c = Box(f.array, f.index);
        EXPECT_EQ(c.visible, f.visible) << c.Full_Name().toStdString();
        EXPECT_EQ(c.enabled, f.enabled) << c.Full_Name().toStdString();
    }
    // Everything else is visible and enabled.
    int plain = 0;
    for (const Control_Desc *c : All_Controls()) {
        bool listed = false;
        // Name and index must both match: the row for Kn2Data(2) does not excuse Kn2Data(3).
        for (const Flags &f : flags)
            listed = listed || (c->name == f.array && c->index == f.index);
        if (!listed) {
            EXPECT_TRUE(c->visible && c->enabled) << c->Full_Name().toStdString();
            ++plain;
        }
    }
    // Guards against a sweep that found no controls and so passed without checking anything.
    EXPECT_GT(plain, 0);
}

TEST(PageDescription, PrintDirectives)
{
    // Keys have the form that Full_Name gives, name and index in brackets. The texts for Check11
    // and Check12 are not always their captions: Check12(0) is tagged 露天开采 but captioned 露天, so a
    // change to one must not be copied blindly to the other.
    const QHash<QString, QString> tags = {
        {"Kn1Data(0)", "T13"},
        {"Kn1Data(1)", "X"},
        {"Kn1Data(2)", "X"},
        {"Kn2Data(0)", "X"},
        {"Kn1Data(3)", "V10"},
        {"Kn1Data(4)", "V10"},
        {"Kn1Data(5)", "V10"},
        {"Kn1Data(6)", "N"},
        {"Kn1Data(15)", "N"},
        {"Kn1Data(21)", "N"},
        {"Kn2Data(1)", "N"},
        {"Kn2Data(10)", "N"},
        {"Kn2Data(4)", "T6"},
        {"Kn2Data(5)", "T4"},
        {"Kn2Data(6)", "T8"},
        {"Combo5(0)", "N"},
        {"Combo5(1)", "N"},
        {"Combo1(0)", "N"},
        {"Check1(0)", "N"},
        {"Check1(1)", "N"},
        {"KnTitle(0)", "F"},
        {"KnTitle(1)", "F"},
        {"KnLAB(1)", "F,ZS12,ZB"},
        {"KnLAB(0)", "N"},
        {"KnLAB(6)", "N"},
        {"Kn1lab(10)", "N"},
        {"Kn1lab(11)", "N"},
        {"Check11(0)", "有效期满"},
        {"Check11(1)", "矿产品无销路"},
        {"Check11(2)", "自然灾害"},
        {"Check11(3)", "环境污染"},
        {"Check11(4)", "布局不合理"},
        {"Check11(5)", "自然资源枯竭"},
        {"Check11(6)", "其它"},
        {"Check12(0)", "露天开采"},
        {"Check12(1)", "地下开采"},
        {"Check12(2)", "露天～地下开采"},
        {"Area_Flex(0)", "(362,4966)-(4020,7900)"},
        {"Area_Flex(1)", "(4185,4966)-(7843,7900)"},
    };
    // A control absent from the table must have an empty tag, because value() returns an empty
    // string for an unknown key. A directive added to any control thus has to be entered above.
    for (const Control_Desc *c : All_Controls())
        EXPECT_EQ(c->tag, tags.value(c->Full_Name())) << c->Full_Name().toStdString();
    // The reverse direction: an entry whose control does not exist would go unnoticed in the loop
    // above. The key is taken apart for the lookup: "Kn1Data(10)" splits at the bracket into
    // "Kn1Data" and "10)", and dropping the last character leaves 10.
    for (auto it = tags.cbegin(); it != tags.cend(); ++it)
        EXPECT_NE(Find_Control(it.key().section('(', 0, 0), it.key().section('(', 1).chopped(1).toInt()), nullptr)
            << it.key().toStdString();
    // The labels the directives name stand before their boxes.
    EXPECT_EQ(Find_Control("KnLAB", 1)->caption, "登记号：");
    EXPECT_EQ(Find_Control("KnLAB", 0)->caption, "所在行政区代码：");
    EXPECT_EQ(Find_Control("KnLAB", 6)->caption, "填报单位：");
    EXPECT_EQ(Find_Control("Kn1lab", 10)->caption, "单位：");
    EXPECT_EQ(Find_Control("Kn1lab", 11)->caption, "单位：");
    EXPECT_EQ(Page_Of_Control("Kn1lab", 10), 3);
    EXPECT_EQ(Page_Of_Control("Kn1lab", 11), 3);
    EXPECT_EQ(NewTab_Tag, "(362,3822)-(7843,8036)");
}

TEST(PageDescription, CheckBoxGroupsInTheirFrames)
{
    const QStringList reasons = {"有效期满",   "产品无销路",   "自然灾害", "环境污染",
                                 "布局不合理", "自然资源枯竭", "其它"};
    const QStringList methods = {"露天", "地下", "露天-地下"};
    for (int i = 0; i < reasons.size(); ++i) {
        const Control_Desc &c = Box("Check11", i);
        EXPECT_EQ(c.caption, reasons[i]);
        EXPECT_EQ(c.container, "Frame2");
        EXPECT_EQ(c.container_index, 0);
    }
    for (int i = 0; i < methods.size(); ++i) {
        const Control_Desc &c = Box("Check12", i);
        EXPECT_EQ(c.caption, methods[i]);
        EXPECT_EQ(c.container, "Frame2");
        EXPECT_EQ(c.container_index, 1);
    }
    EXPECT_EQ(Box("Kn1lab", 13).caption, "停办(关闭)原因：：");
    EXPECT_EQ(Box("Kn1lab", 13).container, "Frame2");
    EXPECT_EQ(Box("Kn1lab", 14).caption, "开采方式：");
    EXPECT_EQ(Box("Kn1lab", 14).container_index, 1);
    for (int f = 0; f < 2; ++f)
        EXPECT_EQ(Page_Of_Control("Frame2", f), 1);
    // Each frame comes before its contents in the definition order.
    const auto &page1 = Page_Controls(1);
    // For each control in a Frame2, looks through the earlier entries for that very frame. The
    // index counts too: Frame2(0) standing earlier does not satisfy a control whose container is
    // Frame2(1).
    for (size_t i = 0; i < page1.size(); ++i)
        if (page1[i].container == "Frame2") {
            bool frameBefore = false;
            for (size_t j = 0; j < i; ++j)
                frameBefore = frameBefore || (page1[j].name == "Frame2" && page1[j].index == page1[i].container_index);
            EXPECT_TRUE(frameBefore) << page1[i].Full_Name().toStdString();
        }
    // Both coordinate-mode boxes start ticked.
    EXPECT_TRUE(Box("Check1", 0).checked);
    EXPECT_TRUE(Box("Check1", 1).checked);
    EXPECT_EQ(Box("Check1", 0).caption, "经纬度坐标");
}

TEST(PageDescription, CombosLieOverTheBoxesTheyFill)
{
    // Names a combo and the text box it belongs to. The combo's rectangle must cover the box
    // completely; equal edges are allowed.
    struct Pair {
        const char *combo;
        int comboIndex;
        const char *box;
        int boxIndex;
    };
    const Pair pairs[] = {{"Combo5", 0, "Kn2Data", 9}, {"Combo5", 1, "Kn2Data", 33}, {"Combo1", 0, "Kn3Data", 5}};
    for (const Pair &p : pairs) {
        const Control_Desc &combo = Box(p.combo, p.comboIndex);
        const Control_Desc &box = Box(p.box, p.boxIndex);
        EXPECT_EQ(combo.kind, Control_Kind::Combo_Box);
        EXPECT_TRUE(Page_Rect(combo).contains(Page_Rect(box))) << p.combo << p.comboIndex;
        // Rectangles are relative to their own page, so controls on different pages could pass the
        // containment check by coincidence. Comparing the pages rules that out.
        EXPECT_EQ(Page_Of_Control(p.combo, p.comboIndex), Page_Of_Control(p.box, p.boxIndex));
    }
}

TEST(PageDescription, PlacesOthersRelyOn)
{
    struct Place {
        const char *name;
        int index;
        int left, top, width, height;
    };
    // An index of -1 means a control outside an array, while a left of -1 means that left is not
    // compared in this loop; for THFLEX it is checked against Shape1 below. The top of TBFLEX
    // works out to 840 + 794 - 20 = 1614, which is 20 units above the header's foot at 1634.
    const Place places[] = {
        {"ComShape", -1, 240, 240, 7740, 8595}, {"ComLAB", 0, 660, 360, 7455, 195},
        {"ComLAB", 1, 360, 720, 2685, 195},     {"ComLAB", 2, 4200, 720, 2355, 195},
        {"Check1", 0, 2850, 720, 1305, 195},    {"Check1", 1, 6570, 720, 1305, 195},
        {"Area_Flex", 0, 360, 930, 3705, 2685}, {"Area_Flex", 1, 4170, 930, 3705, 2685},
        {"THFLEX", 0, -1, 840, 7768, 794},      {"TBFLEX", 0, -1, 840 + 794 - 20, 7768, 3969},
    };
    for (const Place &p : places) {
        const Control_Desc &c = Box(p.name, p.index);
        if (p.left >= 0) {
            EXPECT_EQ(c.left, p.left) << c.Full_Name().toStdString();
        }
        EXPECT_EQ(c.top, p.top) << c.Full_Name().toStdString();
        EXPECT_EQ(c.width, p.width) << c.Full_Name().toStdString();
        EXPECT_EQ(c.height, p.height) << c.Full_Name().toStdString();
    }
    const Control_Desc &line = Box("ComLine", -1);
    EXPECT_EQ(QList<int>({line.x1, line.y1, line.x2, line.y2}), QList<int>({240, 660, 7980, 660}));
    EXPECT_EQ(Box("ComLAB", 0).font.size, 10.5);
    // The reserves table starts at the review page's frame and fits inside it.
    const Control_Desc &frame = Box("Shape1", 0);
    EXPECT_EQ(frame.kind, Control_Kind::Shape);
    EXPECT_EQ(Page_Of_Control("Shape1", 0), 3);
    EXPECT_EQ(Box("THFLEX", 0).left, frame.left);
    EXPECT_LE(Box("THFLEX", 0).Right(), frame.Right());
    EXPECT_EQ(Page_Of_Control("Command2"), 3);
    EXPECT_EQ(Box("Command2", -1).caption, "编辑");
    // The region picker's tree drops right under the region-code box, as
    // wide as the box and its button.
    const Control_Desc &code = Box("Kn2Data", 1), &button = Box("Command7", -1), &tree = Box("TreeView2", -1);
    EXPECT_EQ(button.caption, "...");
    // The button begins exactly where the box ends. Widening the code box therefore means moving
    // the button and widening the tree, whose width is checked as the sum of the two.
    EXPECT_EQ(button.left, code.Right());
    EXPECT_EQ(tree.left, code.left);
    EXPECT_EQ(tree.top, code.Bottom());
    EXPECT_EQ(tree.width, code.width + button.width);
    EXPECT_EQ(tree.height, 2000);
}

TEST(PageDescription, EveryControlLiesInsideItsPage)
{
    for (int p = 0; p < Page_Count; ++p)
        for (const Control_Desc &c : Page_Controls(p)) {
            const QRect r = Page_Rect(c);
            EXPECT_GE(r.left(), 0) << c.Full_Name().toStdString();
            EXPECT_GE(r.top(), 0) << c.Full_Name().toStdString();
            // Adds x and width instead of calling right(), which for a QRect is one less: x 100
            // and width 50 give 149 there but 150 here. A control may end exactly on the page's
            // inner edge.
            EXPECT_LE(r.x() + r.width(), Page_Inner_Width) << c.Full_Name().toStdString();
            EXPECT_LE(r.y() + r.height(), Page_Inner_Height) << c.Full_Name().toStdString();
            // A control can lie within the page and still stick out of its frame, so those in
            // Frame2 are checked again in the frame's own coordinates, with the frame's corner at
            // 0, 0.
            if (c.container == "Frame2") {
                const Control_Desc &frame = Box("Frame2", c.container_index);
                EXPECT_TRUE(QRect(0, 0, frame.width, frame.height).contains(QRect(c.left, c.top, c.width, c.height)))
                    << c.Full_Name().toStdString();
            }
        }
}

TEST(PageDescription, VisibleBoxesDoNotOverlap)
{
    for (int p = 0; p < Page_Count; ++p) {
        std::vector<const Control_Desc *> boxes;
        // Combos are left out because they are meant to lie over their boxes, and hidden controls
        // because they may share space with visible ones.
        for (const Control_Desc &c : Page_Controls(p))
            if ((c.kind == Control_Kind::Text_Box || c.kind == Control_Kind::Check_Box || c.kind == Control_Kind::Grid
                 || c.kind == Control_Kind::Button)
                && c.visible)
                boxes.push_back(&c);
        // Takes each pair once, the earlier control first. The exemption for the reserves table
        // relies on that: it holds only while THFLEX is defined before TBFLEX. Controls that
        // merely touch pass, since a QRect at 0 with width 100 covers 0 to 99 and does not
        // intersect one starting at 100.
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j)
                // The body of the reserves table covers the header's foot on purpose.
                if (!(boxes[i]->name == "THFLEX" && boxes[j]->name == "TBFLEX")) {
                    EXPECT_FALSE(Page_Rect(*boxes[i]).intersects(Page_Rect(*boxes[j])))
                        << boxes[i]->Full_Name().toStdString() << " and " << boxes[j]->Full_Name().toStdString();
                }
    }
}

TEST(PageDescription, EveryCaptionOfThePagesIsThere)
{
    // One list per page, in page order. Captions are compared character for character, including
    // the number of inner spaces, so respacing a label on a page means changing it here too.
    const QStringList pages[Page_Count] = {
        {"登记号：", "停办(关闭)矿山残留资源储量", "登 记 书", "采矿权(申请)人：", "所在行政区代码：", "...",
         "填写人：", "负责人：", "（签名或盖章）", "日期：", "年", "月", "日", "填报单位：", "（单位公章）",
         "Ordane 监制"},
        {"矿  山  基  本  情  况",
         "矿 山 开 采 情 况",
         "采矿权人：",
         "通讯地址：",
         "邮政编码：",
         "电话号码：",
         "-",
         "E-mail：",
         "矿山名称：",
         "经济类型：",
         "所属矿区(井田)名称：",
         "所属矿区(井田)及矿山编号：",
         "位于：          县城(市)        方位,",
         "直距：           km",
         "矿区中心点坐标：",
         "经度（或Y）",
         "纬度（或X）",
         "生产规模：",
         "采矿",
         "选矿",
         "万吨(万m )/年",
         "3",
         "投产日期：",
         "申请停办(关闭)日期：",
         "年",
         "月",
         "日",
         "停办(关闭)原因：：",
         "开采方式：",
         "剥离系数(剥采比)：",
         "闭坑地质报告评审备案情况",
         "残留矿体",
         "残 留 主 矿 体 特 征",
         "报告名称：",
         "编写单位：",
         "报告提交时间：",
         "年   月   日",
         "提交评审原因：",
         "地质资料汇交证书号：",
         "评审机构：",
         "评审时间：",
         "年     月    日",
         "评审文号：",
         "评审结论：",
         "评估师：",
         "备案机关：",
         "备案时间：",
         "备案文号：",
         "矿体(层)总数：            个",
         "矿体(层)总厚度：            m",
         "矿体(层)名称：",
         "矿体(层)形态：",
         "长度： ",
         "m",
         "宽(延深)：       m",
         "厚度：        m",
         "倾向：",
         "倾角：",
         "矿体(层)最小埋深：               m",
         "矿体(层)最大埋深：               m",
         "有益有害组分含量："},
        {"停办(关闭)矿山范围、残留资源储量范围的拐点坐标、标高、面积及示意图", "停办(关闭)矿山范围拐点坐标：",
         "残留资源储量范围拐点坐标：", "经纬度坐标", "停办(关闭)矿山面积：", "残留资源储量面积：", "km", "2",
         "最低标高：", "最高标高：", "最小深埋：", "最大深埋：", "m"},
        {"残 留 矿 产 资 源 储 量",
         "编辑",
         "(资源储量计算截止日期：",
         "年    月   日)",
         "原资源储量登记号：",
         "备注：",
         "矿产资源储量评审机构核实意见",
         "核实意见",
         "负责人：",
         "单位：",
         "（签章）",
         "（公章）",
         "年",
         "月",
         "日",
         "矿产资源储量登记管理机关意见",
         "下级管理机关",
         "初审意见：",
         "登记管理机关",
         "审定意见：",
         "（签章）："},
    };
    for (int p = 0; p < Page_Count; ++p) {
        // Being a set, this shows that a caption occurs on the page but not how often: a single 年
        // is enough however many date lines there are. Captions on the page that the list lacks
        // are not reported.
        QSet<QString> shown;
        for (const Control_Desc &c : Page_Controls(p))
            if (!c.caption.isEmpty())
                shown.insert(c.caption);
        for (const QString &caption : pages[p])
            EXPECT_TRUE(shown.contains(caption)) << "page " << p << ": " << caption.toStdString();
    }
    // The two halves of the administrations' block each carry their
    // person, unit, seal and date.
    int persons = 0, units = 0;
    // Counts the repeated labels, which the set above cannot do. The totals are for the whole
    // page, so another label with either caption anywhere on it changes them.
    for (const Control_Desc &c : Page_Controls(3)) {
        persons += c.caption == "负责人：";
        units += c.caption == "单位：";
    }
    EXPECT_EQ(persons, 3);
    EXPECT_EQ(units, 3);
}

TEST(PageDescription, PagesAndTabs)
{
    // Captions and keys are indexed by page number. The loop also checks that Page_Of_Tab_Key
    // reverses Page_Info: "Area_Range" must lead back to 2.
    const char *captions[] = {"封 页", "第一页", "坐 标", "审 核"};
    const char *keys[] = {"Cover", "First", "Area_Range", "Scond"};
    for (int p = 0; p < Page_Count; ++p) {
        EXPECT_EQ(Page_Info(p).tab_caption, captions[p]);
        EXPECT_EQ(Page_Info(p).tab_key, keys[p]);
        EXPECT_EQ(Page_Of_Tab_Key(keys[p]), p);
    }
    // An unknown key gives -1, and the page number just past the last one gives an empty list, so
    // callers of either have to expect these results.
    EXPECT_EQ(Page_Of_Tab_Key("Other"), -1);
    EXPECT_EQ(Page_Info(2).tool_tip, "鼠标右键设置示意图");
    EXPECT_TRUE(Page_Controls(4).empty());
    // Each ordinary space becomes an en space, U+2002, so three stay three. The stored captions
    // keep ordinary spaces, which is what the caption lists above compare with.
    EXPECT_EQ(Display_Caption("年   月"), QString::fromUtf8("年\u2002\u2002\u2002月"));
}
