/*
 * Checks the question put when an imported registration number is already in the database, and the
 * table-by-table import that obeys the answer. The box and the import meet in two globals:
 * Msg_Text carries the question in, Msg_Result carries the answer out. The first tests press the
 * real box's buttons; the later ones install an opener that records each question and hands back a
 * queued answer without showing a box. An import begins with Start_Ask_Run and an Import_Run on
 * the source, passes one Ask_Import_Context through its table calls and ends with Commit, while
 * Skipped_DJH collects the numbers left out.
 */
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "export/xzq_picker.h"
#include "import/import_conflict.h"
#include "import/import_source.h"
#include "import_source_fixture.h"

TEST(ConflictPrompt, TextHasThreeLinesWithLineFeeds)
{
    EXPECT_EQ(
        Conflict_Prompt_Text(QStringLiteral("3110101062001")),
        QStringLiteral(
            "登记号【3110101062001】已经存在！\n覆盖：覆盖已有数据    不导入：不导入该数据\n取消：退出本次导入操作"));
}

TEST(ConflictPrompt, ButtonsSetTheAnswer)
{
    struct Case {
        int button;
        bool ticked;
        qint16 result;
    };
    // The answer is twice the button index, plus one when the box is ticked: button 1 ticked gives
    // 2 + 1 = 3. Button 2 is the exception and gives 4 either way.
    const Case cases[] = {{0, false, 0}, {0, true, 1}, {1, false, 2}, {1, true, 3}, {2, false, 4}, {2, true, 4}};
    for (const Case &c : cases) {
        // 9 is none of the answers, so a button that failed to write its own would show up here.
        // The text is set before the box is made because the label is read straight after
        // construction.
        Msg_Result = 9;
        Msg_Text = QStringLiteral("问题");
        FrmMsgbox box;
        EXPECT_EQ(box.windowTitle(), QStringLiteral("数据导入提示"));
        EXPECT_EQ(box.Label1()->text(), QStringLiteral("问题"));
        EXPECT_FALSE(box.Check1()->isChecked());
        box.Check1()->setChecked(c.ticked);
        box.Command1(c.button)->click();
        EXPECT_EQ(Msg_Result, c.result) << c.button << c.ticked;
        // Accepted comes back for button 2 as well, so only Msg_Result tells the answers apart.
        EXPECT_EQ(box.result(), QDialog::Accepted);
    }
    // Closed with the title bar's button: the answer stays as it was.
    Msg_Result = 2;
    FrmMsgbox box;
    box.show();
    box.close();
    EXPECT_EQ(Msg_Result, 2);
}

// The prompt has no cancel button: Escape must not close it, since a closed
// prompt keeps the earlier answer, which at the first question overwrites
// the existing registration.
TEST(ConflictPrompt, EscapeNeitherClosesNorAnswers)
{
    Msg_Result = 0;
    FrmMsgbox box;
    box.show();
    QTest::keyClick(&box, Qt::Key_Escape);
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(Msg_Result, 0);
    box.Command1(2)->click();
    EXPECT_EQ(Msg_Result, 4);
    EXPECT_FALSE(box.isVisible());
}

class AskImportTest : public ImportTest {
protected:
    // Numbers ending 001 and 002 are in both files and so conflict; 003 is in the source alone.
    // The tags 本库 and 源 tell afterwards which file a row came from.
    void SetUp() override
    {
        ImportTest::SetUp();
        Make_Source(QStringLiteral("source.mdb"), &src_);
        Add_Reg(*DB_Conn, QStringLiteral("3110101062001"), QStringLiteral("本库"));
        Add_Reg(*DB_Conn, QStringLiteral("3110101062002"), QStringLiteral("本库"));
        Add_Reg(src_, QStringLiteral("3110101062001"));
        Add_Reg(src_, QStringLiteral("3110101062002"));
        Add_Reg(src_, QStringLiteral("3110101062003"));
        // With the queue empty Msg_Result keeps its earlier value, so a test must queue one answer
        // for each question it expects.
        Set_FrmMsgbox_Opener([this] {
            prompts_ << Msg_Text;
            if (!answers_.isEmpty())
                Msg_Result = answers_.takeFirst();
        });
    }
    // A run over 登记, 停办 and 质量 with no region limit.
    void Run()
    {
        // 登记 comes first, so the questions fall there and the later tables follow the answers
        // already given.
        Start_Ask_Run();
        Import_Run run(src_);
        Ask_Import_Context context;
        for (const char *t : {"登记", "停办", "质量"})
            Import_Xzq_Table_Ask(QString::fromUtf8(t), context);
        run.Commit();
    }
    // Joins the values of all rows of the number, so a table with two rows per registration gives
    // "源,源" when both were replaced and would show any old row left beside them.
    QString Tag(const char *table, const char *column, const QString &djh)
    {
        return DB_Conn
            ->Scalar(QStringLiteral("SELECT group_concat(\"%1\") FROM \"%2\" WHERE 登记号 = ?")
                         .arg(QString::fromUtf8(column), QString::fromUtf8(table)),
                     {djh})
            .toString();
    }
    Connection src_;
    QStringList prompts_;
    QList<qint16> answers_;
};

TEST_F(AskImportTest, OverwriteAndSkipAskedNumberByNumber)
{
    answers_ = {Msg_Overwrite, Msg_Skip};
    Run();
    // Two questions for three tables: a number is asked about once, not again in 停办 or 质量.
    EXPECT_EQ(prompts_.size(), 2);
    EXPECT_TRUE(prompts_[0].startsWith(QStringLiteral("登记号【3110101062001】已经存在！")));
    EXPECT_EQ(Tag("登记", "填表人", "3110101062001"), QStringLiteral("源"));
    EXPECT_EQ(Tag("停办", "采矿权人", "3110101062001"), QStringLiteral("源"));
    EXPECT_EQ(Tag("质量", "组分名", "3110101062001"), QStringLiteral("源,源"));
    // Left out: its rows stay in every table.
    EXPECT_EQ(Tag("登记", "填表人", "3110101062002"), QStringLiteral("本库"));
    EXPECT_EQ(Tag("质量", "组分名", "3110101062002"), QStringLiteral("本库,本库"));
    EXPECT_EQ(Skipped_DJH, QStringList{"3110101062002"});
    // A new number comes in without a question.
    EXPECT_EQ(Tag("质量", "组分名", "3110101062003"), QStringLiteral("源,源"));
}

TEST_F(AskImportTest, AnAnswerForTheRestOfTheRunAsksNoMore)
{
    // The one answer is given at 001 and also covers 002, while 003, which has no conflict, still
    // comes in.
    answers_ = {Msg_Skip_All};
    Run();
    EXPECT_EQ(prompts_.size(), 1);
    EXPECT_EQ(Skipped_DJH, (QStringList{"3110101062001", "3110101062002"}));
    EXPECT_EQ(Tag("停办", "采矿权人", "3110101062001"), QStringLiteral("本库"));
    EXPECT_EQ(Tag("停办", "采矿权人", "3110101062003"), QStringLiteral("源"));
}

TEST_F(AskImportTest, CancelStopsTheRun)
{
    answers_ = {Msg_Cancel};
    Run();
    EXPECT_EQ(prompts_.size(), 1);
    // The answer comes at 001, so even 003, which conflicts with nothing, is not brought in. Run
    // still calls the later tables and commits, and they must add nothing either.
    EXPECT_EQ(Djh(*DB_Conn, QStringLiteral("登记")), (QStringList{"3110101062001", "3110101062002"}));
    EXPECT_EQ(Djh(*DB_Conn, QStringLiteral("停办")), (QStringList{"3110101062001", "3110101062002"}));
    EXPECT_EQ(Tag("质量", "组分名", "3110101062001"), QStringLiteral("本库,本库"));
}

TEST_F(AskImportTest, RegionConditionAndClosedMinesOnly)
{
    // Only 003 now lies in region 12, the prefix that 120000 selects by; 001 and 002 fall outside,
    // so their conflicts raise no question.
    src_.Execute(QStringLiteral("UPDATE 停办 SET 行政区代码 = 120101 WHERE 登记号 = '3110101062003'"));
    Start_Ask_Run();
    Import_Run run(src_);
    const Xzq_Condition cond = Make_Xzq_Condition(QStringLiteral("120000"));
    Ask_Import_Context context;
    // The context holds a pointer, so the condition must outlive the last table call.
    context.Region = &cond;
    context.Stopped_Only = true;
    Import_Xzq_Table_Ask(QStringLiteral("停办"), context);
    Import_Xzq_Table_Ask(QStringLiteral("资源储量"), context);
    run.Commit();
    EXPECT_TRUE(prompts_.isEmpty());
    EXPECT_EQ(Djh(*DB_Conn, QStringLiteral("停办")), (QStringList{"3110101062001", "3110101062002", "3110101062003"}));
    EXPECT_EQ(Tag("资源储量", "登记号", "3110101062003"), QStringLiteral("3110101062003,3110101062003"));
    // Two rows for each of the database's two registrations plus two for 003: 4 + 2 = 6.
    EXPECT_EQ(Count(*DB_Conn, QStringLiteral("资源储量")), 6);
}

// A run may import 登记 once per kind table: a number left out in an earlier
// 登记 pass stays left out, so its rows in the later tables are neither
// deleted nor replaced.
TEST_F(AskImportTest, NumbersLeftOutInEarlierRegistrationPassesStayLeftOut)
{
    Add_Reg(*DB_Conn, QStringLiteral("1110101062001"), QStringLiteral("本库"), QStringLiteral("查明"));
    Add_Reg(src_, QStringLiteral("1110101062001"), QStringLiteral("源"), QStringLiteral("查明"));
    // Two answers serve the 停办 pass over 登记 and the third the 查明 pass; the two 质量 passes must ask
    // nothing.
    answers_ = {Msg_Skip, Msg_Skip, Msg_Skip};
    Start_Ask_Run();
    Import_Run run(src_);
    Ask_Import_Context context;
    Import_Xzq_Join_Ask(QStringLiteral("登记"), QStringLiteral("停办"), context);
    Import_Xzq_Join_Ask(QStringLiteral("登记"), QStringLiteral("查明"), context);
    Import_Xzq_Join_Ask(QStringLiteral("质量"), QStringLiteral("停办"), context);
    Import_Xzq_Join_Ask(QStringLiteral("质量"), QStringLiteral("查明"), context);
    run.Commit();
    EXPECT_EQ(prompts_.size(), 3);
    // The numbers stand in the order they were asked about, so the second pass added to the list
    // instead of starting it afresh.
    EXPECT_EQ(Skipped_DJH, (QStringList{"3110101062001", "3110101062002", "1110101062001"}));
    for (const char *djh : {"3110101062001", "3110101062002", "1110101062001"})
        EXPECT_EQ(Tag("质量", "组分名", QString::fromUtf8(djh)), QStringLiteral("本库,本库")) << djh;
    EXPECT_EQ(Tag("质量", "组分名", QStringLiteral("3110101062003")), QStringLiteral("源,源"));
}
