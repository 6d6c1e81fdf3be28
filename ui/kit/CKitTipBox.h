#pragma once

#include "foundation/ITipBox.h"

namespace SOUI {

// The tip box the code below the window kit asks for (ITipBox), shown as the
// program's own box (SDlgTipChina) over the owner given. A box closed from
// outside (the dialog stack) or one that could not be shown answers kClose,
// like its close button. UI thread only.
class CKitTipBox : public ITipBox {
public:
    int ShowTip(HWND owner, const std::wstring& title, const std::wstring& firstLine, const std::wstring& secondLine,
                const std::wstring& iconSkin, const std::wstring& okText, const std::wstring& cancelText) override;
};

}  // namespace SOUI
