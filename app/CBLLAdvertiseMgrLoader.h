#pragma once

#include <string>

#include "app/CSideLibraryHooks.h"
#include "platform/adv/IBLLAdvertiseMgr.h"

// The loader of the ad library "adv.so" in the program folder (or a folder
// given), opened by its full path at construction. The library and each of
// its four exports must be there: the first one missing shows a box captioned
// "提示" and ends the process with exit code 0 (through the hooks; when the
// exit hook returns, the loader stays empty and hands out no manager).
// At destruction "releaseBLLAdvertiseMgrDLL" runs, then the library is closed.
// UI thread only.
class CBLLAdvertiseMgrLoader {
public:
    static constexpr char kLibraryName[] = "adv.so";

    explicit CBLLAdvertiseMgrLoader(CSideLibraryHooks hooks = {}, std::string folder = "");
    ~CBLLAdvertiseMgrLoader();
    CBLLAdvertiseMgrLoader(const CBLLAdvertiseMgrLoader&) = delete;
    CBLLAdvertiseMgrLoader& operator=(const CBLLAdvertiseMgrLoader&) = delete;

    // Loads the library and its exports when not loaded (again after a failure).
    bool Load();
    bool IsLoaded() const { return m_module != nullptr; }
    // "getBLLAdvertiseMgrDLL"'s manager; null when the library is not loaded.
    IBLLAdvertiseMgr* GetManager();
    std::string GetLibraryPath() const;

private:
    void Fail(const wchar_t* message);

    CSideLibraryHooks m_hooks;
    std::string m_folder;
    void* m_module = nullptr;
    GetBLLAdvertiseMgrFn m_getManager = nullptr;
    GetBLLAdvertiseMgr2Fn m_getManager2 = nullptr;
    ReleaseBLLAdvertiseMgrFn m_releaseManager = nullptr;
    ReleaseBLLAdvertiseMgr2Fn m_releaseManager2 = nullptr;
};
