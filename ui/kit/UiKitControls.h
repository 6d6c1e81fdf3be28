#pragma once

namespace SOUI {

class SApplication;

// Registers the program's own controls with the kit under their XML names
// ("captionex", "part", "edit2", "chatedit", "shellnotifyicon", "starsrating", "switchcontrol",
// "listboxEx", "comboboxEx", "iconex", "editex") and the program's tooltips.
// Called once at start-up, after the application object exists and before any layout that
// uses them is loaded.
void RegisterUiKitControls(SApplication& app);

}  // namespace SOUI
