#pragma once

#include "platform/kit/SEventArgs.h"

namespace SOUI {

// "on_wkenotify": a web view's page reported `code`:
//   0 the page asked for a new window (loaded in the same view),
//   1 the page loaded, 2 its load failed, 3 a load began, 4 a load ended,
//   5 the page was drawn again, 6 the page's address changed, 7 the load timed out.
inline constexpr int EVT_WKE_NOTIFY = 32071414;
inline constexpr wchar_t kEventWkeNotifyName[] = L"on_wkenotify";

struct EventWkeNotify : TypedEvent<EVT_WKE_NOTIFY> {
    using TypedEvent::TypedEvent;
    int code = 0;
};

}  // namespace SOUI
