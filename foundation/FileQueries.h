#pragma once

#include <string>

// Questions about single files and the renames around them. Paths are wide
// text with '/'. No state, no lock: any thread.

// True for a regular file (following links): folders, devices, pipes and
// sockets are not plain files.
bool IsPlainFile(const std::wstring& path);

// True when the file exists and nobody may write it by its mode (no write bit
// for owner, group or others): the file's own read-only mark, whoever asks.
bool IsReadOnlyFile(const std::wstring& path);

// True when the existing file can be opened for reading and writing (reading
// only) and no other open file description holds a lock on it, so this caller
// could have it to itself.
bool CanOpenExclusive(const std::wstring& path);
bool CanOpenExclusiveRead(const std::wstring& path);

// Renames an existing file within its folder to newName with the old
// extension (PathReplaceFileName); newPath receives the new path. Never
// replaces an existing file. False when the file does not exist, the name is
// not a plain name, the target exists or the rename fails.
bool RenameFile(const std::wstring& path, const std::wstring& newName, std::wstring& newPath);
bool RenameFile(const std::wstring& path, const std::wstring& newName);

// For an existing file: the first free "name (2).ext", "name (3).ext", ... in
// its folder (nothing is created). Empty when the file does not exist.
std::wstring GetUniqueNameInFolder(const std::wstring& path);
