#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "platform/kit/SAttrParse.h"
#include "platform/kit/SAttrTable.h"
#include "platform/kit/SKitDefs.h"

namespace pugi {
class xml_node;
}  // namespace pugi

// Class names of kit objects. Each class names itself and answers the class
// test for its own name and every base's, so that a "part" also counts as a
// "captionex" and a "caption".
#define SOUI_CLASS_NAME(theclass, baseclass, classname)                          \
public:                                                                          \
    static const wchar_t* GetClassName() { return classname; }                   \
    const wchar_t* GetObjectClass() const override { return classname; }         \
    bool IsClass(std::wstring_view name) const override {                        \
        return ::SOUI::EqualNoCase(name, classname) || baseclass::IsClass(name); \
    }

namespace SOUI {

enum ObjectType { ObjType_Undef = 0, ObjType_Window = 1, ObjType_Skin = 2, ObjType_Layout = 3, ObjType_User = 10 };

// The root of the kit's objects: a reference count with a final-release hook,
// the class test, and attributes.
//
// Attributes: `SetAttribute` lower-cases the name, resolves references to the
// named strings and colours ("@string/name", "@color/name") and hands the
// pair to `OnAttribute`, which answers S_OK (handled, refresh), S_FALSE
// (handled) or E_FAIL (rejected; a debug line names it); `AfterAttribute`
// then sees the answer. Single-threaded (the UI thread), like every kit object;
// the reference count alone is atomic.
class SObject {
public:
    SObject() = default;
    virtual ~SObject() = default;
    SObject(const SObject&) = delete;
    SObject& operator=(const SObject&) = delete;

    // The attributes every object takes ("name", "id"), searched last.
    static const SAttrTable<SObject>& GetAttributeTable();

    long AddRef() { return ++m_refs; }
    long Release();
    long GetRefCount() const { return m_refs.load(); }

    static const wchar_t* GetClassName() { return L"object"; }
    virtual const wchar_t* GetObjectClass() const { return GetClassName(); }
    virtual bool IsClass(std::wstring_view name) const { return EqualNoCase(name, GetClassName()); }
    virtual int GetObjectType() const { return ObjType_Undef; }

    HRESULT SetAttribute(std::wstring_view name, std::wstring_view value, bool loading = false);

    // Applies the class's default attributes, the node's "class" style and
    // then the node's own attributes; then OnInitFinished.
    virtual bool InitFromXml(pugi::xml_node node);

    const std::wstring& GetName() const { return m_name; }
    void SetName(std::wstring name) { m_name = std::move(name); }
    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }

protected:
    // Called when the last reference goes; the default deletes the object.
    virtual void OnFinalRelease() { delete this; }
    // Handles "name" and "id"; anything else is rejected.
    virtual HRESULT OnAttribute(const std::wstring& name, const std::wstring& value, bool loading);
    virtual HRESULT AfterAttribute(const std::wstring& name, const std::wstring& value, bool loading, HRESULT hr) {
        return hr;
    }
    virtual void OnInitFinished(pugi::xml_node node);
    // Applies the attributes of a style class (no-op for unknown names).
    void ApplyStyleClass(const std::wstring& className, bool loading);

    std::wstring m_name;
    int m_id = 0;

private:
    std::atomic<long> m_refs{1};
};

// The text of a resolved attribute value: "@string/name" and "@color/name"
// name entries of the application's tables; other texts are returned as given.
std::wstring ResolveAttrValue(std::wstring_view value);

}  // namespace SOUI
