/*
 * Builds control descriptions for the page tables. A factory such as Lab or Box fills kind, name,
 * index and geometry through Make, chained setters on the returned C adjust single fields, and
 * On_Page stamps the page number on the finished list. What none of them sets keeps its
 * Control_Desc default. The setters write plain fields, so the last call on a field wins.
 */
#pragma once
// Shorthand for writing the page tables (page_*.cpp): one line per control,
// kind and geometry first, the rest by name. Only the page tables use it.
#include "form/control_desc.h"

namespace page_tables {

// The digits in a name are the size without its decimal point: F105 is 10.5, F1425B is 14.25 and
// F525 is 5.25.
inline const Font_Desc F9{QStringLiteral("宋体"), 9, false};
inline const Font_Desc F105{QStringLiteral("宋体"), 10.5, false};
inline const Font_Desc F12{QStringLiteral("宋体"), 12, false};
inline const Font_Desc F12B{QStringLiteral("宋体"), 12, true};
inline const Font_Desc F1425B{QStringLiteral("宋体"), 14.25, true};
inline const Font_Desc F2175B{QStringLiteral("宋体"), 21.75, true};
inline const Font_Desc F525{QStringLiteral("宋体"), 5.25, false};  // superscripts

// Adds chaining setters but no data of its own, so a C put into a vector of Control_Desc loses
// nothing. Keep it free of fields: they would be sliced off there.
struct C : Control_Desc {
    C &Font(const Font_Desc &f)
    {
        font = f;
        return *this;
    }
    C &Align(int a)
    {
        alignment = a;
        return *this;
    }
    // Writes the same field as Align(), so the later of the two in a chain decides.
    C &Center()
    {
        alignment = 2;
        return *this;
    }
    C &Multi()
    {
        multi_line = true;
        return *this;
    }
    C &VScroll()
    {
        scroll_bars = 2;
        return *this;
    }
    C &Max(int n)
    {
        max_length = n;
        return *this;
    }
    // On a Box this replaces the column name, which is kept in the same field.
    C &Tip(const QString &t)
    {
        tool_tip = t;
        return *this;
    }
    C &Tag(const QString &t)
    {
        tag = t;
        return *this;
    }
    C &Hidden()
    {
        visible = false;
        return *this;
    }
    C &Disabled()
    {
        enabled = false;
        return *this;
    }
    C &Checked()
    {
        checked = true;
        return *this;
    }
    // The parent is named by container name and index, not by a pointer.
    C &In(const QString &frame, int frameIndex)
    {
        container = frame;
        container_index = frameIndex;
        return *this;
    }
};

inline C Make(Control_Kind kind, const QString &name, int index, int l, int t, int w, int h)
{
    C c;
    c.kind = kind;
    c.name = name;
    c.index = index;
    c.left = l;
    c.top = t;
    c.width = w;
    c.height = h;
    return c;
}

// A caption.
inline C Lab(const QString &name, int index, int l, int t, int w, int h, const QString &caption)
{
    C c = Make(Control_Kind::Label, name, index, l, t, w, h);
    c.caption = caption;
    return c;
}
// A data box bound to `column` (its tool-tip), holding at most `maxLen` characters (0: no limit).
inline C Box(const QString &name, int index, int l, int t, int w, int h, const QString &column, int maxLen)
{
    C c = Make(Control_Kind::Text_Box, name, index, l, t, w, h);
    c.tool_tip = column;
    c.max_length = maxLen;
    return c;
}
inline C Combo(const QString &name, int index, int l, int t, int w, int h)
{
    return Make(Control_Kind::Combo_Box, name, index, l, t, w, h);
}
inline C Check(const QString &name, int index, int l, int t, int w, int h, const QString &caption)
{
    C c = Make(Control_Kind::Check_Box, name, index, l, t, w, h);
    c.caption = caption;
    return c;
}
inline C Button(const QString &name, int index, int l, int t, int w, int h, const QString &caption)
{
    C c = Make(Control_Kind::Button, name, index, l, t, w, h);
    c.caption = caption;
    return c;
}
inline C Rect(const QString &name, int index, int l, int t, int w, int h)
{
    return Make(Control_Kind::Shape, name, index, l, t, w, h);
}
inline C Frame(const QString &name, int index, int l, int t, int w, int h)
{
    return Make(Control_Kind::Frame, name, index, l, t, w, h);
}
inline C Grid(const QString &name, int index, int l, int t, int w, int h)
{
    return Make(Control_Kind::Grid, name, index, l, t, w, h);
}
inline C Tree(const QString &name, int index, int l, int t, int w, int h)
{
    return Make(Control_Kind::Tree, name, index, l, t, w, h);
}
// A ruled line from (x1, y1) to (x2, y2); its box is the line's bounding box.
inline C Rule(const QString &name, int index, int x1, int y1, int x2, int y2)
{
    // A line from (300, 900) to (100, 900) gets left 100, top 900, width 200 and height 0. The end
    // points are kept as given, since the box alone cannot tell which way a slanting line runs.
    C c = Make(Control_Kind::Line, name, index, qMin(x1, x2), qMin(y1, y2), qAbs(x2 - x1), qAbs(y2 - y1));
    c.x1 = x1;
    c.y1 = y1;
    c.x2 = x2;
    c.y2 = y2;
    return c;
}

// Puts every control that stands directly on the page into KNPIC(page).
inline std::vector<Control_Desc> On_Page(int page, std::vector<Control_Desc> controls)
{
    // Controls inside another container keep the index given to In(); an index given for KNPIC
    // itself is overwritten.
    for (auto &c : controls)
        if (c.container == QLatin1String("KNPIC"))
            c.container_index = page;
    return controls;
}

}  // namespace page_tables
