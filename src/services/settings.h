#pragma once
// The three settings files of the program folder: djk.ini (folder and file
// of the registration database), tjk.ini (folder and file of the statistics
// database) and view.ini ("1" the navigator shows names, "0" codes).
//
// One value a line. Written in UTF-8 with CR LF line ends; a file that is not
// valid UTF-8 (one written in the GBK code page) is read as GBK (GB18030, its
// superset), and one that begins with a UTF-16 byte-order mark as UTF-16.
// Reading accepts CR LF, LF and a lone CR as line ends and ignores a leading
// UTF-8 byte-order mark.
#include <QString>
#include <QStringList>

#include "services/program_files.h"

// How reading a settings file went.
enum Settings_Read {
    Settings_Read_Ok,     // the file was read (whatever it held)
    Settings_Missing,     // no such file: nothing read, globals unchanged
    Settings_Unreadable,  // the file exists but cannot be read: globals unchanged
};

// The lines of a settings file, each stripped of blanks at both ends, empty
// lines left out. `status` (optional) tells whether the file was there.
QStringList Read_Settings_Lines(const QString &path, Settings_Read *status = nullptr);

// Read a settings file into the globals. djk.ini: the first counted line is
// DB_Path, the second DB_File, further lines are ignored; one line sets the
// folder only. tjk.ini likewise for TJK_Path and TJK_File. view.ini: each
// line "1" or "0" sets View_Mode, other lines are ignored, the last wins.
Settings_Read Read_Djk_Ini(const QString &path);
Settings_Read Read_Tjk_Ini(const QString &path);
Settings_Read Read_View_Ini(const QString &path);

// Write the globals into a settings file, replacing its whole content.
// djk.ini: DB_Path and DB_File as two lines; tjk.ini: TJK_Path and TJK_File;
// view.ini: "1" or "0" from View_Mode, an empty file for any other value.
// Returns false when the file could not be written (with the reason in
// `error` when given); the previous file then stays as it was.
bool Write_Djk_Ini(const QString &path, QString *error = nullptr);
bool Write_Tjk_Ini(const QString &path, QString *error = nullptr);
bool Write_View_Ini(const QString &path, QString *error = nullptr);

// Writes the given lines, each ended by CR LF, in UTF-8 (same contract as the
// writers above).
bool Write_Settings_Lines(const QString &path, const QStringList &lines, QString *error = nullptr);

// Writes the settings file `name` of the program folder with `write` (one of
// the writers above). When it cannot be written it says so in an error box,
// "无法写入设置文件“<path>”：<reason>", and gives false.
bool Write_Settings_File(const QString &name, bool (*write)(const QString &path, QString *error));
