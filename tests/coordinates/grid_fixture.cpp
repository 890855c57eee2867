/*
 * Sets up and tears down a live page with two grids for each test, and turns short test calls into
 * mouse, key and model operations on them. A test usually fills a grid, clicks a cell to move
 * focus there, then sends keys, which land on whatever widget holds the focus at that moment.
 * Results are read back through the grid model, the SAVE button of the main window and the
 * recorded message boxes.
 */
#include "coordinates/grid_fixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>

#include "coordinates/cell_editor.h"
#include "coordinates/coord_globals.h"
#include "support/grid_input.h"
#include "window/main_window.h"

void GridTest::SetUp()
{
    // Globals outlive a test within one process, so they are reset before any widget is built on
    // them.
    Reset_Coordinates_Globals();
    Reset_Area_Flex_Globals();
    Reset_Main_Window_Hooks();
    // Installed before the window and grids exist, so a box raised while they are built is
    // recorded and then dropped by the Clear below.
    seam_ = std::make_unique<MsgBox_Test::Scope>();
    Main_Window();
    page_ = new QWidget;
    page_->resize(560, 260);
    for (int i = 0; i < 2; ++i) {
        checks_[i] = new QCheckBox(QStringLiteral("经纬度坐标"), page_);
        checks_[i]->setChecked(true);
        checks_[i]->setGeometry(10 + i * 270, 4, 100, 16);
        grids_[i] = Create_Area_Flex(i, checks_[i], page_);
        grids_[i]->setGeometry(10 + i * 270, 24, 247, 179);
        QObject::connect(grids_[i], &Area_Flex::Paint_Sketch, [this, i] { ++paints_[i]; });
    }
    page_->show();
    page_->activateWindow();
    // A fatal failure here makes the framework skip the test body, since keys sent without an
    // active window would not reach the grid.
    ASSERT_TRUE(QTest::qWaitForWindowActive(page_));
    grids_[0]->setFocus();
    QApplication::processEvents();
    // Done last, so that anything setup itself caused does not count as a result of the test.
    Disable_Save();
    MsgBox_Test::Clear();
}

void GridTest::TearDown()
{
    delete page_;
    seam_.reset();
    Destroy_Main_Window();
}

void GridTest::Fill(const QList<QStringList> &rows, int i, bool degree)
{
    grids_[i]->From_Model(Coord_Grid::With_Rows(rows, degree));
}

QList<QStringList> GridTest::Data(int i) const { return grids_[i]->To_Model().Data(); }

QStringList GridTest::Numbers(int i) const
{
    QStringList out;
    // Starts below the title row and includes the blank last row, so three data rows give "1",
    // "2", "3", "".
    for (int r = 1; r < grids_[i]->Rows(); ++r)
        out << grids_[i]->TextMatrix(r, 0);
    return out;
}

QWidget *GridTest::Focus() const { return Focused_Widget(); }

void GridTest::Key(Qt::Key key, Qt::KeyboardModifiers mods) { Key_To_Focus(key, mods); }

void GridTest::Type(const QString &text) { Type_To_Focus(text); }

void GridTest::Click(int r, int c, int i, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    Click_Cell(grids_[i], r, c, button, mods);
}

void GridTest::Double_Click(int r, int c, int i) { Double_Click_Cell(grids_[i], r, c); }

// The leading :: selects the free function; the bare name would find this member, which takes no
// grid pointer.
void GridTest::Drag_Row_Numbers(int from, int to, int i) { ::Drag_Row_Numbers(grids_[i], from, to); }

bool GridTest::Save_Enabled() const { return Main_Window()->Button_Enabled(QStringLiteral("SAVE")); }

void GridTest::Disable_Save() { Main_Window()->Set_Button_Enabled(QStringLiteral("SAVE"), false); }

// Reading also empties the record, so a second call returns only boxes shown in between.
QStringList GridTest::Boxes()
{
    QStringList out;
    for (const MsgBox_Test::Box &b : MsgBox_Test::Shown())
        out << b.text;
    MsgBox_Test::Clear();
    return out;
}

QList<MsgBox_Test::Box> GridTest::Raw_Boxes()
{
    const QList<MsgBox_Test::Box> out = MsgBox_Test::Shown();
    MsgBox_Test::Clear();
    return out;
}
