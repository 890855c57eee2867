#pragma once
// The SQL checks of a whole registration database. The database itself is
// only read: its record tables are copied into the check copy 临时.mdb (a
// fresh copy of the template in the program folder) and every query and work
// table of a run lives there. Each query that finds rows writes one section
// to the check report, a UTF-8 text file with CR LF line ends next to the
// checked database.
#include <QSaveFile>
#include <QString>
#include <QStringEncoder>

#include <exception>

class Connection;
class Recordset;

// File name of the check copy in the program folder.
extern const QString Check_Copy_Name;  // "临时.mdb"
// The check copy's full path.
QString Check_Copy_Path();

// The report of a database: its path with the last three characters
// replaced by "Txt" ("/data/djk.mdb" -> "/data/djk.Txt").
QString Check_Report_Path(const QString &dbPath);

// Why the database at dbPath cannot be checked, or "" when it can: a run
// deletes the report and the check copy first, so neither may be the
// database itself.
QString Check_Refusal(const QString &dbPath);

// A file that cannot be deleted, created or written; the message says which.
struct Check_File_Error : std::exception {
    explicit Check_File_Error(QString message) : Message(std::move(message)) {}
    QString Message;
    const char *what() const noexcept override { return "check file error"; }
};

// The check report, open for writing during a run.
class Check_Report {
public:
    Check_Report();
    // Begins a new report; the earlier file stays until Finish.
    // Throws Check_File_Error.
    void Open(const QString &path);
    bool Is_Open() const { return file_.isOpen(); }
    // Writes the text. Throws Check_File_Error.
    void Write(const QString &text);
    // Puts what was written in place of the earlier report; throws
    // Check_File_Error when that failed (a full disk), the earlier report
    // then staying.
    void Finish();
    // Drops what was written, the earlier report staying (after another
    // failure).
    void Close();
    QString Path() const { return file_.fileName(); }

private:
    QSaveFile file_;
};

// Writes the heading unchanged, then for every row one line per column
// ("name：value" + CR LF, Null writing nothing after the colon) and one
// empty line.
void Write_Check_Result(Check_Report &report, const QString &heading, Recordset &rs);

// Makes the check copy from the template and fills it with every row of the
// nine record tables of the database open on `dbConn` (which is only read).
// Returns false, after the message "系统文件DJK.SYS破坏！", when the template
// is missing. Throws Check_File_Error or Db_Error.
bool Copy_To_Temp_DB(Connection &dbConn);

// The three groups of checks, each on the connection to the check copy.
// Throw Db_Error or Check_File_Error.
void Check_Required(Connection &check, Check_Report &report);
void Check_Numeric_Logic(Connection &check, Check_Report &report);
void Check_Consistency(Connection &check, Check_Report &report);

struct Check_Groups {
    bool Required = false;       // 必填数据项检查
    bool Numeric_Logic = false;  // 数值逻辑检查
    bool Consistency = false;    // 数据一致性检查
};

// A whole run: the check copy, its second connection, the drop of the code
// tables the checks do not need, then the ticked groups in their fixed order.
// Returns false when the template is missing (its message has been shown).
// Throws Db_Error or Check_File_Error; the check connection is closed either way.
bool Run_Checks(Connection &dbConn, const Check_Groups &groups, Check_Report &report);
