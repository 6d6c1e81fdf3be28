/*
 * Opens the ad library by its full path, resolves its four exports in a fixed chain, and hands out
 * the manager the first export returns. The constructor calls Load. A failure at either step goes
 * through Fail, which closes the library, shows the box and asks the hooks to end the process.
 * Every later use, GetManager and the destructor's release included, is gated on the module
 * handle.
 */
#include "app/CBLLAdvertiseMgrLoader.h"

#include <dlfcn.h>

#include <utility>

#include "platform/kit/SApplication.h"

namespace {

std::wstring Translated(const wchar_t* text) {
    SOUI::SApplication* app = SOUI::SApplication::getSingletonPtr();
    // Without an application singleton the text is shown untranslated.
    return app ? app->tr(text, L"text") : text;
}

template <typename Fn>
Fn Export(void* module, const char* name) {
    return reinterpret_cast<Fn>(dlsym(module, name));
}

}  // namespace

CBLLAdvertiseMgrLoader::CBLLAdvertiseMgrLoader(CSideLibraryHooks hooks, std::string folder)
    : m_hooks(std::move(hooks)),
      m_folder(std::move(folder)) {
    Load();
}

CBLLAdvertiseMgrLoader::~CBLLAdvertiseMgrLoader() {
    if (!m_module)
        return;
    m_releaseManager();
    dlclose(m_module);
    m_module = nullptr;
}

std::string CBLLAdvertiseMgrLoader::GetLibraryPath() const { return SideLibraryPath(m_folder, kLibraryName); }

void CBLLAdvertiseMgrLoader::Fail(const wchar_t* message) {
    if (m_module)
        dlclose(m_module);
    // Cleared before the box so that, should the exit hook return, the loader counts as not loaded
    // and Load may try again.
    m_module = nullptr;
    m_hooks.ShowBox(Translated(message), Translated(L"提示"));
    m_hooks.EndProcess(0);
}

bool CBLLAdvertiseMgrLoader::Load() {
    if (m_module)
        return true;
    // The full path: the library is never searched for elsewhere.
    m_module = dlopen(GetLibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_module) {
        Fail(L"error:can't load adv,please reinstall");
        return false;
    }
    constexpr const wchar_t* kMissingExport = L"error:can't get adv function,,please reinstall";
    // The second pair is never called, yet a library without it is refused.
    m_getManager = Export<GetBLLAdvertiseMgrFn>(m_module, kGetBLLAdvertiseMgr);
    // Each lookup runs only when the one before succeeded, so the first missing export leaves all
    // later ones null and the single test of the last one covers all four.
    m_getManager2 = m_getManager ? Export<GetBLLAdvertiseMgr2Fn>(m_module, kGetBLLAdvertiseMgr2) : nullptr;
    m_releaseManager = m_getManager2 ? Export<ReleaseBLLAdvertiseMgrFn>(m_module, kReleaseBLLAdvertiseMgr) : nullptr;
    m_releaseManager2 =
        m_releaseManager ? Export<ReleaseBLLAdvertiseMgr2Fn>(m_module, kReleaseBLLAdvertiseMgr2) : nullptr;
    if (!m_releaseManager2) {
        Fail(kMissingExport);
        return false;
    }
    return true;
}

IBLLAdvertiseMgr* CBLLAdvertiseMgrLoader::GetManager() { return m_module ? m_getManager() : nullptr; }
