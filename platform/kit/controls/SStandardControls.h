#pragma once

namespace SOUI {

class SObjectFactory;

// Registers the kit's standard controls under their XML names ("text",
// "link", "button", "imgbtn", "check", "radio", "progress", "sliderbar",
// "img", "icon", ...). A name already registered keeps its first class.
void RegisterStandardControls(SObjectFactory& factory);

}  // namespace SOUI
