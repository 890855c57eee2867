#include "import/import_by_region_banner.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>

#include "form/twips.h"

// The icons live in the shell's static library; its resource initialiser is
// a global function, hence outside any namespace.
static void Init_Banner_Resources()
{
    static bool done = false;
    if (!done) {
        Q_INIT_RESOURCE(shell);
        done = true;
    }
}

Region_Dialog_Banner Build_Region_Dialog_Banner(QDialog *dialog, int widthTwips, const QString &title,
                                                const QString &explanation, const QString &icon)
{
    Init_Banner_Resources();
    Region_Dialog_Banner b;
    b.Picture1 = new QWidget(dialog);
    b.Picture1->setObjectName(QStringLiteral("Picture1"));
    b.Picture1->setGeometry(0, 0, Px(widthTwips), Px(690));
    b.Picture1->setAutoFillBackground(true);
    QPalette pal = b.Picture1->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    b.Picture1->setPalette(pal);

    b.Title = new QLabel(title, b.Picture1);
    QFont f(QStringLiteral("宋体"), 11);
    f.setBold(true);
    b.Title->setFont(f);
    b.Title->setGeometry(Px(360), Px(180), Px(widthTwips - 1500), Px(330));

    b.Image1 = new QLabel(b.Picture1);
    b.Image1->setObjectName(QStringLiteral("Image1"));
    b.Image1->setPixmap(QPixmap(icon).scaled(Px(480), Px(480), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    b.Image1->setGeometry(Px(widthTwips - 840), Px(105), Px(480), Px(480));

    auto *rule = new QFrame(dialog);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setGeometry(0, Px(690), Px(widthTwips), 2);

    b.Explanation = new QLabel(explanation, dialog);
    b.Explanation->setWordWrap(true);
    b.Explanation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    b.Explanation->setGeometry(Px(360), Px(735), Px(widthTwips - 720), Px(270));
    return b;
}

QPushButton *Region_Dialog_Button(QWidget *parent, const QString &caption, int left, int top, int width, int height)
{
    auto *b = new QPushButton(caption, parent);
    b->setGeometry(Px(left), Px(top), Px(width), Px(height));
    return b;
}
