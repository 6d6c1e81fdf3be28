/*
 * Reads the splash programs' command line as option and value pairs into SplashArguments, and
 * fails on an unknown option or a malformed descriptor.
 */
#include "tools/ZirnSetupLoading/SplashArguments.h"

#include <cstdlib>

bool ParseSplashArguments(int argc, char** argv, SplashArguments& out) {
    // Steps two words at a time, so a last option with no value after it is skipped without
    // failing.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const char* value = argv[i + 1];
        if (key == "--pipename") {
            out.pipeName = value;
        } else if (key == "--fd") {
            char* end = nullptr;
            const long fd = std::strtol(value, &end, 10);
            // Rejects an empty value, trailing characters such as "3x", and numbers outside 0 to
            // 65535.
            if (end == value || *end != '\0' || fd < 0 || fd > 65535)
                return false;
            out.fd = static_cast<int>(fd);
        } else if (key == "--pid") {
            // Unchecked: a value strtol cannot read leaves the pid at 0.
            out.pid = std::strtol(value, nullptr, 10);
        } else if (key == "--resoure_dir") {
            out.resourceFolder = value;
        } else {
            return false;
        }
    }
    return !out.pipeName.empty() || out.fd >= 0;
}
