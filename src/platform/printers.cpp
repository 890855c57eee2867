/*
 * Picks the printer the program prints on, keeps its surface alive and brackets a job's paper
 * settings. The state sits in one Registry, apart from the two saved paper values. Printer() hands
 * out the current surface and, when there is none, has Printer_Track_Default build it for the name
 * that Default_Printer_Name chooses. Set_Paper saves the paper and switches it, and Restore_Paper
 * puts it back afterwards. Print_Output gathers PDF jobs and lends its name to Next_Pdf_Path while
 * a path is being worked out.
 */
#include "platform/printers.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QStandardPaths>

#include "platform/paint_surfaces.h"
#include "platform/recording_surface.h"

short Old_Paper_Size = 0;
short Old_Orientation = 0;

namespace {

struct Registry {
    std::unique_ptr<Printer_Surface> installed;  // a test's printer
    std::unique_ptr<Printer_Surface> made;       // the surface made for the default printer
    // Points into `installed` or `made` and owns nothing, so it is set to null before either of
    // them is reset or replaced.
    Printer_Surface *current = nullptr;
    int forcedCount = -1;
    bool hideSystem = false;
    QString chosenDefault;
    QString pdfFolder;
    QStringList pdfFiles;
    std::function<void(const QString &)> pdfHandler;
    int pdfCounter = 0;
    QString outputName;  // the name of the print command's file, while one is open
};

Registry &registry()
{
    static Registry r;
    // Runs once, on the first call. The static Registry itself lasts until the process exits,
    // which is too late for surfaces that need Qt, so the routine empties it earlier.
    static const bool registered = [] {
        // Printers and their open jobs end before the application does.
        qAddPostRoutine([] {
            Registry &reg = registry();
            reg.current = nullptr;
            reg.made.reset();
            reg.installed.reset();
        });
        return true;
    }();
    (void)registered;
    return r;
}

QStringList System_Printer_Names()
{
    if (registry().hideSystem)
        return {};
    return QPrinterInfo::availablePrinterNames();
}

QString Installed_Name()
{
    const Registry &r = registry();
    return r.installed ? r.installed->DeviceName() : QString();
}

// A file name from a text the user gave (a registration number): the
// characters a file name cannot hold become "_".
QString File_Name_Of(const QString &text)
{
    // "A/12:3" becomes "A_12_3". Blank text comes out empty, which Next_Pdf_Path takes as having
    // no name.
    QString name = text.trimmed();
    for (QChar &c : name)
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    return name;
}

QString Next_Pdf_Path()
{
    Registry &r = registry();
    const QString folder = Pdf_Printer_Folder();
    QDir().mkpath(folder);
    const QString name = File_Name_Of(r.outputName);
    if (!name.isEmpty()) {
        // Files printed earlier are never written over.
        QString path = folder + QLatin1Char('/') + name + QStringLiteral(".pdf");
        // With "X.pdf" and "X-2.pdf" present the loop stops at "X-3.pdf".
        for (int n = 2; QFileInfo::exists(path); ++n)
            path = folder + QLatin1Char('/') + name + QLatin1Char('-') + QString::number(n) + QStringLiteral(".pdf");
        return path;
    }
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path;
    do {
        // The counter rises with each try and carries over between calls, so files made within the
        // same second still get different names.
        path = folder + QStringLiteral("/Quarnel-") + stamp + QLatin1Char('-') + QString::number(++r.pdfCounter)
               + QStringLiteral(".pdf");
    } while (QFileInfo::exists(path));
    return path;
}

QString Fail_Text(short paperSize, short orientation)
{
    QString text;
    switch (paperSize) {
    case 8: text = QStringLiteral("[A3"); break;
    case 9: text = QStringLiteral("[A4"); break;
    case 12: text = QStringLiteral("[B4"); break;
    default: text = QStringLiteral("[未知"); break;
    }
    if (orientation == 1)
        text += QStringLiteral("纵向]");
    else if (orientation == 2)
        text += QStringLiteral("横向]");
    return text;
}

}  // namespace

QString Pdf_Printer_Name() { return QStringLiteral("PDF 文件"); }

QStringList Printer_Names()
{
    QStringList names = System_Printer_Names();
    names.append(Pdf_Printer_Name());
    const QString installed = Installed_Name();
    if (!installed.isEmpty() && !names.contains(installed))
        names.append(installed);
    return names;
}

short Count_Printers()
{
    const Registry &r = registry();
    // A forced 0 makes Set_Paper and Restore_Paper return before they touch a printer.
    if (r.forcedCount >= 0)
        return short(r.forcedCount);
    return short(Printer_Names().size());
}

QString Default_Printer_Name()
{
    const Registry &r = registry();
    // A chosen name that is not listed is passed over but not forgotten; it counts again once the
    // list contains it.
    if (!r.chosenDefault.isEmpty() && Printer_Names().contains(r.chosenDefault))
        return r.chosenDefault;
    if (r.installed)
        return r.installed->DeviceName();
    if (!r.hideSystem) {
        const QString system = QPrinterInfo::defaultPrinterName();
        if (!system.isEmpty())
            return system;
        const QStringList names = System_Printer_Names();
        if (!names.isEmpty())
            return names.first();
    }
    return Pdf_Printer_Name();
}

// Only records the choice. A surface already in use stays current until the next
// Printer_Track_Default().
void Set_Default_Printer(const QString &name) { registry().chosenDefault = name; }

std::unique_ptr<Printer_Surface> Make_Printer_Surface(const QString &name)
{
    if (name == Pdf_Printer_Name()) {
        // The function is handed over, not a finished path, so each call sees the folder and the
        // existing files of that moment.
        auto pdf = std::make_unique<Pdf_Surface>(&Next_Pdf_Path, Pdf_Printer_Name());
        pdf->Set_On_File_Written([](const QString &path) {
            Registry &r = registry();
            // Listed before the handler runs, so the handler already finds the path in
            // Pdf_Printer_Files(). The handler is looked up at each write and may be set after the
            // surface was made.
            r.pdfFiles.append(path);
            if (r.pdfHandler)
                r.pdfHandler(path);
        });
        return pdf;
    }
    if (System_Printer_Names().contains(name))
        return std::make_unique<System_Printer_Surface>(name);
    return nullptr;
}

// The reference holds only until the current printer is replaced, so fetch it again after
// Printer_Track_Default(), as Set_Paper does.
Printer_Surface &Printer()
{
    Registry &r = registry();
    if (!r.current)
        Printer_Track_Default();
    return *r.current;
}

void Printer_Track_Default()
{
    Registry &r = registry();
    const QString name = Default_Printer_Name();
    // Only names are compared; on a match the surface keeps its paper and other state.
    if (r.current && r.current->DeviceName() == name)
        return;
    if (r.installed && r.installed->DeviceName() == name) {
        r.current = r.installed.get();
        return;
    }
    auto surface = Make_Printer_Surface(name);
    // The PDF branch always yields a surface, so `current` is never null afterwards and Printer()
    // can dereference it.
    if (!surface)
        surface = Make_Printer_Surface(Pdf_Printer_Name());
    r.current = nullptr;
    r.made = std::move(surface);
    r.current = r.made.get();
}

QString Pdf_Printer_Folder()
{
    const Registry &r = registry();
    if (!r.pdfFolder.isEmpty())
        return r.pdfFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The reported documents folder may not exist on disk, hence the check. A folder set by the
    // program is returned unchecked, and Next_Pdf_Path creates it.
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

void Set_Pdf_Printer_Folder(const QString &folder) { registry().pdfFolder = folder; }
QStringList Pdf_Printer_Files() { return registry().pdfFiles; }
void Set_Pdf_Printer_Handler(std::function<void(const QString &)> handler)
{
    registry().pdfHandler = std::move(handler);
}

Print_Output::Print_Output(const QString &name) : Print_Output(Printer(), name) {}

Print_Output::Print_Output(Printer_Surface &printer, const QString &name)
{
    // Null for a printer that is not a PDF surface, which turns Finish() into a no-op. The surface
    // is not owned and must outlive this object.
    pdf_ = dynamic_cast<Pdf_Surface *>(&printer);
    if (!pdf_)
        return;
    if (printer.DeviceName() != Pdf_Printer_Name()) {
        pdf_->Begin_Gathering();  // a PDF surface of its own keeps its own paths
        return;
    }
    pdf_->Begin_Gathering([name] {
        Registry &r = registry();
        // Set only around this one call, so that a job printed outside an output finds the name
        // empty and gets a time-stamped file.
        r.outputName = name;
        const QString path = Next_Pdf_Path();
        r.outputName.clear();
        return path;
    });
}

Print_Output::~Print_Output() { Finish(); }

QString Print_Output::Finish()
{
    if (!pdf_)
        return QString();
    Pdf_Surface *pdf = pdf_;
    // Cleared first, so a second Finish(), such as the destructor's after an explicit one, returns
    // an empty path and does not end the gathering twice.
    pdf_ = nullptr;
    return pdf->End_Gathering();
}

bool Printer_Exists(const QString &printerName)
{
    const Registry &r = registry();
    // Asked before the list, because an installed printer is always listed and would then answer
    // true even when set not openable.
    if (r.installed && r.installed->DeviceName() == printerName) {
        if (auto *recording = dynamic_cast<Recording_Surface *>(r.installed.get()))
            return recording->Openable();
        return true;
    }
    return Printer_Names().contains(printerName);
}

void Set_Paper(short PaperSize, short Orientation, short &Failed, QString &FailText)
{
    Failed = 0;
    FailText.clear();
    if (Count_Printers() == 0)
        return;
    bool ok = true;
    // Read before the paper is changed, since Restore_Paper puts back exactly these two values.
    Old_Paper_Size = short(Printer().PaperSize());
    Old_Orientation = short(Printer().Orientation());
    Printer_Track_Default();
    if (Printer().PaperSize() != PaperSize)
        ok = Printer().Set_PaperSize(PaperSize);
    // The orientation is tried only when the size went through. Asking for 8 and 2 on a printer
    // that refuses 8 leaves the orientation alone and gives "[A3横向]". If only the orientation is
    // refused, the new size stays until Restore_Paper.
    if (ok && Printer().Orientation() != Orientation)
        ok = Printer().Set_Orientation(Orientation);
    if (!ok) {
        Failed = 1;
        FailText = Fail_Text(PaperSize, Orientation);
        Printer_Track_Default();
    }
}

// Pairs with an earlier Set_Paper, whose saved values it reads. As there, a refused size means the
// orientation is not tried.
void Restore_Paper()
{
    if (Count_Printers() == 0)
        return;
    Printer_Track_Default();
    bool ok = true;
    if (Printer().PaperSize() != Old_Paper_Size)
        ok = Printer().Set_PaperSize(Old_Paper_Size);
    if (ok && Printer().Orientation() != Old_Orientation)
        ok = Printer().Set_Orientation(Old_Orientation);
    Printer_Track_Default();
}

void Reset_Printer_Globals()
{
    Old_Paper_Size = 0;
    Old_Orientation = 0;
}

namespace Printer_Test {

// The returned pointer is valid until the next Install or Reset. A listed name chosen with
// Set_Default_Printer still ranks above this printer at the next Printer_Track_Default().
Printer_Surface *Install(std::unique_ptr<Printer_Surface> surface)
{
    Registry &r = registry();
    r.current = nullptr;
    r.made.reset();
    r.installed = std::move(surface);
    r.current = r.installed.get();
    return r.current;
}

Recording_Surface *Install_Recording(const QString &name)
{
    auto surface = std::make_unique<Recording_Surface>(name);
    // Taken before the move, which leaves `surface` empty.
    Recording_Surface *raw = surface.get();
    Install(std::move(surface));
    return raw;
}

void Force_Count(int n) { registry().forcedCount = n; }
void Hide_System_Printers(bool on) { registry().hideSystem = on; }

void Reset()
{
    Registry &r = registry();
    r.current = nullptr;
    r.made.reset();
    r.installed.reset();
    r.forcedCount = -1;
    r.hideSystem = false;
    r.chosenDefault.clear();
    r.pdfFolder.clear();
    r.pdfFiles.clear();
    r.pdfHandler = nullptr;
    r.outputName.clear();
    Reset_Printer_Globals();
}

}  // namespace Printer_Test
