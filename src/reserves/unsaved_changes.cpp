/*
 * Asks before edits are dropped; any answer but Cancel lets the dialog close.
 */
#include "reserves/unsaved_changes.h"

#include "platform/msgbox.h"
#include "reserves/reserve_rows.h"

bool Leave_Unsaved_Changes(const QString &what)
{
    return Msg_Box(what + QStringLiteral("信息已经修改，将不保存，确定要退出吗？"), vbInformation + vbOKCancel,
                   Reserves_Title())
           != vbCancel;
}
