#pragma once

#include <string>
#include <vector>

namespace SOUI {

// The local paths of a dropped "text/uri-list" (RFC 2483: one URI per line,
// CR LF or LF, '#' lines are comments). Only file URIs of this machine (no
// host or "localhost") count; when any entry is something else (another
// scheme, a remote host, a malformed URI) the whole drop gives an empty
// list, so that a URL is never taken for a path.
std::vector<std::wstring> LocalPathsFromUriList(const std::string& uriList);

}  // namespace SOUI
