#pragma once
// The registration form window as the registration store sees it. The form
// window lives in a folder built after this one, so it hands the store its
// controls through this interface (Set_DJ_Form when it loads, null when it
// unloads). Loading, clearing, checking, saving and deleting a registration
// and the command state all work through it; tests give a small stand-in.
#include <QList>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QTreeWidget;
class QWidget;
struct Coord_Grid;

class DJ_Form {
public:
    virtual ~DJ_Form();

    // The data boxes of one array ("Kn1Data" 登记, "Kn2Data" 停办, "Kn3Data"
    // 报告, "Kn6Data" 坐标) in index order. A box is a widget Box_Text reads;
    // its tool-tip text is the name of the column it feeds.
    virtual QList<QWidget *> Boxes(const QString &array) const = 0;
    // The page (0 cover, 1 first page, 2 coordinates, 3 review) a box of an
    // array stands on.
    virtual int Page_Of_Box(const QString &array, int index) const = 0;
    // Brings a page to front by selecting its tab.
    virtual void Show_Page(int page) = 0;

    // Choice controls. Each combo and the box 0 of each check-box group carry
    // the column they stand for as tool-tip text; their click rules (run on
    // activated() and on clicked()) fill the boxes tied to them.
    virtual QList<QComboBox *> Combo5() const = 0;
    virtual QList<QComboBox *> Combo1() const = 0;
    virtual QList<QCheckBox *> Check11() const = 0;
    virtual QList<QCheckBox *> Check12() const = 0;
    // The coordinate-mode boxes of the two grids.
    virtual QList<QCheckBox *> Check1() const = 0;

    // "编辑" (the reserves editor) and the region picker's button.
    virtual QAbstractButton *Command2() const = 0;
    virtual QAbstractButton *Command7() const = 0;

    // The navigator's registration list and its mode selector.
    virtual QTreeWidget *TvmDataList() const = 0;
    virtual QComboBox *cobNavigate() const = 0;
    // Places the registration list alone below the mode selector.
    virtual void Single_List_Layout() = 0;

    // The corner-point grid i (0 mining-right area, 1 residual reserves) as
    // data; its mode follows the check box Check1(i). Area_Grid_Changed tells
    // the form that code changed the model, so the screen shows it again.
    virtual Coord_Grid &Area_Grid(int index) = 0;
    virtual void Area_Grid_Changed(int index) = 0;
    // Sets grid i up afresh and loads the global Coord_Text into it.
    virtual void Init_Flex(int index) = 0;
    // Redraws the sketch of the coordinates page.
    virtual void KnPic_Paint() = 0;

    // The reserves table of the review page: filled for a registration, or
    // laid out empty.
    virtual void view_zycl(const QString &djh) = 0;
    virtual void Init_Zycl_Flex() = 0;

    // The window's caption ("停办矿产资源储量登记书").
    virtual QString Caption() const = 0;
};

// The form window the store works on; null while it is not loaded.
void Set_DJ_Form(DJ_Form *form);
DJ_Form *Current_DJ_Form();

// The text of a data box, and setting it: QLineEdit, QPlainTextEdit,
// QTextEdit, or any widget whose user property is its text (a box widget
// that keeps the stored line breaks); other widgets give "" and ignore it.
QString Box_Text(const QWidget *box);
void Set_Box_Text(QWidget *box, const QString &text);
// The column a box, combo or check box is bound to: its tool-tip text.
QString Box_Column(const QWidget *box);
// Index of the first box of the list bound to `column`; -1 when none.
int Find_Box(const QList<QWidget *> &boxes, const QString &column);

// The hourglass while a registration is loaded or saved, and the normal
// pointer again (every pointer set on top of it is taken off).
void Busy_Pointer();
void Normal_Pointer();

// The data box arrays and their tables, in the order the form shows them.
inline const QStringList DJ_Box_Arrays = {QStringLiteral("Kn1Data"), QStringLiteral("Kn2Data"),
                                          QStringLiteral("Kn3Data"), QStringLiteral("Kn6Data")};
// "登记", "停办", "报告", "坐标" for the four arrays; empty otherwise.
QString DJ_Table_Of_Array(const QString &array);

// The ten date columns, each entered in three boxes (year, month, day).
const QStringList &DJ_Date_Columns();
bool Is_DJ_Date_Column(const QString &column);
