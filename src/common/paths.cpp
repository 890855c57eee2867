#include "common/paths.h"

#include <QFile>
#include <QFileInfo>

bool File_Exist(const QString &path)
{
    if (path.isEmpty() || QFileInfo(path).isDir())
        return false;
    QFile f(path);
    return f.open(QIODevice::ReadOnly); // closed again when f goes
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
