/*
 * A single application-wide event filter, created at the first hook and kept from then on, serves
 * whichever form was hooked last. It hands wheel events aimed at that form or its descendants to
 * Wheel_Proc and consumes them, even when the pointer is outside Pic1 and nothing moves. Unhooking
 * only clears the filter's form pointer.
 */
#include "form/wheel_hook.h"

#include <QApplication>
#include <QFrame>
#include <QPointer>
#include <QWheelEvent>

#include "form/new_tab.h"
#include "form/scroll_bar.h"

namespace {

class Wheel_Filter : public QObject {
public:
    // Becomes null by itself when the form is destroyed, so the filter then lets wheel events
    // through.
    QPointer<NewTab> form;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel || !form)
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || (w != form && !form->isAncestorOf(w)))
            return false;
        auto *wheel = static_cast<QWheelEvent *>(event);
        const QPoint pos = form->mapFromGlobal(wheel->globalPosition().toPoint());
        const int delta = wheel->angleDelta().y() != 0 ? wheel->angleDelta().y() : wheel->angleDelta().x();
        Wheel_Proc(*form, pos, delta);
        return true;
    }
};

Wheel_Filter *filter = nullptr;

}  // namespace

void Hook_Wheel(NewTab *form)
{
    if (!filter) {
        filter = new Wheel_Filter;
        qApp->installEventFilter(filter);
    }
    filter->form = form;
}

void Unhook_Wheel(NewTab *form)
{
    // A form that is no longer the hooked one must not cancel a newer form's hook.
    if (filter && filter->form == form)
        filter->form = nullptr;
}

bool Wheel_Hooked(const NewTab *form) { return filter && form && filter->form == form; }

void Wheel_Proc(NewTab &form, QPoint pos, int delta)
{
    const QRect viewport = form.Pic1()->geometry();
    const bool inside = pos.x() > viewport.left() && pos.x() < viewport.left() + viewport.width()
                        && pos.y() > viewport.top() && pos.y() < viewport.top() + viewport.height();
    if (!inside)
        return;
    Scroll_Bar *bar = form.VScroll1();
    int value;
    // Only the sign of delta counts, not its size. Near an end the step is cut short: with a
    // minimum of 0 and a value of 200, turning up gives 0, not -100.
    if (delta > 0)
        value = bar->Value() - 300 > bar->Min() ? bar->Value() - 300 : bar->Min();
    else
        value = bar->Value() + 300 < bar->Max() ? bar->Value() + 300 : bar->Max();
    bar->Set_Value(value);
}
