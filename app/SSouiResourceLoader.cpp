/*
 * Loads one kind of global resource (style, theme style, skin, named colours or named strings)
 * from an XML resource into the running application. LoadResource registers a folder resource
 * provider with the application on first use and points it at the module's folder. It then fetches
 * the XML by a TYPE:NAME name, checks that the root element matches the loader's kind, and hands
 * that root to the matching pool. The provider is kept in m_provider and reused by later calls.
 */
#include "app/SSouiResourceLoader.h"

#include <string>

#include <pugixml.hpp>

#include "ui/kit/ThemeStyle.h"
#include "platform/kit/SApplication.h"
#include "platform/kit/SKitLog.h"
#include "platform/win/UnicodeCodec.h"

namespace SOUI {
namespace {

// The root element each kind expects. The empty text after the switch is reached only for a value
// outside the enumeration.
const char* RootElementOf(SSouiResourceLoader::Kind kind) {
    switch (kind) {
    case SSouiResourceLoader::Kind::Style:
        return "style";
    case SSouiResourceLoader::Kind::ThemeStyle:
        return "themeStyle";
    case SSouiResourceLoader::Kind::Skin:
        return "skin";
    case SSouiResourceLoader::Kind::Color:
        return "color";
    case SSouiResourceLoader::Kind::String:
        return "string";
    }
    return "";
}

}  // namespace

bool SSouiResourceLoader::LoadResource(const std::filesystem::path& module, std::wstring_view typeName,
                                       int providerType) {
    SApplication* app = SApplication::getSingletonPtr();
    if (!app)
        return false;
    if (!m_provider) {
        // The provider type is checked only while no provider exists; once one is made, later
        // calls reuse the folder provider whatever type they pass.
        if (providerType != kProviderFolder) {
            KitLog(L"unknown resource provider type " + std::to_wstring(providerType));
            return false;
        }
        m_provider = SAutoRefPtr<SResProviderFolder>::Adopt(new SResProviderFolder());
        app->AddResProvider(m_provider);
    }
    // A folder that cannot be listed is only logged, and the load goes on with whatever the
    // provider holds.
    if (!m_provider->Init(module))
        KitLog(L"resource folder not listed: " + module.wstring());

    // A name not in the TYPE:NAME form is refused before any XML is read.
    const std::optional<std::pair<std::wstring, std::wstring>> name = SApplication::SplitResName(typeName);
    if (!name) {
        KitLog(L"resource name is not TYPE:NAME: " + std::wstring(typeName));
        return false;
    }
    pugi::xml_document doc;
    if (!app->LoadXmlDocument(doc, name->first, name->second))
        return false;
    // A document of another kind would be handed on as nothing: refuse it instead.
    pugi::xml_node root = doc.child(RootElementOf(m_kind));
    if (!root) {
        KitLog(L"resource " + std::wstring(typeName) + L" has no root element " +
               platform::Utf8ToWide(RootElementOf(m_kind)));
        return false;
    }
    // Each kind goes to its own pool; the theme style is loaded through LoadThemeStyle with a null
    // second argument.
    switch (m_kind) {
    case Kind::Style:
        app->GetGlobalStylePool().Init(root);
        break;
    case Kind::ThemeStyle:
        LoadThemeStyle(root, nullptr);
        break;
    case Kind::Skin:
        app->GetSkinPool().LoadSkins(root);
        break;
    case Kind::Color:
        app->GetNamedColors().Init(root);
        break;
    case Kind::String:
        app->GetNamedStrings().Init(root);
        break;
    }
    return true;
}

}  // namespace SOUI
