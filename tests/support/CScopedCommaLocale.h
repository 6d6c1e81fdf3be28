#pragma once

#include <clocale>
#include <cstdlib>
#include <string>

#include "tests/support/CTempFolder.h"

// A decimal-comma locale (de_DE.UTF-8), built with localedef into a temporary
// folder and in force for every category while the object lives; the "C"
// locale comes back after. Active() is false when localedef cannot build it
// (the test then skips its rows).
class CScopedCommaLocale {
public:
    CScopedCommaLocale() {
        const std::string command = "localedef -i de_DE -f UTF-8 '" + m_dir.File("de_DE.UTF-8") + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            return;
        ::setenv("LOCPATH", m_dir.Path().c_str(), 1);
        m_active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    }
    ~CScopedCommaLocale() {
        std::setlocale(LC_ALL, "C");
        ::unsetenv("LOCPATH");
    }
    CScopedCommaLocale(const CScopedCommaLocale&) = delete;
    CScopedCommaLocale& operator=(const CScopedCommaLocale&) = delete;

    bool Active() const { return m_active; }

private:
    CTempFolder m_dir;
    bool m_active = false;
};
