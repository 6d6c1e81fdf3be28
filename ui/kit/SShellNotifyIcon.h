#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/kit/SWindow.h"
#include "platform/kit/render/CKitBitmap.h"

namespace SOUI {

class CShellNotifyHwnd2;
class SMenu;

// "shellnotifyicon": an invisible control that keeps an icon in the
// desktop's tray while the layout holding it lives. A click on the icon
// brings the main window to the front; a right click opens the menu named
// by "menu", whose choice reaches the layout's host as WM_COMMAND (the
// extended menu gets 41 "隐藏主窗口" or 42 "打开主界面", and 43 "退出程序").
// The icon goes through the thread's back end (IKitBackend::SetTrayIcon);
// without a tray there is no icon and no error.
//
// Attributes: "ico" (icon resources "NAME[:size]" separated by ";", each
// read as ICON:NAME, scaled to size x size when a size is given), "tip"
// (cut to 127 characters), "menu" (a menu resource), "deficoidx",
// "startframe", "duration" (ms).
//
// The message window (CShellNotifyHwnd2) is made when the control is built
// from its layout; the final release removes the icon and closes it.
// UI thread only.
class SShellNotifyIcon : public SWindow {
    SOUI_CLASS_NAME(SShellNotifyIcon, SWindow, L"shellnotifyicon")

public:
    // The attributes it takes itself, searched before its base class's.
    static const SAttrTable<SShellNotifyIcon>& GetAttributeTable();
    static constexpr UINT kIconId = 100;
    static constexpr size_t kMaxTipLength = 127;
    static constexpr int kDefaultIconSize = 16;
    static constexpr UINT kCmdHideMain = 41;
    static constexpr UINT kCmdShowMain = 42;
    static constexpr UINT kCmdExit = 43;
    enum MenuKind { kMenuPlain = 0, kMenuExtended = 1, kMenuNone = 2 };

    SShellNotifyIcon();
    ~SShellNotifyIcon() override;

    void SetTip(const std::wstring& tip);
    void SetIconIndex(int index);
    void StartAnimation();
    void StopAnimation();
    // The animation timer's step: shows the current frame and moves on.
    void NextFrame();
    // The menu of the right click, at the pointer, owned by the message window.
    void ShowMenu();
    // The menu ShowMenu would show (items added for the extended kind); null
    // for kind 2 or when the resource cannot be loaded.
    std::unique_ptr<SMenu> BuildMenu() const;
    // Offers the icon to the tray (again); true when the tray took it.
    bool AddIcon();

    int GetMenuKind() const { return m_menuKind; }
    const std::wstring& GetTip() const { return m_tip; }
    int GetIconIndex() const { return m_iconIndex; }
    int GetCurrentFrame() const { return m_currentFrame; }
    bool IsAnimating() const { return m_animating; }
    size_t GetIconCount() const { return m_icons.size(); }
    // The image offered to the tray now (null before the icon was made).
    BitmapPtr GetShownIcon() const { return m_shownIcon; }
    HWND GetMessageHwnd() const;

protected:
    HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) override;
    void OnInitFinished(pugi::xml_node node) override;
    void OnPaint(CRenderTarget* rt) override {}
    void OnFinalRelease() override;

private:
    // Shows frame `index` through the tray; nothing for an index out of range.
    void ShowFrame(int index);
    bool Modify();
    static BitmapPtr LoadIconResource(const std::wstring& name);

    std::vector<BitmapPtr> m_icons;
    std::wstring m_tip;
    std::wstring m_menuResource;
    int m_menuKind = kMenuNone;
    BitmapPtr m_shownIcon;
    bool m_iconAdded = false;
    CShellNotifyHwnd2* m_msgWnd = nullptr;  // deletes itself once closed
    int m_iconIndex = 0;
    int m_currentFrame = 0;
    int m_startFrame = 1;
    int m_frameTime = 200;  // ms
    bool m_animating = false;
};

}  // namespace SOUI
