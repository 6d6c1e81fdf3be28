#pragma once

#include <memory>

#include <gtk/gtk.h>

#include "tests/ui/main/gtk/MainWindowGtkFixture.h"

namespace SOUI {

// MainWindowGtkTest with the main window made as the program makes it: Start
// gives it an engine of its own, the engine's dialogs (m_engineDialogs,
// recording fakes unless a test sets others) and the main window's recording
// fakes. The screen's Xft.dpi is put back after the test.
class MainDlgOnScreenTest : public MainWindowGtkTest {
protected:
    void SetUp() override {
        MainWindowGtkTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        g_object_get(gtk_settings_get_default(), "gtk-xft-dpi", &m_oldDpi, nullptr);
    }
    void TearDown() override {
        if (m_app)
            g_object_set(gtk_settings_get_default(), "gtk-xft-dpi", m_oldDpi, nullptr);
        MainWindowGtkTest::TearDown();
    }

    // The main window as the program makes it, with an engine of its own; shown once the
    // start-up has ended (no splash, no account service: the window shows itself).
    struct Program {
        std::unique_ptr<CBLLMain> engine;
        std::unique_ptr<CMainDlg> dlg;
        ~Program() {
            dlg.reset();
            engine.reset();
        }
    };
    void Start(Program& program) {
        program.engine = MakeEngine();
        program.dlg = MakeMainDlg<CMainDlg>(program.engine.get());
        ASSERT_TRUE(program.dlg);
    }

    int m_oldDpi = 0;
};

}  // namespace SOUI
