#pragma once

#include <clocale>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/CTempFolder.h"

// A decimal-comma locale (de_DE.UTF-8), built with localedef into a temporary
// folder and in force for every category while the object lives; the "C"
// locale comes back after. Where localedef cannot build it (the package
// "locales" holds its sources) or the C library refuses it, the test fails and
// Active() is false: the rows that need it then fail instead of passing unseen.
class CScopedCommaLocale {
public:
    CScopedCommaLocale() {
        const std::string command = "localedef -i de_DE -f UTF-8 '" + m_dir.File("de_DE.UTF-8") + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) {
            ADD_FAILURE() << "localedef cannot build de_DE.UTF-8 (are the sources of the package locales installed?)";
            return;
        }
        ::setenv("LOCPATH", m_dir.Path().c_str(), 1);
        m_active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        if (!m_active)
            ADD_FAILURE() << "the locale de_DE.UTF-8 that localedef built does not load";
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
