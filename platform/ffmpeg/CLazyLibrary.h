#pragma once

#include <mutex>
#include <string>

namespace platform {

// A shared library opened by its soname on the first look-up of one of its symbols, not at the
// program's start. The library stays open for the rest of the process.
//
// Thread-safe: the first look-ups may race; the library is opened exactly once. When it cannot
// be opened, that is written once to standard error (with the loader's reason) and every
// look-up answers null.
class CLazyLibrary {
public:
    explicit CLazyLibrary(std::string soname);
    CLazyLibrary(const CLazyLibrary&) = delete;
    CLazyLibrary& operator=(const CLazyLibrary&) = delete;

    // The symbol's address, null when the library or the symbol is missing (a missing symbol is
    // written to standard error too).
    void* Symbol(const char* name);

    // Opens the library if it is not open yet; false when it cannot be opened.
    bool Load();

    const std::string& GetSoname() const { return m_soname; }
    // Why the library could not be opened (it is tried first); empty when it is open.
    std::string GetError();

private:
    const std::string m_soname;
    std::once_flag m_once;
    void* m_handle = nullptr;  // written once under m_once
    std::string m_error;       // written once under m_once
};

}  // namespace platform
