/*
 * Connects the ad library's manager with the page in a web view. The loader member, constructed
 * first, opens the library, and the constructor then registers this object with the manager.
 * Status texts travel from the manager to the page as scripts sent to the host window, and clicks
 * travel back from the bound page function to the owner and the manager. The destructor
 * unregisters before the loader member releases the manager.
 */
#include "app/CBLLAdvertiseUI.h"

#include <utility>

#include "app/JsStringEscape.h"
#include "foundation/CCopyDataRecord.h"

CBLLAdvertiseUI::CBLLAdvertiseUI(IWebViewScripts* scripts, CSideLibraryHooks hooks, std::string folder)
    : m_loader(std::move(hooks), std::move(folder)),
      m_scripts(scripts) {
    RegisterWithManager();
}

CBLLAdvertiseUI::~CBLLAdvertiseUI() {
    // The manager may outlive this bridge inside the library until the loader releases it.
    if (m_manager)
        m_manager->SetAdvertiseUI(nullptr);
}

void CBLLAdvertiseUI::RegisterWithManager() {
    m_webView = nullptr;
    m_hostWnd = nullptr;
    m_manager = m_loader.GetManager();
    if (m_manager)
        m_manager->SetAdvertiseUI(this);
    m_owner = nullptr;
}

void CBLLAdvertiseUI::OnAdStatus(const wchar_t* text) {
    // The record and the script live on this stack until the window's thread has run it.
    const std::wstring script = L"adStatus('" + EscapeJsString(text ? text : L"") + L"')";
    CCopyDataRecord record;
    record.code = kCopyDataRunScript;
    record.pointer = script.c_str();
    SendCopyData(record, m_hostWnd.load(), 0);
}

bool CBLLAdvertiseUI::BindJsFunctions() {
    if (m_scripts)
        m_scripts->BindFunction(m_webView, L"adClick", 1,
                                [this](const std::vector<std::wstring>& args) { OnJsAdClick(args); });
    return true;
}

void CBLLAdvertiseUI::OnJsAdClick(const std::vector<std::wstring>& args) {
    if (m_owner)
        m_owner->OnAdClick();
    const std::wstring none;
    // Missing arguments read as empty, so a call with only {"id"} reaches the manager as ("id",
    // "", ""). An empty first argument skips the manager while the owner is still told.
    const std::wstring& arg0 = args.size() > 0 ? args[0] : none;
    const std::wstring& arg1 = args.size() > 1 ? args[1] : none;
    const std::wstring& arg2 = args.size() > 2 ? args[2] : none;
    if (!arg0.empty() && m_manager)
        m_manager->OnAdClick(arg0.c_str(), arg1.c_str(), arg2.c_str());
}

void CBLLAdvertiseUI::SetUserId(const std::wstring& userId) {
    if (m_manager)
        m_manager->SetUserId(userId.c_str());
}
