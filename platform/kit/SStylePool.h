#pragma once

#include "platform/kit/SRefBase.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pugi {
class xml_node;
}  // namespace pugi

// Style classes: named lists of attributes that windows take with "class".
// A pool is filled from an element whose children are "class" elements
// (<class name="x" attr="v" .../>); any other child element names a class by
// its "name" too. Class names match without case. Reference-counted through
// SAutoRefPtr by the windows that push it. UI thread only.
namespace SOUI {

using SStyleAttrs = std::vector<std::pair<std::wstring, std::wstring>>;

class SStylePool : public SRefBase {
public:
    // Adds the element's classes (a later class of the same name replaces an earlier one).
    // Returns how many were read.
    int Init(pugi::xml_node element);
    void Clear() { m_classes.clear(); }
    bool IsEmpty() const { return m_classes.empty(); }
    size_t GetCount() const { return m_classes.size(); }
    const SStyleAttrs* Find(const std::wstring& name) const;
    void Set(const std::wstring& name, SStyleAttrs attrs);

private:
    std::map<std::wstring, SStyleAttrs> m_classes;
};

}  // namespace SOUI
