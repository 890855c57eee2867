#pragma once
// State of the coordinates subsystem that other parts of the program read
// or write: the pending grid command of the edit pop-up, the grid it is for,
// and the longitude/latitude bounds of the mining-right area.
#include <cstdint>

// Longitude and latitude bounds of the mining-right area, in the order the
// 停办 row stores them: 东经起, 东经止, 北纬起, 北纬止.
struct Coord_Bounds {
    double lon_min = 0; // 东经起
    double lon_max = 0; // 东经止
    double lat_min = 0; // 北纬起
    double lat_max = 0; // 北纬止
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

// Puts the globals above back to their start values.
void Reset_Coordinates_Globals();
