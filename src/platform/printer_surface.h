#pragma once
// The printer as a drawing surface in twips (1440 to the inch), the way the
// print jobs and the sketch use it: a current position, a font, a fore colour
// and a line width; texts, lines and rectangles; pages and print jobs; the
// paper size and orientation by their Windows codes.
//
// Positions are twips from the top-left corner of the paper. A print job
// opens with the first output (an empty Print opens it without a mark) and
// ends with EndDoc; every job of a PDF surface is its own file unless the
// jobs of a print command are gathered into one (Print_Output, printers.h).
//
// Back ends: System_Printer_Surface (a printer Qt sees) and Pdf_Surface in
// paint_surfaces.h, Recording_Surface (fixed metrics, records every call) in
// recording_surface.h. The program's current printer is Printer() in
// printers.h.
#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include "platform/surface_text.h"

class QPainter;

// Windows paper-size codes (DMPAPER_*).
enum {
    Paper_Letter = 1,
    Paper_Tabloid = 3,
    Paper_Ledger = 4,
    Paper_Legal = 5,
    Paper_Executive = 7,
    Paper_A3 = 8,
    Paper_A4 = 9,
    Paper_A5 = 11,
    Paper_B4 = 12,
    Paper_B5 = 13,
    Paper_A2 = 66,
    Paper_A6 = 70,
    Paper_User = 256  // a size without a Windows code
};
// Windows orientation codes.
enum { Orientation_Portrait = 1, Orientation_Landscape = 2 };

// Paper size of a Windows code in twips, portrait; an empty size for a code
// the program does not know.
QSizeF Paper_Twips(int paperCode);

class Printer_Surface {
public:
    explicit Printer_Surface(const QString &deviceName);
    virtual ~Printer_Surface();
    Printer_Surface(const Printer_Surface &) = delete;
    Printer_Surface &operator=(const Printer_Surface &) = delete;

    // The printer's name as the printer list gives it.
    QString DeviceName() const { return deviceName_; }

    // Paper. The setters return false, and change nothing, when the device
    // refuses the value (an unknown code or one the printer does not offer).
    int PaperSize() const { return paperSize_; }
    bool Set_PaperSize(int code);
    int Orientation() const { return orientation_; }
    bool Set_Orientation(int code);
    // Paper size in twips for the orientation (A4 portrait 11905.5 x 16837.8;
    // the print checks round them). The drawing area is the whole sheet, so
    // ScaleWidth/ScaleHeight equal Width/Height.
    double Width() const;
    double Height() const;
    double ScaleWidth() const { return Width(); }
    double ScaleHeight() const { return Height(); }
    // Twips per device dot (2.4 at 600 dpi).
    double TwipsPerPixelX() const;
    double TwipsPerPixelY() const;

    // Current position.
    double CurrentX() const { return x_; }
    double CurrentY() const { return y_; }
    void Set_CurrentX(double x);
    void Set_CurrentY(double y);

    // Font. A size that is not above 0 is refused (false, size unchanged).
    const Font_Spec &Font() const { return font_; }
    QString FontName() const { return font_.name; }
    double FontSize() const { return font_.size; }
    bool FontBold() const { return font_.bold; }
    bool FontItalic() const { return font_.italic; }
    bool FontUnderline() const { return font_.underline; }
    void Set_FontName(const QString &name);
    bool Set_FontSize(double points);
    void Set_FontBold(bool on);
    void Set_FontItalic(bool on);
    void Set_FontUnderline(bool on);

    QColor ForeColor() const { return foreColor_; }
    void Set_ForeColor(const QColor &color);
    QColor FillColor() const { return fillColor_; }
    void Set_FillColor(const QColor &color);
    // Line width in device dots (at least 1).
    int DrawWidth() const { return drawWidth_; }
    void Set_DrawWidth(int dots);

    // The box on the paper that the texts printed next belong to (the box of
    // a form control, a table cell), in twips; an empty rectangle for texts
    // that stand free, such as page numbers. The devices do not clip to it:
    // the recording back end keeps it with every text, so that layout tests
    // can check that each text stays inside its box.
    const QRectF &Text_Cell() const { return textCell_; }
    void Set_Text_Cell(const QRectF &cell);

    // Printer.Print text: the text's top-left corner at the current position;
    // a line break (CR LF, CR or LF) starts the next line at x 0, one line
    // lower. Afterwards CurrentX is 0 and CurrentY one line below the last
    // line. An empty text opens the print job and leaves no mark.
    void Print(const QString &text);
    // Printer.Print text; : as Print, but the position stays after the text
    // (CurrentX at the end of its last line, CurrentY on that line).
    void Print_Inline(const QString &text);
    // Printed width (of the widest line) and height (of all lines) of a text
    // in the current font, twips. TextHeight("") is one line.
    double TextWidth(const QString &text) const;
    double TextHeight(const QString &text) const;

    // Printer.Line (x1, y1)-(x2, y2)[, color]: a straight line of DrawWidth
    // in the fore colour or the colour given; the position moves to (x2, y2).
    void Line(double x1, double y1, double x2, double y2);
    void Line(double x1, double y1, double x2, double y2, const QColor &color);
    // Printer.Line (x1, y1)-(x2, y2), color, B: an unfilled rectangle.
    void Box(double x1, double y1, double x2, double y2, const QColor &color = Qt::black);
    // Printer.Line (x1, y1)-(x2, y2), color, BF: a filled rectangle.
    void Fill_Box(double x1, double y1, double x2, double y2, const QColor &color = Qt::black);

    // Ends the page and starts the next one (opening the job if needed);
    // the position goes to (0, 0).
    void NewPage();
    // Ends the print job; nothing happens when no job is open.
    void EndDoc();
    // Abandons the print job: nothing of it is printed.
    void KillDoc();
    // Page number within the open job (1 on its first page), 0 without a job.
    int Page() const { return page_; }
    bool Job_Open() const { return jobOpen_; }
    // Why the last job could not be opened (empty when it could).
    QString Last_Error() const { return lastError_; }

    // A painter on the current page (the job is opened first) in twips with
    // the origin at the paper's corner, the plain pen and no brush, for
    // polygons, regions and hatch brushes. Keep its state balanced (save/restore); the surface sets the
    // pen, font and transform it needs for its own drawing. Null when the job
    // cannot be opened.
    QPainter *Painter();

protected:
    // The device: open a job with the current paper; return false (and set
    // lastError_) when it cannot be opened.
    virtual bool Begin_Job() = 0;
    virtual void Begin_Next_Page() = 0;
    virtual void End_Job() = 0;
    virtual void Abort_Job() = 0;
    // The painter of the open job, in twips (nullptr for a surface that
    // paints nothing).
    virtual QPainter *Job_Painter() = 0;
    virtual double Dots_Per_Inch() const = 0;
    virtual bool Accepts_Paper(int code) const;
    virtual bool Accepts_Orientation(int code) const;

    // Metrics of one line in a font; the painted back ends use the fonts'
    // metrics, the recording back end fixed ones.
    virtual double Measure_Line(const Font_Spec &font, const QString &line) const;
    virtual double Measure_Line_Height(const Font_Spec &font) const;

    // Output of the drawing calls on the open job; the default draws with
    // Job_Painter().
    virtual void Out_Text(QPointF topLeft, const QString &line);
    virtual void Out_Line(QPointF from, QPointF to, const QColor &color);
    virtual void Out_Rect(const QRectF &rect, const QColor &color, bool filled);

    // Every public call that changes the surface or draws, with its arguments
    // (the recording back end keeps them).
    virtual void Note(const QString &op, const QVariantList &args);

    // The paper the device starts with (a code, with its size for Paper_User).
    void Set_Initial_Paper(int code, QSizeF portraitTwips, int orientation);

    // Pen width in twips for the line width.
    double Pen_Twips() const { return drawWidth_ * TwipsPerPixelX(); }
    // A line and a rectangle as Out_Line and Out_Rect draw them, with the
    // pen and brush set for them and left so.
    void Stroke_Line(QPainter *painter, QPointF from, QPointF to, const QColor &color) const;
    void Paint_Rect(QPainter *painter, const QRectF &rect, const QColor &color, bool filled) const;

    QString lastError_;

private:
    bool Ensure_Job();
    void Print_Text(const QString &text, bool stay);

    QString deviceName_;
    int paperSize_ = Paper_A4;
    QSizeF paperTwips_;  // portrait
    int orientation_ = Orientation_Portrait;
    double x_ = 0, y_ = 0;
    Font_Spec font_;
    QColor foreColor_ = Qt::black;
    QColor fillColor_ = Qt::black;
    int drawWidth_ = 1;
    QRectF textCell_;
    bool jobOpen_ = false;
    int page_ = 0;
};

// Splits a text at its line breaks (CR LF, CR or LF, each one break).
QStringList Split_Print_Lines(const QString &text);
