#pragma once
// Makes the widgets of a page from its description and keeps them
// addressable by name and index.
#include <QHash>
#include <QRect>
#include <QString>

class QWidget;
class Page_Picture;
struct Control_Desc;

class Control_Registry {
public:
    // The widget of a control; null when there is none (lines and shapes
    // are drawn by their page and have no widget).
    QWidget *Get(const QString &name, int index = -1) const;
    void Put(const QString &name, int index, QWidget *widget);
    // Every widget, by full name ("Kn1Data(3)").
    const QHash<QString, QWidget *> &All() const { return widgets_; }

private:
    QHash<QString, QWidget *> widgets_;
};

// Creates the widgets of page `page` on the page picture, at 15 twips a
// pixel, and registers them. Data boxes carry their column as tool-tip and
// every control its print directives as the dynamic property "tag".
void Build_Page(Page_Picture *picture, int page, Control_Registry &registry);

// The widget rectangle of a control in its container, in pixels (inside the
// container's border).
QRect Control_Pixel_Rect(const Control_Desc &c);
