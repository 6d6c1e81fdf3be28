/*
 * Checks the installation through the file system and shows the incomplete-installation prompt.
 */
#include "app/CBLLAppSelfCheck.h"

#include <string>

#include "app/CSrvProduct.h"
#include "foundation/ITipBox.h"
#include "foundation/PathHelpers.h"
#include "foundation/ProductDataFolder.h"

namespace {

constexpr const wchar_t* kProductName = L"Tarvo文字语音转换软件";

}  // namespace

// Short-circuits: the config file is looked for only when the data folder exists.
bool CBLLAppSelfCheck::Check() { return CheckDataFolder() && CheckConfigFile(); }

bool CBLLAppSelfCheck::CheckDataFolder() const {
    std::wstring folder = GetCommonAppDataDir();
    // An unknown common data folder fails the check; a known one is normalized as a folder before
    // the product folder's name is appended.
    if (folder.empty())
        return false;
    PathNormalizeDir(folder);
    return PathIsDir(folder + kProductFolderName);
}

bool CBLLAppSelfCheck::CheckConfigFile() const {
    const std::wstring path = CSrvProduct::Instance().GetConfigPath();
    return !path.empty() && PathIsExist(path);
}

int CBLLAppSelfCheck::ShowIncompleteTip(ITipBox& box) {
    // No owner, so no mask: no program window exists yet.
    return box.ShowTip(nullptr, kProductName, L"检测到程序不完整，请重新下载安装！", L"", L"", L"下载软件", L"取消");
}
