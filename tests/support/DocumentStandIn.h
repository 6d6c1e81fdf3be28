#pragma once
// The program folder for tests that convert documents without LibreOffice: the program folder's
// ffmpeg beside the document converter's stand-in (programs/tvc_document_standin) as build_3party.
// A suite that uses it lists tvc_document_standin among its programs.

#include <cstdlib>
#include <string>

inline std::string DocumentStandInFolder() {
    const char* dir = std::getenv("TVC_TEST_BIN_DIR");
    return std::string(dir != nullptr ? dir : ".") + "/document_standin";
}
