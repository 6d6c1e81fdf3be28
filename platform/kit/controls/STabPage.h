#pragma once

#include <string>

#include "platform/kit/SWindow.h"

namespace SOUI {

// "page": one page of a tab control, a window whose "title" names its tab.
// The tab control shows one page at a time.
//
// Attributes (besides SWindow's): "title" (translated when shown).
// UI thread only.
class STabPage : public SWindow {
    SOUI_CLASS_NAME(STabPage, SWindow, L"page")

public:
    // The attributes it takes itself, searched before its base class's.
    static const SAttrTable<STabPage>& GetAttributeTable();
    std::wstring GetTitle() const;
    void SetTitle(const std::wstring& title);

protected:
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;

private:
    std::wstring m_title;
};

}  // namespace SOUI
