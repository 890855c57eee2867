#pragma once
// The look the region import and region deletion dialogs share: a white
// banner across the top with a bold title and an icon and a rule under it,
// and an explanatory label below the banner. Places are in twips.
#include <QString>

class QDialog;
class QLabel;
class QPushButton;
class QWidget;

struct Region_Dialog_Banner {
    QWidget *Picture1 = nullptr;  // the white banner
    QLabel *Title = nullptr;      // bold title inside it
    QLabel *Image1 = nullptr;     // the icon
    QLabel *Explanation = nullptr;
};

// Builds the banner over the dialog's full width (widthTwips) and the
// explanatory label under it. `iconFile` names one of the program's pictures.
Region_Dialog_Banner Build_Region_Dialog_Banner(QDialog *dialog, int widthTwips, const QString &title,
                                                const QString &explanation, const QString &iconFile);

// A push button at a place in twips.
QPushButton *Region_Dialog_Button(QWidget *parent, const QString &caption, int left, int top, int width = 1095,
                                  int height = 375);
