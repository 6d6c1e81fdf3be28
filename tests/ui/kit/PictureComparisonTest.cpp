/*
 * Checks the picture comparison used by the reference tests: one differing pixel in 200 still
 * matches, two or a different size do not, and a mismatch or a missing reference leaves actual,
 * expected and difference pictures in the output folder and names them in the failure message.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/CScopedEnv.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/pictures/PictureComparison.h"

namespace SOUI {
namespace {

// A 20x10 picture of one colour with `changed` pixels (from the top left, row by row) of another.
BitmapPtr Picture(int changed, int width = 20, int height = 10) {
    // The size is multiplied as size_t, and index i runs row by row from the top left, so changed
    // = 3 on a 20-wide picture recolours the first three pixels of the top row.
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0xFF336699u);
    for (int i = 0; i < changed; ++i)
        pixels[static_cast<size_t>(i)] = 0xFFFFFFFFu;
    return CKitBitmap::CreateFromStraightBits(pixels.data(), width, height);
}

TEST(PictureComparisonTest, MatchesWithinTheToleranceAndExplainsAMismatchWithThreePictures) {
    struct Row {
        const char* name;
        BitmapPtr actual;
        bool matches;
    } rows[] = {
        {"same", Picture(0), true},
        {"one_pixel_of_200", Picture(1), true},  // 0.5 percent
        {"two_pixels_of_200", Picture(2), false},
        {"other_size", Picture(0, 21, 10), false},
    };
    const BitmapPtr expected = Picture(0);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CTempFolder output;
        // Each row gets its own empty output folder, so the pictures looked for below can only
        // come from this row's comparison.
        CScopedEnv folder("TVC_TEST_OUTPUT_DIR", output.Path());
        const ::testing::AssertionResult result = PicturesMatch(*r.actual, *expected, r.name);
        EXPECT_EQ(static_cast<bool>(result), r.matches) << result.message();
        const std::string base = TestPictureFolder() + "/" + r.name;
        for (const char* suffix : {"-actual.png", "-expected.png", "-difference.png"}) {
            // All three pictures exist exactly when the row fails; a matching row writes none of
            // them.
            EXPECT_EQ(std::filesystem::exists(base + suffix), !r.matches) << suffix;
            if (!r.matches)
                EXPECT_NE(std::string(result.message()).find(base + suffix), std::string::npos) << result.message();
        }
    }
}

TEST(PictureComparisonTest, AMissingReferenceFailsAndKeepsThePicture) {
    CTempFolder output;
    CScopedEnv folder("TVC_TEST_OUTPUT_DIR", output.Path());
    // The update variable is cleared, so the missing reference is reported as a failure instead of
    // being written.
    CScopedEnv update("TVC_UI_REFERENCE_UPDATE", std::nullopt);
    const ::testing::AssertionResult result = MatchesReferenceFile(*Picture(0), output.File("none.png"), "none");
    EXPECT_FALSE(result);
    EXPECT_TRUE(std::filesystem::exists(TestPictureFolder() + "/none-actual.png"));
}

}  // namespace
}  // namespace SOUI
