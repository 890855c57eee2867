#include "records/dj_save.h"

#include <QAbstractButton>
#include <QScopedValueRollback>
#include <QTreeWidget>

#include "coordinates/coord_globals.h"
#include "coordinates/coord_text.h"
#include "db/database.h"
#include "platform/msgbox.h"
#include "records/dj_check.h"
#include "records/dj_commands.h"
#include "records/dj_form.h"
#include "records/djh_number.h"
#include "records/kn_fill.h"
#include "records/kn_row.h"
#include "records/record_globals.h"
#include "records/registration_list.h"
#include "services/globals.h"

void Save_Kn_Table(Connection &conn, const QList<QWidget *> &boxes, const QString &table, const QString &keyColumn,
                   const QString &key, const QString &rowsOf)
{
    Record_Writer writer(conn, table, {{keyColumn, rowsOf}});
    if (writer.Is_New() && table == QStringLiteral("登记"))
        DJ_Is_New = -1;
    const QList<Column_Info> columns = conn.Columns(table);
    QList<Kn_Field> fields = Kn_Row_Fields(boxes, table, columns, keyColumn, key);
    Keep_Shown_Values(fields, table);
    // The bounds of an untouched mining-right grid that was not read from
    // this registration's row (a pre-fill) are those of the row it shows.
    if (Coord_Kept.untouched[0])
        for (Kn_Field &f : fields) {
            const qsizetype k = Bounds_Columns().indexOf(f.column);
            if (!f.kept && f.box < 0 && k >= 0)
                f.value = Coord_Kept.shownBounds[k];
        }
    // A value shown and left untouched goes back as it is stored, past the
    // conversions a typed text goes through.
    for (const Kn_Field &f : fields)
        if (f.kept)
            writer.Set_Stored(f.column, f.value);
        else
            writer.Set(f.column, f.value);
    writer.Update();
}

bool Save_DJ_Data()
{
    DJ_Form *form = Current_DJ_Form();
    if (!form)
        return false;
    Busy_Pointer();

    const QList<QWidget *> kn1 = form->Boxes(QStringLiteral("Kn1Data"));
    const int keyBox = Find_Box(kn1, QStringLiteral("登记号"));
    const QString key = keyBox >= 0 ? Box_Text(kn1[keyBox]) : QString();
    if (key.isEmpty()) {
        Normal_Pointer();
        Msg_Box(QStringLiteral("关键字【登记号】无数据！请设置行政区代码！"), vbCritical, QStringLiteral("错误"));
        DJ_Check_Failed = -1;
        return false;
    }
    DJ_Is_New = 0;

    // Everything is checked before anything is written.
    if (!Check_Kn_Values()) {
        Normal_Pointer();
        DJ_Check_Failed = -1;
        return false;
    }

    // A grid whose rows stand for what they were loaded with is untouched,
    // whatever was done to it in between (the mode box clicked, a paste that
    // inserted nothing, a row typed and deleted again): it goes back as the
    // stored text it was loaded from (also one that could not be read and
    // showed empty), and grid 0 with the row's bounds (Save_Kn_Table). The
    // grids of the registration shown leave their column as it is stored,
    // bytes and storage class; a row the save adds has nothing there, as
    // they showed. Only an edited grid is converted; a point in no zone
    // (which the check refuses) gives no bounds to store.
    bool untouched[2] = {};
    bool keepColumn[2] = {};
    bool noZone = false;
    const auto zoneError = [&noZone](const QString &message) {
        noZone = true;
        Show_GK_Zone_Error(message);
    };
    QVariant coords[2];
    for (int i = 0; i < 2; ++i) {
        Coord_Grid &grid = form->Area_Grid(i);
        untouched[i] = Coord_Kept.untouched[i] && grid.Rows_As_Loaded();
        if (untouched[i]) {
            coords[i] = Coord_Kept.stored[i];
            keepColumn[i] = Shown_Registration_Is_Current();
        } else {
            coords[i] = Flex_To_Coord_Str(grid, i, zoneError);
            form->Area_Grid_Changed(i);
        }
    }
    if (noZone) {
        Normal_Pointer();
        DJ_Check_Failed = -1;
        return false;
    }

    try {
        // The rows write by what the grids now stand for.
        const QScopedValueRollback kept0(Coord_Kept.untouched[0], untouched[0]);
        const QScopedValueRollback kept1(Coord_Kept.untouched[1], untouched[1]);
        Connection conn = *DB_Conn;
        Transaction transaction(conn);
        // The rows the save changes are those of the registration on the
        // form: Cur_DJH's while 登记 holds it. Rows under a number without a
        // 登记 row were never shown (the form stays empty for it) and are
        // left alone: the registration is new and takes its own number,
        // which the check has found held by no table.
        const QString rowsOf = !Cur_DJH.isEmpty() && DJH_Exists(conn, Cur_DJH) ? Cur_DJH : key;
        const QString column = QStringLiteral("登记号");
        Save_Kn_Table(conn, kn1, QStringLiteral("登记"), column, key, rowsOf);
        Save_Kn_Table(conn, form->Boxes(QStringLiteral("Kn2Data")), QStringLiteral("停办"), column, key, rowsOf);
        Save_Kn_Table(conn, form->Boxes(QStringLiteral("Kn3Data")), QStringLiteral("报告"), column, key, rowsOf);
        if (rowsOf != key) {
            conn.Execute(QStringLiteral("UPDATE 质量 SET 登记号 = ? WHERE 登记号 = ?"), {key, rowsOf});
            conn.Execute(QStringLiteral("UPDATE 资源储量 SET 登记号 = ? WHERE 登记号 = ?"), {key, rowsOf});
        }
        Save_Kn_Table(conn, form->Boxes(QStringLiteral("Kn6Data")), QStringLiteral("坐标"), column, key, rowsOf);
        if (!keepColumn[0])
            conn.Execute(QStringLiteral("UPDATE 坐标 SET 矿权坐标 = ? WHERE 登记号 = ?"), {coords[0], key});
        if (!keepColumn[1])
            conn.Execute(QStringLiteral("UPDATE 坐标 SET 计算坐标 = ? WHERE 登记号 = ?"), {coords[1], key});
        transaction.Commit();
    } catch (const Db_Error &e) {
        // Rolled back: the registration stays unsaved and SAVE stays on.
        DJ_Is_New = 0;
        DJ_Check_Failed = -1;
        Show_Db_Error(e);
        Normal_Pointer();
        return false;
    }

    Set_Toolbar_Button(QStringLiteral("SAVE"), false);

    QTreeWidget *list = form->TvmDataList();
    if (DJ_Is_New == -1) {
        if (list) {
            Remove_List_Node(list, Last_List_Node(list));
            Add_List_Node(list, key, key);
            Add_List_Node(list, New_Record_Node_Text(), QString());
            Select_Node_Silently(list, list->topLevelItem(list->topLevelItemCount() - 2));
            Mark_Opened_Node(list, list->currentItem());
        }
        Cur_DJH = key;
        if (QAbstractButton *edit = form->Command2())
            edit->setEnabled(true);
    } else if (QTreeWidgetItem *node = list ? Opened_List_Node(list) : nullptr; node && node->childCount() == 0) {
        // The node of the registration shown, whichever node is selected. A
        // node with children (a mine) stands for no registration: it is
        // neither renamed to the number nor opened.
        node->setText(0, key);
        node->setData(0, Node_Key_Role, key);
        Cur_DJH = key;
        Select_Node_Silently(list, node);
        const QScopedValueRollback quiet(Tell_Unreadable_Coords, false);
        Show_Cur_DJH_On(node);
    } else {
        Cur_DJH = key;
    }
    Normal_Pointer();
    return true;
}
