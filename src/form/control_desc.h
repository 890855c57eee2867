#pragma once
// The four pages of the registration form as data. Every control of a page
// is listed once, in the form's definition order, with everything its look
// on screen and on paper needs. The screen widgets are made from this list
// (page_builder.h) and printing walks the same list in the same order,
// reading each control's live text from the widget of the same name and
// index. Nothing of a page's look lives only in widget code.
//
// Units: twips (1440 to the inch, 15 to a screen pixel). Positions are in
// twips of the control's container: the page picture KNPIC(page), or for the
// check boxes of the first page the frame Frame2(i) that holds them (whose
// own position is in twips of the page).
#include <QString>
#include <QStringList>

#include <vector>

enum class Control_Kind {
    Label,      // caption; Caption, Alignment
    Text_Box,   // data box; Text, MultiLine, ScrollBars, MaxLength, ToolTipText
    Combo_Box,  // drop-down list (not editable)
    Check_Box,  // Caption, Value
    Line,       // X1, Y1, X2, Y2
    Shape,      // rectangle outline: Left, Top, Width, Height
    Frame,      // borderless container of other controls
    Grid,       // flex grid (its rows and columns belong to its owner)
    Button,     // Caption
    Tree,       // tree view (hidden pick lists)
};

struct Font_Desc {
    QString name = QStringLiteral("宋体");
    double size = 9;  // points
    bool bold = false;
};

struct Control_Desc {
    Control_Kind kind = Control_Kind::Label;
    QString name;                                 // control (array) name, e.g. "Kn1Data"
    int index = -1;                               // index in its control array; -1 for a single control
    QString container = QStringLiteral("KNPIC");  // "KNPIC" or "Frame2"
    int container_index = 0;                      // page index, or the frame's index
    int left = 0, top = 0, width = 0, height = 0;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // lines only
    QString caption;                     // labels, check boxes, buttons
    Font_Desc font;
    int alignment = 0;  // 0 left, 1 right, 2 centre. Check boxes: 1 = caption left of the square
    bool multi_line = false;
    int scroll_bars = 0;  // 2 = vertical
    int max_length = 0;   // 0 = no limit
    // Tool-tip text. On a data box (Kn1Data, Kn2Data, Kn3Data, Kn6Data) it is
    // the name of the column the box feeds; loading and saving find boxes by it.
    QString tool_tip;
    QString tag;  // print directives ("F", "X", "N", "V10", "T13", ...)
    bool visible = true;
    bool enabled = true;
    bool checked = false;  // check boxes: ticked at start

    // "Kn1Data(3)" or "ComShape".
    QString Full_Name() const;
    int Right() const { return left + width; }
    int Bottom() const { return top + height; }
};

// The pages of the form window, in the order of their tabs.
inline constexpr int Page_Count = 4;
inline constexpr int Page_Width = 8250;  // outer size of a page picture
inline constexpr int Page_Height = 9000;
inline constexpr int Page_Inner_Width = 8220;  // inside its thin border
inline constexpr int Page_Inner_Height = 8970;

struct Page_Desc {
    int index;
    QString tab_caption;  // "封 页", "第一页", "坐 标", "审 核"
    QString tab_key;      // "Cover", "First", "Area_Range", "Scond"
    QString tool_tip;     // the page picture's own tool-tip
};
const Page_Desc &Page_Info(int page);
// The page of a tab key; -1 for an unknown key.
int Page_Of_Tab_Key(const QString &key);

// Every control of page `page` (0 to 3) in definition order, the contents of
// its frames included (right after the frame). Out of range: an empty list.
const std::vector<Control_Desc> &Page_Controls(int page);

// The full name of a control: "Kn1Data(3)", or the bare name of a control
// without index (-1). Widgets and descriptions are looked up by it.
QString Control_Key(const QString &name, int index);
// The control of that name and index on any page; null when there is none.
const Control_Desc *Find_Control(const QString &name, int index = -1);
// The page a control stands on (through its frame); -1 when there is none.
int Page_Of_Control(const QString &name, int index = -1);

// The window's own tag: the frame of the sketch on the coordinates page.
inline const QString NewTab_Tag = QStringLiteral("(362,3822)-(7843,8036)");

// Names of the data box arrays and the tables they feed.
inline const QStringList Data_Box_Arrays = {QStringLiteral("Kn1Data"), QStringLiteral("Kn2Data"),
                                            QStringLiteral("Kn3Data"), QStringLiteral("Kn6Data")};
// "登记" for Kn1Data, "停办" for Kn2Data, "报告" for Kn3Data, "坐标" for Kn6Data; empty otherwise.
QString Data_Box_Table(const QString &arrayName);
// The number of boxes of a data box array (Kn1Data 25, Kn2Data 47, Kn3Data 19, Kn6Data 6).
int Data_Box_Count(const QString &arrayName);

// A caption as the screen shows it. The form's captions were laid out for a
// face whose blank is half a character wide; Noto CJK's blank is a quarter,
// so each blank is shown as an en space (half an em), which keeps the runs
// of blanks that leave room for the boxes standing over them.
QString Display_Caption(const QString &caption);
