/*
 * Runs a modal dialog that shows a web page in its view and turns the page's script calls into
 * dialog actions. LoadPage picks the address and binds the script functions for a page type. Each
 * bound function runs through RunScriptFunction's table, and most post a message back, so
 * OnPageResult or the tip runs from the dialog's own loop. The view's load outcome arrives as
 * WM_WEB_LOAD_RESULT, and OnPageLoaded then sizes the window to the content or shows the error
 * panel. ShowLoading, ShowError, ShowCaption and SetFrameStyle keep the panel and frame state that
 * OnDpiChanged reads to lay the window out again.
 */
#include "app/SDlgWke.h"

#include <algorithm>
#include <cwchar>
#include <utility>

#include "app/CBLLStatistics.h"
#include "engine/CBLLAccount.h"
#include "foundation/DebugOutput.h"
#include "foundation/StrConvert.h"
#include "foundation/StrFormat.h"
#include "foundation/WindowTextUtils.h"
#include "platform/account/IAccountUrlBuilder.h"
#include "platform/kit/IKitBackend.h"
#include "platform/kit/SApplication.h"
#include "platform/kit/SEventArgs.h"
#include "platform/win/WinMessages.h"
#include "ui/kit/CDlgStackMgr.h"
#include "ui/kit/CKitTipBox.h"
#include "ui/kit/SWkeWebkit.h"
#include "ui/kit/ThemeStyle.h"
#include "ui/main/bars/CaptionMessages.h"
#include "ui/main/bars/IUrlOpener.h"
#include "ui/main/bars/UrlOpening.h"

namespace SOUI {
namespace {

// Frame radii passed to SetFrameStyle. Any nonzero radius selects the round classes and skin, so
// the error frame (4) counts as round as well.
constexpr int kFrameError = 4;
constexpr int kFrameRounded = 17;
constexpr int kFramePlain = 0;
// Period of the fade timer, in milliseconds.
constexpr UINT kFadeTickMs = 10;

// Function-local static, made on first use and shared by every dialog of the process. A path set
// by a page's code 12 is therefore used by later registration pages too.
std::wstring& RegistrationPath() {
    static std::wstring path = SDlgWke::kDefaultRegistrationPath;
    return path;
}

// The script's number argument as the page passed it (0 when it is none).
int IntArg(const SDlgWke::Args& args, size_t index) {
    // wcstol stops at the first character that is not a digit, so "12abc" gives 12 and a text
    // without leading digits gives 0.
    return index < args.size() ? static_cast<int>(std::wcstol(args[index].c_str(), nullptr, 10)) : 0;
}

// An index past the end gives an empty text, so a page may leave out trailing arguments.
std::wstring TextArg(const SDlgWke::Args& args, size_t index) {
    return index < args.size() ? args[index] : std::wstring();
}

// After loading, types 7, 8 and 9 get the rounded frame and no room for the caption; all other
// types get the plain frame with the caption height added.
bool IsRoundedType(int type) { return type >= 7 && type <= 9; }

// One box for the whole process, made on first use; SetTipBox replaces it for a single dialog.
ITipBox& DefaultTipBox() {
    static CKitTipBox box;
    return box;
}

}  // namespace

// The application server address is read once here. OnContactService uses this copy, while the
// registration page asks the account again at each load.
SDlgWke::SDlgWke(CBLLAccount& account, CBLLStatistics& statistics, IUrlOpener& opener)
    : SDlgBase(kLayout),
      m_account(account),
      m_statistics(statistics),
      m_opener(opener),
      m_tips(&DefaultTipBox()),
      m_appServerUrl(account.GetAppServerUrl()) {}

// Types 4 and 9 share a title; every other type, 1 and 7 included, gets the login title.
const wchar_t* SDlgWke::GetPageTitle(int pageType) {
    switch (pageType) {
    case 4:
    case 9:
        return L"个人中心";
    case 5:
        return L"关于我们";
    case 8:
        return L"注册";
    case 10:
        return L"问题反馈";
    default:
        return L"登录";
    }
}

SDlgWke::~SDlgWke() = default;

// Null both when the control was not found and when it has no view, so callers test this one
// pointer before using m_web.
SWkeWebkit* SDlgWke::GetWebView() const { return m_web && m_web->GetWebView() ? m_web : nullptr; }

bool SDlgWke::IsErrorShown() const { return m_error && m_error->IsVisible(); }

std::wstring SDlgWke::GetRegistrationPath() { return RegistrationPath(); }

void SDlgWke::SetRegistrationPath(const std::wstring& path) { RegistrationPath() = path; }

// Types without an entry, such as 7, 8 and 9, fall back to 400 x 400.
CSize SDlgWke::GetRefreshSize(int pageType) {
    switch (pageType) {
    case 1:
        return CSize(400, 480);
    case 4:
        return CSize(460, 560);
    case 5:
        return CSize(750, 470);
    case 10:
        return CSize(568, 622);
    default:
        return CSize(400, 400);
    }
}

void SDlgWke::EndDialog(INT_PTR code) {
    // The first result of the run holds.
    if (m_ended)
        return;
    // Later posted results, closes and script calls still reach EndDialog, and they return above.
    m_ended = true;
    SDlgBase::EndDialog(code);
}

BOOL SDlgWke::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (msg) {
    // The children are looked up before the base handles the message and before OnInitDialog,
    // which uses them. A child that is missing stays null, and each user checks for that.
    case WM_INITDIALOG:
        m_root = FindChildByName(L"wnd_root");
        m_error = FindChildByName(L"wnd_error");
        m_caption = FindChildByName(L"caption_wke");
        m_loading = FindChildByName(L"wnd_loading");
        m_web = FindChildByName2<SWkeWebkit>(L"wke_test");
        m_title = FindChildByName(L"title_name");
        SDlgBase::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
        OnInitDialog();
        result = 1;
        return 1;
    case WM_WEB_PAGE_RESULT:
        // wParam carries a signed code (-6 up to 14); casting through intptr_t keeps negative
        // codes intact.
        OnPageResult(static_cast<int>(static_cast<intptr_t>(wParam)));
        result = 0;
        return 1;
    case WM_WEB_LOAD_RESULT:
        // A nonzero lParam means the view itself reported the outcome; OnDpiChanged re-sends the
        // outcome with lParam 0.
        OnPageLoaded(static_cast<int>(static_cast<intptr_t>(wParam)), lParam != 0);
        result = 0;
        return 1;
    case WM_CLOSE:
        OnClose();
        result = 0;
        return 1;
    case WM_DPICHANGED:
        // The base adapts the window to the new DPI first; OnDpiChanged then redoes this dialog's
        // own sizing on top of that.
        SDlgBase::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
        OnDpiChanged();
        result = 0;
        return 1;
    case kPageNotOpenedMsg:
        // std::exchange hands over the stored address and empties it, so a later message with no
        // new failure passes an empty text.
        TellPageNotOpened(*m_tips, hwnd, PageNotOpened::NotStarted, std::exchange(m_notOpened, std::wstring()));
        result = 0;
        return 1;
    case WM_TIMER:
        // Only the fade timer is taken here; any other timer goes on to the base.
        if (wParam == kFadeTimerId) {
            OnFadeTick();
            result = 0;
            return 1;
        }
        break;
    default:
        break;
    }
    return SDlgBase::ProcessWindowMessage(hwnd, msg, wParam, lParam, result);
}

BOOL SDlgWke::OnEvent(EventArgs* evt) {
    // Only command events are handled here; other events, and commands from other senders, go to
    // the base.
    if (evt->id != EVT_CMD)
        return SDlgBase::OnEvent(evt);
    if (evt->nameFrom == L"btn_close") {
        OnClose();
        return 1;
    }
    if (evt->nameFrom == L"btn_flush") {
        OnRefresh();
        return 1;
    }
    if (evt->nameFrom == L"btn_fail_cutomer") {
        OnContactService();
        return 1;
    }
    return SDlgBase::OnEvent(evt);
}

void SDlgWke::OnInitDialog() {
    // The panels start from a known state before the first load: error panel and caption hidden,
    // error frame, loading panel at its size.
    ShowError(false);
    ShowCaption(false);
    SetFrameStyle(kFrameError);
    ShowLoading(true);
    LoadPage(m_pageType);
    m_initialised = true;
}

void SDlgWke::LoadPage(int type) {
    // Every page gets the copy and close functions and the system info; the switch then adds each
    // page's own functions.
    BindScriptFunctions({L"jsCopyTextData", L"jsCommonTipDlg"});
    BindSystemInfoFunction();
    m_pageType = type;
    // -9999 marks that no outcome has arrived yet. Clearing m_outcomeReported stops a DPI change
    // during this load from re-sending the previous page's outcome.
    m_loadResult = -9999;
    m_outcomeReported = false;
    // Each page's window says which page it is (the layout's title is the login page's).
    SApplication* app = SApplication::getSingletonPtr();
    // tr translates the title when an application exists; otherwise the built-in text is used.
    const std::wstring title = app ? app->tr(GetPageTitle(type), L"text") : std::wstring(GetPageTitle(type));
    SetTitle(title);
    if (m_title)
        m_title->SetWindowText(title);
    switch (type) {
    case 1:
    case 7:
        // Types 1 and 7 load the same login address; 7 differs only by the rounded frame it gets
        // after loading.
        m_pageUrl = m_account.GetLoginUrl();
        BindScriptFunctions({L"jsLoginDlgNotify"});
        break;
    case 4:
    case 9:
        m_pageUrl = m_account.GetUserCenterUrl();
        BindScriptFunctions({L"UserinfoDlgNotify", L"wc_UserLogin"});
        break;
    case 5:
        m_pageUrl = m_account.GetAboutUrl();
        BindScriptFunctions({L"jsAboutDlgNotify"});
        break;
    case 8: {
        IAccountUrlBuilder* builder = m_account.GetUrlBuilder();
        // The registration address is built at each load from the current theme name and the
        // process-wide path, then signed for the server. With no builder the address stays empty
        // and the error panel shows.
        const std::wstring json =
            StrFormat(LR"({"u_id":"","theme":"%ls","dev":"soui"})", GetCurrentThemeName().c_str());
        m_pageUrl =
            builder ? builder->BuildSignedUrl(json, RegistrationPath(), m_account.GetAppServerUrl()) : std::wstring();
        BindScriptFunctions({L"jsLoginDlgNotify"});
        break;
    }
    case 10:
        // The view belongs to this host from its creation: nothing to attach for the feedback page.
        m_pageUrl = m_account.GetFeedbackUrl();
        BindScriptFunctions({L"fb_close", L"fb_OpenUrl"});
        break;
    default:
        break;
    }
    // A view that could not be made has no page to load: the error panel stays.
    if (!GetWebView() || m_pageUrl.empty()) {
        ShowLoading(false);
        ShowCaption(false);
        ShowError(true);
        return;
    }
    // Setting the url attribute starts the load; the outcome comes back later as
    // WM_WEB_LOAD_RESULT.
    m_web->SetAttribute(L"url", m_pageUrl);
}

void SDlgWke::BindScriptFunctions(const std::vector<const wchar_t*>& names) {
    if (!GetWebView())
        return;
    for (const wchar_t* name : names) {
        const std::wstring function = name;
        // The lambda captures this and the name by value. Each call goes through
        // RunScriptFunction's table, so a name bound but absent from the table does nothing when
        // the page calls it.
        m_web->BindFunction(function, [this, function](const Args& args) { RunScriptFunction(function, args); });
    }
}

// The page's "jsGetSystemInfo" answers at once, without a round trip to the program.
void SDlgWke::BindSystemInfoFunction() {
    // Without a view or a builder, the page gets no jsGetSystemInfo function at all.
    IAccountUrlBuilder* builder = m_account.GetUrlBuilder();
    if (GetWebView() && builder)
        m_web->BindConstantFunction(L"jsGetSystemInfo", builder->GetSystemInfo());
}

bool SDlgWke::RunScriptFunction(const std::wstring& name, const Args& args) {
    using Handler = void (SDlgWke::*)(const Args&);
    static const struct {
        const wchar_t* name;
        Handler handler;
    } kFunctions[] = {
        {L"jsCopyTextData", &SDlgWke::JsCopyTextData},     {L"jsCommonTipDlg", &SDlgWke::JsCommonTipDlg},
        {L"jsLoginDlgNotify", &SDlgWke::JsLoginDlgNotify}, {L"UserinfoDlgNotify", &SDlgWke::UserinfoDlgNotify},
        {L"jsAboutDlgNotify", &SDlgWke::JsAboutDlgNotify}, {L"wc_OpenUrl", &SDlgWke::OpenUrlFunction},
        {L"fb_OpenUrl", &SDlgWke::OpenUrlFunction},        {L"fb_close", &SDlgWke::FbClose},
        {L"wc_UserLogin", &SDlgWke::WcUserLogin},
    };
    // A linear search by exact name; the first matching entry runs with the page's arguments.
    for (const auto& function : kFunctions)
        if (name == function.name) {
            (this->*function.handler)(args);
            return true;
        }
    return false;
}

// -6 is one of the codes OnPageResult passes on unchanged as the dialog's result.
void SDlgWke::OnUnboundCancel() { PostResult(-6); }

// Posting instead of calling moves EndDialog or Reload to the dialog's message loop, outside the
// script call that asked for it. With no window the result is dropped.
void SDlgWke::PostResult(int code) {
    if (m_hWnd)
        PostMessageW(m_hWnd, WM_WEB_PAGE_RESULT, static_cast<WPARAM>(static_cast<intptr_t>(code)), 0);
}

void SDlgWke::OpenPageAddress(const std::wstring& text) {
    // Only a web address goes to the desktop's opener: a page may not open files or programs.
    if (!IsWebAddress(text)) {
        DebugLine(L"web dialog: a page asked to open something that is no web address; ignored");
        return;
    }
    // An address that started needs nothing more; without a window there is nowhere to tell of the
    // failure.
    if (m_opener.OpenUrl(text) || !m_hWnd)
        return;
    // The address waits in m_notOpened until kPageNotOpenedMsg is handled.
    m_notOpened = text;
    PostMessageW(m_hWnd, kPageNotOpenedMsg, 0, 0);
}

void SDlgWke::JsCopyTextData(const Args& args) {
    // Copies the first argument (empty when there is none) through the thread's backend; without a
    // backend nothing is copied.
    if (IKitBackend* backend = GetThreadBackend())
        backend->SetClipboardText(TextArg(args, 0));
}

void SDlgWke::JsCommonTipDlg(const Args&) {
    // Handled as WM_CLOSE, which ends the run with IDCANCEL.
    if (m_hWnd)
        PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
}

void SDlgWke::JsLoginDlgNotify(const Args& args) {
    const int code = IntArg(args, 0);
    const std::wstring text = TextArg(args, 1);
    switch (code) {
    // Code 11 opens the address in the page's text and, unlike the other codes, posts no result.
    case 11:
        OpenPageAddress(text);
        break;
    case 12:
        // Code 12 with the text "a/b" stores "a/b?" as the registration path; the posted 12 then
        // reloads the dialog as type 8, whose address uses that path. An empty text keeps the
        // current path.
        if (!text.empty())
            RegistrationPath() = text + L"?";
        PostResult(code);
        break;
    // Every other code is posted, 14 and unknown codes included; OnPageResult ignores any code it
    // has no case for.
    default:
        PostResult(code);
        break;
    }
}

void SDlgWke::UserinfoDlgNotify(const Args& args) {
    const int code = IntArg(args, 0);
    // Code 2 opens the address in the second argument; every other code is posted as a result.
    if (code == 2)
        OpenPageAddress(TextArg(args, 1));
    else
        PostResult(code);
}

void SDlgWke::JsAboutDlgNotify(const Args& args) {
    const int code = IntArg(args, 0);
    // Only -1 (which ends with IDCLOSE) and 2 do anything; the about page's other codes are
    // ignored.
    if (code == -1)
        PostResult(-1);
    else if (code == 2)
        OpenPageAddress(TextArg(args, 1));
}

void SDlgWke::OpenUrlFunction(const Args& args) { OpenPageAddress(TextArg(args, 0)); }

void SDlgWke::FbClose(const Args&) { PostResult(-1); }

void SDlgWke::WcUserLogin(const Args&) {
    if (!m_hWnd)
        return;
    // The dialog is closed first, then the main window is asked to start a login, with this page
    // type as wParam.
    PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
    if (const HWND mainWnd = CDlgStackMgr::Instance()->GetMainWnd())
        PostMessageW(mainWnd, WM_LOGIN_REQUEST, static_cast<WPARAM>(m_pageType), 0);
}

void SDlgWke::OnPageLoaded(int outcome, bool fromView) {
    // The message can arrive after the window is gone.
    if (!m_hWnd || !IsWindow(m_hWnd))
        return;
    const CRect padding = GetStylePadding();
    // A collapsed caption has no place in the window.
    const int captionHeight = m_caption && m_caption->IsVisible() ? m_caption->GetWindowRect().Height() : 0;
    if (outcome == kWebLoadOk) {
        m_loadResult = kWebLoadOk;
        m_outcomeReported = m_outcomeReported || fromView;
        ShowError(false);
        const CSize content = m_web ? m_web->GetContentSize() : CSize();
        // Content of 400 x 480 with padding of 10 on each side gives 420 x 500. A plain-frame page
        // with a visible 41-pixel caption then becomes 420 x 541.
        CSize size(content.cx + padding.left + padding.right, content.cy + padding.top + padding.bottom);
        if (IsRoundedType(m_pageType)) {
            SetFrameStyle(kFrameRounded);
        } else {
            size.cy += captionHeight;
            SetFrameStyle(kFramePlain);
        }
        ShowCaption(false);
        // The padding is already in size, so none is added here.
        ResizeKeepingCorner(size, false);
        CenterOnParent();
        const bool wasLoading = m_loadingShown;
        ShowLoading(false);
        // The window fades in only when the loading panel gives way to the page; a DPI re-send
        // finds no loading panel and only lays the window out again.
        if (wasLoading)
            FadeIn();
        if (m_web)
            m_web->SetFocus();
        return;
    }
    // A timeout is stored as a failure, so a later DPI re-send lays out the error panel.
    if (outcome == kWebLoadFailed || outcome == kWebLoadTimedOut) {
        m_loadResult = kWebLoadFailed;
        m_outcomeReported = m_outcomeReported || fromView;
        ShowCaption(false);
        ShowError(true);
        FadeIn();
        // A re-sent outcome only lays the panel out again: one failure, one report.
        if (fromView)
            m_statistics.ReportLoadWebPageFail(m_pageUrl);
    }
}

void SDlgWke::OnPageResult(int code) {
    if (!m_hWnd || !IsWindow(m_hWnd))
        return;
    switch (code) {
    // These six codes become the dialog's result unchanged.
    case 0:
    case 1:
    case -2:
    case -4:
    case -5:
    case -6:
        EndDialog(code);
        break;
    case -1:
        EndDialog(IDCLOSE);
        break;
    case -3:
        EndDialog(IDOK);
        break;
    // 12 and 14 keep the dialog open and switch it to the registration page (8) or the rounded
    // login page (7).
    case 12:
        m_pageType = 8;
        Reload();
        break;
    case 14:
        m_pageType = 7;
        Reload();
        break;
    default:
        break;
    }
}

// Unlike OnRefresh, this shows the loading panel, so the window shrinks to the panel until the new
// page reports.
void SDlgWke::Reload() {
    ShowError(false);
    ShowCaption(false);
    ShowLoading(true);
    CenterOnParent();
    LoadPage(m_pageType);
}

void SDlgWke::OnRefresh() {
    // Type 5, for example, asks for 750 x 470 before scaling, plus the padding. The window keeps
    // this size while the page loads, because the loading panel stays hidden.
    const CSize size = GetRefreshSize(m_pageType);
    const int scale = GetScale();
    ResizeKeepingCorner(CSize(ScaleByPercent(size.cx, scale), ScaleByPercent(size.cy, scale)), true);
    // The refreshed load runs without the view's load timeout.
    if (m_web)
        m_web->SetLoadTimeoutEnabled(false);
    ShowError(false);
    ShowCaption(false);
    ShowLoading(false);
    CenterOnParent();
    LoadPage(m_pageType);
}

void SDlgWke::OnContactService() {
    IAccountUrlBuilder* builder = m_account.GetUrlBuilder();
    // An answer of 1 from OpenServiceLink means the link opened; any other answer falls through to
    // the tip.
    if (builder && builder->OpenServiceLink(kProductName, L"pc_button", 0, m_appServerUrl) == 1)
        return;
    // The link is signed for the application server: without its address there is no page.
    TellPageNotOpened(*m_tips, m_hWnd, m_appServerUrl.empty() ? PageNotOpened::NoAddress : PageNotOpened::NotStarted);
}

void SDlgWke::OnDpiChanged() {
    if (!m_initialised)
        return;
    // Only an outcome the view reported is laid out again; a page still loading keeps its panel.
    if (m_outcomeReported) {
        // Sent rather than posted, so the layout is redone before this handler returns. lParam 0
        // keeps OnPageLoaded from reporting a failure a second time.
        SendMessageW(m_hWnd, WM_WEB_LOAD_RESULT, static_cast<WPARAM>(static_cast<intptr_t>(m_loadResult)), 0);
    } else if (m_loadingShown) {
        ShowLoading(true);
    } else if (IsErrorShown()) {
        ShowError(true);
    } else {
        // With no panel shown and no reported outcome, the window takes the page type's refresh
        // size at the new scale.
        const CSize size = GetRefreshSize(m_pageType);
        const int scale = GetScale();
        ResizeKeepingCorner(CSize(ScaleByPercent(size.cx, scale), ScaleByPercent(size.cy, scale)), true);
    }
}

void SDlgWke::ShowLoading(bool show) {
    if (m_loading) {
        m_loading->SetVisible(show);
        m_loading->Invalidate();
    }
    if (show) {
        // The window becomes a square of kLoadingSize before scaling, with the padding added on
        // top.
        const int side = ScaleByPercent(kLoadingSize, GetScale());
        ResizeKeepingCorner(CSize(side, side), true);
    }
    if (m_web)
        m_web->SetAttribute(L"size", show ? L"0,0" : L"-2,-2");
    m_loadingShown = show;
}

void SDlgWke::ShowCaption(bool show) {
    if (!m_caption)
        return;
    // A hidden caption also gets an empty position, so it takes no room in the layout.
    m_caption->SetAttribute(L"pos", show ? L"0,0,-0,41" : L"0,0,0,0");
    m_caption->SetVisible(show);
    m_caption->RequestRelayout();
}

void SDlgWke::ShowError(bool show) {
    if (m_error)
        m_error->SetVisible(show);
    if (show) {
        // The error panel takes the loading panel's place.
        if (m_loading)
            m_loading->SetVisible(false);
        m_loadingShown = false;
        // The error window is a square of kErrorSize before scaling, with no padding added. It is
        // centred again because its size changed.
        const int side = ScaleByPercent(kErrorSize, GetScale());
        ResizeKeepingCorner(CSize(side, side), false);
        CenterOnParent();
        SetFrameStyle(kFrameError);
    }
    // The view is hidden while the error panel shows and shown again when the panel is hidden.
    if (m_web)
        m_web->SetVisible(!show);
}

void SDlgWke::SetFrameStyle(int radius) {
    // Stored for GetFrameStyle; the view gets the radius as its corner attribute.
    m_frameRadius = radius;
    if (m_web) {
        m_web->SetAttribute(L"corner", std::to_wstring(radius));
        m_web->SetAttribute(L"class", L"gts_wke_bkgnd_page");
    }
    if (m_root)
        m_root->SetAttribute(L"class", radius != 0 ? L"gts_wke_bkgnd_round" : L"gts_wke_bkgnd_normal");
    // Any nonzero radius picks the round background and the round shadow skin.
    SetAttribute(L"skin", radius != 0 ? L"gs_bg_round_shadow" : L"gs_bg_border_shadow");
    Invalidate();
}

void SDlgWke::ResizeKeepingCorner(CSize inner, bool withPadding) {
    if (!m_hWnd)
        return;
    // The padding comes from the window's style and is read at each call.
    if (withPadding) {
        const CRect padding = GetStylePadding();
        inner.cx += padding.left + padding.right;
        inner.cy += padding.top + padding.bottom;
    }
    const CRect now = GetNativeRect();
    // Left and top stay where they are; only width and height change, and callers re-centre where
    // needed.
    MoveWindow(CRect(now.left, now.top, now.left + inner.cx, now.top + inner.cy));
}

void SDlgWke::CenterOnParent() {
    if (m_hWnd)
        CenterWindow(GetOwner());
}

// The kit's hosts have no fade of their own: the window's alpha rises over 80 ms, and shows
// opaque at once where no compositor blends windows.
void SDlgWke::FadeIn() {
    IKitBackend* backend = GetThreadBackend();
    // Returns before touching the alpha, so the window keeps its current one.
    if (!m_hWnd || !backend || !backend->IsScreenComposited())
        return;
    m_fadeAlpha = 0;
    SetAttribute(L"alpha", L"0");
    Redraw();
    // OnFadeTick raises the alpha on each WM_TIMER that carries kFadeTimerId.
    backend->SetTimer(m_hWnd, kFadeTimerId, kFadeTickMs);
}

void SDlgWke::OnFadeTick() {
    // In integer arithmetic 255 * 10 / 80 is 31, and adding 1 gives 32 per tick: 32, 64, … 224,
    // then 256, which is clamped to 255 on the eighth tick.
    m_fadeAlpha = std::min(255, m_fadeAlpha + 255 * static_cast<int>(kFadeTickMs) / kFadeInMs + 1);
    // The timer stops once the window is fully opaque.
    if (m_fadeAlpha >= 255) {
        m_fadeAlpha = 255;
        if (IKitBackend* backend = GetThreadBackend())
            backend->KillTimer(m_hWnd, kFadeTimerId);
    }
    SetAttribute(L"alpha", std::to_wstring(m_fadeAlpha));
    Redraw();
}

}  // namespace SOUI
