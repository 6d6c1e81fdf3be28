/*
 * Tests CImageDecoder on pictures built in memory by the TestImages makers. A table of one picture
 * per format checks sniffing, size, stride and the top-left pixel. Other tests check premultiplied
 * alpha, row order, GIF frames composed over one another with their delays, refusal of bad and cut
 * input, decoding files by their content, and decoding on worker threads while the main thread
 * draws the results.
 */
#include "platform/kit/render/CImageDecoder.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "TestImages.h"
#include "platform/kit/render/CRenderTarget.h"
#include "platform/win/UnicodeCodec.h"
#include "tests/support/CTempFolder.h"

namespace SOUI {
namespace {

using namespace kit_render_test;

// The GIF palette by index: 0 red, 1 green, 2 blue, 3 white.
constexpr uint32_t kPalette[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// A 4 x 2 picture: the left half opaque red, the right half blue at alpha 128.
BitmapPtr HalfRedHalfBlue() {
    BitmapPtr bitmap = CKitBitmap::Create(4, 2);
    RenderTargetPtr target = CRenderTarget::CreateForBitmap(bitmap);
    target->FillSolidRect(CRect(0, 0, 2, 2), CColor(255, 0, 0));
    target->FillSolidRect(CRect(2, 0, 4, 2), CColor(0, 0, 255, 128));
    return bitmap;
}

std::string ThreeFrameGif() {
    // Frame 2 is transparent where index 3 is, so frame 1 shows through there.
    return MakeGif(2, 2, kPalette, {{{0, 0, 0, 0}, 0, -1}, {{1, 3, 3, 1}, 5, 3}, {{2, 2, 2, 2}, 12, -1}});
}

struct FormatRow {
    const char* name;
    std::string bytes;
    CImageDecoder::Format format;
    int width;
    int height;
    uint32_t topLeft;  // premultiplied ARGB
    int tolerance;     // per channel (JPEG is lossy)
};

// PNG: the left half is opaque red. JPEG: the solid colour within 6 per channel. GIF: the first
// frame's red. BMP: the pixel listed first lies at the top left.
std::vector<FormatRow> FormatTable() {
    return {
        {"png", MakePng(*HalfRedHalfBlue()), CImageDecoder::Format::Png, 4, 2, 0xFFFF0000u, 0},
        {"jpeg", MakeJpeg(16, 8, 0x20C040), CImageDecoder::Format::Jpeg, 16, 8, 0xFF20C040u, 6},
        {"gif", ThreeFrameGif(), CImageDecoder::Format::Gif, 2, 2, 0xFFFF0000u, 0},
        {"bmp", MakeBmp(3, 2, {0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0, 0x000000}), CImageDecoder::Format::Bmp,
         3, 2, 0xFF102030u, 0},
    };
}

void ExpectPixelNear(uint32_t actual, uint32_t expected, int tolerance) {
    EXPECT_NEAR(A(actual), A(expected), tolerance) << std::hex << actual;
    EXPECT_NEAR(R(actual), R(expected), tolerance) << std::hex << actual;
    EXPECT_NEAR(G(actual), G(expected), tolerance) << std::hex << actual;
    EXPECT_NEAR(B(actual), B(expected), tolerance) << std::hex << actual;
}

TEST(CImageDecoderTest, DecodesEachFormat) {
    for (const FormatRow& row : FormatTable()) {
        SCOPED_TRACE(row.name);
        ASSERT_FALSE(row.bytes.empty());
        EXPECT_EQ(CImageDecoder::Sniff(row.bytes.data(), row.bytes.size()), row.format);
        BitmapPtr bitmap = CImageDecoder::Decode(row.bytes.data(), row.bytes.size());
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->GetWidth(), row.width);
        EXPECT_EQ(bitmap->GetHeight(), row.height);
        // No row padding: a picture 3 wide has rows of 12 bytes.
        EXPECT_EQ(bitmap->GetStride(), row.width * 4);
        ExpectPixelNear(bitmap->GetPixel(0, 0), row.topLeft, row.tolerance);
    }
}

TEST(CImageDecoderTest, KeepsAlphaPremultipliedAndRowOrder) {
    const std::string png = MakePng(*HalfRedHalfBlue());
    BitmapPtr fromPng = CImageDecoder::Decode(png.data(), png.size());
    ASSERT_TRUE(fromPng);
    // Blue at alpha 128 premultiplies to about 0x80 in blue; a tolerance of 1 allows for rounding.
    ExpectPixelNear(fromPng->GetPixel(3, 1), 0x80000080u, 1);

    const std::string bmp = MakeBmp(3, 2, {0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0, 0x000000});
    BitmapPtr fromBmp = CImageDecoder::Decode(bmp.data(), bmp.size());
    ASSERT_TRUE(fromBmp);
    // The list runs row by row from the top, so (0,1) is the fourth value, and black stays opaque.
    EXPECT_EQ(fromBmp->GetPixel(2, 0), 0xFF708090u);
    EXPECT_EQ(fromBmp->GetPixel(0, 1), 0xFFA0B0C0u);
    EXPECT_EQ(fromBmp->GetPixel(2, 1), 0xFF000000u);
}

// A 32-bit BMP whose alpha bytes are all zero is taken as opaque. Once any alpha is set, it is
// kept and premultiplied.
TEST(CImageDecoderTest, ThirtyTwoBitBmpWithoutAlphaIsOpaque) {
    const std::string noAlpha = MakeBmp32(2, 1, {0x00102030u, 0x00405060u});
    BitmapPtr opaque = CImageDecoder::Decode(noAlpha.data(), noAlpha.size());
    ASSERT_TRUE(opaque);
    EXPECT_EQ(opaque->GetPixel(0, 0), 0xFF102030u);
    EXPECT_EQ(opaque->GetPixel(1, 0), 0xFF405060u);
    // A picture that does use its alpha keeps it.
    const std::string withAlpha = MakeBmp32(2, 1, {0x00102030u, 0x80804020u});
    BitmapPtr translucent = CImageDecoder::Decode(withAlpha.data(), withAlpha.size());
    ASSERT_TRUE(translucent);
    EXPECT_EQ(translucent->GetPixel(0, 0), 0u);
    // 0x80804020 at alpha 128 premultiplies to 128*128/255 = 0x40, 64*128/255 = 0x20 and
    // 32*128/255 = 0x10.
    EXPECT_EQ(translucent->GetPixel(1, 0), 0x80402010u);
}

TEST(CImageDecoderTest, GifGivesEveryFrameWithItsStoredDelay) {
    const std::string gif = ThreeFrameGif();
    const std::vector<CImageFrame> frames = CImageDecoder::DecodeFrames(gif.data(), gif.size());
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].delay, 0);
    EXPECT_EQ(frames[1].delay, 5);
    EXPECT_EQ(frames[2].delay, 12);
    // Frame 1: all red. Frame 2: green where drawn, red showing through its
    // transparent pixels. Frame 3: all blue.
    EXPECT_EQ(frames[0].bitmap->GetPixel(1, 1), 0xFFFF0000u);
    EXPECT_EQ(frames[1].bitmap->GetPixel(0, 0), 0xFF00FF00u);
    EXPECT_EQ(frames[1].bitmap->GetPixel(1, 0), 0xFFFF0000u);
    EXPECT_EQ(frames[1].bitmap->GetPixel(0, 1), 0xFFFF0000u);
    EXPECT_EQ(frames[1].bitmap->GetPixel(1, 1), 0xFF00FF00u);
    EXPECT_EQ(frames[2].bitmap->GetPixel(0, 0), 0xFF0000FFu);
}

// The first frame has nothing under it, so index 3 becomes fully transparent instead of white.
TEST(CImageDecoderTest, GifTransparentPixelsOfTheFirstFrameHaveNoAlpha) {
    const std::string gif = MakeGif(2, 1, kPalette, {{{3, 0}, 7, 3}});
    const std::vector<CImageFrame> frames = CImageDecoder::DecodeFrames(gif.data(), gif.size());
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].delay, 7);
    EXPECT_EQ(A(frames[0].bitmap->GetPixel(0, 0)), 0);
    EXPECT_EQ(frames[0].bitmap->GetPixel(1, 0), 0xFFFF0000u);
}

TEST(CImageDecoderTest, StillImageIsOneFrameWithoutDelay) {
    const std::string png = MakePng(*HalfRedHalfBlue());
    const std::vector<CImageFrame> frames = CImageDecoder::DecodeFrames(png.data(), png.size());
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].delay, 0);
    EXPECT_EQ(frames[0].bitmap->GetWidth(), 4);
}

TEST(CImageDecoderTest, NoImageGivesNothing) {
    // Bytes with a fixed formula, so every run sees the same input.
    std::string garbage(300, '\0');
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 131 + 7) & 0xFF);
    struct Row {
        const char* name;
        std::string bytes;
    } rows[] = {
        {"empty", ""},
        {"text", "hello, this is not a picture"},
        {"garbage", garbage},
        {"png signature then garbage", std::string("\x89PNG\r\n\x1a\n", 8) + garbage},
        {"gif signature only", "GIF89a"},
        {"gif header then garbage", "GIF89a\x02\x00\x02\x00" + garbage},
        {"jpeg marker then garbage", "\xFF\xD8\xFF" + garbage},
        {"bmp signature then garbage", "BM" + garbage},
        {"bmp claiming a huge picture",
         [] {
             std::string bmp = MakeBmp(2, 2, {0, 0, 0, 0});
             bmp[18] = bmp[19] = bmp[22] = bmp[23] = char(0x7F);  // 0x7F7F x 0x7F7F
             return bmp;
         }()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(CImageDecoder::Decode(row.bytes.data(), row.bytes.size()));
        EXPECT_TRUE(CImageDecoder::DecodeFrames(row.bytes.data(), row.bytes.size()).empty());
    }
    // A null pointer with a size that is not zero.
    EXPECT_FALSE(CImageDecoder::Decode(nullptr, 10));
}

TEST(CImageDecoderTest, TruncatedImagesNeverCrash) {
    for (const FormatRow& row : FormatTable()) {
        // Keeps 1 byte, a quarter, a half and all but the last byte of each picture.
        for (size_t keep : {size_t(1), row.bytes.size() / 4, row.bytes.size() / 2, row.bytes.size() - 1}) {
            SCOPED_TRACE(std::string(row.name) + " cut to " + std::to_string(keep));
            const std::string cut = row.bytes.substr(0, keep);
            // A cut picture is either refused or keeps its size; nothing else.
            BitmapPtr bitmap = CImageDecoder::Decode(cut.data(), cut.size());
            if (bitmap) {
                EXPECT_EQ(bitmap->GetWidth(), row.width);
                EXPECT_EQ(bitmap->GetHeight(), row.height);
            }
            for (const CImageFrame& frame : CImageDecoder::DecodeFrames(cut.data(), cut.size()))
                EXPECT_TRUE(frame.bitmap);
        }
    }
}

TEST(CImageDecoderTest, GifCutAfterTheSecondFrameKeepsTheFirstTwo) {
    const std::string gif = ThreeFrameGif();
    // The last control-block marker opens the third frame; keeping 12 bytes past it cuts that
    // frame short.
    const size_t thirdFrame = gif.rfind("\x21\xF9\x04");
    ASSERT_NE(thirdFrame, std::string::npos);
    const std::string cut = gif.substr(0, thirdFrame + 12);
    const std::vector<CImageFrame> frames = CImageDecoder::DecodeFrames(cut.data(), cut.size());
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames[1].delay, 5);
}

TEST(CImageDecoderTest, DecodesFilesByContentNotName) {
    CTempFolder folder;
    const std::string gif = ThreeFrameGif();
    // The decoder goes by the bytes, so this file still gives all three frames.
    ASSERT_TRUE(folder.WriteFile("loading.png", gif));  // a GIF under a PNG name
    EXPECT_EQ(CImageDecoder::DecodeFramesFile(folder.File("loading.png")).size(), 3u);
    ASSERT_TRUE(folder.WriteFile("图片.bmp", MakeBmp(1, 1, {0x123456})));
    BitmapPtr bitmap = CImageDecoder::DecodeFile(platform::Utf8ToWide(folder.File("图片.bmp")));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->GetPixel(0, 0), 0xFF123456u);
    EXPECT_FALSE(CImageDecoder::DecodeFile(folder.File("missing.png")));
    EXPECT_TRUE(CImageDecoder::DecodeFramesFile(folder.File("missing.gif")).empty());
    EXPECT_FALSE(CImageDecoder::DecodeFile(folder.Path()));  // a folder
}

// Four workers each decode 10 pictures, rotating GIF, PNG and JPEG, and hand over the last frame,
// so 40 bitmaps are expected.
TEST(CImageDecoderTest, WorkersDecodeWhileTheUiThreadDraws) {
    // The image control decodes on its pool's worker and hands the bitmap to
    // the UI thread, which draws it while other workers keep decoding.
    const std::string gif = ThreeFrameGif();
    const std::string png = MakePng(*HalfRedHalfBlue());
    const std::string jpeg = MakeJpeg(16, 16, 0x336699);
    std::mutex lock;
    std::vector<BitmapPtr> handedOver;  // guarded by lock
    std::atomic<int> failures{0};
    std::atomic<int> finished{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&, w] {
            for (int i = 0; i < 10; ++i) {
                const std::string& bytes = (w + i) % 3 == 0 ? gif : (w + i) % 3 == 1 ? png : jpeg;
                std::vector<CImageFrame> frames = CImageDecoder::DecodeFrames(bytes.data(), bytes.size());
                if (frames.empty())
                    ++failures;
                else {
                    std::lock_guard<std::mutex> guard(lock);
                    handedOver.push_back(frames.back().bitmap);
                }
            }
            ++finished;
        });
    }
    RenderTargetPtr screen = CRenderTarget::Create(16, 16);
    int drawn = 0;
    // Ends when every worker has finished and its last bitmap was drawn (or,
    // should a worker never finish, after a minute).
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (bool last = false; !last;) {
        // `last` is read before the swap. A worker adds to `finished` only after its final push,
        // so the pass that sees all 4 finished also drains every bitmap still waiting.
        last = finished.load() == 4 || std::chrono::steady_clock::now() > giveUp;
        std::vector<BitmapPtr> batch;
        {
            std::lock_guard<std::mutex> guard(lock);
            batch.swap(handedOver);
        }
        for (const BitmapPtr& bitmap : batch)
            screen->DrawBitmapEx(CRect(0, 0, 16, 16), bitmap.get(), CRect(), kExpandStretch);
        drawn += int(batch.size());
        if (batch.empty() && !last)
            std::this_thread::yield();
    }
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(failures.load(), 0);
    // 40 only when every decode gave frames and the loop drew everything handed over.
    EXPECT_EQ(drawn, 40);
}

}  // namespace
}  // namespace SOUI
