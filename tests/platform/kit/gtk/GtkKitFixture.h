#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/kit/SApplication.h"
#include "platform/kit/SHostDialog.h"
#include "platform/kit/SResProviderMemory.h"
#include "platform/kit/SWindow.h"
#include "platform/kit/gtk/SGtkBackend.h"
#include "platform/win/WinMessages.h"

namespace SOUI {

// A clickable control: a click fires EVT_CMD; dropped files are kept.
class SGtkTestButton : public SWindow {
    SOUI_CLASS_NAME(SGtkTestButton, SWindow, L"gtktestbutton")

public:
    std::vector<std::wstring> dropped;

protected:
    void OnClick() override { FireCommand(); }
    bool OnDropFiles(const std::vector<std::wstring>& paths, CPoint) override {
        dropped = paths;
        return true;
    }
};

// A host that records the messages its HWND got.
class SRecordingHost : public SHostWnd {
public:
    using SHostWnd::SHostWnd;
    struct Msg {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Msg> got;

    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
        got.push_back({msg, wp, lp});
        return SHostWnd::ProcessWindowMessage(hwnd, msg, wp, lp, result);
    }
    const Msg* Find(UINT msg, size_t from = 0) const {
        for (size_t i = from; i < got.size(); ++i)
            if (got[i].msg == msg)
                return &got[i];
        return nullptr;
    }
};

// A GTK application on the X display of the test run (its own, from
// tests/support/run-on-own-display.sh); without one, or where GTK does not
// start on it, the test fails. Resources live in memory. A critical that GLib,
// GDK or GTK logs during the test (a widget misused, such as an event sent to
// one not realised) fails the test at its end.
class GtkKitTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The criticals logged since the test began or the last call ("domain: message"), taken.
    static std::vector<std::string> TakeCriticals();

    void AddResource(const std::wstring& type, const std::wstring& name, const std::string& bytes) {
        m_resources->Add(type, name, bytes);
    }
    // Runs the GLib main loop (which serves the message queue too) until
    // done() or the time is up; false on time-out.
    static bool PumpUntil(const std::function<bool()>& done,
                          std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Shows the host and waits until its window is on the screen and drawn.
    bool ShowAndWait(SHostWnd& host);

    std::unique_ptr<SGtkBackend> m_backend;
    std::unique_ptr<SApplication> m_app;
    SAutoRefPtr<SResProviderMemory> m_resources;
};

}  // namespace SOUI
