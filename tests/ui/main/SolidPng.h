#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kit/render/CKitBitmap.h"
#include "platform/kit/render/CPngWriter.h"

namespace SOUI {

// The bytes of a 48 x 48 PNG of one colour (straight ARGB): a voice's picture for the image host.
inline std::string SolidPng(uint32_t argb) {
    std::vector<uint32_t> px(48 * 48, argb);
    const std::vector<uint8_t> bytes = CPngWriter::Encode(*CKitBitmap::CreateFromStraightBits(px.data(), 48, 48));
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace SOUI
