// Pictures of the form window for a person to look at: with the environment
// variable SCREENSHOT_DIR set, saves the whole window and each of the four
// pages, empty and filled with sample texts, as PNG files into that folder
// (scripts/screenshots runs it). Without the variable it does nothing.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <gtest/gtest.h>

#include "form/control_desc.h"
#include "form/form_host.h"
#include "form/form_install.h"
#include "form/new_tab.h"
#include "form/page_picture.h"
#include "form/summary_table.h"
#include "form/text_box.h"
#include "platform/msgbox.h"
#include "window/main_window.h"

namespace {

// A sample text that fills a box as a user would.
QString Sample(const Control_Desc &c)
{
    if (c.max_length > 0 && c.max_length <= 13) {
        const QString digits = QStringLiteral("3110000082001");
        return digits.left(c.max_length);
    }
    if (c.multi_line)
        return QStringLiteral("%1第一行\r\n第二行").arg(c.tool_tip);
    return c.tool_tip;
}

void Save(const QPixmap &picture, const QString &path)
{
    ASSERT_FALSE(picture.isNull()) << path.toStdString();
    ASSERT_TRUE(picture.save(path)) << path.toStdString();
}

}  // namespace

TEST(Screenshots, SavesEveryPage)
{
    const QString dir = qEnvironmentVariable("SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "SCREENSHOT_DIR not set";
    QDir().mkpath(dir);

    // The review page with its reserves table laid out, as the program shows it.
    Clear_NewTab_Steps();
    Attach_Summary_Table();
    NewTab *form = NewTab_Instance();
    form->resize(1200, 900);
    form->show();
    QApplication::processEvents();
    Save(form->grab(), dir + "/window.png");

    for (int filled = 0; filled < 2; ++filled) {
        if (filled)
            for (int p = 0; p < Page_Count; ++p)
                for (const Control_Desc &c : Page_Controls(p))
                    if (c.kind == Control_Kind::Text_Box && c.visible)
                        if (Text_Box *box = form->Data_Box(c.name, c.index))
                            box->setText(Sample(c));
        for (int p = 0; p < Page_Count; ++p) {
            form->Select_Page(p);
            QApplication::processEvents();
            Save(form->KNPIC(p)->grab(),
                 QStringLiteral("%1/page%2%3.png").arg(dir).arg(p).arg(filled ? "-filled" : ""));
        }
    }
    form->Select_Page(0);
    form->close();
    Clear_NewTab_Steps();
}

TEST(Screenshots, SavesTheMainWindowWithTheForm)
{
    const QString dir = qEnvironmentVariable("SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "SCREENSHOT_DIR not set";
    QDir().mkpath(dir);
    MsgBox_Test::Scope boxes;
    Install_Form_Window();
    TabMain *main = Main_Window();
    main->resize(1280, 960);
    main->show();
    main->Toolbar_ButtonClick(QStringLiteral("NEW"));
    QApplication::processEvents();
    ASSERT_NE(NewTab_If_Loaded(), nullptr);
    Save(main->grab(), dir + "/main-window.png");
    NewTab_If_Loaded()->close();
    QApplication::processEvents();
    Destroy_Main_Window();
    Set_Form_Host(nullptr);
    Reset_Main_Window_Hooks();
    Clear_NewTab_Steps();
}
