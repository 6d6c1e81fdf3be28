/*
 * Prefixes the name with the executable's folder from GetModuleDir, or returns empty on failure.
 */
#include "app/ProgramFolderFile.h"

#include "foundation/PathHelpers.h"

std::wstring ProgramFolderFile(const std::wstring& name) {
    std::wstring folder;
    if (!GetModuleDir(folder))
        return {};
    return folder + name;
}
