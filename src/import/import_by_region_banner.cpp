/*
 * Builds the banner and the explanation label that the region dialogs share, and makes their push
 * buttons from places in twips.
 */
#include "import/import_by_region_banner.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "platform/dialog_look.h"
#include "platform/twips.h"
#include "shell/dialog_convention.h"

Region_Dialog_Banner Build_Region_Dialog_Banner(QDialog *dialog, int widthTwips, const QString &title,
                                                const QString &explanation, const QString &iconFile)
{
    const Dialog_Banner look = Place_Dialog_Banner(dialog, widthTwips, title, Shell_Icon(iconFile), 690);
    Region_Dialog_Banner b;
    b.Picture1 = look.Picture1;
    b.Title = look.Title;
    b.Image1 = look.Image1;
    b.Explanation = new QLabel(explanation, dialog);
    b.Explanation->setWordWrap(true);
    b.Explanation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The 360 twips of left margin are kept on the right too, hence 720 off the width: a dialog of
    // 6900 gives a label 6180 wide.
    b.Explanation->setGeometry(Px(360), Px(735), Px(widthTwips - 720), Px(270));
    return b;
}

QPushButton *Region_Dialog_Button(QWidget *parent, const QString &caption, int left, int top, int width, int height)
{
    return Add_Button(parent, QString(), caption, Twips_Rect(left, top, width, height));
}
