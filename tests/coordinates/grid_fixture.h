#pragma once
// A page holding the two corner-point grids with their mode boxes, shown
// and active on the offscreen platform, a main window for the toolbar and
// the edit pop-up, and message boxes answered by the test seam.
#include <QCheckBox>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

#include "coordinates/area_flex.h"
#include "platform/msgbox.h"
#include "support/qstring_print.h"

class GridTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Area_Flex *grid(int i = 0) const { return grids_[i]; }
    QCheckBox *check(int i = 0) const { return checks_[i]; }

    // Fills grid i with data rows (cells of columns 1 to 5).
    void Fill(const QList<QStringList> &rows, int i = 0, bool degree = true);
    // The data rows of grid i as cells of columns 1 to 5.
    QList<QStringList> Data(int i = 0) const;
    // Column 0 of every row of grid i below the title row.
    QStringList Numbers(int i = 0) const;

    // Keys and typing go to the widget that has the focus, as they would.
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void Type(const QString &text);
    QWidget *Focus() const;

    // Mouse on a cell of grid i (flex row and column).
    void Click(int r, int c, int i = 0, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers mods = Qt::NoModifier);
    void Double_Click(int r, int c, int i = 0);
    // Press on the row number of row `from`, drag to that of `to`, release:
    // the current cell goes to column 1 of `from`, the selection spans
    // whole rows down or up to `to`.
    void Drag_Row_Numbers(int from, int to, int i = 0);

    bool Save_Enabled() const;
    void Disable_Save();
    // Texts of the message boxes shown since the last call.
    QStringList Boxes();
    QList<MsgBox_Test::Box> Raw_Boxes();

    int paints_[2] = {0, 0};

private:
    std::unique_ptr<MsgBox_Test::Scope> seam_;
    QWidget *page_ = nullptr;
    Area_Flex *grids_[2] = {nullptr, nullptr};
    QCheckBox *checks_[2] = {nullptr, nullptr};
};
