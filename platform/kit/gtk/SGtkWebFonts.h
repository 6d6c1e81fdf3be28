#pragma once

#include <string>

namespace SOUI {

// The font alias for the web views' processes. WebKit's web processes read
// fontconfig's files, not our in-process configuration, and they inherit the
// program's environment; so the program writes a whole configuration (the
// system's own, then the alias of CFontFaceMap) to a private temporary file,
// removed at exit, and names it in FONTCONFIG_FILE.
//
// Install changes the environment: call it before any other thread runs
// (SGtkStartup::Init does). It leaves a FONTCONFIG_FILE the environment
// already names alone, and answers whether the alias file is in place.
class SGtkWebFonts {
public:
    static bool Install();
    // The file Install wrote; empty when it wrote none.
    static std::string GetFile();
};

}  // namespace SOUI
