#pragma once
// A registration database on DB_Conn in the test's own program folder (with
// the template beside it), import sources made from the template, and small
// helpers to fill and read them.
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>

#include "db/database.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "services/globals.h"
#include "support/fixtures.h"

class ImportTest : public ProgramFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A copy of the template in the program folder, opened read-write.
    QString Make_Source(const QString &name, Connection *open = nullptr);

    // A closed-mine registration (kind 停办 unless given): the kind row, one
    // row in 登记, 报告 and 坐标, two in 质量 and in 资源储量. `tag` goes
    // into 登记.填表人 and 停办.采矿权人.
    static void Add_Reg(Connection &conn, const QString &djh, const QString &tag = QStringLiteral("源"),
                        const QString &kind = QStringLiteral("停办"), const QVariant &region = 110101);
    static long long Count(Connection &conn, const QString &table);
    static QStringList Djh(Connection &conn, const QString &table);  // sorted
    // Every row of the nine record tables as text, for "unchanged" checks.
    static QStringList Snapshot(Connection &conn);
    static QStringList Texts(const QList<MsgBox_Test::Box> &boxes);
    // An export of the registration database on DB_Conn into the file
    // `name` of the program folder, its rows chosen by `fill`; the path.
    static QString Export(const QString &name, const std::function<void(class Export_File &)> &fill);

    std::unique_ptr<MsgBox_Test::Scope> boxes_;
    std::unique_ptr<FileDialog_Test::Scope> files_;
};

// A source made from the template ("source.mdb", open in src_) for the tests
// of one import dialog.
// Pictures for a look by eye go to the folder SCREENSHOT_DIR names (empty:
// none are taken). Save_Screenshot shows the widget, lets it paint and
// writes it there as `name`.
QString Screenshot_Folder();
void Save_Screenshot(QWidget &w, const QString &name);

// The main window and the registration form window around a test: made
// fresh by the constructor, gone with the destructor.
class Form_Window_Scope {
public:
    Form_Window_Scope();
    ~Form_Window_Scope();
    class TabMain *Main() const { return main_; }
    // The form window, shown with its navigator.
    class NewTab *Open_Form();
    // The texts of the navigator list's top nodes.
    static QStringList Listed(NewTab *form);

private:
    TabMain *main_ = nullptr;
};

template <class Dialog>
class SourceDialogTest : public ImportTest {
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        sourcePath_ = Make_Source(QStringLiteral("source.mdb"), &src_);
    }
    // The dialog with the source accepted through "...".
    std::unique_ptr<Dialog> Open_With_Source()
    {
        auto d = std::make_unique<Dialog>();
        FileDialog_Test::Queue(sourcePath_);
        d->Command4_Click();
        EXPECT_EQ(d->Text1()->text(), sourcePath_);
        return d;
    }
    QString sourcePath_;
    Connection src_;
};
