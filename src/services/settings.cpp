/*
 * Reads and writes the line-based settings files and moves their contents to and from the globals.
 * Meaning goes by position: the first line is the folder and the second the file name, while the
 * view file holds a 1 or a 0. A line that is absent leaves its global untouched, so start values
 * must be in place before reading. Writing goes through Write_Settings_Lines, which refuses the
 * database in use and replaces the file in one step.
 */
#include "services/settings.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include "common/program_folder.h"
#include "common/text.h"
#include "platform/msgbox.h"
#include "services/globals.h"
#include "services/program_files.h"

QStringList Read_Settings_Lines(const QString &path, Settings_Read *status)
{
    // The status is optional; callers that pass null just get an empty list on failure, the same
    // as for an empty file.
    auto report = [&](Settings_Read s) {
        if (status)
            *status = s;
    };
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        report(Settings_Missing);
        return {};
    }
    QFile file(path);
    // A folder of that name does exist, so it is reported as unreadable and not as missing.
    if (info.isDir() || !file.open(QIODevice::ReadOnly)) {
        report(Settings_Unreadable);
        return {};
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        report(Settings_Unreadable);
        return {};
    }
    QString text;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // UTF-16 with its byte-order mark, as Notepad saves "Unicode".
        text = QStringDecoder(QStringDecoder::Utf16).decode(bytes);
    } else {
        // UTF-8 is tested first because its strict byte patterns can be checked, and Chinese text
        // in GBK seldom fits them. Pure ASCII reads the same either way.
        text = Is_Valid_Utf8(bytes) ? QString::fromUtf8(bytes) : Decode_Gbk(bytes);
    }
    // A byte-order mark left in place would become part of the first line and spoil the folder
    // name or the 1 or 0.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Hand-edited files may end their lines with LF or CR alone.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    QStringList lines;
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        // Blank lines do not count as positions: a folder, an empty line and a file name still
        // read as a pair.
        const QString line = VB_Trim(raw);
        if (!line.isEmpty())
            lines.append(line);
    }
    report(Settings_Read_Ok);
    return lines;
}

namespace {

Settings_Read Read_Pair(const QString &path, QString &folder, QString &file)
{
    Settings_Read status;
    const QStringList lines = Read_Settings_Lines(path, &status);
    // The two tests are separate, so a file with a single line changes the folder and keeps the
    // file name already set.
    if (lines.size() >= 1)
        folder = lines[0];
    if (lines.size() >= 2)
        file = lines[1];
    return status;
}

}  // namespace

Settings_Read Read_Djk_Ini(const QString &path) { return Read_Pair(path, DB_Path, DB_File); }

Settings_Read Read_Tjk_Ini(const QString &path) { return Read_Pair(path, TJK_Path, TJK_File); }

Settings_Read Read_View_Ini(const QString &path)
{
    Settings_Read status;
    for (const QString &line : Read_Settings_Lines(path, &status)) {
        // Other lines are ignored and the last valid one wins: "1", "x", "0" leaves View_Mode at
        // "0".
        if (line == QLatin1String("1") || line == QLatin1String("0"))
            View_Mode = line;
    }
    return status;
}

bool Write_Settings_Lines(const QString &path, const QStringList &lines, QString *error)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    // The file written is the one a link names: never the database in use.
    if (Is_Database_In_Use(path)) {
        if (error)
            *error = QStringLiteral("它是正在使用的登记数据库");
        return false;
    }
    // Written to a temporary file and renamed, so that a failed write never
    // leaves a half-written settings file behind.
    QSaveFile file(path);
    // The chain stops at the first failure, so commit runs only after every byte was accepted, and
    // until then the old file stays in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        // An uncommitted QSaveFile discards its temporary file.
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool Write_Djk_Ini(const QString &path, QString *error)
{
    // The order has to match Read_Pair: folder first, then file name.
    return Write_Settings_Lines(path, {DB_Path, DB_File}, error);
}

bool Write_Tjk_Ini(const QString &path, QString *error)
{
    // With both parts empty the file holds two blank lines, which read back as no lines and leave
    // the globals as they are.
    return Write_Settings_Lines(path, {TJK_Path, TJK_File}, error);
}

bool Write_View_Ini(const QString &path, QString *error)
{
    QStringList lines;
    // Before a mode is chosen the list stays empty and an empty file is written, which changes
    // nothing when it is read.
    if (View_Mode == QLatin1String("1") || View_Mode == QLatin1String("0"))
        lines.append(View_Mode);
    return Write_Settings_Lines(path, lines, error);
}

bool Write_Settings_File(const QString &name, bool (*write)(const QString &path, QString *error))
{
    QString error;
    const QString path = Program_File(name);
    // The writer comes in as a function pointer, so the different settings files share one
    // message; it has to fill in the error text when it gives false.
    if (write(path, &error))
        return true;
    Msg_Box(QStringLiteral("无法写入设置文件“%1”：%2").arg(path, error), vbCritical, QStringLiteral("错误"));
    return false;
}
