#pragma once
// The printers the program can print on, the current printer (VB's Printer
// object) and the paper helpers that wrap every print job.
//
// The printers are those Qt sees plus one PDF printer that is always there,
// so that printing works on a machine without printers. The current printer
// follows the default printer: Qt's default when there is one, else the PDF
// printer (the program may choose another with Set_Default_Printer).
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Printer_Surface;
class Recording_Surface;

// Name of the always-present PDF printer: "PDF 文件".
QString Pdf_Printer_Name();

// The printers by name: Qt's printers, then the PDF printer.
QStringList Printer_Names();
// Number of printers: Qt's printers + 1 for the PDF printer (the start-up
// value of Printer_Count).
short Count_Printers();
// The printer the current printer follows.
QString Default_Printer_Name();
// Makes another printer of the list the default for the rest of the run;
// an empty name goes back to the system's default.
void Set_Default_Printer(const QString &name);

// The current printer, made for the default printer on first use.
Printer_Surface &Printer();
// Lets the current printer follow the default printer: when the default
// printer is another one, the current printer is replaced by it (with that
// printer's own paper); otherwise it stays as it is.
void Printer_Track_Default();
// A surface for a printer of the list by name (the PDF printer or a system
// printer); nullptr for a name that is not in the list.
std::unique_ptr<Printer_Surface> Make_Printer_Surface(const QString &name);

// Where the PDF printer writes its files: the user's documents folder, or
// the home folder where there is no documents folder, unless set.
QString Pdf_Printer_Folder();
void Set_Pdf_Printer_Folder(const QString &folder);
// Files written by the PDF printer during this run, in order.
QStringList Pdf_Printer_Files();
// Called with the path of every file the PDF printer has written.
void Set_Pdf_Printer_Handler(std::function<void(const QString &)> handler);

// The output of one print command. On the PDF printer the jobs printed
// while it is open go into one file in Pdf_Printer_Folder(), named after
// `name` ("<name>.pdf", or "<name>-2.pdf", ... when that is taken; the
// time-stamped "Quarnel-yyyyMMdd-HHmmss-N.pdf" for an empty name). Outside
// such an output, and on every other printer, each job is printed as ever.
class Print_Output {
public:
    explicit Print_Output(const QString &name);
    Print_Output(Printer_Surface &printer, const QString &name);
    ~Print_Output();
    Print_Output(const Print_Output &) = delete;
    Print_Output &operator=(const Print_Output &) = delete;

    // Ends the output: the path of the PDF file written, empty when the
    // printer is not the PDF printer or nothing was printed.
    QString Finish();

private:
    class Pdf_Surface *pdf_ = nullptr;
};

// ---- helpers of every print job

// The printer's paper size and orientation as Set_Paper found them; 0 until
// the first Set_Paper.
extern short Old_Paper_Size;
extern short Old_Orientation;

// Whether the spooler can open a printer of that name: a printer of the
// list (a test printer that is set not openable answers false).
bool Printer_Exists(const QString &printerName);

// Switches the current printer to the paper and orientation (Windows codes:
// 9 A4, 8 A3, 12 B4; 1 portrait, 2 landscape). Failed = 0 and FailText empty
// on success or when no printer is installed; when the printer refuses,
// Failed = 1 and FailText tells the wanted paper, "[A4纵向]", "[未知横向]", ...
void Set_Paper(short PaperSize, short Orientation, short &Failed, QString &FailText);
// Puts back Old_Paper_Size and Old_Orientation; failures are ignored.
void Restore_Paper();

// Puts the globals of this file back to their start values.
void Reset_Printer_Globals();

// Test seam: a printer of the test's own instead of the system's.
namespace Printer_Test {
// Makes the surface the current and default printer, listed after the PDF
// printer; returns it.
Printer_Surface *Install(std::unique_ptr<Printer_Surface> surface);
// Installs a new Recording_Surface with that name and returns it.
Recording_Surface *Install_Recording(const QString &name = QStringLiteral("测试打印机"));
// Makes Count_Printers() answer n (0: no printer installed); -1 ends it.
void Force_Count(int n);
// Hides the system's printers (only the PDF printer and installed test
// printers are listed), so tests do not depend on the machine.
void Hide_System_Printers(bool on);
// Drops the installed printer, the forced count, the hidden flag, the
// default choice and the current printer; puts the globals back.
void Reset();
}  // namespace Printer_Test
