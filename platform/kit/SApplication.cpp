/*
 * Holds the process's single application object, reached through the file-local g_app pointer that
 * the constructor sets and the destructor clears. Resource lookups walk the providers from the one
 * added last, so a later provider overrides an earlier one for the same TYPE:NAME; XML documents
 * and images are loaded through that walk. LoadXmlDocument rejects text that does not parse, has
 * no root element or nests too deeply, and LoadUiDefinition feeds the sections of a UI definition
 * into the font, string, colour, skin, style and per-class default stores. Style lookup searches
 * the pushed pools from the top before falling back to the global pool.
 */
#include "platform/kit/SApplication.h"

#include <algorithm>
#include <cassert>

#include <pugixml.hpp>

#include "platform/kit/IKitBackend.h"
#include "platform/kit/SKitLog.h"
#include "platform/kit/SMessageLoop.h"
#include "platform/kit/SSkinColorRect.h"
#include "platform/kit/SSkinImgFrame.h"
#include "platform/kit/SSkinMenuItem.h"
#include "platform/kit/SSkinScrollbar.h"
#include "platform/kit/SSkinShadow.h"
#include "platform/kit/SWindow.h"
#include "platform/kit/XmlNesting.h"
#include "platform/kit/controls/SStandardControls.h"
#include "platform/kit/render/CImageDecoder.h"
#include "platform/win/UnicodeCodec.h"

namespace SOUI {
namespace {

// The one live application, or null when none exists; getSingletonPtr answers it.
SApplication* g_app = nullptr;

// "div" is a plain window in layouts.
class SDiv : public SWindow {
    // Registered under "div" with nothing beyond what SWindow does.
    SOUI_CLASS_NAME(SDiv, SWindow, L"div")
};

}  // namespace

SApplication::SApplication(IKitBackend* backend, std::wstring hostClassName)
    : m_backend(backend),
      m_hostClassName(std::move(hostClassName)),
      m_globalStyles(SAutoRefPtr<SStylePool>::Adopt(new SStylePool())),
      m_mainLoop(std::make_unique<SMessageLoop>()) {
    // The assert checks only debug builds; the pointer is set unconditionally.
    assert(!g_app && "one application object per process");
    g_app = this;
    // A null back end is not installed; the caller may install one later.
    if (m_backend)
        SetThreadBackend(m_backend);
    RegisterSystemClasses();
}

SApplication::~SApplication() {
    // Skins, styles and providers are released here, before the remaining members are destroyed in
    // reverse declaration order.
    m_skins.Clear();
    m_styleStack.clear();
    m_providers.clear();
    // Cleared only while it still names this object.
    if (g_app == this)
        g_app = nullptr;
}

SApplication* SApplication::getSingletonPtr() { return g_app; }

void SApplication::RegisterSystemClasses() {
    m_factory.RegisterWindowClass<SWindow>();
    m_factory.RegisterWindowClass<SDiv>();
    m_factory.RegisterSkinClass<SSkinImgList>();
    m_factory.RegisterSkinClass<SSkinImgFrame>();
    m_factory.RegisterSkinClass<SSkinColorRect>();
    m_factory.RegisterSkinClass<SSkinShadow>();
    m_factory.RegisterSkinClass<SSkinScrollbar>();
    m_factory.RegisterSkinClass<SSkinMenuItem>();
    RegisterStandardControls(m_factory);
}

// ---- resources ----

bool SApplication::AddResProvider(SAutoRefPtr<IResProvider> provider, std::wstring_view uidef) {
    // A null provider is refused and the list is left unchanged.
    if (!provider)
        return false;
    m_providers.push_back(provider);
    // The provider stays added even when the UI definition then fails to load; the result reports
    // only that load.
    if (uidef.empty())
        return true;
    std::optional<std::pair<std::wstring, std::wstring>> name = SplitResName(uidef);
    pugi::xml_document doc;
    if (!name || !LoadXmlDocument(doc, name->first, name->second))
        return false;
    return LoadUiDefinition(doc.document_element());
}

bool SApplication::RemoveResProvider(IResProvider* provider) {
    // Matches by pointer and removes the first match from the front.
    auto it = std::find_if(m_providers.begin(), m_providers.end(), [&](const auto& p) { return p.get() == provider; });
    if (it == m_providers.end())
        return false;
    m_providers.erase(it);
    return true;
}

// "LAYOUT:main" gives ("LAYOUT", "main"); "a:b:c", ":x" and "x:" give nothing.
std::optional<std::pair<std::wstring, std::wstring>> SApplication::SplitResName(std::wstring_view typeName) {
    const size_t colon = typeName.find(L':');
    if (colon == std::wstring_view::npos || typeName.find(L':', colon + 1) != std::wstring_view::npos)
        return std::nullopt;
    std::wstring type(typeName.substr(0, colon)), name(typeName.substr(colon + 1));
    if (type.empty() || name.empty())
        return std::nullopt;
    return std::make_pair(type, name);
}

bool SApplication::HasResource(std::wstring_view type, std::wstring_view name) const {
    // From the back, so the provider added last answers first.
    for (auto it = m_providers.rbegin(); it != m_providers.rend(); ++it)
        if ((*it)->HasResource(type, name))
            return true;
    return false;
}

std::optional<std::string> SApplication::LoadRawBuffer(std::wstring_view type, std::wstring_view name) const {
    for (auto it = m_providers.rbegin(); it != m_providers.rend(); ++it)
        if (std::optional<std::string> bytes = (*it)->GetRawBuffer(type, name))
            return bytes;
    return std::nullopt;
}

bool SApplication::LoadXmlDocument(pugi::xml_document& doc, std::wstring_view type, std::wstring_view name) const {
    std::optional<std::string> bytes = LoadRawBuffer(type, name);
    if (!bytes) {
        KitLog(L"missing resource " + std::wstring(type) + L":" + std::wstring(name));
        return false;
    }
    pugi::xml_parse_result result = doc.load_buffer(bytes->data(), bytes->size());
    if (!result || !doc.document_element()) {
        KitLog(L"malformed resource " + std::wstring(type) + L":" + std::wstring(name) + L": " +
               platform::Utf8ToWide(result.description()));
        // Reset so a caller never sees a half-filled document after a false result.
        doc.reset();
        return false;
    }
    // Documents that nest deeper than kMaxXmlNesting are refused, and the document is cleared as
    // above.
    if (XmlNestsDeeperThan(doc, kMaxXmlNesting)) {
        KitLog(L"layout " + std::wstring(type) + L":" + std::wstring(name) +
               L" refused: its elements nest deeper than " + std::to_wstring(kMaxXmlNesting) + L" levels");
        doc.reset();
        return false;
    }
    return true;
}

bool SApplication::LoadXmlDocument(pugi::xml_document& doc, std::wstring_view typeName) const {
    std::optional<std::pair<std::wstring, std::wstring>> name = SplitResName(typeName);
    if (!name) {
        KitLog(L"resource name is not TYPE:NAME: " + std::wstring(typeName));
        return false;
    }
    return LoadXmlDocument(doc, name->first, name->second);
}

BitmapPtr SApplication::LoadImage(std::wstring_view typeName) const {
    // "file:" matches in any case and needs at least one character after it; the rest is taken as
    // a path and decoded from disk, skipping the providers.
    if (typeName.size() > 5 && EqualNoCase(typeName.substr(0, 5), L"file:")) {
        BitmapPtr image = CImageDecoder::DecodeFile(std::wstring(typeName.substr(5)));
        if (!image)
            KitLog(L"image not decoded: " + std::wstring(typeName));
        return image;
    }
    std::optional<std::pair<std::wstring, std::wstring>> name = SplitResName(typeName);
    if (!name) {
        KitLog(L"image name is not TYPE:NAME: " + std::wstring(typeName));
        return {};
    }
    std::optional<std::string> bytes = LoadRawBuffer(name->first, name->second);
    if (!bytes) {
        KitLog(L"missing image " + std::wstring(typeName));
        return {};
    }
    BitmapPtr image = CImageDecoder::Decode(bytes->data(), bytes->size());
    if (!image)
        KitLog(L"image not decoded: " + std::wstring(typeName));
    return image;
}

bool SApplication::LoadUiDefinition(const pugi::xml_node& root) {
    if (!root)
        return false;
    for (pugi::xml_node child : root.children()) {
        if (child.type() != pugi::node_element)
            continue;
        // Tag names are lower-cased, so sections match in any case; unknown tags are ignored.
        const std::wstring kind = LowerAscii(platform::Utf8ToWide(child.name()));
        // A section either holds its entries or names a resource that does.
        pugi::xml_document external;
        pugi::xml_node section = child;
        // If the named resource fails to load, the whole section is skipped. The external document
        // lives only for this iteration, so section must not be used beyond it.
        if (pugi::xml_attribute src = child.attribute("src")) {
            if (!LoadXmlDocument(external, platform::Utf8ToWide(src.value())))
                continue;
            section = external.document_element();
        }
        if (kind == L"font") {
            // The font starts from the current default, so a missing face or size keeps the old
            // value; only sizes 1 to 499 are taken.
            CFontDesc font = m_defaultFont;
            if (pugi::xml_attribute face = section.attribute("face"))
                font.face = platform::Utf8ToWide(face.value());
            if (std::optional<int> size = ParseInt(platform::Utf8ToWide(section.attribute("size").value())))
                if (*size > 0 && *size < 500)
                    font.size = *size;
            m_defaultFont = font;
        } else if (kind == L"string") {
            m_strings.Init(section);
        } else if (kind == L"color") {
            m_colors.Init(section);
        } else if (kind == L"skin") {
            m_skins.LoadSkins(section);
        } else if (kind == L"style") {
            m_globalStyles->Init(section);
        } else if (kind == L"objattr") {
            // Each element under objattr names a class; its attributes, names lower-cased, replace
            // that class's earlier defaults.
            for (pugi::xml_node cls : section.children()) {
                if (cls.type() != pugi::node_element)
                    continue;
                SStyleAttrs attrs;
                for (pugi::xml_attribute a : cls.attributes())
                    attrs.emplace_back(LowerAscii(platform::Utf8ToWide(a.name())), platform::Utf8ToWide(a.value()));
                SetClassDefaults(platform::Utf8ToWide(cls.name()), std::move(attrs));
            }
        }
    }
    // True for any present root, even when sections were skipped.
    return true;
}

// ---- text ----

std::wstring SApplication::tr(const std::wstring& source, const std::wstring& context) const {
    std::wstring out;
    // The source is returned unchanged when there is no translator or it reports no translation.
    if (m_translator && m_translator->Translate(source, context, &out))
        return out;
    return source;
}

// ---- pools ----

void SApplication::PushStylePool(SAutoRefPtr<SStylePool> pool) {
    // A null pool is ignored.
    if (pool)
        m_styleStack.push_back(std::move(pool));
}

bool SApplication::RemoveStylePool(SStylePool* pool) {
    for (auto it = m_styleStack.rbegin(); it != m_styleStack.rend(); ++it) {
        if (it->get() == pool) {
            // std::next(it).base() is the forward iterator to the same element; searching from the
            // top removes the topmost copy of a pool pushed twice.
            m_styleStack.erase(std::next(it).base());
            return true;
        }
    }
    return false;
}

const SStyleAttrs* SApplication::FindStyle(const std::wstring& name) const {
    for (auto it = m_styleStack.rbegin(); it != m_styleStack.rend(); ++it)
        if (const SStyleAttrs* s = (*it)->Find(name))
            return s;
    return m_globalStyles->Find(name);
}

const SStyleAttrs* SApplication::FindClassDefaults(std::wstring_view className) const {
    // Keys are stored lower-cased, so lookup ignores ASCII case; the search is linear.
    const std::wstring key = LowerAscii(className);
    for (const auto& [name, attrs] : m_classDefaults)
        if (name == key)
            return &attrs;
    return nullptr;
}

void SApplication::SetClassDefaults(std::wstring_view className, SStyleAttrs attrs) {
    const std::wstring key = LowerAscii(className);
    // An existing entry's list is replaced whole, not merged.
    for (auto& [name, existing] : m_classDefaults) {
        if (name == key) {
            existing = std::move(attrs);
            return;
        }
    }
    m_classDefaults.emplace_back(key, std::move(attrs));
}

// ---- loops ----

int SApplication::Run(HWND mainWnd) {
    // The main window is recorded only while the loop runs and is null again after Run returns.
    m_mainWnd = mainWnd;
    const int code = m_mainLoop->Run();
    m_mainWnd = nullptr;
    return code;
}

}  // namespace SOUI
