/*
 * Counts the pages of a PDF by scanning its bytes, and gives printing tests a fixture that starts
 * from reset globals, with the system printers hidden and a recording surface installed. SetUp
 * registers a step for the Created stage of the form, so it has to run before Open obtains and
 * shows the form. TearDown closes the form and delivers its deferred deletion before the main
 * window is destroyed and the globals are reset.
 */
#pragma once
// A form window with its coordinate grids and a recording printer installed
// as the current printer, for the printing tests.
#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "coordinates/area_flex.h"
#include "form/form_globals.h"
#include "form/form_host.h"
#include "form/new_tab.h"
#include "form/sketch_options.h"
#include "platform/msgbox.h"
#include "platform/printers.h"
#include "platform/recording_surface.h"
#include "printing/print_pages.h"
#include "services/globals.h"
#include "support/fixtures.h"
#include "window/main_window.h"

// Pages of a PDF file as the writer lays them out (one /Type /Page object
// each); -1 when it cannot be read.
inline int Pdf_Pages(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The lookahead leaves out page tree nodes: /Type /Pages has an s right after Page and does
    // not match, while /Type /Page followed by a blank or a slash does.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    int n = 0;
    for (auto it = page.globalMatch(QString::fromLatin1(f.readAll())); it.hasNext(); it.next())
        ++n;
    return n;
}

class PrintingForm : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        Reset_Shell_Globals();
        Reset_Main_Window_Hooks();
        Reset_Form_Globals();
        Reset_Sketch_Options();
        Reset_Print_Globals();
        Clear_NewTab_Steps();
        Printer_Test::Reset();
        Printer_Test::Hide_System_Printers(true);
        rec_ = Printer_Test::Install_Recording();
        MsgBox_Test::Begin();
        Attach_Sketch();
        Add_NewTab_Step(NewTab_Step::Created, [](NewTab &form) {
            for (int i = 0; i < 2; ++i) {
                // Grid_Of casts to Area_Flex and gives null for another class, so a slot holding
                // something else is replaced.
                if (!qobject_cast<Area_Flex *>(form.Area_Flex(i)))
                    form.Replace_Control("Area_Flex", i, Create_Area_Flex(i, form.Check1(i)));
                form.Area_Flex(i)->show();
            }
        });
    }
    void TearDown() override
    {
        if (NewTab *f = NewTab_If_Loaded())
            f->close();
        // Deferred deletions are sent by type, since processEvents alone can leave them pending
        // outside a running event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        Destroy_Main_Window();
        Clear_NewTab_Steps();
        Reset_Main_Window_Hooks();
        Reset_Form_Globals();
        Reset_Sketch_Options();
        Reset_Print_Globals();
        MsgBox_Test::End();
        Printer_Test::Reset();
        Reset_Shell_Globals();
        ProgramFolderTest::TearDown();
    }
    NewTab *Open()
    {
        NewTab *f = NewTab_Instance();
        f->resize(1200, 900);
        f->show();
        QApplication::processEvents();
        return f;
    }
    static Area_Flex *Grid_Of(NewTab *f, int i) { return qobject_cast<Area_Flex *>(f->Area_Flex(i)); }

    Recording_Surface *rec_ = nullptr;
};
