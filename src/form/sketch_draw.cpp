/*
 * Draws the mining areas of both grids through one target interface, so that the page picture and
 * the printer share the same code. The grids are read into areas, the areas are fitted into the
 * frame taken from the tag, and each area then puts down its corner numbers, its polygon and its
 * label. Polygons are in device pixels and texts in twips, so on the printer the polygon painter
 * has to be ended before a text is placed. The frame in Map_Left to Map_Bottom and the zone
 * message object outlive a drawing and carry over to the next.
 */
#include "form/sketch_draw.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <cmath>

#include "common/numbers.h"
#include "coordinates/area_flex.h"
#include "coordinates/coord_grid.h"
#include "form/new_tab.h"
#include "form/page_picture.h"
#include "form/sketch_options.h"
#include "platform/printer_surface.h"
#include "platform/surface_text.h"
#include "platform/twips.h"
#include "services/globals.h"

// With a scale of 0.5, x = 1001 gives 1300.5 and so 1300, while x = 1003 gives 1301.5 and so 1302.
qint32 PrintX(double x) { return qint32(Round_Even(double(Print_Scale_X) * x + 800)); }
qint32 PrintY(double y) { return qint32(Round_Even(double(Print_Scale_Y) * y + 1200)); }

Sketch_Target::~Sketch_Target() = default;

// --- The page picture -----------------------------------------------------------

Page_Sketch_Target::Page_Sketch_Target(Page_Picture &page) : page_(page), fontSize_(Font_Spec().size) {}

// Covers a drawing that never reached Done. The page is held by reference and must outlive the
// target.
Page_Sketch_Target::~Page_Sketch_Target() { End_Painter(); }

// The painter is owned here. Setting the pointer to null makes a second call harmless and lets
// Device open a new painter later.
void Page_Sketch_Target::End_Painter()
{
    if (!painter_)
        return;
    painter_->end();
    delete painter_;
    painter_ = nullptr;
}

// Opened on first use and kept for polygons and texts alike until End_Painter. With a null image
// nothing is opened, and callers skip their drawing.
QPainter *Page_Sketch_Target::Device()
{
    if (!painter_) {
        QPixmap &image = page_.Image();
        if (image.isNull())
            return nullptr;
        painter_ = new QPainter(&image);
    }
    return painter_;
}

double Page_Sketch_Target::Twips_Per_Pixel_X() const { return Twips_Per_Pixel; }
double Page_Sketch_Target::Twips_Per_Pixel_Y() const { return Twips_Per_Pixel; }

void Page_Sketch_Target::Clear()
{
    // The painter works on the page's own pixmap, so it has to end before the page touches that
    // pixmap.
    End_Painter();
    page_.Clear_Image();
}

void Page_Sketch_Target::Print(const QString &text)
{
    QPainter *p = Device();
    if (!p || text.isEmpty())
        return;
    Font_Spec font;
    font.size = fontSize_;
    font.italic = italic_;
    p->save();
    // Positions and fonts are in twips but the painter counts pixels: at 15 twips a pixel, x = 300
    // lands on pixel 20.
    p->scale(1.0 / Twips_Per_Pixel, 1.0 / Twips_Per_Pixel);
    for (const QString &line : Split_Print_Lines(text)) {
        Surface_Text::Draw_Line(p, font, fore_, QPointF(x_, y_), line);
        // Each line starts at the same x_, one line height lower. Afterwards x_ returns to 0, so a
        // further Print without Set_Position starts at the left edge below this text.
        y_ += Surface_Text::Line_Height(font);
    }
    p->restore();
    x_ = 0;
}

// Measures with the size and italic setting in force at the call; a text of several lines counts
// as wide as its widest line.
double Page_Sketch_Target::Text_Width(const QString &text) const
{
    Font_Spec font;
    font.size = fontSize_;
    font.italic = italic_;
    double widest = 0;
    for (const QString &line : Split_Print_Lines(text))
        widest = std::max(widest, Surface_Text::Line_Width(font, line));
    return widest;
}

void Page_Sketch_Target::Done()
{
    End_Painter();
    page_.Image_Changed();
}

// --- The printer -----------------------------------------------------------------

Printer_Sketch_Target::Printer_Sketch_Target(Printer_Surface &printer) : printer_(printer) {}

Printer_Sketch_Target::~Printer_Sketch_Target() { End_Device(); }

QPainter *Printer_Sketch_Target::Device()
{
    if (painter_)
        return painter_;
    // The painter belongs to the printer surface: it is borrowed between save and restore and
    // never deleted here.
    painter_ = printer_.Painter();
    if (!painter_)
        return nullptr;
    // The surface's painter works in twips; the polygons come in printer dots.
    painter_->save();
    painter_->scale(Twips_Per_Pixel_X(), Twips_Per_Pixel_Y());
    return painter_;
}

void Printer_Sketch_Target::End_Device()
{
    // The surface draws its texts with the same painter, in twips.
    if (!painter_)
        return;
    painter_->restore();
    painter_ = nullptr;
}

double Printer_Sketch_Target::Twips_Per_Pixel_X() const { return printer_.TwipsPerPixelX(); }
double Printer_Sketch_Target::Twips_Per_Pixel_Y() const { return printer_.TwipsPerPixelY(); }

// The hatch pattern is laid out in device dots; on paper it is widened to
// the spacing it has on screen, or it prints as a grey tint.
double Printer_Sketch_Target::Hatch_Scale() const
{
    // At 600 dots an inch a dot is 2.4 twips, so the factor is 15 / 2.4 = 6.25. A width of zero or
    // less falls back to 1, which avoids the division.
    const double tpp = Twips_Per_Pixel_X();
    return tpp > 0 ? Twips_Per_Pixel / tpp : 1;
}

double Printer_Sketch_Target::Font_Size() const { return printer_.FontSize(); }
void Printer_Sketch_Target::Set_Font_Size(double points) { printer_.Set_FontSize(points); }
void Printer_Sketch_Target::Set_Italic(bool on) { printer_.Set_FontItalic(on); }
void Printer_Sketch_Target::Set_Fore_Color(const QColor &color) { printer_.Set_ForeColor(color); }
void Printer_Sketch_Target::Set_Fill_Color(const QColor &color) { printer_.Set_FillColor(color); }

void Printer_Sketch_Target::Set_Position(double x, double y)
{
    // Ends the dot scaling if it is still on, so that the surface gets its painter back in twips.
    End_Device();
    printer_.Set_CurrentX(x);
    printer_.Set_CurrentY(y);
}

void Printer_Sketch_Target::Print(const QString &text)
{
    End_Device();
    printer_.Print(text);
}

double Printer_Sketch_Target::Text_Width(const QString &text) const { return printer_.TextWidth(text); }

void Printer_Sketch_Target::Done() { End_Device(); }

// --- Drawing ---------------------------------------------------------------------

namespace {

// One object serves the immediate check in KnPic_Paint and the later drawing, so the same grids
// are not reported twice.
GK_Zone_Error_Once &Zone_Message()
{
    static GK_Zone_Error_Once once;
    return once;
}

QColor Grid_Color(int grid) { return grid == 0 ? Sketch_Grid0_Color : Sketch_Grid1_Color; }

// The hatch of a pattern brush, drawn as lines `scale` times as far apart and
// as wide. Pattern brushes keep their device-dot size whatever the painter's
// or the brush's transform (the PDF writer ignores both), so on paper the
// hatch is drawn line by line, clipped to the region.
void Fill_Hatch(QPainter &dc, const QPainterPath &region, const QColor &color, Qt::BrushStyle hatch, double scale)
{
    const QRectF box = region.boundingRect();
    if (box.isEmpty())
        return;
    const double period = 8 * scale;
    dc.save();
    dc.setClipPath(region, Qt::IntersectClip);
    dc.setPen(QPen(color, scale, Qt::SolidLine, Qt::FlatCap));
    // The lines run one period past the box at both ends, so their cut ends fall outside the
    // clipped region.
    const double top = box.top() - period, bottom = box.bottom() + period;
    // The first c is rounded down to a multiple of the period, so the hatches of neighbouring
    // areas line up instead of starting at each area's own edge. With a period of 50, a lowest c
    // of -130 becomes -150.
    if (hatch == Qt::FDiagPattern) {
        // Down to the right: x - y = c.
        for (double c = std::floor((box.left() - bottom) / period) * period; c <= box.right() - top; c += period)
            dc.drawLine(QPointF(c + top, top), QPointF(c + bottom, bottom));
    } else {
        // Up to the right: x + y = c.
        for (double c = std::floor((box.left() + top) / period) * period; c <= box.right() + bottom; c += period)
            dc.drawLine(QPointF(c - top, top), QPointF(c - bottom, bottom));
    }
    dc.restore();
}

// One pass over the points prints the numbers and collects both the device polygon and the box in
// twips that later centres the label.
void Draw_One_Area(Sketch_Target &target, const Sketch_Area &area, const Sketch_Fit &fit)
{
    const QColor color = Grid_Color(area.grid);
    const bool italic = area.grid == 1;
    const double tppX = target.Twips_Per_Pixel_X();
    const double tppY = target.Twips_Per_Pixel_Y();

    QPolygon device;
    // The box starts inside out, so the first point sets it; this relies on positions between 0
    // and 99999 twips.
    qint32 boxLeft = 99999, boxTop = 99999, boxRight = 0, boxBottom = 0;
    bool hasPrevious = false;
    qint32 prevX = 0, prevY = 0;
    QString prevNumber;
    for (const Sketch_Point &p : area.points) {
        const qint32 x = fit.X(p.lon);
        const qint32 y = fit.Y(p.lat);
        // Each number is printed when the next corner is reached, so the
        // closing point gets none.
        if (Draw_Points && hasPrevious) {
            target.Set_Position(prevX + 30, prevY + 10);
            target.Set_Fore_Color(color);
            if (italic)
                target.Set_Italic(true);
            target.Print(prevNumber);
            if (italic)
                target.Set_Italic(false);
        }
        hasPrevious = true;
        prevX = x;
        prevY = y;
        prevNumber = p.number;
        // At 15 twips a pixel, x = 1000 gives 66.67 and so pixel 67.
        device << QPoint(int(Round_Even(x / tppX)), int(Round_Even(y / tppY)));
        boxLeft = std::min(boxLeft, x);
        boxRight = std::max(boxRight, x);
        boxTop = std::min(boxTop, y);
        boxBottom = std::max(boxBottom, y);
    }

    if (QPainter *dc = target.Device()) {
        dc->save();
        dc->setRenderHint(QPainter::Antialiasing, false);
        const bool hollow = area.kind == Sketch_Kind::Hollow;
        // A hollow area is filled solid and covers what lies beneath it, so it cuts a hole only
        // into areas drawn before it, that is, earlier in grid order or in grid 0.
        if (Draw_Fill) {
            QPainterPath region;
            // Where a boundary crosses itself, a part enclosed twice stays unfilled.
            region.setFillRule(Qt::OddEvenFill);
            region.addPolygon(QPolygonF(device));
            region.closeSubpath();
            const Qt::BrushStyle hatch = area.grid == 0 ? Qt::FDiagPattern : Qt::BDiagPattern;
            const double s = target.Hatch_Scale();
            if (hollow)
                dc->fillPath(region, QBrush(Sketch_Hollow_Fill, Qt::SolidPattern));
            else if (s == 1)
                dc->fillPath(region, QBrush(color, hatch));
            else
                Fill_Hatch(*dc, region, color, hatch, s);
        }
        QPen pen(hollow ? Sketch_Hollow_Outline : color);
        pen.setWidth(1);
        pen.setStyle(Qt::SolidLine);
        dc->setPen(pen);
        dc->setBrush(Qt::NoBrush);
        // A polyline does not close itself; the area's closing point brings it back to the start.
        // When all points share one spot the line has no length, so a single point is drawn as
        // well.
        dc->drawPolyline(device);
        if (fit.spot && !device.isEmpty())
            dc->drawPoint(device.first());
        dc->restore();
        target.End_Device();
    }

    if (Draw_Labels) {
        // A box from 1000 to 3000 with a label 600 wide puts x at 1000 + (2000 - 600) / 2 = 1700.
        // A label wider than the box starts to the left of it. No text height is taken off y.
        const double width = target.Text_Width(area.label);
        target.Set_Position(boxLeft + ((double(boxRight) - boxLeft) - width) / 2,
                            boxTop + (double(boxBottom) - boxTop) / 2);
        target.Set_Fore_Color(color);
        // Left on until the end of the drawing.
        if (italic)
            target.Set_Italic(true);
        target.Print(area.label);
    }
}

}  // namespace

void Draw_Area_Map(Sketch_Target &target, const Coord_Grid &grid0, const Coord_Grid &grid1, const QString &tag,
                   quint8 mode)
{
    GK_Zone_Error_Once &zone = Zone_Message();
    // Begin comes before both reads, so the two grids count as one round of reports.
    zone.Begin();
    const QVector<Sketch_Area> areas0 = Read_Sketch_Grid(grid0, 0, zone.Sink());
    const QVector<Sketch_Area> areas1 = Read_Sketch_Grid(grid1, 1, zone.Sink());

    // The last kept frame is the starting value, so edges that the tag does not supply stay as
    // they were.
    Sketch_Frame frame{Map_Left, Map_Top, Map_Right, Map_Bottom};
    Read_Sketch_Frame(tag, mode, frame);
    if (mode == Sketch_Screen)
        target.Clear();

    const Sketch_Fit fit = Fit_Sketch(areas0, areas1, frame);
    // Without a fit the frame is stored as read, so the Map_ values can change even when no area
    // is drawn.
    const Sketch_Frame kept = fit.ok ? fit.frame : frame;
    Map_Left = kept.left;
    Map_Top = kept.top;
    Map_Right = kept.right;
    Map_Bottom = kept.bottom;

    const bool texts = Draw_Points || Draw_Labels;
    double size = 0;
    if (texts) {
        // The font size is saved because a printer's font is shared with the rest of the print
        // job.
        size = target.Font_Size();
        target.Set_Font_Size(10);
    }
    if (fit.ok) {
        if (!areas0.isEmpty() && (Draw_All || Draw_KQ_Only))
            for (const Sketch_Area &area : areas0)
                Draw_One_Area(target, area, fit);
        // Grid 1 comes second and so lies on top of grid 0.
        if (!areas1.isEmpty() && (Draw_All || Draw_CL_Only))
            for (const Sketch_Area &area : areas1)
                Draw_One_Area(target, area, fit);
    }
    if (texts) {
        target.Set_Font_Size(size);
        // Ends the italics that the labels of grid 1 leave on. The colours go to black, not back
        // to their earlier values.
        target.Set_Fore_Color(Qt::black);
        target.Set_Fill_Color(Qt::black);
        target.Set_Italic(false);
    }
    // Reached without a fit too, so that the page is told of its cleared image.
    target.Done();
}

Coord_Grid Sketch_Grid_Of(const NewTab &form, int index)
{
    if (auto *grid = qobject_cast<::Area_Flex *>(form.Area_Flex(index)))
        return grid->To_Model();
    return Coord_Grid();
}

void Draw_Area_Map(Page_Picture &target, const NewTab &form, quint8 mode)
{
    Page_Sketch_Target t(target);
    Draw_Area_Map(t, Sketch_Grid_Of(form, 0), Sketch_Grid_Of(form, 1), form.Tag(), mode);
}

void Draw_Area_Map(Printer_Surface &target, const NewTab &form, quint8 mode)
{
    Printer_Sketch_Target t(target);
    Draw_Area_Map(t, Sketch_Grid_Of(form, 0), Sketch_Grid_Of(form, 1), form.Tag(), mode);
}

void KnPic_Paint(NewTab &form, int page)
{
    if (page != 2)
        return;
    Page_Picture *picture = form.KNPIC(2);
    if (!picture)
        return;
    if (picture->isVisible()) {
        picture->Draw_Before_Paint(nullptr);
        Draw_Area_Map(*picture, form, Sketch_Screen);
        return;
    }
    // The coordinates page is not on screen (showing a registration from
    // another page, a batch print): a point in no zone is told now, as the
    // sketch is asked for, and the sketch of the grids as they are now is
    // drawn once the page is painted.
    const Coord_Grid grid0 = Sketch_Grid_Of(form, 0), grid1 = Sketch_Grid_Of(form, 1);
    GK_Zone_Error_Once &zone = Zone_Message();
    zone.Begin();
    // The areas read here are thrown away; only the zone reports matter. An empty grid or a mixed
    // first row is skipped like a grid in degrees.
    for (int i = 0; i < 2; ++i)
        if (const Coord_Grid &grid = i == 0 ? grid0 : grid1; Sketch_Grid_Plane(grid).value_or(false))
            Read_Sketch_Grid(grid, i, zone.Sink());
    // Grids and tag are captured by value, so later edits in the form do not reach this drawing.
    // The display options and the Map_ frame are read only when it runs.
    picture->Draw_Before_Paint([picture, grid0, grid1, tag = form.Tag()] {
        Page_Sketch_Target target(*picture);
        Draw_Area_Map(target, grid0, grid1, tag, Sketch_Screen);
    });
}

void KnPic_Paint(int page)
{
    if (NewTab *form = NewTab_If_Loaded())
        KnPic_Paint(*form, page);
}

void Reset_Sketch_Zone_Message() { Zone_Message().Reset(); }
