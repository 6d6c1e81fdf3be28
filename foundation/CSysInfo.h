#pragma once

#include <string>

// Names the operating system (for the crash report) and its word size.
// The name is PRETTY_NAME of os-release ("Debian GNU/Linux 12 (bookworm)"),
// else NAME and VERSION, else "unknown"; it is read once per process.
// Thread-safe.
class CSysInfo {
public:
    CSysInfo() = default;
    virtual ~CSysInfo() = default;

    static std::wstring GetOsName();
    // Reads and keeps /etc/os-release (else /usr/lib/os-release); false when
    // neither can be read. Later calls answer from what was kept.
    static bool LoadOsRelease();
    // The name an os-release text gives, "unknown" when it gives none.
    static std::wstring OsNameFromOsRelease(const std::string& text);
    // True when the kernel runs a 64-bit machine (uname).
    static bool IsOs64Bit();
    // True for a 32-bit process on a 64-bit system.
    static bool Is32BitProcessOn64BitOs();
    // True when a machine name (uname's) is a 64-bit one.
    static bool IsMachine64Bit(const std::string& machine);
};
