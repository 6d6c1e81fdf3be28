#pragma once

#include <optional>
#include <string>

#include "platform/kit/SAttrParse.h"
#include "platform/kit/SKitDefs.h"

namespace SOUI {

// An integer attribute of the program's controls (decimal or "0x"
// hexadecimal): the target and `handled` (S_OK to repaint, S_FALSE not)
// when well formed, else E_FAIL with the target kept.
inline HRESULT ParseIntAttr(const std::wstring& value, int& target, HRESULT handled) {
    const std::optional<int> parsed = ParseInt(value);
    if (!parsed)
        return E_FAIL;
    target = *parsed;
    return handled;
}

}  // namespace SOUI
