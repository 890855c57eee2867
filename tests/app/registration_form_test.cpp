// The registration form as a clerk uses it, in the program's own windows:
// a stored value no control of the form holds is shown and goes back as it
// was stored; the pre-fill from an occupation registration asks before it
// replaces unsaved edits and stores what is left empty as a typed
// registration does; the status bar counts the registrations listed.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <functional>

#include "app/program_fixture.h"
#include "app/program_parts.h"
#include "coordinates/area_flex.h"
#include "form/page_picture.h"
#include "form/text_box.h"
#include "records/frm_yyzy.h"
#include "records/registration_list.h"
#include "support/grid_input.h"

namespace {

const QString Question = QStringLiteral("[停办矿产资源储量登记书]已经发生改变,保存吗?");
const QString Zy = QStringLiteral("2110101082005");  // an occupation registration

// Every column of a registration's row as stored: storage class and value.
QStringList Row_Bytes(const QString &table, const QString &djh)
{
    QStringList columns;
    for (Recordset r = DB_Conn->Query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table}); !r.Eof();
         r.Move_Next())
        columns << r.Value(0).toString();
    QStringList parts;
    for (const QString &c : columns)
        parts << QStringLiteral("'%1=' || typeof(\"%1\") || ':' || quote(\"%1\")").arg(c);
    QStringList out;
    Recordset r =
        DB_Conn->Query(QStringLiteral("SELECT %1 FROM \"%2\" WHERE 登记号 = ?").arg(parts.join(','), table), {djh});
    if (!r.Eof())
        for (int i = 0; i < r.Field_Count(); ++i)
            out << r.Value(i).toString();
    return out;
}

class RegistrationForm : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        main_ = Start_Program();
        ASSERT_NE(main_, nullptr);
    }
    // Opens the form window on the registration `djh` ("..." for a new one)
    // chosen with the mouse in the number list.
    void Open_Form(const QString &djh)
    {
        main_->Toolbar_ButtonClick(QStringLiteral("NEW"));
        QApplication::processEvents();
        form_ = NewTab_If_Loaded();
        ASSERT_NE(form_, nullptr);
        main_->activateWindow();
        QApplication::setActiveWindow(main_);
        QApplication::processEvents();
        Open(djh);
    }
    void Open(const QString &djh)
    {
        QTreeWidgetItem *node = Node(List(), djh);
        ASSERT_NE(node, nullptr) << djh.toStdString();
        Choose(List(), node);
        ASSERT_EQ(form_->Kn1Data(0)->text(), djh == New_Record_Node_Text() ? QString() : djh);
        MsgBox_Test::Begin();
    }
    QTreeWidget *List() const { return form_->TvmDataList(); }
    void Show_Page(int page)
    {
        QTabBar *tabs = form_->Tab1();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
        QApplication::processEvents();
    }
    void Click(QWidget *w)
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        QApplication::processEvents();
    }
    // Types into a box at the end of its text: Latin characters with the
    // keyboard, Chinese through the input method.
    void Type(Text_Box *box, const QString &text)
    {
        box->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(box->editor(), Qt::Key_End);
        for (const QChar ch : text) {
            if (ch.unicode() < 128) {
                QTest::keyClicks(box->editor(), QString(ch));
            } else {
                QInputMethodEvent typed;
                typed.setCommitString(QString(ch));
                QApplication::sendEvent(box->editor(), &typed);
            }
        }
        QApplication::processEvents();
    }
    // SAVE on the toolbar; no statistics database is set, which the check
    // asks about first.
    void Save()
    {
        MsgBox_Test::Queue(vbYes);
        main_->Toolbar_ButtonClick(QStringLiteral("SAVE"));
        QApplication::processEvents();
        ASSERT_FALSE(main_->Button_Enabled(QStringLiteral("SAVE"))) << Shown_Texts().join('\n').toStdString();
    }
    static QStringList Shown_Texts()
    {
        QStringList texts;
        for (const auto &shown : MsgBox_Test::Shown())
            texts << shown.text;
        return texts;
    }
    QLabel *Group_Value(const char *name) const { return form_->findChild<QLabel *>(QString::fromLatin1(name)); }

    TabMain *main_ = nullptr;
    NewTab *form_ = nullptr;
};

}  // namespace

// ---------------------------------------------------------------------------
// Stored values no control holds.

// 停办原因 and 开采方式 as other installations leave them, in no check box
// of their group.
class StoredGroupValues : public RegistrationForm {
protected:
    void SetUp() override
    {
        RegistrationForm::SetUp();
        DB_Conn->Execute(
            QStringLiteral("INSERT INTO 登记 (登记号, 填表人, 填表日期) VALUES (?, '张三', '2008年5月1日')"), {Djh});
        DB_Conn->Execute(
            QStringLiteral("INSERT INTO 停办 (登记号, 采矿权人, 行政区代码, 通讯地址, 剥离系数, 停办原因, "
                           "开采方式, 截止日期) VALUES (?, '某公司', 110101, '东城', 2.5, '另有原因', '不明', "
                           "'2007年12月')"),
            {Djh});
        DB_Conn->Execute(QStringLiteral("INSERT INTO 报告 (登记号, 报告名称) VALUES (?, '核实报告')"), {Djh});
        DB_Conn->Execute(QStringLiteral("INSERT INTO 坐标 (登记号, 矿权面积) VALUES (?, 1.25)"), {Djh});
        Open_Form(Djh);
        Show_Page(1);
    }
    // Ticks a box of each group with the mouse and unticks it again.
    void Tick_And_Untick()
    {
        for (QCheckBox *box : {form_->Check11(6), form_->Check12(0)}) {
            Click(box);
            EXPECT_TRUE(box->isChecked());
            Click(box);
            EXPECT_FALSE(box->isChecked());
        }
    }
    QString Stored_Reason() const
    {
        return DB_Conn->Scalar(QStringLiteral("SELECT 停办原因 FROM 停办 WHERE 登记号 = ?"), {Djh}).toString();
    }

    static inline const QString Djh = QStringLiteral("3110101082001");
    static inline const QStringList Tables = {"登记", "停办", "报告", "坐标"};
};

// A box ticked and unticked again gives the group back its stored value:
// a save for an unrelated edit writes the rows back byte for byte, the
// edited column alone changed.
TEST_F(StoredGroupValues, ATickUndoneLeavesThemAsStored)
{
    QList<QStringList> before;
    for (const QString &t : Tables)
        before << Row_Bytes(t, Djh);
    Tick_And_Untick();
    EXPECT_EQ(form_->Kn2Data(27)->text(), QStringLiteral("另有原因"));
    EXPECT_EQ(form_->Kn2Data(28)->text(), QStringLiteral("不明"));
    Type(form_->Kn2Data(3), QStringLiteral("1号"));
    Save();
    before[1].replaceInStrings(QStringLiteral("通讯地址=text:'东城'"), QStringLiteral("通讯地址=text:'东城1号'"));
    for (int i = 0; i < Tables.size(); ++i)
        EXPECT_EQ(Row_Bytes(Tables[i], Djh), before[i]) << Tables[i].toStdString();

    // A box ticked and saved replaces the stored value.
    Click(form_->Check11(0));
    Save();
    EXPECT_EQ(Stored_Reason(), QStringLiteral("有效期满"));
}

// Both values show in grey in their group, as the combos show a value their
// list lacks; a ticked box shows the choice instead.
TEST_F(StoredGroupValues, TheyShowInTheirGroups)
{
    QLabel *reason = Group_Value("Check11_Value");
    QLabel *method = Group_Value("Check12_Value");
    ASSERT_NE(reason, nullptr);
    ASSERT_NE(method, nullptr);
    const auto shows = [](QLabel *value, const QString &text) {
        EXPECT_TRUE(value->isVisible()) << text.toStdString();
        EXPECT_EQ(value->text(), text);
    };
    shows(reason, QStringLiteral("另有原因"));
    shows(method, QStringLiteral("不明"));
    // On the page of the groups, clear of every box and caption.
    const auto global = [](const QWidget *w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
    for (QLabel *value : {reason, method}) {
        EXPECT_TRUE(form_->KNPIC(1)->isAncestorOf(value));
        for (const QWidget *other : form_->KNPIC(1)->findChildren<QWidget *>())
            if (other != value && other->isVisible() && !other->isAncestorOf(value)
                && (qobject_cast<const QCheckBox *>(other) || qobject_cast<const QLabel *>(other)
                    || qobject_cast<const QLineEdit *>(other))) {
                EXPECT_FALSE(global(value).intersects(global(other)))
                    << value->text().toStdString() << " over " << other->objectName().toStdString();
            }
    }

    Click(form_->Check11(6));
    EXPECT_FALSE(reason->isVisible());
    shows(method, QStringLiteral("不明"));
    Click(form_->Check11(6));
    shows(reason, QStringLiteral("另有原因"));

    // Shown again after a save, and gone once a box holds the value.
    Type(form_->Kn2Data(3), QStringLiteral("1"));
    Save();
    shows(reason, QStringLiteral("另有原因"));
    Click(form_->Check11(0));
    Save();
    EXPECT_TRUE(form_->Check11(0)->isChecked());
    EXPECT_FALSE(reason->isVisible());
    // Another registration without them shows none.
    Open(New_Record_Node_Text());
    EXPECT_FALSE(reason->isVisible());
    EXPECT_FALSE(method->isVisible());
}

// Dates in the shapes other installations and spreadsheets store show their
// year, month and day; untouched, they go back as stored.
TEST_F(RegistrationForm, EveryDateShapeShowsItsParts)
{
    const QString djh = QStringLiteral("3110101082001");
    DB_Conn->Execute(
        QStringLiteral("INSERT INTO 登记 (登记号, 填表日期, 核实日期) VALUES (?, '2024.3.15', '2006-04-09')"), {djh});
    DB_Conn->Execute(QStringLiteral("INSERT INTO 停办 (登记号, 行政区代码, 投产日期, 停办日期, 截止日期) "
                                    "VALUES (?, 110101, '1998/5/1', '2023-06-30 00:00:00', '2019.12.01')"),
                     {djh});
    const QStringList before = Row_Bytes(QStringLiteral("登记"), djh) + Row_Bytes(QStringLiteral("停办"), djh);

    Open_Form(djh);
    const struct {
        Text_Box *year;
        Text_Box *month;
        Text_Box *day;
        const char *shown;
    } dates[] = {
        {form_->Kn1Data(3), form_->Kn1Data(4), form_->Kn1Data(5), "2024 3 15"},
        {form_->Kn1Data(10), form_->Kn1Data(11), form_->Kn1Data(12), "2006 4 9"},
        {form_->Kn2Data(21), form_->Kn2Data(22), form_->Kn2Data(23), "1998 5 1"},
        {form_->Kn2Data(24), form_->Kn2Data(25), form_->Kn2Data(26), "2023 6 30"},
        {form_->Kn2Data(42), form_->Kn2Data(43), form_->Kn2Data(44), "2019 12 1"},
    };
    for (const auto &d : dates)
        EXPECT_EQ(QStringList({d.year->text(), d.month->text(), d.day->text()}).join(' '), QString::fromUtf8(d.shown));

    Show_Page(1);
    Type(form_->Kn2Data(3), QStringLiteral("东城"));
    Save();
    QStringList after = Row_Bytes(QStringLiteral("登记"), djh) + Row_Bytes(QStringLiteral("停办"), djh);
    after.replaceInStrings(QStringLiteral("通讯地址=text:'东城'"), QStringLiteral("通讯地址=null:NULL"));
    EXPECT_EQ(after, before);
}

// ---------------------------------------------------------------------------
// The pre-fill from an occupation registration.

namespace {

class Prefill : public RegistrationForm {
protected:
    void SetUp() override
    {
        RegistrationForm::SetUp();
        DB_Conn->Execute(QStringLiteral("INSERT INTO 登记 (登记号, 填表人) VALUES (?, '张三')"), {Zy});
        DB_Conn->Execute(QStringLiteral("INSERT INTO 占用 (登记号, 采矿权人, 行政区代码, 开采方式, 截止日期) "
                                        "VALUES (?, '占用权人', 110101, '地下开采', '2007年12月31日')"),
                         {Zy});
        DB_Conn->Execute(QStringLiteral("INSERT INTO 报告 (登记号, 报告名称) VALUES (?, '核实报告')"), {Zy});
    }
    // 引入 on the toolbar; the occupation registration is picked with
    // "引  用". `answer` is queued for a question about unsaved edits. True
    // when the dialog was still open after the pick.
    bool Prefill_From_Toolbar(int answer = 0)
    {
        bool open = false;
        QTimer::singleShot(0, [&open] {
            auto *d = dynamic_cast<Frm_Yyzy *>(QApplication::activeModalWidget());
            if (!d)
                return;
            d->ListView1()->setCurrentItem(d->ListView1()->topLevelItem(0));
            QTest::mouseClick(d->Command1(0), Qt::LeftButton);
            open = d->isVisible();
            if (open)
                d->reject();
        });
        if (answer)
            MsgBox_Test::Queue(answer);
        main_->Toolbar_ButtonClick(QStringLiteral("INSERT"));
        QApplication::processEvents();
        return open;
    }
};

struct Leave_Case {
    const char *name;
    int answer;
    bool filled;       // the pre-fill replaced the edits
    bool editsStored;  // the edits were saved first
};

class PrefillOverEdits : public Prefill, public ::testing::WithParamInterface<Leave_Case> {};

}  // namespace

// With unsaved edits on screen the pre-fill asks first, as every command
// that replaces them: 是 saves them, 否 drops them, 取消 keeps them on the
// form and fills nothing.
TEST_P(PrefillOverEdits, AsksBeforeItReplacesThem)
{
    const Leave_Case &c = GetParam();
    const QString djh = QStringLiteral("3110101082001");
    DB_Conn->Execute(QStringLiteral("INSERT INTO 登记 (登记号) VALUES (?)"), {djh});
    DB_Conn->Execute(QStringLiteral("INSERT INTO 停办 (登记号, 采矿权人, 行政区代码) VALUES (?, '原权人', 110101)"),
                     {djh});
    Open_Form(djh);
    Show_Page(1);
    Type(form_->Kn2Data(0), QStringLiteral("新"));
    ASSERT_TRUE(main_->Button_Enabled(QStringLiteral("SAVE")));

    const bool stillOpen = Prefill_From_Toolbar(c.answer);
    EXPECT_EQ(Shown_Texts().mid(0, 1), QStringList{Question});
    EXPECT_EQ(stillOpen, !c.filled);
    EXPECT_EQ(form_->Kn2Data(0)->text(), c.filled ? QStringLiteral("占用权人") : QStringLiteral("原权人新"));
    EXPECT_EQ(form_->Kn1Data(0)->text(), djh);
    EXPECT_TRUE(main_->Button_Enabled(QStringLiteral("SAVE")));
    EXPECT_EQ(DB_Conn->Scalar(QStringLiteral("SELECT 采矿权人 FROM 停办 WHERE 登记号 = ?"), {djh}).toString(),
              c.editsStored ? QStringLiteral("原权人新") : QStringLiteral("原权人"));
}

INSTANTIATE_TEST_SUITE_P(Answers, PrefillOverEdits,
                         ::testing::Values(Leave_Case{"Cancel", vbCancel, false, false},
                                           Leave_Case{"No", vbNo, true, false}, Leave_Case{"Yes", vbYes, true, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// A value typed into a corner-point cell, its editor still open, is an
// unsaved edit too: 取消 keeps it in its cell and fills nothing.
TEST_F(Prefill, AValueStillInAGridCellEditorIsAskedAbout)
{
    const QString djh = QStringLiteral("3110101082001");
    const QString coords = QStringLiteral("1,3,1,116.3025,39.5810,2,116.3140,39.5810,3,116.3140,39.5705,850,420,,1,");
    DB_Conn->Execute(QStringLiteral("INSERT INTO 登记 (登记号) VALUES (?)"), {djh});
    DB_Conn->Execute(QStringLiteral("INSERT INTO 停办 (登记号, 采矿权人, 行政区代码) VALUES (?, '原权人', 110101)"),
                     {djh});
    DB_Conn->Execute(QStringLiteral("INSERT INTO 坐标 (登记号, 矿权坐标) VALUES (?, ?)"), {djh, coords});
    Open_Form(djh);
    Show_Page(2);
    Click_Cell(form_->Area_Grid(0), 1, 2);
    Type_To_Focus(QStringLiteral("117.1"));
    ASSERT_TRUE(form_->Area_Grid(0)->Editor_Shown());

    EXPECT_TRUE(Prefill_From_Toolbar(vbCancel));
    EXPECT_EQ(Shown_Texts(), QStringList{Question});
    EXPECT_EQ(form_->Area_Grid(0)->TextMatrix(1, 2), QStringLiteral("117.1"));
    EXPECT_EQ(form_->Kn2Data(0)->text(), QStringLiteral("原权人"));
    EXPECT_EQ(DB_Conn->Scalar(QStringLiteral("SELECT 矿权坐标 FROM 坐标 WHERE 登记号 = ?"), {djh}).toString(), coords);
}

// Without edits nothing is asked.
TEST_F(Prefill, WithoutEditsNothingIsAsked)
{
    Open_Form(New_Record_Node_Text());
    EXPECT_FALSE(Prefill_From_Toolbar());
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
    EXPECT_EQ(form_->Kn2Data(0)->text(), QStringLiteral("占用权人"));
}

// What the user leaves empty is stored alike, whether the registration was
// typed from the start or begun from an occupation registration (the columns
// 占用 lacks included: an empty text box stores the empty text, an empty
// number box Null, either way).
TEST_F(Prefill, WhatIsLeftEmptyIsStoredAsInATypedRegistration)
{
    // Typed: the region code (which builds the number) and the holder.
    Open_Form(New_Record_Node_Text());
    Type(form_->Kn2Data(1), QStringLiteral("110102"));
    const QString typed = form_->Kn1Data(0)->text();
    ASSERT_EQ(typed.size(), 13);
    Show_Page(1);
    Type(form_->Kn2Data(0), QStringLiteral("权人"));
    Save();

    // Pre-filled: the region code typed again builds the number.
    Open(New_Record_Node_Text());
    EXPECT_FALSE(Prefill_From_Toolbar());
    Show_Page(0);
    form_->Kn2Data(1)->editor()->setFocus();
    QTest::keyClick(form_->Kn2Data(1)->editor(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form_->Kn2Data(1)->editor(), QStringLiteral("110102"));
    const QString prefilled = form_->Kn1Data(0)->text();
    ASSERT_EQ(prefilled.size(), 13);
    ASSERT_NE(prefilled, typed);
    Save();

    // Column by column, storage class and value: the columns left empty in
    // both (the five 占用 lacks among them) alike, those the pre-fill or the
    // typing filled as they were filled.
    const QStringList a = Row_Bytes(QStringLiteral("停办"), typed);
    const QStringList b = Row_Bytes(QStringLiteral("停办"), prefilled);
    ASSERT_EQ(a.size(), b.size());
    const QStringList filled = {"登记号", "采矿权人", "开采方式", "截止日期"};
    for (int i = 0; i < a.size(); ++i)
        if (!filled.contains(a[i].section('=', 0, 0))) {
            EXPECT_EQ(b[i], a[i]);
        }
    EXPECT_EQ(DB_Conn->Scalar(QStringLiteral("SELECT 开采方式 FROM 停办 WHERE 登记号 = ?"), {prefilled}).toString(),
              QStringLiteral("地下开采"));
}

// ---------------------------------------------------------------------------
// The status bar's count.

namespace {

struct Count_Case {
    const char *name;
    QString mode;
    QString shown;  // the registration chosen before the mode; empty: a new one
    int count;
};

class StatusCount : public RegistrationForm, public ::testing::WithParamInterface<Count_Case> {};

}  // namespace

// "共有N个项目" is the number of registrations the navigator lists, in every
// mode: no "..." node, mining area or mine is counted, and an empty list
// counts none.
TEST_P(StatusCount, CountsTheRegistrationsListed)
{
    const Count_Case &c = GetParam();
    // Eight registrations: five of county 110101 (three of them in one mine,
    // two in another), three of 110102 in a third mine.
    for (int i = 1; i <= 8; ++i) {
        const QString djh = QStringLiteral("31101") + (i <= 5 ? "01" : "02") + QStringLiteral("082")
                            + QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        DB_Conn->Execute(QStringLiteral("INSERT INTO 登记 (登记号) VALUES (?)"), {djh});
        DB_Conn->Execute(
            QStringLiteral("INSERT INTO 停办 (登记号, 行政区代码, 矿区编号, 矿区名称, 所属矿山编号, 矿山名称) "
                           "VALUES (?, ?, 'K01', '甲矿区', ?, '矿')"),
            {djh, i <= 5 ? 110101 : 110102,
             i <= 3   ? 1
             : i <= 5 ? 2
                      : 3});
    }
    Open_Form(c.shown.isEmpty() ? New_Record_Node_Text() : c.shown);
    QComboBox *mode = form_->cobNavigate();
    mode->setCurrentIndex(mode->findText(c.mode));
    emit mode->activated(mode->currentIndex());
    QApplication::processEvents();
    EXPECT_EQ(main_->Panel_Text(3), QStringLiteral("共有%1个项目").arg(c.count));
}

// A county clicked in the region tree counts the registrations of its list.
TEST_F(RegistrationForm, ACountyClickedInTheRegionTreeIsCounted)
{
    for (const auto &[djh, region] :
         {std::pair{"3110101082001", 110101}, {"3110101082002", 110101}, {"3110102082003", 110102}}) {
        DB_Conn->Execute(QStringLiteral("INSERT INTO 登记 (登记号) VALUES (?)"), {QString::fromLatin1(djh)});
        DB_Conn->Execute(QStringLiteral("INSERT INTO 停办 (登记号, 行政区代码) VALUES (?, ?)"),
                         {QString::fromLatin1(djh), region});
    }
    Open_Form(QStringLiteral("3110101082001"));
    QComboBox *mode = form_->cobNavigate();
    mode->setCurrentIndex(mode->findText(QStringLiteral("行政区-->登记号")));
    emit mode->activated(mode->currentIndex());
    QApplication::processEvents();
    ASSERT_EQ(main_->Panel_Text(3), QStringLiteral("共有2个项目"));

    QTreeWidget *regions = form_->TvDataList();
    QTreeWidgetItem *county = nullptr;
    for (QTreeWidgetItemIterator it(regions); *it; ++it)
        if ((*it)->data(0, Node_Key_Role).toString() == QLatin1String("C110102"))
            county = *it;
    ASSERT_NE(county, nullptr);
    Choose(regions, county);
    EXPECT_EQ(List()->topLevelItemCount(), 1);
    EXPECT_EQ(main_->Panel_Text(3), QStringLiteral("共有1个项目"));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, StatusCount,
    ::testing::Values(Count_Case{"Numbers", QStringLiteral("登记号"), QStringLiteral("3110101082001"), 8},
                      Count_Case{"NumbersOfARegion", QStringLiteral("行政区-->登记号"), QStringLiteral("3110102082006"),
                                 3},
                      Count_Case{"NumbersOfNoRegion", QStringLiteral("行政区-->登记号"), QString(), 0},
                      Count_Case{"MinesOfARegion", QStringLiteral("行政区-->矿山"), QStringLiteral("3110101082001"), 5},
                      Count_Case{"AllMines", QStringLiteral("矿山-->登记号"), QStringLiteral("3110101082001"), 8}),
    [](const auto &info) { return std::string(info.param.name); });

// The first page with both values shown, for a look (SCREENSHOT_DIR).
TEST_F(StoredGroupValues, Picture)
{
    const QString dir = qEnvironmentVariable("SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "SCREENSHOT_DIR not set";
    QDir().mkpath(dir);
    ASSERT_TRUE(form_->KNPIC(1)->grab().save(dir + QStringLiteral("/stored-group-values.png")));
}
