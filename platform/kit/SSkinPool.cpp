/*
 * Keeps named skins under lower-cased keys and hands them out at a requested scale. LoadSkins
 * makes each child element's skin through the application's object factory, lets the skin read its
 * own XML, and passes each named one to AddSkin. GetSkin returns the stored skin when its scale
 * already matches. Otherwise it returns a scaled copy cached in m_scaled under (key, scale).
 * AddSkin drops those copies whenever a name is stored again, so a replaced skin's copies are not
 * handed out.
 */
#include "platform/kit/SSkinPool.h"

#include <pugixml.hpp>

#include "platform/kit/SApplication.h"
#include "platform/kit/SKitLog.h"
#include "platform/win/UnicodeCodec.h"

namespace SOUI {

int SSkinPool::LoadSkins(pugi::xml_node element) {
    SApplication* app = SApplication::getSingletonPtr();
    if (!app)
        return 0;
    int count = 0;
    for (pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_element)
            continue;
        std::wstring cls = platform::Utf8ToWide(child.name());
        SObject* obj = app->CreateObject(cls, ObjType_Skin);
        if (!obj) {
            KitLog(L"unknown skin class " + cls);
            continue;
        }
        // Wraps the factory's object in a SkinPtr before the skin reads its XML.
        SkinPtr skin = SkinPtr::Adopt(static_cast<SSkinObjBase*>(obj));
        skin->InitFromXml(child);
        if (skin->GetName().empty()) {
            KitLog(L"skin without a name: " + cls);
            continue;
        }
        AddSkin(skin);
        ++count;
    }
    return count;
}

void SSkinPool::AddSkin(SkinPtr skin) {
    if (!skin)
        return;
    std::wstring key = LowerAscii(skin->GetName());
    // Without this, copies scaled from the skin being replaced would still be returned for this
    // name at other scales.
    for (auto it = m_scaled.begin(); it != m_scaled.end();)
        it = it->first.first == key ? m_scaled.erase(it) : std::next(it);
    m_skins[key] = std::move(skin);
}

SkinPtr SSkinPool::GetSkin(const std::wstring& name, int scale) {
    std::wstring key = LowerAscii(name);
    auto it = m_skins.find(key);
    if (it == m_skins.end()) {
        KitLog(L"unknown skin " + name);
        return {};
    }
    // A skin already at the requested scale is returned itself and never enters m_scaled.
    if (it->second->GetScale() == scale)
        return it->second;
    auto cached = m_scaled.find({key, scale});
    if (cached != m_scaled.end())
        return cached->second;
    SkinPtr copy = it->second->Scale(scale);
    if (!copy)
        copy = it->second;  // a kind that cannot be copied draws as it is
    // The fallback is cached as well, so a kind that cannot be copied is asked to Scale only once
    // per scale.
    m_scaled[{key, scale}] = copy;
    return copy;
}

bool SSkinPool::HasSkin(const std::wstring& name) const { return m_skins.count(LowerAscii(name)) > 0; }

void SSkinPool::Clear() {
    m_scaled.clear();
    m_skins.clear();
}

}  // namespace SOUI
