#pragma once

#include "platform/win/WinTypes.h"

// The busy dialog shown while a run stops or the program closes. Made hidden at start-up and
// then only shown and hidden. Owned by the engine; UI thread only.
class IBusyDialog {
public:
    // The reasons of SetStatus; any other value means the program is closing.
    static constexpr int kClosingProgram = -1;       // "正在关闭程序..."
    static constexpr int kStoppingRun = -2;          // "正在停止转换..."
    static constexpr int kStoppingTranslation = -3;  // "正在停止翻译..."
    static constexpr int kClosingSoftware = -4;      // "正在关闭软件..." with the close button shown

    virtual ~IBusyDialog() = default;

    virtual HWND GetHwnd() const = 0;
    virtual void SetStatus(int reason) = 0;
    virtual void CenterOver(HWND owner) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Redraw() = 0;
    virtual bool IsVisible() const = 0;
};
