#pragma once
// The life of an export file, shared by the exports to database files:
//  1. the template djk.sys is copied to the work file Export.mdb of the
//     program folder, in place of one left by an earlier run; refused when
//     the work file is the registration database in use or the template
//     holds registrations;
//  2. a second connection, separate from DB_Conn, is opened on the work
//     file; the registration database is attached to it read-only as "src"
//     and one transaction begins;
//  3. tables are filled from the registration database, each with one
//     INSERT ... SELECT that pairs the work file's columns with the source
//     table's columns by position (the template and the registration
//     database share the column order);
//  4. the province code is written into 参数表, the transaction committed
//     and the connection closed;
//  5. the work file is copied to the export path (an existing file there is
//     replaced only once the copy is complete);
//  6. the work file is deleted.
// A failure in steps 2 to 4 rolls everything back: the caller shows the
// error, deletes the work file and writes no export file.
//
//     Export_File f;
//     if (!f.Make_Work_File()) return;           // message shown
//     try { f.Open(); ...; f.Copy_Rows(...); f.Finish(); }
//     catch (const Db_Error &e) { Show_Db_Error(e); f.Abandon(); return; }
//     bool ok = f.Copy_Out(path);                // message shown on failure
//     f.Delete_Work_File();
#include <QDate>
#include <QString>

#include <memory>

#include "db/database.h"
#include "services/region_sql.h"

class QProgressBar;

// The folder of the program folder that export files go to by default.
extern const QString Export_Folder_Name;  // "导出数据"
// The alias under which the registration database is attached to the work file.
extern const QString Export_Source_Alias;  // "src"

// The work file Export.mdb of the program folder (Export_Work_File_Name).
QString Export_Work_File();
// "YYYY年M月D日.mdb" of the day.
QString Export_Date_File_Name(const QDate &day);
// The program folder, "/导出数据/" and the day's file name.
QString Default_Export_Path(const QDate &day = QDate::currentDate());

// Whether `target` names the registration database, the work file or the
// template: a file an export must never write over. Shows the refusal.
bool Refuse_Export_Target(const QString &target);

class Export_File {
public:
    Export_File();
    ~Export_File();  // rolls back and closes a connection still open
    Export_File(const Export_File &) = delete;
    Export_File &operator=(const Export_File &) = delete;

    // Step 1. False when the work file is the database in use, or the
    // template is missing, holds registrations or cannot be copied; the
    // message has been shown and nothing is left behind.
    bool Make_Work_File();
    // Step 2. Throws Db_Error.
    void Open();
    Connection &Work() { return work_; }

    // Rows that `tail` selects of the source table (alias "s"): `tail` is
    // the text after "FROM src.<table> AS s" (" WHERE ... ORDER BY ...")
    // with its values. Throws Db_Error.
    long long Count_Rows(const QString &table, const Sql_Part &tail);
    // Step 3 for one table: appends the selected rows to the work file's
    // table of the same name, column i taking the source's column i. A
    // source with fewer columns than the work file's table fails (3265)
    // before anything is written; source columns beyond the work file's
    // count are left out. Returns the number of rows added. Throws Db_Error.
    long long Copy_Rows(const QString &table, const Sql_Part &tail);
    // Copy_Rows with the progress bar of the dialog (may be null): shown
    // with Max = the count (at most 32767) while rows are copied, left at
    // Max - 1, hidden afterwards; a table without rows leaves it hidden.
    long long Copy_Rows(const QString &table, const Sql_Part &tail, QProgressBar *bar);
    // Copy_Rows with the progress bar (may be null) counted in registrations,
    // from what the copy itself passes on (no count before it): `tail`
    // selects the rows of at most `registrations` registrations, grouped by
    // 登记号. The bar shows Max = `registrations` (at most 32767) from the
    // first row copied, is left at Max - 1 and hidden afterwards; a table
    // without rows leaves it hidden.
    long long Copy_Registration_Rows(const QString &table, const Sql_Part &tail, QProgressBar *bar,
                                     long long registrations);

    // Step 4. Throws Db_Error.
    void Finish();
    // After a failure: rolls back, closes and deletes the work file.
    void Abandon();

    // Step 5. False when the copy fails (error box shown; the target is left
    // as it was).
    bool Copy_Out(const QString &target);
    // Step 6. False when the work file cannot be deleted (error box shown).
    bool Delete_Work_File();

private:
    // Copy_Rows; `counted`: each row written passes row_step() (Row_Progress).
    long long Copy_Rows_Counted(const QString &table, const Sql_Part &tail, bool counted);
    // Rolls back what is not committed and closes the connection.
    void Close_Work();
    // Deletes the work file, never when it is the database in use. True when
    // it is gone.
    static bool Remove_Work_File();

    Connection work_;
};

// Copies the registration database, as DB_Conn holds it, to `target` (the
// whole-file export). False with the error box shown on failure.
bool Copy_Whole_Db_To(const QString &target);
