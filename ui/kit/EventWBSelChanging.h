#pragma once

#include "platform/kit/SEventArgs.h"

namespace SOUI {

inline constexpr int EVT_WB_SELCHANGING = 10001234;
inline constexpr wchar_t kEventWBSelChangingName[] = L"on_switch_select_change";

// A switch changed its state: the new state.
struct EventWBSelChanging : TypedEvent<EVT_WB_SELCHANGING> {
    using TypedEvent::TypedEvent;
    bool newState = false;
};

}  // namespace SOUI
