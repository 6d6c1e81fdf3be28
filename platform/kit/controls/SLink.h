#pragma once

#include <string>

#include "platform/kit/SWindow.h"

namespace SOUI {

// "link": a text that reads as a hyperlink (link colour, underlined while
// the pointer is over it, hand cursor); a click fires EVT_CMD. The program
// opens the address itself.
//
// Attributes (besides SWindow's): "href" (also "url"), the address.
// UI thread only.
class SLink : public SWindow {
    SOUI_CLASS_NAME(SLink, SWindow, L"link")

public:
    // The attributes it takes itself, searched before its base class's.
    static const SAttrTable<SLink>& GetAttributeTable();
    SLink();
    const std::wstring& GetUrl() const { return m_url; }

protected:
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    void OnPaint(CRenderTarget* rt) override;
    void OnClick() override { FireCommand(); }

private:
    std::wstring m_url;
};

}  // namespace SOUI
