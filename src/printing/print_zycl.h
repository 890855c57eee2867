#pragma once
// The residual-reserves table of the review page, rebuilt on paper from the
// tables 质量 and 资源储量 of the registration shown (Cur_DJH): a header
// row where the screen's table stands, then one block of rows per group of
// quality rows, running on over pages numbered "4-1", "4-2", ...
#include <QPointF>
#include <QString>

class NewTab;
class Printer_Surface;

// ---- cell primitives: sizes in centimetres, cells drawn in the printer's
// current font and line width

// Corners of the cell to draw (printer twips) and its edges (top, right,
// bottom, left; an edge is drawn only when its byte is 1).
extern QPointF Cell_P1;
extern QPointF Cell_P2;
extern unsigned char Cell_Border[4];
// True while the header row is drawn: widths are then estimated with "中",
// otherwise with "1".
extern bool Zycl_Head_Mode;

// Left edge of the table, whether it is still on the review page, and the
// number of the last continuation page.
extern float Table_Left;
extern bool Zycl_First_Page;
extern short Zycl_Page_No;

void Reset_Zycl_Print_Globals();

// cm x 1440 / 2.54, halves to even (1.3 -> 737, 2 -> 1134).
short CmToTwip(float cm);
// Draws a cell's text (align 0: top-left inset 30; 4: centred, lines as a
// block whose first line is centred; other codes: no text), then its edges.
void Print_Cell(Printer_Surface &printer, QPointF p1, QPointF p2, const QString &text, short align,
                const unsigned char border[4]);
// Line feeds in the text plus one.
short Count_Lines(const QString &text, QChar sep = QChar(10));
// Breaks the text with line feeds once a line has reached the width: at the
// line's last break (blanks, punctuation, between Chinese characters), so
// that no number or word is split unless it fills a line alone.
void Wrap_Text(Printer_Surface &printer, float width, const QString &text, short &count, QString &result);

// ---- the table

// Prints the table of the registration Cur_DJH below the review page's
// controls, inside its open print job, and ends the job.
void Print_Zycl_Table(Printer_Surface &printer, const NewTab &form);
void Print_Zycl_Head(Printer_Surface &printer, bool continuation);
// A group whose key's reserve rows are listed already (listReserves false)
// prints its ore text without reserve rows (Zycl_Listed_Keys).
void Print_Zycl_Group(Printer_Surface &printer, qint32 mineral, qint16 statObject, bool mean, const QString &oreText,
                      const QString &oreType, const QString &oreGrade, bool listReserves = true);
