/*
 * Turns test steps into Qt mouse, key and input-method events. Keys and text go to whichever
 * widget has the focus at that moment, while the mouse helpers aim at the grid's viewport or its
 * row header, using positions worked out from 1-based rows and columns.
 */
#include "support/grid_input.h"

#include <QApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "coordinates/area_flex.h"

QWidget *Focused_Widget() { return QApplication::focusWidget(); }

void Key_To_Focus(Qt::Key key, Qt::KeyboardModifiers mods)
{
    QWidget *w = Focused_Widget();
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, key, mods);
}

void Type_To_Focus(const QString &text)
{
    for (const QChar ch : text) {
        // Looked up again for each character, since a key may open a cell editor that takes the
        // focus for the rest.
        QWidget *w = Focused_Widget();
        ASSERT_NE(w, nullptr);
        if (ch.unicode() < 128) {
            QTest::keyClick(w, char(ch.unicode()));
        } else {
            QInputMethodEvent ev;
            ev.setCommitString(QString(ch));
            QApplication::sendEvent(w, &ev);
        }
    }
}

void Click_Cell(Area_Flex *g, int r, int c, Qt::MouseButton button, Qt::KeyboardModifiers mods)
{
    // The model counts from 0, so flex cell (1, 1) is index (0, 0).
    const QModelIndex index = g->model()->index(r - 1, c - 1);
    // Scrolling comes first because visualRect depends on the scroll position.
    g->scrollTo(index);
    QTest::mouseClick(g->viewport(), button, mods, g->visualRect(index).center());
}

void Double_Click_Cell(Area_Flex *g, int r, int c)
{
    const QModelIndex index = g->model()->index(r - 1, c - 1);
    g->scrollTo(index);
    const QPoint at = g->visualRect(index).center();
    // A real double click begins with a single click, so one is sent first.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
}

void Drag_Row_Numbers(Area_Flex *g, int from, int to)
{
    QHeaderView *v = g->verticalHeader();
    auto at = [v](int r) {
        // The middle of the row's section, in viewport coordinates.
        return QPoint(v->width() / 2, v->sectionViewportPosition(r - 1) + v->sectionSize(r - 1) / 2);
    };
    QTest::mousePress(v->viewport(), Qt::LeftButton, {}, at(from));
    if (to != from) {
        // A move with the button held extends the selection.
        QMouseEvent move(QEvent::MouseMove, at(to), v->viewport()->mapToGlobal(at(to)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(v->viewport(), &move);
    }
    QTest::mouseRelease(v->viewport(), Qt::LeftButton, {}, at(to));
}
