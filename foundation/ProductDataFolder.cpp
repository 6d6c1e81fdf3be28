#include "foundation/ProductDataFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "foundation/CSysSpecialFolder.h"
#include "foundation/PathHelpers.h"
#include "foundation/StrConvert.h"

const wchar_t* const kProductFolderName = L"TarvoTextVoiceConverter";

namespace {

// An environment value that is an absolute path, without trailing '/'; empty otherwise.
std::string AbsoluteEnvPath(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') return std::string();
    std::string path = value;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// mkdir -p with the given mode for every folder it makes.
bool MakeFolders(const std::string& path, mode_t mode) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (!prefix.empty() && !IsDirectory(prefix) && mkdir(prefix.c_str(), mode) != 0 &&
            !(errno == EEXIST && IsDirectory(prefix))) {
            return false;
        }
        if (slash == std::string::npos) return true;
    }
}

std::wstring InDataFolder(const wchar_t* name) {
    const std::wstring folder = GetDataFolder();
    return folder.empty() ? folder : folder + name;
}

}  // namespace

std::wstring GetCommonAppDataDir() {
    std::string path = AbsoluteEnvPath("XDG_DATA_HOME");
    if (path.empty()) {
        const std::string home = AbsoluteEnvPath("HOME");
        if (home.empty()) return std::wstring();
        path = (home == "/" ? std::string() : home) + "/.local/share";
    }
    return Utf82Unicode(path);
}

std::wstring GetDataFolder() {
    const std::wstring common = GetCommonAppDataDir();
    if (common.empty()) return std::wstring();
    return TrimTrailingSlash(common) + L"/" + kProductFolderName + L"/";
}

std::wstring GetTempFolder() { return InDataFolder(L"temp/"); }
std::wstring GetPcmFolder() { return InDataFolder(L"pcm/"); }
std::wstring GetCookieFolder() { return InDataFolder(L"cookie/"); }
std::wstring GetUserSettingIniPath() { return InDataFolder(L"usersetting.ini"); }
std::wstring GetDataConfigIniPath() { return InDataFolder(L"config.ini"); }

std::wstring GetCookieFilePath() {
    const std::wstring folder = GetCookieFolder();
    return folder.empty() ? folder : folder + L"cookie.dat";
}

bool CreateDataFolders() {
    const std::wstring folder = GetDataFolder();
    if (folder.empty()) return false;
    const std::string data = PathToSystem(TrimTrailingSlash(folder));
    return MakeFolders(data, 0700) && MakeFolders(data + "/cookie", 0700);
}

void ClearWorkFolders() {
    const std::wstring pcm = GetPcmFolder();
    const std::wstring temp = GetTempFolder();
    if (!pcm.empty()) DeleteFilesInFolder(pcm);
    if (!temp.empty()) DeleteFilesInFolder(temp);
}

bool DeleteFilesInFolder(const std::wstring& folder) {
    std::string path = PathToSystem(folder);
    if (path.empty()) return true;
    if (path.back() != '/') path.push_back('/');
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(path.c_str()), closedir);
    if (!dir) return true;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat info {};
        if (fstatat(dirfd(dir.get()), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(info.st_mode)) {
            unlinkat(dirfd(dir.get()), name.c_str(), 0);
        }
    }
    return true;
}

std::wstring GetDesktopDir() {
    const std::string home = AbsoluteEnvPath("HOME");
    if (home.empty()) return std::wstring();
    std::string desktop = CSysSpecialFolder::ReadUserDir("XDG_DESKTOP_DIR");
    if (desktop.empty() && IsDirectory(home + "/Desktop")) desktop = home + "/Desktop";
    if (desktop.empty()) desktop = home;
    return Utf82Unicode(desktop);
}

std::wstring GetExeDir() {
    std::wstring dir;
    if (!GetModuleDir(dir)) return std::wstring();
    return dir == L"/" ? dir : TrimTrailingSlash(dir);
}
