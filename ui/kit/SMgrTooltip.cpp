/*
 * Routes one host's tooltip calls to per-control tooltip windows, kept in a map keyed by control
 * handle. Key 0 holds the default tooltip made in the constructor. UpdateTip goes to one entry,
 * while PreTranslateMessage, ClearTip and RelayEvent go to every entry in handle order.
 */
#include "ui/kit/SMgrTooltip.h"

#include "platform/kit/SWindow.h"
#include "ui/kit/STooltipCmn.h"

namespace SOUI {

SMgrTooltip::SMgrTooltip(HWND owner) : m_default(std::make_unique<STooltipCmn>(owner)) {
    m_default->CreateTipWindow();
    // Key 0 is what UpdateTip falls back on. SetTip and RemoveTip never erase it, though SetTip
    // with handle 0 and a tooltip replaces it.
    m_tips[0] = m_default.get();
}

SMgrTooltip::~SMgrTooltip() {
    // The map is emptied before the default window is destroyed, so no entry points at it
    // afterwards.
    m_tips.clear();
    m_default->DestroyWindow();
}

BOOL SMgrTooltip::PreTranslateMessage(MSG* msg) {
    for (const auto& [swnd, tip] : m_tips)
        if (tip->PreTranslateMessage(msg))
            return 1;
    return 0;
}

void SMgrTooltip::UpdateTip(const TIPID& id, const CRect& rect, const std::wstring& text, int scale) {
    auto it = m_tips.find(id.swnd);
    IToolTip* tip = it != m_tips.end() ? it->second : m_tips[0];
    tip->UpdateTip(id, rect, text, scale);
}

void SMgrTooltip::ClearTip() {
    for (const auto& [swnd, tip] : m_tips)
        tip->ClearTip();
}

void SMgrTooltip::RelayEvent(const MSG* msg) {
    for (const auto& [swnd, tip] : m_tips)
        tip->RelayEvent(msg);
}

IToolTip* SMgrTooltip::SetTip(SWND swnd, IToolTip* tip) {
    if (swnd == 0 && !tip)
        return m_tips[0];  // the default tooltip stays
    // operator[] inserts a null slot for an unknown handle. Clearing a handle that was never set
    // therefore returns null, and the erase below leaves the map as it was.
    IToolTip*& slot = m_tips[swnd];
    IToolTip* old = slot;
    slot = tip;
    if (!tip)
        m_tips.erase(swnd);
    return old;
}

void SMgrTooltip::RemoveTip(SWND swnd) {
    if (swnd != 0)
        m_tips.erase(swnd);
}

void SMgrTooltip::BindTip(SWindow* window, IToolTip* tip, bool recursive) {
    if (!window || !tip)
        return;
    // An earlier mapping of the window is overwritten without being returned, unlike SetTip.
    m_tips[window->GetSwnd()] = tip;
    if (!recursive)
        return;
    for (size_t i = 0; i < window->GetChildrenCount(); ++i)
        BindTip(window->GetChild(i), tip, true);
}

IToolTip* CMgrTooltipFactory::CreateToolTip(HWND owner) { return new SMgrTooltip(owner); }

void CMgrTooltipFactory::DestroyToolTip(IToolTip* tip) { delete tip; }

}  // namespace SOUI
