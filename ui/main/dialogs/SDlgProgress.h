#pragma once

#include "ui/kit/SDlgBase.h"

namespace SOUI {

class SProgress;
class SWindow;

// The progress dialog of a text run ("LAYOUT:xml_progress"): "转换中..." with
// the percentage and a bar that never moves back. WM_PROGRESS_VALUE (wParam
// percent) raises it, WM_PROGRESS_END ends the run with kEnded. "取消", the
// close button and WM_CLOSE end it with kEnded too and then send
// WM_PROGRESS_CLOSED to the notify window (once per run), whose handler stops
// the run. The percentages come from a worker by cross-thread send, which the
// modal loop serves. The notify window is borrowed. UI thread only.
class SDlgProgress : public SDlgBase {
public:
    static constexpr INT_PTR kEnded = 8;

    explicit SDlgProgress(HWND notifyWindow);
    ~SDlgProgress() override;

    INT_PTR DoModal(HWND parent = nullptr) override;
    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    BOOL OnEvent(EventArgs* evt) override;

    // Raises the bar to the percent (0..100); a lower value changes nothing.
    void OnProgress(int percent);
    // The user's way out: ends the run and tells the notify window.
    void OnCancel();

private:
    void FindControls();

    HWND m_notifyWindow = nullptr;
    bool m_ended = false;  // this run has ended: no second WM_PROGRESS_CLOSED
    SProgress* m_slider = nullptr;
    SWindow* m_percent = nullptr;
};

}  // namespace SOUI
