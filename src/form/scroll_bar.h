#pragma once
// A scroll bar with the rules the form window's page scrolling relies on:
// its maximum may lie below its minimum (the bar then runs the other way),
// setting a value outside the range fails and keeps the old value, and
// lowering the maximum below the value pulls the value along. Change fires
// on every change of the value, by the user (also while the thumb is
// dragged) or by code.
#include <QScrollBar>

class Scroll_Bar : public QScrollBar {
    Q_OBJECT
public:
    explicit Scroll_Bar(Qt::Orientation orientation, QWidget *parent = nullptr);

    int Min() const { return min_; }
    int Max() const { return max_; }
    int Value() const { return value_; }
    int Small_Change() const { return small_; }
    int Large_Change() const { return large_; }

    void Set_Min(int min);
    void Set_Max(int max);
    // False (and nothing changes) when the value lies outside the range.
    bool Set_Value(int value);
    void Set_Small_Change(int step);
    void Set_Large_Change(int step);

signals:
    void Change(int value);

private:
    int Low() const { return qMin(min_, max_); }
    int High() const { return qMax(min_, max_); }
    void Range_Changed();
    void Sync();
    void User_Moved(int value);

    int min_ = 0, max_ = 32767, value_ = 0;
    int small_ = 1, large_ = 1;
    bool syncing_ = false;
};
