// The navigator on values the form never writes but other installations
// and imports leave: registration numbers of another length, mine numbers
// stored as texts, a mine number that happens to end in a registration
// number. Every registration is found again after a rebuild, in its own
// node, and no two nodes of a tree share a key.
#include <QSet>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "db/database.h"
#include "form/new_tab.h"
#include "nav_fixture.h"
#include "navigation/nav_lists.h"
#include "navigation/navigator.h"
#include "records/record_globals.h"
#include "records/registration_list.h"
#include "services/globals.h"

namespace {

class ImportedValuesTest : public NavFormTest {
protected:
    void SetUp() override
    {
        NavFormTest::SetUp();
        const Nav_Reg regs[] = {
            // Numbers of 12 characters and of 12 and a trailing blank.
            {"313010208201", 130102, "K09", "短号矿区", 1, "短号矿", "甲"},
            {"313010208202 ", 130102, "K09", "短号矿区", 1, "短号矿", "乙"},
            // Mine numbers of one mining area: 0, and texts where a number
            // belongs (empty, letters), next to 2 and 2.5.
            {"3130102082201", 130102, "K10", "戌矿区", 0, "零号矿", "丙"},
            {"3130102082202", 130102, "K10", "戌矿区", QString(), "空号矿", "丁"},
            {"3130102082203", 130102, "K10", "戌矿区", QStringLiteral("a"), "甲号矿", "戊"},
            {"3130102082204", 130102, "K10", "戌矿区", QStringLiteral("b"), "乙号矿", "己"},
            {"3130102082205", 130102, "K10", "戌矿区", QStringLiteral("b"), "乙号矿", "庚"},
            {"3130102082206", 130102, "K10", "戌矿区", 2, "二号矿", "辛"},
            {"3130102082207", 130102, "K10", "戌矿区", 2.5, "二点五号矿", "壬"},
            // A mine number that is a registration number, in a mining area
            // sorted before that registration's.
            {"3130102082208", 130102, "K00", "亥矿区", 3130102082001LL, "错号矿", "癸"},
        };
        Transaction t(*DB_Conn);
        for (const Nav_Reg &reg : regs)
            Add(reg);
        t.Commit();
    }
    QTreeWidget *Tv() const { return form_->TvDataList(); }
    QTreeWidget *Tvm() const { return form_->TvmDataList(); }

    static QStringList Duplicate_Keys(QTreeWidget *tree)
    {
        QSet<QString> seen;
        QStringList twice;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            const QString key = (*it)->data(0, Node_Key_Role).toString();
            if (key.isEmpty())
                continue;
            if (seen.contains(key))
                twice << key;
            seen.insert(key);
        }
        return twice;
    }
};

TEST_F(ImportedValuesTest, EveryModeFindsAndOpensTheRegistrationShownWhateverItsNumber)
{
    struct Case {
        QString mode;
        QString djh;
        QString selected;
    };
    const Case cases[] = {
        {Mode_Djh(), "313010208201", "313010208201"},
        {Mode_Region_Djh(), "313010208201", "313010208201"},
        {Mode_Region_Ks(), "313010208201", "C313010208201"},
        {Mode_Ks_Djh(), "313010208201", "C313010208201"},
        {Mode_Djh(), "313010208202 ", "313010208202 "},
        {Mode_Region_Ks(), "313010208202 ", "C313010208202 "},
        {Mode_Ks_Djh(), "313010208202 ", "C313010208202 "},
        // Not the mine whose key ends in the number: the registration's node.
        {Mode_Region_Ks(), "3130102082001", "C3130102082001"},
        {Mode_Ks_Djh(), "3130102082001", "C3130102082001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.mode + QLatin1Char(' ') + c.djh).toStdString());
        Cur_DJH = c.djh;
        Choose_Mode(c.mode);
        EXPECT_EQ(Selected_Key(Tvm()), c.selected);
        EXPECT_EQ(Cur_DJH, c.djh);
        EXPECT_EQ(Shown_Djh(), c.djh);
        EXPECT_FALSE(Form_Locked());
        EXPECT_TRUE(Button(QStringLiteral("DEL")));
    }
}

TEST_F(ImportedValuesTest, EachStoredMineNumberIsAMineOfItsOwn)
{
    const QStringList area = {
        QStringLiteral("戌矿区 [AK10] {K10}"),
        QStringLiteral("  零号矿 [BK10 0] {0}"),
        QStringLiteral("    3130102082201 [C3130102082201] {3130102082201}"),
        QStringLiteral("  二号矿 [BK10 2] {2}"),
        QStringLiteral("    3130102082206 [C3130102082206] {3130102082206}"),
        QStringLiteral("  二点五号矿 [BK10 2.5] {2.5}"),
        QStringLiteral("    3130102082207 [C3130102082207] {3130102082207}"),
        QStringLiteral("  空号矿 [BK10 ] {}"),
        QStringLiteral("    3130102082202 [C3130102082202] {3130102082202}"),
        QStringLiteral("  甲号矿 [BK10 a] {a}"),
        QStringLiteral("    3130102082203 [C3130102082203] {3130102082203}"),
        QStringLiteral("  乙号矿 [BK10 b] {b}"),
        QStringLiteral("    3130102082204 [C3130102082204] {3130102082204}"),
    };
    for (const QString &mode : {Mode_Region_Ks(), Mode_Ks_Djh()}) {
        SCOPED_TRACE(mode.toStdString());
        Cur_DJH = QStringLiteral("3130102082203");
        Choose_Mode(mode);
        const QStringList tree = Dump(Tvm());
        const qsizetype at = tree.indexOf(area.first());
        ASSERT_GE(at, 0);
        QStringList expected = area;
        // The region's tree has a new-record leaf after a mine's first
        // registration when the mine has several.
        if (mode == Mode_Region_Ks())
            expected << QStringLiteral("    ... [CK10 b新登记] {...}");
        expected << QStringLiteral("    3130102082205 [C3130102082205] {3130102082205}");
        EXPECT_EQ(tree.mid(at, expected.size()), expected);
        EXPECT_EQ(Duplicate_Keys(Tvm()), QStringList());
        EXPECT_EQ(Selected_Key(Tvm()), QStringLiteral("C3130102082203"));
    }
}

}  // namespace
