/*
 * Tests the image helpers that move pictures between kit bitmaps and image surfaces, cut a picture
 * to the ellipse inside its bounds, decode and encode PNG and JPEG, map file extensions to MIME
 * types and encoders, and wrap raw pixel bits in either alpha layout. Each test builds a picture
 * with MakeBitmap from a per-pixel function, runs it through a helper and compares pixels with the
 * source. The comparisons are exact except where JPEG's loss needs a per-channel tolerance. Null,
 * empty and undecodable inputs are checked to give null or false.
 */
#include "ui/kit/ImageFunctions.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/kit/render/CPngWriter.h"
#include "platform/win/UnicodeCodec.h"
#include "tests/support/CTempFolder.h"

namespace SOUI {
namespace {

// A picture of w x h straight-alpha pixels from fill(x, y).
template <typename Fill>
BitmapPtr MakeBitmap(int w, int h, Fill fill) {
    // Pixels are row-major at index y * w + x, so in a 64-wide picture (3, 2) sits at 131; the
    // size_t casts keep w * h and the index out of int arithmetic.
    std::vector<uint32_t> px(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[size_t(y) * w + x] = fill(x, y);
    return CKitBitmap::CreateFromStraightBits(px.data(), w, h);
}

// Returns the packed pixel with alpha in the top byte, which is why the tests shift right by 24 to
// read alpha.
uint32_t SurfacePixel(const CKitBitmap* s, int x, int y) { return s->GetPixel(x, y); }

TEST(ImageFunctionsTest, CircleOfASquareIsTransparentInTheCornersAndEqualInTheCentre) {
    // Every pixel is opaque, with red x * 4 and blue y * 4 (0 to 252), so no two pixels are alike
    // and a moved pixel would not match its source.
    BitmapPtr square = MakeBitmap(64, 64, [](int x, int y) { return 0xFF000000u | uint32_t(x * 4) << 16 | y * 4; });
    ImageSurfacePtr image = SouiBitmapToGdiplus(square);
    ImageSurfacePtr circle = CreateCircleImage(image.get());
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->GetWidth(), 64);
    EXPECT_EQ(circle->GetHeight(), 64);
    // The corners lie outside the circle of radius 32 inside the 64 x 64 square, so their alpha
    // must be 0.
    for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        EXPECT_EQ(SurfacePixel(circle.get(), x, y) >> 24, 0u);
    }
    // Points well inside the circle must keep the source value exactly, alpha included.
    for (auto [x, y] : {std::pair{32, 32}, {31, 31}, {32, 10}, {10, 32}})
        EXPECT_EQ(SurfacePixel(circle.get(), x, y), square->GetPixel(x, y)) << x << "," << y;
    // The edge is smooth: some pixel on the way out is neither fully in nor out.
    bool partial = false;
    // With radius 32 the edge on row 9 falls near x = 10, so scanning x from 0 to 31 crosses it
    // and must meet a partly transparent pixel.
    for (int x = 0; x < 32; ++x) {
        const uint32_t a = SurfacePixel(circle.get(), x, 9) >> 24;
        partial = partial || (a > 0 && a < 255);
    }
    EXPECT_TRUE(partial);
    // A null surface gives a null result.
    EXPECT_EQ(CreateCircleImage(nullptr), nullptr);
}

TEST(ImageFunctionsTest, CircleOfAWidePictureIsAnEllipse) {
    // A 100 x 50 picture gives an ellipse with half-axes 50 and 25 around (50, 25).
    BitmapPtr wide = MakeBitmap(100, 50, [](int, int) { return 0xFF3080C0u; });
    ImageSurfacePtr circle = CreateCircleImage(SouiBitmapToGdiplus(wide).get());
    ASSERT_TRUE(circle);
    // For (10, 5), ((10-50)/50)^2 + ((5-25)/25)^2 = 0.64 + 0.64 = 1.28, and for (25, 2) 0.25 +
    // 0.85 = 1.1, both above 1 and so outside; (2, 25) and (50, 1) sit just inside the ends of the
    // axes.
    struct Row {
        int x, y;
        bool inside;
    } rows[] = {{50, 25, true}, {2, 25, true},  {97, 25, true},  {50, 1, true},
                {50, 48, true}, {10, 5, false}, {90, 45, false}, {25, 2, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y));
        const uint32_t a = SurfacePixel(circle.get(), r.x, r.y) >> 24;
        if (r.inside) {
            // Inside points near the rim may fall in the smoothed band, so the test only asks that
            // they are more than half opaque.
            EXPECT_GT(a, 128u);
        } else {
            EXPECT_EQ(a, 0u);
        }
    }
}

TEST(ImageFunctionsTest, TranslucentPictureSurvivesTheRoundTripAndTheCut) {
    // Alpha rises from 20 at x = 0 to 215 at x = 39 and blue changes with y, so no pixel is opaque
    // and any rounding in the conversions would show.
    BitmapPtr translucent =
        MakeBitmap(40, 40, [](int x, int y) { return uint32_t(20 + x * 5) << 24 | (0x4080F0u + y); });
    ImageSurfacePtr image = SouiBitmapToGdiplus(translucent);
    BitmapPtr back = GdiplusToSouiBitmap(image.get());
    ASSERT_TRUE(back);
    ASSERT_EQ(back->GetSize(), translucent->GetSize());
    // The surface made from the bitmap must convert back to the same straight values, bit for bit,
    // at every pixel.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(back->GetPixel(x, y), translucent->GetPixel(x, y)) << x << "," << y;
    // The cut keeps translucent pixels inside the circle of radius 20 unchanged; the sampled
    // points are 0, 10, about 11 and 15 pixels from (20, 20).
    BitmapPtr cut = GdiplusToSouiBitmap(CreateCircleImage(image.get()).get());
    for (auto [x, y] : {std::pair{20, 20}, {10, 20}, {30, 25}, {20, 5}})
        EXPECT_EQ(cut->GetPixel(x, y), translucent->GetPixel(x, y)) << x << "," << y;
}

TEST(ImageFunctionsTest, BytesThatAreNoImageGiveNothing) {
    const std::string garbage = "GIF8 is not enough, and this is no PNG at all";
    EXPECT_EQ(LoadSouiBitmapFromMemory(garbage.data(), garbage.size()), nullptr);
    EXPECT_EQ(LoadImageFromMemory(garbage.data(), garbage.size()), nullptr);
    // A null pointer with a nonzero size, and a zero size, both give null.
    EXPECT_EQ(LoadSouiBitmapFromMemory(nullptr, 10), nullptr);
    EXPECT_EQ(LoadSouiBitmapFromMemory(garbage.data(), 0), nullptr);
    BitmapPtr small = MakeBitmap(3, 2, [](int x, int) { return 0x80FF0000u + x; });
    // Real PNG bytes of the 3 x 2 picture must decode to that size, which shows the null results
    // above come from the bytes themselves.
    std::vector<uint8_t> png = CPngWriter::Encode(*small);
    BitmapPtr decoded = LoadSouiBitmapFromMemory(png.data(), png.size());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->GetSize(), CSize(3, 2));
}

TEST(ImageFunctionsTest, MimeTypesAndEncoders) {
    // The MIME text is "image/" plus the part after the last dot with its case kept, so ".tar.gif"
    // gives image/gif and ".JPG" gives image/JPG; jpg and jpeg both give image/jpeg; only
    // lowercase png, jpg and jpeg get an encoder; no dot gives false.
    struct Row {
        const wchar_t* path;
        bool ok;
        const wchar_t* mime;
        ImageEncoder encoder;
    } rows[] = {
        {L"/a/b.png", true, L"image/png", ImageEncoder::Png},
        {L"/a/b.jpg", true, L"image/jpeg", ImageEncoder::Jpeg},
        {L"/a/b.jpeg", true, L"image/jpeg", ImageEncoder::Jpeg},
        {L"/a/b.JPG", true, L"image/JPG", ImageEncoder::None},
        {L"/a/b.PNG", true, L"image/PNG", ImageEncoder::None},
        {L"/a/b.bmp", true, L"image/bmp", ImageEncoder::None},
        {L"/a/b.tar.gif", true, L"image/gif", ImageEncoder::None},
        {L"/a/noext", false, L"", ImageEncoder::None},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(platform::WideToUtf8(r.path));
        // The buffer starts as "wrong", so a success that writes nothing would fail the
        // comparison.
        wchar_t buffer[50] = L"wrong";
        ASSERT_EQ(GetMimeTypeByPath(r.path, buffer, 50), r.ok);
        if (r.ok) {
            EXPECT_STREQ(buffer, r.mime);
        }
        // The encoder starts as Jpeg, so the check below sees whether a failed lookup sets it back
        // to None; the noext row passes whatever text the failed call left in the buffer.
        ImageEncoder encoder = ImageEncoder::Jpeg;
        EXPECT_EQ(GetEncoderClsid(buffer, &encoder), r.encoder != ImageEncoder::None);
        EXPECT_EQ(encoder, r.encoder);
    }
    wchar_t tiny[6];
    EXPECT_FALSE(GetMimeTypeByPath(L"x.png", tiny, 6));  // "image/png" and its zero need 10
}

TEST(ImageFunctionsTest, PngAndJpegAreSavedAndReadBack) {
    CTempFolder folder;
    // The left half is half transparent (alpha 0x80) and the right half opaque, with blue rising
    // with y.
    BitmapPtr picture = MakeBitmap(32, 24, [](int x, int y) { return x < 16 ? 0x80C02010u : 0xFF1060E0u + y; });
    struct Row {
        const char* name;
        bool ok;
        int tolerance;  // per channel
    } rows[] = {{"p.png", true, 1}, {"p.jpg", true, 24}, {"p.jpeg", true, 24}, {"p.JPG", false, 0}, {"p", false, 0}};
    // Uppercase ".JPG" and a name with no extension must fail and leave no bytes in the file.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string path = folder.File(r.name);
        ASSERT_EQ(SaveBitmapToFile(picture, platform::Utf8ToWide(path), 90), r.ok);
        const std::string bytes = ReadFileBytes(path);
        if (!r.ok) {
            EXPECT_TRUE(bytes.empty());
            continue;
        }
        BitmapPtr back = LoadSouiBitmapFromMemory(bytes.data(), bytes.size());
        ASSERT_TRUE(back);
        ASSERT_EQ(back->GetSize(), picture->GetSize());
        const bool png = std::string(r.name).ends_with(".png");
        // (4, 4) lies in the translucent half and the other two points in the opaque half.
        for (auto [x, y] : {std::pair{4, 4}, {24, 12}, {28, 20}}) {
            // PNG keeps alpha; JPEG keeps the straight colour, opaque.
            const uint32_t want = png ? picture->GetPixel(x, y) : (x < 16 ? 0xFFC02010u : 0xFF1060E0u + y);
            const uint32_t got = back->GetPixel(x, y);
            // Each of the four bytes is compared on its own, within 1 for PNG and within 24 for
            // JPEG saved at quality 90.
            for (int shift : {0, 8, 16, 24})
                EXPECT_LE(std::abs(int(want >> shift & 0xFF) - int(got >> shift & 0xFF)), r.tolerance)
                    << x << "," << y << " shift " << shift;
        }
    }
    // A null bitmap is not saved.
    EXPECT_FALSE(SaveBitmapToFile(nullptr, platform::Utf8ToWide(folder.File("n.png")), 90));
}

TEST(ImageFunctionsTest, BitsInEitherAlphaLayout) {
    // Premultiplying 0x80FF0000 scales red FF by 0x80 / 0xFF to 0x80, giving 0x80800000;
    // 0x40204080 becomes 0x40081020 in the same way.
    const uint32_t straight[4] = {0x80FF0000u, 0xFF00FF00u, 0x00000000u, 0x40204080u};
    // Argb32 marks the bits as straight, and the surface reads back premultiplied.
    ImageSurfacePtr fromStraight = CreateBitmapFromBits(straight, 2, 2, ImagePixelFormat::Argb32);
    ASSERT_TRUE(fromStraight);
    EXPECT_EQ(SurfacePixel(fromStraight.get(), 0, 0), 0x80800000u);
    EXPECT_EQ(SurfacePixel(fromStraight.get(), 1, 0), 0xFF00FF00u);
    const uint32_t premultiplied[4] = {0x80800000u, 0xFF00FF00u, 0u, 0x40081020u};
    // PArgb32 bits are already premultiplied and must read back unchanged.
    ImageSurfacePtr fromPremultiplied = CreateBitmapFromBits(premultiplied, 2, 2, ImagePixelFormat::PArgb32);
    ASSERT_TRUE(fromPremultiplied);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(SurfacePixel(fromPremultiplied.get(), i % 2, i / 2), premultiplied[i]);
    EXPECT_EQ(CreateBitmapFromBits(nullptr, 2, 2, ImagePixelFormat::Argb32), nullptr);
    // A zero width gives null, just as null bits do.
    EXPECT_EQ(CreateBitmapFromBits(straight, 0, 2, ImagePixelFormat::Argb32), nullptr);
    // The kit bitmap is built from premultiplied bits and must return pixel (1, 1) as it was
    // given.
    BitmapPtr kit = CreateSouiBitmap(premultiplied, 2, 2);
    ASSERT_TRUE(kit);
    EXPECT_EQ(kit->GetPixel(1, 1), 0x40081020u);
}

}  // namespace
}  // namespace SOUI
