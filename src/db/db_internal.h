// Internals shared by the data layer's sources; not for use outside src/db.
#pragma once

#include "db/database.h"

#include <QHash>

#include <list>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

struct Recordset_Data {
    QList<Column_Info> columns;
    QHash<QString, int> exact;  // name -> first column of that name
    QHash<QString, int> index;  // lower-case name -> first column of that name
    std::vector<QVariantList> rows;

    void Build_Index();
};

struct Recordset_Access {
    static Recordset Make(std::shared_ptr<const Recordset_Data> data)
    {
        Recordset r;
        r.data_ = std::move(data);
        return r;
    }
};

struct Connection_State {
    sqlite3 *db = nullptr;
    QString path;
    bool readOnly = false;
    int depth = 0;  // our transaction nesting: 1 = BEGIN, more = savepoints

    // Prepared statements by statement text, most recently used first.
    struct Cached {
        QString sql;
        sqlite3_stmt *stmt;
    };
    std::list<Cached> lru;
    std::unordered_map<QString, std::list<Cached>::iterator> cache;

    QHash<QString, QList<Column_Info>> columns;  // lower-case table -> columns

    ~Connection_State();
    void Close();
};

// A SQLite failure as Db_Error, with a description the error box can show.
Db_Error Sqlite_Error(sqlite3 *db, int rc, const QString &context = {});
