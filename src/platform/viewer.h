#pragma once
// Opens a file or web address in the desktop's viewer for it (the help file,
// result text files), through QDesktopServices. Tests replace the opener.
#include <QList>
#include <QUrl>

#include <functional>

// Opens a local file (by path) in the desktop's viewer; false when nothing
// could open it (or the file does not exist).
bool Open_In_Viewer(const QString &path);
// Opens a URL (a local file URL, possibly with a fragment, or a web address).
bool Open_Url_In_Viewer(const QUrl &url);

// Test seam: while active, nothing is opened; every URL is recorded and the
// answer given is returned (true by default).
namespace Viewer_Test {
void Begin(bool answer = true);
QList<QUrl> Opened();
void End();
bool Active();
struct Scope {
    explicit Scope(bool answer = true) { Begin(answer); }
    ~Scope() { End(); }
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;
};
}  // namespace Viewer_Test
