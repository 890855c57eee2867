// Page 2 ("坐 标"): the two corner-point grids with their coordinate-mode
// check boxes and hidden cell editors, the sketch below them (drawn into the
// page's own image inside the window's tag frame), and at the foot the areas
// and elevations of both ranges.
#include "form/page_tables.h"

namespace {
// Both grids share this tool-tip, which gives the entry conventions: an asterisk ends, 1 marks a
// main area and -1 a cut-out. It is a namespace-level object, so the function below must not be
// called while other files' statics are still being initialised.
const QString Grid_Tip = QStringLiteral("*号结束；矿体标识：矿体文字标注；性质：1表示主区，-1表示挖空区");
}

using namespace page_tables;

// Index 0 is the closed mine's range on the left and index 1 the remaining reserves' range on the
// right, for Check1, Area_Flex and txtEdit alike; code pairs them by that number. In Kn6Data the
// first range has 0 to 2 and the second 3 to 5, in the same order of area, lowest and highest
// value.
std::vector<Control_Desc> Coords_Page_Controls()
{
    // Positions are in twips and depend on each other. The right grid is the left one moved by
    // 3810, and it ends at 4170 + 3705 = 7875, inside the frame edge at 240 + 7740 = 7980. Both
    // grids end at 3615, above the rule at 3720; the band from there to the rule at 8100 holds no
    // control, which leaves room for the sketch. The small "2" starts at 3180, just where "km"
    // ends (2895 + 285), and sits higher to read as a square.
    return On_Page(2, {
                          Rect("ComShape", -1, 240, 240, 7740, 8595),
                          Rule("ComLine", -1, 240, 660, 7980, 660),
                          Rule("Line2", 0, 240, 3720, 7980, 3720),
                          Rule("Line2", 1, 240, 8100, 7980, 8100),

                          Lab("ComLAB", 0, 660, 360, 7455, 195,
                              "停办(关闭)矿山范围、残留资源储量范围的拐点坐标、标高、面积及示意图")
                              .Font(F105),
                          Lab("ComLAB", 1, 360, 720, 2685, 195, "停办(关闭)矿山范围拐点坐标："),
                          Check("Check1", 0, 2850, 720, 1305, 195, "经纬度坐标").Checked().Tag("N"),
                          Lab("ComLAB", 2, 4200, 720, 2355, 195, "残留资源储量范围拐点坐标："),
                          Check("Check1", 1, 6570, 720, 1305, 195, "经纬度坐标").Checked().Tag("N"),
                          Grid("Area_Flex", 0, 360, 930, 3705, 2685).Tip(Grid_Tip).Tag("(362,4966)-(4020,7900)"),
                          Grid("Area_Flex", 1, 4170, 930, 3705, 2685).Tip(Grid_Tip).Tag("(4185,4966)-(7843,7900)"),
                          Box("txtEdit", 0, 360, 1230, 1100, 340, QString(), 0).Hidden(),
                          Box("txtEdit", 1, 4170, 1230, 1100, 340, QString(), 0).Hidden(),

                          Lab("ComLAB", 3, 360, 8190, 1755, 195, "停办(关闭)矿山面积："),
                          Box("Kn6Data", 0, 2130, 8160, 750, 255, "矿权面积", 5),
                          Lab("ComLAB", 4, 2895, 8190, 285, 195, "km"),
                          Lab("ComLAB", 5, 3180, 8175, 90, 120, "2").Font(F525),
                          Lab("ComLAB", 6, 3450, 8190, 900, 195, "最低标高："),
                          Box("Kn6Data", 1, 4365, 8160, 900, 255, "矿权最低标高", 8),
                          Lab("ComLAB", 7, 5280, 8190, 180, 195, "m"),
                          Lab("ComLAB", 8, 5640, 8190, 900, 195, "最高标高："),
                          Box("Kn6Data", 2, 6555, 8160, 900, 255, "矿权最高标高", 8),
                          Lab("ComLAB", 9, 7470, 8190, 180, 195, "m"),

                          Lab("ComLAB", 10, 360, 8550, 1755, 195, "残留资源储量面积："),
                          Box("Kn6Data", 3, 2130, 8520, 750, 255, "计算面积", 5),
                          Lab("ComLAB", 11, 2895, 8550, 285, 195, "km"),
                          Lab("ComLAB", 12, 3180, 8535, 90, 120, "2").Font(F525),
                          Lab("ComLAB", 13, 3450, 8550, 900, 195, "最小深埋："),
                          Box("Kn6Data", 4, 4365, 8520, 900, 255, "计算最低标高", 8),
                          Lab("ComLAB", 14, 5280, 8550, 180, 195, "m"),
                          Lab("ComLAB", 15, 5640, 8550, 900, 195, "最大深埋："),
                          Box("Kn6Data", 5, 6555, 8520, 900, 255, "计算最高标高", 8),
                          Lab("ComLAB", 16, 7470, 8550, 180, 195, "m"),
                      });
}
