#pragma once
// The check of the registration on the form before it is written: the mine
// against the statistics database, the registration number, the ten dates,
// every box's value against its column, and the two corner-point grids.
#include <QString>
#include <QtGlobal>

// Runs the checks in order and stops at the first failure, which it reports
// (message, the page of the failing box shown, the box focused). Sets
// DJ_Check_Failed: 0 when it passes, -1 when it fails.
bool Check_DJ_Data();

// Results of Check_Tjk_Mine.
enum : qint16 {
    Tjk_Mine_Found = 1,
    Tjk_Mine_Read_Failed = -1,
    Tjk_Mine_Not_Configured = -2,
    Tjk_Mine_Missing = -3,
};

// Whether the statistics database (TJK_Path, TJK_File) knows the mine of the
// form: a row of KCL_KS with the mining-area number, the mine number + 2000
// and the registration year or the year before. Shows nothing.
qint16 Check_Tjk_Mine();
// The same for given texts of the number, mining-area and mine boxes.
qint16 Check_Tjk_Mine(const QString &djh, const QString &kqbh, const QString &mineNo);

// The statement Check_Tjk_Mine reads KCL_KS with; its parameters are the
// mining-area number, the class number and the two years.
QString Tjk_Mine_Sql();

// The year Check_Tjk_Mine looks for: 2000 + the two characters before the
// last four of the number (2000 for an empty text).
int Tjk_Year_Of(const QString &djh);

// Checks what every data box would write into its column: a text that is
// not a number for a numeric column ("请填写数值型数据！"), a text longer
// than its column, a number its column cannot hold, a column the table lacks
// (the shared error box). The first problem is reported, its page shown and
// its box focused; false then. Nothing is written.
bool Check_Kn_Values();

// The message of a text that is no number where a number goes: this check,
// the form's rules as a box is typed and the reserves dialogs show it.
inline QString Numeric_Message() { return QStringLiteral("请填写数值型数据！"); }
