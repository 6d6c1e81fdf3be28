#pragma once

#include "platform/kit/SEventArgs.h"

namespace SOUI {

inline constexpr int EVT_LISTHOR_MOUSE_LEAVE = 10021142;
inline constexpr wchar_t kEventListHorMouseLeaveName[] = L"on_listhor_mouse_leave";

// The mouse left a horizontal list view (and every item in it).
using EventListHorMouseLeave = TypedEvent<EVT_LISTHOR_MOUSE_LEAVE>;

}  // namespace SOUI
