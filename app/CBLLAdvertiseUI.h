#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "app/CBLLAdvertiseMgrLoader.h"
#include "platform/adv/IBLLAdvertiseMgrInterface.h"
#include "ui/main/bars/IAdBridge.h"
#include "ui/main/bars/IBLLAdvertiseUI.h"
#include "ui/main/bars/IWebViewScripts.h"

namespace SOUI {
class SWindow;
}  // namespace SOUI

// The bridge between the ad page in the bottom bar's web view and the ad
// library's manager. Construction loads the library (CBLLAdvertiseMgrLoader:
// a missing piece ends the program) and registers the bridge with the
// manager; the bottom bar then wires the view, its window and itself as the
// owner, and asks for the page's "adClick" function to be bound.
//
// The manager's status texts reach the page as the script "adStatus('...')"
// with the text escaped as a JavaScript string. OnAdStatus may come from any
// thread: the script is sent with WM_COPYDATA (code kCopyDataRunScript) to
// the host window, whose thread runs it, and the call returns after it ran;
// without a host window the status is dropped. A click of the page goes to
// the owner first and then, when its first argument is not empty, to the
// manager with the three arguments.
//
// UI thread only, except OnAdStatus. The web view, the scripts, the owner and
// the host window are borrowed; destruction releases the manager and unloads
// the library.
class CBLLAdvertiseUI final : public IBLLAdvertiseMgrInterface, public IAdBridge {
public:
    static constexpr int kCopyDataRunScript = 20002;

    explicit CBLLAdvertiseUI(IWebViewScripts* scripts, CSideLibraryHooks hooks = {}, std::string folder = "");
    ~CBLLAdvertiseUI() override;
    CBLLAdvertiseUI(const CBLLAdvertiseUI&) = delete;
    CBLLAdvertiseUI& operator=(const CBLLAdvertiseUI&) = delete;

    // Clears the wiring and registers the bridge with the manager.
    void RegisterWithManager();
    void SetHostWnd(HWND hwnd) { m_hostWnd = hwnd; }

    // IBLLAdvertiseMgrInterface
    void OnAdStatus(const wchar_t* text) override;
    bool BindJsFunctions() override;

    // The page called "adClick" with these arguments.
    void OnJsAdClick(const std::vector<std::wstring>& args);

    // IAdBridge
    void SetWebView(SOUI::SWindow* view) override { m_webView = view; }
    void SetHostWindow(HWND hwnd) override { SetHostWnd(hwnd); }
    void SetOwner(IBLLAdvertiseUI* owner) override { m_owner = owner; }
    void BindScript() override { BindJsFunctions(); }
    void SetUserId(const std::wstring& userId) override;

    IBLLAdvertiseMgr* GetManager() const { return m_manager; }

private:
    SOUI::SWindow* m_webView = nullptr;
    // Read by OnAdStatus on the library's threads.
    std::atomic<HWND> m_hostWnd{nullptr};
    IBLLAdvertiseUI* m_owner = nullptr;
    IBLLAdvertiseMgr* m_manager = nullptr;
    CBLLAdvertiseMgrLoader m_loader;
    IWebViewScripts* m_scripts;
};
