#pragma once
// State of the registration store that the form window and the other parts
// of the program read: which registration the form shows, whether the form
// is being filled by code, and the outcome of the last check and save.
// Reset_Records_Globals() puts every one back to its start value, and the
// form's record with them (tests).
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

#include "coordinates/coord_globals.h"

// The number under which the registration on the form was loaded or first
// numbered; empty for a new registration until it gets a number; the saved
// number after every save. The save finds the stored rows by it, so a
// changed number updates the same rows. It is the number of the form's
// record (Shown_Form().djh), the one place that says which registration is
// shown: the node marked opened in the navigator, the number box and the
// kept rows of DJ_Shown follow it. Start value: empty.
extern QString &Cur_DJH;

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

// The registration the form shows, as its rows were read: for each table
// and column written from the form, the stored value and the texts the
// save would have written right after showing (one per box bound to it;
// dates and the telephone joined). A save writes the stored value back for
// every column whose texts are still those: a value the user has not
// changed goes back byte for byte, whatever form the form shows it in (a
// number's text, a Null shown empty, a text the check boxes or combos show
// otherwise). Set by showing a registration, emptied by clearing the form.
struct Shown_Column {
    QVariant stored;
    QStringList texts;
    // Whether the boxes bound to the column still hold the texts shown: then
    // the column goes back as stored.
    bool Untouched(const QStringList &now) const { return now == texts; }
};
struct Shown_Registration {
    QString djh;  // the number it was read under; empty: nothing kept
    QHash<QString, QHash<QString, Shown_Column>> tables;
};
extern Shown_Registration DJ_Shown;

void Reset_Records_Globals();
