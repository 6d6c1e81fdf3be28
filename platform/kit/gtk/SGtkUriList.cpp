/*
 * Extracts the local file paths from a uri-list text, line by line, keeping the list's order.
 */
#include "platform/kit/gtk/SGtkUriList.h"

#include <glib.h>

#include "platform/kit/render/GlibOwners.h"
#include "platform/win/UnicodeCodec.h"

namespace SOUI {

std::vector<std::wstring> LocalPathsFromUriList(const std::string& uriList) {
    std::vector<std::wstring> paths;
    size_t start = 0;
    while (start < uriList.size()) {
        size_t end = uriList.find('\n', start);
        if (end == std::string::npos)
            end = uriList.size();
        std::string line = uriList.substr(start, end - start);
        start = end + 1;
        // Trailing CR, spaces and tabs are removed, so CR LF lines parse like LF ones.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        gchar* hostName = nullptr;
        const GlibPtr<gchar> file(g_filename_from_uri(line.c_str(), &hostName, nullptr));
        const GlibPtr<gchar> host(hostName);
        const bool local = file && (!host || g_ascii_strcasecmp(host.get(), "localhost") == 0);
        std::string path = file ? file.get() : "";
        // A relative or non-UTF-8 path is dropped before the wide conversion.
        if (!local || path.empty() || path[0] != '/' || !g_utf8_validate(path.data(), path.size(), nullptr))
            continue;
        paths.push_back(platform::Utf8ToWide(path));
    }
    return paths;
}

}  // namespace SOUI
