/*
 * Gives each import test a registration database of its own in a program folder, plus ways to
 * fill, count and compare record tables. SetUp opens that database on the shared DB_Conn and then
 * creates the message box and file dialog scopes, which stay until TearDown. The row helpers take
 * a connection, so the same call serves the source and the target. Form_Window_Scope separately
 * builds and removes the main window and the registration form around a test.
 */
#include "import_source_fixture.h"

#include <QApplication>
#include <QTest>
#include <QTreeWidget>

#include "common/program_folder.h"
#include "export/export_file.h"
#include "form/form_globals.h"
#include "form/form_host.h"
#include "form/new_tab.h"
#include "import/import_conflict.h"
#include "navigation/navigator.h"
#include "records/dj_commands.h"
#include "window/main_window.h"

void ImportTest::SetUp()
{
    ProgramFolderTest::SetUp();
    Reset_Shell_Globals();
    Reset_Form_Globals();
    Start_Ask_Run();
    With_Template();
    Copy_Template_As(QStringLiteral("djk.mdb"));
    // The folder and file name are set before DB_Full_Path() is asked for the path to open, so
    // that it leads to the template copy made just above.
    DB_Path = Program_Folder();
    DB_File = QStringLiteral("djk.mdb");
    *DB_Conn = Connection::Open(DB_Full_Path());
    boxes_ = std::make_unique<MsgBox_Test::Scope>();
    files_ = std::make_unique<FileDialog_Test::Scope>();
}

void ImportTest::TearDown()
{
    files_.reset();
    boxes_.reset();
    Set_FrmMsgbox_Opener({});
    Reset_Shell_Globals();
    ProgramFolderTest::TearDown();
}

QString ImportTest::Make_Source(const QString &name, Connection *open)
{
    const QString path = Copy_Template_As(name);
    if (open)
        *open = Connection::Open(path);
    return path;
}

// `kind` is used as the table name itself. Only the 停办 branch stores `tag` in the kind row; for
// another kind the tag reaches just 登记, 报告 and 质量. The two 资源储量 rows differ in 矿石量1, 10 for i = 1
// and 20 for i = 2.
void ImportTest::Add_Reg(Connection &conn, const QString &djh, const QString &tag, const QString &kind,
                         const QVariant &region)
{
    if (kind == QStringLiteral("停办"))
        conn.Execute(QStringLiteral("INSERT INTO 停办 (登记号, 采矿权人, 行政区代码) VALUES (?,?,?)"),
                     {djh, tag, region});
    else
        conn.Execute(QStringLiteral("INSERT INTO \"%1\" (登记号, 行政区代码) VALUES (?,?)").arg(kind), {djh, region});
    conn.Execute(QStringLiteral("INSERT INTO 登记 (登记号, 填表人) VALUES (?,?)"), {djh, tag});
    conn.Execute(QStringLiteral("INSERT INTO 报告 (登记号, 报告名称) VALUES (?,?)"), {djh, tag});
    conn.Execute(QStringLiteral("INSERT INTO 坐标 (登记号, 矿权面积) VALUES (?,?)"), {djh, 1.5});
    for (int i = 1; i <= 2; ++i) {
        conn.Execute(QStringLiteral("INSERT INTO 质量 (登记号, 矿产代码, 组分名, 显示序号) VALUES (?,?,?,?)"),
                     {djh, 1001, tag, i});
        conn.Execute(QStringLiteral("INSERT INTO 资源储量 (登记号, 矿产代码, 矿石量1, 显示序号) VALUES (?,?,?,?)"),
                     {djh, 1001, 10.0 * i, i});
    }
}

long long ImportTest::Count(Connection &conn, const QString &table)
{
    return conn.Scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toLongLong();
}

QStringList ImportTest::Djh(Connection &conn, const QString &table)
{
    QStringList out;
    for (Recordset r = conn.Query(QStringLiteral("SELECT 登记号 FROM \"%1\" ORDER BY 登记号").arg(table)); !r.Eof();
         r.Move_Next())
        out << r.Value(0).toString();
    return out;
}

// Each line begins with its table name, so equal rows of two tables stay distinct. A null and an
// empty text both come out as empty, so a change between those two does not show.
QStringList ImportTest::Snapshot(Connection &conn)
{
    QStringList out;
    for (const QString &t : QStringList{"登记", "停办", "报告", "质量", "资源储量", "坐标", "查明", "占用", "压覆"}) {
        Recordset r = conn.Query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(t));
        for (; !r.Eof(); r.Move_Next()) {
            QStringList row{t};
            for (int i = 0; i < r.Field_Count(); ++i)
                row << r.Value(i).toString();
            out << row.join(QLatin1Char('|'));
        }
    }
    return out;
}

QStringList ImportTest::Texts(const QList<MsgBox_Test::Box> &boxes)
{
    QStringList out;
    for (const auto &b : boxes)
        out << b.text;
    return out;
}

// The checks are EXPECT and not ASSERT because ASSERT cannot be used in a function that returns a
// value. The path therefore comes back even when a step failed.
QString ImportTest::Export(const QString &name, const std::function<void(Export_File &)> &fill)
{
    const QString path = Program_Folder() + "/" + name;
    Export_File file;
    EXPECT_TRUE(file.Make_Work_File());
    file.Open();
    fill(file);
    file.Finish();
    EXPECT_TRUE(file.Copy_Out(path));
    file.Delete_Work_File();
    return path;
}

QString Screenshot_Folder() { return qEnvironmentVariable("SCREENSHOT_DIR"); }

void Save_Screenshot(QWidget &w, const QString &name)
{
    w.show();
    QTest::qWait(100);
    EXPECT_TRUE(w.grab().save(Screenshot_Folder() + QLatin1Char('/') + name)) << name.toStdString();
}

Form_Window_Scope::Form_Window_Scope()
{
    Reset_Main_Window_Hooks();
    Clear_NewTab_Steps();
    main_ = Main_Window();
}

Form_Window_Scope::~Form_Window_Scope()
{
    // The form goes before the main window; if none was loaded, deleting the null pointer does
    // nothing.
    delete NewTab_If_Loaded();
    Clear_NewTab_Steps();
    Destroy_Main_Window();
    Reset_Main_Window_Hooks();
}

NewTab *Form_Window_Scope::Open_Form()
{
    Attach_Navigator();
    NewTab *form = NewTab_Instance();
    form->resize(1100, 800);
    form->show();
    // Handles the events that show() left pending before a test reads the form.
    QApplication::processEvents();
    return form;
}

QStringList Form_Window_Scope::Listed(NewTab *form)
{
    QStringList out;
    QTreeWidget *tree = form->TvmDataList();
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        out << tree->topLevelItem(i)->text(0);
    return out;
}
