#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/kit/SResProviderMemory.h"
#include "platform/win/UnicodeCodec.h"
#include "platform/win/WinMessages.h"
#include "tests/ui/main/MainWindowFixture.h"
#include "ui/kit/SDlgBaseWnd.h"

namespace SOUI {

// The first control of that name that shows (its parents included).
inline SWindow* VisibleChildOf(SWindow& root, const wchar_t* name) {
    for (size_t i = 0; i < root.GetChildrenCount(); ++i) {
        SWindow* child = root.GetChild(i);
        if (!child->IsVisible())
            continue;
        if (child->GetName() == name)
            return child;
        if (SWindow* found = VisibleChildOf(*child, name))
            return found;
    }
    return nullptr;
}

// Whether a control that shows (its parents included) shows the text.
inline bool ShowsText(SWindow& root, const std::wstring& text) {
    for (size_t i = 0; i < root.GetChildrenCount(); ++i) {
        SWindow* child = root.GetChild(i);
        if (child->IsVisible() && (child->GetWindowText() == text || ShowsText(*child, text)))
            return true;
    }
    return false;
}

// The program's resources with a visible owner window and a notify window
// (the main window's stand-in) that records the messages it gets and runs a
// callable for a posted kRunNotifyScript, so that a test reaches a box that a
// blocking call made.
class RunDialogsTest : public MainWindowTest {
protected:
    static constexpr UINT kRunNotifyScript = WM_USER + 901;

    RunDialogsTest() {
        auto layouts = SAutoRefPtr<SResProviderMemory>::Adopt(new SResProviderMemory());
        layouts->Add(L"LAYOUT", L"run_owner", R"(<SOUI size="1000,650" resizable="0" title="owner">
            <root colorBkgnd="#F4F6FA"><text pos="20,20" text="主窗口"/></root></SOUI>)");
        m_app.AddResProvider(layouts);
        EXPECT_NE(m_owner.Create(nullptr, 40, 40), nullptr) << LogText();
        m_owner.ShowWindow(SW_SHOW);
        m_notify = CreateMessageWindow([this](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
            if (msg == kRunNotifyScript) {
                if (m_notifyScript)
                    m_notifyScript();
                return 0;
            }
            m_notified.push_back(msg);
            return 0;
        });
    }
    ~RunDialogsTest() override { DestroyWindow(m_notify); }

    int Notified(UINT msg) const { return static_cast<int>(std::count(m_notified.begin(), m_notified.end(), msg)); }

    // Runs `script` from the next loop that serves the notify window.
    void PostNotifyScript(std::function<void()> script) {
        m_notifyScript = std::move(script);
        PostMessageW(m_notify, kRunNotifyScript, 0, 0);
    }

    // Clicks the control of that name in the middle; on a host with pages, the
    // one on the shown page.
    void ClickOn(SHostWnd& host, const wchar_t* name) {
        SWindow* control = VisibleChildOf(host, name);
        ASSERT_NE(control, nullptr) << platform::WideToUtf8(name);
        const CPoint at = control->GetWindowRect().CenterPoint();
        ASSERT_TRUE(m_backend.Click(host.GetHwnd(), at.x, at.y));
    }

    SDlgBaseWnd m_owner{L"LAYOUT:run_owner"};
    HWND m_notify = nullptr;
    std::vector<UINT> m_notified;
    std::function<void()> m_notifyScript;
};

// Calls `fire` from its own thread once `limit` passes without Disarm, so
// that a loop that stops serving fails a test instead of hanging it.
class CWatchdog {
public:
    CWatchdog(std::chrono::milliseconds limit, std::function<void()> fire)
        : m_thread([this, limit, fire = std::move(fire)] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_cv.wait_for(lock, limit, [this] { return m_disarmed; })) {
                  m_fired = true;
                  lock.unlock();
                  fire();
              }
          }) {}
    ~CWatchdog() {
        Disarm();
        m_thread.join();
    }
    void Disarm() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_disarmed = true;
        m_cv.notify_all();
    }
    bool Fired() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_fired;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_disarmed = false;  // guarded by m_mutex
    bool m_fired = false;     // guarded by m_mutex
    std::thread m_thread;
};

}  // namespace SOUI
