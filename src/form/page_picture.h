#pragma once
// A page picture KNPIC(i) of the form window: white paper with a thin
// border, holding the page's controls. It draws the page's ruled lines and
// frames from the page description, and keeps an image of its own under
// them (what code draws on the page, such as the sketch of the coordinates
// page), which stays until it is cleared.
#include <QFrame>
#include <QPixmap>

#include <functional>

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
    // drawn on). Draw on it, then call Image_Changed().
    QPixmap &Image();
    void Clear_Image();
    // Shows the image as drawn (a repaint, unless the page is being painted).
    void Image_Changed();
    // A drawing on the image that waits until the page is next painted (a
    // page not on screen need not be drawn on); it replaces one waiting
    // already, and an empty one drops it.
    void Draw_Before_Paint(std::function<void()> draw);

    // Origin of the inner area in widget pixels (inside the border); the
    // page's controls are placed from there.
    QPoint Inner_Origin() const { return contentsRect().topLeft(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int index_;
    int left_ = 0, top_ = 0;
    QPixmap image_;
    std::function<void()> waiting_;
    bool painting_ = false;
};
