/*
 * Keeps the display options as plain globals that the drawing code reads, and changes them from a
 * pop-up menu. A right-button release on a page picture passes the event filter and opens the
 * menu; the chosen item comes back through a form hook, which changes the option, updates the
 * check marks and redraws. Menu positions are the only link between items and options.
 * Connect_Sketch may run several times for a window, and properties on the form and its grids
 * prevent double links.
 */
#include "form/sketch_options.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>

#include "coordinates/area_flex.h"
#include "form/control_desc.h"
#include "form/form_dj.h"
#include "form/form_host.h"
#include "form/new_tab.h"
#include "form/page_picture.h"
#include "form/sketch_draw.h"
#include "shell/window_hooks.h"

// These start values are repeated in Reset_Sketch_Options; change both together.
bool Draw_Fill = true;
bool Draw_Points = false;
bool Draw_Labels = false;
bool Draw_All = true;
bool Draw_KQ_Only = false;
bool Draw_CL_Only = false;

void Reset_Sketch_Options()
{
    Draw_Fill = true;
    Draw_Points = false;
    Draw_Labels = false;
    Draw_All = true;
    Draw_KQ_Only = false;
    Draw_CL_Only = false;
}

namespace {

// The option of a menu item; null for the separator and unknown indexes.
bool *Option(int index)
{
    // The index is the item's position in the menu with the separator counted, which is why 3 is
    // left out.
    switch (index) {
    case 0: return &Draw_Fill;
    case 1: return &Draw_Points;
    case 2: return &Draw_Labels;
    case 4: return &Draw_All;
    case 5: return &Draw_KQ_Only;
    case 6: return &Draw_CL_Only;
    default: return nullptr;
    }
}

}  // namespace

bool Draw_para_Checked(int index)
{
    const bool *option = Option(index);
    return option && *option;
}

void Apply_Draw_Option(int index)
{
    bool *option = Option(index);
    if (!option)
        return;
    if (index <= 2) {
        *option = !*option;
        return;
    }
    // The three scope items: one of them at most.
    const bool on = !*option;
    for (int i = 4; i <= 6; ++i)
        *Option(i) = false;
    *option = on;
}

void Set_Draw_Marks()
{
    Main_Window_Face *main = Main_Face();
    QMenu *menu = main ? main->Popup_Menu(Main_Popup::Draw) : nullptr;
    if (!menu)
        return;
    const QList<QAction *> items = menu->actions();
    // Separators are skipped but still counted, so that i matches the indexes of Option.
    for (int i = 0; i < items.size(); ++i)
        if (QAction *item = items[i]; !item->isSeparator()) {
            // A check mark shows only on a checkable item.
            item->setCheckable(true);
            item->setChecked(Draw_para_Checked(i));
        }
}

void Draw_para_Click(int index)
{
    Apply_Draw_Option(index);
    Set_Draw_Marks();
    KnPic_Paint(2);
}

bool KNPIC_MouseUp(int page, Qt::MouseButton button, const QPoint &globalPos)
{
    if (page != 2 || button != Qt::RightButton)
        return false;
    Main_Window_Face *main = Main_Face();
    QMenu *menu = main ? main->Popup_Menu(Main_Popup::Draw) : nullptr;
    if (!menu)
        return false;
    // The marks are set on every opening, so option changes made without the menu show as well.
    Set_Draw_Marks();
    menu->popup(globalPos);
    return true;
}

namespace {

// Right-button releases over a page picture.
class Page_Mouse_Filter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            if (auto *page = qobject_cast<Page_Picture *>(watched)) {
                auto *mouse = static_cast<QMouseEvent *>(event);
                KNPIC_MouseUp(page->Index(), mouse->button(), mouse->globalPosition().toPoint());
            }
        // The release is passed on even when the menu was opened, so the page still handles it.
        return QObject::eventFilter(watched, event);
    }
};

const char *const Linked_Property = "sketchLinked";

}  // namespace

void Connect_Sketch(NewTab &form)
{
    if (!form.property(Linked_Property).toBool()) {
        form.setProperty(Linked_Property, true);
        // The form is the filter's parent and deletes it.
        auto *filter = new Page_Mouse_Filter(&form);
        for (int i = 0; i < Page_Count; ++i)
            if (Page_Picture *page = form.KNPIC(i))
                page->installEventFilter(filter);
    }
    NewTab *target = &form;
    // Grids carry their own mark because they can appear after the form was linked; a later call
    // then connects just the new ones.
    for (int i = 0; i < 2; ++i) {
        auto *grid = qobject_cast<::Area_Flex *>(form.Area_Flex(i));
        if (!grid || grid->property(Linked_Property).toBool())
            continue;
        grid->setProperty(Linked_Property, true);
        // With the form as context object, the connection ends when the form is destroyed, so the
        // captured pointer is not used afterwards.
        QObject::connect(grid, &::Area_Flex::Paint_Sketch, target, [target] { KnPic_Paint(*target, 2); });
    }
}

void Attach_Sketch()
{
    // The grids may be put in place by a later step of the same stage; the
    // grids are looked for again when the window first becomes active.
    Add_NewTab_Step(NewTab_Step::Created, [](NewTab &form) { Connect_Sketch(form); });
    Add_NewTab_Step(NewTab_Step::Init_Flex, [](NewTab &form) { Connect_Sketch(form); });
    Add_NewTab_Step(NewTab_Step::Activated, [](NewTab &form) { Connect_Sketch(form); });
    // The hooks carry no form: the redraw goes to the form window loaded at the time of the call,
    // if there is one.
    Form_Hooks().Draw_para_Click = [](int index) { Draw_para_Click(index); };
    // The record store's request after a registration was shown or cleared.
    Store_Parts().KnPic_Paint = [] { KnPic_Paint(2); };
}
