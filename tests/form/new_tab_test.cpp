// The form window: loading, layout, splitter limits, scroll-bar rules, page
// tabs, the wheel and closing with unsaved changes.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidget>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <functional>

#include "form/control_desc.h"
#include "form/form_globals.h"
#include "form/form_host.h"
#include "form/new_tab.h"
#include "form/page_picture.h"
#include "form/scroll_bar.h"
#include "form/sketch_areas.h"
#include "form/sketch_options.h"
#include "form/text_box.h"
#include "form/wheel_hook.h"
#include "platform/msgbox.h"
#include "platform/twips.h"

namespace {

// Plays the main window for the form. A test sets the answers the form will get and reads from the
// counters what the form called.
struct Fake_Host : Form_Host {
    // True stands for unsaved changes and makes closing ask; saveResult then decides whether
    // answering yes lets the window close.
    bool saveEnabled = false;
    bool saveResult = true;
    bool more = false;
    // In twips. They matter when the form is sized as a child window and stay 0 in the tests that
    // show it on its own.
    int mainHeight = 0, statusHeight = 0, toolbarHeight = 0;
    int saves = 0, loaded = 0, activated = 0, unloaded = 0;

    bool Save_Enabled() override { return saveEnabled; }
    bool Run_Save() override
    {
        // Counted before the result is given, so a refused save shows up as one call too.
        ++saves;
        return saveResult;
    }
    int Main_Height() override { return mainHeight; }
    int Status_Bar_Height() override { return statusHeight; }
    int Toolbar_Height() override { return toolbarHeight; }
    void Form_Loaded() override { ++loaded; }
    void Form_Activated() override { ++activated; }
    void Form_Unloaded() override { ++unloaded; }
    // Tells the form at closing whether other child windows remain, in which case NewTab_Loaded
    // keeps its 1.
    bool More_Child_Forms() override { return more; }
};

// A closed window is forgotten at once but deleted later. Tests call this when they need the old
// window really gone.
void Flush_Deletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

class FormWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        Reset_Form_Globals();
        Clear_NewTab_Steps();
        // The host is in place before any window loads, since loading already reports to it.
        Set_Form_Host(&host);
    }
    void TearDown() override
    {
        // A test that stopped early may have left unsaved changes switched on; the close below
        // would then ask, and could be refused.
        host.saveEnabled = false;
        if (NewTab *f = NewTab_If_Loaded())
            f->close();
        Flush_Deletes();
        // Taken away after the window has gone, because unloading still calls the host, and before
        // the host member itself is destroyed.
        Set_Form_Host(nullptr);
        Clear_NewTab_Steps();
        Reset_Form_Globals();
    }
    // The window on its own, `w` × `h` twips.
    NewTab *Open(int w = 11175, int h = 9000)
    {
        // At 15 twips to the pixel the default size is 745 × 600 pixels. The events are processed
        // after show so that the layout has run by the time the window is handed back.
        NewTab *f = NewTab_Instance();
        f->resize(Px(w), Px(h));
        f->show();
        QApplication::processEvents();
        return f;
    }
    Fake_Host host;
};

}  // namespace

// --- Loading -------------------------------------------------------------------

TEST_F(FormWindow, LoadingRunsItsStepsInOrder)
{
    // The steps write into these locals by reference, and the test closes the window itself while
    // they still exist.
    QStringList steps;
    int modeChanges = 0;
    const std::pair<NewTab_Step, const char *> named[] = {
        {NewTab_Step::Created, "Created"},         {NewTab_Step::Loading, "Loading"},
        {NewTab_Step::Init_Flex, "Init_Flex"},     {NewTab_Step::Init_Zycl_Flex, "Init_Zycl_Flex"},
        {NewTab_Step::Load_Combos, "Load_Combos"}, {NewTab_Step::Navigator, "Navigator"},
        {NewTab_Step::Activated, "Activated"},     {NewTab_Step::Unloaded, "Unloaded"}};
    // The name is copied into the step, which runs long after the loop variable has gone.
    // Activated is registered as well, but the list expected below does not contain it for a
    // window shown on its own.
    for (const auto &[step, name] : named)
        Add_NewTab_Step(step, [&steps, name = QString(name)](NewTab &) { steps << name; });
    // Connected at Created, the first step of all, so that changes of the mode during the rest of
    // the loading are counted.
    Add_NewTab_Step(NewTab_Step::Created, [&modeChanges](NewTab &f) {
        QObject::connect(f.cobNavigate(), &QComboBox::currentIndexChanged, [&modeChanges] { ++modeChanges; });
    });
    // Steps run in the middle of loading: by the time of Init_Flex the open flags are set and the
    // first page is chosen, and code hung on this step can rely on both.
    Add_NewTab_Step(NewTab_Step::Init_Flex, [](NewTab &f) {
        EXPECT_TRUE(Form_Open[1]);
        EXPECT_EQ(NewTab_Loaded, 1);
        EXPECT_EQ(f.Cur_Page(), 0);
    });
    // The first mode is already chosen when this step runs, so a step may read the navigator's
    // text.
    Add_NewTab_Step(NewTab_Step::Navigator, [](NewTab &f) { EXPECT_EQ(f.cobNavigate()->currentText(), "登记号"); });

    NewTab *f = Open();
    EXPECT_EQ(steps, QStringList({"Created", "Loading", "Init_Flex", "Init_Zycl_Flex", "Load_Combos", "Navigator"}));
    EXPECT_EQ(modeChanges, 1);  // choosing the first mode runs the navigator's rule once
    EXPECT_EQ(host.loaded, 1);
    EXPECT_TRUE(Wheel_Hooked(f));
    EXPECT_EQ(f->windowTitle(), "停办矿产资源储量登记书");
    EXPECT_EQ(f->Tag(), "(362,3822)-(7843,8036)");
    ASSERT_EQ(f->cobNavigate()->count(), 4);
    EXPECT_EQ(f->cobNavigate()->itemText(3), "矿山-->登记号");
    EXPECT_EQ(f->Command6()->text(), "条 件 查 询");
    ASSERT_EQ(f->Tab1()->count(), 4);
    // Before any scrolling all the pages stand 100 twips in from the corner of the viewport, the
    // hidden ones too. The two widths differ by the page's frame: controls are placed in the inner
    // one.
    for (int p = 0; p < Page_Count; ++p) {
        EXPECT_EQ(f->Tab1()->tabText(p), Page_Info(p).tab_caption);
        EXPECT_EQ(f->Tab1()->tabData(p).toString(), Page_Info(p).tab_key);
        EXPECT_EQ(f->KNPIC(p)->Left(), 100);
        EXPECT_EQ(f->KNPIC(p)->Top(), 100);
        EXPECT_EQ(f->KNPIC(p)->isVisible(), p == 0);
        EXPECT_EQ(f->KNPIC(p)->width(), Px(Page_Width));
        EXPECT_EQ(f->KNPIC(p)->contentsRect().width(), Px(Page_Inner_Width));
    }
    // Asking for the instance again must not load a second window.
    EXPECT_EQ(NewTab_Instance(), f);  // one window

    f->close();
    Flush_Deletes();
    EXPECT_EQ(steps.last(), "Unloaded");
    EXPECT_EQ(NewTab_If_Loaded(), nullptr);
}

TEST(FormGlobals, ResetPutsBackEveryStartValueOfTheForm)
{
    // Each of these is first moved away from its start value, so that the checks below can tell a
    // reset from a value nobody touched.
    NewTab_Loaded = 1;
    Form_Open[1] = true;
    Nav_Refresh = true;
    Draw_Fill = false;
    Draw_Points = Draw_Labels = true;
    Draw_All = false;
    Draw_CL_Only = true;
    Map_Left = 830;
    Map_Top = 4293;
    Map_Right = 7375;
    Map_Bottom = 7565;
    Reset_Form_Globals();
    EXPECT_EQ(NewTab_Loaded, 0);
    EXPECT_FALSE(Form_Open[1]);
    EXPECT_FALSE(Nav_Refresh);
    // These two drawing switches start on, while the others start off.
    EXPECT_TRUE(Draw_Fill && Draw_All);
    EXPECT_FALSE(Draw_Points || Draw_Labels || Draw_KQ_Only || Draw_CL_Only);
    EXPECT_EQ(Map_Left, 0);
    EXPECT_EQ(Map_Top, 0);
    EXPECT_EQ(Map_Right, 0);
    EXPECT_EQ(Map_Bottom, 0);
}

TEST_F(FormWindow, ReopeningRightAfterClosingLoadsAFreshWindow)
{
    NewTab *f = Open();
    f->Kn1Data(1)->setText(QStringLiteral("张三"));
    ASSERT_TRUE(f->close());
    // The close alone clears the current window. The old object still exists at this point and
    // waits for its deletion.
    EXPECT_EQ(NewTab_If_Loaded(), nullptr);  // before the old one is deleted
    NewTab *g = NewTab_Instance();
    // The addresses are sure to differ, because the old window has not been freed and its memory
    // cannot be given to the new one.
    EXPECT_NE(g, f);
    EXPECT_TRUE(g->Kn1Data(1)->text().isEmpty());
    EXPECT_TRUE(Form_Open[1]);
    EXPECT_TRUE(Wheel_Hooked(g));
    Flush_Deletes();
    // The late deletion of the old window must leave the entry of its successor alone; otherwise
    // the new window would be lost to the rest of the program.
    EXPECT_EQ(NewTab_If_Loaded(), g);
}

TEST_F(FormWindow, ControlsCarryTheirDescription)
{
    // Walks the whole description table and compares it with the widgets built from it, so a
    // control added to the table is covered without a new test.
    NewTab *f = Open();
    for (int p = 0; p < Page_Count; ++p)
        for (const Control_Desc &c : Page_Controls(p)) {
            QWidget *w = f->Control(c.name, c.index);
            // Lines and shapes are described in the table but have no widget of their own, and
            // Control gives null for them.
            if (c.kind == Control_Kind::Line || c.kind == Control_Kind::Shape) {
                EXPECT_EQ(w, nullptr);
                continue;
            }
            ASSERT_NE(w, nullptr) << c.Full_Name().toStdString();
            EXPECT_EQ(w->toolTip(), c.tool_tip) << c.Full_Name().toStdString();
            EXPECT_EQ(w->property("tag").toString(), c.tag) << c.Full_Name().toStdString();
            EXPECT_EQ(w->isEnabled(), c.enabled) << c.Full_Name().toStdString();
            // Asked relative to the parent, because isVisible would be false for all the controls
            // on the three pages not shown.
            EXPECT_EQ(w->isVisibleTo(w->parentWidget()), c.visible) << c.Full_Name().toStdString();
            // On its page (the check boxes of page 1 through their frames).
            QWidget *page = w;
            // Climbs until it meets a page or runs out of parents. A control that stands on no
            // page ends with null and fails the comparison.
            while (page && !qobject_cast<Page_Picture *>(page))
                page = page->parentWidget();
            EXPECT_EQ(page, f->KNPIC(p)) << c.Full_Name().toStdString();
        }
    // From here on fixed values are checked, which the table itself cannot vouch for.
    EXPECT_EQ(f->Kn1Data(0)->toolTip(), "登记号");
    EXPECT_EQ(f->Kn2Data(0)->maxLength(), 50);
    EXPECT_TRUE(f->Kn2Data(46)->Multi_Line());
    EXPECT_EQ(f->Check11(1)->property("tag").toString(), "矿产品无销路");
    EXPECT_TRUE(f->Check1(0)->isChecked());
    EXPECT_EQ(f->Frame2(0), f->Check11(0)->parentWidget());
}

// --- Text boxes ------------------------------------------------------------------

// A text set by the program is shown whole and given back as it was set,
// whatever the limit and whatever its line breaks; the limit holds for what
// the user types and pastes.
TEST(TextBox, ShowsProgramTextWholeAndLimitsTyping)
{
    // The limit is below the length of the text in several rows, such as 6 for the seven
    // characters of 1234567, and 0 means no limit.
    struct Case {
        bool multi;
        int limit;
        QString set;
    };
    const Case cases[] = {
        {false, 6, "1234567"},          {false, 4, ".125"},   {false, 0, "abc"}, {true, 0, "a\r\nb"},
        {true, 4, "a\r\nbcd"},          {true, 0, "a\rb\nc"},  // lone CR and LF as imports bring them
        {true, 3, "x\u00a0y\u2029z\n"},                        // characters the editor shows otherwise
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.set.toStdString());
        Text_Box box(c.multi);
        box.setMaxLength(c.limit);
        // Counts the signals: setting a new text must give one, however many steps the editor
        // needs inside, since listeners take each as a change.
        int changes = 0;
        QObject::connect(&box, &Text_Box::textChanged, [&changes] { ++changes; });
        box.setText(c.set);
        EXPECT_EQ(box.text(), c.set);
        EXPECT_EQ(changes, 1);
        // Repeating the text must stay silent, or filling a form with what it already shows would
        // look like an edit.
        box.setText(c.set);
        EXPECT_EQ(changes, 1) << "same text, no change";
        // The limit is applied to input and not to what the box holds, so even 1 cuts nothing off.
        box.setMaxLength(1);
        EXPECT_EQ(box.text(), c.set) << "a new limit leaves the text";
    }
    // A multi-line text the user edits is written with CR LF breaks.
    Text_Box edited(true);
    edited.setText("a\nb");
    edited.show();
    edited.setCursorPosition(4);
    // Until this key the box gives back the lone LF it was set with. The first edit makes the text
    // the user's own, and the break is then read as CR LF.
    QTest::keyClicks(edited.editor(), "c");
    EXPECT_EQ(edited.text(), "a\r\nbc");

    // Typing and pasting stop at the limit, and add nothing to a stored text
    // that is longer already; the user may still shorten it.
    struct Typed {
        bool multi;
        int limit;
        QString set;
        QString keys;   // typed at the end; "^" is Backspace, "<" Left
        QString paste;  // pasted after the keys
        QString text;
    };
    // A character outside the BMP (two UTF-16 units) is left out whole when
    // only one unit of room is left, never cut in half.
    const char32_t outside = 0x20000;
    // Two UTF-16 units in one character. Limits count units, so this string has length 2.
    const QString wide = QString::fromUcs4(&outside, 1);
    const Typed typed[] = {
        {false, 4, "abc", "", wide + wide, "abc"},
        {false, 5, "abc", "", wide + wide, "abc" + wide},
        {false, 4, "abc", "<<<", wide + wide, "abc"},
        {false, 4, "ab", "<<", wide + wide + wide, wide + "ab"},
        {true, 4, "abc", "", wide + wide, "abc"},
        {false, 2, "", "123", "", "12"},
        {false, 4, "12", "", "abcdef", "12ab"},
        {false, 4, "0.125", "9", "", "0.125"},
        {false, 4, "0.125", "^", "", "0.12"},
        {false, 4, "0.125", "^^9", "", "0.19"},
        {false, 4, "0.125", "^", "77", "0.12"},
        {false, 4, "0.125", "<<^", "", "0.25"},
        {true, 3, "", "abcde", "", "abc"},
        {true, 4, "12345", "x", "yz", "12345"},
        {true, 4, "12345", "^^", "xyz", "123x"},
    };
    // Some rows traced. Limit 4 on abc leaves one unit, too little for a two-unit character, so
    // nothing is pasted; with limit 5 one of the two fits. The stored 0.125 has five characters
    // against a limit of 4: the 9 is refused, one Backspace gives 0.12, which is just full, so 77
    // is refused, and two Backspaces make room for the 9 in 0.19. Two steps left and a Backspace
    // remove the 1 and give 0.25.
    for (const Typed &t : typed) {
        SCOPED_TRACE((t.set + QLatin1Char('|') + t.keys + QLatin1Char('|') + t.paste).toStdString());
        Text_Box box(t.multi);
        box.setMaxLength(t.limit);
        box.setText(t.set);
        // Shown and focused so that the keys reach the editor as they would from a user.
        box.show();
        box.setFocus();
        box.setCursorPosition(int(t.set.size()));
        // Sent one at a time, because the two marks stand for keys and not for characters.
        for (QChar k : t.keys) {
            if (k == QLatin1Char('^'))
                QTest::keyClick(box.editor(), Qt::Key_Backspace);
            else if (k == QLatin1Char('<'))
                QTest::keyClick(box.editor(), Qt::Key_Left);
            else
                QTest::keyClicks(box.editor(), QString(k));
        }
        if (!t.paste.isEmpty()) {
            // Goes through the clipboard and Ctrl+V, so the limit is met on the path of a real
            // paste and not through setText, which ignores it.
            QApplication::clipboard()->setText(t.paste);
            QTest::keyClick(box.editor(), Qt::Key_V, Qt::ControlModifier);
        }
        EXPECT_EQ(box.text(), t.text);
    }
}

// A text the box holds already, set again, leaves the box as setting it
// leaves a box: the caret where setting puts it, no selection, nothing the
// user typed left to undo, not modified.
TEST(TextBox, TheSameTextSetAgainLeavesTheBoxAsSettingDoes)
{
    // The things besides the text that a user can notice after a set. The defaulted comparison
    // takes in all the members, so one added here is compared without further work.
    struct State {
        QString text;
        int caret;
        bool selected, undo, redo, modified;
        bool operator==(const State &) const = default;
    };
    // Reads the state from whichever editor the box uses: a single-line box has a line edit, a
    // multi-line one has none and is read through its text edit.
    const auto state = [](Text_Box &box) {
        if (QLineEdit *line = box.lineEdit())
            return State{box.text(),         box.cursorPosition(),    line->hasSelectedText(),
                         line->isUndoAvailable(), line->isRedoAvailable(), line->isModified()};
        QTextEdit *edit = box.textEdit();
        // Setting a text counts as one undo step in the document, so more than one means that
        // something typed is left. The modified flag is not compared for this kind and is given as
        // false.
        return State{box.text(),
                     box.cursorPosition(),
                     edit->textCursor().hasSelection(),
                     edit->document()->availableUndoSteps() > 1,  // setting the text leaves one step
                     edit->document()->isRedoAvailable(),
                     false};
    };
    // What is done to the box before its text is set again.
    const std::function<void(Text_Box &)> befores[] = {
        [](Text_Box &) {},
        [](Text_Box &b) { b.setCursorPosition(2); },
        [](Text_Box &b) {
            // Both branches leave a selection that the second set has to remove. On an empty text
            // there is nothing to select, and the case then equals the untouched one.
            if (b.lineEdit())
                b.lineEdit()->setSelection(1, 2);
            else
                b.textEdit()->selectAll();
        },
        [](Text_Box &b) {
            // The text ends up as it was, so comparing texts alone would find nothing to do; the
            // typing is still in the undo history and must go.
            b.setFocus();
            QTest::keyClicks(b.editor(), "x");
            QTest::keyClick(b.editor(), Qt::Key_Backspace);
            b.clearFocus();
        },
        [](Text_Box &b) {
            // As above, but undone with Ctrl+Z, which leaves a step to redo instead.
            b.setFocus();
            QTest::keyClicks(b.editor(), "x");
            QTest::keyClick(b.editor(), Qt::Key_Z, Qt::ControlModifier);
            b.clearFocus();
        },
        [](Text_Box &b) {
            // Touches single-line boxes alone; for a multi-line box this case repeats the first
            // one.
            if (b.lineEdit())
                b.lineEdit()->setModified(true);
        },
    };
    for (const bool multi : {false, true})
        for (const QString &text : {QStringLiteral("abcdef"), QStringLiteral("a\r\nbcd"), QString()}) {
            // Line breaks belong to the multi-line box, so that text is skipped for the
            // single-line one.
            if (!multi && text.contains(QLatin1Char('\n')))
                continue;
            Text_Box fresh(multi);
            fresh.show();
            fresh.setText(text);
            // The yardstick: a new box whose text was set once. Nothing is written down by hand
            // about where the caret should be.
            const State set = state(fresh);
            for (size_t i = 0; i < std::size(befores); ++i) {
                SCOPED_TRACE(testing::Message() << multi << " " << text.toStdString() << " case " << i);
                Text_Box box(multi);
                box.show();
                box.setText(text);
                befores[i](box);
                // The same text as before, so a box that returned early here would keep the caret,
                // selection or history from the step above.
                box.setText(text);
                EXPECT_TRUE(state(box) == set)
                    << box.cursorPosition() << " " << state(box).selected << state(box).undo << state(box).modified;
            }
        }
}

// --- Layout and splitter -----------------------------------------------------

TEST_F(FormWindow, ResizeRuleLaysOutThePanelTabsAndViewport)
{
    NewTab *f = Open(11175, 9000);
    const Twips_Box panel = f->Geometry("Pic3");
    // The panel starts 150 from the left and 50 from the top, and its height is the window's less
    // 150, here 8850.
    EXPECT_EQ(panel, (Twips_Box{150, 50, 1965, 9000 - 150}));
    // Inner sizes leave out the panel's frame, and its children are laid out within them.
    const int innerW = f->Pic3_Inner_Width(), innerH = f->Pic3_Inner_Height();
    EXPECT_EQ(f->Geometry("Command6"), (Twips_Box{0, innerH - 375, innerW, 375}));
    EXPECT_EQ(f->Geometry("cobNavigate").width, innerW);
    const Twips_Box list = f->Geometry("TvmDataList");
    EXPECT_EQ(list.left, 0);
    EXPECT_EQ(list.top, f->Geometry("cobNavigate").Bottom());
    // The list fills what is left between the navigator and the button, so the three meet without
    // a gap.
    EXPECT_EQ(list.Bottom(), f->Geometry("Command6").top);
    EXPECT_EQ(list.width, innerW - 50);
    EXPECT_TRUE(f->TvmDataList()->isVisible());
    EXPECT_FALSE(f->TvDataList()->isVisible());
    // The bar begins where the panel ends, at 150 + 1965 = 2115, and is 85 wide. The viewport
    // follows at 2200 and the tabs at 2215.
    EXPECT_EQ(f->Geometry("TEMPPIC"), (Twips_Box{150 + 1965, 50, 85, panel.height}));
    const Twips_Box tab = f->Geometry("Tab1"), view = f->Geometry("Pic1");
    EXPECT_EQ(tab.left, 150 + 1965 + 100);
    EXPECT_EQ(tab.top, 50);
    // 8910 twips for the tabs; the viewport below gives up 255 of them to the vertical bar and
    // gets 8655.
    EXPECT_EQ(tab.width, 11175 - 150 - 1965 - 150);  // before the bar takes its room
    EXPECT_EQ(view.left, 150 + 1965 + 85);
    EXPECT_EQ(view.top, tab.Bottom());
    EXPECT_EQ(view.height, panel.height - tab.height);
    EXPECT_EQ(view.width, tab.width - 255);
    EXPECT_EQ(f->Geometry("VScroll1"), (Twips_Box{view.Right(), view.top, 255, view.height}));

    // The region modes show the region tree above the list.
    f->cobNavigate()->setCurrentIndex(1);
    // Called by hand, since the window's size has not changed and the new mode needs another
    // arrangement.
    f->Form_Resize();
    const Twips_Box tree = f->Geometry("TvDataList"), list2 = f->Geometry("TvmDataList");
    EXPECT_TRUE(f->TvDataList()->isVisible());
    EXPECT_EQ(tree.top, f->Geometry("cobNavigate").Bottom());
    // The tree has a fixed height and the list gives up that much at its top, while its foot stays
    // on the button.
    EXPECT_EQ(tree.height, 3855);
    EXPECT_EQ(list2.top, tree.top + 3855);
    EXPECT_EQ(list2.Bottom(), f->Geometry("Command6").top);

    // In the mining-area modes the lists keep what the navigator gave them,
    // but for their left and width.
    f->cobNavigate()->setCurrentIndex(2);
    // False puts the tree away and lets the list reach up to the navigator. The resize that
    // follows must keep this and not bring back the arrangement of mode 1.
    f->Lay_Out_Lists(false);
    f->Set_Pic3_Width(2505);
    f->Form_Resize();
    EXPECT_FALSE(f->TvDataList()->isVisible());
    EXPECT_EQ(f->Geometry("TvmDataList").top, f->Geometry("cobNavigate").Bottom());
    EXPECT_EQ(f->Geometry("TvmDataList").width, f->Pic3_Inner_Width() - 50);
    // The tree is hidden but gets its new width all the same, so it fits when it is shown again.
    EXPECT_EQ(f->Geometry("TvDataList").width, f->Pic3_Inner_Width() - 50);
    f->Lay_Out_Lists(true);
    // Now the resize must keep the arrangement with the tree, which shows that it follows the last
    // call and not the mode alone.
    f->Form_Resize();
    EXPECT_TRUE(f->TvDataList()->isVisible());
    EXPECT_EQ(f->Geometry("TvmDataList").top, tree.top + 3855);
}

TEST_F(FormWindow, WindowKeepsItsMinimumSize)
{
    NewTab *f = Open();
    // The window corrects the size itself while the resize is handled, so the events have to be
    // processed before measuring.
    f->resize(100, 100);
    QApplication::processEvents();
    EXPECT_GE(f->Outer_Width(), 8600);
    // The size is held in whole pixels, so it may exceed the minimum by less than one: 8600 twips
    // are 573.3 pixels, which becomes 574 or 8610 twips.
    EXPECT_LT(f->Outer_Width(), 8600 + Twips_Per_Pixel);
    EXPECT_GE(f->Outer_Height(), 6000);
    EXPECT_LT(f->Outer_Height(), 6000 + Twips_Per_Pixel);
}

TEST_F(FormWindow, SplitterLimits)
{
    struct Case {
        int release;  // where the bar is let go: its left + the pointer's offset
        int width;    // the panel's width afterwards
    };
    // Window 11175 wide: the panel is at least 1500 and at most 11175 - 5000.
    const Case cases[] = {
        {900, 1500}, {1650, 1500}, {1665, 1515}, {3000, 2850}, {6175, 6025}, {6190, 6175}, {9000, 6175},
    };
    // The width is the release point less the 150 margin: 3000 gives 2850, and 1650 gives just the
    // minimum of 1500. The upper limit is compared with the release point itself: 6175 is still
    // allowed and gives 6025, while 6190, one pixel further, is over it and gives the full 6175.
    for (const Case &c : cases) {
        NewTab *f = Open(11175, 9000);
        const int barLeft = f->Geometry("TEMPPIC").left;
        f->TEMPPIC_MouseDown();
        EXPECT_TRUE(f->Splitter_Moving());
        // The handler takes the pointer's offset from the bar. With the bar at 2115, a release at
        // 3000 is passed as 885.
        f->TEMPPIC_MouseUp(c.release - barLeft);
        EXPECT_FALSE(f->Splitter_Moving());
        EXPECT_EQ(f->Geometry("Pic3").width, c.width) << c.release;
        // Bar, tabs and viewport keep their distances from the panel's right edge at any width.
        EXPECT_EQ(f->Geometry("TEMPPIC").left, 150 + c.width);
        EXPECT_EQ(f->Geometry("Tab1").left, 150 + c.width + 100);
        EXPECT_EQ(f->Geometry("Pic1").left, 150 + c.width + 85);
        f->close();
        Flush_Deletes();
    }
}

TEST_F(FormWindow, SplitterFollowsTheMouseOnlyWhilePressed)
{
    NewTab *f = Open(11175, 9000);
    const int left = f->Geometry("TEMPPIC").left;
    // No button was pressed before, so this move must be ignored.
    f->TEMPPIC_MouseMove(300);
    EXPECT_EQ(f->Geometry("TEMPPIC").left, left);
    QWidget *bar = f->TEMPPIC();
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(2, 20));
    EXPECT_TRUE(f->Splitter_Moving());
    // Built by hand so that the event carries the left button as held, which is what a drag looks
    // like to the bar.
    QMouseEvent move(QEvent::MouseMove, QPointF(22, 20), bar->mapToGlobal(QPointF(22, 20)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &move);
    // The bar's left edge goes to where the pointer is: 22 pixels are 330 twips, and 2115 becomes
    // 2445.
    EXPECT_EQ(f->Geometry("TEMPPIC").left, left + Tw(22));
    EXPECT_EQ(f->Geometry("Pic3").width, 1965);  // the panel waits for the release
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(2, 20));
    EXPECT_FALSE(f->Splitter_Moving());
    // The release is counted from the bar's new place: 2445 + 30 - 150 gives a panel of 2325.
    EXPECT_EQ(f->Geometry("Pic3").width, left + Tw(22) + Tw(2) - 150);
}

// --- Scroll bars -------------------------------------------------------------

TEST_F(FormWindow, ScrollBarsShowWhenThePageDoesNotFit)
{
    NewTab *f = Open();
    // The height of the tabs depends on the font, so the height at which the page just fits is
    // worked out from it and rounded up to a whole pixel, 15 twips.
    const int tabH = f->Geometry("Tab1").height;
    // The viewport is the window less 2265 across and less 150 and the tabs down;
    // a bar shows when the viewport is not at least 200 larger than the page.
    const int fitsHigh = ((9350 + tabH + 14) / 15) * 15;
    struct Case {
        int w, h;
        bool vbar, hbar;
    };
    const Case cases[] = {
        {11175, 9000, true, false},          {10725, fitsHigh, false, false},  // 8460 - 200 >= 8250
        {10710, fitsHigh, false, true},                                        // 8445 - 200 < 8250
        {10725, fitsHigh - 15, true, false}, {9000, 19995, false, true},      {8700, 6600, true, true},
    };
    // One window goes through all the sizes, so bars have to disappear again as well as appear. In
    // the case one pixel below fitsHigh the vertical bar leaves a width of 8205, less than the
    // page, and still no horizontal bar is expected: the width is judged before the other bar has
    // taken its 255.
    for (const Case &c : cases) {
        f->resize(Px(c.w), Px(c.h));
        QApplication::processEvents();
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        EXPECT_EQ(f->VScroll1()->isVisible(), c.vbar);
        EXPECT_EQ(f->HScroll1()->isVisible(), c.hbar);
        const int fullW = c.w - 150 - 1965 - 150, fullH = c.h - 150 - tabH;
        // A hidden bar leaves its room to the viewport.
        EXPECT_EQ(f->Geometry("Pic1").width, fullW - (c.vbar ? 255 : 0));
        EXPECT_EQ(f->Geometry("Pic1").height, fullH - (c.hbar ? 255 : 0));
        // The range is the part of the page that does not fit plus 200, for the margin of 100 at
        // either end. It is kept up to date for a hidden bar too.
        EXPECT_EQ(f->VScroll1()->Max(), Page_Inner_Height - f->Pic1_Inner_Height() + 200);
        EXPECT_EQ(f->HScroll1()->Max(), Page_Inner_Width - f->Pic1_Inner_Width() + 200);
        EXPECT_EQ(f->VScroll1()->Small_Change(), 80);
        EXPECT_EQ(f->VScroll1()->Large_Change(), 200);
        EXPECT_EQ(f->VScroll1()->Min(), 0);
    }
}

TEST_F(FormWindow, ScrollBarsMoveThePageShown)
{
    // The smallest of the sizes used here, at which the page fits in neither direction and both
    // bars have a range.
    NewTab *f = Open(8700, 6600);
    Scroll_Bar *v = f->VScroll1(), *h = f->HScroll1();
    ASSERT_GT(v->Max(), 0);
    ASSERT_GT(h->Max(), 0);
    // The page's place is 100 less the bar's value: 80 gives 20, and 200 gives -100. At the
    // maximum the foot of the page stands 100 above the lower edge of the viewport.
    struct Case {
        int vValue, hValue;
        int top, left;
    };
    const Case cases[] = {
        {0, 0, 100, 100},
        {80, 200, 20, -100},
        {v->Max(), h->Max(), f->Pic1_Inner_Height() - Page_Inner_Height - 100,
         f->Pic1_Inner_Width() - Page_Inner_Width - 100},
    };
    for (const Case &c : cases) {
        // True means the value was accepted. The first row sets the 0 that is already there and
        // must be accepted as well.
        EXPECT_TRUE(v->Set_Value(c.vValue));
        EXPECT_TRUE(h->Set_Value(c.hValue));
        EXPECT_EQ(f->KNPIC(0)->Top(), c.top);
        EXPECT_EQ(f->KNPIC(0)->Left(), c.left);
        EXPECT_EQ(f->KNPIC(0)->pos(), QPoint(Px(c.left), Px(c.top)));
    }
    // Outside the range the bar refuses and the page stays.
    EXPECT_FALSE(v->Set_Value(v->Max() + 1));
    // Set_Value refuses instead of going to the nearest end, so callers have to limit the value
    // themselves. The page is still where the last row put it.
    EXPECT_FALSE(v->Set_Value(-1));
    EXPECT_EQ(f->KNPIC(0)->Top(), f->Pic1_Inner_Height() - Page_Inner_Height - 100);
    // Dragging the bar moves the page as well.
    v->setValue(160);
    // Qt's own setter, which is what dragging uses, has to lead to the same rule: 100 - 160 = -60.
    EXPECT_EQ(v->Value(), 160);
    EXPECT_EQ(f->KNPIC(0)->Top(), -60);
}

TEST_F(FormWindow, EachPageKeepsItsScrollPosition)
{
    NewTab *f = Open(8700, 6600);
    f->Select_Page(1);
    EXPECT_EQ(f->Cur_Page(), 1);
    // Page 1 is taken to its foot, a value that cannot be mistaken for the start position.
    const int foot = f->VScroll1()->Max();
    f->VScroll1()->Set_Value(foot);
    const int footTop = f->KNPIC(1)->Top();
    f->Select_Page(2);
    // The bar is shared by the pages, so changing the page has to load the bar with the new page's
    // own value.
    EXPECT_EQ(f->VScroll1()->Value(), 0);
    EXPECT_EQ(f->KNPIC(2)->Top(), 100);
    // Moving the bar to 0 for page 2 must not carry page 1 along.
    EXPECT_EQ(f->KNPIC(1)->Top(), footTop);
    // Goes through the tab bar instead of Select_Page, and has to end in the same state.
    f->Tab1()->setCurrentIndex(1);  // a click on the tab
    EXPECT_EQ(f->Cur_Page(), 1);
    EXPECT_EQ(f->VScroll1()->Value(), foot);
    EXPECT_EQ(f->KNPIC(1)->Top(), footTop);
    for (int p = 0; p < Page_Count; ++p)
        EXPECT_EQ(f->KNPIC(p)->isVisible(), p == 1);
}

TEST_F(FormWindow, TabRuleLeavesAPageWhoseValueNoLongerFits)
{
    NewTab *f = Open(8700, 6600);
    f->Select_Page(2);
    f->VScroll1()->Set_Value(f->VScroll1()->Max());
    const int top2 = f->KNPIC(2)->Top();
    f->Select_Page(1);
    // The window grows: the page fits, the bar's range shrinks below page 2's value.
    f->resize(Px(11175), Px(12000));
    QApplication::processEvents();
    // 100 - top2 gives back the bar value of page 2. The assertion makes sure the range has really
    // become too small for it, without which the test would show nothing.
    ASSERT_LT(f->VScroll1()->Max(), 100 - top2);
    f->Select_Page(2);
    EXPECT_EQ(f->Cur_Page(), 2);
    // The bar cannot take page 2's value and stays at page 1's 0, and the page keeps the place it
    // was scrolled to.
    EXPECT_EQ(f->VScroll1()->Value(), 0);  // refused, kept
    EXPECT_EQ(f->KNPIC(2)->Top(), top2);
}

// --- Wheel -------------------------------------------------------------------

TEST_F(FormWindow, WheelStepsOverTheViewport)
{
    NewTab *f = Open(8700, 6600);
    Scroll_Bar *v = f->VScroll1();
    const int max = v->Max();
    // The table starts from values up to 1000, which must all be inside the range.
    ASSERT_GT(max, 1000);
    // In the window's coordinates, the same in which Wheel_Proc takes the pointer.
    const QRect view = f->Pic1()->geometry();
    const QPoint inside = view.center();
    // One call moves 300 twips whatever the distance, and the sign gives the direction. Near an
    // end the value stops there: from 100 a step up gives 0, and from max - 200 a step down gives
    // max.
    struct Case {
        int start;
        int delta;
        QPoint pos;
        int expected;
    };
    const Case cases[] = {
        {max - 200, -120, inside, max},  // towards the user, near the foot
        {100, 120, inside, 0},           // away from the user, near the top
        {1000, 120, inside, 700},
        {0, -120, inside, 300},
        {max, -120, inside, max},
        {0, 120, inside, 0},
        {500, 0, inside, 800},                // no distance counts as towards the user
        {1000, -120, QPoint(20, 100), 1000},  // over the navigator
        {1000, -120, view.topLeft(), 1000},   // on the edge is outside
        {1000, -120, QPoint(view.right() + 1, inside.y()), 1000},
    };
    for (const Case &c : cases) {
        // Set anew for each row, so no row depends on the one before.
        ASSERT_TRUE(v->Set_Value(c.start));
        // Called directly, which tests the rule without events; the next test covers the way the
        // events take.
        Wheel_Proc(*f, c.pos, c.delta);
        EXPECT_EQ(v->Value(), c.expected) << c.start << " " << c.delta;
        EXPECT_EQ(f->KNPIC(0)->Top(), 100 - c.expected);
    }
}

TEST_F(FormWindow, WheelEventsOverTheWindowAreTaken)
{
    NewTab *f = Open(8700, 6600);
    Scroll_Bar *v = f->VScroll1();
    // Sends a real wheel event to the widget under the pointer, with both the local and the global
    // position filled in, as the receiver may use either.
    auto send = [&](QWidget *target, QPoint local, int delta) {
        QWheelEvent wheel(local, target->mapToGlobal(QPointF(local)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
    };
    // Over a box of the page: the page scrolls.
    QWidget *box = f->Kn2Data(0);
    send(box, QPoint(5, 5), -120);
    // The box got the event, but the page moved by one step: the window takes the wheel before its
    // controls do.
    EXPECT_EQ(v->Value(), 300);
    // Over the navigator's list: nothing scrolls, neither the list nor the page.
    for (int i = 0; i < 200; ++i)
        new QTreeWidgetItem(f->TvmDataList(), QStringList(QString::number(i)));
    // Two hundred entries give the list something to scroll, so its 0 below means the wheel was
    // taken and not that there was no room. The event goes to the viewport, where a scroll area
    // receives its wheel events.
    QWidget *list = f->TvmDataList()->viewport();
    send(list, QPoint(10, 10), -120);
    EXPECT_EQ(v->Value(), 300);
    EXPECT_EQ(f->TvmDataList()->verticalScrollBar()->value(), 0);
    // Closed, the window no longer takes the wheel.
    f->close();
    Flush_Deletes();
    EXPECT_FALSE(Wheel_Hooked(f));
}

// --- Closing -----------------------------------------------------------------

TEST_F(FormWindow, ClosingAsksAboutUnsavedChanges)
{
    // The rows run through the ways out: nothing to save, changes given up, changes saved, and a
    // save that fails. In the last one alone the window stays.
    struct Case {
        bool unsaved;
        int answer;       // 0: no answer queued
        bool saveResult;  // the check before saving passed
        bool asked;
        int saves;
        bool closes;
    };
    const Case cases[] = {
        {false, 0, true, false, 0, true},
        {true, vbNo, true, true, 0, true},
        {true, vbYes, true, true, 1, true},
        {true, vbYes, false, true, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.unsaved << " " << c.answer << " " << c.saveResult);
        // Assigning puts the counters back to 0 while the object stays the same, so the pointer
        // the form code holds remains good.
        host = Fake_Host();
        NewTab *f = Open();
        // Set after loading, as changes are made in a window that is already open.
        host.saveEnabled = c.unsaved;
        host.saveResult = c.saveResult;
        // Turned on so that the end of the row can tell whether the unloading reset it; a refused
        // close must leave it on.
        Nav_Refresh = true;
        MsgBox_Test::Scope boxes;
        if (c.answer)
            MsgBox_Test::Queue(c.answer);
        const bool closed = f->close();
        EXPECT_EQ(closed, c.closes);
        EXPECT_EQ(host.saves, c.saves);
        const auto shown = MsgBox_Test::Shown();
        // Checks the number before shown[0] is read below.
        ASSERT_EQ(shown.size(), c.asked ? 1 : 0);
        if (c.asked) {
            EXPECT_EQ(shown[0].text, "[停办矿产资源储量登记书]已经发生改变,保存吗?");
            EXPECT_EQ(shown[0].title, "提示");
            // The whole sum is compared, so an additional button or another icon would fail too.
            EXPECT_EQ(shown[0].flags, vbYesNo + vbQuestion);
        }
        if (c.closes) {
            Flush_Deletes();
            EXPECT_EQ(NewTab_If_Loaded(), nullptr);
            EXPECT_FALSE(Form_Open[1]);
            EXPECT_EQ(NewTab_Loaded, 0);
            EXPECT_FALSE(Nav_Refresh);
            EXPECT_EQ(host.unloaded, 1);
        } else {
            // Kept open and unchanged.
            EXPECT_EQ(NewTab_If_Loaded(), f);
            EXPECT_TRUE(Form_Open[1]);
            EXPECT_EQ(NewTab_Loaded, 1);
            EXPECT_TRUE(Nav_Refresh);
            EXPECT_TRUE(Wheel_Hooked(f));
            EXPECT_EQ(host.unloaded, 0);
            // Lets the window that stayed go, so the next row opens a new one.
            host.saveEnabled = false;
            f->close();
            Flush_Deletes();
        }
    }
}

TEST_F(FormWindow, LoadedFlagStaysWhileOtherChildWindowsAreOpen)
{
    NewTab *f = Open();
    // Another child window is still open as far as the form can tell, so the shared NewTab_Loaded
    // stays at 1, while the form's own entry in Form_Open is cleared.
    host.more = true;
    f->close();
    Flush_Deletes();
    EXPECT_EQ(NewTab_Loaded, 1);
    EXPECT_FALSE(Form_Open[1]);
}

// --- As an MDI child -------------------------------------------------------------

TEST_F(FormWindow, ShownAsAChildWindow)
{
    QMdiArea area;
    area.resize(1400, 1000);
    area.show();
    // The height expected below comes from these: 12000 - 3.5 × 300 - 600 = 10350 twips, or 690
    // pixels.
    host.mainHeight = 12000;
    host.statusHeight = 300;
    host.toolbarHeight = 600;
    // Loads the form and puts it into the area in one call, so Open is not used here.
    QMdiSubWindow *sub = Show_NewTab(&area);
    ASSERT_NE(sub, nullptr);
    QApplication::processEvents();
    NewTab *f = NewTab_If_Loaded();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(sub->widget(), f);
    EXPECT_EQ(f->Window(), sub);
    EXPECT_EQ(sub->windowTitle(), "停办矿产资源储量登记书");
    EXPECT_TRUE(sub->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(sub->pos(), QPoint(0, 0));
    EXPECT_EQ(sub->width(), Px(11170));
    EXPECT_EQ(sub->height(), Px(12000 - 3.5 * 300 - 600));
    // At least once, since Qt may activate a child window more than once while it is shown.
    EXPECT_GE(host.activated, 1);
    EXPECT_EQ(Show_NewTab(&area), sub);  // one window
    EXPECT_EQ(NewTab_Instance(), f);

    // Too small a subwindow is corrected.
    sub->resize(100, 100);
    // The correction has to reach the subwindow around the form, because its frame is what the
    // minimum is measured on.
    QApplication::processEvents();
    EXPECT_GE(f->Outer_Width(), 8600);
    EXPECT_LT(f->Outer_Width(), 8600 + Twips_Per_Pixel);
    EXPECT_GE(f->Outer_Height(), 6000);
    EXPECT_LT(f->Outer_Height(), 6000 + Twips_Per_Pixel);

    // A failed check keeps the child open.
    host.saveEnabled = true;
    host.saveResult = false;
    MsgBox_Test::Scope boxes;
    MsgBox_Test::Queue(vbYes);
    // The close is asked of the subwindow, and the refusal of the form inside has to come back
    // through it.
    EXPECT_FALSE(sub->close());
    EXPECT_EQ(area.subWindowList().size(), 1);
    // Answering no skips the save, so the window closes although the save would still fail.
    MsgBox_Test::Queue(vbNo);
    EXPECT_TRUE(sub->close());
    Flush_Deletes();
    EXPECT_TRUE(area.subWindowList().isEmpty());
    EXPECT_EQ(NewTab_If_Loaded(), nullptr);
}
