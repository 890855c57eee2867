// Writing one row: find by key, else add; assign fields by name; update.
#include "db/db_internal.h"

// Doubling the inner quotes keeps a name from ending its own quoting: a"b becomes "a""b".
QString Sql_Name(const QString &name)
{
    QString r = name;
    r.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + r + QLatin1Char('"');
}

namespace {

// The pointer leads into `columns` and holds only while that list is unchanged; null when no name
// matches, letter case ignored.
const Column_Info *Find_Column(const QList<Column_Info> &columns, const QString &name)
{
    for (const Column_Info &c : columns)
        if (c.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

Db_Error No_Column(const QString &table, const QString &name)
{
    return Db_Error(Db_Err_No_Field, QStringLiteral("表“%1”中没有字段“%2”").arg(table, name), 0, name);
}

}  // namespace

// Looks the row up at once, so that Update already knows whether to add or to change. A key column
// the table lacks throws here, before anything is written.
Record_Writer::Record_Writer(Connection &conn, const QString &table, const Key &key)
    : conn_(conn), table_(table), key_(key)
{
    columns_ = conn_.Columns(table);
    for (auto &k : key_) {
        const Column_Info *c = Find_Column(columns_, k.first);
        if (!c)
            throw No_Column(table_, k.first);
        // The table's own spelling replaces the caller's, because Update compares key names with
        // pending names letter for letter.
        k.first = c->Name;
    }
    if (key_.isEmpty())
        return;
    QString sql = QStringLiteral("SELECT rowid FROM %1 WHERE ").arg(Sql_Name(table_));
    QVariantList params;
    for (int i = 0; i < key_.size(); ++i) {
        if (i)
            sql += QLatin1String(" AND ");
        sql += Sql_Name(key_[i].first) + QLatin1String(" = ?");
        params << key_[i].second;
    }
    sql += QLatin1String(" LIMIT 1");
    // A key value bound as NULL equals nothing in SQL, so such a key finds no row and the record
    // counts as new.
    const QVariant rowid = conn_.Scalar(sql, params);
    if (!rowid.isNull()) {
        isNew_ = false;
        rowid_ = rowid.toLongLong();
        stale_ = true;
    }
}

// Gives the value stored in the table; values set but not yet written by Update do not show here.
QVariant Record_Writer::Current(const QString &column) const
{
    const Column_Info *c = Find_Column(columns_, column);
    if (!c)
        throw No_Column(table_, column);
    if (isNew_)
        return {};
    // The row is read when first asked for after the lookup or an Update, then kept for the other
    // columns.
    if (stale_) {
        current_ = Connection(conn_).Query(
            QStringLiteral("SELECT rowid, * FROM %1 WHERE rowid = ?").arg(Sql_Name(table_)), {rowid_});
        stale_ = false;
    }
    // The row may have been deleted since its rowid was found; it then reads as null.
    if (current_.Eof())
        return {};
    return current_.Value(c->Name);
}

void Record_Writer::Set(const QString &column, const QVariant &value)
{
    const Column_Info *c = Find_Column(columns_, column);
    if (!c)
        throw No_Column(table_, column);
    // An empty value changes nothing: the stored value stays, and so does a value set earlier for
    // the column.
    if (Is_Empty_Field_Value(value))
        return;
    const QVariant v = Checked_Column_Value(*c, value);
    // A column has at most one pending entry, since an INSERT may not name it twice; a later value
    // takes the place of the earlier one.
    for (auto &p : pending_)
        if (p.first == c->Name) {
            p.second = v;
            return;
        }
    pending_.append({c->Name, v});
}

// Takes the value unchecked and even when empty, but for a new row only. On an existing row it
// just drops the pending entry, so the stored value stays.
void Record_Writer::Set_Stored(const QString &column, const QVariant &value)
{
    const Column_Info *c = Find_Column(columns_, column);
    if (!c)
        throw No_Column(table_, column);
    for (qsizetype i = 0; i < pending_.size(); ++i)
        if (pending_[i].first == c->Name) {
            pending_.removeAt(i);
            break;
        }
    if (!isNew_)
        return;
    pending_.append({c->Name, value});
}

void Record_Writer::Update()
{
    if (isNew_) {
        QList<QPair<QString, QVariant>> fields;
        for (const auto &k : key_) {
            bool overridden = false;
            // A key column that was also set goes in with its set value, not with the key's.
            for (const auto &p : pending_)
                overridden = overridden || p.first == k.first;
            if (!overridden) {
                const Column_Info *c = Find_Column(columns_, k.first);
                fields.append({k.first, Checked_Column_Value(*c, k.second)});
            }
        }
        fields += pending_;
        QString sql;
        QVariantList params;
        // Without key and pending values there is no column to list, and SQLite takes no empty
        // column list.
        if (fields.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(Sql_Name(table_));
        } else {
            QString names, marks;
            for (int i = 0; i < fields.size(); ++i) {
                if (i) {
                    names += QLatin1Char(',');
                    marks += QLatin1Char(',');
                }
                names += Sql_Name(fields[i].first);
                marks += QLatin1Char('?');
                params << fields[i].second;
            }
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(Sql_Name(table_), names, marks);
        }
        conn_.Execute(sql, params);
        rowid_ = conn_.Last_Insert_Id();
        // With a key, the next Update changes the row just added, through rowid_.
        isNew_ = key_.isEmpty();  // without a key every Update adds a row
    } else if (!pending_.isEmpty()) {
        QString sets;
        QVariantList params;
        for (int i = 0; i < pending_.size(); ++i) {
            if (i)
                sets += QLatin1Char(',');
            sets += Sql_Name(pending_[i].first) + QLatin1String(" = ?");
            params << pending_[i].second;
        }
        // The rowid goes last, as its mark stands after those of the SET list.
        params << rowid_;
        conn_.Execute(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(Sql_Name(table_), sets), params);
    }
    // Reached only once the statement has run: if Execute throws, the pending values are still
    // there.
    pending_.clear();
    stale_ = true;
}
