/*
 * Keeps a page's raw title and translates it each time it is read, so a page loaded before the
 * translator is ready still shows translated text. Setting the title repaints the parent, which
 * draws the tabs.
 */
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

// The "title" attribute goes through SetTitle, so titles set from XML also repaint the tab strip.
const SAttrTable<STabPage>& STabPage::GetAttributeTable() {
    static const SAttrTable<STabPage> table{
        {L"title",
         [](STabPage& p, const std::wstring& v, bool) {
             p.SetTitle(v);
             return S_OK;
         }},
    };
    return table;
}

HRESULT STabPage::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    // Apply answers true when the table knows the name, with the handler's result in hr; any other
    // name goes to SWindow.
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr : SWindow::OnAttribute(name, value, loading);
}

}  // namespace SOUI
