#pragma once

#include <map>
#include <memory>

#include "platform/kit/IToolTip.h"

namespace SOUI {

class STooltipCmn;
class SWindow;

// The program's tooltip in place of the kit's, one per host that installs
// it: dispatches the kit's tooltip calls to tooltip windows by control.
// Every control without a tooltip of its own (in the program, all of them)
// goes to the default STooltipCmn (key 0), which the manager makes, owns and
// destroys. Tooltips set with SetTip or BindTip stay their caller's.
// UI thread only.
class SMgrTooltip : public IToolTip {
public:
    // `owner`: the host whose mouse messages the tooltips follow.
    explicit SMgrTooltip(HWND owner);
    ~SMgrTooltip() override;
    SMgrTooltip(const SMgrTooltip&) = delete;
    SMgrTooltip& operator=(const SMgrTooltip&) = delete;

    // Offered to every tooltip in order of handle; the first true wins.
    BOOL PreTranslateMessage(MSG* msg) override;
    // To the control's tooltip, else the default one.
    void UpdateTip(const TIPID& id, const CRect& rect, const std::wstring& text, int scale) override;
    // To every tooltip.
    void ClearTip() override;
    void RelayEvent(const MSG* msg) override;

    // Maps the control to a tooltip; answers the one it replaced (or null).
    IToolTip* SetTip(SWND swnd, IToolTip* tip);
    void RemoveTip(SWND swnd);
    // Maps the window and, when recursive, all its descendants.
    void BindTip(SWindow* window, IToolTip* tip, bool recursive);

    STooltipCmn* GetDefaultTip() const { return m_default.get(); }

private:
    std::unique_ptr<STooltipCmn> m_default;
    std::map<SWND, IToolTip*> m_tips;  // 0: the default tooltip
};

// Makes an SMgrTooltip for each host that asks (the window bases' tooltip
// swap; see CDlgBaseServices::SetToolTipFactory).
class CMgrTooltipFactory : public IToolTipFactory {
public:
    IToolTip* CreateToolTip(HWND owner) override;
    void DestroyToolTip(IToolTip* tip) override;
};

}  // namespace SOUI
