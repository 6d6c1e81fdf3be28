/*
 * Drives the main window's caption bar and the start-up sequence behind the splash. OnInit finds
 * the controls, reports splash progress and initialises the account service, then posts either
 * WM_START_TASKS or WM_SHOW_MAIN. RunStartupTasks shows the window and waits, through
 * HandOverWhenPainted, for WM_MAIN_PAINTED. OnMainPainted ends the splash and, when the start-up
 * tasks ran, runs the update task; once m_pendingTasks records it as done, CheckAllTasksDone posts
 * WM_SHOW_MAIN. OnUserMessage and OnCommand route account notifications and menu commands to the
 * web dialogs, the header refresh and the page openers, while m_loginDialogOpen lets OnCopyData
 * reach the login dialog only during its modal run.
 */
#include "ui/main/bars/SPartCaption.h"

#include <string>

#include "engine/EngineMessages.h"
#include "ui/kit/SImageWndEx.h"
#include "ui/main/window/MainWindowMessages.h"
#include "foundation/ITipBox.h"
#include "foundation/ProductDataFolder.h"
#include "foundation/StrConvert.h"
#include "foundation/WindowTextUtils.h"
#include "platform/kit/IKitBackend.h"
#include "platform/kit/SApplication.h"
#include "platform/kit/SEventArgs.h"
#include "platform/kit/SHostWnd.h"
#include "platform/kit/SKitLog.h"
#include "platform/kit/controls/SMenuEx.h"
#include "platform/win/WinMessages.h"
#include "ui/kit/CDlgStackMgr.h"
#include "ui/kit/SCtrlPart.h"
#include "ui/main/bars/BarControls.h"
#include "ui/main/bars/CaptionMessages.h"
#include "ui/main/bars/IAccountService.h"
#include "ui/main/bars/ISplashChannel.h"
#include "ui/main/bars/IUpdateCheck.h"
#include "ui/main/bars/IWebDialogRunner.h"
#include "ui/main/bars/ServiceLink.h"
#include "ui/main/bars/UrlOpening.h"

namespace SOUI {
namespace {

constexpr const wchar_t* kProductName = L"Tarvo文字语音转换软件";

// Without an application singleton the text comes back untranslated.
std::wstring Translate(const std::wstring& text) {
    SApplication* app = SApplication::getSingletonPtr();
    return app ? app->tr(text, L"text") : text;
}

// A JSON string literal of the text (quotes, backslashes and control characters escaped).
std::string JsonString(const std::wstring& text) {
    std::string out = "\"";
    for (char c : Unicode2Utf8(text)) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            static const char kHex[] = "0123456789abcdef";
            out += "\\u00";
            out += kHex[u >> 4];
            out += kHex[u & 0xF];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// The default menu tracker, which hands flag 0 and the arguments straight to the kit's popup menu.
UINT TrackWithKit(SMenuEx& menu, int x, int y, HWND owner, int scale) {
    return menu.TrackPopupMenu(0, x, y, owner, scale);
}

}  // namespace

// The services are moved in, and the kit menu is the tracker until SetMenuTracker replaces it.
SPartCaption::SPartCaption(SHostWnd* host, SCtrlPart* part, CMainBarServices services)
    : ISCtrlPartHandler(host, part),
      m_services(std::move(services)),
      m_menuTracker(TrackWithKit) {}

// Null when the part has no host.
HWND SPartCaption::MainHwnd() const { return GetHost() ? GetHost()->GetHwnd() : nullptr; }

SWindow* SPartCaption::FindControl(const wchar_t* name) { return FindBarControl(*this, L"caption bar", name); }

void SPartCaption::OnInit() {
    // Registers the main window with the dialog stack, whose BestOwner picks the owner of the
    // dialogs opened below.
    CDlgStackMgr::Instance()->AddWindow(MainHwnd(), true);
    // A control missing from the layout stays null, and each use below checks it first.
    m_headImage = FindControl(L"img_head");
    m_loginButton = FindControl(L"btn_sign");
    m_menuButton = FindControl(L"btn_menu");
    m_title = FindControl(L"text_title");
    if (m_loginButton)
        m_loginButton->SubscribeEvent(EVT_CMD, SEventSlot(this, &SPartCaption::OnUserIconClick));
    if (m_menuButton)
        m_menuButton->SubscribeEvent(EVT_CMD, SEventSlot(this, &SPartCaption::ShowMenu));
    if (m_title)
        m_title->SetWindowText(kProductName);
    if (GetHost())
        GetHost()->SetTitle(kProductName);

    // Splash progress climbs 30, 60, 80 and 100 across OnInit, RunStartupTasks and OnMainPainted.
    m_services.splash->SendState("加载中...");
    m_services.splash->SendProgress(30);
    const CMainBarSettings& s = m_services.settings;
    CAccountInitParams params{L"TarvoTextVoiceConverter",
                              GetDataFolder() + L"config.ini",
                              L"303",
                              L"001",
                              L"430",
                              s.appServerKey,
                              s.appServerUrl,
                              s.manageSiteUrl,
                              s.productPageUrl,
                              L"tarvo_words",
                              s.reportKey};
    // Init's answer picks the path. True posts WM_START_TASKS for RunStartupTasks; false goes
    // straight to WM_SHOW_MAIN with no update check.
    const bool configured = m_services.account->Init(MainHwnd(), params);
    m_services.splash->SendProgress(60);
    // The session starts whichever way Init answered.
    m_services.account->StartSession(true);
    if (configured) {
        // Posted rather than called, so the start-up tasks run from the message loop after OnInit
        // returns.
        PostMessageW(MainHwnd(), WM_START_TASKS, 0, 0);
        return;
    }
    // No server configuration: no start-up task (and no update check) in this run; the splash
    // ends once the window it hands over to is on the screen.
    m_startTasksAfterSplash = false;
    PostMessageW(MainHwnd(), WM_SHOW_MAIN, 0, 0);
    // Without start-up tasks nothing else would end the splash, so the paint notice is requested
    // here as well.
    HandOverWhenPainted();
}

void SPartCaption::HandOverWhenPainted() {
    // Without a thread back end the notice is posted at once, so the splash ends without waiting
    // for the first frame.
    if (IKitBackend* backend = GetThreadBackend())
        backend->PostWhenPainted(MainHwnd(), WM_MAIN_PAINTED);
    else
        PostMessageW(MainHwnd(), WM_MAIN_PAINTED, 0, 0);
}

void SPartCaption::OnMainPainted() {
    // The guard ends the splash only once, even if WM_MAIN_PAINTED arrives again.
    if (m_splashEnded)
        return;
    m_splashEnded = true;
    m_services.splash->SendProgress(100);
    m_services.splash->Exit();
    if (m_startTasksAfterSplash)
        RunUpdateTask();
}

void SPartCaption::OnCommand(UINT notifyCode, UINT id, LPARAM) {
    // Only notify code 0, which menu commands carry, is handled; every other code is ignored.
    if (notifyCode != 0)
        return;
    switch (id) {
    case kCmdTutorial:
        OpenTutorialPage();
        break;
    case kCmdServiceLink:
        OpenServiceLink(L"pc_menu");
        break;
    case kCmdFeedback:
        ShowFeedbackDialog();
        break;
    case kCmdCheckUpdate:
        // The user's update check runs only while automatic checks are on (SetAutoUpdateCheck).
        if (m_autoUpdateCheck)
            CheckUpdateByUser();
        break;
    case kCmdAbout:
        m_services.webDialogs->RunModal(CDlgStackMgr::Instance()->BestOwner(), MainHwnd(),
                                        IWebDialogRunner::kPageAbout);
        break;
    default:
        break;
    }
}

void SPartCaption::OpenTutorialPage() {
    // The server's address, else the built-in page; only a web address is handed to the desktop.
    OpenUrlOrTell(*m_services.opener, *m_services.tipBox, CDlgStackMgr::Instance()->BestOwner(),
                  m_services.account->GetServerValue(L"jcurl"), Utf82Unicode(m_services.settings.tutorialPageUrl));
}

// Each handled case is marked handled after the switch. Unknown messages return early without the
// mark, so the window still receives them.
LRESULT SPartCaption::OnUserMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_ACCOUNT_SESSION_REFRESH:
        OnSessionRefresh();
        break;
    case WM_START_TASKS:
        RunStartupTasks();
        break;
    case WM_MAIN_PAINTED:
        OnMainPainted();
        break;
    case WM_LOGIN_REQUEST:
        ShowLoginDialog();
        // With wParam 4, the user center follows once the login dialog returns.
        if (wParam == 4)
            ShowUserCenter();
        break;
    case WM_ACCOUNT_CHANGED:
        // The login dialog opens only when no user id remains after the change; wParam 4 again
        // adds the user center.
        if (m_services.account->GetUserValue(IAccountService::kUserId).empty())
            ShowLoginDialog();
        if (wParam == 4)
            ShowUserCenter();
        break;
    case WM_IMAGE_LOADED:
        if (m_headImage)
            m_headImage->SSendMessage(WM_IMAGE_LOADED, wParam, lParam);
        break;
    case WM_ACCOUNT_STATE:
        UpdateUserHeader();
        InvalidatePart();
        break;
    case WM_SERVICE_LINK:
        OnServiceLinkRequest();
        break;
    default:
        return 0;  // not the caption bar's: left to the window
    }
    SetMsgHandled(true);
    return 0;
}

void SPartCaption::OnCopyData(WPARAM, LPARAM lParam) {
    const wchar_t* script = ScriptOfCopyData(lParam, kCopyDataRunScript);
    // Scripts are forwarded only while the login dialog's modal run is open; otherwise the message
    // is left unhandled for the window.
    if (!script || !m_loginDialogOpen)
        return;
    m_services.webDialogs->RunScript(script);
    SetMsgHandled(true);
}

int SPartCaption::ShowLoginDialog() {
    // Session mode "0" is set before the dialog opens. m_loginDialogOpen stays true for the whole
    // modal run so that OnCopyData can reach the dialog.
    m_services.account->SetUserValue(IAccountService::kUserSessionMode, L"0");
    m_loginDialogOpen = true;
    const int result = m_services.webDialogs->RunModal(CDlgStackMgr::Instance()->BestOwner(), MainHwnd(),
                                                       IWebDialogRunner::kPageLogin);
    m_loginDialogOpen = false;
    return result;
}

void SPartCaption::ShowUserCenter() {
    const int result = m_services.webDialogs->RunModal(CDlgStackMgr::Instance()->BestOwner(), MainHwnd(),
                                                       IWebDialogRunner::kPageUserCenter);
    // Only the sign-out result acts; any other answer leaves the account as it was.
    if (result == IWebDialogRunner::kResultSignOut)
        SignOut();
}

void SPartCaption::ShowFeedbackDialog() {
    m_services.webDialogs->RunModal(MainHwnd(), MainHwnd(), IWebDialogRunner::kPageFeedback);
}

void SPartCaption::SignOut() {
    m_services.account->Logout();
    // SendMessageW is synchronous, so the header is rebuilt for the logged-out state before
    // RestoreUser runs.
    SendMessageW(MainHwnd(), WM_ACCOUNT_STATE, 0, 0);
    m_services.account->RestoreUser();
}

void SPartCaption::UpdateUserHeader() {
    // Three states: an account switch other than "1" hides both the button and the head image. A
    // switch of "1" with signed-in "1" shows the user-center button and the head image. Anything
    // else shows the sign-in button and hides the head image.
    const bool accountsOn = m_services.account->GetServerValue(IAccountService::kServerAccountSwitch) == L"1";
    const bool signedIn = m_services.account->GetUserValue(IAccountService::kUserSignedIn) == L"1";
    if (!accountsOn) {
        if (m_loginButton)
            m_loginButton->SetVisible(false, false);
        if (m_headImage)
            m_headImage->SetVisible(false, false);
    } else if (signedIn) {
        if (m_loginButton) {
            // A hidden parent would keep the button invisible, so the container is shown first.
            if (SWindow* container = m_loginButton->GetParent(); container && !container->IsVisible())
                container->SetVisible(true, false);
            m_loginButton->SetVisible(true, false);
            m_loginButton->SetWindowText(Translate(L"个人中心"));
            m_loginButton->SetToolTipText(Translate(L"个人中心"));
        }
        if (m_headImage) {
            m_headImage->SetAttribute(L"class", L"gcls_md_head_show", false);
            m_headImage->SetVisible(true, false);
        }
    } else {
        if (m_loginButton) {
            m_loginButton->SetVisible(true, false);
            m_loginButton->SetAttribute(L"class", L"gts_md_btn_sign", false);
            m_loginButton->SetWindowText(Translate(L"登录"));
            m_loginButton->SetToolTipText(Translate(L"点击登录"));
        }
        if (m_headImage) {
            m_headImage->SetAttribute(L"class", L"gcls_md_head_hide", false);
            m_headImage->SetVisible(false, false);
        }
    }
    InvalidatePart();
}

bool SPartCaption::ShowMenu(EventArgs* evt) {
    // The clicked sender is used when there is one, else the stored menu button; true is returned
    // in every case.
    SWindow* button = evt && evt->sender ? evt->sender : m_menuButton;
    if (!button || !GetHost())
        return true;
    const CRect rc = button->GetWindowRect();
    const CRect native = GetHost()->GetNativeRect();
    // Example: a host at native (100, 50) and a button rect with left 400 and bottom 30 give x 500
    // and y 80, plus 10 scaled by the button's scale. The menu therefore opens just below the
    // button's left edge.
    const int x = native.left + rc.left;
    const int y = native.top + rc.bottom + ScaleByPercent(10, button->GetScale());
    SMenuEx menu;
    // If the menu resource fails to load, no menu is shown.
    if (!menu.LoadMenu(m_menuResource))
        return true;
    // Without a part, the menu uses scale 100.
    const int scale = GetPart() ? GetPart()->GetScale() : 100;
    if (m_menuTracker)
        m_menuTracker(menu, x, y, MainHwnd(), scale);
    return true;
}

bool SPartCaption::OnUserIconClick(EventArgs*) {
    const std::wstring userId = m_services.account->GetUserValue(IAccountService::kUserId);
    // An empty user id is treated as a failed network start. After the tip, the program exits
    // through the exit hook when one is set, else by posting WM_CLOSE.
    if (userId.empty()) {
        m_services.tipBox->ShowTip(nullptr, kProductName, L"网络异常，请重启软件后重试！", L"", L"", L"确定", L"");
        // The engine's exit saves the settings and stops the runs before the loop ends.
        if (m_exitHook)
            m_exitHook();
        else
            PostMessageW(MainHwnd(), WM_CLOSE, 0, 0);
        return true;
    }
    // Otherwise the user center opens for login kind "8" or when no pending status is set; any
    // other user gets nothing.
    if (m_services.account->GetUserValue(IAccountService::kUserLoginKind) == L"8" ||
        m_services.account->GetUserValue(IAccountService::kUserPendingStatus).empty())
        ShowUserCenter();
    return true;
}

void SPartCaption::CheckUpdateByUser() {
    // A true answer from CheckUpdate closes the window, as the automatic check does.
    if (m_services.update->CheckUpdate(nullptr, m_services.settings.appServerUrl, true))
        PostMessageW(MainHwnd(), WM_CLOSE, 0, 0);
}

int SPartCaption::ConfirmClose(bool ask) {
    // Without asking, 1 (close) is returned at once; otherwise the tip box's answer is passed
    // back.
    if (!ask)
        return 1;
    return m_services.tipBox->ShowTip(CDlgStackMgr::Instance()->BestOwner(), L"提示", L"是否关闭客户端?", L"", L"",
                                      L"确定", L"取消");
}

void SPartCaption::RunStartupTasks() {
    // The update task is registered as pending before the window is shown, so CheckAllTasksDone
    // cannot post WM_SHOW_MAIN early.
    m_pendingTasks[kUpdateTask] = false;
    m_services.splash->SendProgress(80);
    // The splash stays until the window's first frame is on the screen: no empty gap between.
    m_startTasksAfterSplash = true;
    if (GetHost())
        GetHost()->ShowWindow(SW_SHOWNORMAL);
    HandOverWhenPainted();
}

void SPartCaption::RunUpdateTask() {
    // With automatic checks off, the task counts as done at once.
    if (m_autoUpdateCheck && m_services.update->CheckUpdate(nullptr, m_services.settings.appServerUrl, false)) {
        // The updater runs: the window closes; the start-up never ends in WM_SHOW_MAIN.
        PostMessageW(MainHwnd(), WM_CLOSE, 0, 0);
        return;
    }
    m_pendingTasks[kUpdateTask] = true;
    CheckAllTasksDone();
}

void SPartCaption::CheckAllTasksDone() {
    // Every registered task must be true. With only the update task registered, its completion
    // posts WM_SHOW_MAIN, and an empty map would post at once.
    for (const auto& [name, done] : m_pendingTasks)
        if (!done)
            return;
    PostMessageW(MainHwnd(), WM_SHOW_MAIN, 0, 0);
}

void SPartCaption::OnSessionRefresh() {
    // Only the two session values are stored; nothing is redrawn here.
    m_services.account->SetUserValue(IAccountService::kUserSessionMode, L"2");
    m_services.account->SetUserValue(IAccountService::kUserSessionRefresh, L"0");
}

void SPartCaption::OnServiceLinkRequest() { OpenServiceLink(L"pc_login"); }

void SPartCaption::OpenServiceLink(const std::wstring& source) {
    // Failures are reported over the best owner through OpenServiceLinkOrTell, with the product
    // name as the link's product.
    OpenServiceLinkOrTell(*m_services.account, *m_services.tipBox, CDlgStackMgr::Instance()->BestOwner(), kProductName,
                          source, m_services.settings.appServerUrl);
}

bool SPartCaption::OpenCommunityPage(const std::wstring& url) {
    // An empty url takes the settings' community page; a non-web address stops with the no-address
    // tip and false.
    std::wstring address = url.empty() ? Utf82Unicode(m_services.settings.communityPageUrl) : url;
    if (!IsWebAddress(address)) {
        TellPageNotOpened(*m_services.tipBox, MainHwnd(), PageNotOpened::NoAddress);
        return false;
    }
    const std::wstring userId = m_services.account->GetUserValue(IAccountService::kUserId);
    if (!userId.empty()) {
        // Example: address A and user id 7 give {"url":"A","u_id":"7"}, which the account service
        // signs onto the application server's address.
        const std::string json = "{\"url\":" + JsonString(address) + ",\"u_id\":" + JsonString(userId) + "}";
        address = Utf82Unicode(
            m_services.account->BuildSignedUrl(json, "Index/UserLogin/Mendro?", m_services.settings.appServerUrl));
    }
    // The fallback is empty, so a failed signing ends in the no-address tip rather than the
    // unsigned page.
    return OpenUrlOrTell(*m_services.opener, *m_services.tipBox, MainHwnd(), address, L"");
}

}  // namespace SOUI
