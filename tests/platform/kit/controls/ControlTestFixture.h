#pragma once

#include <string>
#include <vector>

#include <functional>

#include "platform/kit/SEventArgs.h"
#include "platform/kit/SHostWnd.h"
#include "platform/kit/render/CKitBitmap.h"
#include "platform/kit/render/CPngWriter.h"
#include "tests/platform/kit/KitTestFixture.h"

namespace SOUI {

// A host that records every control event reaching it ("name:id"), so that
// tables can compare what clicks and keys produced.
class SEventLogHost : public SHostWnd {
public:
    using SHostWnd::SHostWnd;
    std::vector<std::wstring> events;
    BOOL OnEvent(EventArgs* evt) override {
        if (evt->id == EVT_STATECHANGED || evt->id == EVT_MOUSE_HOVER || evt->id == EVT_MOUSE_LEAVE ||
            evt->id == EVT_VISIBLECHANGED || evt->id == EVT_SETFOCUS || evt->id == EVT_KILLFOCUS)
            return 0;
        events.push_back(evt->nameFrom + L":" + std::to_wstring(evt->id));
        return 1;
    }
    std::vector<std::wstring> TakeEvents() { return std::exchange(events, {}); }
};

inline constexpr UINT kRunScript = WM_USER + 300;

// A host that runs a script from inside whatever loop is running when its
// posted message arrives (the menu's), and records the commands it gets.
class SScriptHost : public SEventLogHost {
public:
    using SEventLogHost::SEventLogHost;
    std::function<void()> script;
    std::vector<WPARAM> commands;
    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
        if (msg == kRunScript) {
            if (script)
                script();
            return 1;
        }
        if (msg == WM_COMMAND)
            commands.push_back(wp);
        return SEventLogHost::ProcessWindowMessage(hwnd, msg, wp, lp, result);
    }
};

// A PNG of w x h pixels painted by fill(x, y) (ARGB).
inline std::string MakeTestPng(int w, int h, const std::function<uint32_t(int, int)>& fill) {
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[static_cast<size_t>(y) * w + x] = fill(x, y);
    BitmapPtr bitmap = CKitBitmap::CreateFromStraightBits(pixels.data(), w, h);
    std::vector<uint8_t> png = CPngWriter::Encode(*bitmap);
    return std::string(png.begin(), png.end());
}
inline std::string MakeSolidPng(int w, int h, uint32_t argb) {
    return MakeTestPng(w, h, [argb](int, int) { return argb; });
}

// A kit test whose windows are made from one layout and shown.
class ControlTest : public KitTest {
protected:
    // Makes and shows a host from the layout's XML (the <SOUI> element).
    SEventLogHost& MakeHost(const std::string& xml) {
        AddResource(L"LAYOUT", L"ctl", xml);
        m_host = std::make_unique<SScriptHost>(L"LAYOUT:ctl");
        EXPECT_NE(m_host->Create(), nullptr);
        m_host->ShowWindow(SW_SHOW);
        return *m_host;
    }
    HWND Hwnd() const { return m_host->GetHwnd(); }
    // Runs the script from inside the next loop that serves this thread's
    // posts (a drop-down's or a menu's), then presses Esc there, so that a
    // script that failed to close the loop cannot leave it running.
    void RunInNextLoop(std::function<void()> script) {
        auto* host = static_cast<SScriptHost*>(m_host.get());
        host->script = [this, script] {
            script();
            m_backend.PressKey(Hwnd(), VK_ESCAPE);
        };
        ::PostMessageW(Hwnd(), kRunScript, 0, 0);
    }
    template <typename T>
    T* Find(const wchar_t* name) const {
        return m_host->FindChildByName2<T>(name);
    }
    // The colour of a pixel of the window as painted now (0xAARRGGBB).
    uint32_t PixelAt(int x, int y) {
        m_host->Paint();
        BitmapPtr shot = m_backend.Capture(Hwnd());
        return shot ? shot->GetPixel(x, y) : 0;
    }

    std::unique_ptr<SEventLogHost> m_host;
};

}  // namespace SOUI
