#pragma once

#include <string>

// The parent folder and the last component of a path by text: one trailing
// separator is dropped, then the path is cut at its last '/' (or, when it has
// none, its last '\'). False, out untouched, when there is no separator or
// nothing after it. No state: any thread.

// The text before the cut; "/" when the cut is the leading separator.
bool GetParentFolderText(const std::wstring& path, std::wstring& parent);
// The text after the cut.
bool GetLastPathComponent(const std::wstring& path, std::wstring& last);
