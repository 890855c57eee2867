#pragma once
// The look the three reserves dialogs share beyond the program's dialog look
// (platform/dialog_look.h: banner and button rule): the 宋体 9 font, labels,
// and text drawn at the close line spacing of the paper forms (a line a
// little over the font's size), so that two lines fit a 7 mm grid row as
// they do on paper. Sizes in twips through platform/twips.h.
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QString>
#include <QStyledItemDelegate>

#include <functional>

#include "platform/twips.h"

class QPainter;
class QWidget;

// 宋体 9 pt, sized in pixels as the form's controls are.
QFont Reserves_Font();

// Text broken at its line feeds and wrapped to the rectangle, at the close
// line spacing, aligned as asked; text taller than the rectangle starts at
// its top and is cut off at the bottom.
void Draw_Tight_Text(QPainter *painter, const QRect &rect, const QString &text, Qt::Alignment align, const QFont &font,
                     const QColor &color);

// Grid cells and header sections drawn with Draw_Tight_Text.
class Tight_Cell_Delegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

class Tight_Header : public QHeaderView {
public:
    explicit Tight_Header(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
};

// A label whose text wraps at the close line spacing.
class Tight_Label : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The white banner across the top of a reserves dialog `width` twips wide,
// with its bold title and the program's icon.
void Add_Header_Band(QWidget *dialog, int width, const QString &title);
QLabel *Add_Label(QWidget *parent, const QString &text, int left, int top, int width, int height);

class QListWidget;
class QWidget;

// A hidden pick list of a reserve dialog: named, filtered by the dialog, and
// calling pick(index) when an item is clicked or activated (the item made
// current first).
QListWidget *Make_Pick_List(QWidget *dialog, const QString &name, int index, const std::function<void(int)> &pick);
