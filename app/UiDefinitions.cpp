/*
 * Creates the loaders for the global UI definitions, runs them in a fixed order, and later drops
 * them again.
 */
#include "app/UiDefinitions.h"

#include "resources/UiResIndex.h"

namespace SOUI {

bool LoadUiDefinitions(SUiDefinitions& holder, const std::filesystem::path& module, std::wstring_view themeName) {
    using Kind = SSouiResourceLoader::Kind;
    // Each call makes new loaders; any loaders the holder had before are released when their
    // shared pointers are replaced.
    holder.skin = std::make_shared<SSouiResourceLoader>(Kind::Skin);
    holder.style = std::make_shared<SSouiResourceLoader>(Kind::Style);
    holder.color = std::make_shared<SSouiResourceLoader>(Kind::Color);
    holder.themeStyle = std::make_shared<SSouiResourceLoader>(Kind::ThemeStyle);
    constexpr int kFolder = SSouiResourceLoader::kProviderFolder;
    bool ok = holder.skin->LoadResource(module, UIRES.UIDEFGLOBAL.global_skin, kFolder);
    // The load sits to the left of &&, so it runs even after an earlier load failed; ok only
    // records whether every load succeeded.
    ok = holder.style->LoadResource(module, UIRES.UIDEFGLOBAL.global_style, kFolder) && ok;
    ok = holder.color->LoadResource(module, UIRES.UIDEFGLOBAL.global_color, kFolder) && ok;
    ok = holder.themeStyle->LoadResource(module, UIRES.UIDEFGLOBAL.global_theme_style, kFolder) && ok;
    return ok;
}

void ReleaseUiDefinitions(SUiDefinitions& holder) {
    holder.skin.reset();
    holder.style.reset();
    // This member is never set by LoadUiDefinitions, and resetting an empty shared_ptr does
    // nothing.
    holder.string.reset();
    holder.color.reset();
    holder.themeStyle.reset();
}

}  // namespace SOUI
