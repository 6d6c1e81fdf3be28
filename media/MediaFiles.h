#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/FileHandle.h"

// Small file helpers shared by the media code.

// Size in bytes of the regular file the path names; 0 when there is none.
std::int64_t GetFileSizeOf(std::wstring_view path);

// Removes the file; quiet when it is not there.
void RemoveFile(std::wstring_view path);
