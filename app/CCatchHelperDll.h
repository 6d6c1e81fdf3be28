#pragma once

#include <string>

#include "app/CSideLibraryHooks.h"
#include "platform/catchhelper/IDumpCatchMgr.h"

// The loader of the crash library "catchhelper.so" in the program folder (or
// a folder given), opened by its full path at construction; it keeps the
// export interface that "getBLLDumpCatchMgrExportInterface" returns. A
// failure shows a box captioned "提示" (through the hooks) and leaves the
// program without crash reports; start-up goes on. Destruction unloads
// nothing: the library stays until the process ends, for the observer
// registered with it. UI thread only.
class CCatchHelperDll {
public:
    static constexpr char kLibraryName[] = "catchhelper.so";

    explicit CCatchHelperDll(CSideLibraryHooks hooks = {}, std::string folder = "");
    CCatchHelperDll(const CCatchHelperDll&) = delete;
    CCatchHelperDll& operator=(const CCatchHelperDll&) = delete;

    // Unloads a loaded library first; true when the export interface was obtained.
    bool Load();
    // The kept interface; null when loading failed.
    IDumpCatchMgrExportInterface* GetExportInterface() const { return m_exportInterface; }
    // Closes the library when loaded; true when it was not loaded.
    bool FreeModule();
    // Forgets the handle, the export and the interface.
    void Reset();
    void Unload();
    std::string GetLibraryPath() const;

private:
    bool Fail(const wchar_t* message);

    CSideLibraryHooks m_hooks;
    std::string m_folder;
    void* m_module = nullptr;
    GetDumpCatchMgrExportInterfaceFn m_getExportInterface = nullptr;
    IDumpCatchMgrExportInterface* m_exportInterface = nullptr;
};
