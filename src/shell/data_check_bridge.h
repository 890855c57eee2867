#pragma once
// The bridge to the external data checker.
//
// The checker is a separate program, "quarnel-check" in the program folder;
// nothing else is ever looked up or run. The main window's commands 数据检查,
// 定制指标 and CHECK call Run_Data_Check, which starts the checker and waits
// for it to end while the window keeps painting and answering.
//
// What the checker receives (one command-line argument each, in this order):
//   check run:       check 0 1 <name> <database file path> "" "" <program folder>
//                    <province prefix> <channel>
//   indicators run:  indicators 0 1 <name> <program folder>
// <province prefix> is the first two characters of the province code written
// as a decimal number ("0" for a province code of 0). <channel> is the name
// of a local socket (QLocalServer/QLocalSocket) that exists only for this run;
// the environment variable QUARNEL_CHECK_TOKEN holds a secret made for the
// run.
//
// Asking the program to show a registration: the checker writes
// checkinfodjk.xml into the program folder, connects to <channel> and sends
// the line "SHOW <token>\n". The program reads the file (Read_Check_Info),
// opens the registration named by the last "DJK" entry in the form window and
// then answers "OK\n"; the checker should wait for that answer before it goes
// on. A connection from any process other than the started checker (or one
// it started), or a request without the run's token, is closed unanswered.
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

// The record read from checkinfodjk.xml; only djh is used. It keeps its
// values between reads.
struct Check_Info_Record {
    qint16 nd = 0;
    QString djh;
    QString kqbh;
    QString ssksbh;
    QString ksbh;
    QString tablename;
    QString fieldname;
};
extern Check_Info_Record Check_Info;

// File names inside the program folder.
extern const QString Check_Info_File_Name;     // "checkinfodjk.xml"
extern const QString Data_Check_Program_Name;  // "quarnel-check"
// The environment variable that carries the run's token to the checker.
extern const char Data_Check_Token_Variable[];  // "QUARNEL_CHECK_TOKEN"

// Reads checkinfodjk.xml of the program folder into Check_Info: the last
// DataSoure (child of the root DataSoures) whose systype is exactly "DJK"
// sets nd (its leading number rounded to a 16-bit integer), djh, kqbh,
// ssksbh, ksbh, fieldname and tablename, in this order. A file without a
// "DJK" entry leaves Check_Info as it is and counts as read; `foundDjk`
// (optional) tells whether one was taken.
// Returns false after showing "读取配置信息失败" (title "提示") when the file
// is missing or not well-formed, its root is not DataSoures, a DataSoure has
// no systype, a "DJK" entry lacks one of the other children or its nd does
// not fit 16 bits; the fields this reading had already set keep their new
// values.
bool Read_Check_Info(bool *foundDjk = nullptr);

// A "show registration" request: reads the hand-back file and, when it could
// be read and holds a "DJK" entry, makes its djh (blanks, tabs and line
// breaks trimmed) the current registration number and rebuilds the form
// window's navigator on it, opening the form window first when it is not
// open. A file that cannot be read stops it after the message; one without a
// "DJK" entry stops it without one.
void Show_Checked_Registration();

// Runs the checker: mode 1 the check, mode 2 the custom indicators; any other
// mode does nothing. name is the database kind ("登记库停办"). Tells the user
// when the checker is not installed, cannot be started or crashes, and when
// a run is still in progress.
void Run_Data_Check(int mode, const QString &name);

// The checker's path: quarnel-check in the program folder.
QString Data_Check_Program();
// The first two characters of Province_Code as a decimal number.
QString Province_Prefix();
// The checker's arguments for a mode (empty for a mode other than 1 and 2).
QStringList Data_Check_Arguments(int mode, const QString &name, const QString &channel);

// Whether a run is in progress, and the name of its channel (empty when none
// or for an indicators run).
bool Data_Check_Running();
QString Data_Check_Channel();

// Sets the current registration number (Cur_DJH of the record store) for a
// show request.
using Cur_DJH_Setter = std::function<void(const QString &djh)>;

// Plugs the bridge into the main window (Set_Data_Check_Runner) and keeps the
// setter of the current registration number. Called once by the program's
// start, before the main window shows.
void Install_Data_Check_Bridge(Cur_DJH_Setter setCurDjh);

// Puts Check_Info back to its start values and forgets the setter (tests).
void Reset_Data_Check_Bridge();
