/*
 * Derives every path of the per-user data folder from the application-data folder, and creates,
 * empties and locates folders around it. Each getter recomputes from the environment on every
 * call. An empty base passes straight through, so it never turns into a relative path.
 * CreateDataFolders makes the data and cookie folders with mode 0700.
 */
#include "foundation/ProductDataFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "foundation/UserFolders.h"
#include "foundation/PathHelpers.h"
#include "foundation/StrConvert.h"
#include "platform/win/UniqueDir.h"

const wchar_t* const kProductFolderName = L"TarvoTextVoiceConverter";

namespace {

// Appends only to a known data folder; an empty one stays empty instead of becoming "temp/"
// relative to the current folder.
std::wstring InDataFolder(const wchar_t* name) {
    const std::wstring folder = GetDataFolder();
    return folder.empty() ? folder : folder + name;
}

}  // namespace

std::wstring GetCommonAppDataDir() {
    return Utf82Unicode(CSysSpecialFolder::ReadBaseDir("XDG_DATA_HOME", "/.local/share"));
}

std::wstring GetDataFolder() {
    const std::wstring common = GetCommonAppDataDir();
    if (common.empty())
        return std::wstring();
    // Trimming first keeps exactly one '/' before the product name, whether or not the base ended
    // in one.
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
    if (folder.empty())
        return false;
    const std::string data = PathToSystem(TrimTrailingSlash(folder));
    // The cookie folder is made only after the data folder succeeds, and both are open to the user
    // alone.
    return MakeSystemFolders(data, 0700) && MakeSystemFolders(data + "/cookie", 0700);
}

void ClearWorkFolders() {
    const std::wstring pcm = GetPcmFolder();
    const std::wstring temp = GetTempFolder();
    if (!pcm.empty())
        DeleteFilesInFolder(pcm);
    if (!temp.empty())
        DeleteFilesInFolder(temp);
}

bool DeleteFilesInFolder(const std::wstring& folder) {
    std::string path = PathToSystem(folder);
    if (path.empty())
        return true;
    if (path.back() != '/')
        path.push_back('/');
    const UniqueDir dir(opendir(path.c_str()));
    // A folder that cannot be opened counts as done.
    if (!dir)
        return true;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat info {};
        // Names resolve against the open folder's descriptor and links are not followed, so a link
        // is judged and removed as itself, not as its target.
        if (fstatat(dirfd(dir.get()), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(info.st_mode)) {
            unlinkat(dirfd(dir.get()), name.c_str(), 0);
        }
    }
    return true;
}

std::wstring GetDesktopDir() {
    const std::string home = CSysSpecialFolder::ReadAbsoluteEnv("HOME");
    if (home.empty())
        return std::wstring();
    std::string desktop = CSysSpecialFolder::ReadUserDir("XDG_DESKTOP_DIR");
    if (desktop.empty() && IsSystemFolder(home + "/Desktop"))
        desktop = home + "/Desktop";
    if (desktop.empty())
        desktop = home;
    return Utf82Unicode(desktop);
}

std::wstring GetExeDir() {
    std::wstring dir;
    if (!GetModuleDir(dir))
        return std::wstring();
    // The root stays "/", since trimming would leave it empty.
    return dir == L"/" ? dir : TrimTrailingSlash(dir);
}
