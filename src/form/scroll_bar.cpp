/*
 * Keeps its own minimum, maximum and value and copies them into the QScrollBar through Sync(),
 * which hands it an ordered range. Changes by code come through the setters, the user's through
 * User_Moved; both store value_ before emitting Change, so a handler reads the new value.
 */
#include "form/scroll_bar.h"

Scroll_Bar::Scroll_Bar(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent)
{
    connect(this, &QScrollBar::valueChanged, this, &Scroll_Bar::User_Moved);
    Sync();
}

void Scroll_Bar::Set_Min(int min)
{
    min_ = min;
    Range_Changed();
}

void Scroll_Bar::Set_Max(int max)
{
    max_ = max;
    Range_Changed();
}

bool Scroll_Bar::Set_Value(int value)
{
    if (value < Low() || value > High())
        return false;
    if (value == value_)
        return true;
    value_ = value;
    Sync();
    emit Change(value_);
    return true;
}

void Scroll_Bar::Set_Small_Change(int step)
{
    small_ = step;
    Sync();
}

void Scroll_Bar::Set_Large_Change(int step)
{
    large_ = step;
    Sync();
}

void Scroll_Bar::Range_Changed()
{
    // Lowering the maximum from 500 to 300 with the value at 400 gives 300 and one Change(300).
    const int kept = qBound(Low(), value_, High());
    const bool moved = kept != value_;
    value_ = kept;
    Sync();
    if (moved)
        emit Change(value_);
}

void Scroll_Bar::Sync()
{
    // The calls below can emit valueChanged; the flag makes User_Moved ignore it, so Change is not
    // sent twice.
    syncing_ = true;
    // A maximum below the minimum runs the bar the other way round.
    const bool reversed = max_ < min_;
    setInvertedAppearance(reversed);
    setInvertedControls(reversed);
    setRange(Low(), High());
    setSingleStep(small_);
    setPageStep(large_);
    setValue(value_);
    syncing_ = false;
}

void Scroll_Bar::User_Moved(int value)
{
    if (syncing_ || value == value_)
        return;
    value_ = value;
    emit Change(value_);
}
