/*
 * Tests the still-image helpers: grabbing the first and last decoded frame of a clip, turning a
 * JPEG upright from its EXIF orientation tag, saving a frame as an image file and reading it back,
 * and the error codes for bad input. Pictures are built in memory as a 64x32 black RGB24 frame
 * with a red 16x16 block in the top left corner. When a tag is wanted, the picture is saved as a
 * JPEG and an APP1 segment is spliced into the file's bytes. Clips are written by
 * FfWriteTestMedia, and every file lives in the fixture's temporary folder.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "media/FfFrameConvert.h"
#include "media/FfStillImage.h"
#include "tests/media/FfTestMedia.h"

namespace {

// The EXIF block of a JPEG that tags its picture with `orientation`.
std::string ExifOrientationSegment(int orientation) {
    // clang-format off
    const unsigned char segment[] = {
        0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0,           // APP1, length 34
        'I', 'I', 0x2A, 0x00, 0x08, 0x00, 0x00, 0x00,               // little-endian TIFF, IFD at 8
        0x01, 0x00,                                                  // one entry
        0x12, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00,              // Orientation, SHORT, 1 value
        static_cast<unsigned char>(orientation), 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00,                                      // no next IFD
    };
    // clang-format on
    return std::string(reinterpret_cast<const char*>(segment), sizeof segment);
}

// A 64x32 black picture with a red 16x16 block in its top left corner.
FfFramePtr MarkedPicture() {
    FfFramePtr frame = FfMakeColorFrame(64, 32, AV_PIX_FMT_RGB24, "black");
    // The red bytes are written straight into the buffer, so the frame must first hold a buffer it
    // may change; 0 means it does.
    EXPECT_EQ(0, av_frame_make_writable(frame.get()));
    for (int y = 0; y < 16; ++y) {
        // Only byte x*3, the red channel of an RGB24 pixel, is raised, while green and blue keep
        // the black value. This turns pixels 0..15 of rows 0..15 red.
        for (int x = 0; x < 16; ++x)
            frame->data[0][y * frame->linesize[0] + x * 3] = 255;
    }
    return frame;
}

// Converts whatever format the decoder produced, such as a JPEG's YUV, to RGB24 before reading one
// pixel. The loose thresholds (red above 160, green and blue below 96) absorb JPEG's lossy colour
// shifts.
bool IsRed(const AVFrame* frame, int x, int y) {
    FfFramePtr rgb = FfAllocFrame();
    EXPECT_EQ(0, FfConvertPixelFormat(frame, rgb.get(), AV_PIX_FMT_RGB24));
    const uint8_t* pixel = rgb->data[0] + y * rgb->linesize[0] + x * 3;
    return pixel[0] > 160 && pixel[1] < 96 && pixel[2] < 96;
}

class FfStillImageTest : public testing::Test {
protected:
    // A JPEG of the marked picture, tagged with `orientation` (0: no tag).
    std::string TaggedJpeg(int orientation) {
        // The orientation is part of the file name, so each row of a test writes its own file.
        const std::string path = m_folder.File("photo" + std::to_string(orientation) + ".jpg");
        EXPECT_EQ(0, FfSaveFrameImage(MarkedPicture().get(), path));
        if (orientation > 0) {
            std::string bytes = ReadBytes(path);
            EXPECT_GT(bytes.size(), 2u);
            // Inserting at offset 2 places the EXIF segment right after the two-byte JPEG
            // start-of-image marker, ahead of every segment the encoder wrote.
            bytes.insert(2, ExifOrientationSegment(orientation));
            WriteBytes(path, bytes);
        }
        return path;
    }

    CTempFolder m_folder;
};

TEST_F(FfStillImageTest, GrabsTheFirstAndTheLastFrame) {
    const struct {
        const char* name;
        double seconds;
        int64_t lastPts;  // in the stream's time base
    } rows[] = {{"short.avi", 0.5, 4}, {"long.avi", 4.0, 39}, {"clip.mp4", 3.0, 29 * 1024}};  // mp4: 1/10240 s
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = m_folder.File(row.name);
        // Spec: the row's length, 8000 Hz, no audio channels, a 48x32 MPEG-4 video stream at 10
        // fps.
        ASSERT_EQ(0, FfWriteTestMedia(path, {row.seconds, 8000, 0, AV_CODEC_ID_NONE, 48, 32, 10, AV_CODEC_ID_MPEG4}));
        FfFramePtr first = FfAllocFrame();
        FfFramePtr last = FfAllocFrame();
        ASSERT_EQ(0, FfGrabFirstLastFrames(path, first.get(), last.get()));
        EXPECT_EQ(48, first->width);
        EXPECT_EQ(32, last->height);
        EXPECT_EQ(0, first->best_effort_timestamp);
        EXPECT_EQ(row.lastPts, last->best_effort_timestamp);

        FfFramePtr onlyLast = FfAllocFrame();
        // The first destination may be null as long as a last one is given.
        ASSERT_EQ(0, FfGrabFirstLastFrames(path, nullptr, onlyLast.get()));
        EXPECT_EQ(row.lastPts, onlyLast->best_effort_timestamp);
        FfFramePtr onlyFirst = FfGrabFirstFrame(path);
        ASSERT_TRUE(onlyFirst);
        EXPECT_EQ(0, onlyFirst->best_effort_timestamp);
    }
}

TEST_F(FfStillImageTest, FilesWithoutPicturesFail) {
    const std::string tone = m_folder.File("tone.wav");
    // One audio channel and width 0 make a file with no video stream at all.
    ASSERT_EQ(0, FfWriteTestMedia(tone, {0.2, 8000, 1, AV_CODEC_ID_NONE, 0, 0, 25, AV_CODEC_ID_MPEG4}));
    FfFramePtr frame = FfMakeColorFrame(8, 8, AV_PIX_FMT_RGB24, "red");
    EXPECT_EQ(AVERROR_STREAM_NOT_FOUND, FfGrabFirstLastFrames(tone, frame.get(), nullptr));
    EXPECT_EQ(AVERROR(EINVAL), FfGrabFirstLastFrames(m_folder.File("missing.avi"), frame.get(), nullptr));
    EXPECT_EQ(AVERROR(EINVAL), FfGrabFirstLastFrames("", frame.get(), nullptr));
    // Asking for neither frame is rejected like a bad path.
    EXPECT_EQ(AVERROR(EINVAL), FfGrabFirstLastFrames(tone, nullptr, nullptr));
    EXPECT_EQ(8, frame->width) << "a failed grab leaves the destination as it was";
    EXPECT_FALSE(FfGrabFirstFrame(tone));
}

TEST_F(FfStillImageTest, OrientationTagTurnsThePictureUpright) {
    const struct {
        int orientation;
        int width, height;
        int redX, redY;  // a point inside the red block after turning
    } rows[] = {
        {0, 64, 32, 8, 8},   {1, 64, 32, 8, 8},  {9, 64, 32, 8, 8},  {2, 64, 32, 56, 8},
        {3, 64, 32, 56, 24}, {6, 32, 64, 24, 8}, {8, 32, 64, 8, 56},
    };
    // Orientations 0 (no tag), 1 and 9 leave the picture as it is. Orientation 2 mirrors it, so
    // the block moves to x 48..63. Orientation 3 turns it half way round, to x 48..63 and y
    // 16..31. Orientation 6 swaps the sides to 32x64 with the block at the top right, around 24,8.
    // Orientation 8 moves it to the bottom left, around 8,56.
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "orientation " << row.orientation);
        FfFramePtr frame = FfGrabFirstFrame(TaggedJpeg(row.orientation));
        ASSERT_TRUE(frame);
        EXPECT_EQ(row.width, frame->width);
        EXPECT_EQ(row.height, frame->height);
        EXPECT_TRUE(IsRed(frame.get(), row.redX, row.redY));
        // The point mirrored through the centre must not be red, so a picture that was left
        // unturned, or turned the wrong way, fails.
        EXPECT_FALSE(IsRed(frame.get(), row.width - 1 - row.redX, row.height - 1 - row.redY));
    }
    EXPECT_EQ("transpose=dir=1", FfOrientationFilter(6));
    EXPECT_EQ("", FfOrientationFilter(1));
    EXPECT_EQ("", FfOrientationFilter(9));
}

TEST_F(FfStillImageTest, SavedImageReadsBack) {
    // PNG and BMP keep the colours exactly; the JPEG is lossy, and IsRed's thresholds allow for
    // that.
    for (const char* name : {"still.png", "still.jpg", "still.bmp"}) {
        SCOPED_TRACE(name);
        const std::string path = m_folder.File(name);
        ASSERT_EQ(0, FfSaveFrameImage(MarkedPicture().get(), path));
        FfFramePtr frame = FfGrabFirstFrame(path);
        ASSERT_TRUE(frame);
        EXPECT_EQ(64, frame->width);
        EXPECT_EQ(32, frame->height);
        EXPECT_TRUE(IsRed(frame.get(), 4, 4));
        EXPECT_FALSE(IsRed(frame.get(), 40, 20));
    }
}

TEST_F(FfStillImageTest, SavingFailsWithoutAPictureOrAPlaceToWrite) {
    FfFramePtr picture = MarkedPicture();
    const std::string plainFile = m_folder.File("plain");
    WriteBytes(plainFile, "x");
    // A path below an ordinary file cannot be created, so the save must return a negative code.
    EXPECT_LT(FfSaveFrameImage(picture.get(), plainFile + "/still.png"), 0);
    // A folder that does not exist is not created by the save.
    EXPECT_LT(FfSaveFrameImage(picture.get(), m_folder.File("missing/still.jpg")), 0);
    EXPECT_EQ(AVERROR(EINVAL), FfSaveFrameImage(picture.get(), m_folder.File("still.nosuchkind")));
    EXPECT_EQ(AVERROR(EINVAL), FfSaveFrameImage(picture.get(), ""));
    EXPECT_EQ(AVERROR(EINVAL), FfSaveFrameImage(nullptr, m_folder.File("still.png")));
    FfFramePtr empty = FfAllocFrame();
    // A frame with no picture in it is refused as invalid data rather than as an invalid argument.
    EXPECT_EQ(AVERROR_INVALIDDATA, FfSaveFrameImage(empty.get(), m_folder.File("still.png")));
}

}  // namespace
