// Internals shared by the data layer's sources; not for use outside src/db.
#pragma once

#include <QHash>

#include <list>
#include <unordered_map>

#include "db/database.h"

struct sqlite3;
struct sqlite3_stmt;

// The columns of a result with their lookup by name. A statement run again
// gives the same columns, so its set is kept with the prepared statement and
// shared by the recordsets it makes.
struct Column_Set {
    QList<Column_Info> columns;
    QHash<QString, int> exact;  // name -> first column of that name
    QHash<QString, int> index;  // lower-case name -> first column of that name

    void Build_Index();
};

struct Recordset_Data {
    std::shared_ptr<const Column_Set> set;
    // Every value in one array, row after row: a row costs no allocation of
    // its own, which counts for results of tens of thousands of rows.
    mutable std::vector<QVariant> values;
    int rowCount = 0;
    // The one row a walk (Connection::For_Each_Row) stands on: its values
    // are read from the statement when first asked for, so that a column
    // only tested for emptiness is never made into a QString.
    sqlite3_stmt *live = nullptr;
    const int *liveTypes = nullptr;
    mutable std::vector<unsigned char> liveRead;

    const QList<Column_Info> &Columns() const { return set->columns; }
    const QVariant &At(int row, int column) const
    {
        if (live)
            return Live_At(column);
        return values[size_t(row) * size_t(set->columns.size()) + size_t(column)];
    }
    const QVariant &Live_At(int column) const;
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
    int depth = 0;       // our transaction nesting: 1 = BEGIN, more = savepoints
    quint64 serial = 0;  // unique per opening in this process

    // Prepared statements by statement text, most recently used first.
    // What a query's result columns were made from (name and declared type
    // as SQLite gives them), to know that the kept column set still fits
    // after the schema changed under the statement.
    struct Column_Source {
        QByteArray name, declared;
        bool typed;
    };
    struct Cached {
        QString sql;
        sqlite3_stmt *stmt;
        std::vector<Column_Source> sources;
        std::shared_ptr<const Column_Set> set;  // null until the first query
        int reprepared = 0;                     // SQLite's count of re-preparations when last run
    };
    std::list<Cached> lru;
    std::unordered_map<QString, std::list<Cached>::iterator> cache;

    QHash<QString, QList<Column_Info>> columns;  // lower-case table -> columns
    std::shared_ptr<void> held;                  // what lives as long as the file is open (Connection::Hold)

    std::function<void()> rowStep;  // called by row_step()
    bool rowStepMade = false;       // row_step() is registered

    ~Connection_State();
    void Close();
};

// A SQLite failure as Db_Error, with a description the error box can show.
Db_Error Sqlite_Error(sqlite3 *db, int rc, const QString &context = {});
