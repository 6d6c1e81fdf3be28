#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "platform/kit/IResProvider.h"

// Resources in a folder: TYPE:NAME is the file NAME (with any extension, or
// none) in the subfolder TYPE; both match without case. The folder is listed
// once by Init; files are read on each request. A name never leaves the
// folder: only names listed there are served.
namespace SOUI {

class SResProviderFolder : public IResProvider {
public:
    // False when the folder cannot be listed.
    bool Init(const std::filesystem::path& folder);

    bool HasResource(std::wstring_view type, std::wstring_view name) const override;
    std::optional<std::string> GetRawBuffer(std::wstring_view type, std::wstring_view name) const override;

private:
    const std::filesystem::path* Find(std::wstring_view type, std::wstring_view name) const;

    std::map<std::pair<std::wstring, std::wstring>, std::filesystem::path> m_files;  // lower type, lower name
};

}  // namespace SOUI
