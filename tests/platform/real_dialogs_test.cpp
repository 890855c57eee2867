// The real dialogs behind the seams, answered by a timer so nothing blocks.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/app_init.h"
#include "platform/filedialog.h"
#include "platform/msgbox.h"

namespace {

// Runs `act` on the modal dialog once it is up.
void When_Modal(std::function<void(QWidget *)> act)
{
    // The function starts itself again from a timer after When_Modal has returned, so it is held
    // by a shared pointer that each pending timer copies.
    auto attempt = std::make_shared<std::function<void(int)>>();
    *attempt = [act, attempt](int left) {
        if (QWidget *w = QApplication::activeModalWidget()) {
            act(w);
        } else if (left > 0) {
            // Tries every 10 ms, up to 500 more times, which is about five seconds. If no modal
            // dialog appears by then, act is never run.
            QTimer::singleShot(10, [attempt, left] { (*attempt)(left - 1); });
        }
    };
    // Must be called before the function that opens the dialog: that one blocks, and its own event
    // loop is what fires this timer.
    QTimer::singleShot(0, [attempt] { (*attempt)(500); });
}

TEST(RealMessageBox, ShowsTheChineseButtonsTitleIconAndReturnsTheButtonPressed)
{
    // With the test seam active no real box would be shown, and the timer would have nothing to
    // answer.
    ASSERT_FALSE(MsgBox_Test::Active());
    QStringList buttons;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString defaultButton;
    // Everything is copied out while the box is up and compared only after Msg_Box has returned.
    When_Modal([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        for (QAbstractButton *b : box->buttons())
            buttons << b->text();
        if (box->defaultButton())
            defaultButton = box->defaultButton()->text();
        // The button is found by the start of its text, so an access key written after the label
        // does not matter. The click ends the box and lets Msg_Box return.
        for (QAbstractButton *b : box->buttons())
            if (b->text().startsWith("否"))
                b->click();
    });
    // The three flags choose the buttons, the icon and the default button. With yes, no and cancel
    // in that order, the second button is 否. The lone CR in the prompt must reach the box as a LF.
    const int answer = Msg_Box("第一行\r第二行", vbYesNoCancel + vbQuestion + vbDefaultButton2, "提示");
    EXPECT_EQ(answer, vbNo);
    EXPECT_EQ(title, "提示");
    EXPECT_EQ(text, "第一行\n第二行");
    EXPECT_EQ(icon, QMessageBox::Question);
    EXPECT_EQ(buttons.size(), 3);
    EXPECT_TRUE(buttons.join(" ").contains("是") && buttons.join(" ").contains("取消"))
        << buttons.join(" ").toStdString();
    EXPECT_TRUE(defaultButton.startsWith("否"));
}

TEST(RealMessageBox, EscapeAnswersCancelAndAnEmptyTitleIsTheProgramsName)
{
    QString title;
    When_Modal([&](QWidget *w) {
        title = w->windowTitle();
        auto *box = qobject_cast<QMessageBox *>(w);
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->escapeButton(), nullptr);
        // The escape button is the one QMessageBox presses for the Escape key, so clicking it
        // gives the same answer without sending a key.
        box->escapeButton()->click();
    });
    EXPECT_EQ(Msg_Box("继续?", vbOKCancel + vbExclamation), vbCancel);
    EXPECT_EQ(title, "Quarnel");
}

TEST(RealFileDialog, ReturnsTheChosenPathWithTheFilterAndProposedName)
{
    ASSERT_FALSE(FileDialog_Test::Active());
    QTemporaryDir dir;
    QString title, filter, proposed;
    When_Modal([&](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        filter = dialog->selectedNameFilter();
        if (auto *edit = dialog->findChild<QLineEdit *>())
            proposed = edit->text();
        // Picks another name than the proposed one, so the result can only come from the choice
        // made in the dialog.
        dialog->selectFile(dir.path() + "/导出.mdb");
        // QFileDialog declares accept as protected, so it is called by name through the
        // meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    File_Dialog_Request r;
    r.kind = File_Dialog_Kind::Save;
    r.title = "选择导出文件";
    // The text before the bar is the description and the text after it the pattern. Qt wants the
    // pattern in brackets after the description, so this becomes "MS Access Files (*.mdb)", with
    // the pattern there once and not twice.
    r.filter = "MS Access Files(*.mdb)|*.mdb";
    // The path does two jobs: its folder is where the dialog opens, and its last part, djk.mdb, is
    // the name proposed.
    r.initialPath = dir.path() + "/djk.mdb";
    const QString chosen = Show_File_Dialog(r);
    EXPECT_EQ(chosen, dir.path() + "/导出.mdb");
    EXPECT_EQ(title, "选择导出文件");
    EXPECT_EQ(filter, "MS Access Files (*.mdb)");
    EXPECT_EQ(proposed, "djk.mdb");
}

TEST(RealFileDialog, CancelGivesAnEmptyPath)
{
    When_Modal([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
    EXPECT_EQ(Open_File_Dialog("选择数据库", "MS Access Files(*.mdb)|*.mdb", "djk.mdb"), "");
}

// What Qt itself draws is Chinese: the file dialogs' buttons and labels and
// the text boxes' context menu (the test program starts like the program).
TEST(QtChinese, FileDialogsAndTextBoxMenusAreInChinese)
{
    ASSERT_TRUE(Install_Qt_Chinese());
    struct Case {
        File_Dialog_Kind kind;
        const char *accept;
    } cases[] = {{File_Dialog_Kind::Open, "打开(&O)"}, {File_Dialog_Kind::Save, "保存(&S)"}};
    for (const Case &c : cases) {
        QStringList buttons, labels;
        When_Modal([&](QWidget *w) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            ASSERT_NE(dialog, nullptr);
            if (auto *box = dialog->findChild<QDialogButtonBox *>())
                for (QAbstractButton *b : box->buttons())
                    buttons << b->text();
            // These are the object names inside Qt's own file dialog. Going through them in a
            // fixed order makes the labels comparable as a list.
            for (const char *name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
                if (auto *label = dialog->findChild<QLabel *>(QLatin1String(name)))
                    labels << label->text();
            dialog->reject();
        });
        File_Dialog_Request r;
        r.kind = c.kind;
        r.title = "选择数据库";
        r.filter = "MS Access Files(*.mdb)|*.mdb";
        EXPECT_EQ(Show_File_Dialog(r), "");
        EXPECT_EQ(buttons, QStringList({c.accept, "取消"}));
        EXPECT_EQ(labels, QStringList({"查找范围：", "文件名称(&N)：", "文件类型："}));
    }

    QLineEdit edit;
    // The caller owns this menu, but it is also a child of edit. Being declared later it is
    // destroyed first, so edit does not delete it a second time.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList items;
    // An action's text may carry its shortcut after a tab; only the part before the tab is kept,
    // as in "复制(&C)".
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            items << a->text().section('\t', 0, 0);
    EXPECT_EQ(items, QStringList({"撤消(&U)", "重做(&R)", "剪切(&T)", "复制(&C)", "粘贴(&P)", "删除", "全选"}));
}

// The open dialog takes a typed name of a file that does not exist yet and
// hands it back (a new database is made under it); its button reads 打开.
TEST(RealFileDialog, OpenDialogTakesATypedNewName)
{
    QTemporaryDir dir;
    QString accept;
    When_Modal([&](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        ASSERT_NE(dialog, nullptr);
        auto *box = dialog->findChild<QDialogButtonBox *>();
        ASSERT_NE(box, nullptr);
        QPushButton *ok = box->button(QDialogButtonBox::Open);
        ASSERT_NE(ok, nullptr);
        accept = ok->text();
        dialog->selectFile(QStringLiteral("新库.mdb"));  // the name box now holds it, as typed
        // A dialog that refused the name would warn and stay open: end both.
        QPointer<QFileDialog> still(dialog);
        // Queued before the click, because a warning would run its own event loop inside click()
        // and hold up everything after it. The loop closes the boxes on top one by one until it
        // reaches the dialog itself, and rejects that. When the name is accepted, there is no
        // modal window left to close.
        QTimer::singleShot(0, [still] {
            while (QWidget *m = QApplication::activeModalWidget()) {
                if (m == still) {
                    still->reject();
                    break;
                }
                m->close();
            }
        });
        ok->click();
    });
    File_Dialog_Request r;
    r.kind = File_Dialog_Kind::Open;
    r.title = "选择数据库";
    r.filter = "MS Access Files(*.mdb)|*.mdb";
    r.initialPath = dir.path() + "/djk.mdb";
    // The typed name has no folder, so the result joins it to the folder of the initial path.
    EXPECT_EQ(Show_File_Dialog(r), dir.path() + "/新库.mdb");
    EXPECT_EQ(accept, "打开(&O)");
}

// A dialog that chooses a file changes no file: the real dialog, on a folder
// holding the database, offers no delete, rename or new folder, in its
// context menu, its buttons or its keys, whatever it is opened for.
TEST(RealFileDialog, OffersNoCommandThatChangesAFile)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/djk.mdb";
    {
        // The inner block closes the file, so its content is on disk before the dialog lists the
        // folder.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("quarnel");
    }
    for (File_Dialog_Kind kind : {File_Dialog_Kind::Open, File_Dialog_Kind::Save}) {
        File_Dialog_Request r;
        r.kind = kind;
        r.title = "选择数据库";
        r.filter = "MS Access Files(*.mdb)|*.mdb";
        r.initialPath = file;
        // Make_File_Dialog hands over the dialog without running it. With show() in place of a
        // blocking call, the test can go on working through its parts.
        const std::unique_ptr<QFileDialog> dialog = Make_File_Dialog(r);
        EXPECT_TRUE(dialog->testOption(QFileDialog::ReadOnly));
        // The checks below look up Qt's own child widgets by name, and a native dialog would not
        // have them.
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        dialog->show();
        auto *files = qobject_cast<QFileSystemModel *>(dialog->findChild<QFileSystemModel *>());
        ASSERT_NE(files, nullptr);
        // The file model reads folders in a thread of its own, so the file's row appears only some
        // time after show(). qWaitFor keeps the event loop running meanwhile.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return files->index(file).isValid() && files->rowCount(files->index(dir.path())) > 0; }));
        EXPECT_TRUE(files->isReadOnly());

        // The buttons: no new folder.
        if (auto *newFolder = dialog->findChild<QToolButton *>("newFolderButton")) {
            // Either is enough: a hidden button or a disabled one cannot make a folder.
            EXPECT_FALSE(newFolder->isVisible() && newFolder->isEnabled());
        }

        // The dialog holds both views at once, whichever is on show, so the list and the detail
        // view are each checked.
        for (QAbstractItemView *view : {static_cast<QAbstractItemView *>(dialog->findChild<QListView *>("listView")),
                                        static_cast<QAbstractItemView *>(dialog->findChild<QTreeView *>("treeView"))}) {
            ASSERT_NE(view, nullptr);
            // When the dialog has a proxy model, the views work with its indexes, and an index of
            // the file model would not be valid in them.
            const QModelIndex item =
                dialog->proxyModel() ? dialog->proxyModel()->mapFromSource(files->index(file)) : files->index(file);
            ASSERT_TRUE(item.isValid());
            view->setCurrentIndex(item);
            // Without this flag the view does not open an editor on the name.
            EXPECT_FALSE(item.flags() & Qt::ItemIsEditable);

            // The context menu over the file: what it offers, enabled.
            QStringList offered;
            // Set before the menu is asked for, so that it fires even if showing the menu blocks.
            QTimer::singleShot(0, [&] {
                if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                    for (QAction *a : menu->actions())
                        if (a->isVisible() && a->isEnabled() && !a->isSeparator())
                            offered << a->text();
                    menu->close();
                }
            });
            emit view->customContextMenuRequested(view->visualRect(item).center());
            // Must last until the timer has run, both to fill the list and because the timer's
            // function refers to variables of this loop.
            QTest::qWait(50);
            // Both languages are tried, so a command whose text was left untranslated is found as
            // well.
            for (const QString &text : offered)
                for (const char *changing : {"删除", "重命名", "新建文件夹", "Delete", "Rename", "New Folder"})
                    EXPECT_FALSE(text.contains(QString::fromUtf8(changing))) << text.toStdString();
            // The actions are also checked by object name, which does not depend on a menu having
            // opened or on its wording.
            for (const char *name : {"qt_rename_action", "qt_delete_action", "qt_new_folder_action"})
                if (auto *action = dialog->findChild<QAction *>(name)) {
                    EXPECT_FALSE(action->isEnabled()) << name;
                }

            // The delete key and the rename key leave the file as it is; a
            // box they opened (a question) is closed so that nothing waits.
            QTimer::singleShot(100, [] {
                if (QWidget *m = QApplication::activeModalWidget())
                    m->close();
            });
            QTest::keyClick(view, Qt::Key_Delete);
            QTest::keyClick(view, Qt::Key_F2);
            QTest::qWait(150);
            EXPECT_TRUE(QFile::exists(file));
            // Renaming in place would put a line edit inside the viewport, so a visible one there
            // means that F2 got through.
            for (QLineEdit *editor : view->viewport()->findChildren<QLineEdit *>())
                EXPECT_FALSE(editor->isVisible()) << "a name editor opened";
        }
        dialog->reject();
        EXPECT_TRUE(QFile::exists(file));
    }
}

// Chinese is the program's locale whatever the system's: the file list
// writes its dates, sizes and types as the program's locale does.
TEST(QtChinese, TheDefaultLocaleIsChineseAndTheFileListFollowsIt)
{
    // A QLocale made without arguments is the default locale, which the program sets at its start.
    EXPECT_EQ(QLocale().language(), QLocale::Chinese);
    EXPECT_EQ(QLocale().territory(), QLocale::China);

    QTemporaryDir dir;
    const QString file = dir.path() + "/djk.mdb";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2048, 'q'));
    }
    File_Dialog_Request r;
    r.title = "选择数据库";
    r.filter = "MS Access Files(*.mdb)|*.mdb";
    r.initialPath = file;
    const std::unique_ptr<QFileDialog> dialog = Make_File_Dialog(r);
    dialog->show();
    auto *files = dialog->findChild<QFileSystemModel *>();
    ASSERT_NE(files, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return files->index(file).isValid(); }));
    QAbstractItemModel *shown = dialog->proxyModel() ? static_cast<QAbstractItemModel *>(dialog->proxyModel()) : files;
    const QModelIndex name =
        dialog->proxyModel() ? dialog->proxyModel()->mapFromSource(files->index(file)) : files->index(file);
    // Reads a cell in the file's row as the view shows it. In QFileSystemModel column 1 is the
    // size, 2 the type and 3 the date of change.
    const auto column = [&](int c) { return shown->index(name.row(), c, name.parent()).data().toString(); };
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    // Compared with a locale built here by name, not with the default one, so a wrong default
    // cannot agree with itself.
    EXPECT_EQ(column(3), chinese.toString(QFileInfo(file).lastModified(), QLocale::ShortFormat));
    EXPECT_EQ(column(1), chinese.formattedDataSize(2048));
    EXPECT_EQ(column(2), QMimeDatabase().mimeTypeForFile(file).comment());
    EXPECT_FALSE(column(2).contains("database")) << column(2).toStdString();
    dialog->reject();
}

// A picture of the file dialog for a look by eye: written only when
// SCREENSHOT_DIR names a folder (run under xvfb-run for real fonts).
TEST(FileDialogShot, TheReadOnlyDialogInChinese)
{
    const QString folder = qEnvironmentVariable("SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "SCREENSHOT_DIR not set";
    QTemporaryDir dir;
    for (const char *name : {"djk.mdb", "DATABASE_BAKUP.MDB", "导出.mdb"}) {
        QFile f(dir.path() + "/" + QString::fromUtf8(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(5000, 'q'));
    }
    File_Dialog_Request r;
    r.title = "选择导入文件";
    r.filter = "MS Access Files(*.mdb)|*.mdb";
    r.initialPath = dir.path() + "/djk.mdb";
    const std::unique_ptr<QFileDialog> dialog = Make_File_Dialog(r);
    dialog->resize(760, 460);
    dialog->show();
    if (auto *detail = dialog->findChild<QToolButton *>("detailModeButton"))
        detail->click();
    // Gives the file model time to list the folder before the view is looked at and the picture
    // taken.
    QTest::qWait(400);
    auto *view = dialog->findChild<QTreeView *>("treeView");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(dialog->grab().save(folder + "/file_dialog.png"));
    // The menu is pictured 200 ms after it is asked for and then closed, well within the 400 ms
    // wait below.
    QTimer::singleShot(200, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            menu->grab().save(folder + "/file_dialog_menu.png");
            menu->close();
        }
    });
    emit view->customContextMenuRequested(view->visualRect(view->currentIndex()).center());
    QTest::qWait(400);
    dialog->reject();
}

}  // namespace
