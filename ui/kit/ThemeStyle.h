#pragma once

#include <string>

namespace pugi {
class xml_node;
}  // namespace pugi

// Visual themes of the layouts. A "themeStyle" element holds one "style"
// child per theme (attribute "theme"), each with the kit's style classes; the
// child of the current theme is the one applied. The current theme is
// "default" from program start. UI thread only.
namespace SOUI {

class SStylePool;

std::wstring GetCurrentThemeName();
void SetCurrentThemeName(const std::wstring& name);

// Fills `pool` (the application's global style pool when null) from the first
// "style" child whose "theme" equals the current theme name exactly (case
// counts). -1 for a missing or empty element, else 0, also when no child
// matched and nothing was loaded.
int LoadThemeStyle(const pugi::xml_node& element, SStylePool* pool);

}  // namespace SOUI
