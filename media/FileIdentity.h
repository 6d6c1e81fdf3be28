#pragma once

#include <string>

// Whether two paths name one existing file (the same device and inode, so a
// second spelling, a link or a hard link is caught, not only the same text).
// False when either does not exist. Stateless; any thread.
bool IsSameExistingFile(const std::wstring& first, const std::wstring& second);
