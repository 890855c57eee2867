#pragma once
// The drawing half of the mining-area sketch: Draw_Area_Map draws the areas
// of the coordinates page's two grids, filled and outlined, with their point
// numbers and labels as the display options ask, either into the page's own
// image on screen (KNPIC(2)) or on the printer inside the print job of the
// coordinates page. KnPic_Paint is how the rest of the program asks for a
// fresh sketch on screen.
#include <QColor>
#include <QString>
#include <QtGlobal>

#include "form/sketch_areas.h"

class NewTab;
class Page_Picture;
class Printer_Surface;
class QPainter;

// Form positions in twips mapped onto the printed page: Print_Scale_X × x +
// 800 and Print_Scale_Y × y + 1200, rounded to whole twips, halves to even.
qint32 PrintX(double x);
qint32 PrintY(double y);

// Colours of the two grids' main areas (hatch, outline and texts), of a
// hollow area's fill and of its outline.
inline const QColor Sketch_Grid0_Color = QColor(240, 15, 100);
inline const QColor Sketch_Grid1_Color = QColor(133, 84, 192);
inline const QColor Sketch_Hollow_Fill = QColor(255, 255, 255);
inline const QColor Sketch_Hollow_Outline = QColor(255, 255, 0);

// What the renderer needs of a target. Positions of texts are in twips of
// the target; polygons are drawn through Device() in device pixels.
class Sketch_Target {
public:
    virtual ~Sketch_Target();
    // A painter whose unit is one device pixel (dot) of the target; null
    // when the target cannot be drawn on.
    virtual QPainter *Device() = 0;
    // The polygons of one area are drawn; texts follow.
    virtual void End_Device() {}
    virtual double Twips_Per_Pixel_X() const = 0;
    virtual double Twips_Per_Pixel_Y() const = 0;
    // Device pixels to one pixel of the hatch pattern: 1 fills with the
    // pattern brush itself; more draws the hatch as lines that far apart.
    virtual double Hatch_Scale() const { return 1; }
    // Clears what was drawn before (screen only).
    virtual void Clear() {}
    virtual double Font_Size() const = 0;
    virtual void Set_Font_Size(double points) = 0;
    virtual void Set_Italic(bool on) = 0;
    virtual void Set_Fore_Color(const QColor &color) = 0;
    virtual void Set_Fill_Color(const QColor &color) = 0;
    virtual void Set_Position(double x, double y) = 0;
    virtual void Print(const QString &text) = 0;
    virtual double Text_Width(const QString &text) const = 0;
    // Called once the drawing has ended.
    virtual void Done() {}
};

// The page picture as a target: its own image, 15 twips a pixel, the page's
// font "宋体". The image is shown once the drawing is done.
class Page_Sketch_Target : public Sketch_Target {
public:
    explicit Page_Sketch_Target(Page_Picture &page);
    ~Page_Sketch_Target() override;
    QPainter *Device() override;
    double Twips_Per_Pixel_X() const override;
    double Twips_Per_Pixel_Y() const override;
    void Clear() override;
    double Font_Size() const override { return fontSize_; }
    void Set_Font_Size(double points) override { fontSize_ = points; }
    void Set_Italic(bool on) override { italic_ = on; }
    void Set_Fore_Color(const QColor &color) override { fore_ = color; }
    void Set_Fill_Color(const QColor &color) override { fill_ = color; }
    void Set_Position(double x, double y) override
    {
        x_ = x;
        y_ = y;
    }
    void Print(const QString &text) override;
    double Text_Width(const QString &text) const override;
    void Done() override;

    QColor Fore_Color() const { return fore_; }
    QColor Fill_Color() const { return fill_; }
    bool Italic() const { return italic_; }

private:
    void End_Painter();

    Page_Picture &page_;
    QPainter *painter_ = nullptr;
    double fontSize_;
    bool italic_ = false;
    QColor fore_ = Qt::black;
    QColor fill_ = Qt::black;
    double x_ = 0, y_ = 0;
};

// The printer as a target: its painter in device dots, its own font and
// position. The hatch is widened to the density it has on screen.
class Printer_Sketch_Target : public Sketch_Target {
public:
    explicit Printer_Sketch_Target(Printer_Surface &printer);
    ~Printer_Sketch_Target() override;
    QPainter *Device() override;
    void End_Device() override;
    double Twips_Per_Pixel_X() const override;
    double Twips_Per_Pixel_Y() const override;
    double Hatch_Scale() const override;
    double Font_Size() const override;
    void Set_Font_Size(double points) override;
    void Set_Italic(bool on) override;
    void Set_Fore_Color(const QColor &color) override;
    void Set_Fill_Color(const QColor &color) override;
    void Set_Position(double x, double y) override;
    void Print(const QString &text) override;
    double Text_Width(const QString &text) const override;
    void Done() override;

private:
    Printer_Surface &printer_;
    QPainter *painter_ = nullptr;
};

// Draws the sketch of the two grids on a target; the frame comes from the
// form's tag for the mode (1 screen, 2 print). Grids that yield nothing are
// not drawn; when neither yields anything the target is only cleared.
void Draw_Area_Map(Sketch_Target &target, const Coord_Grid &grid0, const Coord_Grid &grid1, const QString &tag,
                   quint8 mode);
// On the page picture (mode 1) or on the printer (mode 2), with the grids and
// the tag of the form window.
void Draw_Area_Map(Page_Picture &target, const NewTab &form, quint8 mode = Sketch_Screen);
void Draw_Area_Map(Printer_Surface &target, const NewTab &form, quint8 mode = Sketch_Print);

// The grids of the form window as data: Area_Flex(i) when it is the grid
// widget, else an empty grid.
Coord_Grid Sketch_Grid_Of(const NewTab &form, int index);

// Redraws the sketch of the form window when `page` is 2; other pages have
// nothing to redraw. While the coordinates page is not on screen, only a
// point in no zone is told at once; the sketch of the grids as they are then
// is drawn when the page is next painted. The second form acts on the loaded
// form window, if any.
void KnPic_Paint(NewTab &form, int page);
void KnPic_Paint(int page);

// The zone message of a plane point in no projection zone is shown once for
// the same contents of both grids, not on every redraw; forget it (tests).
void Reset_Sketch_Zone_Message();
