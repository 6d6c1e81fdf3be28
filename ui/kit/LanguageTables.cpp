/*
 * Loads two language tables from application resources, makes the second the fallback of the
 * first, and installs the result as the translator. The first table's name is remembered in a
 * function-local static for GetCurrentLanguageName.
 */
#include "ui/kit/LanguageTables.h"

#include <memory>

#include <pugixml.hpp>

#include "platform/kit/SApplication.h"
#include "platform/kit/SKitLog.h"
#include "ui/kit/CLanguageTable.h"

namespace SOUI {
namespace {

std::wstring& CurrentLanguage() {
    static std::wstring language;
    return language;
}

std::shared_ptr<CLanguageTable> LoadTable(SApplication& app, const std::wstring& name, const std::wstring& type) {
    pugi::xml_document doc;
    if (!app.LoadXmlDocument(doc, type, name))
        return nullptr;
    std::shared_ptr<CLanguageTable> table = CLanguageTable::Create(doc.child("language"));
    // Only a document that loads but yields no table is logged. A resource that fails to load
    // returns null silently.
    if (!table)
        KitLog(L"no language table in " + type + L":" + name);
    return table;
}

}  // namespace

bool LoadLanguage(const std::wstring& name1, const std::wstring& type1, const std::wstring& name2,
                  const std::wstring& type2) {
    SApplication* app = SApplication::getSingletonPtr();
    if (!app)
        return false;
    std::shared_ptr<CLanguageTable> first = LoadTable(*app, name1, type1);
    std::shared_ptr<CLanguageTable> second = LoadTable(*app, name2, type2);
    // When only the second table loads, it becomes the translator alone and the current name is
    // left as it was. When neither loads, nothing changes.
    if (first) {
        CurrentLanguage() = first->GetName();
        first->SetFallback(second);
        app->SetTranslator(first);
    } else if (second) {
        app->SetTranslator(second);
    }
    return first && second;
}

std::wstring GetCurrentLanguageName() { return CurrentLanguage(); }

}  // namespace SOUI
