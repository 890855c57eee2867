#include "services/database_file.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "common/paths.h"
#include "db/database_files.h"
#include "platform/msgbox.h"
#include "services/program_files.h"

bool Create_Database_From_Template(const QString &target)
{
    const QString templ = Template_Path();
    if (!File_Exist(templ)) {
        Msg_Box(QStringLiteral("找不到模板数据库文件“%1”，无法创建数据库“%2”。\n请重新安装本系统。").arg(templ, target),
                vbCritical, QStringLiteral("错误"));
        return false;
    }
    if (Refuse_Template_With_Registrations())
        return false;
    const auto refuse = [&](const QString &reason) {
        Msg_Box(QStringLiteral("无法由模板数据库“%1”创建数据库“%2”：%3").arg(templ, target, reason), vbCritical,
                QStringLiteral("错误"));
        return false;
    };
    // Whatever stands at the target stays as it is: a file that could not
    // be opened is still somebody's database. The copy is made under a
    // temporary name beside it and only then given the target's name, which
    // succeeds only while nothing has that name; a copy that fails half-way
    // leaves no file of either name.
    const auto taken = [](const QString &path) {
        const QFileInfo at(path);
        return at.exists() || at.isSymLink();
    };
    const QString takenReason = QStringLiteral("该位置已有同名的文件或文件夹，不会覆盖它。");
    if (taken(target))
        return refuse(takenReason);
    const QFileInfo at(target);
    QFile source(templ);
    if (!source.open(QIODevice::ReadOnly))
        return refuse(source.errorString());
    QTemporaryFile copy(at.absolutePath() + QStringLiteral("/.") + at.fileName() + QStringLiteral(".XXXXXX"));
    if (!copy.open())
        return refuse(copy.errorString());
    while (!source.atEnd()) {
        const QByteArray block = source.read(1 << 20);
        if (block.isEmpty() && source.error() != QFile::NoError)
            return refuse(source.errorString());
        if (copy.write(block) != block.size())
            return refuse(copy.errorString());
    }
    if (!copy.flush())
        return refuse(copy.errorString());
    // The template may be installed read-only; the database is written to.
    copy.setPermissions(source.permissions() | QFile::ReadOwner | QFile::WriteOwner);
    // Nothing stands at the target, so a journal or log named after it was
    // left by a database that is gone: SQLite would play it into the new one.
    if (!Remove_Database_Side_Files(target))
        return refuse(QStringLiteral("无法删除它旁边遗留的日志文件。"));
    // Once renamed, the file is the database and no longer the temporary copy.
    copy.setAutoRemove(false);
    if (!copy.rename(target)) {
        const QString reason = taken(target) ? takenReason : copy.errorString();
        copy.remove();
        return refuse(reason);
    }
    return true;
}
