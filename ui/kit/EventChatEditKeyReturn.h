#pragma once

#include "platform/kit/SEventArgs.h"

namespace SOUI {

// "on_chatedit_key_return": Enter was pressed in a "chatedit"; a handler
// that sets cancel takes the key (the box does not see it).
inline constexpr int EVT_CHATEDIT_KEYRETURN = 10000500;

struct EventChatEditKeyReturn : TypedEvent<EVT_CHATEDIT_KEYRETURN> {
    using TypedEvent::TypedEvent;
    bool cancel = false;
};

}  // namespace SOUI
