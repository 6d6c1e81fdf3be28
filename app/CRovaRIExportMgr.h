#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/IRovaRIExport.h"

// The loader of the side library "rovari.so" in the program folder (or a
// folder given), opened by its full path on first use. When the library or
// one of its exports "GetExport" and "FreeExport" is missing, the failure
// hooks show "can't load zirnly" titled "Tip" and end the process with
// exit code -1 (by default: the message on standard error, then _exit).
// The export object comes from "GetExport", called once with the loader's
// holder; at destruction the sub-object of its fifth operation (when there
// is one) gets its eleventh operation, "FreeExport" gets the holder and the
// library is closed.
//
// The last one made is the process's (GetInstance), until it is destroyed.
// UI thread only.
class CRovaRIExportMgr {
public:
    struct FailureHooks {
        std::function<void(const std::wstring& text, const std::wstring& title)> messageBox;
        std::function<void(int exitCode)> exitProcess;
    };

    static constexpr char kLibraryName[] = "rovari.so";

    // folder: where the library is; empty for the program folder.
    explicit CRovaRIExportMgr(std::string folder = "");
    ~CRovaRIExportMgr();
    CRovaRIExportMgr(const CRovaRIExportMgr&) = delete;
    CRovaRIExportMgr& operator=(const CRovaRIExportMgr&) = delete;

    static CRovaRIExportMgr* GetInstance();
    // Replaces the hooks (an empty member keeps the default); answers the old ones.
    static FailureHooks SetFailureHooks(FailureHooks hooks);

    // The export object (loading the library first); null when loading failed
    // and the exit hook returned.
    IRovaRIExport* GetExport();
    // The export object's fifth and sixth operations; null without one.
    IRovaRISubObject* GetSubObject();
    void* GetUserData();
    std::string GetLibraryPath() const;

private:
    struct Library;
    bool Load();

    std::string m_folder;
    std::unique_ptr<Library> m_library;
    bool m_failed = false;
};
