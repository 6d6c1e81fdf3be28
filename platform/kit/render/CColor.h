#pragma once

#include <cstdint>

namespace SOUI {

// The window kit's colour: one 32-bit value with red in the low byte, then
// green, blue, and alpha in the high byte (0xAABBGGRR), the layout in which
// callers write colour constants (0xFF000000 opaque black, 0x00FF0000 blue with
// alpha 0). Alpha is straight, not premultiplied. Parsing colour texts is the
// attribute layer's job; this type only packs, unpacks and converts.
struct CColor {
    uint32_t value = 0;

    constexpr CColor() = default;
    constexpr explicit CColor(uint32_t kitValue) : value(kitValue) {}
    constexpr CColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 255)
        : value(uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16 | uint32_t(alpha) << 24) {}

    // From 0xAARRGGBB, the order of "#RRGGBB" texts and of pixel values.
    static constexpr CColor FromArgb(uint32_t argb) {
        return CColor(uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), uint8_t(argb >> 24));
    }

    constexpr uint8_t Red() const { return uint8_t(value); }
    constexpr uint8_t Green() const { return uint8_t(value >> 8); }
    constexpr uint8_t Blue() const { return uint8_t(value >> 16); }
    constexpr uint8_t Alpha() const { return uint8_t(value >> 24); }

    // 0xAARRGGBB, straight alpha.
    constexpr uint32_t ToArgb() const {
        return uint32_t(Alpha()) << 24 | uint32_t(Red()) << 16 | uint32_t(Green()) << 8 | Blue();
    }
    // The pixel value of this colour in a premultiplied ARGB bitmap, after
    // scaling its alpha by extraAlpha / 255.
    constexpr uint32_t ToPremultipliedArgb(uint8_t extraAlpha = 255) const {
        const uint32_t a = (uint32_t(Alpha()) * extraAlpha + 127) / 255;
        auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
        return a << 24 | mul(Red()) << 16 | mul(Green()) << 8 | mul(Blue());
    }
    constexpr CColor WithAlpha(uint8_t alpha) const { return CColor((value & 0x00FFFFFFu) | uint32_t(alpha) << 24); }
    // The alpha multiplied by factor / 255 (a control drawn at a partial alpha).
    constexpr CColor ScaleAlpha(uint8_t factor) const {
        return WithAlpha(uint8_t((uint32_t(Alpha()) * factor + 127) / 255));
    }
    // The kit's "no colour" value (white with alpha 0): a colour attribute left unset.
    constexpr bool IsNone() const { return value == kNoneValue; }

    static constexpr uint32_t kNoneValue = 0x00FFFFFFu;
    static constexpr CColor None() { return CColor(kNoneValue); }

    friend constexpr bool operator==(const CColor&, const CColor&) = default;
};

}  // namespace SOUI
