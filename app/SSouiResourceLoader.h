#pragma once

#include <filesystem>
#include <string_view>

#include "platform/kit/SAutoRefPtr.h"
#include "platform/kit/SResProviderFolder.h"

namespace SOUI {

// Loads one global UI definition (TYPE:NAME) from the program's resources
// into the kit's pools, by the loader's kind: a "style" root initialises the
// global style pool, a "themeStyle" root gives it the current theme's
// classes, a "skin" root fills the skin pool, a "color" or "string" root the
// named colours or strings.
//
// On its first load the loader makes a resource provider of the asked type
// (only the folder provider exists here) and adds it to the application's
// providers; every load lists the folder again. A name that is not TYPE:NAME,
// a missing or malformed resource, or one whose root is not of the loader's
// kind fails with a debug line and leaves the pools as they were.
// UI thread only; the application object must exist.
class SSouiResourceLoader {
public:
    enum class Kind { Style = 0, ThemeStyle = 1, Skin = 2, Color = 3, String = 4 };
    // Provider types: resources in a folder (TYPE/NAME.ext).
    static constexpr int kProviderFolder = 0;

    explicit SSouiResourceLoader(Kind kind) : m_kind(kind) {}
    SSouiResourceLoader(const SSouiResourceLoader&) = delete;
    SSouiResourceLoader& operator=(const SSouiResourceLoader&) = delete;

    // `module` is the resource folder. True when the resource was found and handed on.
    bool LoadResource(const std::filesystem::path& module, std::wstring_view typeName, int providerType);

    Kind GetKind() const { return m_kind; }
    bool HasProvider() const { return static_cast<bool>(m_provider); }

private:
    Kind m_kind;
    SAutoRefPtr<SResProviderFolder> m_provider;
};

}  // namespace SOUI
