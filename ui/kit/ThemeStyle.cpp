/*
 * Keeps the current theme name in a function-local static and applies the matching "style" child
 * of a themeStyle element to a style pool.
 */
#include "ui/kit/ThemeStyle.h"

#include <pugixml.hpp>

#include "platform/kit/SApplication.h"
#include "platform/kit/SStylePool.h"
#include "platform/win/UnicodeCodec.h"

namespace SOUI {
namespace {

std::wstring& CurrentTheme() {
    static std::wstring theme = L"default";
    return theme;
}

}  // namespace

std::wstring GetCurrentThemeName() { return CurrentTheme(); }

void SetCurrentThemeName(const std::wstring& name) { CurrentTheme() = name; }

int LoadThemeStyle(const pugi::xml_node& element, SStylePool* pool) {
    if (!element || !element.first_child())
        return -1;
    const std::string theme = platform::WideToUtf8(GetCurrentThemeName());
    for (pugi::xml_node style : element.children("style")) {
        // Compared as UTF-8 text, character for character.
        if (theme != style.attribute("theme").value())
            continue;
        if (pool) {
            pool->Init(style);
        } else if (SApplication* app = SApplication::getSingletonPtr()) {
            // With no pool and no application object, the matching child is skipped and 0 is still
            // returned.
            app->GetGlobalStylePool().Init(style);
        }
        // Only the first matching child is applied; later children for the same theme are ignored.
        break;
    }
    return 0;
}

}  // namespace SOUI
