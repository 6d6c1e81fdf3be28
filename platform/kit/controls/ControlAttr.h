#pragma once

#include <string>

#include "platform/kit/SKitDefs.h"
#include "platform/kit/SLayoutSize.h"
#include "platform/kit/render/CColor.h"
#include "platform/kit/render/CKitBitmap.h"

// Attribute values the standard controls and the skins share. Each answers S_OK and sets
// the target when the value is well formed, else E_FAIL and leaves it.
namespace SOUI {

// A size that is not negative ("10", "4dp", "2px").
HRESULT ParseSizeAttr(const std::wstring& value, SLayoutSize& target);
HRESULT ParseColorAttr(const std::wstring& value, CColor& target);
// Empty (no skin) or the name of a skin of the pool.
HRESULT ParseSkinAttr(const std::wstring& value, std::wstring& target);
// A decimal or "0x" hexadecimal integer; `handled` (S_OK to repaint, S_FALSE
// not) when well formed.
HRESULT ParseIntAttr(const std::wstring& value, int& target, HRESULT handled = S_OK);
// An integer from min to max.
HRESULT ParseIntInRange(const std::wstring& value, int min, int max, int& target);
// Empty (no image) or an image the application loads.
HRESULT ParseImageAttr(const std::wstring& value, BitmapPtr& target);

}  // namespace SOUI
