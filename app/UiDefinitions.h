#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "app/SSouiResourceLoader.h"

namespace SOUI {

// The loaders of the global UI definitions, kept for the whole run.
struct SUiDefinitions {
    std::shared_ptr<SSouiResourceLoader> skin;
    std::shared_ptr<SSouiResourceLoader> style;
    std::shared_ptr<SSouiResourceLoader> themeStyle;
    std::shared_ptr<SSouiResourceLoader> string;  // never made: no global string table exists
    std::shared_ptr<SSouiResourceLoader> color;
};

// Makes the skin, style, colour and theme-style loaders and loads the global
// skins, styles, colours and theme styles from the resource folder `module`,
// in that order. The theme applied is the current one; `themeName` is kept
// for the callers' sake and not consulted. True when all four loaded (start-up
// goes on either way). UI thread only.
bool LoadUiDefinitions(SUiDefinitions& holder, const std::filesystem::path& module, std::wstring_view themeName);
// Drops the loaders (the pools keep what they loaded).
void ReleaseUiDefinitions(SUiDefinitions& holder);

}  // namespace SOUI
