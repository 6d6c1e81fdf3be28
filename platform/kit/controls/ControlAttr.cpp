/*
 * Attribute parsers that validate a string before writing the target, so a rejected value returns
 * E_FAIL and leaves the target unchanged.
 */
#include "platform/kit/controls/ControlAttr.h"

#include "platform/kit/SApplication.h"
#include "platform/kit/SAttrParse.h"
#include "platform/kit/SSkinColorRect.h"
#include "platform/kit/controls/ControlPaint.h"

namespace SOUI {

HRESULT ParseSizeAttr(const std::wstring& value, SLayoutSize& target) {
    std::optional<SLayoutSize> s = SLayoutSize::Parse(value);
    // A value that parses but is negative is still rejected.
    if (!s || s->value < 0)
        return E_FAIL;
    target = *s;
    return S_OK;
}

HRESULT ParseColorAttr(const std::wstring& value, CColor& target) {
    std::optional<CColor> c = ParseKitColor(value);
    if (!c)
        return E_FAIL;
    target = *c;
    return S_OK;
}

HRESULT ParseSkinAttr(const std::wstring& value, std::wstring& target) {
    // IsKnownSkinName accepts an empty name, so clearing a skin with an empty value succeeds.
    if (!IsKnownSkinName(value))
        return E_FAIL;
    target = value;
    return S_OK;
}

HRESULT ParseIntAttr(const std::wstring& value, int& target, HRESULT handled) {
    std::optional<int> n = ParseInt(value);
    if (!n)
        return E_FAIL;
    target = *n;
    // Returns the caller's code instead of S_OK, so an attribute can answer S_FALSE.
    return handled;
}

HRESULT ParseIntInRange(const std::wstring& value, int min, int max, int& target) {
    std::optional<int> n = ParseInt(value);
    if (!n || *n < min || *n > max)
        return E_FAIL;
    target = *n;
    return S_OK;
}

HRESULT ParseImageAttr(const std::wstring& value, BitmapPtr& target) {
    SApplication* app = SApplication::getSingletonPtr();
    // An empty value clears the target to a null bitmap. A non-empty one that cannot be loaded
    // fails, including when there is no application.
    BitmapPtr image = app && !value.empty() ? app->LoadImage(value) : BitmapPtr();
    if (!image && !value.empty())
        return E_FAIL;
    target = image;
    return S_OK;
}

}  // namespace SOUI
