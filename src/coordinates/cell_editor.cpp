#include "coordinates/cell_editor.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QValidator>

#include "coordinates/area_flex.h"
#include "coordinates/coord_text.h"

namespace {

// Drops the characters a cell refuses from whatever reaches the box: typed,
// pasted inside the box or committed by an input method.
class Cell_Text_Validator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override
    {
        if (Coord_Cell_Text_Allowed(input))
            return Acceptable;
        int before = 0;
        for (int i = 0; i < pos && i < input.size(); ++i)
            if (!Coord_Cell_Char_Allowed(input[i]))
                ++before;
        input = Coord_Cell_Text_Clean(input);
        pos = qMax(0, pos - before);
        return Acceptable;
    }
};

}  // namespace

int VB_Key_Code(const QKeyEvent *event)
{
    const int key = event->key();
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VB_Key_Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VB_Key_Enter;
    case Qt::Key_Shift: return VB_Key_Shift;
    case Qt::Key_Control: return VB_Key_Ctrl;
    case Qt::Key_Alt: return VB_Key_Alt;
    case Qt::Key_Escape: return VB_Key_Esc;
    case Qt::Key_Space: return VB_Key_Space;
    case Qt::Key_PageUp: return VB_Key_PageUp;
    case Qt::Key_PageDown: return VB_Key_PageDown;
    case Qt::Key_End: return VB_Key_End;
    case Qt::Key_Home: return VB_Key_Home;
    case Qt::Key_Left: return VB_Key_Left;
    case Qt::Key_Up: return VB_Key_Up;
    case Qt::Key_Right: return VB_Key_Right;
    case Qt::Key_Down: return VB_Key_Down;
    case Qt::Key_Insert: return VB_Key_Insert;
    case Qt::Key_Delete: return VB_Key_Delete;
    default: return 0;
    }
}

int VB_Shift_State(Qt::KeyboardModifiers modifiers)
{
    int state = 0;
    if (modifiers & Qt::ShiftModifier)
        state |= VB_Shift_Mask;
    if (modifiers & Qt::ControlModifier)
        state |= VB_Ctrl_Mask;
    if (modifiers & Qt::AltModifier)
        state |= VB_Alt_Mask;
    return state;
}

Cell_Editor::Cell_Editor(Area_Flex *grid, QWidget *parent) : QLineEdit(parent), grid_(grid)
{
    setObjectName(QStringLiteral("txtEdit"));
    setProperty("index", grid->Index());
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(11.25);
    setFont(f);
    setValidator(new Cell_Text_Validator(this));
    hide();
}

bool Cell_Editor::event(QEvent *event)
{
    // Tab ends the edit; it must not move the focus on its own.
    if (event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) {
            keyPressEvent(ke);
            return true;
        }
    }
    return QLineEdit::event(event);
}

void Cell_Editor::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    const QPointer<Cell_Editor> self(this);
    const int code = VB_Key_Code(event);
    grid_->Edit_Control_Key(code, VB_Shift_State(event->modifiers()));
    if (!self)
        return;
    switch (code) {
    case VB_Key_Tab:
    case VB_Key_Enter:
    case VB_Key_Esc:
    case VB_Key_Up:
    case VB_Key_Down: return;  // handled above; Esc and Enter never reach the text
    default: break;
    }
    if (!grid_->Editor_Shown())
        return;
    QLineEdit::keyPressEvent(event);
}

// ---------------------------------------------------------------------------
// The grid's side of the editor

void Area_Flex::SET_EDIT_CONTROL()
{
    if (!editor_)
        return;
    const QModelIndex index = currentIndex();
    if (!index.isValid())
        return;
    scrollTo(index);
    const QRect cell = visualRect(index);
    QWidget *host = editor_->parentWidget();
    const QPoint topLeft = host ? viewport()->mapTo(host, cell.topLeft()) : cell.topLeft();
    // Inside the cell's grid lines, which are drawn along its right and
    // bottom edges.
    editor_->setGeometry(topLeft.x(), topLeft.y(), qMax(1, cell.width() - 1), qMax(1, cell.height() - 1));
    QFont f = editor_->font();
    f.setFamily(font().family());
    editor_->setFont(f);
}

void Area_Flex::Show_Edit_Control(int keyCode)
{
    if (keyCode >= 0 && keyCode <= 32)
        Show_Edit_Control_Text(QString());
    else if (keyCode > 32 && keyCode <= 0xFFFF)
        Show_Edit_Control_Text(QString(QChar(char16_t(keyCode))));
}

void Area_Flex::Show_Edit_Control_Text(const QString &first)
{
    if (!editor_)
        return;
    editor_->setText(first.isEmpty() ? TextMatrix(Row(), Col()) : first);
    // A pre-filled coordinate is offered, not imposed: the first character
    // typed replaces it (Enter keeps it).
    if (first.isEmpty() && Prefilled(Row(), Col()))
        editor_->selectAll();
    else
        editor_->setCursorPosition(int(editor_->text().size()));
    editorShown_ = true;
    editor_->show();
    editor_->raise();
    editor_->setFocus(Qt::OtherFocusReason);
}

void Area_Flex::Hide_Editor()
{
    editorShown_ = false;
    if (!editor_)
        return;
    // Hiding the focused box would hand the focus to whatever comes next;
    // it goes back to the grid instead.
    if (editor_->hasFocus())
        Take_Focus();
    editor_->hide();
}

void Area_Flex::Edit_Control_Key(int keyCode, int shift)
{
    Key_Commit = false;
    switch (keyCode) {
    case VB_Key_Tab:
    case VB_Key_Enter:
        // The grid's focus rule commits and moves on.
        Key_Commit = true;
        Take_Focus();
        break;
    case VB_Key_Esc:
        Hide_Editor();
        Take_Focus();
        break;
    case VB_Key_Up:
    case VB_Key_Down: {
        const QPointer<Area_Flex> self(this);
        Take_Focus();
        // The commit the focus change starts ends before the cell moves.
        QCoreApplication::processEvents();
        if (!self)
            return;
        const bool up = keyCode == VB_Key_Up;
        if (shift == VB_Ctrl_Mask) {
            if (up && Col() > 1)
                Set_Col(Col() - 1);
            else if (!up && Col() < Cols() - 1)
                Set_Col(Col() + 1);
            DblClick();
        } else {
            if (up && Row() > 1)
                Set_Row(Row() - 1);
            else if (!up && Row() < Rows() - 1)
                Set_Row(Row() + 1);
        }
        break;
    }
    default: break;
    }
}

void Area_Flex::DblClick()
{
    Key_Commit = false;
    // 矿体标识 and 性质 belong to area-end rows only.
    if (Col() >= 4 && !Is_End_Mark(Row()))
        return;
    SET_EDIT_CONTROL();
    Show_Edit_Control(VB_Key_Space);
}

void Area_Flex::LeaveCell()
{
    EDIT_FLEX_GRID();
    emit Paint_Sketch();
}

void Area_Flex::Scroll()
{
    if (inCommit_ || !editorShown_)
        return;
    // The editor does not follow the cells; keep what was typed rather
    // than dropping it.
    Key_Commit = false;
    EDIT_FLEX_GRID();
    Take_Focus();
    emit Paint_Sketch();
}

void Area_Flex::Commit_Pending_Edit()
{
    if (!editorShown_)
        return;
    Key_Commit = false;
    EDIT_FLEX_GRID();
    emit Paint_Sketch();
}
