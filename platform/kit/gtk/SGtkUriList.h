#pragma once

#include <string>
#include <vector>

namespace SOUI {

// The local paths of a dropped "text/uri-list" (RFC 2483: one URI per line,
// CR LF or LF, '#' lines are comments), percent-decoded, in the list's
// order. Only file URIs of this machine (no host or "localhost") count;
// every other entry (another scheme, a remote host, a malformed URI, a name
// that is not valid UTF-8) is skipped, never altered, so that a URL is never
// taken for a path.
std::vector<std::wstring> LocalPathsFromUriList(const std::string& uriList);

}  // namespace SOUI
