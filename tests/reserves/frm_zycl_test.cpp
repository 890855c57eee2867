// The resource-reserves dialog: loading, the unit rules, the code lists with
// their partner codes, the entry checks, the statistics comparison, saving
// and deleting with the answer to the mineral rows dialog, keys and closing.
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/msgbox.h"
#include "reserves/frm_zycl.h"
#include "reserves/reserve_rows.h"
#include "reserves/reserves_fixture.h"
#include "services/globals.h"

namespace {

// Reserve_Rows() prints these four parts first, so the rows of this key begin 22001|0|22101|201.
const Row_Key Copper{22001, 0, 22101, 201};
// Compared letter by letter with the message shown. It ends in an ASCII question mark, unlike the
// other questions of this dialog.
const QString Differs = QStringLiteral("当前登记号对应储量数据与储量库不一致，是否继续?");

// Seven lines of nine boxes, numbered from 0. In a line, k 0, 3 and 6 are codes, 1, 4 and 7 metal
// amounts, and 2, 5 and 8 ore amounts. Box(2, 0) is 9 and Box(7, 8) is 62, the last one.
int Box(int line, int k) { return 9 * (line - 1) + k; }

// As with the quality dialog, key, display numbers and answer travel through globals, here with
// Zycl_Result for the answer. They have to be set before a FrmZycl is constructed.
class FrmZyclTest : public ReservesTest {
protected:
    void SetUp() override
    {
        ReservesTest::SetUp();
        Hand_Over_Key(Copper);
        // Line n is stored with display number 300 + n. The name and code set next are written
        // into each stored row, where they appear as 2|主要矿产.
        Row_Order_Base = 300;
        Row_Combo_Name = QStringLiteral("主要矿产");
        Row_Combo_Code = 2;
    }
    // QLineEdit::setText() emits textChanged but not textEdited, so the dialog's warnings and its
    // changed mark have to hang on the former to be seen here.
    static void Type(FrmZycl &d, int line, int k, const QString &text) { d.Kn5Data(Box(line, k))->setText(text); }
    // Goes the way of the user: focusing a code box brings up the list button, the button opens
    // the list, and the click takes over the current entry. k / 3 turns the code columns 0, 3 and
    // 6 into lists 0, 1 and 2.
    static void Pick(FrmZycl &d, int line, int k, const QString &code)
    {
        d.Code_Box_Focused(Box(line, k));
        d.Command5_Click();
        QListWidget *list = d.List2(k / 3);
        const auto found = list->findItems(code, Qt::MatchExactly);
        // The code has to be on offer, so a code already used in its column fails here. ASSERT
        // leaves only this helper, and the test goes on after it.
        ASSERT_EQ(found.size(), 1) << code.toStdString();
        list->setCurrentItem(found[0]);
        d.List2_Click(k / 3);
    }
    static QStringList Column(FrmZycl &d, int k)
    {
        QStringList texts;
        for (int line = 1; line <= 7; ++line)
            texts << d.Kn5Data(Box(line, k))->text();
        return texts;
    }
    static QStringList Items(QListWidget *list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    // A statistics database holding the row of one code for this key, and
    // the mine of a registration of 2015.
    QString Matching_Statistics()
    {
        Connection tjk = Make_Statistics_Database();
        // One row for code 122 with 100 and 20. A dialog that holds 122, 100 and 20 under this key
        // agrees with it; any other amount differs.
        tjk.Execute(
            "INSERT INTO KCL_ZYCL VALUES (2015, '000123', 2005, 22001, 0, 22101, 201, 19001, '122', 100, 20, 2, '主要矿产')");
        tjk.Close();
        const QString djh = QStringLiteral("3110000152001");
        // The mine carries the same 000123 as the statistics row, which is how the comparison gets
        // from the registration number to that row.
        Add_Mine(djh, "000123", 5);
        return djh;
    }
    // Lasts as long as the test, so every box it causes is recorded and takes its answer from the
    // queue.
    MsgBox_Test::Scope boxes_;
};

TEST_F(FrmZyclTest, OpensWithTheStoredLinesClosedUp)
{
    Add(R_Row{
        .code1 = "111", .metal1 = 0, .ore1 = QVariant(), .code2 = "111b", .metal2 = 0.5, .ore2 = 3, .order = 101});
    Add(R_Row{.code1 = QVariant(),
              .metal1 = QVariant(),
              .ore1 = QVariant(),
              .code3 = "333",
              .metal3 = 12.25,
              .ore3 = 7,
              .order = 103});
    Add(R_Row{.code1 = "122", .order = 107});
    Add(R_Row{.code1 = "121", .order = 102, .deducted = "K1"});  // never shown
    FrmZycl d(DJH);
    EXPECT_EQ(d.windowTitle(), "资源储量输入");
    EXPECT_EQ(d.size(), QSize(7005 / 15, 6060 / 15));  // 15 twips a pixel
    EXPECT_EQ(Column(d, 0), (QStringList{"111", "", "122", "", "", "", ""}));
    // A stored 0 and a null look alike: metal1 is 0 and ore1 is null in this row, and both boxes
    // are empty.
    EXPECT_EQ(d.Kn5Data(Box(1, 1))->text(), "");
    EXPECT_EQ(d.Kn5Data(Box(1, 2))->text(), "");
    EXPECT_EQ(d.Kn5Data(Box(1, 4))->text(), "0.5");
    // Each row keeps its three groups apart. This one has only the third, so its code stands in
    // box 6 and its amount in box 7, with the first code box empty.
    EXPECT_EQ(d.Kn5Data(Box(2, 7))->text(), "12.25");
    EXPECT_EQ(d.Kn5Data(Box(1, 0))->toolTip(), "储量类型");
    EXPECT_EQ(d.Kn5Data(Box(7, 8))->toolTip(), "矿石量3");
    EXPECT_FALSE(d.Command1(0)->isEnabled());
    EXPECT_TRUE(d.Command1(1)->isEnabled());

    // The same mineral with another ore type has no rows of its own, so nothing of the copper rows
    // may appear.
    Hand_Over_Key(Row_Key{22001, 0, 22102, 201});
    FrmZycl empty(DJH);
    EXPECT_EQ(Column(empty, 0), QStringList(7, QString()));
    EXPECT_FALSE(empty.Command1(1)->isEnabled());
    empty.show();
    // Loading alone is no change, so closing asks nothing.
    empty.Command1_Click(2);
    EXPECT_FALSE(empty.isVisible());
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
}

TEST_F(FrmZyclTest, AStoredCodeLongerThanTheBoxTakesIsKeptWhole)
{
    Add(R_Row{.code1 = "122ab", .order = 101});
    {
        FrmZycl d(DJH);
        EXPECT_EQ(d.Kn5Data(Box(1, 0))->text(), "122ab");
        // Only the box with the long code gives up the limit of 4. QLineEdit cuts a text set
        // beyond maxLength, so otherwise 122a would be shown and then saved in place of 122ab.
        EXPECT_EQ(d.Kn5Data(Box(2, 0))->maxLength(), 4);
        Type(d, 1, 1, "150");
        MsgBox_Test::Queue(vbYes);
        d.Command1_Click(0);
    }
    // Only the metal amount was edited. The code went back whole, and the row moved from number
    // 101 to 301.
    EXPECT_EQ(Reserve_Rows(), (QStringList{"22001|0|22101|201|122ab|150|20|~|~|~|~|~|~|2|主要矿产|301|~"}));
}

TEST_F(FrmZyclTest, AmountBoxesFollowTheUnitsOfTheMineral)
{
    // The mineral decides which amounts can be entered: copper has both, 21001 only the ore
    // amount, and 99999 neither. The code boxes are enabled for all three.
    struct Case {
        Row_Key key;
        bool metal, ore;
    } cases[] = {{Copper, true, true}, {Row_Key{21001, 0, 0, 0}, false, true}, {Row_Key{99999, 0, 0, 0}, false, false}};
    for (const Case &c : cases) {
        Hand_Over_Key(c.key);
        FrmZycl d(DJH);
        for (int line = 1; line <= 7; ++line)
            for (int k = 0; k < 9; ++k) {
                const bool expected = k % 3 == 0 ? true : k % 3 == 1 ? c.metal : c.ore;
                EXPECT_EQ(d.Kn5Data(Box(line, k))->isEnabled(), expected)
                    << c.key.Mineral << " line " << line << " k " << k;
            }
    }
}

TEST_F(FrmZyclTest, ListsOfferUnusedCodesAndFillPartners)
{
    FrmZycl d(DJH);
    Type(d, 1, 0, "111");
    // The blanks around the code must not matter, or 122 would be offered a second time.
    Type(d, 4, 0, " 122 ");
    d.Code_Box_Focused(Box(2, 0));
    d.Command5_Click();
    EXPECT_TRUE(d.List2(0)->isVisibleTo(&d));
    // Of 111, 121 and 122 only 121 is unused in the column. The second list is untouched by this,
    // as each column counts its own codes.
    EXPECT_EQ(Items(d.List2(0)), (QStringList{"121"}));
    EXPECT_EQ(Items(d.List2(1)), FrmZycl::Type_Codes(1));

    // 121 in line 2: its partner goes into line 2's 基础储量 box.
    Pick(d, 2, 0, "121");
    EXPECT_EQ(Column(d, 3), (QStringList{"", "121b", "", "", "", "", ""}));
    EXPECT_FALSE(d.List2(0)->isVisibleTo(&d));
    EXPECT_FALSE(d.Command5()->isVisibleTo(&d));
    EXPECT_TRUE(d.Changed());
    // All three 储量 codes used: the list opens empty.
    d.Code_Box_Focused(Box(3, 0));
    d.Command5_Click();
    // All of 111, 121 and 122 stand in the column now, so an opened list has nothing to offer.
    EXPECT_EQ(d.List2(0)->count(), 0);

    // The partner box is taken: the first empty box of the column, line 1 first.
    Type(d, 5, 3, "2M11");
    Type(d, 1, 3, "2M21");
    Type(d, 2, 3, "2M22");
    Pick(d, 5, 6, "331");  // no partner
    Type(d, 5, 0, "");
    // Frees 122, which would otherwise be missing from the list, so that Pick could not find it.
    Type(d, 4, 0, "");
    Pick(d, 5, 0, "122");
    EXPECT_EQ(Column(d, 3), (QStringList{"2M21", "2M22", "122b", "", "2M11", "", ""}));
}

TEST_F(FrmZyclTest, PartnerOfABaseCodeAndCodesWithoutPartner)
{
    FrmZycl d(DJH);
    // It works both ways: 111b brings its 111 into the first column of the same line.
    Pick(d, 3, 3, "111b");
    EXPECT_EQ(Column(d, 0), (QStringList{"", "", "111", "", "", "", ""}));
    // 2M21 and 333 have no partner, so the first column stays as it was.
    Pick(d, 4, 3, "2M21");
    Pick(d, 4, 6, "333");
    EXPECT_EQ(Column(d, 0), (QStringList{"", "", "111", "", "", "", ""}));
    Type(d, 1, 3, "121b");
    Pick(d, 2, 0, "121");  // 121b stands already
    EXPECT_EQ(Column(d, 3), (QStringList{"121b", "", "111b", "2M21", "", "", ""}));
    // The partner is the same code with or without the b. An empty text means that there is none.
    EXPECT_EQ(FrmZycl::Partner_Code("122b"), "122");
    EXPECT_EQ(FrmZycl::Partner_Code("2M11"), "");
}

TEST_F(FrmZyclTest, AmountBoxesWarnOfTextsThatAreNoNumbers)
{
    FrmZycl d(DJH);
    // Texts that may still become a number, such as "-" and "12.", pass while typing, and blanks
    // pass too. The code box (1, 0) takes letters without a warning.
    struct Case {
        int line, k;
        QString text;
        bool warns;
    } cases[] = {{1, 1, "-", false},   {1, 1, "12.", false}, {1, 2, "12a", true},  {7, 8, "x", true},
                 {1, 0, "abc", false}, {2, 4, "  ", false},  {2, 4, "-3a", false}, {2, 5, "1e", true}};
    for (const Case &c : cases) {
        // Set here and not before the loop, so that each case counts its own messages only.
        MsgBox_Test::Clear();
        Type(d, c.line, c.k, c.text);
        EXPECT_EQ(MsgBox_Test::Shown_Texts(), c.warns ? QStringList{"请填写数值型数据！"} : QStringList{})
            << c.line << "/" << c.k << " " << c.text.toStdString();
    }
    // The warning does not take the text back; the user has to correct it.
    EXPECT_EQ(d.Kn5Data(Box(1, 2))->text(), "12a");
}

TEST_F(FrmZyclTest, SaveWithoutStatisticsStoresTheLinesAndTheKeyRow)
{
    // Emptied first, so that the answer below is known to come from this save.
    Zycl_Result = "";
    FrmZycl d(DJH);
    Type(d, 2, 0, "122");
    Type(d, 2, 1, "100");
    Type(d, 2, 2, "20");
    Type(d, 5, 6, "333");
    Type(d, 5, 8, "3.5");
    // Nothing to compare with, so no question about a difference.
    d.Command1_Click(0);
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
    EXPECT_EQ(Zycl_Result, "有");
    EXPECT_EQ(Reserve_Rows(), (QStringList{"22001|0|22101|201|122|100|20|~|~|~|~|~|~|2|主要矿产|302|~",
                                           "22001|0|22101|201|~|~|~|~|~|~|333|~|3.5|2|主要矿产|305|~"}));
    // Saving reserves also puts a key row into the quality table when the key has none there, with
    // the base plus 1 as its number.
    EXPECT_EQ(Quality_Rows(), (QStringList{"22001|0|22101|201|0|~|~|~|301"}));
    EXPECT_FALSE(d.Command1(0)->isEnabled());
    EXPECT_TRUE(d.Command1(1)->isEnabled());

    FrmZycl again(DJH);
    EXPECT_EQ(Column(again, 0), (QStringList{"122", "", "", "", "", "", ""}));
    EXPECT_EQ(Column(again, 6), (QStringList{"", "333", "", "", "", "", ""}));
    EXPECT_EQ(again.Kn5Data(Box(2, 8))->text(), "3.5");
}

TEST_F(FrmZyclTest, AStatisticsDatabaseThatAgreesAsksNothing)
{
    const QString djh = Matching_Statistics();
    {
        FrmZycl d(djh);
        // Filled in exactly as the statistics row has it: 122 with 100 and 20.
        Type(d, 1, 0, "122");
        Type(d, 1, 1, "100");
        Type(d, 1, 2, "20");
        EXPECT_EQ(d.Compare_Zycl_TJK(), Zycl_Comparison::Same);
        d.Command1_Click(0);
        EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
        EXPECT_EQ(Reserve_Rows(djh).size(), 1);
        // The comparison reads the boxes and not the saved rows: 21 against 20 is a difference at
        // once, without saving.
        Type(d, 1, 2, "21");
        EXPECT_EQ(d.Compare_Zycl_TJK(), Zycl_Comparison::Differs);
    }
    // Not configured, a registration number of another length, a file that
    // does not open: nothing compared and no message.
    FrmZycl d(djh);
    // The folder still exists but the file does not, and this counts as no comparison rather than
    // as an error.
    TJK_File = QStringLiteral("missing.mdb");
    EXPECT_EQ(d.Compare_Zycl_TJK(), Zycl_Comparison::Not_Made);
    TJK_Path.clear();
    TJK_File.clear();
    EXPECT_EQ(d.Compare_Zycl_TJK(), Zycl_Comparison::Not_Made);
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
    FrmZycl shortNumber(QStringLiteral("31100001520"));
    // The settings are put back, so that only the length of the number, 11 digits instead of 13,
    // can be the reason for Not_Made.
    TJK_Path = dir_.path();
    TJK_File = QStringLiteral("tjk.mdb");
    EXPECT_EQ(shortNumber.Compare_Zycl_TJK(), Zycl_Comparison::Not_Made);
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
}

TEST_F(FrmZyclTest, AStatisticsFileWithoutItsTableIsReported)
{
    const QString djh = Matching_Statistics();
    // The file still opens, so the failure comes only from the query. Unlike a missing file this
    // is reported, though the result is Not_Made as well.
    Connection::Open(TJK_Full_Path()).Execute("DROP TABLE KCL_ZYCL");
    FrmZycl d(djh);
    Type(d, 1, 0, "122");
    EXPECT_EQ(d.Compare_Zycl_TJK(), Zycl_Comparison::Not_Made);
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].title, "提示");
    // Only the table name is looked for, so the test does not depend on the wording of the rest of
    // the message.
    EXPECT_TRUE(MsgBox_Test::Shown()[0].text.contains("KCL_ZYCL")) << MsgBox_Test::Shown()[0].text.toStdString();
}

TEST_F(FrmZyclTest, ChecksThatStopTheSaveLeaveTheStoredRows)
{
    // With a statistics database in place the order of the checks shows: an unreadable amount
    // stops the save before the question about the difference, while the comparison of reserves
    // and base comes after it.
    const QString djh = Matching_Statistics();
    Add(R_Row{.code1 = "111", .order = 301, .djh = djh});
    const QStringList before = Reserve_Rows(djh);
    FrmZycl d(djh);
    struct Case {
        const char *what;
        std::function<void(FrmZycl &)> fill;
        QStringList messages;
    } cases[] = {
        {"base below reserves",
         [](FrmZycl &z) { Type(z, 1, 0, "111"), Type(z, 1, 1, "10"), Type(z, 3, 3, "111b"), Type(z, 3, 4, "8"); },
         {Differs, "111数据比111b数据绝对值大"}},
        {"an amount that is no number",
         [](FrmZycl &z) { Type(z, 1, 0, "111"), Type(z, 1, 1, "1"), Type(z, 1, 2, "12a"); },
         {"请填写数值型数据！"}},
        {"an amount beyond any number, before the statistics are asked",
         [](FrmZycl &z) { Type(z, 1, 0, "122"), Type(z, 1, 1, "1" + QString(400, u'0')); },
         {"请填写数值型数据！"}},
        {"every box empty", [](FrmZycl &) {}, {}},
    };
    for (const Case &c : cases) {
        for (int i = 0; i < FrmZycl::Box_Count; ++i)
            d.Kn5Data(i)->clear();
        c.fill(d);
        // After the filling, because typing "12a" has already shown the same warning once.
        MsgBox_Test::Clear();
        // Yes lets the save pass the question about the difference, so that it can only be stopped
        // by the check behind it.
        MsgBox_Test::Queue(vbYes);
        d.Command1_Click(0);
        EXPECT_EQ(MsgBox_Test::Shown_Texts(), c.messages) << c.what;
        EXPECT_EQ(Reserve_Rows(djh), before) << c.what;
        // Only the first case uses the queued Yes; in the others it has to be taken out before the
        // next round.
        while (MsgBox_Test::Pending())
            Msg_Box(QString());
    }
    // A bad amount in a line without a code is not written, so not checked.
    for (int i = 0; i < FrmZycl::Box_Count; ++i)
        d.Kn5Data(i)->clear();
    Type(d, 1, 0, "122");
    Type(d, 1, 1, "100");
    Type(d, 1, 2, "20");
    Type(d, 2, 1, "abc");
    MsgBox_Test::Clear();
    // The line that has a code agrees with the statistics, so neither a question nor a warning is
    // due.
    d.Command1_Click(0);
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
    EXPECT_TRUE(Reserve_Rows(djh)[0].startsWith("22001|0|22101|201|122|100|20|"));
}

// As the stored rows were read only in part, replacing or deleting them could lose rows the user
// never saw.
TEST_F(FrmZyclTest, ADialogWhoseRowsCouldNotBeReadNeitherSavesNorDeletes)
{
    Add(R_Row{.order = 301});
    // The row before it can be read and this one cannot, so the failure happens in the middle of
    // loading.
    Add(R_Row{.code1 = "111", .order = 302});
    Make_Unreadable("资源储量", 302);
    const QStringList before = Reserve_Rows();
    Zycl_Result = "有";
    FrmZycl d(DJH);
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].title, "Error");
    EXPECT_FALSE(d.Command1(0)->isEnabled());
    EXPECT_FALSE(d.Command1(1)->isEnabled());
    // The lists and boxes still work, but neither a pick nor typing may enable saving again.
    Pick(d, 1, 0, "121");
    Type(d, 1, 1, "5");
    EXPECT_FALSE(d.Command1(0)->isEnabled());
    MsgBox_Test::Queue(vbYes);
    // Called directly, past the disabled button, so the handler itself has to refuse. The queued
    // answers would let a question through if one were asked.
    d.Command1_Click(0);
    MsgBox_Test::Queue(vbOK);
    d.Command1_Click(1);
    EXPECT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(Reserve_Rows(), before);
    EXPECT_EQ(Zycl_Result, "有");
    // Nothing can be saved, so closing asks nothing.
    d.show();
    d.Command1_Click(2);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(MsgBox_Test::Shown().size(), 1);
    while (MsgBox_Test::Pending())
        Msg_Box(QString());
}

TEST_F(FrmZyclTest, OnlyAmountsRemoveTheStoredRowsAndLeaveNoMark)
{
    Add(R_Row{.order = 301});
    Zycl_Result = "有";
    FrmZycl d(DJH);
    // With the amount below, the dialog is not quite empty. Wholly empty boxes would end the save
    // early and leave the stored row alone.
    for (int i = 0; i < FrmZycl::Box_Count; ++i)
        d.Kn5Data(i)->clear();
    Type(d, 1, 1, "5");
    MsgBox_Test::Queue(vbYes);
    d.Command1_Click(0);
    // Only groups with a code are written. The save goes through, finds none and so just removes
    // the old row.
    EXPECT_TRUE(Reserve_Rows().isEmpty());
    EXPECT_EQ(Zycl_Result, "");
    // The key row in the quality table is written even though no reserves were stored.
    EXPECT_EQ(Quality_Rows(), (QStringList{"22001|0|22101|201|0|~|~|~|301"}));
}

TEST_F(FrmZyclTest, MoreStoredRowsThanLinesAreNotReplaced)
{
    // Eight rows for seven lines: the last one is not shown, and a save would delete it unseen.
    for (int i = 1; i <= 8; ++i)
        Add(R_Row{.order = 300 + i});
    FrmZycl d(DJH);
    Type(d, 1, 1, "7");
    d.Command1_Click(0);
    EXPECT_EQ(MsgBox_Test::Shown_Texts(),
              (QStringList{"该矿石已存有8行资源储量数据，本窗口只能显示前7行，不能保存！"}));
    EXPECT_EQ(Reserve_Rows().size(), 8);
}

TEST_F(FrmZyclTest, DeleteAsksThenRemovesTheKeysRowsOnly)
{
    Add(R_Row{.order = 301});
    // A row with a deducted mark is not shown in the dialog, so the delete has to pass it over.
    Add(R_Row{.code1 = "121", .order = 302, .deducted = "K1"});
    Add(Q_Row{.order = 301});
    Zycl_Result = "有";
    FrmZycl d(DJH);
    MsgBox_Test::Queue(vbCancel);
    d.Command1_Click(1);
    EXPECT_EQ(MsgBox_Test::Shown_Texts(), (QStringList{"确定要删除资源储量数据吗？"}));
    EXPECT_EQ(Reserve_Rows().size(), 2);
    MsgBox_Test::Queue(vbOK);
    d.Command1_Click(1);
    EXPECT_EQ(Zycl_Result, "");
    // The row left is the deducted one, and the quality row of the same key stays too.
    EXPECT_EQ(Reserve_Rows().size(), 1);
    EXPECT_EQ(Quality_Rows().size(), 1);
    EXPECT_EQ(d.Kn5Data(0)->text(), "122");  // the boxes keep their text
    EXPECT_FALSE(d.Command1(0)->isEnabled());
    EXPECT_FALSE(d.Command1(1)->isEnabled());
    d.show();
    MsgBox_Test::Clear();
    // The boxes still hold text, but after the delete it no longer counts as unsaved, so closing
    // asks nothing.
    d.Command1_Click(2);
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
}

TEST_F(FrmZyclTest, ClosingWithChangesAsks)
{
    FrmZycl d(DJH);
    d.show();
    Type(d, 1, 1, "5");
    // Queued before closing, since the box is answered inside close(). Cancel has to keep the
    // window open.
    MsgBox_Test::Queue(vbCancel);
    d.close();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(MsgBox_Test::Shown_Texts(), (QStringList{"资源储量信息已经修改，将不保存，确定要退出吗？"}));
    MsgBox_Test::Queue(vbOK);
    d.Command1_Click(2);
    EXPECT_FALSE(d.isVisible());
}

TEST_F(FrmZyclTest, KeysMoveThroughTheLinesAndCodeBoxesHandTheFocusToTheListButton)
{
    FrmZycl d(DJH);
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.Kn5Data(Box(1, 8))->setFocus();
    QTest::keyClick(d.Kn5Data(Box(1, 8)), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), d.Command5());
    // A code box does not keep the focus but passes it to the list button. The button's tag notes
    // which box it serves, here 9, and the keys pressed on the button count from there.
    EXPECT_EQ(d.Command5()->property("tag").toInt(), Box(2, 0));
    // From the button, Down goes to the box after the one in its tag, 10, and the button is
    // hidden, as an amount box has no list.
    QTest::keyClick(d.Command5(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), d.Kn5Data(Box(2, 1)));
    EXPECT_FALSE(d.Command5()->isVisible());
    QTest::keyClick(d.Kn5Data(Box(2, 1)), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), d.Command5());
    QTest::keyClick(d.Command5(), Qt::Key_Return);
    EXPECT_TRUE(d.List2(0)->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), d.List2(0));
    // Nothing is used yet, so the list holds 111, 121 and 122; one step down from the first leads
    // to 121.
    QTest::keyClick(d.List2(0), Qt::Key_Down);
    QTest::keyClick(d.List2(0), Qt::Key_Return);
    EXPECT_EQ(d.Kn5Data(Box(2, 0))->text(), "121");
    EXPECT_EQ(d.Kn5Data(Box(2, 3))->text(), "121b");
    EXPECT_FALSE(d.List2(0)->isVisible());
    // After the pick the focus goes on to the amount beside the code, not back to the code box,
    // which would bring up the button again.
    EXPECT_EQ(QApplication::focusWidget(), d.Kn5Data(Box(2, 1)));
    // Esc does not close the dialog.
    QTest::keyClick(d.Kn5Data(Box(2, 1)), Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible());
}

}  // namespace
