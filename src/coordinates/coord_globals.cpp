/*
 * Defines the shared coordinate state and one function that resets all four variables.
 */
#include "coordinates/coord_globals.h"

Coord_Bounds KQ_Bounds;
int16_t Edit_Action = 0;
int16_t Cur_Area_Flex = 0;
Coord_Kept_Texts Coord_Kept;

void Reset_Coordinates_Globals()
{
    KQ_Bounds = Coord_Bounds{};
    Edit_Action = 0;
    Cur_Area_Flex = 0;
    Coord_Kept = {};
}
