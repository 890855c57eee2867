/*
 * Lets the record store work on the registration form window without knowing its class. The
 * adapter answers the store's requests by looking the control up in the window at that moment, or
 * by calling a function plugged into Store_Parts() where one is set. Attaching builds a new
 * adapter and makes it the store's current form; detaching withdraws it from the store and then
 * destroys it. The window is held through a QPointer, so once it is gone the lookups give null
 * pointers or empty lists instead of dangling ones.
 */
#include "form/form_dj.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>

#include <memory>

#include "coordinates/area_flex.h"
#include "coordinates/coord_globals.h"
#include "coordinates/coord_grid.h"
#include "form/control_desc.h"
#include "form/new_tab.h"
#include "form/summary_table.h"
#include "form/text_box.h"
#include "platform/msgbox.h"
#include "records/dj_form.h"
#include "records/record_globals.h"

namespace {

class NewTab_DJ_Form : public DJ_Form {
public:
    explicit NewTab_DJ_Form(NewTab &form) : form_(&form) {}

    QList<QWidget *> Boxes(const QString &array) const override
    {
        if (!form_)
            return {};
        // The boxes themselves: they carry the column as their tool-tip and
        // read and write the text through their user property, so that a
        // stored value set by the store is shown whole and given back as it
        // was (the editor inside would hold it to the typing limit).
        return form_->Data_Boxes(array);
    }
    int Page_Of_Box(const QString &array, int index) const override { return Page_Of_Control(array, index); }
    void Show_Page(int page) override
    {
        if (form_)
            form_->Select_Page(page);
    }

    QList<QComboBox *> Combo5() const override { return Combos(QStringLiteral("Combo5"), 2); }
    QList<QComboBox *> Combo1() const override { return Combos(QStringLiteral("Combo1"), 1); }
    QList<QCheckBox *> Check11() const override { return Checks(QStringLiteral("Check11"), 7); }
    QList<QCheckBox *> Check12() const override { return Checks(QStringLiteral("Check12"), 3); }
    QList<QCheckBox *> Check1() const override { return Checks(QStringLiteral("Check1"), 2); }

    QAbstractButton *Command2() const override { return form_ ? form_->Command2() : nullptr; }
    QAbstractButton *Command7() const override { return form_ ? form_->Command7() : nullptr; }
    QTreeWidget *TvmDataList() const override { return form_ ? form_->TvmDataList() : nullptr; }
    QComboBox *cobNavigate() const override { return form_ ? form_->cobNavigate() : nullptr; }
    void Single_List_Layout() override
    {
        if (Store_Parts().Single_List_Layout)
            Store_Parts().Single_List_Layout();
        else if (form_)
            form_->Lay_Out_Lists(false);
    }

    // The plugged-in model comes first, then the window's own grid. The spare is the last resort
    // because a reference has to be returned even when there is no grid. Index 1 takes the second
    // spare and any other index the first, so the array is not overrun.
    Coord_Grid &Area_Grid(int index) override
    {
        if (Store_Parts().Area_Grid)
            return Store_Parts().Area_Grid(index);
        if (::Area_Flex *grid = Grid(index))
            return grid->Model();
        return spare_[index == 1 ? 1 : 0];
    }
    void Area_Grid_Changed(int index) override
    {
        if (Store_Parts().Area_Grid_Changed)
            Store_Parts().Area_Grid_Changed(index);
        else if (::Area_Flex *grid = Grid(index))
            grid->Model_Changed();
    }
    void Init_Flex(int index) override
    {
        if (Store_Parts().Init_Flex) {
            Store_Parts().Init_Flex(index);
            return;
        }
        ::Area_Flex *grid = Grid(index);
        // A stored text the grid cannot read: the rows read so far stay and
        // the loading reports it, as any failure while showing a record.
        // The stored text the record store read Coord_Text from, so that
        // the cells keep their stored fields.
        const QString stored =
            Coord_Kept.untouched[index == 1 ? 1 : 0] ? Coord_Kept.stored[index == 1 ? 1 : 0].toString() : QString();
        // Without a grid nothing is loaded and no box appears. The box comes up when a grid
        // answers false, and names 矿权坐标 for index 0 and 计算坐标 for any other index.
        if (grid && !grid->Init_Flex(Coord_Text, stored))
            Show_Error_Box(5, QStringLiteral("Init_Flex"),
                           QStringLiteral("坐标数据格式不正确（%1）")
                               .arg(index == 0 ? QStringLiteral("矿权坐标") : QStringLiteral("计算坐标")));
    }
    void KnPic_Paint() override
    {
        if (Store_Parts().KnPic_Paint)
            Store_Parts().KnPic_Paint();
    }

    // The leading :: in the call reaches the free function of the same name; without it the name
    // would find this method again.
    void view_zycl(const QString &djh) override
    {
        if (form_)
            ::view_zycl(*form_, djh);
    }
    void Init_Zycl_Flex() override
    {
        if (form_)
            ::Init_Zycl_Flex(*form_);
    }

    QString Caption() const override { return form_ ? form_->windowTitle() : NewTab::Caption_Text(); }

    NewTab *Form() const { return form_; }

private:
    ::Area_Flex *Grid(int index) const { return form_ ? form_->Area_Grid(index) : nullptr; }
    // Position i in the list stays control i: a control that is missing or of another class leaves
    // a null entry, so callers have to test the entries. With the window gone the list is empty.
    QList<QComboBox *> Combos(const QString &name, int count) const
    {
        QList<QComboBox *> list;
        for (int i = 0; form_ && i < count; ++i)
            list.append(qobject_cast<QComboBox *>(form_->Control(name, i)));
        return list;
    }
    QList<QCheckBox *> Checks(const QString &name, int count) const
    {
        QList<QCheckBox *> list;
        for (int i = 0; form_ && i < count; ++i)
            list.append(qobject_cast<QCheckBox *>(form_->Control(name, i)));
        return list;
    }

    QPointer<NewTab> form_;
    Coord_Grid spare_[2];  // until the grids are plugged in
};

std::unique_ptr<NewTab_DJ_Form> &Adapter()
{
    static std::unique_ptr<NewTab_DJ_Form> adapter;
    return adapter;
}

}  // namespace

NewTab_Store_Parts &Store_Parts()
{
    static NewTab_Store_Parts parts;
    return parts;
}

void Attach_DJ_Form(NewTab &form)
{
    Adapter() = std::make_unique<NewTab_DJ_Form>(form);
    // The store gets a bare pointer while the ownership stays with Adapter(), so the pointer has
    // to be withdrawn before the adapter is destroyed.
    Set_DJ_Form(Adapter().get());
}

void Detach_DJ_Form(NewTab &form)
{
    // A window may take back only its own adapter: if a newer window has attached in the meantime,
    // the late call of the older one changes nothing. An adapter whose window is already destroyed
    // may be cleared by any caller.
    if (!Adapter() || (Adapter()->Form() && Adapter()->Form() != &form))
        return;
    // If another form has been set since, the store keeps that one.
    if (Current_DJ_Form() == Adapter().get())
        Set_DJ_Form(nullptr);
    Adapter().reset();
}
