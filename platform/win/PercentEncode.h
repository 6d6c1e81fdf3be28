#pragma once

#include <string>
#include <string_view>

namespace platform {

// Percent-encoding of raw bytes for URLs: the RFC 3986 unreserved characters (ASCII letters,
// digits, '-', '.', '_', '~') and the characters of alsoKeep stay, every other byte becomes '%'
// and two upper-case hexadecimal digits. Stateless; any thread.
std::string PercentEncode(std::string_view text, std::string_view alsoKeep = {});

}  // namespace platform
