#pragma once

#include "platform/win/WinTypes.h"

namespace SOUI {

// What a drag may do with its data, as the source offers it and the target answers.
enum KitDropEffect : DWORD {
    KIT_DROPEFFECT_NONE = 0,
    KIT_DROPEFFECT_COPY = 1,
    KIT_DROPEFFECT_MOVE = 2,
    KIT_DROPEFFECT_LINK = 4,
};

}  // namespace SOUI
