/*
 * Init lists a folder two levels deep into a map from (lower type subfolder, lower file name) to
 * path. Each file is keyed both by its full name and by its stem. Find looks up a pair there, and
 * HasResource and GetRawBuffer build on Find. GetRawBuffer reads the file again on every call.
 */
#include "platform/kit/SResProviderFolder.h"

#include <system_error>

#include "platform/kit/SAttrParse.h"
#include "platform/win/ReadWholeFile.h"
#include "platform/win/UnicodeCodec.h"

namespace SOUI {

bool SResProviderFolder::Init(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::directory_iterator types(folder, ec);
    if (ec)
        return false;
    // The map is cleared only once the folder has opened, so a failed Init keeps the earlier
    // listing.
    m_files.clear();
    for (const auto& typeEntry : types) {
        // An entry whose status cannot be read is skipped like any non-directory.
        if (!typeEntry.is_directory(ec))
            continue;
        std::wstring type = LowerAscii(platform::Utf8ToWide(typeEntry.path().filename().string()));
        std::filesystem::directory_iterator files(typeEntry.path(), ec);
        if (ec)
            continue;
        for (const auto& file : files) {
            if (!file.is_regular_file(ec))
                continue;
            std::wstring full = LowerAscii(platform::Utf8ToWide(file.path().filename().string()));
            std::wstring stem = LowerAscii(platform::Utf8ToWide(file.path().stem().string()));
            // The full file name wins over a stem that two files share.
            m_files[{type, full}] = file.path();
            // emplace never overwrites, so among files sharing a stem, such as a.png and a.txt,
            // the first listed keeps "a". Directory order is unspecified.
            m_files.emplace(std::make_pair(type, stem), file.path());
        }
    }
    return true;
}

const std::filesystem::path* SResProviderFolder::Find(std::wstring_view type, std::wstring_view name) const {
    auto it = m_files.find({LowerAscii(type), LowerAscii(name)});
    return it == m_files.end() ? nullptr : &it->second;
}

bool SResProviderFolder::HasResource(std::wstring_view type, std::wstring_view name) const {
    return Find(type, name) != nullptr;
}

std::optional<std::string> SResProviderFolder::GetRawBuffer(std::wstring_view type, std::wstring_view name) const {
    const std::filesystem::path* path = Find(type, name);
    if (!path)
        return std::nullopt;
    std::string bytes;
    // A file that cannot be read, for instance one removed since Init, gives the same empty result
    // as an unknown name.
    if (!ReadWholeFile(path->string(), bytes))
        return std::nullopt;
    return bytes;
}

}  // namespace SOUI
