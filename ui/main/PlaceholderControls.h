#pragma once

#include "ui/kit/EventWkeNotify.h"

namespace SOUI {

class SApplication;

// Registers the program's controls that are not written yet under their XML
// names, each as the kit control it builds on, so that every layout of the
// main window builds and every control is found by name:
//   "comboboxEx"   the kit's combo box ("dottedMode", "cusToolTip", "x-offset",
//                  "y-offset", "spacing" kept for later),
//   "iconex"       the kit's icon ("src2" kept for later),
//   "imgex"        the kit's image ("shape", "filter", "url" kept for later),
// The attributes kept for later are taken without effect. Each real control
// replaces its line here when it lands.
// Called once at start-up, after RegisterUiKitControls.
void RegisterPlaceholderControls(SApplication& app);

}  // namespace SOUI
