/*
 * Deletes the registrations that a region condition selects within the chosen kinds, all in one
 * transaction. Delete_Xzq_Statements only builds the SQL; Delete_Xzq_Data refuses unusable
 * conditions and then runs the list in order. The common tables come before the kind tables, so
 * the kind rows are still there while the number subqueries run.
 * Forget_Deleted_Current_Registration afterwards clears the form if its current number has gone.
 */
#include "import/delete_by_region.h"

#include "db/database.h"
#include "platform/msgbox.h"
#include "records/dj_show.h"
#include "records/djh_number.h"
#include "records/record_globals.h"

namespace {

// The numbers of the kind rows the deletion leaves: every row of a kind not
// chosen, and a chosen kind's rows outside the region (a Null or unreadable
// code included, which the condition never meets).
Sql_Part Kept_Kind_Numbers(const Xzq_Condition &used, const QStringList &kindTables)
{
    Sql_Part kept;
    for (const QString &kind : All_Kind_Tables()) {
        QString select = QStringLiteral("SELECT \"登记号\" FROM ") + Sql_Name(kind);
        if (kindTables.contains(kind)) {
            const Sql_Part where = Xzq_Kind_Rows_Where(used, kind);
            if (where.Text.isEmpty())
                continue;  // every row goes
            // The leading WHERE is cut off so the condition can be wrapped. For a Null code the
            // condition gives NULL, and NULL IS NOT 1 is true, so the row counts as kept; a plain
            // NOT would give NULL again and lose it.
            select += QStringLiteral(" WHERE (") + where.Text.mid(QStringLiteral(" WHERE ").size())
                      + QStringLiteral(") IS NOT 1");
            kept.Params += where.Params;
        }
        kept.Text += (kept.Text.isEmpty() ? QString() : QStringLiteral(" UNION ALL ")) + select;
    }
    return kept;
}

}  // namespace

QList<Xzq_Delete_Statement> Delete_Xzq_Statements(const Xzq_Condition &cond, Xzq_Kinds kinds, const QString &spare,
                                                  bool keepShared)
{
    QList<Xzq_Delete_Statement> out;
    const QStringList kindTables = Xzq_Kind_Tables(kinds);
    // A condition that is not usable must not narrow anything by accident:
    // the caller either refuses it or means "every registration".
    Xzq_Condition used = cond;
    if (!Xzq_Condition_Usable(cond))
        used.Level = Xzq_Level::None;

    // The brackets keep an OR inside spare from escaping the AND. It brings no parameters, so it
    // must be complete SQL text.
    const QString spared = spare.isEmpty() ? QString() : QStringLiteral(" AND (%1)").arg(spare);
    // With keepShared, a number that also has a kept kind row loses its chosen kind row but keeps
    // its rows in the common tables.
    const Sql_Part kept = keepShared ? Kept_Kind_Numbers(used, kindTables) : Sql_Part{};
    const QString keptText =
        kept.Text.isEmpty() ? QString() : QStringLiteral(" AND \"登记号\" NOT IN (%1)").arg(kept.Text);
    for (const QString &kind : kindTables) {
        const Sql_Part ids = Xzq_Djh_Subquery(used, kind);
        for (const QString &table : Common_Tables()) {
            out.append({table, kind,
                        QStringLiteral("DELETE FROM ") + Sql_Name(table) + QStringLiteral(" WHERE \"登记号\" IN (")
                            + ids.Text + QLatin1Char(')') + keptText + spared,
                        ids.Params + kept.Params});
        }
    }
    for (const QString &kind : kindTables) {
        const Sql_Part where = Xzq_Kind_Rows_Where(used, kind);
        QString text = QStringLiteral("DELETE FROM ") + Sql_Name(kind) + where.Text;
        // Without a region condition there is no WHERE yet, so spare has to open it.
        if (!spare.isEmpty())
            text += (where.Text.isEmpty() ? QStringLiteral(" WHERE (%1)") : QStringLiteral(" AND (%1)")).arg(spare);
        out.append({kind, kind, text, where.Params});
    }
    return out;
}

bool Xzq_Condition_Usable(const Xzq_Condition &cond) { return cond.Has_Condition() && cond.Valid; }

QString Xzq_Code_Refusal_Text(const Xzq_Condition &cond)
{
    return QStringLiteral("行政区代码[") + cond.Code
           + QStringLiteral("]无效：应为省（2位或××0000）、市（4位或××××00）或县（6位数字）代码。");
}

long Delete_Xzq_Data(Connection &conn, const Xzq_Condition &cond, Xzq_Kinds kinds, bool allowAll, const QString &spare,
                     bool keepShared)
{
    // allowAll covers only an empty condition; a code that was given but is invalid is still
    // refused.
    const bool everything = allowAll && cond.Is_Empty();
    if (!everything && !Xzq_Condition_Usable(cond)) {
        Db_Error e(5, Xzq_Code_Refusal_Text(cond));
        e.Source = QStringLiteral("Delete_Xzq_Data");
        throw e;
    }

    long deleted = 0;
    Transaction tx(conn);
    // Adds up the results over all tables, so the total is not a number of registrations. An
    // exception here skips the Commit.
    for (const Xzq_Delete_Statement &s : Delete_Xzq_Statements(cond, kinds, spare, keepShared))
        deleted += conn.Execute(s.Sql, s.Params);
    tx.Commit();
    return deleted;
}

void Forget_Deleted_Current_Registration()
{
    if (Cur_DJH.isEmpty())
        return;
    try {
        if (DJH_Exists(Cur_DJH))
            return;
    } catch (const Db_Error &e) {
        // If the lookup fails, it is unknown whether the registration still exists, so the number
        // and the form stay as they are.
        Show_Db_Error(e);
        return;
    }
    Cur_DJH.clear();
    clear_data();
}
