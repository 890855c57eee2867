#pragma once
// State of the coordinates subsystem that other parts of the program read
// or write: the pending grid command of the edit pop-up, the grid it is for,
// the longitude/latitude bounds of the mining-right area, and the stored
// texts the grids were loaded from.
#include <QString>
#include <QVariant>

#include <cstdint>

// Longitude and latitude bounds of the mining-right area, in the order the
// 停办 row stores them: 东经起, 东经止, 北纬起, 北纬止.
struct Coord_Bounds {
    double lon_min = 0;  // 东经起
    double lon_max = 0;  // 东经止
    double lat_min = 0;  // 北纬起
    double lat_max = 0;  // 北纬止
    bool operator==(const Coord_Bounds &) const = default;
};

// Bounds of the last conversion of grid 0 (all 0 at start and whenever
// grid 0 has no point row). Only Flex_To_Coord_Str with index 0 sets them.
extern Coord_Bounds KQ_Bounds;

// The grid command chosen in the main window's edit pop-up, 0 when none is
// pending: 1 追加, 2 插入, 3 删除, 4 剪切, 5 复制, 6 粘贴.
extern int16_t Edit_Action;

// The grid (0 or 1) whose right click showed the edit pop-up.
extern int16_t Cur_Area_Flex;

// Stored corner-point texts that could not be read when the registration was
// shown (or pre-filled from an occupation registration). Such a grid shows
// empty; were it saved as it is, the stored coordinates would be lost. So
// the stored text is kept and a save writes it back while the grid is
// untouched, with the bounds the first page's row held (the empty grid has
// none). Clearing the form (showing another registration or a new one)
// forgets both.
//
// Every stored text is kept as well, readable or not: a grid the user has
// not touched goes back as the very text it was loaded from (the text the
// grid would make of its rows may differ in form, and a save changes no
// byte the user did not change), and grid 0 with the stored bounds. A grid
// filled from its stored text counts as untouched at a save while its rows
// stand for what they were loaded with (Coord_Grid::Rows_As_Loaded): an
// action that leaves every row as it was is no edit.
struct Coord_Kept_Texts {
    QString text[2];          // 0 矿权坐标, 1 计算坐标: the text that could not be read; empty: none
    bool untouched[2] = {};   // the grid was filled from stored[i]
    QVariant stored[2];       // the stored texts the grids were loaded from (Null kept)
    QVariant shownBounds[4];  // 东经起, 东经止, 北纬起, 北纬止 of the row the first page shows
};
extern Coord_Kept_Texts Coord_Kept;

// Puts the globals above back to their start values.
void Reset_Coordinates_Globals();
