#include "platform/kit/controls/STabPage.h"

#include "platform/kit/SApplication.h"

namespace SOUI {

std::wstring STabPage::GetTitle() const {
    SApplication* app = SApplication::getSingletonPtr();
    return app ? app->tr(m_title, L"title") : m_title;
}

void STabPage::SetTitle(const std::wstring& title) {
    m_title = title;
    if (GetParent())
        GetParent()->Invalidate();
}

HRESULT STabPage::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    if (name == L"title") {
        SetTitle(value);
        return S_OK;
    }
    return SWindow::OnAttribute(name, value, loading);
}

}  // namespace SOUI
