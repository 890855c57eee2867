#pragma once
// The registration form window NewTab: an MDI child that shows one
// registration as four paper-like pages, with the navigator panel at its
// left. This file holds the window itself: its regions and pages, loading,
// activation, the layout on every resize, the splitter, the page tabs, the
// scrolling of the page shown and closing with the save question.
//
// The pages' controls are made from the page description (control_desc.h)
// and are reached by name and index, as the rest of the program names them:
// Kn1Data(3), Combo5(0), KNPIC(2), ... Other parts of the program attach
// their behaviour through the steps of form_host.h.
//
// Geometry that the rules compute is kept in twips; the widgets get it at
// 15 twips a pixel.
#include <QPointer>
#include <QRect>
#include <QWidget>

#include "form/page_builder.h"

class Area_Flex;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QPushButton;
class QTabBar;
class QTableWidget;
class QTreeWidget;
class Page_Picture;
class Scroll_Bar;
class Text_Box;

// A rectangle in twips, as the window's rules compute it (Twips_Rect of
// platform/twips.h turns four numbers in twips into a rectangle in pixels).
struct Twips_Box {
    int left = 0, top = 0, width = 0, height = 0;
    int Right() const { return left + width; }
    int Bottom() const { return top + height; }
    bool operator==(const Twips_Box &) const = default;
};

class NewTab : public QWidget {
    Q_OBJECT
public:
    // The window's caption.
    static QString Caption_Text() { return QStringLiteral("停办矿产资源储量登记书"); }
    // Items of the navigator's mode combo.
    static QStringList Navigate_Modes();

    // Makes the controls; Load() runs the loading steps. Use NewTab_Instance()
    // or Show_NewTab() rather than constructing one yourself.
    explicit NewTab(QWidget *parent = nullptr);
    ~NewTab() override;

    // The loading steps (flags, wheel hook, start size, pages, grids,
    // reserves table, combos, navigator, PRINT). Runs once.
    void Load();

    // --- Controls by name --------------------------------------------------
    // Any control of the pages or the window by name and index (-1: not an
    // array); null when there is none.
    QWidget *Control(const QString &name, int index = -1) const;
    // Replaces a placeholder with another widget of the same place: it is
    // reparented into the placeholder's container at its geometry, takes its
    // name, tag and tool-tip, and the placeholder is deleted. Returns false
    // for an unknown control.
    bool Replace_Control(const QString &name, int index, QWidget *widget);

    // The data boxes of the four tables.
    Text_Box *Kn1Data(int i) const;
    Text_Box *Kn2Data(int i) const;
    Text_Box *Kn3Data(int i) const;
    Text_Box *Kn6Data(int i) const;
    // A data box of an array by its name ("Kn1Data" ...).
    Text_Box *Data_Box(const QString &arrayName, int i) const;
    // Every data box of an array in index order (looked up once: showing a
    // registration walks each array several times).
    const QList<QWidget *> &Data_Boxes(const QString &arrayName) const;
    // The hidden cell editors of the coordinate grids.
    QLineEdit *txtEdit(int i) const;

    QComboBox *Combo1(int i) const;
    QComboBox *Combo5(int i) const;
    QCheckBox *Check1(int i) const;
    QCheckBox *Check11(int i) const;
    QCheckBox *Check12(int i) const;
    int Check11_Count() const { return 7; }
    int Check12_Count() const { return 3; }
    QPushButton *Command2() const;   // "编辑" on page 3
    QPushButton *Command7() const;   // "..." of the region picker on the cover
    QTreeWidget *TreeView2() const;  // the region picker's tree
    QWidget *Frame2(int i) const;
    QTableWidget *Area_Flex(int i) const;
    // The corner-point grid i as the coordinates part made it.
    ::Area_Flex *Area_Grid(int i) const;
    QTableWidget *THFLEX(int i) const;
    QTableWidget *TBFLEX(int i) const;

    // The window's own controls.
    Page_Picture *KNPIC(int i) const;
    QFrame *Pic1() const { return pic1_; }                // the viewport
    QFrame *Pic3() const { return pic3_; }                // the navigator panel
    QWidget *Pic3_Client() const { return pic3Client_; }  // its inner area
    QWidget *TEMPPIC() const { return temppic_; }         // the splitter
    QTabBar *Tab1() const { return tab1_; }
    Scroll_Bar *VScroll1() const { return vscroll_; }
    Scroll_Bar *HScroll1() const { return hscroll_; }
    QComboBox *cobNavigate() const { return cobNavigate_; }
    QTreeWidget *TvDataList() const { return tvDataList_; }
    QTreeWidget *TvmDataList() const { return tvmDataList_; }
    QPushButton *Command6() const { return command6_; }

    // The window's tag: the sketch frame on page 2, "(362,3822)-(7843,8036)".
    QString Tag() const;
    QString Caption() const { return windowTitle(); }

    // --- Pages -------------------------------------------------------------
    int Cur_Page() const { return curPage_; }
    // Selects the tab of a page, which runs the tab rule as a click does.
    void Select_Page(int page);
    // The tab rule (a click on Tab1, or a tab selected from code).
    void Tab1_Click();
    // Hides every page but Cur_Page and shows that one.
    void Show_Current_Page();

    // --- Layout ------------------------------------------------------------
    // The resize rule; runs on every resize and after a splitter drag.
    void Form_Resize();
    // The activation steps (the main window calls it when the window becomes
    // the active child).
    void Form_Activate();
    // Geometry in twips: of the window's own controls ("Pic3", "TEMPPIC",
    // "Tab1", "Pic1", "VScroll1", "HScroll1", "cobNavigate", "Command6",
    // "TvDataList", "TvmDataList"). Positions are in the window's inner
    // area, those of the navigator's controls in the panel's inner area.
    Twips_Box Geometry(const QString &name) const;
    // Inner size of the panel and of the viewport, in twips.
    int Pic3_Inner_Width() const;
    int Pic3_Inner_Height() const;
    int Pic1_Inner_Width() const;
    int Pic1_Inner_Height() const;
    // The window as the rules see it: the MDI subwindow when there is one,
    // else this widget. Outer size in twips, and the inner size.
    QWidget *Window() const;
    int Outer_Width() const;
    int Outer_Height() const;
    int Inner_Width() const;
    int Inner_Height() const;
    // Places the navigator's lists in the panel: the registration list alone
    // from the mode combo down to the query button, or the region tree
    // (3855 high) above it; both at the panel's left, 50 narrower than it.
    void Lay_Out_Lists(bool regionTree);
    // Sets the navigator panel's width in twips (the splitter does this).
    void Set_Pic3_Width(int width);

    // --- Splitter (TEMPPIC's mouse events; x is the pointer's offset within
    // the bar, in twips) -----------------------------------------------------
    void TEMPPIC_MouseDown();
    void TEMPPIC_MouseMove(int x);
    void TEMPPIC_MouseUp(int x);
    bool Splitter_Moving() const { return splitterMoving_; }

    // --- Scrolling -----------------------------------------------------------
    void VScroll1_Change();
    void HScroll1_Change();
    bool Scroll_Updating() const { return scrollUpdating_; }

    // The question asked on closing with unsaved changes.
    QString Close_Question() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Build_Window();
    void Build_Grids();
    void Build_Navigator();
    // Puts a control at a rectangle in twips of its container (the window's
    // inner area, or the navigator panel's) and keeps the rectangle.
    void Place(QWidget *w, Twips_Box &stored, const Twips_Box &r);
    void Lay_Out_Lists_Across();
    Page_Picture *Current_Picture() const;
    void Load_Combos();
    void Unload();

    Control_Registry controls_;
    mutable QHash<QString, QList<QWidget *>> dataBoxes_;
    Page_Picture *pages_[4] = {nullptr, nullptr, nullptr, nullptr};
    QFrame *pic3_ = nullptr;
    QWidget *pic3Client_ = nullptr;
    QFrame *pic1_ = nullptr;
    QWidget *pic1Client_ = nullptr;
    QWidget *temppic_ = nullptr;
    QTabBar *tab1_ = nullptr;
    Scroll_Bar *vscroll_ = nullptr;
    Scroll_Bar *hscroll_ = nullptr;
    QComboBox *cobNavigate_ = nullptr;
    QTreeWidget *tvDataList_ = nullptr;
    QTreeWidget *tvmDataList_ = nullptr;
    QPushButton *command6_ = nullptr;

    Twips_Box gPic3_, gTemppic_, gTab1_, gPic1_, gVScroll_, gHScroll_;
    Twips_Box gCob_, gCommand6_, gTv_, gTvm_;

    quint8 curPage_ = 0;
    bool scrollUpdating_ = false;
    bool splitterMoving_ = false;
    bool loaded_ = false;
    bool unloaded_ = false;
    bool resizing_ = false;
};

// The single form window: the one that is loaded, or loaded now (in the MDI
// area last given to Show_NewTab, if any), as any use of it loads it.
NewTab *NewTab_Instance();
// The loaded form window, or null (never loads it).
NewTab *NewTab_If_Loaded();
// Loads the form window when needed and shows it as a child of `area`
// (minimise box, no maximise box), at the top-left corner with its start
// size; returns its subwindow. The area is remembered for NewTab_Instance.
QMdiSubWindow *Show_NewTab(QMdiArea *area);
