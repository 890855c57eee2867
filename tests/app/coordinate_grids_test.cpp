// The corner-point grids of the form window, driven by keys and clicks as the
// user gives them, and what the save then stores: a stored value the user
// did not edit goes back byte for byte; what the user typed is stored as
// typed, or refused with a message.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

#include "app/program_fixture.h"
#include "app/program_parts.h"
#include "coordinates/area_flex.h"
#include "form/text_box.h"
#include "support/grid_input.h"

namespace {

const QString Djh = QStringLiteral("3110101062001");
const QString Other_Djh = QStringLiteral("3110101062002");
const QString Question = QStringLiteral("[停办矿产资源储量登记书]已经发生改变,保存吗?");

// Four points and an area end; the longitudes are stored with more digits
// than the grid shows (116.302512 shows as 116.3025), the text with blanks
// and a line break of its own.
const QString Readable_KQ =
    QStringLiteral("1,4,1,116.302512,39.5810,2,116.3140,39.5810, 3,116.3140,39.5705,\r\n4,116.302499,39.5705,"
                   "850,420,主矿体,1,");
const QString Readable_JS =
    QStringLiteral("1,3,A1,116.3050,39.5750,A2,116.3110,39.5750,A3,116.3110,39.5730,800,600,,-1,");
// A comma inside 矿体标识: the texts cannot be read and show as empty grids.
const QString Unreadable_KQ =
    QStringLiteral("1,3,1,116.3025,39.5810,2,116.3140,39.5810,3,116.3140,39.5705,850,420,主矿体,甲,1,");
const QString Unreadable_JS =
    QStringLiteral("1,3,A1,116.3050,39.5750,A2,116.3110,39.5750,A3,116.3110,39.5730,800,600,乙,丙,-1,");

class CoordinateGrids : public ProgramTest {
public:
    void SetUp() override
    {
        ProgramTest::SetUp();
        main_ = Start_Program();
        ASSERT_NE(main_, nullptr);
        main_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main_));
        for (const QString &djh : {Djh, Other_Djh}) {
            DB_Conn->Execute(QStringLiteral("INSERT INTO 登记 (登记号) VALUES (?)"), {djh});
            DB_Conn->Execute(
                QStringLiteral("INSERT INTO 停办 (登记号, 采矿权人, 行政区代码) VALUES (?, '原权人', 110101)"), {djh});
        }
        main_->Toolbar_ButtonClick(QStringLiteral("NEW"));
        QApplication::processEvents();
        form_ = NewTab_If_Loaded();
        ASSERT_NE(form_, nullptr);
    }

    // Stores the two texts and the four bounds of Djh, then shows it on the
    // coordinate page. The bounds differ from what the grid would give
    // (another installation wrote them) and one is stored as an integer.
    void Store_And_Show(const QVariant &kq, const QVariant &js)
    {
        // Whatever the last case left unsaved is dropped.
        main_->Set_Button_Enabled(QStringLiteral("SAVE"), false);
        DB_Conn->Execute(QStringLiteral("DELETE FROM 坐标 WHERE 登记号 = ?"), {Djh});
        DB_Conn->Execute(QStringLiteral("INSERT INTO 坐标 (登记号, 矿权坐标, 计算坐标) VALUES (?, ?, ?)"),
                         {Djh, kq, js});
        DB_Conn->Execute(QStringLiteral("UPDATE 停办 SET 采矿权人 = '原权人', 东经起 = 116, 东经止 = 116.5069, "
                                        "北纬起 = 39.5705, 北纬止 = NULL WHERE 登记号 = ?"),
                         {Djh});
        Show(Djh);
    }
    void Show(const QString &djh)
    {
        QTreeWidget *list = form_->TvmDataList();
        Choose(list, Node(list, djh));
        ASSERT_EQ(Cur_DJH, djh);
        form_->Select_Page(2);
        QApplication::processEvents();
    }

    // 矿权坐标, 计算坐标 and 东经起 … 北纬止 of a registration, each with its
    // storage class.
    static QStringList Stored_Coords(const QString &djh = Djh)
    {
        QStringList out;
        for (const auto &[table, column] : {std::pair("坐标", "矿权坐标"),
                                            {"坐标", "计算坐标"},
                                            {"停办", "东经起"},
                                            {"停办", "东经止"},
                                            {"停办", "北纬起"},
                                            {"停办", "北纬止"}})
            out << DB_Conn
                       ->Scalar(QStringLiteral("SELECT typeof(%1) || ' ' || quote(%1) FROM %2 WHERE 登记号 = ?")
                                    .arg(QString::fromUtf8(column), QString::fromUtf8(table)),
                                {djh})
                       .toString();
        return out;
    }
    static QString Stored_KQ(const QString &djh = Djh)
    {
        return DB_Conn->Scalar(QStringLiteral("SELECT 矿权坐标 FROM 坐标 WHERE 登记号 = ?"), {djh}).toString();
    }
    static double Stored_Bound(const char *column)
    {
        return DB_Conn
            ->Scalar(QStringLiteral("SELECT %1 FROM 停办 WHERE 登记号 = ?").arg(QString::fromUtf8(column)), {Djh})
            .toDouble();
    }

    Area_Flex *Grid(int i = 0) const { return form_->Area_Grid(i); }
    bool Save_On() const { return main_->Button_Enabled(QStringLiteral("SAVE")); }
    // An edit of another box: the holder's name, typed as Chinese comes.
    void Edit_Holder()
    {
        QInputMethodEvent typed;
        typed.setCommitString(QStringLiteral("新"));
        QApplication::sendEvent(form_->Kn2Data(0)->editor(), &typed);
        ASSERT_TRUE(Save_On());
    }
    // A click on the toolbar's SAVE.
    void Click_Save()
    {
        QWidget *button = main_->Toolbar()->widgetForAction(main_->Button(QStringLiteral("SAVE")));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }
    static QStringList Boxes()
    {
        QStringList out;
        for (const MsgBox_Test::Box &b : MsgBox_Test::Shown())
            out << b.text;
        MsgBox_Test::Clear();
        return out;
    }

    TabMain *main_ = nullptr;
    NewTab *form_ = nullptr;
};

// Every grid action that leaves the rows as they were, then an edit of
// another box and SAVE: both texts and the four bounds stay as stored, byte
// for byte and storage class, whether the texts could be read or not.
TEST_F(CoordinateGrids, GridActionsThatLeaveTheRowsAsTheyWereChangeNothingStored)
{
    struct Action {
        const char *name;
        std::function<void(CoordinateGrids &, Area_Flex *, int)> run;
    };
    const Action actions[] = {
        {"the mode box clicked twice",
         [](CoordinateGrids &t, Area_Flex *, int i) {
             QTest::mouseClick(t.form_->Check1(i), Qt::LeftButton);
             QTest::mouseClick(t.form_->Check1(i), Qt::LeftButton);
         }},
        {"a paste that inserts nothing",
         [](CoordinateGrids &, Area_Flex *g, int) {
             QApplication::clipboard()->setText(QStringLiteral("1\t116.3025\t39.5810\r\n"));
             Click_Cell(g, 1, 1);
             Key_To_Focus(Qt::Key_V, Qt::ControlModifier);
         }},
        {"a row typed and deleted again",
         [](CoordinateGrids &, Area_Flex *g, int) {
             const int row = g->Blank_Row();
             Click_Cell(g, row, 1);
             Type_To_Focus(QStringLiteral("9"));
             Key_To_Focus(Qt::Key_Return);
             Key_To_Focus(Qt::Key_Escape);
             Click_Cell(g, row, 1);
             MsgBox_Test::Queue(vbYes);  // 确认删除当前记录行的数据！
             Key_To_Focus(Qt::Key_Y, Qt::ControlModifier);
         }},
        {"whole rows copied and pasted back onto themselves",
         [](CoordinateGrids &, Area_Flex *g, int) {
             QApplication::clipboard()->clear();
             Click_Cell(g, 1, 1);
             Drag_Row_Numbers(g, 1, qMax(1, g->Flex_Row_Count()));
             Key_To_Focus(Qt::Key_C, Qt::ControlModifier);
             Key_To_Focus(Qt::Key_V, Qt::ControlModifier);
         }},
        {"two columns copied and pasted back onto themselves",
         [](CoordinateGrids &, Area_Flex *g, int) {
             QApplication::clipboard()->clear();
             Click_Cell(g, 1, 2);
             Click_Cell(g, qMin(2, g->Blank_Row()), 3, Qt::LeftButton, Qt::ShiftModifier);
             Key_To_Focus(Qt::Key_C, Qt::ControlModifier);
             Click_Cell(g, 1, 2);
             Key_To_Focus(Qt::Key_V, Qt::ControlModifier);
         }},
    };
    const std::pair<QString, QString> texts[] = {{Readable_KQ, Readable_JS}, {Unreadable_KQ, Unreadable_JS}};
    for (const auto &[kq, js] : texts)
        for (const Action &action : actions)
            for (int i = 0; i < 2; ++i) {
                SCOPED_TRACE(std::string(action.name) + ", grid " + std::to_string(i)
                             + (kq == Readable_KQ ? ", readable" : ", unreadable"));
                Store_And_Show(kq, js);
                const QStringList before = Stored_Coords();
                const int rows = Grid(i)->Flex_Row_Count();
                MsgBox_Test::Clear();
                action.run(*this, Grid(i), i);
                ASSERT_EQ(Grid(i)->Flex_Row_Count(), rows);
                Edit_Holder();
                Click_Save();
                EXPECT_FALSE(Save_On()) << Boxes().join(QLatin1Char('\n')).toStdString();
                EXPECT_EQ(
                    DB_Conn->Scalar(QStringLiteral("SELECT 采矿权人 FROM 停办 WHERE 登记号 = ?"), {Djh}).toString(),
                    form_->Kn2Data(0)->text());
                EXPECT_EQ(Stored_Coords(), before);
            }
}

// A value typed into a grid cell, its editor still open, is an unsaved
// edit wherever the program asks: committed first, then asked about as any
// edit. Yes stores it, No drops it, Cancel keeps it in its cell.
TEST_F(CoordinateGrids, AValueStillInTheCellEditorIsAskedAbout)
{
    const QString typed = QString(Readable_KQ).replace(QStringLiteral("116.302512"), QStringLiteral("117.1"));
    struct Way {
        const char *name;
        std::function<void(CoordinateGrids &)> leave;
        int buttons;
    };
    const Way ways[] = {
        {"closing the form window",
         [](CoordinateGrids &t) {
             auto *sub = qobject_cast<QMdiSubWindow *>(t.form_->parentWidget());
             ASSERT_NE(sub, nullptr);
             sub->close();
             QApplication::processEvents();
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         },
         vbYesNo},
        {"clicking another registration",
         [](CoordinateGrids &t) {
             QTreeWidget *list = t.form_->TvmDataList();
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                               list->visualItemRect(Node(list, Other_Djh)).center());
             QApplication::processEvents();
         },
         vbYesNoCancel},
        {"a command that writes the database", [](CoordinateGrids &) { Confirm_Leave_Shown_DJ(); }, vbYesNoCancel},
    };
    for (const Way &way : ways)
        for (const int answer : {vbYes, vbNo, vbCancel}) {
            if (answer == vbCancel && way.buttons == vbYesNo)
                continue;
            SCOPED_TRACE(std::string(way.name) + (answer == vbYes ? ", Yes" : answer == vbNo ? ", No" : ", Cancel"));
            if (!NewTab_If_Loaded()) {
                main_->Toolbar_ButtonClick(QStringLiteral("NEW"));
                QApplication::processEvents();
                form_ = NewTab_If_Loaded();
                ASSERT_NE(form_, nullptr);
            }
            Store_And_Show(Readable_KQ, Readable_JS);
            Click_Cell(Grid(0), 1, 2);
            Type_To_Focus(QStringLiteral("117.1"));
            ASSERT_TRUE(Grid(0)->Editor_Shown());
            ASSERT_FALSE(Save_On());
            MsgBox_Test::Clear();
            MsgBox_Test::Queue(answer);
            way.leave(*this);

            const QList<MsgBox_Test::Box> shown = MsgBox_Test::Shown();
            ASSERT_EQ(shown.size(), 1) << Boxes().join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(shown[0].text, Question);
            EXPECT_EQ(shown[0].flags, way.buttons + vbQuestion);
            EXPECT_EQ(Stored_KQ(), answer == vbYes ? typed : Readable_KQ);
            if (answer == vbCancel) {
                EXPECT_EQ(Cur_DJH, Djh);
                EXPECT_EQ(Grid(0)->TextMatrix(1, 2), QStringLiteral("117.1"));
                EXPECT_TRUE(Save_On());
            }
        }
}

// Closing the program asks about a value still in the cell editor, and Yes
// stores it before the program ends.
TEST_F(CoordinateGrids, ClosingTheProgramAsksAboutAValueStillInTheCellEditor)
{
    Store_And_Show(Readable_KQ, Readable_JS);
    Click_Cell(Grid(0), 1, 2);
    Type_To_Focus(QStringLiteral("117.1"));
    MsgBox_Test::Clear();
    MsgBox_Test::Queue(vbYes);
    main_->close();
    QApplication::processEvents();
    ASSERT_EQ(Boxes(), QStringList{Question});
    EXPECT_EQ(Stored_KQ(), QString(Readable_KQ).replace(QStringLiteral("116.302512"), QStringLiteral("117.1")));
}

// Rows cut and pasted elsewhere, and a cell copied onto another, carry the
// stored digits, not the four decimals the grid shows; the bounds follow
// the stored points.
TEST_F(CoordinateGrids, CopiedAndMovedPointsKeepTheirStoredDigits)
{
    // Row 4 cut and pasted above row 1.
    Store_And_Show(Readable_KQ, Readable_JS);
    ASSERT_EQ(Grid(0)->TextMatrix(1, 2), QStringLiteral("116.3025"));
    Click_Cell(Grid(0), 4, 1);
    Drag_Row_Numbers(Grid(0), 4, 4);
    Key_To_Focus(Qt::Key_C, Qt::ControlModifier);
    MsgBox_Test::Queue(vbYes);  // 确认删除当前记录行的数据！
    Key_To_Focus(Qt::Key_Y, Qt::ControlModifier);
    Click_Cell(Grid(0), 1, 1);
    Key_To_Focus(Qt::Key_V, Qt::ControlModifier);
    Click_Save();
    EXPECT_EQ(Stored_KQ(), QStringLiteral("1,4,4,116.302499,39.5705,1,116.302512,39.5810,2,116.3140,39.5810,"
                                          "3,116.3140,39.5705,850,420,主矿体,1,"));
    EXPECT_DOUBLE_EQ(Stored_Bound("东经起"), 116.302499);
    EXPECT_DOUBLE_EQ(Stored_Bound("东经止"), 116.314);

    // 116.302512 copied onto 116.302499: both show 116.3025, and the paste
    // takes; only that field of the stored text changes.
    Store_And_Show(Readable_KQ, Readable_JS);
    ASSERT_EQ(Grid(0)->TextMatrix(4, 2), Grid(0)->TextMatrix(1, 2));
    Click_Cell(Grid(0), 1, 2);
    Key_To_Focus(Qt::Key_C, Qt::ControlModifier);
    Click_Cell(Grid(0), 4, 2);
    Key_To_Focus(Qt::Key_V, Qt::ControlModifier);
    Click_Save();
    EXPECT_EQ(Stored_KQ(), QString(Readable_KQ).replace(QStringLiteral("116.302499"), QStringLiteral("116.302512")));
    EXPECT_DOUBLE_EQ(Stored_Bound("东经起"), 116.302512);
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("确认删除当前记录行的数据！")});
}

// A rectangle typed corner by corner in degree mode: the commit pre-fills
// the next corner's shared coordinate. Typing into a pre-filled cell
// replaces it, and the row that becomes the area's end keeps no pre-filled
// longitude under its elevation.
TEST_F(CoordinateGrids, TypingIntoAPrefilledCellReplacesIt)
{
    Store_And_Show(QVariant(), QVariant());
    Click_Cell(Grid(0), 1, 1);
    const auto enter = [](const QString &text) {
        Type_To_Focus(text);
        Key_To_Focus(Qt::Key_Return);
    };
    for (const char *cell : {"1", "114.12", "30.10", "2", "114.13", "30.10", "3"})
        enter(QString::fromLatin1(cell));
    ASSERT_EQ(Grid(0)->TextMatrix(3, 2), QStringLiteral("114.13"));  // pre-filled, the editor on it
    for (const char *cell : {"114.13", "30.11", "4", "114.12"})
        enter(QString::fromLatin1(cell));
    enter(QString());                                                // the pre-filled latitude taken as it is
    ASSERT_EQ(Grid(0)->TextMatrix(5, 2), QStringLiteral("114.12"));  // pre-filled for a fifth corner
    for (const char *cell : {"*", "300", "200", "", ""})
        enter(QString::fromLatin1(cell));
    Key_To_Focus(Qt::Key_Escape);
    Click_Save();
    EXPECT_EQ(Boxes(), QStringList());
    EXPECT_EQ(Stored_KQ(),
              QStringLiteral("1,4,1,114.12,30.10,2,114.13,30.10,3,114.13,30.11,4,114.12,30.11,300,200,,1,"));
    EXPECT_FALSE(Save_On());
}

// A plane point whose Y lies in no projection zone is refused by the check
// before the save, like any Y out of range: nothing is stored, SAVE stays
// on. A Y in a zone saves.
TEST_F(CoordinateGrids, APlanePointInNoZoneIsRefused)
{
    const QString plane = QStringLiteral("1,3,1,3800000,39500000,2,3800000,39501000,3,3801000,39501000,0,0,,1,");
    const struct {
        const char *y;
        bool saved;
    } cases[] = {{"10500000", false},  {"11000000", false}, {"48000000", false},
                 {"11000000.5", true}, {"24000000", true},  {"48000000.5", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.y);
        Store_And_Show(plane, QVariant());
        ASSERT_FALSE(form_->Check1(0)->isChecked());
        const QStringList before = Stored_Coords();
        Click_Cell(Grid(0), 1, 3);
        Type_To_Focus(QString::fromLatin1(c.y));
        Key_To_Focus(Qt::Key_Return);
        Key_To_Focus(Qt::Key_Escape);
        MsgBox_Test::Clear();
        Click_Save();
        if (c.saved) {
            EXPECT_EQ(Boxes(), QStringList());
            EXPECT_EQ(Stored_KQ(), QString(plane).replace(QStringLiteral("3800000,39500000"),
                                                          QStringLiteral("3800000,") + QString::fromLatin1(c.y)));
            EXPECT_FALSE(Save_On());
        } else {
            EXPECT_EQ(Boxes(), QStringList{QStringLiteral("第1行<Y_坐标>列数据超范围...")});
            EXPECT_EQ(Stored_Coords(), before);
            EXPECT_TRUE(Save_On());
        }
    }
}

}  // namespace
