/*
 * Keeps one rating invitation window for the process. GetInstance creates it on demand, and it is
 * docked at the lower right of a host window. Callers set the texts, then Open creates the window
 * and sends WM_INITDIALOG, which sets the title and widens the window leftwards for a long product
 * name. Attach hooks the host so that each position change re-docks the invitation. The close
 * button sets the process-wide dismissed flag, unhooks the host and posts a message that destroys
 * the window afterwards; from then on GetInstance returns null.
 */
#include "app/SDlgRovaRiInviteComment.h"

#include "foundation/WindowTextUtils.h"
#include "platform/kit/SEventArgs.h"
#include "platform/kit/SKitLog.h"
#include "platform/win/WinMessages.h"
#include "ui/kit/CWindowTextMeasurer.h"
#include "ui/kit/DpiScale.h"
#include "ui/kit/HostWindowHelpers.h"

namespace SOUI {
namespace {

constexpr UINT kDestroySelf = WM_USER + 0x130;  // posted by the close button

SDlgRovaRiInviteComment* g_instance = nullptr;
// Nothing shown clears this flag once it is set, so a dismissal lasts for the process.
bool g_dismissed = false;

}  // namespace

SDlgRovaRiInviteComment::SDlgRovaRiInviteComment() : SHostWnd(L"LAYOUTGLOBAL:XML_DLG_ROVARI_INVITE_COMMENT") {}

SDlgRovaRiInviteComment::~SDlgRovaRiInviteComment() {
    // Detaching first means the host hook, whose callback holds this, no longer calls into the
    // object while it goes.
    m_hook.Detach();
    if (m_hWnd)
        DestroyWindow();
}

SDlgRovaRiInviteComment* SDlgRovaRiInviteComment::GetInstance() {
    // Dismissal is checked first, so after a close no object is released or made here.
    if (g_dismissed)
        return nullptr;
    // The object of a window that is gone is released here, outside its own messages.
    if (g_instance && g_instance->m_windowGone)
        ReleaseInstance();
    if (!g_instance)
        g_instance = new SDlgRovaRiInviteComment();
    return g_instance;
}

void SDlgRovaRiInviteComment::ReleaseInstance() { delete std::exchange(g_instance, nullptr); }

bool SDlgRovaRiInviteComment::IsDismissed() { return g_dismissed; }

void SDlgRovaRiInviteComment::SetTexts(const std::wstring& first, const std::wstring& productName) {
    m_firstText = first;
    m_productName = productName;
}

bool SDlgRovaRiInviteComment::Open(HWND owner) {
    // A second Open neither creates the window again nor repeats the init.
    if (m_hWnd)
        return true;
    if (!Create(owner)) {
        KitLog(L"the rating invitation could not be made");
        return false;
    }
    ::SendMessageW(m_hWnd, WM_INITDIALOG, 0, 0);
    return true;
}

int SDlgRovaRiInviteComment::Attach(HWND host) {
    // Any earlier hook is dropped first, so only one host is followed at a time; a null host
    // leaves none.
    m_hook.Detach();
    if (!host)
        return 0;
    return m_hook.Attach(
        host,
        [this](HWND hwnd, UINT msg, WPARAM, LPARAM) -> LRESULT {
            if (msg == kWindowPosChanged)
                Dock(hwnd);
            return 1;
        },
        [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 1; });
}

void SDlgRovaRiInviteComment::Dock(HWND host) {
    if (!m_hWnd || !host || !::IsWindow(host))
        return;
    const CRect hostRect = GetHostRect(host);
    if (hostRect.IsRectEmpty())
        return;
    const CRect rect = GetNativeRect();
    // The window keeps its size and sits kDockRight in from the host's right edge and kDockBottom
    // up from its bottom. For example, with a host right edge of 1000 and a window 300 wide, left
    // is 700 minus kDockRight.
    MoveWindow(CRect(CPoint(hostRect.right - rect.Width() - kDockRight, hostRect.bottom - rect.Height() - kDockBottom),
                     rect.Size()));
}

void SDlgRovaRiInviteComment::OnInitDialog() {
    SetTitle(m_productName);
    m_txtTip1 = FindChildByName(L"txt_tip1");
    if (!m_txtTip1) {
        KitLog(L"the rating invitation's layout has no txt_tip1");
    } else {
        CWindowTextMeasurer measurer(m_txtTip1);
        const int width = MeasureWindowText(&measurer, m_productName).width;
        if (width > kNameWidthLimit) {
            // The window grows to the left: its right edge stays where it was.
            const int grow = width - (kNameWidthLimit + 1);
            CRect rect = GetNativeRect();
            rect.left -= grow;
            SetAttribute(L"width", std::to_wstring(rect.Width()) + L"px");
            MoveWindow(rect);
        }
        m_txtTip1->SetWindowText(m_productName);
    }
    ShowWindow(SW_SHOW);
    BringHostToFront(m_hWnd, true);
}

BOOL SDlgRovaRiInviteComment::OnEvent(EventArgs* evt) {
    if (evt->id == EVT_CMD) {
        if (evt->idFrom == IDCLOSE) {
            g_dismissed = true;
            m_hook.Detach();
            // The window goes once the click that closes it has been handled.
            ::PostMessageW(m_hWnd, kDestroySelf, 0, 0);
            return 1;
        }
        if (evt->idFrom == IDOK)
            return 1;  // the stars: nothing further
    }
    return SHostWnd::OnEvent(evt);
}

BOOL SDlgRovaRiInviteComment::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (msg) {
    case WM_INITDIALOG:
        OnInitDialog();
        // The DPI handler also sees the init message, and the result is then forced to 1 whatever
        // it set.
        ProcessDpiMessage(hwnd, msg, wParam, lParam, result);
        result = 1;
        return 1;
    case WM_DESTROY:
        // Falls through to the base handling after unhooking the host.
        m_hook.Detach();
        break;
    case kDestroySelf:
        DestroyWindow();
        result = 0;
        return 1;
    default:
        break;
    }
    if (SHostWnd::ProcessWindowMessage(hwnd, msg, wParam, lParam, result))
        return 1;
    // Messages the base leaves unhandled are offered to the DPI handler.
    return ProcessDpiMessage(hwnd, msg, wParam, lParam, result);
}

void SDlgRovaRiInviteComment::OnScaleChanged(int scale, const CRect& target) { ApplyHostScale(*this, scale, target); }

}  // namespace SOUI
