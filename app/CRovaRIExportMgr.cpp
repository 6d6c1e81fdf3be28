/*
 * Opens the side library lazily on the first request, keeps its handle, both exports and the
 * export object in one heap record, and tears them down in reverse order at destruction; the
 * failure path reports through process-wide hooks and ends the process.
 */
#include "app/CRovaRIExportMgr.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

#include "foundation/StrConvert.h"
#include "platform/win/Process.h"

struct CRovaRIExportMgr::Library {
    void* module = nullptr;
    RovaRIGetExportFn getExport = nullptr;
    RovaRIFreeExportFn freeExport = nullptr;
    IRovaRIExport* exported = nullptr;
};

namespace {

// Set by each constructor and cleared only by the destructor of the same object, so destroying an
// older manager leaves a newer one registered.
CRovaRIExportMgr* g_instance = nullptr;

CRovaRIExportMgr::FailureHooks& Hooks() {
    // A function-local static shared by every manager; SetFailureHooks swaps it whole.
    static CRovaRIExportMgr::FailureHooks hooks;
    return hooks;
}

void ShowFailure(const std::wstring& text, const std::wstring& title) {
    if (Hooks().messageBox) {
        Hooks().messageBox(text, title);
        return;
    }
    // No system message box exists without a display: the message goes where
    // a person starting the program sees it.
    std::fprintf(stderr, "%s: %s\n", Unicode2Utf8(title).c_str(), Unicode2Utf8(text).c_str());
    std::fflush(stderr);
}

void ExitProcess(int code) {
    if (Hooks().exitProcess) {
        Hooks().exitProcess(code);
        return;
    }
    _exit(code);
}

}  // namespace

CRovaRIExportMgr::CRovaRIExportMgr(std::string folder) : m_folder(std::move(folder)) { g_instance = this; }

CRovaRIExportMgr::~CRovaRIExportMgr() {
    if (g_instance == this)
        g_instance = nullptr;
    if (!m_library)
        return;
    if (m_library->exported)
        if (IRovaRISubObject* sub = m_library->exported->GetSubObject())
            sub->Shutdown();
    // FreeExport receives the same record address that GetExport received in Load.
    m_library->freeExport(m_library.get());
    dlclose(m_library->module);
}

CRovaRIExportMgr* CRovaRIExportMgr::GetInstance() { return g_instance; }

CRovaRIExportMgr::FailureHooks CRovaRIExportMgr::SetFailureHooks(FailureHooks hooks) {
    return std::exchange(Hooks(), std::move(hooks));
}

std::string CRovaRIExportMgr::GetLibraryPath() const {
    return (m_folder.empty() ? GetProgramFolder() : m_folder) + "/" + kLibraryName;
}

bool CRovaRIExportMgr::Load() {
    if (m_library)
        return true;
    // After one failure no further attempt or message follows: every later call answers false at
    // once.
    if (m_failed)
        return false;
    auto library = std::make_unique<Library>();
    // The full path: the library is never searched for elsewhere.
    library->module = dlopen(GetLibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library->module) {
        library->getExport = reinterpret_cast<RovaRIGetExportFn>(dlsym(library->module, kRovaRIGetExport));
        library->freeExport = reinterpret_cast<RovaRIFreeExportFn>(dlsym(library->module, kRovaRIFreeExport));
    }
    // Any missing piece counts as one failure; an opened handle is closed first so that nothing
    // half-loaded is kept.
    if (!library->module || !library->getExport || !library->freeExport) {
        if (library->module)
            dlclose(library->module);
        m_failed = true;
        ShowFailure(L"can't load zirnly", L"Tip");
        ExitProcess(-1);
        // Reached only when the exit hook returns, as a test hook may.
        return false;
    }
    // The record is stored only after GetExport ran, so a set m_library means a complete record,
    // though the export object may still be null.
    library->exported = library->getExport(library.get());
    m_library = std::move(library);
    return true;
}

IRovaRIExport* CRovaRIExportMgr::GetExport() { return Load() ? m_library->exported : nullptr; }

IRovaRISubObject* CRovaRIExportMgr::GetSubObject() {
    IRovaRIExport* exported = GetExport();
    return exported ? exported->GetSubObject() : nullptr;
}

void* CRovaRIExportMgr::GetUserData() {
    IRovaRIExport* exported = GetExport();
    return exported ? exported->GetUserData() : nullptr;
}
