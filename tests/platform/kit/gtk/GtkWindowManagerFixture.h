#pragma once

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include <gtk/gtk.h>

#include "tests/platform/kit/gtk/GtkKitFixture.h"
#include "tests/platform/kit/gtk/TestWindowManager.h"
#include "tests/platform/kit/gtk/XTestInput.h"

namespace SOUI {

// A GTK test (of class Base) with a window manager on the test's display: it
// starts before GTK looks at the screen and ends with the test. GTK reads the
// window manager's abilities once, so it must start after the window manager:
// each test of such a fixture needs a process of its own (the fixture is listed
// as ISOLATED in tests/CMakeLists.txt). The test fails where GTK came first or
// the window manager does not start.
template <typename Base>
class WithWindowManager : public Base {
protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display (tests/support/run-on-own-display.sh gives one)";
        ASSERT_EQ(gdk_display_get_default(), nullptr)
            << "GTK was started before the window manager in this process: list the fixture as ISOLATED in "
               "tests/CMakeLists.txt, or run the test alone";
        std::string error;
        ASSERT_TRUE(m_wm.Start(&error)) << "no window manager: " << error;
        Base::SetUp();
    }
    void TearDown() override {
        Base::TearDown();
        m_wm.Stop();
    }

    CTestWindowManager m_wm;
};

// A GTK application with a window manager.
class GtkWindowManagerTest : public WithWindowManager<GtkKitTest> {
protected:
    // Presses button 1 at `press`, lets handOver() see the kit give the press to the window
    // manager, and waits until the window manager holds the pointer. The window manager takes
    // the time of that grab from the oldest event it has queued; on a busy machine that can be
    // older than the press, X refuses the grab and the drag does not start: a person then
    // presses again, and so does this (after the double-click time). A kit that does not hand
    // the press over fails at once.
    static bool PressUntilTheWindowManagerTakesOver(CPoint press, const std::function<bool()>& handOver) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            XTestInput::MovePointer(press.x, press.y);
            XTestInput::Button(1, true);
            if (!handOver())
                return false;
            gdk_display_sync(gdk_display_get_default());
            if (PumpUntil([] { return CTestWindowManager::PointerIsGrabbed(); }, std::chrono::seconds(3)))
                return true;
            XTestInput::Button(1, false);
            PumpUntil([] { return false; }, std::chrono::milliseconds(600));
        }
        return false;
    }
};

}  // namespace SOUI
