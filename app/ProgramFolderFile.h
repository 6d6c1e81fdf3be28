#pragma once

#include <string>

// The full path of a file in the program folder (the folder of the running
// executable); empty when that folder cannot be told. Side programs are always
// started by such a path: a bare name would be looked up in PATH.
std::wstring ProgramFolderFile(const std::wstring& name);
