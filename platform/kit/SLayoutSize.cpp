/*
 * Parses layout sizes from text and converts them to pixels. Parse accepts the names of the two
 * special sizes, or a number with an optional unit suffix. Without a suffix, the process-wide
 * default unit applies; it starts as dp and is stored atomically. Special and px values pass
 * through ToPixels unscaled, and other units are scaled by a percent.
 */
#include "platform/kit/SLayoutSize.h"

#include <atomic>
#include <cmath>

#include "platform/kit/SAttrParse.h"

namespace SOUI {
namespace {

std::atomic<LayoutUnit> g_defaultUnit{LayoutUnit::Dp};

struct UnitName {
    std::wstring_view suffix;
    LayoutUnit unit;
};
constexpr UnitName kUnits[] = {
    {L"dip", LayoutUnit::Dip}, {L"dp", LayoutUnit::Dp}, {L"sp", LayoutUnit::Sp}, {L"px", LayoutUnit::Px}};

}  // namespace

int ScaleValue(float value, int scale) {
    // The result is rounded half up: 10 at 150% gives 15, and 3 at 150% gives 4.5 and then 5.
    return static_cast<int>(std::floor(value * static_cast<float>(scale) / 100.0f + 0.5f));
}

// The scale snaps down to a step of 25 within 100 to 300: 130 gives 125, 174 gives 150, 120 gives
// 100 and 350 gives 300.
int NormalizeScale(int percent) {
    if (percent < 125)
        return 100;
    if (percent > 300)
        return 300;
    return percent / 25 * 25;
}

int SLayoutSize::ToPixels(int scale) const {
    if (IsSpecial())
        return static_cast<int>(value);
    if (unit == LayoutUnit::Px)
        return static_cast<int>(value);
    return ScaleValue(value, scale);
}

std::optional<SLayoutSize> SLayoutSize::Parse(std::wstring_view text) {
    text = TrimBlanks(text);
    if (EqualNoCase(text, L"wrap_content") || EqualNoCase(text, L"wrap"))
        return SLayoutSize{kWrapContent, LayoutUnit::Px};
    if (EqualNoCase(text, L"match_parent") || EqualNoCase(text, L"full"))
        return SLayoutSize{kMatchParent, LayoutUnit::Px};
    LayoutUnit unit = GetDefaultUnit();
    for (const UnitName& u : kUnits) {
        // The text must be longer than the suffix, so a bare "px" is not read as a unit with an
        // empty number.
        if (text.size() > u.suffix.size() && EqualNoCase(text.substr(text.size() - u.suffix.size()), u.suffix)) {
            unit = u.unit;
            text.remove_suffix(u.suffix.size());
            break;
        }
    }
    std::optional<double> v = ParseFloat(text);
    if (!v || !std::isfinite(*v) || std::fabs(*v) > 1e6)
        return std::nullopt;
    SLayoutSize out{static_cast<float>(*v), unit};
    // A number that equals a special value is treated as that special size and is forced to px.
    if (out.IsSpecial())
        out.unit = LayoutUnit::Px;
    return out;
}

void SLayoutSize::SetDefaultUnit(LayoutUnit unit) { g_defaultUnit.store(unit); }
LayoutUnit SLayoutSize::GetDefaultUnit() { return g_defaultUnit.load(); }

}  // namespace SOUI
