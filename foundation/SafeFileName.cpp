/*
 * Replaces characters one by one in a copy, then checks the whole result for an empty or dot-only
 * name.
 */
#include "foundation/SafeFileName.h"

namespace {

bool IsForbidden(wchar_t c) {
    // DEL (0x7F) counts too, besides the codes below 0x20.
    if (c < 0x20 || c == 0x7F)
        return true;
    switch (c) {
    case L'/':
    case L'\\':
    case L':':
    case L'*':
    case L'?':
    case L'"':
    case L'<':
    case L'>':
    case L'|':
        return true;
    default:
        return false;
    }
}

}  // namespace

std::wstring MakeSafeFileName(const std::wstring& name) {
    std::wstring safe = name;
    for (wchar_t& c : safe)
        if (IsForbidden(c))
            c = L'_';
    if (safe.empty() || safe == L"." || safe == L"..")
        return L"_";
    return safe;
}
