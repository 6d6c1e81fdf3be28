#pragma once

#include "platform/kit/controls/SMenu.h"

namespace SOUI {

// The extended menu: loaded from the same SMENUEX resources, whose root
// also names a frame skin ("skin"), an icon skin and an alpha; it is shown
// and tracked as SMenu is (items, greyed items, TrackPopupMenu returning the
// command). A type of its own so that callers choosing the menu kind keep
// their names. UI thread only.
class SMenuEx : public SMenu {};

}  // namespace SOUI
