#pragma once

#include "platform/kit/SEventArgs.h"

namespace SOUI {

class SApplication;

// The web view's notification ("on_wkenotify"): the page reported `code`.
inline constexpr int EVT_WKE_NOTIFY = 32071414;
struct EventWkeNotify : TypedEvent<EVT_WKE_NOTIFY> {
    using TypedEvent::TypedEvent;
    int code = 0;
};

// Registers the program's controls that are not written yet under their XML
// names, each as the kit control it builds on, so that every layout of the
// main window builds and every control is found by name:
//   "comboboxEx"   the kit's combo box ("dottedMode", "cusToolTip", "x-offset",
//                  "y-offset", "spacing" kept for later),
//   "iconex"       the kit's icon ("src2" kept for later),
//   "imgex"        the kit's image ("shape", "filter", "url" kept for later),
//   "wkeWebkit"    a plain window ("url" kept for later; fires no event).
// The attributes kept for later are taken without effect. Each real control
// replaces its line here when it lands. Also names EVT_WKE_NOTIFY.
// Called once at start-up, after RegisterUiKitControls.
void RegisterPlaceholderControls(SApplication& app);

}  // namespace SOUI
