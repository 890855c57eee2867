// Page 0, the cover ("封 页"): the registration number at the top right, the
// two titles, the holder and the region code, the persons who filled in the
// form, the date, the reporting unit and the maker's line at the foot.
#include "form/page_tables.h"

using namespace page_tables;

// Label indexes do not follow the order on the page, since KnLAB(0) stands below KnLAB(2); they
// are names by which controls are looked up, so a new label needs a free number rather than a
// renumbering. Kn1Data(3), (4) and (5) share one column name, as year, month and day of a single
// date, so the column alone does not tell them apart.
std::vector<Control_Desc> Cover_Page_Controls()
{
    // The hidden tree opens right under the region code: its top is 5040 + 345 = 5385 and its
    // width of 1500 spans the box and the button (1200 + 300). It reaches down to 7385, across the
    // persons and the date, so it relies on Build_Page raising trees last. Both titles and the
    // foot line are centred on 4110, for example 1110 + 6000 / 2, and a change of width has to
    // move the left edge too.
    return On_Page(
        0, {
               Lab("KnLAB", 1, 4710, 615, 1020, 285, "登记号：").Font(F12B).Tag("F,ZS12,ZB"),
               Box("Kn1Data", 0, 5730, 570, 2070, 360, "登记号", 13).Font(F12).Tag("T13"),

               Lab("KnTitle", 0, 1110, 2160, 6000, 600, "停办(关闭)矿山残留资源储量").Font(F2175B).Center().Tag("F"),
               Lab("KnTitle", 1, 2610, 3000, 3000, 600, "登 记 书").Font(F2175B).Center().Tag("F"),

               Lab("KnLAB", 2, 1110, 4500, 1920, 285, "采矿权(申请)人：").Font(F12),
               Box("Kn2Data", 0, 3030, 4440, 4050, 345, "采矿权人", 50).Font(F12).Tag("X"),
               Lab("KnLAB", 0, 1110, 5100, 1920, 285, "所在行政区代码：").Font(F12).Tag("N"),
               Box("Kn2Data", 1, 3030, 5040, 1200, 345, "行政区代码", 6).Font(F12).Tag("N"),
               Button("Command7", -1, 4230, 5040, 300, 345, "..."),
               Tree("TreeView2", -1, 3030, 5385, 1500, 2000).Hidden(),

               Lab("KnLAB", 3, 1110, 5940, 1200, 285, "填写人：").Font(F12),
               Box("Kn1Data", 1, 2310, 5880, 1500, 345, "填表人", 10).Font(F12).Tag("X"),
               Lab("KnLAB", 7, 2310, 6270, 1500, 255, "（签名或盖章）").Font(F105).Center(),
               Lab("KnLAB", 4, 4290, 5940, 960, 285, "负责人：").Font(F12),
               Box("Kn1Data", 2, 5250, 5880, 1830, 345, "填表负责人", 10).Font(F12).Tag("X"),
               Lab("KnLAB", 8, 5250, 6270, 1830, 255, "（签名或盖章）").Font(F105).Center(),

               Lab("KnLAB", 5, 1110, 6900, 1200, 285, "日期：").Font(F12),
               Box("Kn1Data", 3, 2310, 6840, 630, 345, "填表日期", 4).Font(F12).Tag("V10"),
               Lab("KnLAB", 10, 2955, 6900, 270, 285, "年").Font(F12),
               Box("Kn1Data", 4, 3240, 6840, 420, 345, "填表日期", 2).Font(F12).Tag("V10"),
               Lab("KnLAB", 11, 3675, 6900, 270, 285, "月").Font(F12),
               Box("Kn1Data", 5, 3960, 6840, 420, 345, "填表日期", 2).Font(F12).Tag("V10"),
               Lab("KnLAB", 12, 4395, 6900, 270, 285, "日").Font(F12),

               Lab("KnLAB", 6, 1110, 7560, 1200, 285, "填报单位：").Font(F12).Tag("N"),
               Box("Kn1Data", 6, 2310, 7500, 4770, 345, "填报单位", 50).Font(F12).Tag("N"),
               Lab("KnLAB", 9, 2310, 7890, 4770, 255, "（单位公章）").Font(F105).Center(),

               Lab("KnLAB", 13, 2610, 8370, 3000, 390, "Ordane 监制").Font(F1425B).Center(),
           });
}
