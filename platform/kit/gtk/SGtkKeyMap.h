#pragma once

#include "platform/win/WinTypes.h"

namespace SOUI {

// The kit's virtual-key code of a GDK key value (letters upper-case, digits,
// function keys, navigation and editing keys, modifiers); 0 for a key the
// kit has no code for.
UINT VirtualKeyFromKeyval(unsigned int keyval);

// The kit's modifier bits (kModCtrl, kModShift, kModAlt) of a GDK state mask.
UINT KitModifiersFromState(unsigned int state);

}  // namespace SOUI
