#pragma once

#include <functional>
#include <utility>

#include "platform/win/WinMessages.h"
#include "tests/ui/kit/UiKitTestFixture.h"

namespace SOUI {

// Runs a script once from inside the next loop that serves the thread's
// posts: the nested loop of a drop-down or a menu opened after it was made.
class CLoopScript {
public:
    explicit CLoopScript(std::function<void()> script) : m_script(std::move(script)) {
        m_hwnd = CreateMessageWindow([this](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
            if (msg == kRunScriptMsg && m_script) {
                std::function<void()> script = std::move(m_script);
                m_script = nullptr;
                script();
                m_ran = true;
            }
            return 0;
        });
        PostMessageW(m_hwnd, kRunScriptMsg, 0, 0);
    }
    ~CLoopScript() { DestroyWindow(m_hwnd); }
    CLoopScript(const CLoopScript&) = delete;
    CLoopScript& operator=(const CLoopScript&) = delete;

    bool Ran() const { return m_ran; }

private:
    std::function<void()> m_script;
    HWND m_hwnd = nullptr;
    bool m_ran = false;
};

}  // namespace SOUI
