/*
 * Default behaviour of the side-library failure hooks: each member, when set, replaces the
 * standard-error line or the immediate _exit, and SideLibraryPath joins a folder and a name with
 * '/'.
 */
#include "app/CSideLibraryHooks.h"

#include <unistd.h>

#include <cstdio>

#include "foundation/StrConvert.h"
#include "platform/win/Process.h"

void CSideLibraryHooks::ShowBox(const std::wstring& text, const std::wstring& caption) const {
    if (messageBox) {
        messageBox(text, caption);
        return;
    }
    WriteBoxLine(text, caption);
}

void CSideLibraryHooks::EndProcess(int exitCode) const {
    if (exitProcess) {
        exitProcess(exitCode);
        return;
    }
    _exit(exitCode);
}

void WriteBoxLine(const std::wstring& text, const std::wstring& caption) {
    std::fprintf(stderr, "%s: %s\n", Unicode2Utf8(caption).c_str(), Unicode2Utf8(text).c_str());
    std::fflush(stderr);
}

std::string SideLibraryPath(const std::string& folder, const char* name) {
    // Example: folder "" and name "a.so" give the program folder followed by "/a.so".
    return (folder.empty() ? GetProgramFolder() : folder) + "/" + name;
}
