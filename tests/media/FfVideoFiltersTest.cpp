/*
 * Tests the video filter helpers. It checks the filter descriptions built for scale-and-pad and
 * drawtext, including how they escape values, and runs scale-pad, drawtext, overlay, flip and
 * rotate on small RGB24 frames. Frames start as solid colours, sometimes with one red pixel in the
 * top left, and results are checked pixel by pixel with a tolerance of 8 per channel. The last
 * test expects audio frames and null arguments to be refused with fixed codes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>

#include "media/FfFrameConvert.h"
#include "media/FfVideoFilters.h"

namespace {

struct Rgb {
    uint8_t red, green, blue;
};

// Assumes packed RGB24: three bytes per pixel, and rows linesize bytes apart.
Rgb PixelAt(const AVFrame* frame, int x, int y) {
    const uint8_t* pixel = frame->data[0] + y * frame->linesize[0] + x * 3;
    return Rgb{pixel[0], pixel[1], pixel[2]};
}

void ExpectPixel(const AVFrame* frame, int x, int y, Rgb expected) {
    SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
    const Rgb actual = PixelAt(frame, x, y);
    // The tolerance of 8 absorbs rounding in colour conversions inside the filters.
    EXPECT_NEAR(expected.red, actual.red, 8);
    EXPECT_NEAR(expected.green, actual.green, 8);
    EXPECT_NEAR(expected.blue, actual.blue, 8);
}

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlue{0, 0, 255};

// A black RGB picture with one red pixel in the top left corner.
FfFramePtr MarkedFrame(int width, int height) {
    FfFramePtr frame = FfMakeColorFrame(width, height, AV_PIX_FMT_RGB24, "black");
    EXPECT_EQ(0, av_frame_make_writable(frame.get()));
    // Byte 0 is the red channel of pixel 0,0.
    frame->data[0][0] = 255;
    return frame;
}

TEST(FfScalePad, DescriptionCentresTheFittedPicture) {
    const struct {
        int sourceWidth, sourceHeight, boxWidth, boxHeight;
        const char* colour;
        const char* expected;
    } rows[] = {
        {1920, 1080, 1280, 1280, "", "scale=1280:720,pad=w=1280:h=1280:x=0:y=280:color=black"},
        {1080, 1920, 1280, 720, "white", "scale=404:720,pad=w=1280:h=720:x=438:y=0:color=white"},
        {100, 100, 100, 100, "black:x=50", "scale=100:100,pad=w=100:h=100:x=0:y=0:color='black\\:x=50'"},
    };
    // The source is fitted inside the box and centred. 1920x1080 into 1280x1280 scales by 2/3 to
    // 1280x720, with y = (1280-720)/2 = 280. For 1080x1920 into 1280x720, the expected width is
    // 404, one below 1080*0.375 = 405, giving x = (1280-404)/2 = 438. An empty colour becomes
    // black. A colour containing ':' is quoted with its colon escaped, so it cannot add options of
    // its own.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(row.expected,
                  FfScalePadDescription(row.sourceWidth, row.sourceHeight, row.boxWidth, row.boxHeight, row.colour));
    }
}

TEST(FfScalePad, FramePicturesTheSourceInsideTheColour) {
    FfFramePtr source = FfMakeColorFrame(64, 32, AV_PIX_FMT_RGB24, "red");
    ASSERT_TRUE(source);
    FfFramePtr padded = FfAllocFrame();
    // A 64x32 source fitted into 48x48 becomes 48x24, padded 12 rows above and below. The centre
    // is therefore red and the corners blue.
    ASSERT_EQ(0, FfScalePadFrame(source.get(), padded.get(), 48, 48, "blue"));
    EXPECT_EQ(48, padded->width);
    EXPECT_EQ(48, padded->height);
    EXPECT_EQ(AV_PIX_FMT_RGB24, padded->format);
    ExpectPixel(padded.get(), 0, 0, kBlue);
    ExpectPixel(padded.get(), 24, 24, kRed);
    ExpectPixel(padded.get(), 47, 47, kBlue);
}

TEST(FfDrawText, DescriptionEscapesTextAndQuotesFontValues) {
    const struct {
        const char* text;
        const char* colour;
        const char* font;
        const char* file;
        const char* expected;
    } rows[] = {
        {"a:b's 50%", "", "", "", "drawtext=text='a\\:b'\\\\\\''s 50\\\\%':x=10:y=20:fontsize=24"},
        {"hi", "white", "DejaVu Sans", "/f.ttf",
         "drawtext=text='hi':x=10:y=20:fontsize=24:fontcolor=white:font='DejaVu Sans'"},
        {"hi", "", "", "/fonts/a'b.ttf", "drawtext=text='hi':x=10:y=20:fontsize=24:fontfile='/fonts/a\\'\\''b.ttf'"},
        {"hi", "red:fontsize=99", "", "", "drawtext=text='hi':x=10:y=20:fontsize=24:fontcolor='red\\:fontsize=99'"},
    };
    // The text is always quoted and its colon, quote and percent signs are escaped. When both a
    // font name and a font file are given, only the font name appears. A quote inside a font path
    // closes the quoting, is escaped, and reopens it.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(row.expected, FfDrawTextDescription(row.text, 10, 20, 24, row.colour, row.font, row.file));
    }
}

TEST(FfDrawText, DrawsTextWithEverySpecialCharacter) {
    const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // The drawing test depends on this font file existing at this exact path.
    ASSERT_TRUE(std::filesystem::exists(font)) << "no font to draw with (the package fonts-dejavu-core)";
    FfFramePtr source = FfMakeColorFrame(160, 40, AV_PIX_FMT_RGB24, "black");
    ASSERT_TRUE(source);
    FfFramePtr drawn = FfAllocFrame();
    // The text holds every character the escaping has to handle. More than 50 pixels with green
    // above 128 show that white text was really drawn.
    ASSERT_EQ(0, FfDrawText(source.get(), drawn.get(), "a:b's 50% \\ [x];y,z", 2, 2, 20, "white", "", font));
    EXPECT_EQ(160, drawn->width);
    int lit = 0;
    for (int y = 0; y < drawn->height; ++y) {
        for (int x = 0; x < drawn->width; ++x)
            lit += PixelAt(drawn.get(), x, y).green > 128;
    }
    EXPECT_GT(lit, 50);

    ASSERT_EQ(0, FfDrawText(source.get(), drawn.get(), "", 0, 0, 20, "", "", ""));
    EXPECT_EQ(source->data[0], drawn->data[0]) << "an empty text hands the source over";
}

TEST(FfOverlay, PutsTheOverlayAtItsPlace) {
    FfFramePtr base = FfMakeColorFrame(32, 32, AV_PIX_FMT_RGB24, "black");
    FfFramePtr overlay = FfMakeColorFrame(8, 8, AV_PIX_FMT_RGB24, "white");
    ASSERT_TRUE(base && overlay);
    FfFramePtr combined = FfAllocFrame();
    // The 8x8 overlay placed at 4,6 covers x 4..11 and y 6..13. Each check sits one pixel inside
    // or just outside that square.
    ASSERT_EQ(0, FfOverlayFrame(base.get(), combined.get(), overlay.get(), 4, 6));
    EXPECT_EQ(32, combined->width);
    EXPECT_EQ(AV_PIX_FMT_RGB24, combined->format);
    ExpectPixel(combined.get(), 3, 6, kBlack);
    ExpectPixel(combined.get(), 4, 6, kWhite);
    ExpectPixel(combined.get(), 11, 13, kWhite);
    ExpectPixel(combined.get(), 12, 14, kBlack);
}

TEST(FfFlipRotate, MoveTheMarkedCorner) {
    FfFramePtr source = MarkedFrame(8, 4);
    FfFramePtr turned = FfAllocFrame();
    ASSERT_EQ(0, FfFlipFrame(source.get(), turned.get(), FfFlipDirection::Horizontal));
    ExpectPixel(turned.get(), 7, 0, kRed);
    ExpectPixel(turned.get(), 0, 0, kBlack);
    ASSERT_EQ(0, FfFlipFrame(source.get(), turned.get(), FfFlipDirection::Vertical));
    ExpectPixel(turned.get(), 0, 3, kRed);
    // A half turn keeps the 8x4 size and moves the red corner to 7,3. The looser red threshold
    // allows for interpolation while rotating.
    ASSERT_EQ(0, FfRotateFrame(source.get(), turned.get(), M_PI));
    EXPECT_EQ(8, turned->width);
    EXPECT_EQ(4, turned->height);
    EXPECT_GT(PixelAt(turned.get(), 7, 3).red, 100);
    EXPECT_LT(PixelAt(turned.get(), 0, 0).red, 100);
}

TEST(FfVideoFilters, RefuseAudioAndMissingFrames) {
    FfFramePtr audio = FfMakeSilentFrame(1, 8000, AV_SAMPLE_FMT_S16, 10);
    FfFramePtr picture = FfMakeColorFrame(8, 8, AV_PIX_FMT_RGB24, "red");
    FfFramePtr destination = FfAllocFrame();
    // Audio frames are refused as invalid data, while null frames and destinations are refused as
    // invalid arguments.
    EXPECT_EQ(AVERROR_INVALIDDATA, FfScalePadFrame(audio.get(), destination.get(), 8, 8, ""));
    EXPECT_EQ(AVERROR_INVALIDDATA, FfDrawText(audio.get(), destination.get(), "x", 0, 0, 10, "", "", ""));
    EXPECT_EQ(AVERROR_INVALIDDATA, FfOverlayFrame(audio.get(), destination.get(), picture.get(), 0, 0));
    EXPECT_EQ(AVERROR_INVALIDDATA, FfRotateFrame(audio.get(), destination.get(), 1.0));
    EXPECT_EQ(AVERROR_INVALIDDATA, FfFlipFrame(audio.get(), destination.get(), FfFlipDirection::Vertical));
    EXPECT_EQ(AVERROR(EINVAL), FfFlipFrame(nullptr, destination.get(), FfFlipDirection::Vertical));
    EXPECT_EQ(AVERROR(EINVAL), FfRotateFrame(picture.get(), nullptr, 1.0));
    EXPECT_EQ(AVERROR(EINVAL), FfOverlayFrame(picture.get(), destination.get(), nullptr, 0, 0));
    // None of the failed calls gave the destination a picture.
    EXPECT_EQ(nullptr, destination->data[0]);
}

}  // namespace
