#pragma once

#include <map>
#include <string>

namespace pugi {
class xml_node;
}  // namespace pugi

namespace SOUI {

// Named strings or colours: "@string/name" and "@color/name" in attribute values.
class SNamedValues {
public:
    // Children <name value="..."/> or <item name="..." value="..."/>; also
    // the attributes of the element itself (name="value").
    int Init(pugi::xml_node element);
    const std::wstring* Find(const std::wstring& name) const;
    void Set(const std::wstring& name, std::wstring value);
    void Clear() { m_values.clear(); }
    size_t GetCount() const { return m_values.size(); }

private:
    std::map<std::wstring, std::wstring> m_values;
};

}  // namespace SOUI
