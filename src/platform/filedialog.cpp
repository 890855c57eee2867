#include "platform/filedialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>

namespace {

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

QStringList Filter_Entries(const QString &filter)
{
    QStringList entries;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed();
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        patterns.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        // The description often shows the pattern already: "Files(*.mdb)".
        static const QRegularExpression shown(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
        description.remove(shown);
        if (description.isEmpty()) description = patterns;
        entries << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return entries;
}

} // namespace

QString Qt_File_Filter(const QString &filter) { return Filter_Entries(filter).join(QStringLiteral(";;")); }

QString Show_File_Dialog(const File_Dialog_Request &request, QWidget *parent)
{
    Seam &s = seam();
    if (s.active) {
        s.requests.append(request);
        return s.queue.isEmpty() ? QString() : s.queue.takeFirst();
    }

    QFileDialog dialog(parent ? parent : QApplication::activeWindow(), request.title);
    dialog.setAcceptMode(request.kind == File_Dialog_Kind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QStringList entries = Filter_Entries(request.filter);
    if (!entries.isEmpty()) {
        dialog.setNameFilters(entries);
        const int index = request.filterIndex - 1;
        dialog.selectNameFilter(entries.value(index >= 0 && index < entries.size() ? index : 0));
    }
    QString folder = request.initialFolder;
    QString name = request.initialPath;
    if (!name.isEmpty()) {
        const QString normal = QDir::fromNativeSeparators(name);
        const int slash = normal.lastIndexOf(QLatin1Char('/'));
        if (slash >= 0) {
            if (folder.isEmpty()) folder = normal.left(slash);
            name = normal.mid(slash + 1);
        }
    }
    dialog.setDirectory(folder.isEmpty() ? QDir::currentPath() : folder);
    if (!name.isEmpty()) dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted) return QString();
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
    Seam &s = seam();
    s.active = false;
    s.queue.clear();
}
bool Active() { return seam().active; }
} // namespace FileDialog_Test
