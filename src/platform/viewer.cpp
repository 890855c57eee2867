/*
 * Local paths become file URLs and take the same route as web addresses, so the shared seam is
 * consulted in one place before the desktop is asked.
 */
#include "platform/viewer.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace {
struct Seam {
    bool active = false;
    bool answer = true;
    QList<QUrl> opened;
};
Seam &seam()
{
    static Seam s;
    return s;
}
}  // namespace

bool Open_Url_In_Viewer(const QUrl &url)
{
    Seam &s = seam();
    if (s.active) {
        s.opened.append(url);
        return s.answer;
    }
    if (!url.isValid())
        return false;
    return QDesktopServices::openUrl(url);
}

bool Open_In_Viewer(const QString &path)
{
    if (path.isEmpty())
        return false;
    // With the seam active a missing file still passes, so its URL gets recorded.
    if (!seam().active && !QFileInfo::exists(path))
        return false;
    return Open_Url_In_Viewer(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

namespace Viewer_Test {
void Begin(bool answer)
{
    Seam &s = seam();
    s.active = true;
    s.answer = answer;
    s.opened.clear();
}
QList<QUrl> Opened() { return seam().opened; }
// The recorded URLs outlast this and stay readable until the next Begin clears them.
void End() { seam().active = false; }
bool Active() { return seam().active; }
}  // namespace Viewer_Test
