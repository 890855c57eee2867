#pragma once
// State of the registration store that the form window and the other parts
// of the program read: which registration the form shows, whether the form
// is being filled by code, and the outcome of the last check and save.
// Reset_Records_Globals() puts every one back to its start value (tests).
#include <QString>
#include <QtGlobal>

// The number under which the registration on the form was loaded or first
// numbered; empty for a new registration until it gets a number; the saved
// number after every save. The save finds the stored rows by it, so a
// changed number updates the same rows. Start value: empty.
extern QString Cur_DJH;

// True while code fills or empties the form: the change rules of the form's
// boxes then do nothing. Start value: false.
extern bool Filling_Form;

// -1 when the last save added the registration (it was new), else 0.
extern qint16 DJ_Is_New;

// -1 when the last check before saving failed, or when the last save could
// not be written (the form window then stays open), else 0.
extern qint16 DJ_Check_Failed;

// The multi-line grid text that setting up a coordinate grid loads into it;
// the empty text leaves the grid empty. Start value: empty.
extern QString Coord_Text;

// Stored corner-point texts that could not be read when the registration was
// shown (or pre-filled from an occupation registration). Such a grid shows
// empty; were it saved as it is, the stored coordinates would be lost. So
// the stored text is kept here unchanged and a save writes it back while the
// grid is untouched, with the bounds the first page's row held (the empty
// grid has none). An edit of the grid forgets its text; clearing the form
// (showing another registration or a new one) forgets both.
struct Coord_Kept_Texts {
    QString text[2];            // 0 矿权坐标, 1 计算坐标; empty: nothing kept
    double shownBounds[4] = {}; // 东经起, 东经止, 北纬起, 北纬止 of the row the first page shows
};
extern Coord_Kept_Texts Coord_Kept;

void Reset_Records_Globals();
