#pragma once
// Database files with the files SQLite keeps beside them.
#include <QString>
#include <QStringList>

// The files SQLite keeps beside a database file, named after it: its
// rollback journal, its write-ahead log and the log's shared-memory index
// ("<path>-journal", "<path>-wal", "<path>-shm").
QStringList Database_Side_Files(const QString &path);
// Removes the files beside `path`, each by its name (a link goes, never the
// file it points to). A journal or log left by a run stopped half-way
// belongs to the file it was written for: beside a new file of the same
// name, SQLite would play it into that file and damage it. So they go
// whenever a file takes the place of one that was or may have been there.
// True when none of them is left.
bool Remove_Database_Side_Files(const QString &path);
// Removes a database file the program made for its own work (a work file,
// a temporary copy) with the files beside it. True when none is left.
bool Remove_Database_File(const QString &path);
// Puts the database file `from` in the place of `to` in one step, the files
// beside `to` removed first (they belong to the file replaced and would be
// played into the new one). On failure `from` is removed and the reason
// returned; "" on success.
QString Move_Database_File(const QString &from, const QString &to);
