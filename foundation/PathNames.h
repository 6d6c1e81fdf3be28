#pragma once

#include <string>

// Path and name functions beyond the everyday ones of PathHelpers.h: full
// paths, comparison keys, splitting a path into its parts and replacing one
// part. Paths are wide text with '/' as the only separator. There are no
// drives: every drive part comes back empty. No state, no lock: any thread.

// The path made absolute against the current folder and lexically normal
// ("." and ".." resolved by text, links not followed). False, out untouched,
// for an empty name.
bool PathGetFullPath(const std::wstring& name, std::wstring& out);

// A key under which two spellings of one path compare equal: the full path
// without a trailing '/'. Letter case is kept, since file names differ by case
// here. Empty for an empty path.
void PathMakeCompareKey(std::wstring& path);
std::wstring PathCompareKey(const std::wstring& path);

// True when both keys are non-empty and equal, or when both paths exist and
// are the same file (a link and its target, a hard link).
bool PathIsSame(const std::wstring& a, const std::wstring& b);

// The parts of a path, from its full form. A path that names a folder has an
// empty name and extension. folder ends in '/'; extension keeps its dot;
// lastFolder is the folder's last non-empty component; driveAndFolder equals
// folder (there are no drives). False for an empty path.
struct PathParts {
    std::wstring drive;
    std::wstring folder;
    std::wstring name;
    std::wstring extension;
    std::wstring lastFolder;
    std::wstring driveAndFolder;
};
bool PathSplit(const std::wstring& path, PathParts& parts);

// Folder and name of the full path with text in place of the extension (text
// brings its own dot). Empty when the path cannot be split.
std::wstring PathReplaceExtension(const std::wstring& path, const std::wstring& text);

// For a folder, or a path of at most 3 characters, the path itself; for a file
// path its folder ending in '/'; empty when the path has no '/'.
std::wstring PathGetParentDir(const std::wstring& path);

// A copy without the extension of its name part.
std::wstring PathWithoutExtension(const std::wstring& path);

// For an existing path: its folder, newName and the old extension. Empty when
// the path does not exist or newName is not a plain name (empty, ".", ".."
// or holding '/'), so the result always stays in the path's own folder.
std::wstring PathReplaceFileName(const std::wstring& path, const std::wstring& newName);
