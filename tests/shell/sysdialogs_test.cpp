// The code-table browser, the display options and the About box: what they
// show, what they write, and how the main window opens them.
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include "common/program_folder.h"
#include "db/database.h"
#include "platform/msgbox.h"
#include "services/field_conversion.h"
#include "services/globals.h"
#include "services/settings.h"
#include "shell/about.h"
#include "shell/frm_code.h"
#include "shell/frm_sysview.h"
#include "shell_fixture.h"
#include "support/fixtures.h"
#include "window/main_window.h"

namespace {

class SysDialogsTest : public ShellWindowTest {
protected:
    void TearDown() override
    {
        // The base class calls this again, and many tests open no main window at all, so
        // Destroy_Main_Window has to accept that there is none.
        Destroy_Main_Window();
        // The hooks set by the tests refer to a counter on the test's own stack, which no longer
        // exists at this point.
        Set_Swap_Node_Text_Hook(nullptr);
        ShellWindowTest::TearDown();
    }
    // The shared connection on a copy of the template.
    Connection &With_Database()
    {
        *DB_Conn = Connection::Open(With_Template());
        // Returns the shared connection itself, so a change a test makes through it is what a
        // dialog reads next.
        return *DB_Conn;
    }
    // Tells a missing header item from one with empty text; column 0 has the latter.
    QString Header(QTableWidget *grid, int column)
    {
        QTableWidgetItem *h = grid->horizontalHeaderItem(column);
        return h ? h->text() : QStringLiteral("<none>");
    }
    // A missing item reads as empty text, so this cannot tell it from an empty cell.
    QString Cell(QTableWidget *grid, int row, int column)
    {
        QTableWidgetItem *item = grid->item(row, column);
        return item ? item->text() : QString();
    }
    QByteArray View_Ini_Bytes() { return File_Bytes(Path(View_Ini_Name)); }
};

// ---------------------------------------------------------------------------
// FrmCode

TEST_F(SysDialogsTest, CodeBrowserOpensOnTheFirstTable)
{
    // The connection has to be open before the dialog is made, because the constructor already
    // loads the first table.
    With_Database();
    FrmCode dialog;
    EXPECT_EQ(dialog.windowTitle(), "数据词表");
    ASSERT_EQ(dialog.List2()->count(), 9);
    QStringList listed;
    for (int i = 0; i < dialog.List2()->count(); ++i)
        listed << dialog.List2()->item(i)->text();
    EXPECT_EQ(listed, QStringList({"cb01", "cb02", "cb03", "cb04", "cb05", "cb06", "cb08", "cb09", "cb13"}));
    EXPECT_EQ(dialog.List2()->currentRow(), 0);
    EXPECT_EQ(Header(dialog.MSFlex1(), 1), "表号");
    EXPECT_GT(dialog.MSFlex1()->rowCount(), 0);
    EXPECT_EQ(dialog.Command2()->text(), "退  出");
    // Override cursors hold for the whole application until they are taken off, so a wait cursor
    // must not outlast the loading.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(SysDialogsTest, CodeBrowserShowsEveryCodeTable)
{
    Connection &db = With_Database();
    FrmCode dialog;
    QTableWidget *grid = dialog.MSFlex1();
    for (const QString &table : Code_Table_Names()) {
        SCOPED_TRACE(table.toStdString());
        // Choosing the table in the list is what the user does.
        dialog.List2()->setCurrentRow(int(Code_Table_Names().indexOf(table)));
        const QList<Column_Info> columns = db.Columns(table);
        Recordset rs = db.Query(QStringLiteral("SELECT * FROM \"%1\"").arg(table));
        // Grid column 0 is an empty margin, so the grid has one column more than the table and
        // grid column c shows field c - 1.
        ASSERT_EQ(grid->columnCount(), columns.size() + 1);
        ASSERT_EQ(grid->rowCount(), rs.Record_Count());
        EXPECT_GT(rs.Record_Count(), 0) << "the template fills every code table";
        EXPECT_EQ(Header(grid, 0), "");
        for (int c = 1; c <= columns.size(); ++c)
            EXPECT_EQ(Header(grid, c), columns[c - 1].Name);
        // Every cell, in the table's own order, as the shared field reader gives it.
        int row = 0;
        // The query has no ORDER BY, so the rows are compared in the order in which the database
        // returns them, and the dialog has to show that same order.
        for (rs.Move_First(); !rs.Eof(); rs.Move_Next(), ++row) {
            EXPECT_EQ(Cell(grid, row, 0), "");
            for (int c = 1; c <= columns.size(); ++c)
                ASSERT_EQ(Cell(grid, row, c), Get_Field_Str(rs.Field(c - 1))) << "row " << row << " column " << c;
        }
        EXPECT_EQ(grid->currentRow(), 0);
    }
}

TEST_F(SysDialogsTest, CodeGridLayout)
{
    With_Database();
    FrmCode dialog;
    dialog.Show_Code_Table(QStringLiteral("cb06"));
    QTableWidget *grid = dialog.MSFlex1();
    // The eight fields of cb06 and the margin.
    ASSERT_EQ(grid->columnCount(), 9);
    // 300, 1050, 1450 and then 1500 twips, at 15 twips a pixel.
    const int widths[] = {20, 70, 97, 100, 100, 100, 100, 100, 100};
    for (int c = 0; c < 9; ++c) {
        EXPECT_EQ(grid->columnWidth(c), widths[c]) << c;
        QTableWidgetItem *h = grid->horizontalHeaderItem(c);
        ASSERT_NE(h, nullptr);
        EXPECT_TRUE(h->font().bold() && h->font().italic()) << c;
        // The mask drops the vertical part of the alignment, which is not checked here.
        EXPECT_EQ(h->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter) << c;
    }
    EXPECT_EQ(grid->rowHeight(0), 21);
    EXPECT_EQ(grid->item(0, 1)->textAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    // Read-only: no edit trigger and no editable cell.
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(grid->item(0, 1)->flags() & Qt::ItemIsEditable);
}

TEST_F(SysDialogsTest, EmptyTableAndNullValues)
{
    Connection &db = With_Database();
    FrmCode dialog;
    // Deleted after the dialog opened on cb01; showing cb05 has to read the table as it is now.
    db.Execute(QStringLiteral("DELETE FROM cb05"));
    ASSERT_TRUE(dialog.Show_Code_Table(QStringLiteral("cb05")));
    EXPECT_EQ(dialog.MSFlex1()->rowCount(), 0);
    // An empty table still shows its columns: the margin and three fields.
    EXPECT_EQ(dialog.MSFlex1()->columnCount(), 4);
    EXPECT_EQ(Header(dialog.MSFlex1(), 3), "类别");
    // Qt's value for no current row, which code that uses the current row must expect here.
    EXPECT_EQ(dialog.MSFlex1()->currentRow(), -1);

    // The empty QVariant is stored as null, and its cell must come out as empty text, not as an
    // error.
    db.Execute(QStringLiteral("INSERT INTO cb05 VALUES (?, ?, ?)"),
               {QStringLiteral("111"), QVariant(), QStringLiteral("储量")});
    ASSERT_TRUE(dialog.Show_Code_Table(QStringLiteral("cb05")));
    ASSERT_EQ(dialog.MSFlex1()->rowCount(), 1);
    EXPECT_EQ(Cell(dialog.MSFlex1(), 0, 1), "111");
    EXPECT_EQ(Cell(dialog.MSFlex1(), 0, 2), "");
    EXPECT_EQ(Cell(dialog.MSFlex1(), 0, 3), "储量");
}

TEST_F(SysDialogsTest, ForeignDatabaseShowsTheErrorBox)
{
    *DB_Conn = Connection::Create(Path(QStringLiteral("foreign.mdb")));
    FrmCode dialog;  // shows cb01 on loading
    // The new database has no tables, so loading cb01 fails inside the constructor. The dialog
    // must still come up, with one box, an empty grid and the normal cursor.
    const auto shown = MsgBox_Test::Shown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].title, "Error");
    EXPECT_TRUE(shown[0].text.startsWith("Error # ")) << shown[0].text.toStdString();
    EXPECT_EQ(dialog.MSFlex1()->rowCount(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(SysDialogsTest, OnlyTheCodeTablesAreShown)
{
    With_Database();
    FrmCode dialog;
    // Still the rows of cb01: a refused name must leave the grid as it is.
    const int rows = dialog.MSFlex1()->rowCount();
    // An existing table that is not a code table, a number missing from the list, a name whose
    // quote would end a quoted name in SQL, and an empty name. All are refused by returning false,
    // without a box.
    for (const char *name : {"登记", "cb07", "cb01\" ; DROP TABLE cb01; --", ""}) {
        EXPECT_FALSE(dialog.Show_Code_Table(QString::fromUtf8(name))) << name;
        EXPECT_EQ(dialog.MSFlex1()->rowCount(), rows) << name;
    }
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
}

// ---------------------------------------------------------------------------
// FrmSysView

struct View_Case {
    const char *label;
    const char *start;   // View_Mode when the dialog opens
    const char *choose;  // "name", "num" or "" (leave as shown)
    int button;          // 0 确定, 1 取消
    const char *mode;    // View_Mode afterwards
    const char *ini;     // view.ini afterwards
    int swaps;           // calls of the navigator's Swap_Node_Text
};

TEST_F(SysDialogsTest, DisplayOptionWritesViewIniAndSwapsTheNavigator)
{
    // Only a real change writes view.ini and swaps the navigator, once. An empty mode already
    // shows names, so choosing names leaves it empty and writes nothing, while choosing codes
    // stores "0". Keeping "0" or cancelling leaves the file missing.
    const View_Case cases[] = {
        {"no setting, OK unchanged", "", "", 0, "", "<missing>", 0},
        {"no setting, OK names", "", "name", 0, "", "<missing>", 0},
        {"no setting, OK codes", "", "num", 0, "0", "0\r\n", 1},
        {"names to codes", "1", "num", 0, "0", "0\r\n", 1},
        {"codes to names", "0", "name", 0, "1", "1\r\n", 1},
        {"codes kept", "0", "", 0, "0", "<missing>", 0},
        {"change cancelled", "1", "num", 1, "1", "<missing>", 0},
    };
    for (const View_Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Each case begins without the file, so "<missing>" afterwards proves that the dialog did
        // not write it.
        QFile::remove(Path(View_Ini_Name));
        View_Mode = QString::fromLatin1(c.start);
        int swaps = 0;
        Set_Swap_Node_Text_Hook([&swaps] { ++swaps; });
        FrmSysView dialog;
        EXPECT_EQ(dialog.windowTitle(), "系统选项");
        // Just "0" selects codes; an empty mode counts as names.
        EXPECT_EQ(dialog.view_num()->isChecked(), View_Mode == "0");
        EXPECT_EQ(dialog.view_name()->isChecked(), View_Mode != "0");
        if (QLatin1String(c.choose) == QLatin1String("name"))
            dialog.view_name()->click();
        else if (QLatin1String(c.choose) == QLatin1String("num"))
            dialog.view_num()->click();
        dialog.Command1(c.button)->click();
        EXPECT_EQ(View_Mode, QString::fromLatin1(c.mode));
        EXPECT_EQ(View_Ini_Bytes(), QByteArray(c.ini));
        EXPECT_EQ(swaps, c.swaps);
        EXPECT_EQ(dialog.result(), c.button == 0 ? QDialog::Accepted : QDialog::Rejected);
    }
    EXPECT_TRUE(MsgBox_Test::Shown().isEmpty());
}

TEST_F(SysDialogsTest, DisplayOptionThatCannotBeStoredChangesNothing)
{
    ASSERT_TRUE(QDir(Program_Folder()).mkdir(View_Ini_Name));  // a folder where the file goes
    View_Mode = QStringLiteral("1");
    int swaps = 0;
    Set_Swap_Node_Text_Hook([&swaps] { ++swaps; });
    FrmSysView dialog;
    dialog.view_num()->click();
    dialog.Command1(0)->click();
    // After a failed write the mode in memory must stay at the old value, or the running program
    // and the next start would disagree.
    EXPECT_EQ(View_Mode, "1");
    EXPECT_EQ(swaps, 0);
    // A QDialog that has not been finished also reports 0, the value of Rejected.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);  // still open, not accepted
    ASSERT_EQ(MsgBox_Test::Shown().size(), 1);
    EXPECT_EQ(MsgBox_Test::Shown()[0].title, "错误");
}

// ---------------------------------------------------------------------------
// About

TEST_F(SysDialogsTest, AboutShowsTitleAndVersion)
{
    About dialog;
    EXPECT_EQ(dialog.windowTitle(), "关于Quarnel");
    EXPECT_EQ(dialog.Lines(),
              QStringList({"Stelvik", "Stelvik（三）", "Quarnel", "版本: 2.0", "Quarnel 项目", "Quarnel 源代码库"}));
    QStringList labels;
    // Lines() only returns the texts; searching the labels shows that they are really on the
    // dialog.
    for (QLabel *l : dialog.findChildren<QLabel *>())
        if (!l->text().isEmpty())
            labels << l->text();
    // The labels may hold further texts, so each line is looked up instead of comparing the two
    // lists.
    for (const QString &line : dialog.Lines())
        EXPECT_TRUE(labels.contains(line)) << line.toStdString();
    EXPECT_EQ(dialog.Command1()->text(), "确 定");
    dialog.Command1()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// ---------------------------------------------------------------------------
// Opening them from the main window

struct Open_Case {
    const char *window;
    const char *task;    // panel 1 while open
    const char *button;  // toolbar button pressed while open, "" none
    const char *title;
};

TEST_F(SysDialogsTest, MainWindowOpensEachDialog)
{
    With_Database();
    // Has to come before the loop, which requires a registered command for each window.
    Register_System_Dialogs();
    TabMain *w = Main_Window();
    const Open_Case cases[] = {
        {"FrmCode", "数据词表浏览...", "CODE", "数据词表"},
        {"FrmSysView", "系统选项...", "SYS", "系统选项"},
        {"About", "待命...", "", "关于Quarnel"},
    };
    for (const Open_Case &c : cases) {
        SCOPED_TRACE(c.window);
        ASSERT_TRUE(Command_Registered(QString::fromLatin1(c.window)));
        QString seenTitle, seenTask;
        bool seenPressed = false;
        // The dialog is modal, so the click below returns only once it is closed. The timer is set
        // beforehand and fires inside the dialog's event loop, where it notes the title, the panel
        // and the button and then closes the dialog.
        QTimer::singleShot(0, [&] {
            QDialog *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            // If no dialog came up, the noted values stay empty and the comparisons below fail.
            if (!d)
                return;
            seenTitle = d->windowTitle();
            seenTask = w->Panel_Text(1);
            if (*c.button)
                seenPressed = w->Button_Pressed(QString::fromLatin1(c.button));
            d->reject();
        });
        // About is the last entry of the help menu; the other two are opened by their toolbar
        // buttons.
        if (QLatin1String(c.window) == QLatin1String("About"))
            w->MENU_HELP_Click(w->MENU_HELP_Count() - 1);
        else
            w->Toolbar_ButtonClick(QString::fromLatin1(c.button));
        EXPECT_EQ(seenTitle, QString::fromUtf8(c.title));
        EXPECT_EQ(seenTask, QString::fromUtf8(c.task));
        if (*c.button) {
            EXPECT_TRUE(seenPressed);
            // The button must come up again after the dialog is closed, even though it was closed
            // by rejecting it.
            EXPECT_FALSE(w->Button_Pressed(QString::fromLatin1(c.button)));
        }
        // Back to the idle text. While About is open, the panel shows this same text.
        EXPECT_EQ(w->Panel_Text(1), "待命...");
    }
}

// Pictures of the three dialogs for a person to look at: with SCREENSHOT_DIR
// set, saves them as PNG files there; otherwise does nothing.
TEST_F(SysDialogsTest, Screenshots)
{
    const QString dir = qEnvironmentVariable("SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "SCREENSHOT_DIR not set";
    QDir().mkpath(dir);
    With_Database();
    FrmCode code;
    // Row 5 is cb06, counting from 0.
    code.List2()->setCurrentRow(5);
    About about;
    FrmSysView view;
    // Each picture is named after the dialog's objectName, so the three names must differ or one
    // file would overwrite another.
    for (QDialog *d : std::initializer_list<QDialog *>{&code, &about, &view}) {
        d->show();
        // Lets Qt handle the events that showing the dialog has queued before the picture is
        // taken.
        QApplication::processEvents();
        const QPixmap picture = d->grab();
        ASSERT_TRUE(picture.save(dir + "/" + d->objectName() + ".png"));
        d->hide();
    }
}

}  // namespace
