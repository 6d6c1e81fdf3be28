#pragma once

#include <string>

#include "platform/kit/IMessageFilter.h"
#include "platform/kit/ISwndContainer.h"
#include "platform/kit/render/CRect.h"

// Tooltips of a host: the host tells its tooltip which control the pointer
// is over (UpdateTip) and relays the input it sees (the tooltip is a message
// filter of the host's loop). The application's factory makes and destroys
// them, so a program can put its own tooltip in place of the kit's.
namespace SOUI {

struct TIPID {
    SWND swnd = 0;
    UINT cookie = 0;
    friend bool operator==(const TIPID&, const TIPID&) = default;
};

class IToolTip : public IMessageFilter {
public:
    // The tip for the control at `rect` (host client pixels) at `scale`; an
    // empty text hides it.
    virtual void UpdateTip(const TIPID& id, const CRect& rect, const std::wstring& text, int scale) = 0;
    virtual void ClearTip() = 0;
    virtual void RelayEvent(const MSG* msg) = 0;
    BOOL PreTranslateMessage(MSG* msg) override {
        RelayEvent(msg);
        return 0;
    }
};

class IToolTipFactory {
public:
    virtual ~IToolTipFactory() = default;
    virtual IToolTip* CreateToolTip(HWND owner) = 0;
    virtual void DestroyToolTip(IToolTip* tip) = 0;
};

}  // namespace SOUI
