#pragma once

#include <map>
#include <string>
#include <utility>

#include "platform/kit/SSkinObjBase.h"

namespace pugi {
class xml_node;
}  // namespace pugi

namespace SOUI {

// Named skins. A pool is filled from an element whose children are skins:
// the child's element name is the skin class (from the object factory), its
// "name" attribute the skin's name. Asking for a skin at a scale other than
// the one it was made for gives a scaled copy, kept for the next request.
// Names match without case. UI thread only.
class SSkinPool {
public:
    // Returns how many skins were read; unknown classes and skins without a
    // name are skipped with a debug line.
    int LoadSkins(pugi::xml_node element);
    void AddSkin(SkinPtr skin);
    // Null (and a debug line) for an unknown name.
    SkinPtr GetSkin(const std::wstring& name, int scale = 100);
    bool HasSkin(const std::wstring& name) const;
    size_t GetCount() const { return m_skins.size(); }
    void Clear();

private:
    std::map<std::wstring, SkinPtr> m_skins;                   // lower-cased names
    std::map<std::pair<std::wstring, int>, SkinPtr> m_scaled;  // copies per scale
};

}  // namespace SOUI
