#include "platform/ffmpeg/CLazyLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <utility>

namespace platform {

CLazyLibrary::CLazyLibrary(std::string soname) : m_soname(std::move(soname)) {}

bool CLazyLibrary::Load() {
    std::call_once(m_once, [this] {
        // Local: the library's symbols serve only the look-ups made through this object.
        m_handle = dlopen(m_soname.c_str(), RTLD_LAZY | RTLD_LOCAL);
        if (!m_handle) {
            const char* reason = dlerror();
            m_error = reason ? reason : "unknown error";
            std::fprintf(stderr, "cannot load %s: %s\n", m_soname.c_str(), m_error.c_str());
        }
    });
    return m_handle != nullptr;
}

void* CLazyLibrary::Symbol(const char* name) {
    if (!Load())
        return nullptr;
    // Looked up in the library and its dependencies only, never in the program: the program's
    // own function of the same name is the one calling here.
    void* address = dlsym(m_handle, name);
    if (!address)
        std::fprintf(stderr, "%s has no function %s\n", m_soname.c_str(), name);
    return address;
}

std::string CLazyLibrary::GetError() {
    Load();
    return m_error;
}

}  // namespace platform
