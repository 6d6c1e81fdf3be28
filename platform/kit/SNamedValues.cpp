/*
 * Holds named strings keyed by lower-cased ASCII name, filled from an XML element's children and
 * attributes.
 */
#include "platform/kit/SNamedValues.h"

#include <pugixml.hpp>

#include "platform/kit/SAttrParse.h"
#include "platform/win/UnicodeCodec.h"

namespace SOUI {

int SNamedValues::Init(pugi::xml_node element) {
    int count = 0;
    for (pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_element)
            continue;
        // A missing name attribute reads as empty, so the tag name serves as the name; a missing
        // value attribute gives the element's text.
        std::wstring name = platform::Utf8ToWide(child.attribute("name").value());
        if (name.empty())
            name = platform::Utf8ToWide(child.name());
        pugi::xml_attribute value = child.attribute("value");
        Set(name, platform::Utf8ToWide(value ? value.value() : child.text().get()));
        ++count;
    }
    // The element's own attributes come after its children and overwrite a child of the same name;
    // count counts overwrites too, so it can exceed GetCount.
    for (pugi::xml_attribute a : element.attributes()) {
        Set(platform::Utf8ToWide(a.name()), platform::Utf8ToWide(a.value()));
        ++count;
    }
    return count;
}

const std::wstring* SNamedValues::Find(const std::wstring& name) const {
    auto it = m_values.find(LowerAscii(name));
    return it == m_values.end() ? nullptr : &it->second;
}

void SNamedValues::Set(const std::wstring& name, std::wstring value) { m_values[LowerAscii(name)] = std::move(value); }

}  // namespace SOUI
