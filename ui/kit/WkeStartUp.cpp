/*
 * Points the thread back end's web storage at a data folder, and clears it again.
 */
#include "ui/kit/WkeStartUp.h"

#include "foundation/PathHelpers.h"
#include "platform/kit/IKitBackend.h"

namespace SOUI {

bool WkeStartUp(const std::wstring& dataFolder) {
    IKitBackend* backend = GetThreadBackend();
    if (!backend || dataFolder.empty())
        return false;
    std::wstring folder = dataFolder;
    // Normalised so that appending the file names below yields paths inside the folder.
    PathNormalizeDir(folder);
    backend->SetWebStorage(folder + L"cookie.dat", folder + L"cookie");
    return true;
}

void WkeShutDown() {
    if (IKitBackend* backend = GetThreadBackend())
        backend->SetWebStorage(L"", L"");
}

}  // namespace SOUI
