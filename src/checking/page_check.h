#pragma once
// The page-by-page check of a registration database: the closed-mine
// registrations (登记号 beginning with "3") are walked table by table, in
// the order of the paper form's pages, and every empty required column and
// every value outside its rules becomes a numbered line of the result file
// 数据检查结果.txt (UTF-8, CR LF, no byte-order mark).
//
// The checker only reads. Each part of a page is one query over its table
// that reads only the columns the part judges; its rows are judged one by
// one as SQLite reads them and none is kept, so the work grows with the
// number of rows (never with queries per registration) and the memory does
// not grow at all.
//
// A step that fails (a missing table or column, a value that is not a
// number where a number is compared) shows the error box and the walk goes
// on; the same error is shown once per part, not once per row, so a damaged
// table of 50,000 rows does not bury the user in boxes.
#include <QByteArray>
#include <QSaveFile>
#include <QSet>
#include <QString>
#include <QStringEncoder>
#include <QtGlobal>

#include "db/database.h"

class QProgressBar;

// File name of the result file inside the program folder, and its path.
extern const QString Check_Result_File_Name;  // "数据检查结果.txt"
QString Check_Result_File();

// Page headers of the result file.
extern const QString Cover_Page_Header;        // "【封  页】"
extern const QString Page_One_Header;          // "【第一页】"
extern const QString Audit_Page_Header;        // "【审  核】"
extern const QString Coordinates_Page_Header;  // "【坐  标】"

// The required-column lists the check passes to its pages.
extern const QString Cover_Dj_Required;     // 登记: 登记号,填表人,填表负责人,填表日期
extern const QString Cover_Tb_Required;     // 停办: 采矿权人,行政区代码
extern const QString Page_One_Tb_Required;  // 停办: 矿区名称 ... 停办日期
extern const QString Page_One_Bg_Required;  // 报告: 报告名称 ... 备案日期
extern const QString Audit_Zl_Required;     // 质量: 组分名,组分值,组分单位
extern const QString Audit_Dj_Required;     // 登记: 登记号,审定意见,审定负责人,审定单位,审定日期
extern const QString Coordinates_Required;  // 坐标: 登记号,矿权坐标,矿权面积,计算坐标,计算面积

// Counts the rows of `table` whose 登记号 begins with "3". hasRows is true
// when there is at least one, and count then holds their number; with none
// count keeps its value. A failing count shows the error box and reports no
// rows. `table` must be one of the program's own table names.
void Count_Check_Records(Connection &conn, const QString &table, bool &hasRows, qint32 &count);

// The result file: text in UTF-8 without a byte-order mark. It is written
// beside under another name and takes the place of the earlier result only
// at Close, so that a check stopped half-way (a crash, the program killed)
// leaves the earlier result whole, never a file cut off with nothing showing
// it. Writing is buffered; a failing write shows the error box once.
class Check_Result_Writer {
public:
    Check_Result_Writer();
    // Without Close, what was written is discarded.
    ~Check_Result_Writer();
    // Begins a new result file; false when it cannot be written or is the
    // registration database in use. The earlier file stays until Close.
    bool Open(const QString &path);
    bool Is_Open() const;
    // Writes the text followed by lineEnd ("\r\n" or "\r\r\n").
    void Write(const QString &text, const char *lineEnd = "\r\n");
    // Writes what is buffered and puts the file in place of the earlier one;
    // false when that failed (the earlier file then stays).
    bool Close();
    QString Path() const { return file_.fileName(); }

private:
    void Flush();
    void Report_Failure();
    QSaveFile file_;
    QByteArray buffer_;
    bool failed_ = false;
};

// The four pages over one connection, writing into one result file.
class Page_Checker {
public:
    // bar may be null; it is shown and moved while a table is walked.
    Page_Checker(Connection conn, Check_Result_Writer &out, QProgressBar *bar = nullptr);

    // The four pages in order, with the tables and lists of the check.
    void Run_All_Pages();

    // 【封  页】: 登记 and 停办 required columns, then the region-code range.
    void Check_Cover_Page(const QString &table1, const QString &table2, const QString &list1, const QString &list2,
                          qint16 keyIndex);
    // 【第一页】: 停办 required columns, 停办 value rules, 报告 required columns.
    void Check_Page_One(const QString &table1, const QString &table2, const QString &list1, const QString &list2,
                        qint16 keyIndex);
    // 【审  核】: 登记 required columns, 资源储量 value rules, 质量 required
    // columns, mean rows of 质量.
    void Check_Audit_Page(const QString &table1, const QString &table2, const QString &table3, const QString &table4,
                          const QString &list1, const QString &list2, qint16 keyIndex);
    // 【坐  标】: 坐标 required columns.
    void Check_Coordinates(const QString &table, const QString &list, qint16 keyIndex);

private:
    enum class Missing_Frame { Plain, With_Mineral };

    void Begin_Page(const QString &header);
    void Begin_Part();
    // Writes one finding: the page header before the first, then three
    // blanks, the next finding number and the text.
    void Finding(const QString &text, const char *lineEnd = "\r\n");
    void Rule_Line(const QString &djh, const QString &ruleText);
    // Whether the test holds; a test that fails shows its error and counts
    // as holding (the rule is broken).
    template <class Test>
    bool Breaks(const Test &test);
    class Row_Key;
    // Writes the rule line, for the 登记号 djh() gives, when the test breaks
    // the rule.
    template <class Key, class Test>
    void Rule(const Key &djh, const Test &test, const QString &ruleText);
    void Trap(const Db_Error &e);
    // A column's text (Get_Field_Str); "" after showing the error when it
    // cannot be read.
    QString Text_Of(const Recordset &rows, const QString &column);
    // The columns of `table` that a part reads, in the table's order: those
    // named in `wanted` and the column at keyIndex (-1: none), whose place
    // among them goes to *keyInRow.
    QString Select_Columns(const QString &table, const QStringList &wanted, int keyIndex, int *keyInRow);
    // Counts the table's closed-mine rows; a failing count shows its error.
    void Count_Rows(const QString &table, bool &hasRows, qint32 &count);
    // Reads the table's closed-mine rows, with the columns `columns` (and
    // the key column, see Select_Columns), and calls perRow for each as it
    // is read, moving the progress bar; false when there are none or they
    // cannot be read.
    template <class Per_Row>
    bool Walk_Rows(const QString &table, const QStringList &columns, const Per_Row &perRow, int keyIndex = -1,
                   int *keyInRow = nullptr);
    void Required_Fields_Walk(const QString &table, const QString &list, qint16 keyIndex, const QString &noRowsText,
                              Missing_Frame frame = Missing_Frame::Plain);
    void Zycl_Rules(const QString &table);
    void Mean_Row_Walk(const QString &table);

    void Progress_Start(int count);
    void Progress_Step(int rows = 1);
    void Progress_Stop();

    Connection conn_;
    Check_Result_Writer &out_;
    QProgressBar *bar_ = nullptr;
    QString header_;
    bool headerWritten_ = true;
    int finding_ = 0;
    QSet<QString> shownErrors_;
    int stepped_ = 0;    // rows walked, the bar's value to be
    int nextShown_ = 0;  // the value at which the bar is set again
};
