/*
 * Picks the style element of one theme from a themeStyle node and hands it to a style pool, using
 * the application's global pool when none is given.
 */
#include "app/ThemeStyleSelection.h"

#include <cstring>

#include <pugixml.hpp>

#include "platform/kit/SApplication.h"
#include "platform/kit/SStylePool.h"
#include "platform/win/UnicodeCodec.h"

namespace SOUI {

int SelectThemeStyle(pugi::xml_node element, SStylePool* pool, std::wstring_view themeName) {
    if (!element)
        return -1;
    // Converted once to UTF-8, so each child's theme attribute, a narrow pugixml string, can be
    // compared to it directly.
    const std::string theme = platform::WideToUtf8(themeName);
    for (pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_element || std::strcmp(child.name(), "style") != 0)
            continue;
        if (theme != child.attribute("theme").value())
            continue;
        if (pool) {
            pool->Init(child);
        } else if (SApplication* app = SApplication::getSingletonPtr()) {
            app->GetGlobalStylePool().Init(child);
        }
        break;
    }
    return 0;
}

}  // namespace SOUI
