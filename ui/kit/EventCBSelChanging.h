#pragma once

#include "platform/kit/SEventArgs.h"

namespace SOUI {

// "on_combobox_sel_changing": the user picked a row in a "comboboxEx"'s
// drop-down (the row already selected too); never fired for a selection
// made by code.
inline constexpr int EVT_CB_SELCHANGING = 10001010;

struct EventCBSelChanging : TypedEvent<EVT_CB_SELCHANGING> {
    using TypedEvent::TypedEvent;
    int prevSel = -1;
    int newSel = -1;
};

}  // namespace SOUI
