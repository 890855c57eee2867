/*
 * Checks that filling a combo box from a code table gives one empty item and then the rows of the
 * asked list in ascending number order, as "number. name" or as the name alone. The fixture builds
 * a small cb01 in a temporary folder, and the tests fill real QComboBox objects through a given
 * connection or the shared DB_Conn. The template test reads the template's own rows instead.
 */
#include <QComboBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "db/database.h"
#include "services/code_combos.h"
#include "services/globals.h"
#include "support/fixtures.h"

namespace {

QStringList Items(const QComboBox &combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    return items;
}

class CodeComboTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn_ = Connection::Create(dir_.filePath("codes.db"));
        // List 46 goes in as 10, 2, 1, so insertion order fails the test, and so does sorting as
        // text, which would give 1, 10, 2.
        conn_.Execute_Script(QStringLiteral(R"(
            CREATE TABLE cb01 ("表号" INTEGER, "表内码" INTEGER, "名称" TEXT(50), "代码" LONG);
            INSERT INTO cb01 VALUES (46, 0, '经济类型', NULL);
            INSERT INTO cb01 VALUES (46, 10, '其他', 46010);
            INSERT INTO cb01 VALUES (46, 2, '集体', 46002);
            INSERT INTO cb01 VALUES (46, 1, '国有', 46001);
            INSERT INTO cb01 VALUES (25, 1, '层状', 25001);
            INSERT INTO cb01 VALUES (30, 0, '送审原因', NULL);)"));
    }

    // Declared before conn_ and so destroyed after it: the connection goes before its folder is
    // removed.
    QTemporaryDir dir_;
    Connection conn_;
};

}  // namespace

TEST_F(CodeComboTest, ItemsInCodeOrderAfterOneEmptyItem)
{
    const struct {
        qint16 list;
        bool names;
        QStringList items;
    } cases[] = {
        {46, false, {"", "1. 国有", "2. 集体", "10. 其他"}},
        {46, true, {"", "国有", "集体", "其他"}},
        {25, true, {"", "层状"}},
        {30, false, {""}},  // only the code-0 title row
        {99, true, {""}},   // no rows at all
    };
    for (const auto &c : cases) {
        QComboBox combo;
        if (c.names)
            Load_Name_Combo(conn_, c.list, &combo, QStringLiteral("cb01"));
        else
            Load_Code_Combo(conn_, c.list, &combo, QStringLiteral("cb01"));
        EXPECT_EQ(Items(combo), c.items) << c.list;
        // QComboBox selects the first item added to an empty box, so -1 shows that filling leaves
        // nothing selected.
        EXPECT_EQ(combo.currentIndex(), -1) << c.list;
    }
}

TEST_F(CodeComboTest, FillingAgainAppendsAndKeepsTheSelection)
{
    QComboBox combo;
    combo.addItem(QStringLiteral("已有"));
    combo.setCurrentIndex(0);
    // Created after setCurrentIndex, so a count of 0 also rules out a selection that was changed
    // and then restored.
    QSignalSpy changed(&combo, &QComboBox::currentIndexChanged);
    Load_Code_Combo(conn_, 25, &combo, QStringLiteral("cb01"));
    Load_Code_Combo(conn_, 25, &combo, QStringLiteral("cb01"));
    EXPECT_EQ(Items(combo), QStringList({"已有", "", "1. 层状", "", "1. 层状"}));
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(CodeComboTest, DatabaseErrorsReachTheCaller)
{
    QComboBox combo;
    EXPECT_THROW(Load_Code_Combo(conn_, 46, &combo, QStringLiteral("没有的表")), Db_Error);
}

TEST_F(CodeComboTest, SharedConnectionOverloads)
{
    DB_Conn = std::make_unique<Connection>(conn_);
    QComboBox codes, names;
    Load_Code_Combo(46, &codes, QStringLiteral("cb01"));
    Load_Name_Combo(46, &names, QStringLiteral("cb01"));
    Reset_Shell_Globals();
    // The empty item plus three rows; the title row with number 0 is left out.
    EXPECT_EQ(codes.count(), 4);
    EXPECT_EQ(names.itemText(3), "其他");
}

class CodeComboTemplateTest : public ProgramFolderTest {};

TEST_F(CodeComboTemplateTest, EconomicTypesFromTheTemplate)
{
    Connection conn = Connection::Open(With_Template(), true);
    QComboBox combo;
    Load_Code_Combo(conn, 46, &combo, QStringLiteral("cb01"));
    ASSERT_GT(combo.count(), 1);
    EXPECT_EQ(combo.itemText(0), "");
    EXPECT_EQ(combo.itemText(1), "110. 国有企业");
}
