#pragma once

#include <string>

#include "ui/kit/SDlgBaseWnd.h"

namespace SOUI {

// A notice window that shows without taking the keyboard, stays above the
// other windows and counts down on its window timer 1 (10 ms ticks) for its
// duration; during the last fifth it fades from opaque towards transparent,
// then it hides and is ready for the next Show. A Show while it counts
// restarts the full duration (the same timer, never a second one) and starts
// opaque. What it shows is a subclass's Relayout. The countdown stands still
// while the hover flag is set; nothing sets it yet.
// UI thread only.
class SDlgToastBase : public SDlgBaseWnd {
public:
    static constexpr UINT_PTR kTimerId = 1;
    static constexpr UINT kTickMs = 10;

    explicit SDlgToastBase(std::wstring layoutName);
    ~SDlgToastBase() override;

    void SetDuration(float ms) { m_duration = ms; }
    float GetDuration() const { return m_duration; }
    float GetRemaining() const { return m_remaining; }
    // The window's alpha of the fade (255 until the last fifth).
    int GetFadeAlpha() const { return m_fadeAlpha; }
    void Show();

    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

protected:
    virtual void Relayout() = 0;
    void OnTimer(UINT_PTR id);
    void SetFadeAlpha(int alpha);

    bool m_hover = false;
    float m_remaining = 0;    // ms
    float m_step = 0;         // ms per tick
    float m_duration = 1000;  // ms
    int m_fadeAlpha = 255;
};

}  // namespace SOUI
