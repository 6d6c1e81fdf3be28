#pragma once

#include <vector>

#include "platform/kit/ISwndContainer.h"
#include "platform/kit/SAutoRefPtr.h"
#include "platform/kit/SStylePool.h"

namespace pugi {
class xml_node;
}  // namespace pugi

namespace SOUI {

class IToolTip;
class IToolTipFactory;
class SHostWnd;
class SWindow;

// What the program's window bases (SDlgBaseWnd, SDlgBase) add to a kit host,
// kept once for both:
// - listener windows, offered WM_COPYDATA, WM_COMMAND, WM_TIMER and every
//   message at or above WM_USER before the host's own handling; the first
//   listener that handles a message stops the offer. Listeners are held by
//   handle, so a listener destroyed meanwhile is skipped;
// - the theme styles of the host's layout in a pool of its own, kept on the
//   application's style-pool stack while it holds classes;
// - the program's tooltips in place of the kit's, made by the factory set
//   with SetToolTipFactory (without one the kit's tooltip stays);
// - the minimum-size rule on a display change.
// UI thread only.
class CDlgBaseServices {
public:
    CDlgBaseServices();
    ~CDlgBaseServices();
    CDlgBaseServices(const CDlgBaseServices&) = delete;
    CDlgBaseServices& operator=(const CDlgBaseServices&) = delete;

    // ---- listeners ----
    void AddListener(SWindow* window);
    void RemoveListener(SWindow* window);
    bool HasNoListeners() const { return m_listeners.empty(); }
    // Sends the message to each listener in order until one handles it.
    void BroadcastToListeners(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled);
    // Whether the message is one the listeners are offered.
    static bool IsOfferedToListeners(UINT msg);
    // Offers an offered message to the listeners; 1 (result 0) when one handled it.
    BOOL OfferToListeners(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // ---- theme styles ----
    // Reloads the own pool from the layout root's "themeStyle" child.
    void LoadThemeStyles(const pugi::xml_node& root);
    SStylePool* GetThemeStyles() const { return m_styles.get(); }

    // ---- tooltips ----
    void SetToolTipFlag(bool on) { m_toolTipFlag = on; }
    bool GetToolTipFlag() const { return m_toolTipFlag; }
    // After the kit built the host: the program's tooltip replaces the kit's.
    void OnHostCreated(SHostWnd& host);
    // Before the kit's own destroy processing.
    void OnHostDestroying(SHostWnd& host);
    // The host's tooltip when it is the program's, else null.
    IToolTip* GetMgrTooltip(const SHostWnd& host) const;
    // The factory of the program's tooltips (not owned; null: keep the kit's).
    static void SetToolTipFactory(IToolTipFactory* factory);

    // ---- display changes ----
    // lParam: the new screen width in the low word, the height in the high word.
    static void ApplyMinSizeRule(SHostWnd& host, LPARAM lParam);

private:
    void ReleaseStyles();

    std::vector<SWND> m_listeners;
    SAutoRefPtr<SStylePool> m_styles;
    bool m_stylesPushed = false;
    bool m_toolTipFlag = true;
    IToolTip* m_mgrToolTip = nullptr;  // the program's tooltip while the host has it
};

}  // namespace SOUI
