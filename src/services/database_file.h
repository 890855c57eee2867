#pragma once
// Database files the program makes itself.
#include <QString>

// Copies the template djk.sys of the program folder to `target` (a new file,
// writable by its owner). Never replaces or removes what is already there:
// when anything stands at `target`, when the template is missing or holds
// registrations, or when the copy fails, a message names the file and the
// reason and the result is false; no partial file is left.
bool Create_Database_From_Template(const QString &target);
