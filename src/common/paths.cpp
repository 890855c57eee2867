/*
 * Tests whether files can be read or are the same file, and cuts paths at their last "/" as plain
 * text, without asking the disk.
 */
#include "common/paths.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>

bool File_Exist(const QString &path)
{
    if (path.isEmpty() || QFileInfo(path).isDir())
        return false;
    QFile f(path);
    return f.open(QIODevice::ReadOnly);  // closed again when f goes
}

QString Get_Parent_Path(const QString &path)
{
    const auto p = path.lastIndexOf(u'/');
    return p < 0 ? QString() : path.left(p);
}

QString Get_File_Name(const QString &path)
{
    const auto p = path.lastIndexOf(u'/');
    return p < 0 ? path : path.mid(p + 1);
}

QString Get_Folder_Path(const QString &path)
{
    const QString parent = Get_Parent_Path(path);
    return parent.isEmpty() ? QStringLiteral("/") : parent;
}

bool Is_Windows_Path(const QString &path)
{
    // The letter must be ASCII: isLetter alone would also accept a Chinese character before the
    // colon.
    const bool drive = path.size() >= 2 && path[1] == u':' && path[0].isLetter() && path[0].unicode() < 0x80;
    return drive || path.contains(u'\\');
}

bool Same_File(const QString &a, const QString &b)
{
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists()) {
        // With an error code passed in, a comparison that fails gives false instead of throwing.
        std::error_code ec;
        return std::filesystem::equivalent(std::filesystem::path(a.toStdU16String()),
                                           std::filesystem::path(b.toStdU16String()), ec);
    }
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}
