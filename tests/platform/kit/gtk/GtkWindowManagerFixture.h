#pragma once

#include <cstdlib>
#include <string>

#include <gtk/gtk.h>

#include "tests/platform/kit/gtk/GtkKitFixture.h"
#include "tests/platform/kit/gtk/TestWindowManager.h"

namespace SOUI {

// A GTK application with a window manager on the test's display: it starts
// before GTK looks at the screen and ends with the test. GTK reads the window
// manager's abilities once, so it must start after the window manager, which
// a process of its own gives (as the test command runs each test); the test
// skips where GTK came first or no window manager is installed.
class GtkWindowManagerTest : public GtkKitTest {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display (the suite runs under xvfb-run)";
        if (gdk_display_get_default())
            GTEST_SKIP() << "GTK was started before the window manager in this process; run the test alone";
        std::string error;
        if (!m_wm.Start(&error))
            GTEST_SKIP() << "no window manager: " << error;
        GtkKitTest::SetUp();
    }
    void TearDown() override {
        GtkKitTest::TearDown();
        m_wm.Stop();
    }

    CTestWindowManager m_wm;
};

}  // namespace SOUI
