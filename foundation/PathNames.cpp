/*
 * Turns wide '/' paths into absolute, lexically normal forms and builds on them. Comparison keys
 * feed PathIsSame, and PathSplit feeds PathReplaceExtension. The name and extension positions from
 * NameStart and ExtensionStart also serve the text-only helpers. Nothing is kept between calls.
 */
#include "foundation/PathNames.h"

#include <sys/stat.h>

#include <boost/filesystem.hpp>

#include "foundation/PathHelpers.h"
#include "foundation/StrConvert.h"

namespace {

// The only names PathReplaceFileName accepts: not empty, not a step up or down a folder, and
// unable to reach into another folder.
bool IsPlainName(const std::wstring& name) {
    return !name.empty() && name != L"." && name != L".." && name.find(L'/') == std::wstring::npos;
}

// Index just past the last '/', or 0 when there is none: "a/b.txt" gives 2.
size_t NameStart(const std::wstring& path) {
    const size_t slash = path.rfind(L'/');
    return slash == std::wstring::npos ? 0 : slash + 1;
}

// Where the extension of the name part starts, or npos: a name that only
// starts with a dot (".profile") has none.
size_t ExtensionStart(const std::wstring& path) {
    const size_t name = NameStart(path);
    const size_t dot = path.rfind(L'.');
    // In "a.b/c" the dot sits at 1, before the name start at 4, so there is no extension.
    return dot == std::wstring::npos || dot <= name ? std::wstring::npos : dot;
}

}  // namespace

bool PathGetFullPath(const std::wstring& name, std::wstring& out) {
    if (name.empty())
        return false;
    try {
        const boost::filesystem::path full =
            boost::filesystem::absolute(boost::filesystem::path(PathToSystem(name))).lexically_normal();
        std::string text = full.generic_string();
        // lexically_normal keeps a "." for a trailing separator: "a/b/." means "a/b/".
        if (text.size() > 2 && text.ends_with("/."))
            text.pop_back();
        out = Utf82Unicode(text);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void PathMakeCompareKey(std::wstring& path) {
    if (path.empty())
        return;
    std::wstring full;
    // When no full path can be made, the key is the path as given.
    if (PathGetFullPath(path, full))
        path = full;
    // A lone "/" keeps its slash, so the root key is never empty.
    if (path.size() > 1)
        PathRemoveTrailingSlash(path);
}

std::wstring PathCompareKey(const std::wstring& path) {
    std::wstring key = path;
    PathMakeCompareKey(key);
    return key;
}

bool PathIsSame(const std::wstring& a, const std::wstring& b) {
    const std::wstring keyA = PathCompareKey(a);
    const std::wstring keyB = PathCompareKey(b);
    if (keyA.empty() || keyB.empty())
        return false;
    if (keyA == keyB)
        return true;
    struct stat infoA {
    }, infoB{};
    // stat follows links, so a link and its target, or two hard links, share device and inode. A
    // path that does not exist gives false.
    return stat(PathToSystem(keyA).c_str(), &infoA) == 0 && stat(PathToSystem(keyB).c_str(), &infoB) == 0 &&
           infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino;
}

bool PathSplit(const std::wstring& path, PathParts& parts) {
    std::wstring full;
    if (!PathGetFullPath(path, full))
        return false;
    if (PathIsDir(full))
        PathNormalizeDir(full);
    PathParts split;
    const size_t nameStart = NameStart(full);
    const size_t extension = ExtensionStart(full);
    split.folder = full.substr(0, nameStart);
    split.name = full.substr(nameStart, extension == std::wstring::npos ? std::wstring::npos : extension - nameStart);
    if (extension != std::wstring::npos)
        split.extension = full.substr(extension);
    // For "/a/b/c.txt" folder is "/a/b/", trimmed to "/a/b", so lastFolder is "b".
    const std::wstring folder = TrimTrailingSlash(split.folder);
    split.lastFolder = folder.substr(NameStart(folder));
    // drive is never set, so this equals folder.
    split.driveAndFolder = split.drive + split.folder;
    parts = std::move(split);
    return true;
}

std::wstring PathReplaceExtension(const std::wstring& path, const std::wstring& text) {
    PathParts parts;
    if (!PathSplit(path, parts))
        return {};
    // The folder comes from the full path, so a relative input yields an absolute result.
    return parts.driveAndFolder + parts.name + text;
}

std::wstring PathGetParentDir(const std::wstring& path) {
    if (path.size() <= 3 || PathIsDir(path))
        return path;
    const size_t slash = path.rfind(L'/');
    if (slash == std::wstring::npos)
        return {};
    // Keeps the '/': "a/b.txt" gives "a/".
    return path.substr(0, slash + 1);
}

std::wstring PathWithoutExtension(const std::wstring& path) {
    const size_t extension = ExtensionStart(path);
    return extension == std::wstring::npos ? path : path.substr(0, extension);
}

std::wstring PathReplaceFileName(const std::wstring& path, const std::wstring& newName) {
    if (!PathIsExist(path) || !IsPlainName(newName))
        return {};
    const size_t extension = ExtensionStart(path);
    // "/d/old.txt" with "new" gives "/d/new.txt"; a path without extension gets none.
    return path.substr(0, NameStart(path)) + newName +
           (extension == std::wstring::npos ? std::wstring() : path.substr(extension));
}
