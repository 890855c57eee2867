/*
 * Drives the DataImport dialog to import chosen registration numbers from a source database and
 * checks what reaches DB_Conn. The tests fill a source, have the dialog accept it, move numbers
 * from the offered to the chosen list, then press the import button and answer its question.
 * Results are read from the tables, the recorded message boxes, the dialog's outcome and the
 * safety copy. A number already held is stored under a new serial together with its rows, while a
 * registration that cannot be stored leaves nothing behind.
 */
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include <functional>

#include "export/number_chooser.h"
#include "import/import_by_number.h"
#include "import/import_source.h"
#include "import_source_fixture.h"

// The choosing helpers work on the chooser's offered list, so the dialog must have accepted a
// source before they are called.
class ImportByNumberTest : public SourceDialogTest<DataImport> {
protected:
    static void Choose(DataImport &d, const QStringList &numbers)
    {
        QListWidget *offered = d.Chooser()->List1(0);
        for (const QString &n : numbers) {
            // Looked up afresh for every number, because the click at the end of the previous
            // round may have changed the list. A failed ASSERT leaves only this helper; the
            // calling test goes on.
            const auto items = offered->findItems(n, Qt::MatchExactly);
            ASSERT_EQ(items.size(), 1) << n.toStdString();
            // Drops any selection left over, so that the click moves this one number.
            offered->clearSelection();
            offered->setCurrentItem(items[0]);
            items[0]->setSelected(true);
            d.Chooser()->Command1_Click(0);
        }
    }
    static void Choose_All(DataImport &d) { d.Chooser()->Command1_Click(2); }
    // Presses 导入 answering OK to the question.
    static void Import(DataImport &d)
    {
        // The answer has to be queued first: the question is asked inside Command2_Click, before
        // it returns.
        MsgBox_Test::Queue(vbOK);
        d.Command2_Click(0);
    }
    QStringList Column(const QString &sql)
    {
        QStringList out;
        for (Recordset r = DB_Conn->Query(sql); !r.Eof(); r.Move_Next())
            out << r.Value(0).toString();
        return out;
    }
};

TEST_F(ImportByNumberTest, OpensEmptyAndAcceptingASourceOffersItsClosedMineNumbers)
{
    Add_Reg(src_, QStringLiteral("3110101062001"));
    Add_Reg(src_, QStringLiteral("1110101062001"), QStringLiteral("源"), QStringLiteral("查明"));
    DataImport d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("数据导入"));
    EXPECT_TRUE(d.Text1()->text().isEmpty());
    EXPECT_FALSE(d.Text1()->isEnabled());
    EXPECT_FALSE(d.Check1()->isEnabled());
    EXPECT_TRUE(d.PBar()->isHidden());
    FileDialog_Test::Queue(sourcePath_);
    d.Command4_Click();
    EXPECT_TRUE(d.Check1()->isEnabled());
    // While the box is unticked the 查明 number stays hidden; ticking it adds the other kinds, and
    // the list comes in ascending order although 3110101062001 was stored first.
    EXPECT_EQ(d.Chooser()->Offered_Numbers(), QStringList{"3110101062001"});
    d.Check1()->click();
    EXPECT_EQ(d.Chooser()->Offered_Numbers(), (QStringList{"1110101062001", "3110101062001"}));
}

TEST_F(ImportByNumberTest, NothingChosenAsksFirstThenRefusesWithoutACopy)
{
    Add_Reg(src_, QStringLiteral("3110101062001"));
    auto d = Open_With_Source();
    Import(*d);
    // The question comes before the check for an empty choice, so one queued OK is followed by the
    // refusal.
    EXPECT_EQ(Texts(MsgBox_Test::Shown()), (QStringList{"确定要导入数据吗?", "未指定任何导入数据,请先设置！"}));
    EXPECT_EQ(MsgBox_Test::Shown()[0].flags, vbOKCancel + vbQuestion);
    EXPECT_FALSE(QFile::exists(Safety_Copy_Path()));
}

TEST_F(ImportByNumberTest, CancelAtTheQuestionImportsNothing)
{
    Add_Reg(src_, QStringLiteral("3110101062001"));
    auto d = Open_With_Source();
    Choose_All(*d);
    MsgBox_Test::Queue(vbCancel);
    d->Command2_Click(0);
    EXPECT_FALSE(QFile::exists(Safety_Copy_Path()));
    EXPECT_EQ(Count(*DB_Conn, QStringLiteral("登记")), 0);
}

// Every offered number chosen selects by the offered list's own condition.
TEST_F(ImportByNumberTest, EveryOfferedNumberChosen)
{
    Add_Reg(src_, QStringLiteral("3110101062001"));
    Add_Reg(src_, QStringLiteral("3110101062002"));
    Add_Reg(src_, QStringLiteral("1110101062001"), QStringLiteral("源"), QStringLiteral("查明"));
    // With the box unticked the two 停办 numbers come in, giving 4 rows in 质量; ticked, the 查明 number
    // joins them, giving 3 registrations and 6 rows.
    struct Case {
        bool tickBeforeChoosing;
        long long registrations;
        long long explorations;
    };
    for (const Case c : {Case{false, 2, 0}, Case{true, 3, 1}}) {
        DB_Conn->Execute(QStringLiteral("DELETE FROM 登记"));
        for (const char *t : {"停办", "报告", "质量", "资源储量", "坐标", "查明"})
            DB_Conn->Execute(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)));
        auto d = Open_With_Source();
        // Ticking has to precede Choose_All, which can take only what is offered at that moment.
        if (c.tickBeforeChoosing)
            d->Check1()->click();
        Choose_All(*d);
        Import(*d);
        EXPECT_EQ(Count(*DB_Conn, QStringLiteral("登记")), c.registrations);
        EXPECT_EQ(Count(*DB_Conn, QStringLiteral("报告")), c.registrations);
        EXPECT_EQ(Count(*DB_Conn, QStringLiteral("质量")), 2 * c.registrations);
        EXPECT_EQ(Count(*DB_Conn, QStringLiteral("查明")), c.explorations);
        EXPECT_EQ(Count(*DB_Conn, QStringLiteral("停办")), 2);
        EXPECT_EQ(Texts(MsgBox_Test::Shown()).last(),
                  QStringLiteral("数据导入完成！\n导入登记 %1 个，未导入 0 个。").arg(c.registrations));
        MsgBox_Test::Clear();
    }
}

TEST_F(ImportByNumberTest, ExistingNumbersTakeTheNextSerialsAndTheirRowsFollow)
{
    Add_Reg(*DB_Conn, QStringLiteral("3110101062001"), QStringLiteral("本库"));
    Add_Reg(*DB_Conn, QStringLiteral("3110101062005"), QStringLiteral("本库"));
    // The order of these source rows decides the serials. 005 is held, so it follows the highest,
    // 005, and becomes 006; 001 is held and becomes 007; 009 is free and stays; 006 was given away
    // to the first row, so it follows 009 and becomes 010.
    Add_Reg(src_, QStringLiteral("3110101062005"));
    Add_Reg(src_, QStringLiteral("3110101062001"));
    Add_Reg(src_, QStringLiteral("3110101062009"));  // free
    Add_Reg(src_, QStringLiteral("3110101062006"));  // free, but taken by the first row of this import
    auto d = Open_With_Source();
    Choose_All(*d);
    Import(*d);
    // The 填表人 tag separates imported rows from the database's own, and rowid gives the order in
    // which they were stored.
    EXPECT_EQ(Column(QStringLiteral("SELECT 登记号 FROM 登记 WHERE 填表人 = '源' ORDER BY rowid")),
              (QStringList{"3110101062006", "3110101062007", "3110101062009", "3110101062010"}));
    // Holds the source's numbers in import order, so each position matches the new number at the
    // same position in the list above.
    EXPECT_EQ(d->Old_DJH_List, (QStringList{"3110101062005", "3110101062001", "3110101062009", "3110101062006"}));
    for (const char *t : {"停办", "报告", "坐标"})
        EXPECT_EQ(Column(QStringLiteral("SELECT 登记号 FROM \"%1\" ORDER BY 登记号").arg(QString::fromUtf8(t))),
                  (QStringList{"3110101062001", "3110101062005", "3110101062006", "3110101062007", "3110101062009",
                               "3110101062010"}))
            << t;
    // The existing registration keeps its own rows; the renumbered one has the source's.
    EXPECT_EQ(Column(QStringLiteral("SELECT 组分名 FROM 质量 WHERE 登记号 = '3110101062005'")),
              (QStringList{"本库", "本库"}));
    // 3110101062006 is the new number of the source's 3110101062005, so its quality rows must
    // carry the source's tag.
    EXPECT_EQ(Column(QStringLiteral("SELECT 组分名 FROM 质量 WHERE 登记号 = '3110101062006'")),
              (QStringList{"源", "源"}));
    EXPECT_TRUE(QFile::exists(Safety_Copy_Path()));
    Connection copy = Connection::Open(Safety_Copy_Path(), true);
    // Two registrations, not six: the copy was taken before the import wrote its first row.
    EXPECT_EQ(Count(copy, QStringLiteral("登记")), 2);
}

TEST_F(ImportByNumberTest, OnlyTheChosenNumbersAreImported)
{
    Add_Reg(src_, QStringLiteral("3110101062001"));
    Add_Reg(src_, QStringLiteral("3110101062002"));
    Add_Reg(src_, QStringLiteral("3110101062003"));
    auto d = Open_With_Source();
    // Chosen in descending order, while the expected numbers below are ascending.
    Choose(*d, {"3110101062003", "3110101062001"});
    Import(*d);
    EXPECT_EQ(Djh(*DB_Conn, QStringLiteral("登记")), (QStringList{"3110101062001", "3110101062003"}));
    EXPECT_EQ(Count(*DB_Conn, QStringLiteral("资源储量")), 4);
    EXPECT_TRUE(d->PBar()->isHidden());
}

TEST_F(ImportByNumberTest, RowsWithoutARegistrationOrWithANumberOfAnotherLengthAreLeftOut)
{
    Add_Reg(src_, QStringLiteral("3110101062001"));
    // Twelve characters instead of thirteen. The number has both a 登记 and a 停办 row, so its length
    // is what keeps it out.
    src_.Execute(QStringLiteral("INSERT INTO 登记 (登记号) VALUES ('311010106200')"));
    src_.Execute(QStringLiteral("INSERT INTO 停办 (登记号) VALUES ('311010106200')"));
    // The reverse case: a well-formed number that has a detail row but no 登记 row.
    src_.Execute(QStringLiteral("INSERT INTO 质量 (登记号, 组分名) VALUES ('3110101062003', 'x')"));
    auto d = Open_With_Source();
    d->Check1()->click();
    Choose_All(*d);
    Import(*d);
    EXPECT_EQ(Djh(*DB_Conn, QStringLiteral("登记")), QStringList{"3110101062001"});
    EXPECT_EQ(Djh(*DB_Conn, QStringLiteral("停办")), QStringList{"3110101062001"});
    // The number appears twice because a registration brings two 质量 rows; 3110101062003 is absent.
    EXPECT_EQ(Djh(*DB_Conn, QStringLiteral("质量")), (QStringList{"3110101062001", "3110101062001"}));
}

TEST_F(ImportByNumberTest, ASecondImportStoresTheSameNumbersAgainAndReopensTheSource)
{
    Add_Reg(src_, QStringLiteral("3110101062001"));
    auto d = Open_With_Source();
    Choose_All(*d);
    Import(*d);
    // A finished import closes the source but keeps the path and the choice, which lets the same
    // dialog import again without any new choosing.
    EXPECT_FALSE(d->Source_Conn.Is_Open());
    EXPECT_EQ(d->Text1()->text(), sourcePath_);
    EXPECT_EQ(d->Chooser()->Chosen_Count(), 1);
    Import(*d);
    // On the second run 3110101062001 is held by the first, so the same source row is stored as
    // 3110101062002.
    EXPECT_EQ(Djh(*DB_Conn, QStringLiteral("登记")), (QStringList{"3110101062001", "3110101062002"}));
    EXPECT_EQ(Count(*DB_Conn, QStringLiteral("资源储量")), 4);
    // Ticking the box after an import opens the source again from the path box.
    d->Check1()->click();
    EXPECT_TRUE(d->Source_Conn.Is_Open());
    EXPECT_EQ(d->Chooser()->Offered_Count(), 1);
}

// A registration that cannot be imported is left out whole and named, with
// why, in the completion box; the others follow.
TEST_F(ImportByNumberTest, ARegistrationThatCannotBeImportedIsNamedAndLeftOutWhole)
{
    struct Case {
        const char *name;
        std::function<void(Connection &src)> setUp;
        // Expected start of the reason. It is compared as a prefix, so further text, such as the
        // database's own message, may follow it.
        QString why;
    };
    const Case cases[] = {
        // Its prefix has no serial left: 1000 would not fit 登记号.
        {"no serial left",
         [](Connection &) { Add_Reg(*DB_Conn, QStringLiteral("3110101062999"), QStringLiteral("本库")); },
         "登记号前十位[3110101062]下的流水号已用到999,无法重新编号"},
        // A value its row cannot take, in the last table imported.
        {"a value the database cannot take",
         [](Connection &src) {
             // As 坐标 comes last, the registration's rows in the other tables have already been
             // stored by then and must be taken back.
             src.Execute(QStringLiteral("UPDATE 坐标 SET 矿权面积 = 'abc' WHERE 登记号 = '3110101062999'"));
         },
         "[坐标]表："},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *t : {"登记", "停办", "报告", "质量", "资源储量", "坐标"}) {
            DB_Conn->Execute(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)));
            src_.Execute(QStringLiteral("DELETE FROM \"%1\"").arg(QString::fromUtf8(t)));
        }
        Add_Reg(src_, QStringLiteral("3110101062999"));
        Add_Reg(src_, QStringLiteral("3110101062500"));
        c.setUp(src_);
        // Taken after setUp, so that rows a case adds to the database count as already there.
        const QStringList before = Snapshot(*DB_Conn);
        MsgBox_Test::Clear();
        auto d = Open_With_Source();
        Choose_All(*d);
        Import(*d);
        const QStringList shown = Texts(MsgBox_Test::Shown());
        ASSERT_EQ(shown.size(), 2);
        EXPECT_TRUE(shown[1].startsWith(
            "数据导入完成！\n导入登记 1 个，未导入 1 个。\n未导入的登记号：\n3110101062999  " + c.why))
            << shown[1].toStdString();
        // Only 3110101062500 came in, whole; nothing of the source's 999.
        QStringList after = Snapshot(*DB_Conn);
        // Snapshot rows begin with table and number separated by bars, which lets the filter count
        // the rows of one registration in one table.
        for (const char *t : {"登记", "停办", "报告", "质量", "资源储量", "坐标"})
            EXPECT_EQ(after.filter(QStringLiteral("%1|3110101062500|").arg(QString::fromUtf8(t))).size(),
                      QString::fromUtf8(t) == "质量" || QString::fromUtf8(t) == "资源储量" ? 2 : 1)
                << t;
        // With the accepted registration removed, any row left by the refused one would show up as
        // a difference.
        after.removeIf([](const QString &row) { return row.contains("|3110101062500|"); });
        EXPECT_EQ(after, before);
        EXPECT_EQ(d->Outcome().Imported, 1);
    }
}

TEST_F(ImportByNumberTest, SafetyCopyFailureImportsNothing)
{
    Add_Reg(src_, QStringLiteral("3110101062001"));
    // A directory standing at the copy's path makes writing the copy fail.
    QDir().mkdir(Safety_Copy_Path());
    auto d = Open_With_Source();
    Choose_All(*d);
    Import(*d);
    EXPECT_EQ(Count(*DB_Conn, QStringLiteral("登记")), 0);
    EXPECT_FALSE(Texts(MsgBox_Test::Shown()).last().startsWith(QStringLiteral("数据导入完成！")));
}

// The highest number under a prefix is read as the store reads it, with its
// warning when that number is not 13 characters long.
TEST_F(ImportByNumberTest, ANewSerialFollowsAMalformedHighestNumberWithTheStoresWarning)
{
    Add_Reg(*DB_Conn, QStringLiteral("3110101062005"), QStringLiteral("本库"));
    // Twelve characters, yet the highest under the prefix when compared as text: after 3110101062,
    // "09" sorts above "005". Its last three characters are 209, so the next serial is 210 and the
    // new number 3110101062210.
    DB_Conn->Execute(QStringLiteral("INSERT INTO 登记 (登记号) VALUES ('311010106209')"));
    Add_Reg(src_, QStringLiteral("3110101062005"));
    auto d = Open_With_Source();
    Choose_All(*d);
    Import(*d);
    EXPECT_EQ(Column(QStringLiteral("SELECT 登记号 FROM 登记 WHERE 填表人 = '源'")), QStringList{"3110101062210"});
    const auto shown = MsgBox_Test::Shown();
    // The question, the warning and the completion box, in that order.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[1].text, QStringLiteral("库内登记号[311010106209]位数错，系统无法正确配号！"));
    EXPECT_EQ(shown[1].title, QStringLiteral("警告"));
    EXPECT_EQ(Djh(*DB_Conn, QStringLiteral("资源储量")).count(QStringLiteral("3110101062210")), 2);
}

// A source without a table the import reads is refused before anything is
// written: no safety copy, no row.
TEST_F(ImportByNumberTest, ASourceMissingATableIsRefusedBeforeAnythingIsWritten)
{
    struct Case {
        QString dropped;
        bool tick;
    };
    // 坐标 is needed for every kind, whereas 压覆 is needed only once the box is ticked.
    const Case cases[] = {{"坐标", false}, {"压覆", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dropped.toStdString());
        Connection src;
        // Each case gets a source file of its own, as dropping a table would spoil a shared one.
        const QString path = Make_Source(QStringLiteral("broken_%1.mdb").arg(c.dropped), &src);
        Add_Reg(src, QStringLiteral("3110101062001"));
        src.Execute(QStringLiteral("DROP TABLE \"%1\"").arg(c.dropped));
        const QStringList before = Snapshot(*DB_Conn);
        // Cleared before the file is opened, so the expected list also shows that accepting the
        // source and ticking the box raised no message.
        MsgBox_Test::Clear();
        DataImport d;
        FileDialog_Test::Queue(path);
        d.Command4_Click();
        if (c.tick)
            d.Check1()->click();
        Choose_All(d);
        Import(d);
        EXPECT_EQ(Texts(MsgBox_Test::Shown()),
                  (QStringList{"确定要导入数据吗?", "指定的导入文件缺少数据表[" + c.dropped + "],无法导入！"}));
        EXPECT_EQ(Snapshot(*DB_Conn), before);
        EXPECT_FALSE(QFile::exists(Safety_Copy_Path()));
    }
}
