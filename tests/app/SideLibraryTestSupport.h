#pragma once

#include <dlfcn.h>

#include <string>
#include <utility>
#include <vector>

#include "app/CSideLibraryHooks.h"
#include "platform/win/Process.h"

// Boxes and process ends of a side library's loader, recorded instead of shown.
struct RecordingSideLibraryHooks {
    std::vector<std::pair<std::wstring, std::wstring>> boxes;  // text, caption
    std::vector<int> exitCodes;

    CSideLibraryHooks Hooks() {
        return {[this](const std::wstring& text, const std::wstring& caption) { boxes.emplace_back(text, caption); },
                [this](int code) { exitCodes.push_back(code); }};
    }
};

// A folder beside the test programs (the build puts the stand-in libraries there).
inline std::string TestProgramFolder(const std::string& sub) { return GetProgramFolder() + "/" + sub; }

// A handle of the test's own on a stand-in library, for its test-only exports.
class StandInLibrary {
public:
    explicit StandInLibrary(const std::string& path) : m_module(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~StandInLibrary() {
        if (m_module)
            dlclose(m_module);
    }
    StandInLibrary(const StandInLibrary&) = delete;
    StandInLibrary& operator=(const StandInLibrary&) = delete;

    template <typename Fn>
    Fn Get(const char* name) const {
        return m_module ? reinterpret_cast<Fn>(dlsym(m_module, name)) : nullptr;
    }

private:
    void* m_module;
};
