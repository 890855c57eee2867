#pragma once
// The corner-point grid as data, without any widget: row 0 the titles,
// rows 1 .. Rows()-2 the data rows, the last row the blank entry row, six
// columns (序号, 拐点号, X/经度, Y/纬度, 矿体标识, 性质). The on-screen grid
// reads and writes this model; the stored text, the check and the sketch
// work on it.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

inline constexpr int Coord_Grid_Cols = 6;

// One field of a stored coordinate text (Coord_Str), as the reader takes it:
// where it stands in the stored text (CR and LF included, the blanks
// around the field left out) and its text (CR and LF dropped, no blanks
// around it).
struct Coord_Stored_Field {
    qsizetype start = 0;
    qsizetype length = 0;
    QString text;
    int line = 0;      // the grid row it loads into
    int column = 0;    // the grid column it loads into (1 to 5)
    bool end = false;  // a field of an area-end line
};

// Where a loaded cell came from: the index of its field in the grid's
// stored fields, and the text the loader showed for it. While the cell
// still shows that text, it stands for its stored field, which goes back
// into the stored text as it was (the loader shows numbers in its own
// format: 116.302512 as 116.3025, 3.9512E7 as 39512000.00, Inf as 0.0000).
struct Coord_Cell_Origin {
    int field = -1;
    QString shown;
};

// Column titles; columns 2 and 3 follow the degree/plane mode.
inline const QString Coord_Title_No = QStringLiteral("序号");
inline const QString Coord_Title_Point = QStringLiteral("拐点号");
inline const QString Coord_Title_Lon = QStringLiteral("经度(起标高)");
inline const QString Coord_Title_Lat = QStringLiteral("纬度(止标高)");
inline const QString Coord_Title_X = QStringLiteral("X(起标高)");
inline const QString Coord_Title_Y = QStringLiteral("Y(止标高)");
inline const QString Coord_Title_Label = QStringLiteral("矿体标识");
inline const QString Coord_Title_Kind = QStringLiteral("性质");

struct Coord_Grid {
    // Every row holds Coord_Grid_Cols cells.
    QVector<QStringList> rows;
    // Degree mode (longitude/latitude as ddd.mmss) when true, Gauss-Krüger
    // plane coordinates when false; the on-screen check box "经纬度坐标".
    bool degree = true;
    // The stored text the grid was loaded from, its fields and the origin
    // of each loaded cell (by row, then column; shorter when rows were
    // added); all empty for a grid not loaded from a stored text.
    QString stored;
    QList<Coord_Stored_Field> storedFields;
    QVector<QVector<Coord_Cell_Origin>> origins;
    // What the data rows stood for when the grid was last set up or loaded
    // (Fields() at that moment).
    QList<QStringList> loaded;

    // A freshly set-up grid: the title row and the blank row.
    Coord_Grid();

    int Rows() const { return int(rows.size()); }
    // Number of data rows (Rows() - 2, never below 0).
    int Data_Rows() const { return Rows() > 2 ? Rows() - 2 : 0; }
    // Cell text; the empty text outside the grid.
    QString TextMatrix(int r, int c) const;
    // Sets a cell; outside the grid nothing happens.
    void Set_TextMatrix(int r, int c, const QString &text);
    // Column 1, without surrounding spaces, is "*".
    bool Is_End_Row(int r) const;
    // Sets the row count: new rows are empty, surplus rows are dropped.
    void Set_Rows(int count);
    // The origin of a cell; null when it was not loaded from a stored field.
    const Coord_Cell_Origin *Origin(int r, int c) const;
    void Set_Origin(int r, int c, const Coord_Cell_Origin &origin);
    // The stored field a cell stands for while it shows what the loader
    // made of that field; else the cell's text. Without blanks around it.
    QString Field_Text(int r, int c) const;
    // The index of the stored field the cell stands for (see Field_Text), or -1.
    int Field_Index(int r, int c) const;
    // What the data rows stand for: Field_Text of columns 1 to 5 of each.
    QList<QStringList> Fields() const;
    // Whether the rows stand for what they stood for when the grid was set
    // up or loaded. Actions that leave them so (the mode box, a paste that
    // inserts nothing, a row typed and deleted again, a block pasted back
    // onto itself) are no edit of the grid.
    bool Rows_As_Loaded() const { return Fields() == loaded; }

    // A grid with the given data rows (cells of columns 1 to 5; shorter
    // lists are padded), numbered in column 0, with titles and blank row.
    static Coord_Grid With_Rows(const QList<QStringList> &cells, bool degree = true);
    // The data rows as cells of columns 1 to 5 (the inverse of With_Rows).
    QList<QStringList> Data() const;
};

// Titles of columns 2 and 3 by the grid's mode (the check box's click rule).
void Set_Coord_Titles(Coord_Grid &grid);

// Sets the mode and re-titles; the cell values are not converted.
void Set_Degree_Mode(Coord_Grid &grid, bool degree);

// Sets the grid up empty (titles by its current mode, title row and blank
// row), then loads coordText when it is not empty. Returns false when the
// text was malformed (see Load_Flex_Data). `stored` is the Coord_Str that
// coordText was read from, when there is one: every loaded cell then keeps
// the stored field it came from (Coord_Cell_Origin).
bool Init_Flex_Model(Coord_Grid &grid, const QString &coordText, const QString &stored = QString());

// Records in a loaded grid the stored text it was read from and the origin
// of every cell loaded from one of its fields. Nothing is recorded when the
// stored text does not read into the grid's rows as they stand.
void Keep_Stored_Fields(Coord_Grid &grid, const QString &stored);

// Fills a set-up grid from a grid text (one line per data row; the first
// line is the number of lines that follow) and detects the mode from the
// first data row: a value of 1000 or more in column 2 or 3 is plane mode,
// whose point rows are then shown with two decimals; otherwise degree mode
// with four decimals. A text without a line feed loads nothing and keeps
// the mode. Returns false, leaving the rows read so far, when a line has no
// comma, an end line has fewer than three commas after its star, there are
// more lines than announced, or the announced count is negative.
bool Load_Flex_Data(Coord_Grid &grid, const QString &coordText);
