#pragma once

#include <filesystem>
#include <vector>

#include "platform/kit/SNamedIdTable.h"

namespace SOUI {

class SApplication;

// The resource folder beside the program: "resources" in the folder of the
// running executable. Empty when the executable's path cannot be read.
std::filesystem::path GetProgramResourceFolder();

// The generated named-ID table, as the kit takes it.
std::vector<SNamedID> GetNamedIdRecords();

// Installs the program's resources with the kit, as start-up does before
// loading the global UI definitions: a folder provider over `folder` with
// the named-ID table and the UI definition "uidef:xml_init" (default font,
// named strings, skins, colours, styles, default class attributes), then the
// kit's system skins ("XML:SYS_XML_SKIN"). False, with a debug line, when
// something is missing; what could be loaded stays loaded. UI thread only.
bool InstallProgramResources(SApplication& app, const std::filesystem::path& folder);

}  // namespace SOUI
