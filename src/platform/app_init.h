#pragma once

#include <QLocale>

// Fonts and application-wide settings shared by the program and its tests:
// "宋体" and the other font names of the form map to Noto CJK, and every text
// that Qt itself draws (the buttons and labels of the file, print and other
// standard dialogs, the context menus of the text boxes) is in Chinese.
// Chinese (China) is the default locale, so that the standard widgets write
// dates, numbers and file types in Chinese whatever the system's language.
// Called once the QApplication exists.
void Init_Application_Look();

// The program's locale: Chinese as written in China.
QLocale Program_Locale();

// Loads Qt's simplified-Chinese translation (qtbase_zh_CN from Qt's
// translations folder) into the application; false when it is missing, in
// which case Qt's texts stay in English. Init_Application_Look calls it.
bool Install_Qt_Chinese();
