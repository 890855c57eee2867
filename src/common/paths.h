#pragma once
#include <QString>

// Files and paths. Folders are separated by "/"; a folder is written without
// a trailing "/" except the root as Get_Folder_Path gives it.

// Whether the file can be opened for reading (false for a folder, the empty
// text, a missing or unreadable file). The file is not left open.
bool File_Exist(const QString &path);

// The part of a path before its last "/"; empty when there is none.
// "/data/djk.mdb" -> "/data", "/djk.mdb" -> "", "djk.mdb" -> "".
QString Get_Parent_Path(const QString &path);

// The part of a path after its last "/"; the whole path when there is none.
// "/data/" -> "".
QString Get_File_Name(const QString &path);

// Get_Parent_Path with "/" in place of an empty result, so that a file
// directly under the root, and a bare file name, give the root "/".
QString Get_Folder_Path(const QString &path);

// Whether a path is written as Windows writes it: a drive letter and colon
// at its start ("D:\\数据", "D:"), or a backslash anywhere. Such a path,
// brought in a settings file from a Windows installation, names no file here.
bool Is_Windows_Path(const QString &path);

// Whether two paths name the same file. Files that exist are compared as
// files, so that every name of one counts: symbolic and hard links, other
// spellings of the path. Otherwise the absolute paths are compared.
bool Same_File(const QString &a, const QString &b);
