#pragma once
// The question the reserve dialogs ask before closing over unsaved changes.
#include <QString>

// Asks "<what>信息已经修改，将不保存，确定要退出吗？"; true when the user
// lets the dialog close without saving.
bool Leave_Unsaved_Changes(const QString &what);
