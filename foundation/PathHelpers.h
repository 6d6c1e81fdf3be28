#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Folder paths, file names and whole files. Paths are wide text with '/' as
// the separator; they reach the system as UTF-8. A backslash is an ordinary
// file-name character here and is never treated as a separator. All functions
// are free of shared state and safe on any thread; none touches the locale.

// A copy without one trailing '/' ("a//" keeps "a/"; "" stays "").
std::wstring TrimTrailingSlash(const std::wstring& path);
// Removes one trailing '/' in place and returns a copy of the result.
std::wstring PathRemoveTrailingSlash(std::wstring& path);
// Appends '/' unless the path is empty or already ends in one.
void PathAddTrailingSlash(std::wstring& path);
// A folder path in its normal form: ending in '/' (the empty path stays empty).
void PathNormalizeDir(std::wstring& path);

// Whether something exists at the path (a dangling link counts as missing).
bool PathIsExist(const std::wstring& path);
// Whether the path names a folder (following links).
bool PathIsDir(const std::wstring& path);

// Full path of the running executable; false (path untouched) when unknown.
bool GetModulePath(std::wstring& path);
// Folder of the running executable with exactly one trailing '/'; false (path
// untouched) when unknown.
bool GetModuleDir(std::wstring& path);

// The name after the last '/', without its extension when removeExtension is set.
std::wstring PathGetFileName(const std::wstring& path, bool removeExtension);
// The extension of the name part with its dot (".mp3"); empty for a name
// without one, for a name that only starts with a dot, and for a folder.
std::wstring PathGetExtension(const std::wstring& path);

// New name from the stem of path's file name: mode 0 puts name before the stem,
// 1 after it, 2 on both sides. out receives the absolute result in generic form;
// on failure (unknown mode) out holds "PathAppendName->" and the reason.
bool PathAppendName(const std::wstring& path, int mode, const std::wstring& name, std::wstring& out);

// Creates or empties the file and writes the bytes; false for an empty path,
// no data, or when opening or writing fails.
bool WriteWholeFile(const std::wstring& path, const void* bytes, size_t length);
// Size in bytes of an existing file; -1 when it is missing or not a file.
int64_t GetFileSizeByName(const std::wstring& path);
// Deletes an existing file (not a folder); false when there was none or it failed.
bool DeleteFileIfExists(const std::wstring& path);
// Reads a file of CP936 text into wide text; false for an empty path or a file
// that cannot be read, is not a regular file or is larger than the text bound.
bool ReadTextFileChs(const std::wstring& path, std::wstring& text);
// Reads a file as UTF-16LE text (a leading byte-order mark is dropped); false
// and an empty text when it cannot be read whole, is not a regular file or is
// larger than the text bound.
bool ReadFileAsUtf16(const std::wstring& path, std::wstring& text);

// Internal to the foundation's file functions: the path as the system takes it.
std::string PathToSystem(const std::wstring& path);
// Whether the system path names a folder (following links).
bool IsSystemFolder(const std::string& systemPath);
// mkdir -p: makes every missing folder of the system path with the mode; true
// when the folder exists afterwards (also when another thread or process made
// a part of it first).
bool MakeSystemFolders(const std::string& systemPath, unsigned int mode);
