#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kit/IResProvider.h"
#include "platform/kit/IToolTip.h"
#include "platform/kit/ITranslator.h"
#include "platform/kit/SAutoRefPtr.h"
#include "platform/kit/SLayoutSize.h"
#include "platform/kit/SNamedIdTable.h"
#include "platform/kit/SNamedValues.h"
#include "platform/kit/SObjectFactory.h"
#include "platform/kit/SSkinPool.h"
#include "platform/kit/SStylePool.h"
#include "platform/kit/render/CFontDesc.h"
#include "platform/kit/render/CKitBitmap.h"

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace SOUI {

class IKitBackend;
class SMessageLoop;

// The kit's application object: one per process, made on the UI thread before
// any window and destroyed after the last one.
//
// It owns the object factory (with the kit's window and skin classes
// registered), the resource providers (searched last added first; TYPE:NAME
// without case), the translator, the named-ID table, the pools (global
// styles with a stack of per-window pools on top, skins, named colours and
// strings), the default font and the per-class default attributes of the UI
// definition, the tooltip factory, and the main message loop. The back end
// (display or headless) is the UI thread's, installed by the caller.
//
// UI thread only; no lock. Failures are reported by result and a debug line.
class SApplication {
public:
    // `backend` serves the calling thread (may be null until windows are made);
    // `hostClassName` names the program's host windows.
    SApplication(IKitBackend* backend, std::wstring hostClassName);
    ~SApplication();
    SApplication(const SApplication&) = delete;
    SApplication& operator=(const SApplication&) = delete;

    static SApplication* getSingletonPtr();
    static SApplication& getSingleton() { return *getSingletonPtr(); }

    const std::wstring& GetHostClassName() const { return m_hostClassName; }
    IKitBackend* GetBackend() const { return m_backend; }

    // ---- objects ----
    SObjectFactory& GetFactory() { return m_factory; }
    template <typename T>
    bool RegisterWindowClass(std::wstring_view name = T::GetClassName()) {
        return m_factory.RegisterWindowClass<T>(name);
    }
    template <typename T>
    bool RegisterSkinClass(std::wstring_view name = T::GetClassName()) {
        return m_factory.RegisterSkinClass<T>(name);
    }
    SObject* CreateObject(std::wstring_view name, int type) const { return m_factory.Create(name, type); }

    // ---- resources ----
    // Adds a provider (searched before the earlier ones). With a UI-definition
    // name ("uidef:xml_init") that definition is loaded from it at once.
    bool AddResProvider(SAutoRefPtr<IResProvider> provider, std::wstring_view uidef = {});
    bool RemoveResProvider(IResProvider* provider);
    // "TYPE:NAME" split at the one colon; nothing for no colon or more than one.
    static std::optional<std::pair<std::wstring, std::wstring>> SplitResName(std::wstring_view typeName);
    bool HasResource(std::wstring_view type, std::wstring_view name) const;
    std::optional<std::string> LoadRawBuffer(std::wstring_view type, std::wstring_view name) const;
    // The XML document of a resource; false (and a debug line) when it is
    // missing or malformed.
    bool LoadXmlDocument(pugi::xml_document& doc, std::wstring_view type, std::wstring_view name) const;
    bool LoadXmlDocument(pugi::xml_document& doc, std::wstring_view typeName) const;
    // An image resource ("PNG:NAME", or a file path after "file:"), decoded;
    // null and a debug line when missing or undecodable.
    BitmapPtr LoadImage(std::wstring_view typeName) const;

    // Reads a UI definition: <font face size>, <string>, <color>, <skin>,
    // <style>, <objattr> children (each optional), each either inline or
    // naming a resource with "src".
    bool LoadUiDefinition(const pugi::xml_node& root);

    // ---- text ----
    void SetTranslator(std::shared_ptr<ITranslator> translator) { m_translator = std::move(translator); }
    // The translation, or the text unchanged.
    std::wstring tr(const std::wstring& source, const std::wstring& context = L"") const;

    // ---- named ids ----
    void InitXmlNamedID(std::vector<SNamedID> records) { m_namedIds.Init(std::move(records)); }
    int Name2ID(std::wstring_view name) const { return m_namedIds.Name2ID(name); }
    const SNamedIdTable& GetNamedIdTable() const { return m_namedIds; }

    // ---- pools ----
    SStylePool& GetGlobalStylePool() { return *m_globalStyles; }
    void PushStylePool(SAutoRefPtr<SStylePool> pool);
    // Removes the pool wherever it is on the stack; false when it is not there.
    bool RemoveStylePool(SStylePool* pool);
    size_t GetStylePoolStackSize() const { return m_styleStack.size(); }
    // Searches the stack from the top, then the global pool.
    const SStyleAttrs* FindStyle(const std::wstring& name) const;
    SSkinPool& GetSkinPool() { return m_skins; }
    SNamedValues& GetNamedColors() { return m_colors; }
    SNamedValues& GetNamedStrings() { return m_strings; }
    // The default attributes of a class from the UI definition's "objattr".
    const SStyleAttrs* FindClassDefaults(std::wstring_view className) const;
    void SetClassDefaults(std::wstring_view className, SStyleAttrs attrs);

    const CFontDesc& GetDefaultFont() const { return m_defaultFont; }
    void SetDefaultFont(const CFontDesc& font) { m_defaultFont = font; }

    // ---- tooltips ----
    void SetToolTipFactory(IToolTipFactory* factory) { m_toolTipFactory = factory; }
    IToolTipFactory* GetToolTipFactory() const { return m_toolTipFactory; }

    // ---- loops ----
    // Runs the main loop until WM_QUIT; answers its code. `mainWnd` is the
    // application's main window (the back end may end the loop when it closes).
    int Run(HWND mainWnd);
    HWND GetMainWnd() const { return m_mainWnd; }
    SMessageLoop* GetMsgLoop() const { return m_mainLoop.get(); }

private:
    void RegisterSystemClasses();

    IKitBackend* m_backend;
    std::wstring m_hostClassName;
    SObjectFactory m_factory;
    std::vector<SAutoRefPtr<IResProvider>> m_providers;  // searched from the back
    std::shared_ptr<ITranslator> m_translator;
    SNamedIdTable m_namedIds;
    SAutoRefPtr<SStylePool> m_globalStyles;
    std::vector<SAutoRefPtr<SStylePool>> m_styleStack;  // top at the back
    SSkinPool m_skins;
    SNamedValues m_colors;
    SNamedValues m_strings;
    std::vector<std::pair<std::wstring, SStyleAttrs>> m_classDefaults;  // lower-cased class names
    CFontDesc m_defaultFont;
    IToolTipFactory* m_toolTipFactory = nullptr;
    std::unique_ptr<SMessageLoop> m_mainLoop;
    HWND m_mainWnd = nullptr;
};

}  // namespace SOUI
