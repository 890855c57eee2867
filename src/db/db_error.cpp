/*
 * Carries a failure's number, description, SQLite code and column as one exception, whose text is
 * built when first asked for.
 */
#include <sqlite3.h>

#include "db/database.h"

const QString Db_Error_Source = QStringLiteral("Quarnel 数据库");

Db_Error::Db_Error(long number, QString description, int sqliteCode, QString column)
    : Number(number), Source(Db_Error_Source), Description(std::move(description)), Sqlite_Code(sqliteCode),
      Column(std::move(column))
{
}

const char *Db_Error::what() const noexcept
{
    if (what_.empty())
        what_ = QStringLiteral("%1 (%2)").arg(Description).arg(Number).toStdString();
    return what_.c_str();
}

bool Db_Error::Damaged_File() const
{
    // The low byte of an extended code is its primary code: 779 & 0xff gives 11, SQLITE_CORRUPT.
    const int primary = Sqlite_Code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}
