/*
 * Finds the resources folder beside the executable and installs it with the kit. The steps are a
 * folder provider, the generated named-ID table copied into the kit's record form, the UI
 * definition, then the system skins.
 */
#include "app/ProgramResources.h"

#include <string>

#include <pugixml.hpp>

#include "foundation/PathHelpers.h"
#include "platform/kit/SApplication.h"
#include "platform/kit/SKitLog.h"
#include "platform/kit/SResProviderFolder.h"
#include "platform/win/UnicodeCodec.h"
#include "resources/NamedIds.h"
#include "resources/UiResIndex.h"

namespace SOUI {

std::filesystem::path GetProgramResourceFolder() {
    std::wstring dir;
    if (!GetModuleDir(dir))
        return {};
    // The wide folder is converted to UTF-8 before the path is built from it.
    return std::filesystem::path(platform::WideToUtf8(dir)) / "resources";
}

std::vector<SNamedID> GetNamedIdRecords() {
    std::vector<SNamedID> records;
    records.reserve(R::kCount);
    for (size_t i = 0; i < R::kCount; ++i)
        records.push_back({R::kRecords[i].name, R::kRecords[i].id});
    return records;
}

bool InstallProgramResources(SApplication& app, const std::filesystem::path& folder) {
    auto provider = SAutoRefPtr<SResProviderFolder>::Adopt(new SResProviderFolder());
    // A folder that cannot be listed stops everything, so no named IDs or skins are installed.
    if (!provider->Init(folder)) {
        KitLog(L"resource folder not listed: " + folder.wstring());
        return false;
    }
    app.InitXmlNamedID(GetNamedIdRecords());
    bool ok = app.AddResProvider(provider, UIRES.UIDEF.XML_INIT);
    pugi::xml_document doc;
    // A failed provider add or skin load only makes the result false; nothing already added is
    // undone.
    if (app.LoadXmlDocument(doc, UIRES.XML.SYS_XML_SKIN))
        app.GetSkinPool().LoadSkins(doc.child("skin"));
    else
        ok = false;
    return ok;
}

}  // namespace SOUI
