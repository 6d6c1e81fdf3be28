#pragma once

#include <optional>
#include <string>
#include <string_view>

// A size or offset as layouts write it: a number with a unit (px, dp, dip,
// sp; the default unit when none is written), or one of the two special
// sizes "wrap content" (-1) and "match parent" (-2).
//
// Pixels at a scale: dp, dip and sp are multiplied by scale / 100 and rounded
// half up in single precision (floor(v * scale / 100 + 0.5)); px stays as it is.
namespace SOUI {

enum class LayoutUnit { Px = 0, Dp = 1, Dip = 2, Sp = 3 };

struct SLayoutSize {
    static constexpr float kWrapContent = -1.0f;
    static constexpr float kMatchParent = -2.0f;

    float value = 0.0f;
    LayoutUnit unit = LayoutUnit::Px;

    static SLayoutSize Px(float v) { return {v, LayoutUnit::Px}; }
    static SLayoutSize Dp(float v) { return {v, LayoutUnit::Dp}; }

    bool IsWrapContent() const { return value == kWrapContent; }
    bool IsMatchParent() const { return value == kMatchParent; }
    bool IsSpecial() const { return IsWrapContent() || IsMatchParent(); }

    int ToPixels(int scale) const;

    // "12", "12px", "12dp", "1.5dip", "-1", "-2"; "wrap_content" and
    // "match_parent" too. Nothing for anything else.
    static std::optional<SLayoutSize> Parse(std::wstring_view text);

    // The unit a value without one is read in (process-wide; dp by default as
    // the program sets it at start-up).
    static void SetDefaultUnit(LayoutUnit unit);
    static LayoutUnit GetDefaultUnit();

    friend bool operator==(const SLayoutSize&, const SLayoutSize&) = default;
};

// The pixel value of `value` at `scale` percent, rounded half up in single precision.
int ScaleValue(float value, int scale);

// The kit's scales: 100 to 300 in steps of 25. Any percentage becomes the
// largest step not above it; below 125 gives 100, above 300 gives 300.
int NormalizeScale(int percent);

}  // namespace SOUI
