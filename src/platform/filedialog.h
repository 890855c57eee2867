#pragma once
// The common file dialog for opening or saving one file, over QFileDialog.
// Tests drive it through FileDialog_Test: answers are queued and every
// request is recorded, so no test ever blocks.
//
// A dialog that chooses a file changes no file: it is Qt's own dialog (a
// platform's dialog may offer to delete or rename) made read-only, without
// delete, rename or new folder, whatever file it shows (the open database,
// the safety copy of an import). Its dates, sizes and types follow the
// program's locale, not the system's.
#include <QList>
#include <QString>

#include <memory>

class QFileDialog;
class QWidget;

// Open: the dialog with the "打开" button. It hands back an existing file
// and also a name typed for a file that does not exist yet; every caller
// decides itself what a missing file means (refuse it, or make it).
// Save: the dialog with the "保存" button.
enum class File_Dialog_Kind { Open, Save };

struct File_Dialog_Request {
    File_Dialog_Kind kind = File_Dialog_Kind::Open;
    QString title;
    // The filter as the program's dialogs write it: pairs of description and
    // pattern separated by "|", e.g. "MS Access Files(*.mdb)|*.mdb"; several
    // patterns in one entry are separated by ";". Empty: all files.
    QString filter;
    // The file name (or path) proposed; a bare name is taken in the current
    // folder, as no initial folder is set.
    QString initialPath;
    // Initial folder, when one is set.
    QString initialFolder;
    // 1-based entry of the filter preselected; an entry that does not exist
    // selects the first.
    int filterIndex = 1;
};

// The dialog for a request, set up and not shown (Show_File_Dialog runs it).
std::unique_ptr<QFileDialog> Make_File_Dialog(const File_Dialog_Request &request, QWidget *parent = nullptr);

// Shows the dialog and returns the chosen path with "/" separators, or an
// empty text when the user cancels. The save dialog does not ask about
// overwriting an existing file (the callers ask themselves where needed).
QString Show_File_Dialog(const File_Dialog_Request &request, QWidget *parent = nullptr);

QString Open_File_Dialog(const QString &title, const QString &filter, const QString &initialPath = QString(),
                         QWidget *parent = nullptr);
QString Save_File_Dialog(const QString &title, const QString &filter, const QString &initialPath = QString(),
                         QWidget *parent = nullptr);

// The filter in QFileDialog's form: "MS Access Files(*.mdb)|*.mdb" gives
// "MS Access Files (*.mdb)".
QString Qt_File_Filter(const QString &filter);

// Test seam. While active, Show_File_Dialog shows nothing: it records the
// request and returns the next queued answer (an empty text is Cancel), or
// Cancel when the queue is empty.
namespace FileDialog_Test {
void Begin();
void Queue(const QString &answer);
void Queue_Cancel();
QList<File_Dialog_Request> Requests();
int Pending();
void End();
bool Active();
struct Scope {
    Scope() { Begin(); }
    ~Scope() { End(); }
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;
};
}  // namespace FileDialog_Test
