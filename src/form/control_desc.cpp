/*
 * Holds the control descriptions of the form's four pages and finds them by page number, tab key
 * or control name. The page lists are built on first use and kept in static storage, and a hash
 * over them serves the name lookups with pointers into those lists. Fixed mappings give the table
 * and box count of the data box arrays.
 */
#include "form/control_desc.h"

#include <QHash>

std::vector<Control_Desc> Cover_Page_Controls();
std::vector<Control_Desc> First_Page_Controls();
std::vector<Control_Desc> Coords_Page_Controls();
std::vector<Control_Desc> Review_Page_Controls();

// A negative index means a control outside an array: Text2 with -1 stays Text2, with 0 it becomes
// Text2(0). The index is filled and searched with this same form.
QString Control_Key(const QString &name, int index)
{
    // Made for every control looked up (printing a page looks up each of
    // its controls): without QString::arg, which parses its pattern.
    if (index < 0)
        return name;
    return name + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

QString Control_Desc::Full_Name() const { return Control_Key(name, index); }

const Page_Desc &Page_Info(int page)
{
    static const Page_Desc pages[Page_Count] = {
        {0, QStringLiteral("封 页"), QStringLiteral("Cover"), QString()},
        {1, QStringLiteral("第一页"), QStringLiteral("First"), QString()},
        {2, QStringLiteral("坐 标"), QStringLiteral("Area_Range"), QStringLiteral("鼠标右键设置示意图")},
        {3, QStringLiteral("审 核"), QStringLiteral("Scond"), QString()},
    };
    // An out-of-range page is clamped, not refused: -1 gives the cover and 9 the last page.
    return pages[qBound(0, page, Page_Count - 1)];
}

int Page_Of_Tab_Key(const QString &key)
{
    for (int i = 0; i < Page_Count; ++i)
        if (Page_Info(i).tab_key == key)
            return i;
    return -1;
}

const std::vector<Control_Desc> &Page_Controls(int page)
{
    // The order here must match Page_Info, since both are indexed by the same page number.
    static const std::vector<Control_Desc> pages[Page_Count] = {Cover_Page_Controls(), First_Page_Controls(),
                                                                Coords_Page_Controls(), Review_Page_Controls()};
    // A reference is returned, so a bad page needs an empty list that outlives the call.
    static const std::vector<Control_Desc> none;
    return page >= 0 && page < Page_Count ? pages[page] : none;
}

namespace {
struct Control_Index {
    // The pointers stay valid because the lists in Page_Controls are constant statics that are
    // never resized.
    QHash<QString, std::pair<int, const Control_Desc *>> byName;  // full name -> (page, control)
    Control_Index()
    {
        // If two controls share a full name, insert replaces the entry, so the later one is found.
        for (int p = 0; p < Page_Count; ++p)
            for (const auto &c : Page_Controls(p))
                byName.insert(c.Full_Name(), {p, &c});
    }
};
const Control_Index &Index()
{
    static const Control_Index index;
    return index;
}
}  // namespace

const Control_Desc *Find_Control(const QString &name, int index)
{
    auto it = Index().byName.constFind(Control_Key(name, index));
    return it == Index().byName.constEnd() ? nullptr : it->second;
}

int Page_Of_Control(const QString &name, int index)
{
    auto it = Index().byName.constFind(Control_Key(name, index));
    return it == Index().byName.constEnd() ? -1 : it->first;
}

QString Data_Box_Table(const QString &arrayName)
{
    if (arrayName == QLatin1String("Kn1Data"))
        return QStringLiteral("登记");
    if (arrayName == QLatin1String("Kn2Data"))
        return QStringLiteral("停办");
    if (arrayName == QLatin1String("Kn3Data"))
        return QStringLiteral("报告");
    if (arrayName == QLatin1String("Kn6Data"))
        return QStringLiteral("坐标");
    return QString();
}

int Data_Box_Count(const QString &arrayName)
{
    if (arrayName == QLatin1String("Kn1Data"))
        return 25;
    if (arrayName == QLatin1String("Kn2Data"))
        return 47;
    if (arrayName == QLatin1String("Kn3Data"))
        return 19;
    if (arrayName == QLatin1String("Kn6Data"))
        return 6;
    // An unknown array has no boxes, so a loop over the count does nothing.
    return 0;
}

QString Display_Caption(const QString &caption)
{
    QString shown = caption;
    // Each plain space becomes an en space (U+2002), one for one, in a copy; the length and the
    // caller's caption stay unchanged.
    shown.replace(QLatin1Char(' '), QChar(0x2002));
    return shown;
}
