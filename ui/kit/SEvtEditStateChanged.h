#pragma once

#include "platform/kit/SEventArgs.h"

namespace SOUI {

// "on_richedit_edit_end": an "edit2" box started (editing 1) or ended
// (editing 0) an edit.
inline constexpr int EVT_EDIT_STATE_CHANGED = 10000011;

struct SEvtEditStateChanged : TypedEvent<EVT_EDIT_STATE_CHANGED> {
    using TypedEvent::TypedEvent;
    BOOL editing = 0;
};

}  // namespace SOUI
