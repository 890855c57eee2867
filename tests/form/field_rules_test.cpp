// Typing into the form window: the change, key and choice rules of its boxes,
// combos and check boxes, on the real window with the registration store
// working on a copy of the template.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "db/database.h"
#include "form/control_desc.h"
#include "form/field_rules.h"
#include "form/form_globals.h"
#include "form/form_host.h"
#include "form/new_tab.h"
#include "form/region_picker.h"
#include "form/summary_table.h"
#include "form/text_box.h"
#include "form_window_fixture.h"
#include "platform/msgbox.h"
#include "records/dj_commands.h"
#include "records/record_globals.h"
#include "records/registration_list.h"
#include "reserves/frm_edit.h"
#include "services/globals.h"
#include "support/fixtures.h"
#include "window/main_window.h"

namespace {

const QString Yy = QString::number(QDate::currentDate().year()).right(2);
// Two registrations of county 620102 numbered this year.
const QString First = QStringLiteral("3620102") + Yy + QStringLiteral("2001");
const QString Seventh = QStringLiteral("3620102") + Yy + QStringLiteral("2007");

class FieldRulesTest : public FormWindowTest {
protected:
    void SetUp() override
    {
        FormWindowTest::SetUp();
        for (const QString &djh : {First, Seventh}) {
            DB_Conn->Execute(QStringLiteral("INSERT INTO 登记 (登记号) VALUES (?)"), {djh});
            DB_Conn->Execute(QStringLiteral("INSERT INTO 停办 (登记号, 行政区代码, 采矿权人) VALUES (?, 620102, ?)"),
                             {djh, QStringLiteral("持有人") + djh.right(1)});
        }
        Show_Form();
    }

    // Opens a registration, or a new one for the empty number, as a click on
    // its node in the navigator list does.
    void Open(const QString &djh = QString())
    {
        positionDJH(djh);
        ASSERT_EQ(form_->Kn1Data(0)->text(), djh);
        ASSERT_FALSE(Toolbar_Button_Enabled(QStringLiteral("SAVE")));
        MsgBox_Test::Clear();
        Nav_Refresh = false;
    }
    Text_Box *Box(const QString &array, int index) const { return form_->Data_Box(array, index); }
    // Puts the focus into a box, on its page.
    void Focus(QWidget *w)
    {
        const QString name = w->objectName();
        const bool array = name.endsWith(QLatin1Char(')'));
        const int page = array ? Page_Of_Control(name.section('(', 0, 0), name.section('(', 1).chopped(1).toInt())
                               : Page_Of_Control(name);
        if (page >= 0)
            form_->Select_Page(page);
        w->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
    static QWidget *Focused() { return QApplication::focusWidget(); }
    // Types characters as a user does: each key goes to the control that
    // has the focus at that moment.
    static void Type(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(Focused(), c.toLatin1());
    }
    static QStringList Shown()
    {
        QStringList texts;
        for (const MsgBox_Test::Box &b : MsgBox_Test::Shown())
            texts << b.title + QStringLiteral("|") + b.text;
        return texts;
    }
};

QString Name(const QString &array, int index) { return QStringLiteral("%1(%2)").arg(array).arg(index); }

// Acts on the modal dialog of type T once it shows (it is closed afterwards
// if the action left it open).
template <typename T>
void When_Modal(std::function<void(T *)> act)
{
    auto *timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act] {
        T *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!dialog) {
            if (++*tries > 1000) {
                timer->stop();
                timer->deleteLater();
                ADD_FAILURE() << "no modal dialog showed";
            }
            return;
        }
        timer->stop();
        timer->deleteLater();
        QPointer<T> guard(dialog);
        act(dialog);
        if (guard && guard->isVisible())
            guard->done(0);
    });
    timer->start();
}

}  // namespace

// --- Handing the focus on when a box is full ------------------------------------

TEST_F(FieldRulesTest, FullBoxesHandTheFocusOnAndNoOthers)
{
    // (array, index, length at which the focus moves on). The day boxes
    // Kn1Data(24) (last of its array) and Kn2Data(26) (next box hidden)
    // are full at 2 but keep the focus.
    struct Row {
        const char *array;
        int index;
        int length;
    };
    const Row table[] = {
        {"Kn1Data", 3, 4},  {"Kn1Data", 4, 2},  {"Kn1Data", 5, 2},  {"Kn1Data", 10, 4}, {"Kn1Data", 11, 2},
        {"Kn1Data", 12, 2}, {"Kn1Data", 16, 4}, {"Kn1Data", 17, 2}, {"Kn1Data", 18, 2}, {"Kn1Data", 22, 4},
        {"Kn1Data", 23, 2}, {"Kn2Data", 4, 6},  {"Kn2Data", 5, 4},  {"Kn2Data", 6, 8},  {"Kn2Data", 12, 9},
        {"Kn2Data", 13, 3}, {"Kn2Data", 21, 4}, {"Kn2Data", 22, 2}, {"Kn2Data", 23, 2}, {"Kn2Data", 24, 4},
        {"Kn2Data", 25, 2}, {"Kn2Data", 42, 4}, {"Kn2Data", 43, 2}, {"Kn2Data", 44, 2}, {"Kn3Data", 2, 4},
        {"Kn3Data", 3, 2},  {"Kn3Data", 4, 2},  {"Kn3Data", 8, 4},  {"Kn3Data", 9, 2},  {"Kn3Data", 10, 2},
        {"Kn3Data", 15, 4}, {"Kn3Data", 16, 2}, {"Kn3Data", 17, 2},
    };
    Open();
    int checked = 0;
    for (const QString &array : Data_Box_Arrays) {
        for (int i = 0; i < Data_Box_Count(array); ++i) {
            Text_Box *box = Box(array, i);
            if (!box->editor()->isEnabled() || !Find_Control(array, i)->visible)
                continue;
            int expected = 0;
            for (const Row &r : table)
                if (array == QLatin1String(r.array) && i == r.index)
                    expected = r.length;
            Focus(box);
            ASSERT_EQ(Focused(), box->editor()) << Name(array, i).toStdString();
            // Digits one by one, up to the box's limit (or 12 without one).
            const int limit = box->maxLength() > 0 ? box->maxLength() : 12;
            int movedAt = 0;
            for (int n = 1; n <= limit && movedAt == 0; ++n) {
                QTest::keyClick(box->editor(), Qt::Key_1, Qt::NoModifier);
                if (Focused() != box->editor())
                    movedAt = n;
            }
            EXPECT_EQ(movedAt, expected) << Name(array, i).toStdString();
            if (movedAt) {
                EXPECT_EQ(Focused(), Box(array, i + 1)->editor()) << Name(array, i).toStdString();
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 80);
    // The last day boxes are full and keep the focus.
    for (const auto &[array, i] : {std::pair{"Kn1Data", 24}, std::pair{"Kn2Data", 26}})
        EXPECT_EQ(Box(array, i)->text(), QStringLiteral("11")) << array << i;
}

TEST_F(FieldRulesTest, TypingADateMovesThroughItsThreeBoxes)
{
    Open();
    Focus(Box("Kn1Data", 3));
    Type(QStringLiteral("20081205"));
    EXPECT_EQ(Box("Kn1Data", 3)->text(), QStringLiteral("2008"));
    EXPECT_EQ(Box("Kn1Data", 4)->text(), QStringLiteral("12"));
    EXPECT_EQ(Box("Kn1Data", 5)->text(), QStringLiteral("05"));
    EXPECT_EQ(Focused(), Box("Kn1Data", 6)->editor());
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
}

// --- Numbers -------------------------------------------------------------------

TEST_F(FieldRulesTest, NumericBoxesReportTextsThatAreNotNumbers)
{
    // One box of each array, the mining-area number (no trailing point
    // tolerated) and a free-text box of the ore body.
    const struct {
        const char *array;
        int index;
    } boxes[] = {{"Kn1Data", 3}, {"Kn2Data", 15}, {"Kn2Data", 12}, {"Kn3Data", 2}, {"Kn6Data", 0}, {"Kn2Data", 34}};
    // For each text: whether each box above reports it (1) or not (0).
    const struct {
        const char *text;
        int reported[6];
    } table[] = {
        {"12.", {0, 0, 0, 0, 0, 0}},  {"-", {1, 1, 1, 1, 0, 0}},   {"1e3", {1, 1, 1, 1, 1, 0}},
        {"abc", {1, 1, 1, 1, 1, 0}},  {"", {0, 0, 0, 0, 0, 0}},    {".", {1, 0, 1, 1, 0, 0}},
        {"-1.5", {0, 0, 0, 0, 0, 0}}, {" 7 ", {0, 0, 0, 0, 0, 0}}, {".5", {0, 0, 0, 0, 0, 0}},
        {"1.2.", {1, 0, 1, 1, 0, 0}}, {"-ab", {1, 1, 1, 1, 0, 0}}, {"1,0", {1, 1, 1, 1, 1, 0}},
    };
    Open();
    for (const auto &row : table) {
        for (int b = 0; b < 6; ++b) {
            Text_Box *box = Box(boxes[b].array, boxes[b].index);
            box->setText(QStringLiteral("0"));
            MsgBox_Test::Clear();
            box->setText(QString::fromUtf8(row.text));
            const QString where = Name(boxes[b].array, boxes[b].index) + " \"" + row.text + "\"";
            EXPECT_EQ(box->text(), QString::fromUtf8(row.text)) << where.toStdString();  // the text stays
            EXPECT_EQ(Shown(), row.reported[b] ? QStringList{"提示|请填写数值型数据！"} : QStringList{})
                << where.toStdString();
            EXPECT_EQ(Numeric_Text_Accepted(boxes[b].array, boxes[b].index, QString::fromUtf8(row.text)),
                      row.reported[b] == 0)
                << where.toStdString();
        }
    }
}

TEST_F(FieldRulesTest, EveryTypedCharacterOfANonNumberIsReported)
{
    Open();
    Focus(Box("Kn2Data", 12));
    QTest::keyClicks(Focused(), QStringLiteral("abc"));
    EXPECT_EQ(Box("Kn2Data", 12)->text(), QStringLiteral("abc"));
    EXPECT_EQ(MsgBox_Test::Shown().size(), 3);
    EXPECT_EQ(MsgBox_Test::Shown().value(0).flags, vbInformation);
    EXPECT_EQ(Focused(), Box("Kn2Data", 12)->editor());

    // "12." into the postcode and the mining-area number is no fault; "-"
    // starts a coordinate value but is no bearing.
    MsgBox_Test::Clear();
    for (const auto &[array, i, text, messages] :
         {std::tuple{"Kn2Data", 4, "12.", 0}, std::tuple{"Kn2Data", 13, "1", 0}, std::tuple{"Kn6Data", 1, "-", 0},
          std::tuple{"Kn2Data", 15, "-", 1}}) {
        Box(array, i)->setText({});
        Focus(Box(array, i));
        MsgBox_Test::Clear();
        QTest::keyClicks(Focused(), QString::fromLatin1(text));
        EXPECT_EQ(MsgBox_Test::Shown().size(), messages) << array << i;
    }
    Box("Kn2Data", 12)->setText({});
    Focus(Box("Kn2Data", 12));
    MsgBox_Test::Clear();
    QTest::keyClicks(Focused(), QStringLiteral("12."));
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
}

// --- The registration number ------------------------------------------------------

TEST_F(FieldRulesTest, TheRegionCodeOfANewRegistrationBuildsItsNumberAtTheSixthDigit)
{
    Open();
    form_->TreeView2()->show();
    Focus(Box("Kn2Data", 1));
    QTest::keyClicks(Focused(), QStringLiteral("62010"));
    EXPECT_EQ(form_->Kn1Data(0)->text(), QString());
    EXPECT_TRUE(form_->TreeView2()->isVisible());
    QTest::keyClick(Focused(), Qt::Key_2);
    const QString built = QStringLiteral("3620102") + Yy + QStringLiteral("2008");
    EXPECT_EQ(form_->Kn1Data(0)->text(), built);
    EXPECT_EQ(Cur_DJH, built);
    EXPECT_TRUE(Nav_Refresh);
    EXPECT_FALSE(form_->TreeView2()->isVisible());
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
    EXPECT_TRUE(Toolbar_Button_Enabled(QStringLiteral("SAVE")));
    EXPECT_TRUE(Main_Window()->MENU_DJ(2)->isEnabled());

    // Editing the code afterwards leaves the number as it is, but the
    // navigator is rebuilt after the save.
    Nav_Refresh = false;
    QTest::keyClick(Focused(), Qt::Key_Backspace);
    QTest::keyClick(Focused(), Qt::Key_3);
    EXPECT_EQ(Box("Kn2Data", 1)->text(), QStringLiteral("620103"));
    EXPECT_EQ(form_->Kn1Data(0)->text(), built);
    EXPECT_EQ(Cur_DJH, built);
    EXPECT_TRUE(Nav_Refresh);
}

TEST_F(FieldRulesTest, ARegionWithoutNumbersStartsAtTheFirstSerial)
{
    Open();
    Focus(Box("Kn2Data", 1));
    QTest::keyClicks(Focused(), QStringLiteral(" 620103"));
    EXPECT_EQ(Box("Kn2Data", 1)->text(), QStringLiteral(" 62010"));  // typing stops at six characters
    EXPECT_EQ(form_->Kn1Data(0)->text(), QString());
    Box("Kn2Data", 1)->setText(QStringLiteral("620103"));
    EXPECT_EQ(form_->Kn1Data(0)->text(), QStringLiteral("3620103") + Yy + QStringLiteral("2001"));
}

TEST_F(FieldRulesTest, AnOpenedRegistrationKeepsItsCurrentNumber)
{
    Open(First);
    form_->Kn1Data(0)->setText(QString());
    Box("Kn2Data", 1)->setText(QStringLiteral("620105"));
    // The number is built, but the registration being edited keeps its key.
    EXPECT_EQ(form_->Kn1Data(0)->text(), QStringLiteral("3620105") + Yy + QStringLiteral("2001"));
    EXPECT_EQ(Cur_DJH, First);
}

TEST_F(FieldRulesTest, ANumberHeldByAnotherRegistrationIsReportedAndKept)
{
    Open(First);
    Focus(form_->Kn1Data(0));
    form_->Kn1Data(0)->lineEdit()->selectAll();
    QTest::keyClicks(Focused(), Seventh.left(12));
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());  // partial numbers are free
    EXPECT_TRUE(Nav_Refresh);
    Nav_Refresh = false;
    QTest::keyClick(Focused(), Qt::Key_7);
    EXPECT_EQ(Shown(), QStringList{"提示|【登记号】重复，请重新填写！"});
    EXPECT_EQ(MsgBox_Test::Shown().value(0).flags, vbInformation);
    EXPECT_EQ(form_->Kn1Data(0)->text(), Seventh);
    EXPECT_FALSE(Nav_Refresh);

    // Its own number is no duplicate.
    MsgBox_Test::Clear();
    form_->Kn1Data(0)->setText(First);
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
    EXPECT_TRUE(Nav_Refresh);

    // For a new registration every stored number is.
    Open();
    form_->Kn1Data(0)->setText(First);
    EXPECT_EQ(Shown(), QStringList{"提示|【登记号】重复，请重新填写！"});
}

// --- Marking changes ------------------------------------------------------------------

TEST_F(FieldRulesTest, AnyChangeEnablesSaveButNotWhileTheFormIsFilled)
{
    Open(First);
    EXPECT_EQ(Box("Kn2Data", 2)->text(), QStringLiteral("持有人1"));  // copied while loading

    Filling_Form = true;
    Box("Kn2Data", 0)->setText(QStringLiteral("新持有人"));
    Box("Kn2Data", 12)->setText(QStringLiteral("abc"));
    Focus(Box("Kn1Data", 3));
    Box("Kn1Data", 3)->setText(QStringLiteral("2008"));
    form_->Kn1Data(0)->setText(Seventh);
    Box("Kn2Data", 1)->setText(QStringLiteral("620105"));
    Filling_Form = false;
    EXPECT_FALSE(Toolbar_Button_Enabled(QStringLiteral("SAVE")));
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
    EXPECT_EQ(Focused(), Box("Kn1Data", 3)->editor());
    EXPECT_FALSE(Nav_Refresh);
    EXPECT_EQ(form_->Kn1Data(0)->text(), Seventh);
    EXPECT_EQ(Box("Kn2Data", 2)->text(), QStringLiteral("新持有人"));  // the holder is still copied

    Focus(Box("Kn3Data", 13));  // a multi-line box
    QTest::keyClick(Focused(), Qt::Key_A);
    EXPECT_TRUE(Toolbar_Button_Enabled(QStringLiteral("SAVE")));
    EXPECT_TRUE(Main_Window()->MENU_DJ(2)->isEnabled());
}

TEST_F(FieldRulesTest, InputMethodTextFollowsTheChangeRules)
{
    Open(First);
    auto commit = [](QWidget *editor, const QString &text) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(editor, &event);
    };
    Focus(Box("Kn2Data", 0));
    commit(Focused(), QStringLiteral("张三"));
    EXPECT_EQ(Box("Kn2Data", 0)->text(), QStringLiteral("持有人1张三"));
    EXPECT_EQ(Box("Kn2Data", 2)->text(), QStringLiteral("持有人1张三"));
    EXPECT_TRUE(Toolbar_Button_Enabled(QStringLiteral("SAVE")));
    EXPECT_TRUE(Main_Window()->MENU_DJ(2)->isEnabled());

    Open(First);
    Focus(Box("Kn2Data", 3));  // multi-line
    commit(Focused(), QStringLiteral("兰州"));
    EXPECT_EQ(Box("Kn2Data", 3)->text(), QStringLiteral("兰州"));
    EXPECT_TRUE(Toolbar_Button_Enabled(QStringLiteral("SAVE")));

    // A numeric box reports committed words; a full year box moves on.
    Focus(Box("Kn2Data", 12));
    commit(Focused(), QStringLiteral("一二"));
    EXPECT_EQ(Shown(), QStringList{"提示|请填写数值型数据！"});
    Focus(Box("Kn2Data", 21));
    commit(Focused(), QStringLiteral("２００８"));  // full-width digits are no number
    EXPECT_EQ(MsgBox_Test::Shown().size(), 2);
    EXPECT_EQ(Focused(), Box("Kn2Data", 22)->editor());
}

// --- Keys ------------------------------------------------------------------------------

TEST_F(FieldRulesTest, UpDownAndEnterMoveAlongTheTabOrder)
{
    Open();
    Focus(form_->Kn1Data(0));
    const QStringList cover = {"Kn2Data(0)", "Kn2Data(1)", "Kn1Data(1)", "Kn1Data(2)", "Kn1Data(3)"};
    for (const QString &next : cover) {
        QTest::keyClick(Focused(), Qt::Key_Down);
        EXPECT_EQ(Focused()->parentWidget()->objectName(), next);
    }
    QTest::keyClick(Focused(), Qt::Key_Return);
    EXPECT_EQ(Focused()->parentWidget()->objectName(), QStringLiteral("Kn1Data(4)"));
    EXPECT_EQ(Box("Kn1Data", 3)->text(), QString());  // Enter never reaches the box
    QTest::keyClick(Focused(), Qt::Key_Enter);
    EXPECT_EQ(Focused()->parentWidget()->objectName(), QStringLiteral("Kn1Data(5)"));
    QTest::keyClick(Focused(), Qt::Key_Up);
    QTest::keyClick(Focused(), Qt::Key_Up);
    EXPECT_EQ(Focused()->parentWidget()->objectName(), QStringLiteral("Kn1Data(3)"));
    // Esc changes nothing.
    QTest::keyClick(Focused(), Qt::Key_Escape);
    EXPECT_EQ(Focused()->parentWidget()->objectName(), QStringLiteral("Kn1Data(3)"));

    // The last box of the cover leads past the hidden pages to the picker's button.
    Focus(Box("Kn1Data", 6));
    QTest::keyClick(Focused(), Qt::Key_Down);
    EXPECT_EQ(Focused(), form_->Command7());

    // First page: the disabled holder copy is skipped; a combo stands between boxes.
    Focus(Box("Kn2Data", 4));
    QTest::keyClick(Focused(), Qt::Key_Up);
    EXPECT_EQ(Focused(), Box("Kn2Data", 3)->editor());
    QTest::keyClick(Focused(), Qt::Key_Up);  // multi-line: the caret moves inside
    EXPECT_EQ(Focused(), Box("Kn2Data", 3)->editor());
    Type(QStringLiteral("a"));
    QTest::keyClick(Focused(), Qt::Key_Return);  // and Enter starts a new line
    Type(QStringLiteral("b"));
    EXPECT_EQ(Box("Kn2Data", 3)->text(), QStringLiteral("a\r\nb"));
    QTest::keyClick(Focused(), Qt::Key_Escape);
    EXPECT_EQ(Box("Kn2Data", 3)->text(), QStringLiteral("a\r\nb"));

    Focus(Box("Kn2Data", 7));
    QTest::keyClick(Focused(), Qt::Key_Up);
    QTest::keyClick(Focused(), Qt::Key_Up);  // Kn2Data(6), then (5)
    EXPECT_EQ(Focused(), Box("Kn2Data", 5)->editor());
    Focus(Box("Kn2Data", 3));
    QTest::keyClick(Focused(), Qt::Key_Tab);
    EXPECT_EQ(Focused(), Box("Kn2Data", 4)->editor());
    Focus(Box("Kn2Data", 3));
    QTest::keyClick(Focused(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_NE(Focused(), Box("Kn2Data", 2)->editor());  // disabled

    QComboBox *economy = form_->Combo5(0);
    Focus(economy);
    economy->setCurrentIndex(1);
    QTest::keyClick(economy, Qt::Key_Down);  // the list's next item
    EXPECT_EQ(economy->currentIndex(), 2);
    EXPECT_EQ(Focused(), economy);
    QTest::keyClick(economy, Qt::Key_Return);
    EXPECT_EQ(Focused(), Box("Kn2Data", 11)->editor());
    Focus(economy);
    QTest::keyClick(economy, Qt::Key_Up);
    EXPECT_EQ(Focused(), Box("Kn2Data", 8)->editor());
    EXPECT_EQ(economy->currentIndex(), 2);
}

TEST_F(FieldRulesTest, EnterLeavesThePostcodeOnlyEmptyOrFull)
{
    Open();
    for (const auto &[text, stays] : {std::pair{"1234", true}, std::pair{"1", true}, std::pair{"", false},
                                      std::pair{"123456", false}, std::pair{"  ", false}}) {
        Box("Kn2Data", 4)->setText(QString::fromLatin1(text));
        Focus(Box("Kn2Data", 4));
        MsgBox_Test::Clear();
        QTest::keyClick(Focused(), Qt::Key_Return);
        EXPECT_EQ(Shown(), stays ? QStringList{"提示|请填写6位数值型数据！"} : QStringList{}) << text;
        EXPECT_EQ(Focused(), stays ? Box("Kn2Data", 4)->editor() : Box("Kn2Data", 5)->editor()) << text;
    }
    // Leaving it otherwise says nothing.
    Box("Kn2Data", 4)->setText(QStringLiteral("12"));
    Focus(Box("Kn2Data", 4));
    MsgBox_Test::Clear();
    QTest::keyClick(Focused(), Qt::Key_Down);
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
    EXPECT_EQ(Focused(), Box("Kn2Data", 5)->editor());
}

TEST_F(FieldRulesTest, TheTabOrderFollowsTheBoxesPageByPage)
{
    const QList<QWidget *> order = Field_Tab_Order(*form_);
    QStringList names;
    for (QWidget *w : order)
        names << w->objectName();
    EXPECT_EQ(names.mid(0, 10), (QStringList{"Kn1Data(0)", "Kn2Data(0)", "Kn2Data(1)", "Kn1Data(1)", "Kn1Data(2)",
                                             "Kn1Data(3)", "Kn1Data(4)", "Kn1Data(5)", "Kn1Data(6)", "Kn2Data(2)"}));
    EXPECT_EQ(names.indexOf("Combo5(0)"), names.indexOf("Kn2Data(8)") + 1);
    EXPECT_EQ(names.indexOf("Kn2Data(11)"), names.indexOf("Combo5(0)") + 1);
    EXPECT_EQ(names.indexOf("Kn6Data(0)"), names.indexOf("Kn2Data(41)") + 1);
    EXPECT_EQ(names.indexOf("Kn2Data(42)"), names.indexOf("Kn6Data(5)") + 1);
    EXPECT_EQ(names.indexOf("Kn1Data(24)"), names.indexOf("Kn2Data(46)") + 18);
    // Every box takes part once; those under the combos come after the others.
    EXPECT_EQ(order.size(), QSet<QWidget *>(order.begin(), order.end()).size());
    int boxes = 0;
    for (const QString &array : Data_Box_Arrays)
        for (int i = 0; i < Data_Box_Count(array); ++i)
            boxes += order.count(Box(array, i));
    EXPECT_EQ(boxes, 97);
    EXPECT_GT(names.indexOf("Kn2Data(9)"), names.indexOf("Kn1Data(24)"));
    EXPECT_GT(names.indexOf("Kn3Data(5)"), names.indexOf("Kn1Data(24)"));

    // Tab walks the same way.
    Open();
    Focus(Box("Kn2Data", 29));
    QTest::keyClick(Focused(), Qt::Key_Tab);
    EXPECT_EQ(Focused(), Box("Kn3Data", 0)->editor());
    Focus(Box("Kn3Data", 4));
    QTest::keyClick(Focused(), Qt::Key_Tab);
    EXPECT_EQ(Focused(), form_->Combo1(0));
    QTest::keyClick(Focused(), Qt::Key_Tab);
    EXPECT_EQ(Focused(), Box("Kn3Data", 6)->editor());
}

// --- Choices ---------------------------------------------------------------------------

TEST_F(FieldRulesTest, CombosFillTheBoxesBehindThem)
{
    Open();
    QComboBox *economy = form_->Combo5(0);
    const int item = economy->findText(QStringLiteral("120. 集体企业"));
    ASSERT_GT(item, 0);
    economy->setCurrentIndex(item);
    EXPECT_EQ(Box("Kn2Data", 9)->text(), QStringLiteral("集体企业"));
    EXPECT_EQ(Box("Kn2Data", 10)->text(), QStringLiteral("120"));
    EXPECT_TRUE(Toolbar_Button_Enabled(QStringLiteral("SAVE")));
    economy->setCurrentIndex(0);  // the empty first item
    EXPECT_EQ(Box("Kn2Data", 9)->text(), QString());
    EXPECT_EQ(Box("Kn2Data", 10)->text(), QString());

    QComboBox *shape = form_->Combo5(1);
    shape->setCurrentIndex(shape->findText(QStringLiteral("似层状")));
    EXPECT_EQ(Box("Kn2Data", 33)->text(), QStringLiteral("似层状"));
    QComboBox *reason = form_->Combo1(0);
    reason->setCurrentIndex(reason->findText(QStringLiteral("采矿权延续")));
    EXPECT_EQ(Box("Kn3Data", 5)->text(), QStringLiteral("采矿权延续"));

    // Choosing the item shown again, as a user does, runs the rule again.
    Box("Kn3Data", 5)->setText(QStringLiteral("x"));
    emit reason->activated(reason->currentIndex());
    EXPECT_EQ(Box("Kn3Data", 5)->text(), QStringLiteral("采矿权延续"));

    // Loading a registration selects its stored item, whose rule fills
    // the name the row lacks.
    DB_Conn->Execute(QStringLiteral("UPDATE 停办 SET 经济类型码 = 120 WHERE 登记号 = ?"), {Seventh});
    Open(Seventh);
    EXPECT_EQ(economy->currentIndex(), item);
    EXPECT_EQ(Box("Kn2Data", 9)->text(), QStringLiteral("集体企业"));
    EXPECT_EQ(Box("Kn2Data", 10)->text(), QStringLiteral("120"));
}

// A stored value that no item of its list holds (a code or a name of an
// older list or of another installation) selects no item: the combo shows
// the stored text of the box it lies over, which keeps it, instead of an
// empty choice or another item that merely contains its digits.
TEST_F(FieldRulesTest, AStoredValueNoItemHoldsShowsInItsCombo)
{
    DB_Conn->Execute(QStringLiteral("UPDATE 停办 SET 经济类型码 = 30, 经济类型 = '私营经济', 主矿体形态 = '不明' "
                                    "WHERE 登记号 = ?"),
                     {Seventh});
    DB_Conn->Execute(QStringLiteral("INSERT INTO 报告 (登记号, 提交评审原因) VALUES (?, '其它原因')"), {Seventh});
    Open(Seventh);
    const struct {
        QComboBox *combo;
        Text_Box *box;
        QString shown;
    } cases[] = {
        {form_->Combo5(0), Box("Kn2Data", 9), "私营经济"},
        {form_->Combo5(1), Box("Kn2Data", 33), "不明"},
        {form_->Combo1(0), Box("Kn3Data", 5), "其它原因"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        EXPECT_EQ(c.combo->currentIndex(), -1);
        EXPECT_EQ(c.box->text(), c.shown);
        EXPECT_EQ(c.combo->placeholderText(), c.shown);
    }
    EXPECT_EQ(Box("Kn2Data", 10)->text(), QStringLiteral("30"));

    // An item chosen shows itself; another registration without values
    // shows empty combos.
    QComboBox *reason = form_->Combo1(0);
    reason->setCurrentIndex(reason->findText(QStringLiteral("采矿权延续")));
    EXPECT_EQ(reason->currentText(), QStringLiteral("采矿权延续"));
    Open(First);
    for (const auto &c : cases) {
        EXPECT_EQ(c.combo->currentIndex(), -1);
        EXPECT_EQ(c.combo->placeholderText(), QString());
    }
}

// A box under a combo that no item holds, emptied by the program (a fill),
// leaves the combo showing no item, not its first one.
TEST_F(FieldRulesTest, AComboWithoutItemStaysSoWhenItsBoxIsEmptied)
{
    DB_Conn->Execute(QStringLiteral("UPDATE 停办 SET 经济类型 = '私营经济', 主矿体形态 = '不明' WHERE 登记号 = ?"),
                     {Seventh});
    Open(Seventh);
    for (const auto &[combo, box] : {std::pair{form_->Combo5(0), Box("Kn2Data", 9)},
                                     std::pair{form_->Combo5(1), Box("Kn2Data", 33)}}) {
        ASSERT_EQ(combo->currentIndex(), -1);
        ASSERT_FALSE(box->text().isEmpty());
        box->setText(QString());
        EXPECT_EQ(combo->currentIndex(), -1);
        EXPECT_EQ(combo->currentText(), QString());
        EXPECT_EQ(box->text(), QString());
    }
}

TEST_F(FieldRulesTest, CheckBoxGroupsKeepOneChoiceAndWriteItsStoredText)
{
    Open();
    form_->Select_Page(1);
    QCheckBox *expired = form_->Check11(0);
    QCheckBox *other = form_->Check11(6);
    expired->click();
    EXPECT_EQ(Box("Kn2Data", 27)->text(), QStringLiteral("有效期满"));
    EXPECT_TRUE(Toolbar_Button_Enabled(QStringLiteral("SAVE")));
    form_->Check11(1)->click();
    EXPECT_EQ(Box("Kn2Data", 27)->text(), QStringLiteral("矿产品无销路"));  // the stored text, not the caption
    other->click();
    EXPECT_EQ(Box("Kn2Data", 27)->text(), QStringLiteral("其它"));
    int ticked = 0;
    for (int i = 0; i < form_->Check11_Count(); ++i)
        ticked += form_->Check11(i)->isChecked();
    EXPECT_EQ(ticked, 1);
    EXPECT_TRUE(other->isChecked());
    other->click();
    EXPECT_EQ(Box("Kn2Data", 27)->text(), QString());

    form_->Check12(2)->click();
    EXPECT_EQ(Box("Kn2Data", 28)->text(), QStringLiteral("露天～地下开采"));
    QTest::mouseClick(form_->Check12(0), Qt::LeftButton, {}, form_->Check12(0)->rect().center());
    EXPECT_TRUE(form_->Check12(0)->isChecked());
    EXPECT_FALSE(form_->Check12(2)->isChecked());
    EXPECT_EQ(Box("Kn2Data", 28)->text(), QStringLiteral("露天开采"));
    EXPECT_EQ(Box("Kn2Data", 27)->text(), QString());  // the other group is untouched
}

// --- The reserves editor -----------------------------------------------------------------

TEST_F(FieldRulesTest, TheReservesEditorRefreshesTheSummaryOfTheRegistrationItEdited)
{
    // The summary of the opened registration has a row; the number typed
    // into the number box has none.
    Clear_NewTab_Steps();
    delete form_;
    Attach_Field_Rules();
    Attach_Summary_Table();
    Attach_Reserves_Editor();
    form_ = NewTab_Instance();
    form_->show();
    Get_Data_All();
    DB_Conn->Execute(
        QStringLiteral("INSERT INTO 质量 (登记号, 矿产代码, 统计对象, 矿石类型, 矿石品级, 组分名, 组分值, "
                       "组分单位, 均值标识, 显示序号) VALUES (?, 22001, 0, '0', '0', 'Cu', 1.2, '%', 0, 101)"),
        {First});
    Open(First);
    const int rows = form_->TBFLEX(0)->rowCount();
    ASSERT_GT(rows, 0);
    form_->Kn1Data(0)->setText(QStringLiteral("3620102") + Yy + QStringLiteral("2555"));
    MsgBox_Test::Clear();
    Init_Zycl_Flex(*form_);
    ASSERT_EQ(form_->TBFLEX(0)->rowCount(), 0);

    QString edited;
    When_Modal<FrmEdit>([&edited](FrmEdit *dialog) {
        edited = dialog->DJH();
        dialog->Command2_Click(1);
    });
    form_->Select_Page(3);
    ASSERT_TRUE(form_->Command2()->isEnabled());
    form_->Command2()->click();
    EXPECT_EQ(edited, First);
    EXPECT_EQ(form_->TBFLEX(0)->rowCount(), rows);
}
