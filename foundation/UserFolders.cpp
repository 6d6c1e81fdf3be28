/*
 * Finds the user's folders from the environment and the user-dirs file, reading both again on
 * every call. ReadAbsoluteEnv underlies every lookup. ReadBaseDir falls back from an XDG variable
 * to a path under home. ReadUserDir parses user-dirs.dirs under the config folder, and UserDir
 * adds the ~/name and home fallbacks. GetFolder maps each Folder to one of these lookups and adds
 * the trailing '/' through WithSlash.
 */
#include "foundation/UserFolders.h"

#include <cstdlib>
#include <fstream>

#include "foundation/PathHelpers.h"
#include "foundation/ProductDataFolder.h"
#include "foundation/StrConvert.h"

namespace {

std::string Home() { return CSysSpecialFolder::ReadAbsoluteEnv("HOME"); }

// A user folder: the user-dirs entry, else ~/name when it exists, else home.
std::string UserDir(const char* key, const char* name) {
    std::string path = CSysSpecialFolder::ReadUserDir(key);
    if (!path.empty())
        return path;
    const std::string home = Home();
    if (home.empty())
        return std::string();
    // A home of "/" gives "/Music" rather than "//Music".
    const std::string candidate = (home == "/" ? std::string() : home) + "/" + name;
    return IsSystemFolder(candidate) ? candidate : home;
}

std::wstring WithSlash(const std::string& path) {
    if (path.empty())
        return std::wstring();
    std::wstring wide = Utf82Unicode(path);
    if (wide.back() != L'/')
        wide += L'/';
    return wide;
}

}  // namespace

std::string CSysSpecialFolder::ReadAbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    // An unset or relative value is refused: HOME=home/u gives an empty text.
    if (value == nullptr || value[0] != '/')
        return std::string();
    std::string path = value;
    // "/home/u//" becomes "/home/u", while "/" stays because of the size guard.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string CSysSpecialFolder::ReadBaseDir(const char* name, const char* fallback) {
    std::string path = ReadAbsoluteEnv(name);
    if (!path.empty())
        return path;
    const std::string home = Home();
    // With no variable, home "/home/u" and fallback "/.config" give "/home/u/.config", and home
    // "/" gives "/.config".
    return home.empty() ? std::string() : (home == "/" ? std::string() : home) + fallback;
}

std::string CSysSpecialFolder::ReadUserDir(const std::string& key) {
    const std::string home = Home();
    const std::string config = ReadBaseDir("XDG_CONFIG_HOME", "/.config");
    if (config.empty())
        return std::string();
    std::ifstream in(config + "/user-dirs.dirs", std::ios::binary);
    if (!in)
        return std::string();
    std::string line;
    std::string found;
    const std::string prefix = key + "=";
    while (std::getline(in, line)) {
        // This is a starts-with test, so commented lines ("#XDG_...") and indented lines never
        // match.
        if (line.rfind(prefix, 0) != 0)
            continue;
        std::string value = line.substr(prefix.size());
        if (!value.empty() && value.back() == '\r')
            value.pop_back();
        // Quotes are removed only when they sit at both ends of the value.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        // With home "/home/u", "$HOME/Music" becomes "/home/u/Music"; substr(5) drops the "$HOME".
        if (value.rfind("$HOME", 0) == 0) {
            if (home.empty())
                return std::string();
            value = (home == "/" ? std::string() : home) + value.substr(5);
        }
        found = value;  // the last entry wins, as the shell would read it
    }
    // A value that is still relative, such as "Music", is refused.
    if (found.empty() || found[0] != '/')
        return std::string();
    while (found.size() > 1 && found.back() == '/')
        found.pop_back();
    return found;
}

std::wstring CSysSpecialFolder::GetFolder(Folder folder) {
    switch (folder) {
    case Folder::AppData:
        return WithSlash(ReadBaseDir("XDG_CONFIG_HOME", "/.config"));
    case Folder::Desktop:
    case Folder::DesktopDirectory:
        return WithSlash(Unicode2Utf8(GetDesktopDir()));
    case Folder::Fonts: {
        const std::string data = ReadBaseDir("XDG_DATA_HOME", "/.local/share");
        return data.empty() ? std::wstring() : WithSlash(data + "/fonts");
    }
    case Folder::Music:
        return WithSlash(UserDir("XDG_MUSIC_DIR", "Music"));
    case Folder::Pictures:
        return WithSlash(UserDir("XDG_PICTURES_DIR", "Pictures"));
    case Folder::Videos:
        return WithSlash(UserDir("XDG_VIDEOS_DIR", "Videos"));
    case Folder::Documents:
        return WithSlash(UserDir("XDG_DOCUMENTS_DIR", "Documents"));
    case Folder::Profile:
        return WithSlash(Home());
    case Folder::CommonAppData:
        return WithSlash(Unicode2Utf8(GetCommonAppDataDir()));
    case Folder::Startup: {
        const std::string config = ReadBaseDir("XDG_CONFIG_HOME", "/.config");
        return config.empty() ? std::wstring() : WithSlash(config + "/autostart");
    }
    }
    // This is reached only by a Folder value outside the listed enumerators.
    return std::wstring();
}

std::wstring CSysSpecialFolder::GetDownloads() { return Utf82Unicode(UserDir("XDG_DOWNLOAD_DIR", "Downloads")); }
