#include "records/dj_commands.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QTreeWidget>
#include <QWidget>

#include <optional>

#include "db/database.h"
#include "platform/msgbox.h"
#include "records/dj_check.h"
#include "records/dj_form.h"
#include "records/dj_save.h"
#include "records/record_globals.h"
#include "records/registration_list.h"
#include "services/globals.h"
#include "services/record_tables.h"
#include "shell/form_state.h"
#include "shell/window_hooks.h"

bool Toolbar_Button_Enabled(const QString &key)
{
    const Form_State &state = Shown_Form();
    if (key == QLatin1String("SAVE"))
        return state.Can_Save();
    if (key == QLatin1String("DEL"))
        return state.Can_Delete();
    if (key == QLatin1String("PRINT"))
        return state.Can_Print();
    return false;
}

void Set_Toolbar_Button(const QString &key, bool enabled)
{
    Form_State &state = Shown_Form();
    if (key == QLatin1String("SAVE"))
        state.Set_Can_Save(enabled);
    else if (key == QLatin1String("DEL"))
        state.Set_Can_Delete(enabled);
    else if (key == QLatin1String("PRINT"))
        state.Set_Can_Print(enabled);
}

void Refresh_DJ_Buttons()
{
    DJ_Form *form = Current_DJ_Form();
    QTreeWidget *list = form ? form->TvmDataList() : nullptr;
    if (list) {
        if (!list->currentItem() && list->topLevelItemCount() > 0)
            Select_Node_Silently(list, Last_List_Node(list));
        const QTreeWidgetItem *node = list->currentItem();
        if (!node) {
            Set_Toolbar_Button(QStringLiteral("DEL"), false);
        } else if (node->text(0) != New_Record_Node_Text()) {
            // PRINT prints the form under Cur_DJH: only while the form shows
            // that registration (none is shown once Cur_DJH is empty).
            Set_Toolbar_Button(QStringLiteral("PRINT"), !Cur_DJH.isEmpty());
            // A node with children (an area or a mine) stands for no
            // registration, and a node other than the one the form shows
            // (left selected by a rebuild that did not find the registration
            // shown) is not the registration DEL would be asked about.
            Set_Toolbar_Button(QStringLiteral("DEL"), node->childCount() == 0 && node == Opened_List_Node(list));
        } else {
            Set_Toolbar_Button(QStringLiteral("DEL"), false);
        }
    }
}

long Delete_DJ_Rows(Connection &conn, const QString &djh)
{
    // Table names are the program's own constants; the number is a parameter.
    long registrations = 0;
    for (const QString &table : DJ_Record_Tables()) {
        const long n = conn.Execute(QStringLiteral("DELETE FROM \"%1\" WHERE 登记号 = ?").arg(table), {djh});
        if (table == DJ_Record_Tables().first())
            registrations = n;
    }
    return registrations;
}

bool Delete_DJ_Data()
{
    DJ_Form *form = Current_DJ_Form();
    QTreeWidget *list = form ? form->TvmDataList() : nullptr;
    QTreeWidgetItem *node = list ? list->currentItem() : nullptr;
    // Only the registration the form shows is deleted: its node must be the
    // one selected.
    if (!node || node->childCount() > 0 || node != Opened_List_Node(list))
        return false;
    const QString djh = node->text(0);
    if (Msg_Box(QStringLiteral("确定要删除该停办储量数据吗？") + QLatin1Char('\r') + QStringLiteral("登记号：") + djh,
                vbOKCancel + vbQuestion, QStringLiteral("提示"))
        != vbOK)
        return false;

    std::optional<List_Match_Carry> carry;
    long registrations = 0;
    try {
        carry.emplace(list);
        Connection conn = *DB_Conn;
        Transaction transaction(conn);
        registrations = Delete_DJ_Rows(conn, djh);
        transaction.Commit();
    } catch (const Db_Error &e) {
        Show_Db_Error(e);
        return false;
    }

    QTreeWidgetItem *parent = node->parent();
    Remove_List_Node(list, node);
    // A mine or mining area left without a node under it goes as well: a
    // node without children would be taken for a registration.
    while (parent && parent->childCount() == 0) {
        QTreeWidgetItem *up = parent->parent();
        Remove_List_Node(list, parent);
        parent = up;
    }
    // The list lost the node of the one registration deleted: when it
    // matched the database before, it still does.
    if (registrations == 1) {
        try {
            carry->Deleted_One();
        } catch (const Db_Error &) {
            // Unknown: the next rebuild reads the list.
        }
    }
    // The deleted registration never stays on screen: the first node is
    // opened when it is a registration (or "..."); a tree begins with a
    // mining area and a region's list may be left empty, and then none is
    // shown.
    QTreeWidgetItem *first = list->topLevelItemCount() > 0 ? list->topLevelItem(0) : nullptr;
    if (first && first->childCount() == 0) {
        Select_Node_Silently(list, first);
        TvmDataList_NodeClick(first);
    } else {
        Clear_Shown_DJ();
    }
    return true;
}

void Set_Edit_Mode(qint16 mode)
{
    if (mode != 1 && mode != 2)
        return;
    const bool on = mode == 2;
    if (DJ_Form *form = Current_DJ_Form()) {
        for (const QString &array : DJ_Box_Arrays) {
            const QList<QWidget *> boxes = form->Boxes(array);
            for (int i = 0; i < boxes.size(); ++i) {
                // The holder's copy and the economic-type code are never typed into.
                const bool displayOnly = array == QLatin1String("Kn2Data") && (i == 2 || i == 10);
                boxes[i]->setEnabled(on && !displayOnly);
            }
        }
        for (const auto &group : {form->Check1(), form->Check11(), form->Check12()})
            for (QCheckBox *box : group)
                box->setEnabled(on);
        for (const auto &combos : {form->Combo1(), form->Combo5()})
            for (QComboBox *combo : combos)
                combo->setEnabled(on);
        if (QAbstractButton *picker = form->Command7())
            picker->setEnabled(on);
        if (!on)
            if (QAbstractButton *edit = form->Command2())
                edit->setEnabled(false);
    }
    Set_Toolbar_Button(QStringLiteral("SAVE"), on);
    Set_Toolbar_Button(QStringLiteral("DEL"), on);
}

bool DJ_Has_Unsaved_Edits() { return Shown_Form().Has_Unsaved_Edits(); }

bool Confirm_Leave_DJ()
{
    if (!DJ_Has_Unsaved_Edits())
        return true;
    DJ_Form *form = Current_DJ_Form();
    const QString caption = form ? form->Caption() : QString();
    const int answer = Msg_Box(QStringLiteral("[") + caption + QStringLiteral("]已经发生改变,保存吗?"),
                               vbYesNoCancel + vbQuestion, QStringLiteral("提示"));
    if (answer == vbNo)
        return true;
    if (answer != vbYes)
        return false;
    DJ_Check_Failed = 0;
    if (Main_Window_Face *main = Main_Face())
        main->Toolbar_ButtonClick(QStringLiteral("SAVE"));
    else if (!Check_DJ_Data() || !Save_DJ_Data())
        return false;
    return DJ_Check_Failed == 0;
}

void Install_Record_Hooks()
{
    Record_Store_Hooks &hooks = Record_Hooks();
    // A rebuild of the navigator reloads the registration from the
    // database: the main window runs it only after a save that was written,
    // so a failed check or save keeps the edits on the form.
    hooks.Check_And_Save_DJ = [] { return Check_DJ_Data() && Save_DJ_Data(); };
    hooks.Delete_DJ_Data = [] { return Delete_DJ_Data(); };
    hooks.Confirm_Leave_DJ = [] { return Confirm_Leave_DJ(); };
}
