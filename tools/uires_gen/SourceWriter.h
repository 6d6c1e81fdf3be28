#pragma once

#include <filesystem>
#include <string>

class CResourceSet;

// Writes the C++ sources of the resource index (UiResIndex.h/.cpp: UIRES, one
// "TYPE:NAME" per resource, grouped by type) and of the named-ID table
// (NamedIds.h/.cpp: R, "_name_start" = 65535 first, then the control names in
// ordinal order; ids from 65536 in order of collection, "btn_ok" = 1). A file
// whose content would not change is left alone, so that nothing recompiles.
// False with a reason when a file cannot be written.
bool WriteIndexSources(const CResourceSet& set, const std::filesystem::path& folder, std::string* error);
