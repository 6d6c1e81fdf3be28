/*
 * Adapts a tip-box request to a modal SDlgTipChina and narrows its outcome to three answers.
 */
#include "ui/kit/CKitTipBox.h"

#include "ui/kit/SDlgTipChina.h"

namespace SOUI {

int CKitTipBox::ShowTip(HWND owner, const std::wstring& title, const std::wstring& firstLine,
                        const std::wstring& secondLine, const std::wstring& iconSkin, const std::wstring& okText,
                        const std::wstring& cancelText) {
    SDlgTipChina tip(title, firstLine, secondLine, iconSkin, okText, cancelText);
    const INT_PTR result = tip.DoModal(owner);
    // Any result other than kOk or kCancel, such as a close from the stack or a failed DoModal,
    // becomes kClose.
    return result == kOk || result == kCancel ? static_cast<int>(result) : kClose;
}

}  // namespace SOUI
