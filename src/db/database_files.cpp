// Database files with the files SQLite keeps beside them.
#include "db/database_files.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace {

// Whether anything stands at `path`, a link to nothing included.
bool Present(const QString &path)
{
    const QFileInfo f(path);
    return f.exists() || f.isSymLink();
}

// Removes what stands at `path` by its name; true when nothing is left.
bool Remove_By_Name(const QString &path)
{
    if (!Present(path))
        return true;
    QFile::remove(path);
    return !Present(path);
}

}  // namespace

QStringList Database_Side_Files(const QString &path)
{
    return {path + QStringLiteral("-journal"), path + QStringLiteral("-wal"), path + QStringLiteral("-shm")};
}

bool Remove_Database_Side_Files(const QString &path)
{
    bool gone = true;
    for (const QString &side : Database_Side_Files(path))
        gone = Remove_By_Name(side) && gone;
    return gone;
}

bool Remove_Database_File(const QString &path)
{
    // The side files first: a removal stopped half-way then leaves the file
    // without its journal, which the next removal takes, never a journal
    // without its file, which a new file of the name would take in.
    const bool sides = Remove_Database_Side_Files(path);
    return Remove_By_Name(path) && sides;
}

QString Move_Database_File(const QString &from, const QString &to)
{
    Remove_Database_Side_Files(to);
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), ec);
    if (!ec)
        return {};
    Remove_Database_File(from);
    return QString::fromStdString(ec.message());
}
