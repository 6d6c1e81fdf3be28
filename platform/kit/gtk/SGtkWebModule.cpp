/*
 * Loads the web-view module from the program's folder on first demand and returns the engine that
 * its entry function gives. Failures are logged and yield null.
 */
#include "platform/kit/gtk/SGtkWebModule.h"

#include <dlfcn.h>

#include <string>

#include "platform/kit/SKitLog.h"
#include "platform/kit/gtk/IGtkWebEngine.h"
#include "platform/win/Process.h"
#include "platform/win/UnicodeCodec.h"

namespace SOUI {
namespace {

std::string ModulePath() { return GetProgramFolder() + "/" + kGtkWebModuleFile; }

IGtkWebEngine* Open() {
    const std::string path = ModulePath();
    // RTLD_LOCAL: WebKit's libraries stay out of the program's global symbol scope.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* why = dlerror();
        KitLog(L"web views: cannot open " + platform::Utf8ToWide(path) + L": " + platform::Utf8ToWide(why ? why : ""));
        return nullptr;
    }
    // The entry named by kGtkWebModuleEntry; it is called once, and its engine is kept.
    auto entry = reinterpret_cast<GtkWebEngineEntry>(dlsym(module, kGtkWebModuleEntry));
    if (!entry) {
        KitLog(L"web views: " + platform::Utf8ToWide(path) + L" has no " + platform::Utf8ToWide(kGtkWebModuleEntry));
        return nullptr;
    }
    return entry();
}

}  // namespace

IGtkWebEngine* SGtkWebModule::GetEngine() {
    // Initialised once: a failed load is not retried, and every later call also gets null.
    static IGtkWebEngine* engine = Open();
    return engine;
}

bool SGtkWebModule::IsLoaded() {
    // RTLD_NOLOAD only checks whether the module is already loaded; it never loads it.
    void* module = dlopen(ModulePath().c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!module)
        return false;
    dlclose(module);  // drops the reference RTLD_NOLOAD took
    return true;
}

}  // namespace SOUI
