/*
 * Shows each result as a fresh SDlgTipH, run modally over the given owner, and returns its result
 * as an int.
 */
#include "ui/main/dialogs/CKitResultBox.h"

#include "ui/main/dialogs/SDlgTipH.h"

namespace SOUI {

int CKitResultBox::Show(HWND owner, int page, const std::wstring& firstLine, const std::wstring& secondLine,
                        const std::wstring& title, const std::wstring& okText, const std::wstring& cancelText) {
    // The box is a local, so it is destroyed when Show returns.
    SDlgTipH box(page, firstLine, secondLine, title, okText, cancelText);
    return static_cast<int>(box.DoModal(owner));
}

}  // namespace SOUI
