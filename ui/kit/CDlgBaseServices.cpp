/*
 * Keeps the extra services a host window gets: a list of listener handles offered certain messages
 * before the host, a private theme-style pool pushed on the application's style-pool stack, a swap
 * of the kit's tooltip for one from a process-wide factory, and a minimum-size correction on a
 * display change. Listeners are stored as SWND handles and resolved for each message, so a
 * destroyed listener is skipped rather than called. The tooltip hooks depend on order:
 * OnHostCreated runs after the host exists, and OnHostDestroying runs before the kit tears it
 * down, so the program's tooltip is unregistered and destroyed while the host still holds it.
 */
#include "ui/kit/CDlgBaseServices.h"

#include <algorithm>

#include <pugixml.hpp>

#include "platform/kit/IToolTip.h"
#include "platform/kit/SApplication.h"
#include "platform/kit/SHostWnd.h"
#include "platform/kit/SMessageLoop.h"
#include "platform/kit/SWindow.h"
#include "platform/win/WinMessages.h"
#include "ui/kit/ThemeStyle.h"

namespace SOUI {
namespace {

// Shared by every instance; set through SetToolTipFactory and read when a host is created or
// destroyed.
IToolTipFactory* g_toolTipFactory = nullptr;

// The size a window needs in one direction on a screen of `screen` pixels.
int GrowToMinimum(int current, int minimum, int screen) {
    if (current >= minimum)
        return current;
    // Clamped to the screen: with current 400 and minimum 600, a screen of 500 gives 500 and a
    // screen of 1024 gives 600.
    return minimum < screen ? minimum : screen;
}

}  // namespace

CDlgBaseServices::CDlgBaseServices() : m_styles(SAutoRefPtr<SStylePool>::Adopt(new SStylePool())) {}

// Takes the pool off the application's stack if it was pushed, so the stack no longer lists it
// once this object is gone.
CDlgBaseServices::~CDlgBaseServices() { ReleaseStyles(); }

// ---- listeners ----

void CDlgBaseServices::AddListener(SWindow* window) {
    // There is no duplicate check, so a window added twice is offered each message twice and needs
    // two removals.
    if (window)
        m_listeners.push_back(window->GetSwnd());
}

void CDlgBaseServices::RemoveListener(SWindow* window) {
    if (!window)
        return;
    // Only the first matching handle is erased.
    auto it = std::find(m_listeners.begin(), m_listeners.end(), window->GetSwnd());
    if (it != m_listeners.end())
        m_listeners.erase(it);
}

void CDlgBaseServices::BroadcastToListeners(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) {
    // A listener may add or remove listeners while it runs: walk a copy.
    const std::vector<SWND> listeners = m_listeners;
    for (SWND swnd : listeners) {
        SWindow* listener = SWindow::FromSwnd(swnd);
        if (!listener)
            continue;
        listener->SSendMessage(msg, wParam, lParam, &handled);
        // Stops at the first listener that sets handled, so later listeners never see the message.
        if (handled)
            return;
    }
}

bool CDlgBaseServices::IsOfferedToListeners(UINT msg) {
    return msg == WM_COPYDATA || msg == WM_COMMAND || msg == WM_TIMER || msg >= WM_USER;
}

BOOL CDlgBaseServices::OfferToListeners(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (!IsOfferedToListeners(msg))
        return 0;
    BOOL handled = 0;
    BroadcastToListeners(msg, wParam, lParam, handled);
    // result is written only when a listener handled the message; otherwise the caller's value is
    // left for the host's own handling.
    if (handled)
        result = 0;
    return handled;
}

// ---- theme styles ----

void CDlgBaseServices::ReleaseStyles() {
    // Only a pool that LoadThemeStyles pushed is removed from the application; the pool is cleared
    // either way, so a reload starts empty.
    if (m_stylesPushed)
        if (SApplication* app = SApplication::getSingletonPtr())
            app->RemoveStylePool(m_styles.get());
    m_stylesPushed = false;
    m_styles->Clear();
}

void CDlgBaseServices::LoadThemeStyles(const pugi::xml_node& root) {
    ReleaseStyles();
    LoadThemeStyle(root.child("themeStyle"), m_styles.get());
    // An empty pool is never pushed, so m_stylesPushed stays false and ReleaseStyles skips the
    // application.
    if (m_styles->IsEmpty())
        return;
    if (SApplication* app = SApplication::getSingletonPtr()) {
        app->PushStylePool(m_styles);
        m_stylesPushed = true;
    }
}

// ---- tooltips ----

void CDlgBaseServices::SetToolTipFactory(IToolTipFactory* factory) { g_toolTipFactory = factory; }

void CDlgBaseServices::OnHostCreated(SHostWnd& host) {
    SApplication* app = SApplication::getSingletonPtr();
    // The kit's tooltip stays when the flag is off, no factory is set, no application exists, or
    // the host has no tooltip to replace.
    if (!m_toolTipFlag || !g_toolTipFactory || !app || !host.GetToolTip())
        return;
    SMessageLoop* loop = host.GetMsgLoop();
    // The kit's tooltip is detached from the host and unregistered as a message filter before it
    // is destroyed, so the loop no longer filters through it.
    IToolTip* kitTip = host.SetToolTip(nullptr);
    if (loop)
        loop->RemoveMessageFilter(kitTip);
    if (app->GetToolTipFactory())
        app->GetToolTipFactory()->DestroyToolTip(kitTip);
    // If the factory answers null, the host is left with no tooltip and no filter is added.
    m_mgrToolTip = g_toolTipFactory->CreateToolTip(host.GetHwnd());
    host.SetToolTip(m_mgrToolTip);
    if (m_mgrToolTip && loop)
        loop->AddMessageFilter(m_mgrToolTip);
}

void CDlgBaseServices::OnHostDestroying(SHostWnd& host) {
    // Does nothing when the host's tooltip is no longer the program's, so a tooltip installed in
    // its place meanwhile is not destroyed here.
    if (!m_mgrToolTip || host.GetToolTip() != m_mgrToolTip)
        return;
    if (SMessageLoop* loop = host.GetMsgLoop())
        loop->RemoveMessageFilter(m_mgrToolTip);
    host.SetToolTip(nullptr);
    if (g_toolTipFactory)
        g_toolTipFactory->DestroyToolTip(m_mgrToolTip);
    m_mgrToolTip = nullptr;
}

IToolTip* CDlgBaseServices::GetMgrTooltip(const SHostWnd& host) const {
    return m_mgrToolTip && host.GetToolTip() == m_mgrToolTip ? m_mgrToolTip : nullptr;
}

// ---- display changes ----

void CDlgBaseServices::ApplyMinSizeRule(SHostWnd& host, LPARAM lParam) {
    const CSize minSize = host.GetMinSize();
    // A zero in either dimension means there is no minimum, so the rule is off.
    if (minSize.cx == 0 || minSize.cy == 0)
        return;
    const CRect rect = host.GetNativeRect();
    // Only a window shorter than the minimum height is grown; its width is corrected only along
    // with the height.
    if (rect.Height() >= minSize.cy)
        return;
    // Example: lParam 0x04000500 gives a width of 1280 and a height of 1024.
    const int screenWidth = static_cast<int>(lParam & 0xFFFF);
    const int screenHeight = static_cast<int>((lParam >> 16) & 0xFFFF);
    const CSize size(GrowToMinimum(rect.Width(), minSize.cx, screenWidth),
                     GrowToMinimum(rect.Height(), minSize.cy, screenHeight));
    // Keeps the top-left corner and changes only the size.
    host.MoveWindow(CRect(rect.TopLeft(), size));
}

}  // namespace SOUI
