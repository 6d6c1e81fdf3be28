#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/kit/SObject.h"

// Makes kit objects from their XML names. Windows and skins register under
// their class name (or a name the program chooses); names match without case.
// UI thread only.
namespace SOUI {

class SObjectFactory {
public:
    using Creator = std::function<SObject*()>;

    // False when the (name, type) pair is already registered: the first stays.
    bool Register(std::wstring_view name, int type, Creator creator);
    bool Unregister(std::wstring_view name, int type);

    template <typename T>
    bool RegisterWindowClass(std::wstring_view name = T::GetClassName()) {
        return Register(name, ObjType_Window, [] { return static_cast<SObject*>(new T()); });
    }
    template <typename T>
    bool RegisterSkinClass(std::wstring_view name = T::GetClassName()) {
        return Register(name, ObjType_Skin, [] { return static_cast<SObject*>(new T()); });
    }

    // A new object holding one reference, or null for an unknown name.
    SObject* Create(std::wstring_view name, int type) const;
    bool HasClass(std::wstring_view name, int type) const;
    // The registered names of a type, lower-cased, in order of name.
    std::vector<std::wstring> GetNames(int type) const;

private:
    std::map<std::pair<int, std::wstring>, Creator> m_creators;
};

}  // namespace SOUI
