#pragma once

#include <string>

#include "platform/kit/SKitDefs.h"

namespace SOUI {

// What WM_IME_COMPOSITION's lParam points to (the messages and their order
// are described in SKitDefs.h).
struct SImeComposition {
    std::wstring text;  // the pre-edit text; empty when the composition was cleared
    int cursor = 0;     // caret position in characters
};

}  // namespace SOUI
