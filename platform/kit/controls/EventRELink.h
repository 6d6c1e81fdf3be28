#pragma once

#include "platform/kit/SEventArgs.h"

namespace SOUI {

inline constexpr int EN_LINK = 0x070B;

// A left press on text formatted as a link ([linkStart, linkEnd), the run
// under the pointer), when the event mask holds ENM_LINK.
struct EventRELink : EventRENotify {
    explicit EventRELink(SWindow* sender) : EventRENotify(sender) { iNotify = EN_LINK; }
    int linkStart = 0;
    int linkEnd = 0;
};

}  // namespace SOUI
