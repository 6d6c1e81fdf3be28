/*
 * Builds the config file path from the common application-data folder, the product folder name and
 * "config.ini", normalising the folder ending before each append.
 */
#include "app/CSrvProduct.h"

#include "foundation/PathHelpers.h"
#include "foundation/ProductDataFolder.h"

CSrvProduct& CSrvProduct::Instance() {
    static CSrvProduct instance;
    return instance;
}

std::wstring CSrvProduct::GetConfigPath() const {
    std::wstring path = GetCommonAppDataDir();
    if (path.empty())
        return {};
    PathNormalizeDir(path);
    path += kProductFolderName;
    PathNormalizeDir(path);
    return path + L"config.ini";
}
