#pragma once
// The printer surfaces that put ink on paper: a printer that Qt sees, and PDF
// files. Both draw with a QPainter in twips on the whole sheet.
#include <QPainter>
#include <QStringList>

#include <functional>
#include <memory>

#include "platform/printer_surface.h"

class QPagedPaintDevice;
class QPdfWriter;
class QPrinter;

class Paint_Surface : public Printer_Surface {
public:
    using Printer_Surface::Printer_Surface;
    ~Paint_Surface() override;

protected:
    // Opens the paged device for a new job with the current paper, or
    // returns nullptr (setting lastError_).
    virtual QPagedPaintDevice *Open_Device() = 0;
    // Called after the painter has ended (aborted: the job is abandoned).
    virtual void Close_Device(bool aborted) = 0;
    // Called before painter.end() of an abandoned job.
    virtual void Abort_Device() {}

    bool Begin_Job() override;
    void Begin_Next_Page() override;
    void End_Job() override;
    void Abort_Job() override;
    QPainter *Job_Painter() override;
    void Out_Text(QPointF topLeft, const QString &line) override;
    void Out_Line(QPointF from, QPointF to, const QColor &color) override;
    void Out_Rect(const QRectF &rect, const QColor &color, bool filled) override;

    void Apply_Paper(QPagedPaintDevice *device) const;
    // The painter's transform from twips to the device's dots.
    QTransform Twips() const;

private:
    QPainter painter_;
    QPagedPaintDevice *device_ = nullptr;
};

// PDF files at 600 dots per inch. Each print job is a file of its own: the
// path comes from the job-path function (by default the path given, then
// "<name>-2.pdf", "<name>-3.pdf", ... for later jobs). The text of the file
// can be searched and copied.
//
// Gathered jobs share one file instead: from Begin_Gathering to
// End_Gathering every job goes on the next pages of the file that the first
// of them opened, so that the pages of one print command can be found
// together.
class Pdf_Surface : public Paint_Surface {
public:
    explicit Pdf_Surface(const QString &path, const QString &deviceName = QString());
    Pdf_Surface(std::function<QString()> nextJobPath, const QString &deviceName);
    ~Pdf_Surface() override;

    // Files written so far, in order.
    QStringList Files() const { return files_; }
    // Called with the path of every file written (when it is finished).
    void Set_On_File_Written(std::function<void(const QString &)> handler) { onWritten_ = std::move(handler); }

    // Starts gathering; the file's path comes from filePath when given, else
    // from the job-path function. A gathering still running is ended first.
    // KillDoc while gathering abandons the whole file.
    void Begin_Gathering(std::function<QString()> filePath = {});
    // Ends the gathering (and a job left open) and finishes its file; the
    // file's path, or empty when no job was printed or none was gathering.
    QString End_Gathering();
    bool Gathering() const { return gathering_; }

    static constexpr double Resolution = 600;

protected:
    bool Begin_Job() override;
    void End_Job() override;
    void Abort_Job() override;
    QPagedPaintDevice *Open_Device() override;
    void Close_Device(bool aborted) override;
    double Dots_Per_Inch() const override { return Resolution; }
    void Out_Text(QPointF topLeft, const QString &line) override;

private:
    std::function<QString()> nextJobPath_;
    std::unique_ptr<QPdfWriter> writer_;
    QString currentPath_;
    QStringList files_;
    std::function<void(const QString &)> onWritten_;
    bool gathering_ = false;
    std::function<QString()> gatherPath_;
    bool held_ = false;  // a gathered job has ended and its file waits for the next
    QString drawn_;      // the characters drawn into the open file, blanks left out
};

// A printer of the system, by the name Qt gives it. The device is asked
// nothing until it is first needed (paper, resolution or a job).
class System_Printer_Surface : public Paint_Surface {
public:
    explicit System_Printer_Surface(const QString &printerName);
    ~System_Printer_Surface() override;

protected:
    QPagedPaintDevice *Open_Device() override;
    void Close_Device(bool aborted) override;
    void Abort_Device() override;
    double Dots_Per_Inch() const override;
    bool Accepts_Paper(int code) const override;

private:
    QPrinter *Device() const;
    mutable std::unique_ptr<QPrinter> printer_;
};

// Puts right the text layer of a PDF written by Qt, so that the text can be
// searched and copied: ideographs whose glyph the font shares with a
// radical (文, 人, 山, ...) are given back their own code, and characters
// outside the Basic Multilingual Plane (𠮷 and the other rarer ideographs
// of names), whose glyphs Qt leaves without a code, are given theirs.
// `drawn` holds every character drawn into the file, in the order drawn,
// blanks left out (Surface_Text::Leaves_No_Mark); the codes of the second
// kind are learnt from it. Returns false when the file cannot be read or
// written.
bool Repair_Pdf_Text(const QString &path, const QString &drawn = QString());
