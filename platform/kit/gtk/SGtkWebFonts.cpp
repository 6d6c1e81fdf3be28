/*
 * Writes a fontconfig file that combines the system configuration with CFontFaceMap's alias, and
 * points FONTCONFIG_FILE at it. The written path, kept in WrittenFile, serves as the done flag, as
 * GetFile's answer and as the target of the removal at exit.
 */
#include "platform/kit/gtk/SGtkWebFonts.h"

#include <cstdio>
#include <cstdlib>

#include <fontconfig/fontconfig.h>
#include <glib.h>
#include <unistd.h>

#include "platform/kit/render/CFontFaceMap.h"
#include "platform/kit/render/GlibOwners.h"
#include "platform/win/UniqueFd.h"

namespace SOUI {
namespace {

std::string& WrittenFile() {
    static std::string file;
    return file;
}

void RemoveWrittenFile() {
    if (!WrittenFile().empty())
        std::remove(WrittenFile().c_str());
}

// The system's configuration file, as fontconfig finds it without FONTCONFIG_FILE.
std::string SystemConfigFile() {
    FcChar8* name = FcConfigFilename(nullptr);
    if (!name)
        return {};
    std::string file(reinterpret_cast<const char*>(name));
    FcStrFree(name);
    return file;
}

}  // namespace

bool SGtkWebFonts::Install() {
    if (!WrittenFile().empty())
        return true;
    const char* named = std::getenv("FONTCONFIG_FILE");
    // A name already set wins: nothing is written and the answer is false.
    if (named && *named)
        return false;
    const std::string system = SystemConfigFile();
    if (system.empty())
        return false;
    gchar* tempPath = nullptr;
    // Only the unique name is kept; the descriptor closes at once, and WriteFontconfigFile then
    // writes to that name.
    const bool made = CUniqueFd(g_file_open_tmp("tvc-fonts-XXXXXX.conf", &tempPath, nullptr)).IsValid();
    const GlibPtr<gchar> path(tempPath);
    if (!made)
        return false;
    const std::string file(path.get());
    // A failed write removes the partly written file.
    if (!CFontFaceMap::WriteFontconfigFile(file, system)) {
        std::remove(file.c_str());
        return false;
    }
    WrittenFile() = file;
    // Registered only after a successful write, so the removal at exit runs only for a file that
    // was actually written.
    std::atexit(RemoveWrittenFile);
    setenv("FONTCONFIG_FILE", file.c_str(), 1);
    return true;
}

std::string SGtkWebFonts::GetFile() { return WrittenFile(); }

}  // namespace SOUI
