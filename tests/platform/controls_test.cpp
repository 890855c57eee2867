/*
 * Checks three form helpers on real widgets: choosing a combo item from a stored value, ticking a
 * check box from one, and telling whether an MDI area holds several children. The first two are
 * driven by tables of cases, with new widgets built for each row so that no selection or tick
 * carries over. Signal spies then check the clicks, because code listening to these controls
 * reacts to the signals and not to the changed state alone.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

#include "platform/controls.h"

namespace {

// Items are set before the index because adding to an empty combo makes Qt select item 0, which
// would hide the "nothing selected" start that -1 asks for.
std::unique_ptr<QComboBox> Combo(const QStringList &items, int selected = -1)
{
    auto combo = std::make_unique<QComboBox>();
    combo->addItems(items);
    combo->setCurrentIndex(selected);
    return combo;
}

TEST(SelectComboItem, ChoosesTheItemThatShowsTheStoredValue)
{
    const QStringList codes = {"", "1. 国有经济", "10. 集体经济", "11. 私营经济", "2. 外商投资"};
    // 似层状 stands before 层状 and contains it, so a search by containment alone would stop at index 1
    // for the value 层状.
    const QStringList names = {"", "似层状", "层状", "透镜状", "脉状"};
    // Codes as the economic-type list has them, for codes it lacks.
    const QStringList listed = {"", "110. 国有企业", "120. 集体企业", "130. 股份合作企业", "190. 其他企业"};
    // An `after` equal to `before` means the value was not found or was blank and the selection
    // had to stay, even at -1.
    struct Case {
        const char *what;
        QStringList items;
        int before;
        QString value;
        int after;
    };
    // The rows fix an order of matching. A value of digits is compared as a number with the code
    // before the item's dot, so " 0190 " finds 190 while 19 and 30 find nothing. Other text looks
    // for an equal item first, then for one that contains it. An item counts as having a blank
    // before it, so " 层状" skips 似层状 and selects index 2, while plain "层" stops at index 1.
    const Case cases[] = {
        {"code 1 before 10 and 11", codes, -1, "1", 1},
        {"code 10", codes, -1, "10", 2},
        {"code 2", codes, -1, "2", 4},
        {"name part of a coded item", codes, -1, "私营经济", 3},
        {"whole coded item", codes, -1, "11. 私营经济", 3},
        {"stored 层状 is not the earlier 似层状", names, -1, "层状", 2},
        {"似层状 itself", names, -1, "似层状", 1},
        {"containment when nothing is equal", names, -1, "透镜", 3},
        {"containment sees the leading blank", names, -1, " 脉", 4},
        {"case-sensitive", {"", "ABC"}, -1, "abc", -1},
        {"blank value leaves the selection", names, 3, "   ", 3},
        {"empty value leaves the selection", names, 3, "", 3},
        {"no item contains it", names, 3, "块状", 3},
        {"a leading blank anchors at the item's start", names, -1, " 层状", 2},
        {"a value inside a later name", names, -1, "层", 1},
        {"a code the list lacks is not an item containing its digits", listed, -1, "30", -1},
        {"code 19 is not 190", listed, -1, "19", -1},
        {"code 0 is no item", listed, -1, "0", -1},
        {"a code the list lacks leaves the selection", listed, 2, "10", 2},
        {"a listed code", listed, -1, "130", 3},
        {"a listed code with leading zeros and blanks", listed, -1, " 0190 ", 4},
        {"a name part still selects its item", listed, -1, "集体企业", 2},
    };
    for (const Case &c : cases) {
        auto combo = Combo(c.items, c.before);
        Select_Combo_Item(combo.get(), c.value);
        EXPECT_EQ(combo->currentIndex(), c.after) << c.what;
    }
}

// QComboBox emits these signals for a user's choice and not for setCurrentIndex, so the helper has
// to raise them itself. Here item 1 is selected beforehand, and choosing it again must still
// signal.
TEST(SelectComboItem, SelectingRaisesTheClickSignalsEvenWhenAlreadySelected)
{
    auto combo = Combo({"", "层状"}, 1);
    QSignalSpy activated(combo.get(), &QComboBox::activated);
    QSignalSpy text(combo.get(), &QComboBox::textActivated);
    Select_Combo_Item(combo.get(), "层状");
    ASSERT_EQ(activated.size(), 1);
    EXPECT_EQ(activated[0][0].toInt(), 1);
    EXPECT_EQ(text[0][0].toString(), "层状");

    Select_Combo_Item(combo.get(), "块状");
    EXPECT_EQ(activated.size(), 1) << "no match, no click";
}

// `owned` keeps the boxes alive and `list` holds plain pointers to them in the form the helper
// takes. Each box has its own heap allocation, so those pointers stay valid when the vector grows.
struct Boxes {
    std::vector<std::unique_ptr<QCheckBox>> owned;
    QList<QCheckBox *> list;
    Boxes(const QList<std::pair<QString, QString>> &captionsAndTags)
    {
        for (const auto &[caption, tag] : captionsAndTags) {
            owned.push_back(std::make_unique<QCheckBox>(caption));
            Set_Tag(owned.back().get(), tag);
            list.append(owned.back().get());
        }
    }
    // Ticks in list order, to compare a whole group at once and catch a second box ticked by
    // mistake.
    QList<bool> Ticks() const
    {
        QList<bool> out;
        for (auto *b : list)
            out << b->isChecked();
        return out;
    }
};

TEST(SelectOptionItem, TicksTheFirstBoxWhoseCaptionOrTagEqualsTheValue)
{
    const QList<std::pair<QString, QString>> group = {
        {"资源枯竭", "1"}, {"政策性关闭", "资源枯竭"}, {"安全原因", "3"}, {"其他", "其他原因"}};
    struct Case {
        const char *what;
        QString value;
        QList<bool> ticks;
    };
    const Case cases[] = {
        {"caption of the first", "资源枯竭", {true, false, false, false}},
        {"tag of a later box", "3", {false, false, true, false}},
        {"tag only", "其他原因", {false, false, false, true}},
        {"caption of one and tag of an earlier: the earlier", "其他", {false, false, false, true}},
        {"blank", "  ", {false, false, false, false}},
        {"no match", "整合", {false, false, false, false}},
        {"part of a caption is no match", "安全", {false, false, false, false}},
    };
    for (const Case &c : cases) {
        // A group is needed for every row: the helper never unticks, so a tick from an earlier row
        // would remain.
        Boxes boxes(group);
        Select_Option_Item(boxes.list, c.value);
        EXPECT_EQ(boxes.Ticks(), c.ticks) << c.what;
    }
}

TEST(SelectOptionItem, TagOfAnEarlierBoxWinsOverTheCaptionOfALaterOne)
{
    // Both boxes match 乙, the first by tag and the second by caption. The first wins, so each box
    // is tested on both texts before the next one is looked at.
    Boxes boxes({{"甲", "乙"}, {"乙", "2"}});
    Select_Option_Item(boxes.list, "乙");
    EXPECT_EQ(boxes.Ticks(), (QList<bool>{true, false}));
}

TEST(SelectOptionItem, ClearsNothingAndClicksOnlyABoxThatChanges)
{
    Boxes boxes({{"甲", ""}, {"乙", ""}});
    // setChecked emits toggled but not clicked, so preparing the group this way imitates no click.
    boxes.list[0]->setChecked(true);
    QSignalSpy first(boxes.list[0], &QCheckBox::clicked);
    QSignalSpy second(boxes.list[1], &QCheckBox::clicked);

    Select_Option_Item(boxes.list, "乙");
    // 甲 stays ticked: the boxes do not act as an exclusive group.
    EXPECT_EQ(boxes.Ticks(), (QList<bool>{true, true}));
    ASSERT_EQ(second.size(), 1);
    EXPECT_TRUE(second[0][0].toBool());

    Select_Option_Item(boxes.list, "甲");
    EXPECT_EQ(first.size(), 0) << "already ticked: no change, no click";
}

TEST(MoreChildForms, TrueOnlyForMoreThanTwoChildWindows)
{
    QMdiArea area;
    // Indexed by the number of children. -1 is the True of Visual Basic, so the answer turns from
    // 0 to -1 at the third child.
    const int expected[] = {0, 0, 0, -1, -1};
    for (int children = 0; children < 5; ++children) {
        if (children > 0)
            area.addSubWindow(new QWidget);
        // The call takes no argument and so has to find the area by itself. The first pass asks
        // before any child is added.
        EXPECT_EQ(More_Child_Forms(), expected[children]) << children << " children";
    }
}

}  // namespace
