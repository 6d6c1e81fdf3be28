/*
 * Implements the kit object's reference count and its attribute path: SetAttribute normalises the
 * name, resolves references against the application's tables and dispatches through OnAttribute to
 * the table of "name" and "id". InitFromXml feeds it class defaults, the style class and the
 * node's attributes in that order, so later values overwrite earlier ones.
 */
#include "platform/kit/SObject.h"

#include <pugixml.hpp>

#include "platform/kit/SApplication.h"
#include "platform/kit/SKitLog.h"
#include "platform/win/UnicodeCodec.h"

namespace SOUI {

long SObject::Release() {
    // Only the count read here is used after OnFinalRelease, which may delete the object.
    long left = --m_refs;
    if (left == 0)
        OnFinalRelease();
    return left;
}

std::wstring ResolveAttrValue(std::wstring_view value) {
    SApplication* app = SApplication::getSingletonPtr();
    // Without an application, or for a text not of the form @kind/key, the value stays as given;
    // "@foo" without a slash returns without a log line.
    if (!app || value.size() < 2 || value.front() != L'@')
        return std::wstring(value);
    size_t slash = value.find(L'/');
    if (slash == std::wstring_view::npos)
        return std::wstring(value);
    // For "@string/title" kind is "string" and key is "title"; the tables lower-case keys, so the
    // key's case does not matter.
    std::wstring_view kind = value.substr(1, slash - 1);
    std::wstring key(value.substr(slash + 1));
    if (EqualNoCase(kind, L"string")) {
        if (const std::wstring* s = app->GetNamedStrings().Find(key))
            return *s;
    } else if (EqualNoCase(kind, L"color")) {
        if (const std::wstring* s = app->GetNamedColors().Find(key))
            return *s;
    }
    // An unknown kind or key is logged and the text passes on unchanged.
    KitLog(L"unknown reference " + std::wstring(value));
    return std::wstring(value);
}

HRESULT SObject::SetAttribute(std::wstring_view name, std::wstring_view value, bool loading) {
    std::wstring key = LowerAscii(name);
    std::wstring text = ResolveAttrValue(value);
    HRESULT hr = OnAttribute(key, text, loading);
    if (hr == E_FAIL)
        KitLog(std::wstring(L"attribute rejected: ") + GetObjectClass() + L" " + key + L"=\"" + text + L"\"");
    return AfterAttribute(key, text, loading, hr);
}

const SAttrTable<SObject>& SObject::GetAttributeTable() {
    using O = SObject;
    using V = const std::wstring&;
    static const SAttrTable<SObject> table{
        {L"name",
         [](O& o, V v, bool) {
             o.m_name = v;
             // A name only fills an id not yet set; Name2ID answers 0 for unknown names, leaving
             // it 0.
             if (o.m_id == 0)
                 if (SApplication* app = SApplication::getSingletonPtr())
                     o.m_id = app->Name2ID(v);
             return S_FALSE;
         }},
        {L"id",
         [](O& o, V v, bool) {
             std::optional<int> id = ParseInt(v);
             // A non-numeric id is looked up as a name; one the table lacks is rejected and m_id
             // stays as it was.
             if (!id) {
                 // A named id from the application's table.
                 SApplication* app = SApplication::getSingletonPtr();
                 int named = app ? app->Name2ID(v) : 0;
                 if (named == 0)
                     return E_FAIL;
                 id = named;
             }
             o.m_id = *id;
             return S_FALSE;
         }},
    };
    return table;
}

HRESULT SObject::OnAttribute(const std::wstring& name, const std::wstring& value, bool loading) {
    HRESULT hr = E_FAIL;
    // Apply reports whether the table names the attribute; the handler's answer is then in hr.
    return GetAttributeTable().Apply(*this, name, value, loading, hr) ? hr : E_FAIL;
}

void SObject::ApplyStyleClass(const std::wstring& className, bool loading) {
    SApplication* app = SApplication::getSingletonPtr();
    if (!app)
        return;
    const SStyleAttrs* style = app->FindStyle(className);
    if (!style) {
        KitLog(L"unknown style class " + className);
        return;
    }
    // Each goes through SetAttribute, so references in a style resolve too.
    for (const auto& [k, v] : *style)
        SetAttribute(k, v, loading);
}

bool SObject::InitFromXml(pugi::xml_node node) {
    if (!node)
        return false;
    if (SApplication* app = SApplication::getSingletonPtr())
        if (const SStyleAttrs* defaults = app->FindClassDefaults(GetObjectClass()))
            for (const auto& [k, v] : *defaults)
                SetAttribute(k, v, true);
    if (pugi::xml_attribute cls = node.attribute("class"))
        ApplyStyleClass(platform::Utf8ToWide(cls.value()), true);
    for (pugi::xml_attribute a : node.attributes()) {
        // class was applied above, so it is skipped here in any letter case.
        if (EqualNoCase(platform::Utf8ToWide(a.name()), L"class"))
            continue;
        SetAttribute(platform::Utf8ToWide(a.name()), platform::Utf8ToWide(a.value()), true);
    }
    OnInitFinished(node);
    return true;
}

}  // namespace SOUI

namespace SOUI {

// Does nothing here; InitFromXml calls it after every attribute is applied.
void SObject::OnInitFinished(pugi::xml_node) {}

}  // namespace SOUI
