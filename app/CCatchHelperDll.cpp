/*
 * Loads the crash library by its full path at construction, resolves its single export function
 * and keeps the interface that function returns; each failed step shows a box through the hooks
 * and leaves the interface null.
 */
#include "app/CCatchHelperDll.h"

#include <dlfcn.h>

#include <utility>

CCatchHelperDll::CCatchHelperDll(CSideLibraryHooks hooks, std::string folder)
    : m_hooks(std::move(hooks)),
      m_folder(std::move(folder)) {
    // Reset clears the three pointers so that the Unload inside Load finds nothing to close on the
    // first load.
    Reset();
    Load();
}

std::string CCatchHelperDll::GetLibraryPath() const { return SideLibraryPath(m_folder, kLibraryName); }

bool CCatchHelperDll::Fail(const wchar_t* message) {
    m_hooks.ShowBox(message, L"提示");
    return false;
}

bool CCatchHelperDll::Load() {
    Unload();
    // The full path: the library is never searched for elsewhere.
    m_module = dlopen(GetLibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_module)
        return Fail(L"无法加载DLL,catchhelper.so");
    m_getExportInterface =
        reinterpret_cast<GetDumpCatchMgrExportInterfaceFn>(dlsym(m_module, kGetDumpCatchMgrExportInterface));
    if (!m_getExportInterface)
        return Fail(L"无法获取导出函数,getBLLDumpCatchMgrExportInterface");
    // Called once per successful open; its result is what GetExportInterface hands out until the
    // next Load or Unload.
    m_exportInterface = m_getExportInterface();
    if (!m_exportInterface)
        return Fail(L"函数返回空,getBLLDumpCatchMgrExportInterface");
    return true;
}

bool CCatchHelperDll::FreeModule() {
    if (!m_module)
        return true;
    // A zero from dlclose means success; the handle itself is not cleared here, Unload does that
    // through Reset.
    return dlclose(m_module) == 0;
}

void CCatchHelperDll::Reset() {
    m_module = nullptr;
    m_getExportInterface = nullptr;
    m_exportInterface = nullptr;
}

void CCatchHelperDll::Unload() {
    FreeModule();
    Reset();
}
