/*
 * Holds style classes read from XML, keyed by lower-cased name, each one a list of attribute name
 * and value pairs. Init reads every child element that has a non-empty name attribute into such a
 * list. It stores the list through Set, which replaces any class already held under the same name.
 */
#include "platform/kit/SStylePool.h"

#include <pugixml.hpp>

#include "platform/kit/SAttrParse.h"
#include "platform/win/UnicodeCodec.h"

namespace SOUI {

int SStylePool::Init(pugi::xml_node element) {
    int count = 0;
    for (pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_element)
            continue;
        std::wstring name = platform::Utf8ToWide(child.attribute("name").value());
        if (name.empty())
            continue;
        SStyleAttrs attrs;
        for (pugi::xml_attribute a : child.attributes()) {
            // Attribute keys are lower-cased while values keep their case, and the name attribute
            // itself is left out.
            std::wstring key = LowerAscii(platform::Utf8ToWide(a.name()));
            if (key == L"name")
                continue;
            attrs.emplace_back(std::move(key), platform::Utf8ToWide(a.value()));
        }
        Set(name, std::move(attrs));
        ++count;
    }
    return count;
}

const SStyleAttrs* SStylePool::Find(const std::wstring& name) const {
    auto it = m_classes.find(LowerAscii(name));
    return it == m_classes.end() ? nullptr : &it->second;
}

void SStylePool::Set(const std::wstring& name, SStyleAttrs attrs) { m_classes[LowerAscii(name)] = std::move(attrs); }

}  // namespace SOUI
