#pragma once
// Filling the form's data boxes from the stored row of their table: what
// showing a registration and the pre-fill from an occupation registration
// both do, table by table.
#include <QString>

#include <functional>

#include "db/database.h"
#include "platform/msgbox.h"

class DJ_Form;

// Runs one step of a fill; a database error is shown in the shared error box
// and the caller goes on with its next step. False after such an error.
template <typename F>
bool Fill_Step(F &&step)
{
    try {
        step();
        return true;
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
        return false;
    }
}

// Whether filling the grids tells the user, with a message box, about a
// stored corner-point text it cannot read and keeps (Coord_Kept). The save
// turns it off while it shows again the registration it has just written:
// the user was told when it was first shown.
extern bool Tell_Unreadable_Coords;

// All columns of the row of a record table for a number (bound as a value);
// an empty recordset when there is none. `table` is one of the program's own
// table names.
Recordset Read_DJ_Row(const QString &table, const QString &djh);

// Fills the boxes of one array ("Kn1Data" .. "Kn6Data") from the row: every
// box takes its column's text (Field_To_Text, by the column's own type), then
// by array the telephone's two parts, the year, month and day of each date
// column that holds a date, the combos, the two check-box groups and the
// row's bounds for Coord_Kept (Kn2Data), the report combo (Kn3Data), or the
// two corner-point grids and the sketch (Kn6Data; an unreadable stored text
// is kept and told). Each box, date, combo, group and grid is one step.
// `emptyFailed`: a box or grid whose step fails is emptied, for a form that
// was not emptied before (showing a registration); otherwise it keeps what
// it held.
void Fill_DJ_Array(DJ_Form &form, const QString &array, const Recordset &rs, bool emptyFailed = false);

// Reads a row with `read` and, when there is one, fills the array from it.
// False only when the read found no row; a read that fails is shown and
// counts as found, so that the caller goes on with its next table.
bool Fill_DJ_Array_From(DJ_Form &form, const QString &array, const std::function<Recordset()> &read,
                        bool emptyFailed = false);
