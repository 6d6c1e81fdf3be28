#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/pixdesc.h>
}

#include "GeneratedPictures.h"
#include "platform/kit/render/CImageDecoder.h"

// Every picture size from 1 x 1 to 40 x 40 in every pixel format FFmpeg's
// JPEG, PNG, BMP and GIF encoders write, decoded again: the line lengths and
// formats at which FFmpeg's decoders and scaler write past a buffer that was
// not allocated by FFmpeg.

namespace {

using heap_test::EncodePicture;
using heap_test::IsWhite;
using SOUI::BitmapPtr;
using SOUI::CImageDecoder;

using Case = std::tuple<AVCodecID, AVPixelFormat>;

constexpr int kLargestSide = 40;

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (AVCodecID codec : {AV_CODEC_ID_MJPEG, AV_CODEC_ID_PNG, AV_CODEC_ID_BMP, AV_CODEC_ID_GIF})
        for (AVPixelFormat format : heap_test::EncoderFormats(codec))
            cases.emplace_back(codec, format);
    return cases;
}

std::string CaseName(const testing::TestParamInfo<Case>& info) {
    std::string name =
        std::string(avcodec_get_name(std::get<0>(info.param))) + "_" + av_get_pix_fmt_name(std::get<1>(info.param));
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// Colour channels of a premultiplied opaque pixel within `tolerance` of
// white or black.
bool Matches(uint32_t pixel, bool white, int tolerance) {
    if (pixel >> 24 != 0xFF)
        return false;
    const int want = white ? 0xFF : 0x00;
    for (int shift : {0, 8, 16})
        if (std::abs(int((pixel >> shift) & 0xFF) - want) > tolerance)
            return false;
    return true;
}

class PictureSizes : public testing::TestWithParam<Case> {};

TEST_P(PictureSizes, EverySizeDecodesToItsOwnPixels) {
    const auto [codec, format] = GetParam();
    // JPEG is lossy: its blocks ring a little at the edges of the pattern.
    // The scaler widens 4-bit channels without repeating their bits (15 is 240).
    const int tolerance = codec == AV_CODEC_ID_MJPEG ? 48 : 16;
    int failures = 0;
    for (int height = 1; height <= kLargestSide && failures < 5; ++height) {
        for (int width = 1; width <= kLargestSide && failures < 5; ++width) {
            SCOPED_TRACE(testing::Message() << width << " x " << height);
            const std::string file = EncodePicture(codec, format, width, height);
            ASSERT_FALSE(file.empty()) << "FFmpeg refused to encode";
            const BitmapPtr bitmap = CImageDecoder::Decode(file.data(), file.size());
            if (!bitmap || bitmap->GetWidth() != width || bitmap->GetHeight() != height) {
                ADD_FAILURE() << (bitmap ? "wrong size" : "not decoded");
                ++failures;
                continue;
            }
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const uint32_t pixel = bitmap->GetPixel(x, y);
                    if (!Matches(pixel, IsWhite(x, y), tolerance)) {
                        ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << pixel;
                        ++failures;
                        y = height;
                        break;
                    }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EncoderFormats, PictureSizes, testing::ValuesIn(AllCases()), CaseName);

TEST(PictureSizesCoverage, EveryEncoderWritesSeveralFormats) {
    // A build of FFmpeg without one of the encoders would silently test less.
    for (AVCodecID codec : {AV_CODEC_ID_MJPEG, AV_CODEC_ID_PNG, AV_CODEC_ID_BMP, AV_CODEC_ID_GIF}) {
        SCOPED_TRACE(avcodec_get_name(codec));
        EXPECT_GE(heap_test::EncoderFormats(codec).size(), 3u);
    }
}

}  // namespace
