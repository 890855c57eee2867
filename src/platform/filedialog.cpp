/*
 * Turns a File_Dialog_Request into one chosen path, or a null text on cancel. Open_File_Dialog and
 * Save_File_Dialog fill in a request and pass it to Show_File_Dialog, which has Make_File_Dialog
 * build the window and then runs it modally. Between FileDialog_Test's Begin() and End(),
 * Show_File_Dialog opens no window: it records the request and answers from a queue. That state is
 * a single static Seam shared by all callers.
 */
#include "platform/filedialog.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QRegularExpression>
#include <QToolButton>

namespace {

// While active is set, each request is appended to requests and answered with the front of queue;
// a null text in the queue stands for a cancel.
struct Seam {
    bool active = false;
    QList<QString> queue;
    QList<File_Dialog_Request> requests;
};

Seam &seam()
{
    static Seam s;
    return s;
}

// Reads the filter as description|patterns pairs and writes Qt's form:
// "Files(*.mdb)|*.mdb;*.accdb" becomes "Files (*.mdb *.accdb)". A last part without a partner is
// dropped, so an empty filter gives an empty list.
QStringList Filter_Entries(const QString &filter)
{
    QStringList entries;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed();
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // As a Qt wildcard "*.*" would miss names without a dot.
        patterns.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        // The description often shows the pattern already: "Files(*.mdb)".
        static const QRegularExpression shown(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
        description.remove(shown);
        // A description that was only a bracketed pattern is empty by now: "(*.txt)|*.txt" gives
        // "*.txt (*.txt)".
        if (description.isEmpty())
            description = patterns;
        entries << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return entries;
}

// The file list's dates and sizes in the program's locale: Qt's file model
// writes them in the system's (only its types follow the program's).
class Local_File_Texts : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        auto *files = qobject_cast<QFileSystemModel *>(sourceModel());
        if (role == Qt::DisplayRole && files && index.isValid()) {
            // The view's index belongs to this proxy; the file model can answer only for its own
            // indexes.
            const QModelIndex source = mapToSource(index);
            // QFileSystemModel keeps the modification time in column 3 and the size in column 1. A
            // folder's size cell, like the other columns and roles, falls through to the base
            // class.
            if (index.column() == 3)
                return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
            if (index.column() == 1 && !files->isDir(source))
                return QLocale().formattedDataSize(files->size(source));
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// No command of the dialog changes a file: the model is read-only (no
// rename by editing, no delete key, no drop), and delete, rename and new
// folder are neither in its menu nor on its buttons.
void Make_Read_Only(QFileDialog &dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::ReadOnly, true);
    // These are the object names Qt gives its own actions. They can be found only once the
    // widget-based dialog exists, hence the option set above; a name that is not found is passed
    // over.
    for (const char *name : {"qt_rename_action", "qt_delete_action", "qt_new_folder_action"})
        if (auto *action = dialog.findChild<QAction *>(QLatin1String(name))) {
            action->setEnabled(false);
            action->setVisible(false);
        }
    if (auto *button = dialog.findChild<QToolButton *>(QStringLiteral("newFolderButton"))) {
        button->setEnabled(false);
        button->hide();
    }
}

}  // namespace

QString Qt_File_Filter(const QString &filter) { return Filter_Entries(filter).join(QStringLiteral(";;")); }

std::unique_ptr<QFileDialog> Make_File_Dialog(const File_Dialog_Request &request, QWidget *parent)
{
    auto made = std::make_unique<QFileDialog>(parent ? parent : QApplication::activeWindow(), request.title);
    QFileDialog &dialog = *made;
    // Set before the proxy model, which only Qt's own widget dialog uses.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // The dialog is the proxy's parent and deletes it.
    dialog.setProxyModel(new Local_File_Texts(&dialog));
    dialog.setAcceptMode(request.kind == File_Dialog_Kind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile also accepts a name that does not exist, even when opening, so a returned path is no
    // proof of a file.
    dialog.setFileMode(QFileDialog::AnyFile);
    // An existing file picked for saving is returned without a question; asking is left to the
    // caller.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QStringList entries = Filter_Entries(request.filter);
    if (!entries.isEmpty()) {
        dialog.setNameFilters(entries);
        // filterIndex counts from 1: 2 selects the second entry, while 0 or a number past the end
        // selects the first.
        const int index = request.filterIndex - 1;
        dialog.selectNameFilter(entries.value(index >= 0 && index < entries.size() ? index : 0));
    }
    QString folder = request.initialFolder;
    QString name = request.initialPath;
    // The path may carry a folder: "C:/data/a.mdb" with no initialFolder opens C:/data with a.mdb
    // filled in. A given initialFolder wins, and then only the file name is taken from the path.
    if (!name.isEmpty()) {
        const QString normal = QDir::fromNativeSeparators(name);
        const int slash = normal.lastIndexOf(QLatin1Char('/'));
        if (slash >= 0) {
            if (folder.isEmpty())
                folder = normal.left(slash);
            name = normal.mid(slash + 1);
        }
    }
    dialog.setDirectory(folder.isEmpty() ? QDir::currentPath() : folder);
    // Comes after setDirectory(), since the bare name is taken relative to the dialog's folder.
    if (!name.isEmpty())
        dialog.selectFile(name);
    Make_Read_Only(dialog);  // last, so that no setting above brings a command back
    return made;
}

QString Show_File_Dialog(const File_Dialog_Request &request, QWidget *parent)
{
    Seam &s = seam();
    if (s.active) {
        s.requests.append(request);
        // An exhausted queue answers like a cancel, so a test never waits in a modal dialog.
        return s.queue.isEmpty() ? QString() : s.queue.takeFirst();
    }

    const std::unique_ptr<QFileDialog> made = Make_File_Dialog(request, parent);
    QFileDialog &dialog = *made;
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : QDir::fromNativeSeparators(chosen.first());
}

QString Open_File_Dialog(const QString &title, const QString &filter, const QString &initialPath, QWidget *parent)
{
    File_Dialog_Request r;
    r.kind = File_Dialog_Kind::Open;
    r.title = title;
    r.filter = filter;
    r.initialPath = initialPath;
    return Show_File_Dialog(r, parent);
}

QString Save_File_Dialog(const QString &title, const QString &filter, const QString &initialPath, QWidget *parent)
{
    File_Dialog_Request r;
    r.kind = File_Dialog_Kind::Save;
    r.title = title;
    r.filter = filter;
    r.initialPath = initialPath;
    return Show_File_Dialog(r, parent);
}

namespace FileDialog_Test {
void Begin()
{
    // Clears what an earlier test left, including its requests, which End() keeps.
    Seam &s = seam();
    s.active = true;
    s.queue.clear();
    s.requests.clear();
}
void Queue(const QString &answer) { seam().queue.append(answer); }
void Queue_Cancel() { seam().queue.append(QString()); }
QList<File_Dialog_Request> Requests() { return seam().requests; }
int Pending() { return seam().queue.size(); }
void End()
{
    // Drops unused answers but leaves the requests readable; Pending() therefore has to be checked
    // before this call.
    Seam &s = seam();
    s.active = false;
    s.queue.clear();
}
bool Active() { return seam().active; }
}  // namespace FileDialog_Test
