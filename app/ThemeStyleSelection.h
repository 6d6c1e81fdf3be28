#pragma once

#include <string_view>

namespace pugi {
class xml_node;
}  // namespace pugi

namespace SOUI {

class SStylePool;

// The theme that is current for the whole run; the program never changes it.
inline constexpr std::wstring_view kDefaultThemeName = L"default";

// Applies the style classes of one theme from a "themeStyle" element: the
// first "style" child whose "theme" attribute equals the theme name exactly
// (case counts; a missing attribute is empty) initialises `pool`, or the
// application's global style pool when `pool` is null. Later children for the
// same theme are ignored. Returns -1 for an empty element, else 0 (also when
// no child matched and nothing was loaded). UI thread only.
// FIXME: the theme-style loader of the program's kit extensions, with its
// current theme name, takes this over once both live in one tree.
int SelectThemeStyle(pugi::xml_node element, SStylePool* pool, std::wstring_view themeName);

}  // namespace SOUI
