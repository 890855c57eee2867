#pragma once
// A page picture KNPIC(i) of the form window: white paper with a thin
// border, holding the page's controls. It draws the page's ruled lines and
// frames from the page description, and keeps an image of its own under
// them (what code draws on the page, such as the sketch of the coordinates
// page), which stays until it is cleared.
#include <QFrame>
#include <QPixmap>

class Page_Picture : public QFrame {
    Q_OBJECT
public:
    Page_Picture(int index, QWidget *parent = nullptr);

    int Index() const { return index_; }

    // Position in the viewport, in twips (the page's Left and Top).
    int Left() const { return left_; }
    int Top() const { return top_; }
    void Move(int left, int top);

    // The page's own image, the size of its inner area (transparent until
    // drawn on). Draw on it, then call update().
    QPixmap &Image();
    void Clear_Image();

    // Origin of the inner area in widget pixels (inside the border); the
    // page's controls are placed from there.
    QPoint Inner_Origin() const { return contentsRect().topLeft(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int index_;
    int left_ = 0, top_ = 0;
    QPixmap image_;
};
