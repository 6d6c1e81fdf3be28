/*
 * Names the operating system from an os-release file and judges its word size from uname's machine
 * name. The file is read once into a function-local static, whose set-up the language makes
 * thread-safe. GetOsName parses the kept text into keys and values, then uses PRETTY_NAME, else
 * NAME plus VERSION.
 */
#include "foundation/CSysInfo.h"

#include <map>
#include <sstream>
#include <sys/utsname.h>

#include "foundation/StrConvert.h"
#include "platform/win/ReadWholeFile.h"

namespace {

struct OsRelease {
    bool loaded = false;
    std::string text;
};

const OsRelease& CachedOsRelease() {
    static const OsRelease cached = [] {
        OsRelease r;
        // The second file is tried only when the first cannot be read.
        for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
            if (!ReadWholeFile(path, r.text))
                continue;
            r.loaded = true;
            break;
        }
        return r;
    }();
    return cached;
}

// One value of an os-release line: quoted with " or ' (backslash escapes
// inside double quotes), or bare.
std::string Unquote(const std::string& raw) {
    // A value is unquoted only when it starts and ends with the same quote character; a lone quote
    // or mismatched ends are kept as they are.
    if (raw.size() >= 2 && (raw.front() == '"' || raw.front() == '\'') && raw.back() == raw.front()) {
        const char quote = raw.front();
        std::string out;
        for (size_t i = 1; i + 1 < raw.size(); ++i) {
            // Inside double quotes a backslash is dropped and the next character kept, so the
            // value "a\"b" gives a"b; a backslash right before the closing quote stays.
            if (quote == '"' && raw[i] == '\\' && i + 2 < raw.size())
                ++i;
            out += raw[i];
        }
        return out;
    }
    return raw;
}

std::map<std::string, std::string> ParseOsRelease(const std::string& text) {
    std::map<std::string, std::string> values;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Blank lines and lines that begin with # are skipped, and leading blanks are left out of
        // the key. A repeated key overwrites the earlier value.
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#')
            continue;
        const size_t eq = line.find('=', start);
        if (eq == std::string::npos)
            continue;
        std::string value = line.substr(eq + 1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
            value.pop_back();
        values[line.substr(start, eq - start)] = Unquote(value);
    }
    return values;
}

}  // namespace

std::wstring CSysInfo::OsNameFromOsRelease(const std::string& text) {
    const auto values = ParseOsRelease(text);
    const auto find = [&values](const char* key) {
        const auto it = values.find(key);
        return it == values.end() ? std::string() : it->second;
    };
    std::string name = find("PRETTY_NAME");
    if (name.empty()) {
        name = find("NAME");
        const std::string version = find("VERSION");
        if (!name.empty() && !version.empty())
            name += " " + version;
    }
    return name.empty() ? std::wstring(L"unknown") : Utf82Unicode(name);
}

bool CSysInfo::LoadOsRelease() { return CachedOsRelease().loaded; }

std::wstring CSysInfo::GetOsName() {
    if (!LoadOsRelease())
        return L"unknown";
    return OsNameFromOsRelease(CachedOsRelease().text);
}

bool CSysInfo::IsMachine64Bit(const std::string& machine) {
    static const char* const k64[] = {"x86_64",  "aarch64", "arm64",       "ppc64", "ppc64le", "s390x",
                                      "riscv64", "mips64",  "loongarch64", "ia64",  "sparc64", "alpha"};
    for (const char* m : k64) {
        if (machine == m)
            return true;
    }
    return false;
}

bool CSysInfo::IsOs64Bit() {
    utsname info{};
    return uname(&info) == 0 && IsMachine64Bit(info.machine);
}

// sizeof(void*) is 4 only in a 32-bit build, so a 64-bit process always answers false.
bool CSysInfo::Is32BitProcessOn64BitOs() { return sizeof(void*) == 4 && IsOs64Bit(); }
