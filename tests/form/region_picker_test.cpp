// The region picker under the region-code box of the cover, on a copy of the
// template with its real region table.
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "db/database.h"
#include "form/field_rules.h"
#include "form/form_globals.h"
#include "form/form_host.h"
#include "form/new_tab.h"
#include "form/page_picture.h"
#include "form/region_picker.h"
#include "form/text_box.h"
#include "form_window_fixture.h"
#include "platform/msgbox.h"
#include "platform/twips.h"
#include "records/dj_commands.h"
#include "records/record_globals.h"
#include "records/registration_list.h"
#include "services/globals.h"
#include "shell/frm_para.h"
#include "support/fixtures.h"
#include "window/main_window.h"

namespace {

const QString Yy = QString::number(QDate::currentDate().year()).right(2);

class RegionPickerTest : public FormWindowTest {
protected:
    void SetUp() override
    {
        FormWindowTest::SetUp();
        DB_Conn->Execute(QStringLiteral("INSERT INTO 登记 (登记号) VALUES (?)"), {Stored});
        DB_Conn->Execute(QStringLiteral("INSERT INTO 停办 (登记号, 行政区代码) VALUES (?, 620102)"), {Stored});
        Set_Region_Picker_Para_Dialog([this] {
            ++paraDialogs_;
            Province_Code = provinceFromDialog_;
        });
        Show_Form();
        Province_Code = 620000;
    }
    void TearDown() override
    {
        FormWindowTest::TearDown();
        Set_Region_Picker_Para_Dialog({});
    }

    // Opens a registration (the empty number: a new one) from the navigator list.
    void Open(const QString &djh = QString())
    {
        positionDJH(djh);
        ASSERT_EQ(form_->Kn1Data(0)->text(), djh);
        Nav_Refresh = false;
        MsgBox_Test::Clear();
    }
    QTreeWidget *Tree() const { return form_->TreeView2(); }
    Text_Box *Region() const { return form_->Kn2Data(1); }
    void Press_Button()
    {
        QTest::mouseClick(form_->Command7(), Qt::LeftButton);
        QApplication::processEvents();
    }
    QTreeWidgetItem *Node(const QString &key) const
    {
        for (QTreeWidgetItemIterator it(Tree()); *it; ++it)
            if (Region_Node_Key(*it) == key)
                return *it;
        return nullptr;
    }
    void Click(const QString &key, bool twice = false)
    {
        QTreeWidgetItem *node = Node(key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        Tree()->scrollToItem(node);
        QApplication::processEvents();
        const QRect rect = Tree()->visualItemRect(node);
        ASSERT_TRUE(rect.isValid()) << key.toStdString();
        // A double click comes as a click, then the double click.
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, rect.center());
        if (twice)
            QTest::mouseDClick(Tree()->viewport(), Qt::LeftButton, {}, rect.center());
    }
    void Expand(const QString &key)
    {
        QTreeWidgetItem *node = Node(key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        Tree()->expandItem(node);
    }
    // The tree as lines: two blanks per level, the text and the key.
    QStringList Dump() const
    {
        QStringList lines;
        for (QTreeWidgetItemIterator it(Tree()); *it; ++it) {
            int depth = 0;
            for (QTreeWidgetItem *p = (*it)->parent(); p; p = p->parent())
                ++depth;
            lines << QString(depth * 2, QLatin1Char(' ')) + (*it)->text(0) + QStringLiteral(" [") + Region_Node_Key(*it)
                         + QLatin1Char(']');
        }
        return lines;
    }

    static inline const QString Stored = QStringLiteral("3620102") + Yy + QStringLiteral("2001");
    int paraDialogs_ = 0;
    qint32 provinceFromDialog_ = 0;
};

// The cities of 甘肃省 in the template, in code order.
const QStringList Gansu_Cities = {"兰州市", "嘉峪关市", "金昌市",         "白银市",        "天水市",
                                  "武威市", "张掖市",   "平凉市",         "酒泉市",        "庆阳市",
                                  "定西市", "陇南市",   "临夏回族自治州", "甘南藏族自治州"};
const QStringList Gansu_City_Codes = {"6201", "6202", "6203", "6204", "6205", "6206", "6207",
                                      "6208", "6209", "6210", "6211", "6212", "6229", "6230"};

QStringList Collapsed_Gansu()
{
    QStringList lines = {"甘肃省 [A62]"};
    for (int i = 0; i < Gansu_Cities.size(); ++i) {
        lines << QStringLiteral("  %1 [B%2]").arg(Gansu_Cities[i], Gansu_City_Codes[i]);
        lines << QStringLiteral("    NULL [C%1]").arg(i);
    }
    return lines;
}

}  // namespace

TEST_F(RegionPickerTest, OpensUnderTheRegionBoxWithTheProvinceAndItsCities)
{
    Open();
    ASSERT_FALSE(Tree()->isVisible());
    Press_Button();
    EXPECT_TRUE(Tree()->isVisible());
    EXPECT_EQ(Tree()->geometry(), QRect(Region()->x(), Region()->y() + Region()->height(),
                                        Region()->width() + form_->Command7()->width(), Px(2000)));
    EXPECT_NE(QApplication::focusWidget(), Tree());
    EXPECT_EQ(Dump(), Collapsed_Gansu());
    EXPECT_EQ(paraDialogs_, 0);
}

TEST_F(RegionPickerTest, ExpandingACityListsItsCountiesInCodeOrder)
{
    Open();
    Press_Button();
    Expand("B6201");
    const QStringList lanzhou = {"城关区 [C620102]", "七里河区 [C620103]", "西固区 [C620104]",
                                 "安宁区 [C620105]", "红古区 [C620111]",   "永登县 [C620121]",
                                 "皋兰县 [C620122]", "榆中县 [C620123]",   "兰州新区 [C620171]"};
    QStringList expected = Collapsed_Gansu();
    expected.removeAt(2);  // the placeholder C0
    for (int i = 0; i < lanzhou.size(); ++i)
        expected.insert(2 + i, QStringLiteral("    ") + lanzhou[i]);
    EXPECT_EQ(Dump(), expected);
    // Collapsing and expanding again reads nothing twice.
    Tree()->collapseItem(Node("B6201"));
    Expand("B6201");
    EXPECT_EQ(Dump(), expected);

    // Opening again shows every city collapsed, with fresh placeholders.
    Press_Button();
    EXPECT_EQ(Dump(), Collapsed_Gansu());
    EXPECT_FALSE(Node("B6201")->isExpanded());
}

TEST_F(RegionPickerTest, PickingACountyOfANewRegistrationWritesItsCodeAndBuildsTheNumber)
{
    Open();
    Press_Button();
    Expand("B6201");
    Click("C620103");
    EXPECT_EQ(Region()->text(), QStringLiteral("620103"));
    EXPECT_EQ(Region()->cursorPosition(), 6);
    EXPECT_EQ(form_->Kn1Data(0)->text(), QStringLiteral("3620103") + Yy + QStringLiteral("2001"));
    EXPECT_EQ(Cur_DJH, form_->Kn1Data(0)->text());
    EXPECT_TRUE(Nav_Refresh);
    EXPECT_FALSE(Tree()->isVisible());
    EXPECT_TRUE(Toolbar_Button_Enabled(QStringLiteral("SAVE")));
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());

    // The next serial of a county that has numbers.
    Open();
    Press_Button();
    Expand("B6201");
    Click("C620102");
    EXPECT_EQ(form_->Kn1Data(0)->text(), QStringLiteral("3620102") + Yy + QStringLiteral("2002"));
}

TEST_F(RegionPickerTest, WithANumberPresentPickingOnlyReplacesTheCode)
{
    Open(Stored);
    Press_Button();
    Expand("B6201");
    Click("C620104");
    EXPECT_EQ(Region()->text(), QStringLiteral("620104"));
    EXPECT_EQ(form_->Kn1Data(0)->text(), Stored);
    EXPECT_TRUE(Nav_Refresh);
    EXPECT_TRUE(Tree()->isVisible());

    // The province and cities with children are not picked.
    for (const char *key : {"A62", "B6201", "B6202"}) {
        Click(key);
        EXPECT_EQ(Region()->text(), QStringLiteral("620104")) << key;
        EXPECT_TRUE(Tree()->isVisible()) << key;
    }
    // A double click on a city only opens or closes it.
    Click("B6203", true);
    EXPECT_TRUE(Tree()->isVisible());
    // A double click on a county picks it and closes the tree.
    Click("C620105", true);
    EXPECT_EQ(Region()->text(), QStringLiteral("620105"));
    EXPECT_FALSE(Tree()->isVisible());
}

TEST_F(RegionPickerTest, ACityWithoutCountiesWritesItsFourDigitsAndBuildsNoNumber)
{
    Province_Code = 440000;
    Open();
    Press_Button();
    EXPECT_EQ(Dump().value(0), QStringLiteral("广东省 [A44]"));
    Expand("B4419");
    EXPECT_EQ(Node("B4419")->childCount(), 0);  // 东莞市
    Click("B4419");
    EXPECT_EQ(Region()->text(), QStringLiteral("4419  "));
    EXPECT_EQ(Region()->cursorPosition(), 6);
    EXPECT_EQ(form_->Kn1Data(0)->text(), QString());
    EXPECT_TRUE(Nav_Refresh);
    EXPECT_TRUE(Tree()->isVisible());
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
}

TEST_F(RegionPickerTest, WithoutAProvinceTheParametersDialogComesFirst)
{
    Open();
    Province_Code = 0;
    Press_Button();
    EXPECT_EQ(paraDialogs_, 1);
    EXPECT_TRUE(Tree()->isVisible());
    EXPECT_EQ(Tree()->topLevelItemCount(), 0);  // still none: no region begins with "0"

    provinceFromDialog_ = 620000;
    Province_Code = 0;
    Press_Button();
    EXPECT_EQ(paraDialogs_, 2);
    EXPECT_EQ(Dump(), Collapsed_Gansu());
    Press_Button();
    EXPECT_EQ(paraDialogs_, 2);

    // Without a stand-in it is the real dialog.
    Set_Region_Picker_Para_Dialog({});
    Province_Code = 0;
    bool shown = false;
    QTimer::singleShot(0, [&shown] {
        if (auto *dialog = dynamic_cast<FrmPara *>(QApplication::activeModalWidget())) {
            shown = true;
            dialog->Command2_Click(1);
        }
    });
    Press_Button();
    EXPECT_TRUE(shown);
}

TEST_F(RegionPickerTest, RegionsCodedTwentyOrThirtyAreLeftOut)
{
    DB_Conn->Execute(QStringLiteral("INSERT INTO cb08 (DM, MC) VALUES (300000, '甲'), (300100, '乙'), (300101, '丙')"));
    Province_Code = 300000;
    Open();
    Press_Button();
    EXPECT_EQ(Tree()->topLevelItemCount(), 0);
}

TEST_F(RegionPickerTest, CitiesOfAProvinceWithoutARootStandAlone)
{
    // A province coded 10 gets no root node; its cities still show and pick.
    DB_Conn->Execute(
        QStringLiteral("INSERT INTO cb08 (DM, MC) VALUES (100000, '甲省'), (100100, '乙市'), (100101, '丙县')"));
    Province_Code = 100000;
    Open();
    Press_Button();
    EXPECT_EQ(Dump(), (QStringList{"乙市 [B1001]", "  NULL [C0]"}));
    Expand("B1001");
    Click("C100101");
    EXPECT_EQ(Region()->text(), QStringLiteral("100101"));
    EXPECT_FALSE(Tree()->isVisible());  // the number was built
}

TEST_F(RegionPickerTest, ADatabaseErrorIsShownAndLeavesTheTreeEmpty)
{
    Open();
    DB_Conn->Execute(QStringLiteral("DROP TABLE cb08"));
    Press_Button();
    EXPECT_TRUE(Tree()->isVisible());
    EXPECT_EQ(Tree()->topLevelItemCount(), 0);
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].title, QStringLiteral("Error"));
}

TEST_F(RegionPickerTest, LosingTheFocusClosesTheTree)
{
    Open(Stored);
    Press_Button();
    Click("B6202");  // the tree takes the focus
    ASSERT_EQ(QApplication::focusWidget(), Tree());
    EXPECT_TRUE(Tree()->isVisible());
    form_->Kn1Data(1)->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(Tree()->isVisible());
}

// The focus after the tree closes is in the form, on the region-code box or
// the box after it, never in the navigator: a key pressed next acts on the
// registration, not on the navigator's mode or list.
class RegionPickerFocusTest;
struct Close_Case {
    const char *name;
    bool numberPresent;
    std::function<void(RegionPickerFocusTest &)> close;
    int nextBox;  // -1: the region-code box; else the index of the Kn1Data box
};

class RegionPickerFocusTest : public RegionPickerTest, public ::testing::WithParamInterface<Close_Case> {
public:
    using RegionPickerTest::Click;
    using RegionPickerTest::Tree;
};

TEST_P(RegionPickerFocusTest, TheFocusReturnsToTheForm)
{
    const Close_Case &c = GetParam();
    Open(c.numberPresent ? Stored : QString());
    Press_Button();
    Expand("B6201");
    Click("B6201");  // a city with counties: nothing is picked, the tree has the focus
    ASSERT_EQ(QApplication::focusWidget(), Tree());
    MsgBox_Test::Clear();
    c.close(*this);
    QApplication::processEvents();
    EXPECT_FALSE(Tree()->isVisible());
    QWidget *expected = c.nextBox < 0 ? Region()->editor() : form_->Kn1Data(c.nextBox)->editor();
    ASSERT_EQ(QApplication::focusWidget(), expected);

    // The next keys move along the cover's boxes.
    const int mode = form_->cobNavigate()->currentIndex();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(form_->cobNavigate()->currentIndex(), mode);
    EXPECT_TRUE(form_->Kn1Data(c.nextBox < 0 ? 2 : c.nextBox + 2)->editor()->hasFocus());
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
    EXPECT_EQ(Cur_DJH, form_->Kn1Data(0)->text());
}

INSTANTIATE_TEST_SUITE_P(
    Closings, RegionPickerFocusTest,
    ::testing::Values(
        Close_Case{"PickThatBuildsTheNumber", false, [](RegionPickerFocusTest &t) { t.Click("C620103"); }, -1},
        Close_Case{"DoubleClickOnACounty", true, [](RegionPickerFocusTest &t) { t.Click("C620103", true); }, -1},
        Close_Case{"Escape", true, [](RegionPickerFocusTest &t) { QTest::keyClick(t.Tree(), Qt::Key_Escape); }, -1},
        Close_Case{"ShiftTab", true,
                   [](RegionPickerFocusTest &t) { QTest::keyClick(t.Tree(), Qt::Key_Backtab, Qt::ShiftModifier); }, -1},
        Close_Case{"Tab", true, [](RegionPickerFocusTest &t) { QTest::keyClick(t.Tree(), Qt::Key_Tab); }, 1}),
    [](const auto &info) { return std::string(info.param.name); });

// A pick that leaves the tree open (the number is there already) leaves the
// focus in the tree, where the arrow keys move between its nodes.
TEST_F(RegionPickerTest, APickThatLeavesTheTreeOpenKeepsTheFocusInIt)
{
    Open(Stored);
    Press_Button();
    Expand("B6201");
    Click("C620104");
    EXPECT_TRUE(Tree()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), Tree());
    QTest::keyClick(Tree(), Qt::Key_Down);
    EXPECT_EQ(Region_Node_Key(Tree()->currentItem()), QStringLiteral("C620105"));
    EXPECT_EQ(QApplication::focusWidget(), Tree());
}

// The window closed, then destroyed, while the picker's tree is open, with
// and without the focus: the picker's filter and connections end with the
// window (a sanitizer build catches any read of the destroyed window).
class RegionPickerCloseTest : public RegionPickerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RegionPickerCloseTest, ClosingTheWindowWithTheTreeOpenEndsThePicker)
{
    Open(Stored);
    Press_Button();
    if (GetParam()) {
        Click("B6202");
        ASSERT_EQ(QApplication::focusWidget(), Tree());
    }
    ASSERT_TRUE(Tree()->isVisible());
    QPointer<QObject> picker = form_->findChild<QObject *>(QStringLiteral("Region_Picker"));
    ASSERT_TRUE(picker);
    QPointer<NewTab> window(form_);
    EXPECT_TRUE(form_->close());
    QApplication::processEvents();
    delete window.data();
    QApplication::processEvents();
    EXPECT_FALSE(window);
    EXPECT_FALSE(picker);
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
    form_ = nullptr;
}

INSTANTIATE_TEST_SUITE_P(TreeFocus, RegionPickerCloseTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Focused" : "OpenOnly"; });

TEST_F(RegionPickerTest, Picture)
{
    const QString dir = qEnvironmentVariable("SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "SCREENSHOT_DIR not set";
    QDir().mkpath(dir);
    Open();
    Press_Button();
    Expand("B6201");
    QApplication::processEvents();
    const QPixmap picture = form_->KNPIC(0)->grab();
    ASSERT_TRUE(picture.save(dir + QStringLiteral("/region-picker.png")));
}
