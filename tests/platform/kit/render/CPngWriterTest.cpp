/*
 * Checks CPngWriter by encoding a bitmap or a render target's surface to PNG, decoding the result
 * with CImageDecoder and comparing pixels. Encode gives an empty vector for a null bitmap, and
 * WriteFile returns false for a missing folder, an empty path or a null source.
 */
#include "platform/kit/render/CPngWriter.h"

#include <gtest/gtest.h>

#include "platform/kit/render/CImageDecoder.h"
#include "platform/kit/render/CRenderTarget.h"
#include "platform/win/UnicodeCodec.h"
#include "tests/support/CTempFolder.h"

namespace SOUI {
namespace {

BitmapPtr Sample() {
    // Premultiplied pixels with opaque, half, zero and quarter alpha, so the round trip must give
    // back the same premultiplied words.
    const uint32_t px[] = {0xFFFF0000u, 0x80008000u, 0x00000000u, 0xFF0000FFu, 0x40404040u, 0xFFFFFFFFu};
    return CKitBitmap::CreateFromBits(px, 3, 2);
}

TEST(CPngWriterTest, EncodedPicturesDecodeToTheSamePixels) {
    BitmapPtr bitmap = Sample();
    const std::vector<uint8_t> png = CPngWriter::Encode(*bitmap);
    ASSERT_GT(png.size(), 8u);
    // Sniff recognises the encoded bytes as PNG.
    EXPECT_EQ(CImageDecoder::Sniff(png.data(), png.size()), CImageDecoder::Format::Png);
    BitmapPtr back = CImageDecoder::Decode(png.data(), png.size());
    ASSERT_TRUE(back);
    ASSERT_EQ(back->GetSize(), bitmap->GetSize());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(back->GetPixel(x, y), bitmap->GetPixel(x, y)) << x << "," << y;
}

TEST(CPngWriterTest, WritesScreenshotFiles) {
    CTempFolder folder;
    RenderTargetPtr target = CRenderTarget::Create(4, 4);
    target->Clear(CColor(0, 128, 255));
    // A UTF-8 path with non-ASCII characters.
    const std::string path = folder.File("截图.png");
    ASSERT_TRUE(CPngWriter::WriteFile(target->GetSurface(), path));
    BitmapPtr back = CImageDecoder::DecodeFile(path);
    ASSERT_TRUE(back);
    // The opaque clear colour 0,128,255 reads back as 0xFF0080FF.
    EXPECT_EQ(back->GetPixel(3, 3), 0xFF0080FFu);
    // WriteFile also takes a wide path, converted here from the UTF-8 one.
    EXPECT_TRUE(CPngWriter::WriteFile(*Sample(), platform::Utf8ToWide(folder.File("sample.png"))));
    EXPECT_TRUE(CImageDecoder::DecodeFile(folder.File("sample.png")));
    EXPECT_FALSE(CPngWriter::WriteFile(*Sample(), folder.File("no/such/folder.png")));
    EXPECT_FALSE(CPngWriter::WriteFile(*Sample(), std::string()));
    EXPECT_FALSE(CPngWriter::WriteFile(nullptr, path));
    EXPECT_TRUE(CPngWriter::Encode(nullptr).empty());
}

}  // namespace
}  // namespace SOUI
