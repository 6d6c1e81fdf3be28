#pragma once

#include <string>

#include "engine/IWaitBox.h"
#include "ui/kit/SDlgTipChina.h"

namespace SOUI {

// The engine's wait box as the program's tip box: a title, the lines added
// and up to two buttons. While it runs, GetHwnd is its window, so that the
// OK command (WM_COMMAND IDOK) ends it from outside. UI thread only; one run.
class CKitWaitBox : public IWaitBox {
public:
    CKitWaitBox(const std::wstring& title, const std::wstring& okText, const std::wstring& cancelText)
        : m_box(title, okText, cancelText) {}

    IWaitBox& AddLine(const std::wstring& text) override;
    HWND GetHwnd() const override { return m_box.GetHwnd(); }
    int DoModal(HWND owner) override;

private:
    SDlgTipChina m_box;
};

}  // namespace SOUI
