#pragma once

#include <cstdlib>
#include <cstring>

// The user's switch for the program's debug output: the lines that the design sends to the
// debugger, and the window kit's diagnostics. Without it the program writes no diagnostics to
// the terminal; with TVC_DEBUG=1 in the environment they go to standard error. Header-only (a
// getenv at each call), so that any layer can ask it; thread-safe as long as nothing changes the
// environment meanwhile.
namespace platform {

inline constexpr const char* kDebugEnvironmentVariable = "TVC_DEBUG";

// Whether TVC_DEBUG is set to anything but an empty text or "0".
inline bool DebugOutputWanted() {
    const char* value = std::getenv(kDebugEnvironmentVariable);
    return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

}  // namespace platform
