#pragma once

#include "engine/IResultBox.h"

namespace SOUI {

// The engine's result box (IResultBox) as the program's SDlgTipH, one box
// per Show, run modally over the owner given. Answers the box's result (1
// OK, 2 cancel, 8 close, 100 closed by the dialog stack). UI thread only.
class CKitResultBox : public IResultBox {
public:
    int Show(HWND owner, int page, const std::wstring& firstLine, const std::wstring& secondLine,
             const std::wstring& title, const std::wstring& okText, const std::wstring& cancelText) override;
};

}  // namespace SOUI
