// The keys of a focused grid, the row commands 插入, 追加 and 删除, the
// right-button pop-up menu and the grid's focus rule that carries out the
// command chosen in it.
#include <QAction>
#include <QApplication>
#include <QMenu>

#include "coordinates/area_flex.h"
#include "coordinates/cell_editor.h"
#include "coordinates/coord_globals.h"
#include "coordinates/coord_text.h"
#include "platform/msgbox.h"
#include "shell/window_hooks.h"

namespace {

const QString Error_Title = QStringLiteral("错误");

// The question before deleting k rows; `upwards` when the selection runs
// from the current row upwards.
QString Delete_Question(int k, bool upwards)
{
    if (k == 1)
        return QStringLiteral("确认删除当前记录行的数据！");
    return QStringLiteral("确认删除从当前记录行以") + (upwards ? QStringLiteral("上") : QStringLiteral("下"))
           + QString::number(k) + QStringLiteral("行数据！");
}

}  // namespace

void Area_Flex::KeyDown(int keyCode, int shift)
{
    if (shift == VB_Ctrl_Mask) {
        switch (keyCode) {
        case 'C':
        case VB_Key_Insert: Copy_Block(); return;
        case 'V': Paste_Block(); return;
        case 'N': Insert_Row(); return;
        case 'A': Append_Row(); return;
        case 'Y': Delete_Rows(false); return;
        default: emit Paint_Sketch(); return;
        }
    }
    if (shift == VB_Shift_Mask && keyCode == VB_Key_Insert) {
        Paste_Block();
        return;
    }
    if (keyCode == VB_Key_Delete)
        Delete_Rows(true);
}

void Area_Flex::KeyPress(const QString &typed)
{
    if (typed.isEmpty())
        return;
    const bool enter = typed == QLatin1String("\r");
    const QChar ch = typed.front();
    // Printable characters and Enter open the editor; a space and the
    // control characters do nothing.
    if (!enter && (ch.unicode() <= 32 || !ch.isPrint()))
        return;
    Key_Commit = false;
    if ((Col() == 4 || Col() == 5) && !Is_End_Mark(Row()))
        return;
    const QString first = enter ? QString() : Coord_Cell_Text_Clean(typed);
    if (!enter && first.isEmpty()) {
        QApplication::beep();  // a comma cannot go into a cell
        return;
    }
    SET_EDIT_CONTROL();
    if (enter)
        Show_Edit_Control(VB_Key_Enter);
    else
        Show_Edit_Control_Text(first);
    emit Paint_Sketch();
}

void Area_Flex::Changed()
{
    Enable_Save();
    emit Paint_Sketch();
}

void Area_Flex::Insert_Row()
{
    if (editorShown_) {
        Msg_Box(QStringLiteral("编辑状态不能执行插入操作..."), vbOKOnly + vbCritical, Error_Title);
        if (editor_)
            editor_->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (Row() == Blank_Row()) {
        Msg_Box(QStringLiteral("该位置不能插入记录..."), vbOKOnly + vbCritical, Error_Title);
        setFocus(Qt::OtherFocusReason);
        return;
    }
    if (RowSel() != Row()) {
        Msg_Box(QStringLiteral("不能选定多行执行插入操作..."), vbOKOnly + vbCritical, Error_Title);
        setFocus(Qt::OtherFocusReason);
        return;
    }
    {
        const Area_Flex_Wait_Cursor wait;
        const int r = Row(), c = Col();
        Insert_Data_Row(r);
        Set_Current_Silent(r, c);
        Renumber();
    }
    Changed();
}

void Area_Flex::Append_Row()
{
    // From the pop-up menu an edit may still be open: it is kept in its
    // cell before the editor moves to the blank row.
    if (editorShown_) {
        Key_Commit = false;
        EDIT_FLEX_GRID();
    }
    Set_Current(Blank_Row(), 1);
    SET_EDIT_CONTROL();
    Show_Edit_Control(VB_Key_Space);
    emit Paint_Sketch();
}

void Area_Flex::Delete_Rows(bool fromDeleteKey)
{
    if (editorShown_) {
        Msg_Box(QStringLiteral("编辑状态不能执行删除操作..."), vbOKOnly + vbCritical, Error_Title);
        if (editor_)
            editor_->setFocus(Qt::OtherFocusReason);
        return;
    }
    const int blank = Blank_Row();
    if (Row() == blank && RowSel() == blank) {
        Msg_Box(QStringLiteral("删除记录中不能是无效记录行..."), vbOKOnly + vbCritical, Error_Title);
        setFocus(Qt::OtherFocusReason);
        return;
    }
    // The Delete key deletes whole rows only (every data column selected).
    if (fromDeleteKey && qAbs(Col() - ColSel()) != Cols() - 2)
        return;
    const int lo = qMin(Row(), RowSel());
    int hi = qMax(Row(), RowSel());
    if (hi == blank)
        --hi;
    const int k = hi - lo + 1;
    if (Msg_Box(Delete_Question(k, RowSel() < Row()), vbYesNo + vbQuestion, QStringLiteral("警告")) != vbYes) {
        setFocus(Qt::OtherFocusReason);
        return;
    }
    {
        const Area_Flex_Wait_Cursor wait;
        int current = lo;
        if (hi == flexRowCount_)
            current = lo == 1 ? 1 : lo - 1;
        Set_Current(current, 1);
        setFocus(Qt::OtherFocusReason);
        Remove_Data_Rows(lo, hi);
        Set_Current_Silent(current, 1);
        Renumber();
    }
    Changed();
}

void Area_Flex::MouseDown(Qt::MouseButton button, const QPoint &globalPos)
{
    if (button != Qt::RightButton)
        return;
    Edit_Action = 0;
    Cur_Area_Flex = int16_t(index_);
    Main_Window_Face *w = Main_Face();
    QMenu *menu = w ? w->Popup_Menu(Main_Popup::Edit) : nullptr;
    if (!menu)
        return;
    const QList<QAction *> items = menu->actions();
    for (int i : {0, 1, 2, 4, 6})
        if (QAction *item = items.value(i))
            item->setEnabled(true);
    menu->popup(globalPos);
}

void Area_Flex::GotFocus()
{
    if (Edit_Action == 0) {
        const bool open = editorShown_;
        EDIT_FLEX_GRID();
        if (open)
            emit Paint_Sketch();
        return;
    }
    // Consumed before it runs: a message box of the command hands the focus
    // back to the grid, which must not run it a second time.
    const int action = Edit_Action;
    Edit_Action = 0;
    switch (action) {
    case 1: Append_Row(); break;
    case 2: Insert_Row(); break;
    case 3: Delete_Rows(false); break;
    case 4:
        Copy_Block();
        Delete_Rows(false);
        break;
    case 5: Copy_Block(); break;
    case 6: Paste_Block(); break;
    default: break;
    }
}

void Area_Flex::Focus_For_Command()
{
    // Away first, so that coming back raises the grid's focus event even
    // when the grid had the focus already.
    if (bounce_ && bounce_->isVisible())
        bounce_->setFocus(Qt::OtherFocusReason);
    else if (hasFocus())
        clearFocus();
    gotFocusSeen_ = false;
    setFocus(Qt::OtherFocusReason);
    if (!gotFocusSeen_)
        GotFocus();
}
