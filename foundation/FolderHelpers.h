#pragma once

#include <cstdint>
#include <string>

// Folder functions: the current and the temporary folder, making a chain of
// folders and deleting a folder tree. Paths are wide text with '/'. No state,
// no lock: any thread (the current folder is the process's, of course).

// The current folder with a trailing '/'; false, out untouched, when unknown.
bool GetCurrentDir(std::wstring& out);

// The temporary folder ($TMPDIR, else /tmp) resolved to its real path, with a
// trailing '/'; empty when it does not exist.
std::wstring GetTempDir();

// Makes every folder that ends in a '/' of the path ("a/b/" makes a/ and
// a/b/; "a/b" makes only a/). True when all of them exist afterwards.
bool MakeDirs(const std::wstring& path);

// Deletes the files of a folder tree, its subfolders first (and removes them
// when removeSubfolders is set), then removes the folder itself. Links are
// deleted, never followed, so nothing outside the tree is touched. True when
// the folder is gone afterwards.
bool DeleteDirectory(const std::wstring& path, bool removeSubfolders);

// Free bytes available to this user and total bytes of the file system that
// holds the path. False with the error text "Err:GetDiskSpace,路径非法,<path>"
// for an empty path, "Err:GetDiskSpace,无法获取磁盘容量,<path>,<errno>" when the
// system cannot tell.
bool GetDiskSpace(const std::wstring& path, uint64_t& freeBytes, uint64_t& totalBytes, std::wstring& error);
// GetDiskSpace succeeds and at least needed + reserve bytes are free.
bool HasDiskSpace(const std::wstring& path, uint64_t needed, uint64_t reserve);

// Makes every missing folder of the path (a trailing '/' is dropped): 0 when
// the folder exists or was made, 22 for an empty path, -1 when a folder cannot
// be made. The narrow form takes UTF-8.
int CreateDirectoryRecursive(const std::wstring& path);
int CreateDirectoryRecursive(const std::string& path);
// The same with 0 or -1 only; ofFile makes the folder that holds a file path.
int CreateDirectoryTree(const std::wstring& path, bool ofFile);

// The user's folders as the product sees them, each without a trailing '/';
// empty when there is no home: the local application-data folder
// ($XDG_DATA_HOME) and the documents folder (XDG_DOCUMENTS_DIR).
std::wstring GetLocalAppDataFolder();
std::wstring GetDocumentsFolder();
// GetLocalAppDataFolder with a trailing '/'.
std::wstring GetLocalAppDataDir();
// The temporary, documents and application-data folders with
// "/TarvoTextVoiceConverter/" after them; the first two are created when
// missing, the last is not. Empty when the folder above is unknown or the
// creation fails.
std::wstring GetTempProductFolder();
std::wstring GetDocumentsProductFolder();
std::wstring GetLocalAppDataProductFolder();
