/*
 * Opens web addresses by spawning xdg-open found on the search path. It refuses other addresses
 * and answers false when the opener is missing or fails to start.
 */
#include "ui/main/bars/CXdgUrlOpener.h"

#include <string>
#include <vector>

#include "foundation/StrConvert.h"
#include "platform/win/Process.h"
#include "ui/main/bars/UrlOpening.h"

CXdgUrlOpener& CXdgUrlOpener::Instance() {
    static CXdgUrlOpener instance;
    return instance;
}

bool CXdgUrlOpener::OpenUrl(const std::wstring& url) {
    if (!IsWebAddress(url))
        return false;
    const std::string program = ResolveProgramPath("xdg-open");
    if (program.empty())
        return false;
    // The browser belongs to the user's desktop and outlives the program.
    SpawnOptions options;
    options.endWithParent = false;
    CProcess child;
    // The address is a single argument entry, so spaces or shell characters in it reach xdg-open
    // unchanged.
    const bool started =
        CProcess::Spawn(program, {"xdg-open", Unicode2Utf8(url)}, options, child) == SpawnResult::Started;
    child.Release();
    return started;
}
