/*
 * Shows a tray icon for the layout that holds this control and drives it through the thread's back
 * end. Attributes fill the icon list, tip and menu resource. OnInitFinished then makes the message
 * window, picks the shown icon and offers it. Every later change goes through Modify, which sends
 * the whole current tip and image again. The animation steps m_currentFrame on a timer of the
 * message window, StopAnimation returns to the chosen index, and OnFinalRelease removes the icon
 * and closes the window.
 */
#include "ui/kit/SShellNotifyIcon.h"

#include <pugixml.hpp>

#include "platform/kit/IKitBackend.h"
#include "platform/kit/SApplication.h"
#include "platform/kit/SAttrParse.h"
#include "platform/kit/SHostWnd.h"
#include "platform/kit/SKitDefs.h"
#include "platform/kit/SKitLog.h"
#include "platform/kit/controls/ControlAttr.h"
#include "platform/kit/controls/SMenuEx.h"
#include "platform/kit/render/DrawModes.h"
#include "platform/win/WinMessages.h"
#include "ui/kit/CDlgStackMgr.h"
#include "ui/kit/CShellNotifyHwnd2.h"

namespace SOUI {

SShellNotifyIcon::SShellNotifyIcon() = default;

SShellNotifyIcon::~SShellNotifyIcon() {
    // A window is still here only when OnFinalRelease never ran, since that clears the pointer;
    // here it is detached but not closed.
    if (m_msgWnd)
        m_msgWnd->Detach();
}

HWND SShellNotifyIcon::GetMessageHwnd() const { return m_msgWnd ? m_msgWnd->GetHwnd() : nullptr; }

BitmapPtr SShellNotifyIcon::LoadIconResource(const std::wstring& name) {
    SApplication* app = SApplication::getSingletonPtr();
    if (!app || name.empty())
        return {};
    std::wstring resource = name;
    int size = 0;
    // The last colon splits off a size. "LOGO:32" loads ICON:LOGO and scales it to 32 x 32 unless
    // it already is; "LOGO:0" or "LOGO:x" gives null.
    const size_t colon = name.rfind(L':');
    if (colon != std::wstring::npos) {
        const std::optional<int> parsed = ParseInt(std::wstring_view(name).substr(colon + 1));
        if (!parsed || *parsed <= 0)
            return {};
        size = *parsed;
        resource = name.substr(0, colon);
    }
    BitmapPtr image = app->LoadImage(L"ICON:" + resource);
    // A size of 0 means none was given, so the image comes back as loaded.
    if (!image || size == 0 || (image->GetWidth() == size && image->GetHeight() == size))
        return image;
    return image->Scale(size, size, kFilterHigh);
}

const SAttrTable<SShellNotifyIcon>& SShellNotifyIcon::GetAttributeTable() {
    using S = SShellNotifyIcon;
    using V = const std::wstring&;
    static const SAttrTable<SShellNotifyIcon> table{
        {L"ico",
         [](S& s, V v, bool) {
             // The list is rebuilt from scratch and names that fail to load are skipped. E_FAIL
             // comes only when none loaded, which leaves the list empty.
             s.m_icons.clear();
             for (const std::wstring& part : SplitTrimmed(v, L';'))
                 if (BitmapPtr icon = LoadIconResource(part))
                     s.m_icons.push_back(icon);
             return s.m_icons.empty() ? E_FAIL : S_FALSE;
         }},
        {L"tip",
         [](S& s, V v, bool loading) {
             if (v.empty())
                 return E_FAIL;
             // An empty value is refused above and keeps the old tip. During loading the tray is
             // not told; AddIcon sends the tip later.
             s.m_tip = v.substr(0, kMaxTipLength);
             if (!loading && s.m_iconAdded)
                 s.Modify();
             return S_FALSE;
         }},
        {L"menu",
         [](S& s, V v, bool) {
             SApplication* app = SApplication::getSingletonPtr();
             pugi::xml_document doc;
             // A bare name such as "tray" becomes "SMENUEX:tray"; a value with a colon is used as
             // given.
             const std::wstring resource = v.find(L':') == std::wstring::npos ? L"SMENUEX:" + v : v;
             if (!app || !app->LoadXmlDocument(doc, resource))
                 return E_FAIL;
             // The root element decides the kind. An unknown root sets kMenuNone, so BuildMenu
             // returns null even though the old resource name stays. A load failure leaves both
             // unchanged.
             const std::string root = doc.document_element().name();
             if (root == "menu")
                 s.m_menuKind = kMenuPlain;
             else if (root == "menuRoot" || root == "menuItem")
                 s.m_menuKind = kMenuExtended;
             else
                 s.m_menuKind = kMenuNone;
             if (s.m_menuKind != kMenuNone)
                 s.m_menuResource = resource;
             return S_FALSE;
         }},
        {L"deficoidx", [](S& s, V v, bool) { return ParseIntAttr(v, s.m_iconIndex, S_FALSE); }},
        {L"startframe", [](S& s, V v, bool) { return ParseIntAttr(v, s.m_startFrame, S_FALSE); }},
        {L"duration", [](S& s, V v, bool) { return ParseIntAttr(v, s.m_frameTime, S_FALSE); }},
    };
    return table;
}

HRESULT SShellNotifyIcon::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr : SWindow::OnAttribute(name, value, loading);
}

void SShellNotifyIcon::OnInitFinished(pugi::xml_node node) {
    SWindow::OnInitFinished(node);
    // Made once only; a control without a container passes a null host.
    if (!m_msgWnd) {
        const HWND host = GetContainer() ? GetContainer()->GetHostHwnd() : nullptr;
        m_msgWnd = CShellNotifyHwnd2::Create(host, this);
    }
    if (m_iconIndex < 0 || m_iconIndex >= static_cast<int>(m_icons.size()))
        m_iconIndex = 0;
    // With no icons, the name "ICON_LOGO:16" splits by the size rule into ICON:ICON_LOGO scaled to
    // 16 x 16. Otherwise the index was brought into range above.
    m_shownIcon =
        m_icons.empty() ? LoadIconResource(L"ICON_LOGO:" + std::to_wstring(kDefaultIconSize)) : m_icons[m_iconIndex];
    AddIcon();
}

bool SShellNotifyIcon::AddIcon() {
    // Marked added only when a message window exists, since the tray needs its handle. This flag
    // is what lets later tip and frame changes reach the tray.
    m_iconAdded = m_msgWnd != nullptr;
    return Modify();
}

bool SShellNotifyIcon::Modify() {
    IKitBackend* backend = GetThreadBackend();
    if (!backend || !m_msgWnd)
        return false;
    // Adding and changing are the same call, sending id 100, the callback message and the current
    // tip and image each time.
    return backend->SetTrayIcon(kIconId, m_msgWnd->GetHwnd(), CShellNotifyHwnd2::kCallbackMsg, m_tip, m_shownIcon);
}

void SShellNotifyIcon::ShowFrame(int index) {
    // "ico" may be set again with fewer icons than the index or the start frame counts.
    if (index < 0 || index >= static_cast<int>(m_icons.size()))
        return;
    m_shownIcon = m_icons[index];
    // Before AddIcon only the stored image changes; AddIcon sends it.
    if (m_iconAdded)
        Modify();
}

void SShellNotifyIcon::SetTip(const std::wstring& tip) { SetAttribute(L"tip", tip); }

void SShellNotifyIcon::SetIconIndex(int index) {
    if (index < 0 || index >= static_cast<int>(m_icons.size()))
        return;
    m_iconIndex = index;
    // While animating the index is only stored, and StopAnimation shows it.
    if (!m_animating)
        ShowFrame(index);
}

void SShellNotifyIcon::StartAnimation() {
    // At least two icons from the start frame on are needed. With the default start frame 1 that
    // means three icons, which then play 1, 2, 1, 2.
    if (!m_msgWnd || m_startFrame < 0 || static_cast<int>(m_icons.size()) <= m_startFrame + 1)
        return;
    IKitBackend* backend = GetThreadBackend();
    if (!backend)
        return;
    m_currentFrame = m_startFrame;
    backend->SetTimer(m_msgWnd->GetHwnd(), CShellNotifyHwnd2::kAnimationTimerId, static_cast<UINT>(m_frameTime));
    m_animating = true;
}

void SShellNotifyIcon::StopAnimation() {
    // The counter restarts at 0 whether or not an animation ran.
    m_currentFrame = 0;
    if (m_animating) {
        m_animating = false;
        if (IKitBackend* backend = GetThreadBackend(); backend && m_msgWnd)
            backend->KillTimer(m_msgWnd->GetHwnd(), CShellNotifyHwnd2::kAnimationTimerId);
    }
    if (!m_icons.empty())
        ShowFrame(m_iconIndex);
}

void SShellNotifyIcon::NextFrame() {
    if (m_icons.empty())
        return;
    // Wraps past the last icon back to the start frame: with three icons and start frame 1, frame
    // 2 is followed by frame 1.
    if (m_currentFrame < 0 || m_currentFrame >= static_cast<int>(m_icons.size()))
        m_currentFrame = m_startFrame;
    ShowFrame(m_currentFrame);
    ++m_currentFrame;
}

std::unique_ptr<SMenu> SShellNotifyIcon::BuildMenu() const {
    if (m_menuKind == kMenuNone)
        return {};
    std::unique_ptr<SMenu> menu = m_menuKind == kMenuPlain ? std::make_unique<SMenu>() : std::make_unique<SMenuEx>();
    if (!menu->LoadMenu(m_menuResource))
        return {};
    if (m_menuKind == kMenuExtended) {
        // These are appended after the resource's own items: hide or show, depending on whether
        // the main window is visible now, then exit. When no main host is found, only exit is
        // added.
        if (SHostWnd* main = SHostWnd::FromHwnd(CDlgStackMgr::Instance()->GetMainWnd())) {
            const bool visible = main->IsWindowVisible();
            menu->InsertMenu(static_cast<UINT>(menu->GetMenuItemCount()), MF_BYPOSITION | MF_STRING,
                             visible ? kCmdHideMain : kCmdShowMain, visible ? L"隐藏主窗口" : L"打开主界面");
        }
        menu->InsertMenu(static_cast<UINT>(menu->GetMenuItemCount()), MF_BYPOSITION | MF_STRING, kCmdExit, L"退出程序");
    }
    return menu;
}

void SShellNotifyIcon::ShowMenu() {
    if (!m_msgWnd)
        return;
    std::unique_ptr<SMenu> menu = BuildMenu();
    if (!menu)
        return;
    // The tray's callback carries no pointer position and the back ends
    // report none: the menu opens at the work area's far corner, where trays
    // sit, and is moved inside the work area by the menu itself.
    IKitBackend* backend = GetThreadBackend();
    // Without a back end the rect is empty and the menu opens at 0, 0.
    const CRect area = backend ? backend->GetWorkArea(CDlgStackMgr::Instance()->GetMainWnd()) : CRect();
    menu->TrackPopupMenu(TPM_LEFTALIGN, area.right, area.bottom, m_msgWnd->GetHwnd(), 100);
}

void SShellNotifyIcon::OnFinalRelease() {
    if (m_msgWnd) {
        // The icon is removed before the window it reports to is closed.
        if (IKitBackend* backend = GetThreadBackend())
            backend->RemoveTrayIcon(kIconId);
        m_msgWnd->Detach();
        // Closed at once rather than posted: a release during the program's
        // end finds no loop left to close it.
        ::SendMessageW(m_msgWnd->GetHwnd(), WM_CLOSE, 0, 0);
        // Cleared so the destructor finds nothing left to detach; the window deletes itself once
        // closed.
        m_msgWnd = nullptr;
    }
    m_icons.clear();
    m_shownIcon.reset();
    SWindow::OnFinalRelease();
}

}  // namespace SOUI
