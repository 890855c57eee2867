#pragma once
// The reading of an Access file through libmdb (access_reading.cpp). Only
// the reader program runs it (access_process.cpp): libmdb can crash or loop
// on a damaged file, and that must not take the program with it.
#include <functional>

#include "db/access_file.h"

// The error for a file that cannot be converted: Access_Unreadable_Text,
// then on a line of its own why, when known.
Db_Error Access_Unreadable(const QString &path, const QString &why = {});

// Called with the rows copied so far and the rows in all tables: after each
// step and row, at most ten times a second (and once more at the end). A
// reading that stops calling it is stuck in a damaged file.
using Access_Reading_Report = std::function<void(qint64 done, qint64 total)>;

// Writes every user table of the Access file into `out`, a new SQLite
// database, in one transaction, as Convert_Access_File describes. Returns
// the tables that gave fewer rows than counted, every page of them sound.
// Throws Db_Error.
QList<Access_Row_Shortfall> Read_Access_Tables(const QString &accessPath, Connection &out,
                                               const Access_Reading_Report &report);
