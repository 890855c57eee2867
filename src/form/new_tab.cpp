/*
 * Builds the registration form window, lays it out and carries it from loading to unloading. The
 * constructor creates the controls, Load() then sets the flags, fills the window and runs the
 * registered steps in a fixed order, and Unload() undoes this on closing. Positions are kept in
 * twips beside the widgets and turned into pixels when a control is placed, and Form_Resize()
 * derives the layout from them. The tab strip chooses the current page, and the scroll bars move
 * it within the viewport. One window exists for the program's use at a time, reached through
 * Show_NewTab() and NewTab_Instance().
 */
#include "form/new_tab.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>

#include "coordinates/area_flex.h"
#include "db/database.h"
#include "form/control_desc.h"
#include "form/form_dj.h"
#include "form/form_globals.h"
#include "form/form_host.h"
#include "form/page_picture.h"
#include "form/region_picker.h"
#include "form/scroll_bar.h"
#include "form/text_box.h"
#include "form/wheel_hook.h"
#include "platform/msgbox.h"
#include "platform/twips.h"
#include "records/record_globals.h"
#include "services/code_combos.h"
#include "services/globals.h"

namespace {

// Sizes of the window's own controls, in twips.
constexpr int Start_Width = 11170;
constexpr int Start_Panel_Width = 1965;
constexpr int Splitter_Width = 85;
constexpr int Panel_Border = 30;  // 2 pixels on each side of the panel and the viewport
constexpr int Combo_Height = 300;
constexpr int Button_Height = 375;
constexpr int Bar_Thickness = 255;
constexpr int Min_Width = 8600;
constexpr int Min_Height = 6000;
constexpr int Min_Panel_Width = 1500;
constexpr int Panel_Room = 5000;  // the navigator leaves at least this much of the window
constexpr int Region_Tree_Height = 3855;

// Both pointers turn null by themselves when the window or the area is destroyed, so a plain test
// is enough before they are used.
QPointer<NewTab> instance;
QPointer<QMdiArea> lastArea;

// A value as a 16-bit integer property takes it.
int Int16(int v) { return qBound(-32768, v, 32767); }

// Rounds up so that a minimum size still holds after the conversion. At 15 twips to the pixel,
// 8600 gives 574 pixels, which is 8610 twips; 573 pixels would be 8595 and fall below the minimum
// again.
int Ceil_Px(int twips) { return (twips + Twips_Per_Pixel - 1) / Twips_Per_Pixel; }

// The edges are converted, not the width and height, so two boxes that share an edge in twips
// share it in pixels too, without a gap or an overlap from rounding. A negative size becomes 0.
QRect Pixel_Rect(const Twips_Box &r)
{
    const int l = Px(r.left), t = Px(r.top);
    return QRect(l, t, qMax(0, Px(r.Right()) - l), qMax(0, Px(r.Bottom()) - t));
}

}  // namespace

// The order counts: loading selects the first entry, and Form_Resize() compares the chosen text
// with entries 0 and 1 to decide how the lists are laid out.
QStringList NewTab::Navigate_Modes()
{
    return {QStringLiteral("登记号"), QStringLiteral("行政区-->登记号"), QStringLiteral("行政区-->矿山"),
            QStringLiteral("矿山-->登记号")};
}

// Only builds the window; the flags, the store and the data wait for Load(). The Created step
// comes after Build_Grids(), so its functions find the real coordinate grids and not their
// placeholders.
NewTab::NewTab(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Caption_Text());
    setObjectName(QStringLiteral("NewTab"));
    Build_Window();
    Build_Grids();
    Run_NewTab_Step(NewTab_Step::Created, *this);
}

NewTab::~NewTab()
{
    // Helpers that read the window's controls end before the controls do.
    Detach_Region_Picker(*this);
    // Destroyed without being closed (the main window went away at once):
    // the window is gone all the same.
    if (loaded_ && !unloaded_) {
        // Skipped after a normal close, because by then a fresh window may already be loaded and
        // these flags would be its own. The host and the Unloaded step are not called on this
        // path.
        NewTab_Loaded = 0;
        Form_Open[1] = false;
        Unhook_Wheel(this);
        Detach_DJ_Form(*this);
    }
}

void NewTab::Build_Window()
{
    // Navigator panel and splitter.
    pic3_ = new QFrame(this);
    pic3_->setObjectName(QStringLiteral("Pic3"));
    pic3_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pic3_->setLineWidth(2);
    pic3Client_ = new QWidget(pic3_);
    Build_Navigator();

    temppic_ = new QWidget(this);
    temppic_->setObjectName(QStringLiteral("TEMPPIC"));
    temppic_->setCursor(Qt::SplitHCursor);
    // The splitter is a plain widget without mouse handling of its own; eventFilter() turns its
    // mouse events into the drag.
    temppic_->installEventFilter(this);

    // Page tabs.
    tab1_ = new QTabBar(this);
    tab1_->setObjectName(QStringLiteral("Tab1"));
    tab1_->setExpanding(false);
    tab1_->setDrawBase(true);
    for (int i = 0; i < Page_Count; ++i) {
        tab1_->addTab(Page_Info(i).tab_caption);
        // Tab1_Click() finds the page through this key and not through the position of the tab.
        tab1_->setTabData(i, Page_Info(i).tab_key);
    }
    // Measured once here; Form_Resize() uses this height to put the viewport below the tabs.
    gTab1_.height = Tw(tab1_->sizeHint().height());

    // Viewport with the four pages.
    pic1_ = new QFrame(this);
    pic1_->setObjectName(QStringLiteral("Pic1"));
    pic1_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pic1_->setLineWidth(2);
    // The pages are children of this inner widget, which fills the frame's contents area, so a
    // scrolled page is clipped there and does not cover the border.
    pic1Client_ = new QWidget(pic1_);
    pic1Client_->setAutoFillBackground(true);
    QPalette vp = pic1Client_->palette();
    vp.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    pic1Client_->setPalette(vp);
    for (int i = 0; i < Page_Count; ++i) {
        pages_[i] = new Page_Picture(i, pic1Client_);
        Build_Page(pages_[i], i, controls_);
        pages_[i]->Move(100, 100);
        pages_[i]->setVisible(i == 0);
    }

    vscroll_ = new Scroll_Bar(Qt::Vertical, this);
    vscroll_->setObjectName(QStringLiteral("VScroll1"));
    hscroll_ = new Scroll_Bar(Qt::Horizontal, this);
    hscroll_->setObjectName(QStringLiteral("HScroll1"));
    for (Scroll_Bar *bar : {vscroll_, hscroll_}) {
        bar->Set_Min(0);
        bar->Set_Small_Change(80);
        bar->Set_Large_Change(200);
    }
    gVScroll_.width = Bar_Thickness;
    gHScroll_.height = Bar_Thickness;

    // Connected only now because adding the first tab to an empty bar already emits
    // currentChanged, and Tab1_Click() needs the pages and both scroll bars to exist.
    connect(tab1_, &QTabBar::currentChanged, this, [this](int) { Tab1_Click(); });
    connect(vscroll_, &Scroll_Bar::Change, this, [this](int) { VScroll1_Change(); });
    connect(hscroll_, &Scroll_Bar::Change, this, [this](int) { HScroll1_Change(); });

    gPic3_ = {150, 50, Start_Panel_Width, 6000};
    gTemppic_.width = Splitter_Width;
    setMinimumSize(Ceil_Px(Min_Width), Ceil_Px(Min_Height));
    resize(Px(Start_Width), Px(9000));
}

// Runs after Build_Window(), which creates the placeholders, the mode boxes and the page that the
// grids are given. Where a grid has no cell editor, the placeholder of the editor stays.
void NewTab::Build_Grids()
{
    // The corner-point grids take the places of their placeholders on the
    // coordinates page, each bound to its mode box, with its cell editor.
    for (int i = 0; i < 2; ++i) {
        ::Area_Flex *grid = Create_Area_Flex(i, Check1(i), KNPIC(2));
        Replace_Control(QStringLiteral("Area_Flex"), i, grid);
        grid->Set_Focus_Bounce(tab1_);
        if (QWidget *editor = grid->txtEdit())
            Replace_Control(QStringLiteral("txtEdit"), i, editor);
    }
}

void NewTab::Build_Navigator()
{
    cobNavigate_ = new QComboBox(pic3Client_);
    cobNavigate_->setObjectName(QStringLiteral("cobNavigate"));
    cobNavigate_->addItems(Navigate_Modes());
    // No item until loading puts it on the first one, so that choosing it
    // runs the navigator's rule for that mode.
    cobNavigate_->setCurrentIndex(-1);
    tvDataList_ = new QTreeWidget(pic3Client_);
    tvDataList_->setObjectName(QStringLiteral("TvDataList"));
    tvDataList_->setHeaderHidden(true);
    tvDataList_->setVisible(false);
    tvmDataList_ = new QTreeWidget(pic3Client_);
    tvmDataList_->setObjectName(QStringLiteral("TvmDataList"));
    tvmDataList_->setHeaderHidden(true);
    command6_ = new QPushButton(QStringLiteral("条 件 查 询"), pic3Client_);
    command6_->setObjectName(QStringLiteral("Command6"));
    gCob_ = {0, 0, 0, Combo_Height};
    gCommand6_ = {0, 0, 0, Button_Height};
}

void NewTab::Load()
{
    if (loaded_)
        return;
    // Set before anything else, so that a call of Load() from within one of the steps returns at
    // once instead of loading twice.
    loaded_ = true;
    // 1-3: flags, wheel.
    Form_Open[1] = true;
    NewTab_Loaded = 1;
    Hook_Wheel(this);
    scrollUpdating_ = false;
    splitterMoving_ = false;
    Filling_Form = false;
    // The adapter is in place before the Loading step, so the functions of that step can already
    // reach the window through the store.
    Attach_DJ_Form(*this);
    Run_NewTab_Step(NewTab_Step::Loading, *this);
    // 4: the start size is applied by whoever shows the window (Show_NewTab).
    // 5-6: the cover in front, every page at 100, 100.
    curPage_ = 0;
    for (int i = 0; i < Page_Count; ++i) {
        pages_[i]->Move(100, 100);
        pages_[i]->setVisible(i == 0);
    }
    pages_[0]->raise();
    {
        // Without the blocker a change of tab would run Tab1_Click() before the grids are set up.
        // The page is shown further down by Show_Current_Page().
        const QSignalBlocker block(tab1_);
        tab1_->setCurrentIndex(0);
    }
    // 7-9: grids, page, reserves table.
    for (int i = 0; i < 2; ++i)
        if (::Area_Flex *grid = Area_Grid(i))
            grid->Init_Flex(Coord_Text);
    Run_NewTab_Step(NewTab_Step::Init_Flex, *this);
    Show_Current_Page();
    Run_NewTab_Step(NewTab_Step::Init_Zycl_Flex, *this);
    // 10: the code-list combos.
    Load_Combos();
    Run_NewTab_Step(NewTab_Step::Load_Combos, *this);
    // 11: the navigator on its first mode.
    cobNavigate_->setCurrentIndex(0);
    Run_NewTab_Step(NewTab_Step::Navigator, *this);
    // 12: PRINT.
    if (Form_Host *host = Current_Form_Host())
        host->Form_Loaded();
    // Comes after cobNavigate has its first entry. With no entry chosen, the layout would set only
    // the left edge and width of the lists and leave their tops and heights unset.
    Form_Resize();
}

void NewTab::Load_Combos()
{
    // Economic types (46) as "code. name"; reasons for the review (30) and
    // ore-body shapes (25) by name. Without an open database they stay empty.
    if (!DB_Conn || !DB_Conn->Is_Open())
        return;
    const QString table = QStringLiteral("cb01");
    // An error ends the filling at that combo: the ones before it keep their entries, the ones
    // after it are not filled. It is reported here and goes no further, so loading continues.
    try {
        Load_Code_Combo(46, Combo5(0), table);
        Load_Name_Combo(30, Combo1(0), table);
        Load_Name_Combo(25, Combo5(1), table);
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
    }
}

// ---------------------------------------------------------------------------
// Controls

QWidget *NewTab::Control(const QString &name, int index) const
{
    // A negative index asks for a control that is not part of an array. The window's own controls
    // are found by their position in two parallel lists, which must keep the same order. A name
    // that is not among them goes on to the lookups below.
    if (index < 0) {
        static const QStringList own = {QStringLiteral("Pic1"),        QStringLiteral("Pic3"),
                                        QStringLiteral("TEMPPIC"),     QStringLiteral("Tab1"),
                                        QStringLiteral("VScroll1"),    QStringLiteral("HScroll1"),
                                        QStringLiteral("cobNavigate"), QStringLiteral("TvDataList"),
                                        QStringLiteral("TvmDataList"), QStringLiteral("Command6")};
        // Built at each call, unlike the names, because these pointers belong to this one window.
        QWidget *mine[] = {pic1_,    pic3_,        temppic_,    tab1_,        vscroll_,
                           hscroll_, cobNavigate_, tvDataList_, tvmDataList_, command6_};
        const int at = own.indexOf(name);
        if (at >= 0)
            return mine[at];
    }
    // The pages are held in pages_, so they are answered here, with null for an index outside the
    // range.
    if (name == QLatin1String("KNPIC"))
        return index >= 0 && index < Page_Count ? pages_[index] : nullptr;
    return controls_.Get(name, index);
}

// Puts a widget in the place of a registered control and deletes the old one, so pointers to the
// old control must not be used afterwards. The new widget takes over parent, geometry, object
// name, tag, stacking, visibility and enabled state. When either widget is missing, or both are
// the same, it returns false and changes nothing.
bool NewTab::Replace_Control(const QString &name, int index, QWidget *widget)
{
    QWidget *old = controls_.Get(name, index);
    if (!old || !widget || widget == old)
        return false;
    widget->setParent(old->parentWidget());
    widget->setGeometry(old->geometry());
    widget->setObjectName(old->objectName());
    widget->setProperty("tag", old->property("tag"));
    // A tool-tip the new widget already has is kept; on data boxes the tip carries the column
    // name.
    if (widget->toolTip().isEmpty())
        widget->setToolTip(old->toolTip());
    // Stacking works between children of the same parent, so this has to follow setParent().
    widget->stackUnder(old);
    // Asks isHidden() and not isVisible(): a control on a page that is not showing is invisible
    // without being hidden itself, and would otherwise pass on a hidden state that lasts. The call
    // is needed because setParent() hides the widget.
    widget->setVisible(!old->isHidden());
    widget->setEnabled(old->isEnabled());
    controls_.Put(name, index, widget);
    // The cached lists may hold the old pointer, so they are dropped before it is deleted and
    // built again at the next request.
    dataBoxes_.clear();
    delete old;
    return true;
}

Text_Box *NewTab::Data_Box(const QString &arrayName, int i) const
{
    return qobject_cast<Text_Box *>(controls_.Get(arrayName, i));
}
// The list is built at the first request and then kept. A missing box leaves a null entry, so
// position i stays box i. The reference points into the cache, so it must not be held across
// Replace_Control(), which empties that cache.
const QList<QWidget *> &NewTab::Data_Boxes(const QString &arrayName) const
{
    auto found = dataBoxes_.constFind(arrayName);
    if (found == dataBoxes_.cend()) {
        QList<QWidget *> boxes;
        for (int i = 0; i < Data_Box_Count(arrayName); ++i)
            boxes.append(Data_Box(arrayName, i));
        found = dataBoxes_.insert(arrayName, boxes);
    }
    return *found;
}
Text_Box *NewTab::Kn1Data(int i) const { return Data_Box(QStringLiteral("Kn1Data"), i); }
Text_Box *NewTab::Kn2Data(int i) const { return Data_Box(QStringLiteral("Kn2Data"), i); }
Text_Box *NewTab::Kn3Data(int i) const { return Data_Box(QStringLiteral("Kn3Data"), i); }
Text_Box *NewTab::Kn6Data(int i) const { return Data_Box(QStringLiteral("Kn6Data"), i); }
QLineEdit *NewTab::txtEdit(int i) const
{
    return qobject_cast<QLineEdit *>(controls_.Get(QStringLiteral("txtEdit"), i));
}
QComboBox *NewTab::Combo1(int i) const { return qobject_cast<QComboBox *>(controls_.Get(QStringLiteral("Combo1"), i)); }
QComboBox *NewTab::Combo5(int i) const { return qobject_cast<QComboBox *>(controls_.Get(QStringLiteral("Combo5"), i)); }
QCheckBox *NewTab::Check1(int i) const { return qobject_cast<QCheckBox *>(controls_.Get(QStringLiteral("Check1"), i)); }
QCheckBox *NewTab::Check11(int i) const
{
    return qobject_cast<QCheckBox *>(controls_.Get(QStringLiteral("Check11"), i));
}
QCheckBox *NewTab::Check12(int i) const
{
    return qobject_cast<QCheckBox *>(controls_.Get(QStringLiteral("Check12"), i));
}
QPushButton *NewTab::Command2() const { return qobject_cast<QPushButton *>(controls_.Get(QStringLiteral("Command2"))); }
QPushButton *NewTab::Command7() const { return qobject_cast<QPushButton *>(controls_.Get(QStringLiteral("Command7"))); }
QTreeWidget *NewTab::TreeView2() const
{
    return qobject_cast<QTreeWidget *>(controls_.Get(QStringLiteral("TreeView2")));
}
QWidget *NewTab::Frame2(int i) const { return controls_.Get(QStringLiteral("Frame2"), i); }
// The same control that Area_Grid(i) returns, seen as a plain table; Area_Grid(i) gives null if it
// is not of the class ::Area_Flex.
QTableWidget *NewTab::Area_Flex(int i) const
{
    return qobject_cast<QTableWidget *>(controls_.Get(QStringLiteral("Area_Flex"), i));
}
::Area_Flex *NewTab::Area_Grid(int i) const
{
    // The leading :: means the class; inside NewTab the bare name is the method above.
    return qobject_cast<::Area_Flex *>(controls_.Get(QStringLiteral("Area_Flex"), i));
}
QTableWidget *NewTab::THFLEX(int i) const
{
    return qobject_cast<QTableWidget *>(controls_.Get(QStringLiteral("THFLEX"), i));
}
QTableWidget *NewTab::TBFLEX(int i) const
{
    return qobject_cast<QTableWidget *>(controls_.Get(QStringLiteral("TBFLEX"), i));
}
Page_Picture *NewTab::KNPIC(int i) const { return i >= 0 && i < Page_Count ? pages_[i] : nullptr; }
QString NewTab::Tag() const { return NewTab_Tag; }

// ---------------------------------------------------------------------------
// Pages

Page_Picture *NewTab::Current_Picture() const { return pages_[qBound(0, int(curPage_), Page_Count - 1)]; }

void NewTab::Select_Page(int page)
{
    if (page < 0 || page >= Page_Count)
        return;
    // Setting the index that is already current emits no signal, so in that case the page is
    // brought up by a direct call. Otherwise currentChanged runs Tab1_Click().
    if (tab1_->currentIndex() == page)
        Tab1_Click();
    else
        tab1_->setCurrentIndex(page);
}

// Shows the page of the current tab and sets the scroll bars to where that page was left. An
// unknown key keeps the page shown so far.
void NewTab::Tab1_Click()
{
    const int page = Page_Of_Tab_Key(tab1_->tabData(tab1_->currentIndex()).toString());
    if (page >= 0)
        curPage_ = quint8(page);
    Show_Current_Page();
    // Held while the bars are set, so that their Change signals do not move the page from a
    // half-updated state.
    scrollUpdating_ = true;
    const Page_Picture *p = Current_Picture();
    // A page rests at 100 and scroll value v puts it at 100 - v. The extra 200 gives a margin of
    // 100 at both ends: for a page 9000 wide in a viewport of 6000 the maximum is 3200, which puts
    // the left edge at -3100 and the right edge at 5900.
    hscroll_->Set_Max(Int16(Page_Inner_Width - Pic1_Inner_Width() + 200));
    vscroll_->Set_Max(Int16(Page_Inner_Height - Pic1_Inner_Height() + 200));
    // A value outside the new range is refused; the bar keeps its value.
    hscroll_->Set_Value(100 - p->Left());
    vscroll_->Set_Value(100 - p->Top());
    scrollUpdating_ = false;
}

void NewTab::Show_Current_Page()
{
    for (int i = 0; i < Page_Count; ++i)
        if (pages_[i]->isVisible() && i != curPage_)
            pages_[i]->hide();
    Page_Picture *p = Current_Picture();
    p->show();
    p->raise();
    // A grid whose updates were switched off would stay unpainted; switching them on again also
    // repaints it.
    if (curPage_ == 2)
        for (int i = 0; i < 2; ++i)
            if (QTableWidget *grid = Area_Flex(i))
                grid->setUpdatesEnabled(true);
}

void NewTab::VScroll1_Change()
{
    if (scrollUpdating_)
        return;
    Page_Picture *p = Current_Picture();
    // Only the top follows this bar: value 0 gives 100, value 80 gives 20. The left edge belongs
    // to HScroll1_Change().
    p->Move(p->Left(), 100 - vscroll_->Value());
}

void NewTab::HScroll1_Change()
{
    if (scrollUpdating_)
        return;
    Page_Picture *p = Current_Picture();
    p->Move(100 - hscroll_->Value(), p->Top());
}

// ---------------------------------------------------------------------------
// Layout

QWidget *NewTab::Window() const
{
    // Inside an MDI area the frame and title belong to the subwindow, so the outer size, the
    // minimum size and the minimized state are taken from it. Standing alone, the form is its own
    // window, and its outer and inner sizes are then the same.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        return sub;
    return const_cast<NewTab *>(this);
}

int NewTab::Outer_Width() const { return Tw(Window()->width()); }
int NewTab::Outer_Height() const { return Tw(Window()->height()); }
int NewTab::Inner_Width() const { return Tw(width()); }
int NewTab::Inner_Height() const { return Tw(height()); }
// The stored boxes include the border, which is taken off on both sides: the start width of 1965
// leaves 1905 inside.
int NewTab::Pic3_Inner_Width() const { return qMax(0, gPic3_.width - 2 * Panel_Border); }
int NewTab::Pic3_Inner_Height() const { return qMax(0, gPic3_.height - 2 * Panel_Border); }
int NewTab::Pic1_Inner_Width() const { return qMax(0, gPic1_.width - 2 * Panel_Border); }
int NewTab::Pic1_Inner_Height() const { return qMax(0, gPic1_.height - 2 * Panel_Border); }

void NewTab::Set_Pic3_Width(int width)
{
    gPic3_.width = width;
    Place(pic3_, gPic3_, gPic3_);
}

// Gives the stored twips, not values converted back from pixels, which would have lost the
// remainder. The two lists must keep the same order; an unknown name gives a default box.
Twips_Box NewTab::Geometry(const QString &name) const
{
    static const QStringList names = {QStringLiteral("Pic3"),        QStringLiteral("TEMPPIC"),
                                      QStringLiteral("Tab1"),        QStringLiteral("Pic1"),
                                      QStringLiteral("VScroll1"),    QStringLiteral("HScroll1"),
                                      QStringLiteral("cobNavigate"), QStringLiteral("Command6"),
                                      QStringLiteral("TvDataList"),  QStringLiteral("TvmDataList")};
    const Twips_Box *rects[] = {&gPic3_,    &gTemppic_, &gTab1_,     &gPic1_, &gVScroll_,
                                &gHScroll_, &gCob_,     &gCommand6_, &gTv_,   &gTvm_};
    const int at = names.indexOf(name);
    return at >= 0 ? *rects[at] : Twips_Box{};
}

// Stores the box and moves the widget together, so that later calculations start from the exact
// twips. Both boxes may be the same object, which applies values that were already stored.
void NewTab::Place(QWidget *w, Twips_Box &stored, const Twips_Box &r)
{
    stored = r;
    w->setGeometry(Pixel_Rect(r));
}

// Recomputes the layout from the window's size and the panel's width. The order matters: the panel
// fixes the inner sizes, the button's top limits the lists, the splitter's right edge starts the
// viewport, and the viewport gives the bars their places and ranges.
void NewTab::Form_Resize()
{
    QWidget *window = Window();
    if (window->isMinimized() || resizing_)
        return;
    // 1: no smaller than 8600 x 6000 (the correction runs a nested resize).
    if (Outer_Height() < Min_Height || Outer_Width() < Min_Width) {
        // The resize below can come back here through resizeEvent(); the flag makes that nested
        // call return at once, and this one goes on with the corrected size.
        resizing_ = true;
        window->resize(Outer_Width() < Min_Width ? Ceil_Px(Min_Width) : window->width(),
                       Outer_Height() < Min_Height ? Ceil_Px(Min_Height) : window->height());
        resizing_ = false;
    }
    // 2: the navigator panel (its width belongs to the splitter).
    Twips_Box panel = gPic3_;
    panel.left = 150;
    panel.top = 50;
    panel.height = qMax(0, Inner_Height() - panel.top - 100);
    Place(pic3_, gPic3_, panel);
    pic3Client_->setGeometry(pic3_->contentsRect());
    // Read after the panel is placed, because both values are calculated from gPic3_.
    const int innerW = Pic3_Inner_Width(), innerH = Pic3_Inner_Height();
    // 3: the query button at the panel's foot.
    Place(command6_, gCommand6_, {0, innerH - gCommand6_.height, innerW, gCommand6_.height});
    // 4: the tab strip right of the panel.
    gTab1_.left = panel.left + panel.width + 100;
    gTab1_.top = 50;
    // 5: the navigator's lists.
    Place(cobNavigate_, gCob_, {gCob_.left, gCob_.top, innerW, gCob_.height});
    // The first two modes set the lists completely. In the others the tops, heights and visibility
    // stay as they are, and only the left edge and width follow the panel.
    const QString mode = cobNavigate_->currentText();
    if (mode == Navigate_Modes().at(0))
        Lay_Out_Lists(false);
    else if (mode == Navigate_Modes().at(1))
        Lay_Out_Lists(true);
    else
        Lay_Out_Lists_Across();
    // 6: the splitter beside the panel.
    Place(temppic_, gTemppic_, {panel.left + panel.width, panel.top, Splitter_Width, panel.height});
    // 7: the viewport under the tabs.
    Twips_Box view;
    // With the start panel of 1965 the splitter begins at 150 + 1965 = 2115 and the viewport at
    // 2200. If the form is 11170 wide inside, the viewport gets 11170 - 150 - 1965 - 150 = 8905
    // and ends at 11105.
    view.left = gTemppic_.left + gTemppic_.width;
    view.height = qMax(0, panel.height - gTab1_.height);
    view.width = qMax(0, Inner_Width() - panel.left - panel.width - 150);
    gTab1_.width = view.width;
    Place(tab1_, gTab1_, gTab1_);
    view.top = gTab1_.top + gTab1_.height;
    // 8: the scroll bars that the page needs take their room off the viewport.
    const bool needV = view.height - 200 < Page_Height;
    // Both tests are made before either bar has taken its room, so they do not depend on the order
    // of the cuts that follow. The 200 stands for the margin of 100 on each side of the page.
    const bool needH = view.width - 200 < Page_Width;
    if (needH)
        view.height = qMax(0, view.height - gHScroll_.height);
    if (needV)
        view.width = qMax(0, view.width - gVScroll_.width);
    // Has to be stored before the ranges are set at the end, because Pic1_Inner_Width() and
    // Pic1_Inner_Height() read gPic1_.
    Place(pic1_, gPic1_, view);
    pic1Client_->setGeometry(pic1_->contentsRect());
    // 9: the bars along the viewport.
    Place(hscroll_, gHScroll_, {view.left, view.top + view.height, view.width, gHScroll_.height});
    Place(vscroll_, gVScroll_, {view.left + view.width, view.top, gVScroll_.width, view.height});
    hscroll_->setVisible(needH);
    vscroll_->setVisible(needV);
    // 10: their ranges.
    hscroll_->Set_Max(Int16(Page_Inner_Width - Pic1_Inner_Width() + 200));
    vscroll_->Set_Max(Int16(Page_Inner_Height - Pic1_Inner_Height() + 200));
}

// Stacks the lists between the mode box and the query button, so both must have been placed
// before. With the mode box at 0 and 300 high, the record list starts at 300 when alone; with the
// region tree above it, the tree takes 300 to 4155 and the list starts at 4155. If no room is left
// above the button, the list gets height 0.
void NewTab::Lay_Out_Lists(bool regionTree)
{
    const int listTop = gCob_.top + gCob_.height;
    tvmDataList_->setVisible(true);
    tvDataList_->setVisible(regionTree);
    if (regionTree) {
        gTv_.top = listTop;
        gTv_.height = Region_Tree_Height;
        gTvm_.top = gTv_.top + Region_Tree_Height;
    } else {
        gTvm_.top = listTop;
    }
    gTvm_.height = qMax(0, gCommand6_.top - gTvm_.top);
    Lay_Out_Lists_Across();
}

void NewTab::Lay_Out_Lists_Across()
{
    gTv_.left = gTvm_.left = 0;
    gTv_.width = gTvm_.width = qMax(0, Pic3_Inner_Width() - 50);
    Place(tvDataList_, gTv_, gTv_);
    Place(tvmDataList_, gTvm_, gTvm_);
}

void NewTab::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void NewTab::Form_Activate()
{
    if (Form_Host *host = Current_Form_Host())
        host->Form_Activated();
    Run_NewTab_Step(NewTab_Step::Activated, *this);
}

// ---------------------------------------------------------------------------
// Splitter

void NewTab::TEMPPIC_MouseDown() { splitterMoving_ = true; }

void NewTab::TEMPPIC_MouseMove(int x)
{
    if (!splitterMoving_)
        return;
    // x counts from the splitter's own left edge, so adding it to the stored left brings that edge
    // to the pointer. The panel keeps its width until the button is released.
    Place(temppic_, gTemppic_, {gTemppic_.left + x, gPic3_.top, gTemppic_.width, gPic3_.height});
}

// Turns the place of release into a panel width within its limits. With the panel at 150, a
// release at 3150 gives 3000. A width of 1500 or less becomes 1500, and in a window 11170 wide a
// release beyond 6170 gives a width of 6170. The lower limit is tested first and so wins.
void NewTab::TEMPPIC_MouseUp(int x)
{
    if (!splitterMoving_)
        return;
    const int e = gTemppic_.left + x;
    const int w = e - gPic3_.left;
    if (w <= Min_Panel_Width)
        Set_Pic3_Width(Min_Panel_Width);
    else if (e > Outer_Width() - Panel_Room)
        Set_Pic3_Width(Outer_Width() - Panel_Room);
    else
        Set_Pic3_Width(w);
    // Also puts the splitter back beside the panel when the width was held to a limit.
    Form_Resize();
    splitterMoving_ = false;
}

bool NewTab::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == temppic_) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: TEMPPIC_MouseDown(); return true;
        case QEvent::MouseMove:
            // The position arrives in pixels relative to the splitter and is converted to twips.
            // While the button is down Qt keeps sending moves to the splitter, so the value may be
            // negative or lie beyond its width.
            TEMPPIC_MouseMove(Tw(qRound(static_cast<QMouseEvent *>(event)->position().x())));
            return true;
        case QEvent::MouseButtonRelease:
            TEMPPIC_MouseUp(Tw(qRound(static_cast<QMouseEvent *>(event)->position().x())));
            return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Closing

QString NewTab::Close_Question() const
{
    return QStringLiteral("[") + windowTitle() + QStringLiteral("]已经发生改变,保存吗?");
}

void NewTab::closeEvent(QCloseEvent *event)
{
    // The window was already unloaded, so a second close neither asks again nor repeats the
    // unloading.
    if (unloaded_) {
        event->accept();
        return;
    }
    Form_Host *host = Current_Form_Host();
    if (host && host->Save_Enabled()) {
        // The save runs only after the answer Yes. No closes the window without saving, and a save
        // that returns true closes it as well.
        if (Msg_Box(Close_Question(), vbYesNo + vbQuestion, QStringLiteral("提示")) == vbYes && !host->Run_Save()) {
            // The check before saving failed and has said why: stay open.
            event->ignore();
            return;
        }
    }
    Unload();
    event->accept();
}

// Takes the window out of use while its controls still exist; the deletion follows later. Setting
// unloaded_ first keeps the destructor from doing the clean-up a second time.
void NewTab::Unload()
{
    unloaded_ = true;
    // Gone for everyone at once, even before the widget itself is deleted:
    // the next use loads a fresh window.
    if (instance == this)
        instance = nullptr;
    Nav_Refresh = false;
    Form_Host *host = Current_Form_Host();
    if (host)
        host->Form_Unloaded();
    // When the host reports more child windows, the loaded flag keeps its value, while the open
    // flag below is cleared in either case.
    if (!host || !host->More_Child_Forms())
        NewTab_Loaded = 0;
    Form_Open[1] = false;
    Unhook_Wheel(this);
    Detach_DJ_Form(*this);
    // Runs after the store has let go of the window, so these functions get the form as their
    // argument and no longer through the store.
    Run_NewTab_Step(NewTab_Step::Unloaded, *this);
}

// ---------------------------------------------------------------------------
// The single instance

NewTab *NewTab_If_Loaded() { return instance.data(); }

// Returns the window, making it if needed. It opens in the area used last while that still exists;
// otherwise it is loaded without a parent and not shown.
NewTab *NewTab_Instance()
{
    if (instance)
        return instance;
    if (lastArea) {
        Show_NewTab(lastArea);
        return instance;
    }
    instance = new NewTab;
    instance->Load();
    return instance;
}

QMdiSubWindow *Show_NewTab(QMdiArea *area)
{
    lastArea = area;
    if (instance) {
        // A window that already sits in a subwindow is restored and activated, without loading or
        // sizing it again.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(instance->parentWidget())) {
            sub->showNormal();
            area->setActiveSubWindow(sub);
            return sub;
        }
    }
    // An instance made without an area is adopted here; Load() then returns at once because it has
    // already run.
    NewTab *form = instance ? instance.data() : new NewTab;
    // Set before Load(), so that code asking for the instance during loading gets this window and
    // does not create a second one.
    instance = form;
    form->Load();
    auto *sub = area->addSubWindow(form, Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                             | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(form->windowTitle());
    // The limits hold for the window with its frame and title.
    form->setMinimumSize(0, 0);
    sub->setMinimumSize(Ceil_Px(Min_Width), Ceil_Px(Min_Height));
    // Start size: 11170 wide, and as high as the main window less its toolbar
    // and three and a half status bars.
    int height = 9000;
    // A main window 12000 high with a status bar of 300 and a toolbar of 600 gives 12000 - 1050 -
    // 600 = 10350. Without a main window the 9000 stays, and the minimum height applies to either
    // result.
    if (Form_Host *host = Current_Form_Host(); host && host->Main_Height() > 0)
        height = int(host->Main_Height() - 3.5 * host->Status_Bar_Height() - host->Toolbar_Height());
    sub->move(0, 0);
    sub->resize(Px(Start_Width), qMax(Ceil_Px(Min_Height), Px(height)));
    // Connected before the window is shown, so that its first activation is reported too. With
    // form as the context object the connection ends when the form is destroyed.
    QObject::connect(area, &QMdiArea::subWindowActivated, form, [form, sub](QMdiSubWindow *active) {
        if (active == sub)
            form->Form_Activate();
    });
    sub->show();
    area->setActiveSubWindow(sub);
    return sub;
}
