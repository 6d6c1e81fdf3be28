#include "foundation/PathTail.h"

namespace {

// The position of the cut in the path without its one trailing separator;
// npos when there is no separator or nothing after it.
size_t FindCut(const std::wstring& path, std::wstring& trimmed) {
    trimmed = path;
    if (!trimmed.empty() && (trimmed.back() == L'/' || trimmed.back() == L'\\'))
        trimmed.pop_back();
    size_t cut = trimmed.rfind(L'/');
    if (cut == std::wstring::npos)
        cut = trimmed.rfind(L'\\');
    if (cut == std::wstring::npos || cut + 1 >= trimmed.size())
        return std::wstring::npos;
    return cut;
}

}  // namespace

bool GetParentFolderText(const std::wstring& path, std::wstring& parent) {
    std::wstring trimmed;
    const size_t cut = FindCut(path, trimmed);
    if (cut == std::wstring::npos)
        return false;
    parent = cut == 0 ? trimmed.substr(0, 1) : trimmed.substr(0, cut);
    return true;
}

bool GetLastPathComponent(const std::wstring& path, std::wstring& last) {
    std::wstring trimmed;
    const size_t cut = FindCut(path, trimmed);
    if (cut == std::wstring::npos)
        return false;
    last = trimmed.substr(cut + 1);
    return true;
}
