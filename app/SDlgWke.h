#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win/WinTypes.h"
#include "ui/kit/SDlgBase.h"

class CBLLAccount;
class CBLLStatistics;
class ITipBox;
class IUrlOpener;

namespace SOUI {

class SWkeWebkit;

// Posted by the page's script functions to the dialog: wParam the page's result code.
inline constexpr UINT WM_WEB_PAGE_RESULT = WM_USER + 133;  // 1157

// The modal dialog that shows one of the maker's pages ("LAYOUTGLOBAL:XML_WKEDLG") in its web
// view "wke_test": the login (page type 1, or 7 with the rounded frame), the registration (8),
// the user centre (4, 9), the about page (5) and the feedback page (10); any other type loads
// the address already stored. It shows a 140 x 140 loading panel while the page loads, then
// takes the page's content size; a page that fails or times out gives the 160 x 160 error
// panel (refresh, customer service, close) and one "load_web_page_fail" report.
//
// The page talks back through script functions bound on this dialog's own view only, so a
// page of another window reaches none of them. Most post WM_WEB_PAGE_RESULT, which ends the
// run (0, 1, -2, -4, -5, -6 as they are; -1 as 8; -3 as 1) or reloads as the registration
// (12) or the login (14) page; the close buttons and WM_CLOSE end it with 2. The first result
// given ends the run; a later one changes nothing. Page texts are opened only when they are
// http or https addresses; one the desktop's opener cannot start, and a customer-service link
// without an address, are told in the tip box. The registration page's path is one text for
// the whole process. The window and its caption are titled after the page: "登录", "注册",
// "个人中心", "关于我们", "问题反馈".
//
// The account, the statistics, the opener and the tip box are borrowed and must outlive the
// dialog. UI thread only.
class SDlgWke : public SDlgBase {
public:
    static constexpr const wchar_t* kLayout = L"LAYOUTGLOBAL:XML_WKEDLG";
    static constexpr const wchar_t* kProductName = L"Tarvo文字语音转换软件";
    static constexpr const wchar_t* kDefaultRegistrationPath = L"Index/UserLogin/DoRegister?";
    static constexpr int kLoadingSize = 140;  // the loading panel, before scaling
    static constexpr int kErrorSize = 160;    // the window with the error panel, before scaling
    static constexpr int kFadeInMs = 80;
    static constexpr UINT_PTR kFadeTimerId = 2021;
    // Posted to itself when a page's address did not open: the tip shows from the dialog's loop,
    // not from inside the web view's call.
    static constexpr UINT kPageNotOpenedMsg = WM_USER + 140;  // 1164

    using Args = std::vector<std::wstring>;

    SDlgWke(CBLLAccount& account, CBLLStatistics& statistics, IUrlOpener& opener);
    ~SDlgWke() override;

    // The tip box that tells what did not open (default: the program's own box).
    void SetTipBox(ITipBox& tips) { m_tips = &tips; }
    // The title of the page type's window ("登录" for a type without a page of its own).
    static const wchar_t* GetPageTitle(int pageType);

    void SetPageType(int type) { m_pageType = type; }
    // The caller is not kept: page results go to this dialog, login requests to the main window.
    void SetCallerAndType(HWND caller, int type) { m_pageType = type; }
    int GetPageType() const { return m_pageType; }
    // The view of "wke_test", or null when the control or its view is missing.
    SWkeWebkit* GetWebView() const;
    const std::wstring& GetPageUrl() const { return m_pageUrl; }
    int GetLoadResult() const { return m_loadResult; }
    bool IsLoadingShown() const { return m_loadingShown; }
    bool IsErrorShown() const;
    // The frame radius last set: 4 around the error panel, 0 plain, 17 rounded.
    int GetFrameStyle() const { return m_frameRadius; }

    // The registration page's path for the rest of the process.
    static std::wstring GetRegistrationPath();
    static void SetRegistrationPath(const std::wstring& path);
    // The page's size after the refresh link, before scaling.
    static CSize GetRefreshSize(int pageType);

    // The page's call of a script function by name, as the bound function runs it; false for
    // a name that is no function of the dialog.
    bool RunScriptFunction(const std::wstring& name, const Args& args);
    // The two handlers no page type binds: one posts the result -6, the other answers -1.
    void OnUnboundCancel();
    int OnUnboundAnswer() const { return -1; }

    void EndDialog(INT_PTR code) override;
    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    BOOL OnEvent(EventArgs* evt) override;

private:
    void OnInitDialog();
    void LoadPage(int type);
    void BindScriptFunctions(const std::vector<const wchar_t*>& names);
    void BindSystemInfoFunction();
    void OnPageLoaded(int outcome, bool fromView);
    void OnPageResult(int code);
    void Reload();
    void OnRefresh();
    void OnClose() { EndDialog(IDCANCEL); }
    void OnContactService();
    void OnDpiChanged();

    void ShowLoading(bool show);
    void ShowCaption(bool show);
    void ShowError(bool show);
    void SetFrameStyle(int radius);
    // The window at the size plus the root's padding, its left and top kept.
    void ResizeKeepingCorner(CSize inner, bool withPadding);
    void CenterOnParent();
    void FadeIn();
    void OnFadeTick();

    void PostResult(int code);
    void OpenPageAddress(const std::wstring& text);

    // The script functions.
    void JsCopyTextData(const Args& args);
    void JsCommonTipDlg(const Args& args);
    void JsLoginDlgNotify(const Args& args);
    void UserinfoDlgNotify(const Args& args);
    void JsAboutDlgNotify(const Args& args);
    void OpenUrlFunction(const Args& args);
    void FbClose(const Args& args);
    void WcUserLogin(const Args& args);

    CBLLAccount& m_account;
    CBLLStatistics& m_statistics;
    IUrlOpener& m_opener;
    ITipBox* m_tips;
    std::wstring m_notOpened;  // the last address the opener could not start

    SWindow* m_root = nullptr;
    SWindow* m_error = nullptr;
    SWindow* m_caption = nullptr;
    SWindow* m_loading = nullptr;
    SWkeWebkit* m_web = nullptr;
    SWindow* m_title = nullptr;
    bool m_initialised = false;
    std::wstring m_pageUrl;
    int m_pageType = 1;
    int m_loadResult = -9999;
    // The view reported the running load's outcome (a DPI change re-sends only such a one).
    bool m_outcomeReported = false;
    bool m_loadingShown = false;
    bool m_ended = false;
    int m_fadeAlpha = 255;
    int m_frameRadius = 0;
    std::wstring m_appServerUrl;
};

}  // namespace SOUI
