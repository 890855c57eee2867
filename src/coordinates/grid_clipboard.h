#pragma once
// The clipboard text of a block of grid cells, and the reading of such text
// (or of plain comma-separated lines from another program) for a paste.
//
// Grid_Block_Text: a header line "STACOL=<c1>;ENDCOL=<c2>;ROWS=<n>", then one
// line per row with the texts of columns c1 to c2 joined by ","; an empty
// cell is written as a single space; every line ends with CR LF.
#include <QList>
#include <QString>
#include <QStringList>

struct Coord_Grid;

// The text of rows r1..r2 and columns c1..c2 of a grid. A cell that still
// shows what it was loaded with carries its stored field (Field_Index), so
// that copied and moved points keep their stored digits.
QString Grid_Block_Text(const Coord_Grid &grid, int r1, int r2, int c1, int c2);

// What a paste makes of a clipboard text.
struct Grid_Block_Paste {
    enum class Kind {
        Nothing,     // no line end at all: no paste, no message
        Empty,       // nothing but blanks: "没有定义可拷贝的块数据..."
        Unreadable,  // "剪切板中数据不符合要求..."
        Insert,      // rows inserted above the current row
        Overwrite,   // cells written from the current cell's row down
    };
    Kind kind = Kind::Nothing;
    int startCol = 1;  // from the header; 1 without one
    int endCol = 5;
    // The fields of each data line, blanks around them removed. For an
    // insertion only the lines before the first line without a comma.
    QList<QStringList> lines;
};

// Longest line and most data lines a paste reads; beyond them the text is
// refused as unreadable.
inline constexpr int Grid_Paste_Max_Line = 32766;
inline constexpr int Grid_Paste_Max_Lines = 32765;

// Reads a clipboard text. The header is the first line when it holds
// "STACOL="; its start column is the number after the first "=" up to the
// first ";", its end column the same in the text after that ";". A header
// from column 1 to column lastCol means insertion, any other overwriting;
// text without a header is inserted. Refused as unreadable: a header piece
// without ";" or with its ";" before its "=", a header number outside
// -32768..32767, a line longer than Grid_Paste_Max_Line characters, more
// than Grid_Paste_Max_Lines lines, and a field holding a line break (a cell
// cannot keep one).
Grid_Block_Paste Parse_Grid_Block(const QString &text, int lastCol = 5);
