/*
 * Compares rendered pictures for UI tests and, on a mismatch, saves PNG files a person can look
 * at. A pixel differs when some 8-bit channel, alpha included, lies further apart than
 * kPictureChannelTolerance. Two pictures match when their sizes agree and the share of differing
 * pixels stays within kPictureShareTolerance. PicturesMatch and MatchesReferenceFile return gtest
 * assertion results whose failure text names the files written into the per-test folder from
 * TestPictureFolder.
 */
#include "tests/support/pictures/PictureComparison.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "platform/kit/render/CImageDecoder.h"
#include "platform/kit/render/CPngWriter.h"

namespace SOUI {
namespace {

// Folder and file names keep to letters, digits, '-', '_' and '.'.
std::string SafeName(std::string text) {
    // "Main window/1" becomes "Main_window_1", so a test name cannot make sub-folders or odd file
    // names.
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_' && c != '.')
            c = '_';
    return text;
}

// The differing pixels in red over the expected picture faded to a third; a size mismatch shows the
// overlap so, and the rest in red.
BitmapPtr DifferencePicture(const CKitBitmap& actual, const CKitBitmap& expected) {
    const int width = std::max(actual.GetWidth(), expected.GetWidth());
    const int height = std::max(actual.GetHeight(), expected.GetHeight());
    // Every pixel starts red, so pixels outside the overlap of two sizes and pixels over the
    // tolerance stay red.
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0xFFFF0000u);
    for (int y = 0; y < std::min(actual.GetHeight(), expected.GetHeight()); ++y)
        for (int x = 0; x < std::min(actual.GetWidth(), expected.GetWidth()); ++x) {
            const uint32_t want = expected.GetPixel(x, y);
            if (PixelChannelDistance(actual.GetPixel(x, y), want) > kPictureChannelTolerance)
                continue;
            uint32_t faded = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8)
                faded |= static_cast<uint32_t>(0xAA + ((want >> shift) & 0xFF) / 3) << shift;
            pixels[static_cast<size_t>(y) * width + x] = faded;
        }
    return CKitBitmap::CreateFromStraightBits(pixels.data(), width, height);
}

std::string WritePictures(const CKitBitmap& actual, const CKitBitmap& expected, const std::string& name) {
    const std::string folder = TestPictureFolder();
    const std::string base = folder + "/" + SafeName(name);
    std::ostringstream out;
    out << "\n  pictures of the mismatch in " << folder << ":";
    const struct {
        const char* suffix;
        const CKitBitmap* picture;
    } files[] = {{"-actual.png", &actual}, {"-expected.png", &expected}};
    // A failed write only adds " (not written)" to that line of the message; it never changes
    // whether the assertion failed.
    for (const auto& f : files)
        out << "\n    " << base + f.suffix
            << (CPngWriter::WriteFile(*f.picture, base + f.suffix) ? "" : " (not written)");
    BitmapPtr difference = DifferencePicture(actual, expected);
    const std::string path = base + "-difference.png";
    out << "\n    " << path << (difference && CPngWriter::WriteFile(*difference, path) ? "" : " (not written)");
    return out.str();
}

}  // namespace

int PixelChannelDistance(uint32_t a, uint32_t b) {
    int most = 0;
    // Shifts 0 to 24 cover all four channels and keep the largest gap: 0xFF102030 against
    // 0xFF122A30 gives max(0, 10, 2, 0) = 10.
    for (int shift = 0; shift < 32; shift += 8)
        most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return most;
}

double DifferingPixelShare(const CKitBitmap& actual, const CKitBitmap& expected) {
    // Different sizes count as a complete mismatch.
    if (actual.GetWidth() != expected.GetWidth() || actual.GetHeight() != expected.GetHeight())
        return 1;
    const int64_t total = static_cast<int64_t>(actual.GetWidth()) * actual.GetHeight();
    // An empty picture gives 0, which also avoids dividing by zero.
    if (total == 0)
        return 0;
    int64_t differing = 0;
    for (int y = 0; y < actual.GetHeight(); ++y)
        for (int x = 0; x < actual.GetWidth(); ++x)
            if (PixelChannelDistance(actual.GetPixel(x, y), expected.GetPixel(x, y)) > kPictureChannelTolerance)
                ++differing;
    return static_cast<double>(differing) / static_cast<double>(total);
}

::testing::AssertionResult PicturesMatch(const CKitBitmap& actual, const CKitBitmap& expected,
                                         const std::string& name) {
    // Sizes are checked first, so the message can give both sizes instead of a share of 1.
    if (actual.GetWidth() != expected.GetWidth() || actual.GetHeight() != expected.GetHeight())
        return ::testing::AssertionFailure()
               << name << ": the picture is " << actual.GetWidth() << "x" << actual.GetHeight() << ", the expected one "
               << expected.GetWidth() << "x" << expected.GetHeight() << WritePictures(actual, expected, name);
    const double share = DifferingPixelShare(actual, expected);
    if (share <= kPictureShareTolerance)
        return ::testing::AssertionSuccess();
    const int64_t total = static_cast<int64_t>(actual.GetWidth()) * actual.GetHeight();
    // share * total + 0.5 rounds the share back to a pixel count.
    return ::testing::AssertionFailure() << name << ": " << static_cast<int64_t>(share * total + 0.5) << " of " << total
                                         << " pixels differ" << WritePictures(actual, expected, name);
}

::testing::AssertionResult MatchesReferenceFile(const CKitBitmap& actual, const std::string& referencePath,
                                                const std::string& name) {
    // Any value of the variable, even an empty one, rewrites the reference instead of comparing.
    if (std::getenv("TVC_UI_REFERENCE_UPDATE")) {
        if (CPngWriter::WriteFile(actual, referencePath))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "could not write " << referencePath;
    }
    BitmapPtr expected = CImageDecoder::DecodeFile(referencePath);
    // When the reference is missing or cannot be decoded, the actual picture is written so it can
    // become the new reference. The message names its path whether or not that write worked.
    if (!expected) {
        const std::string path = TestPictureFolder() + "/" + SafeName(name) + "-actual.png";
        CPngWriter::WriteFile(actual, path);
        return ::testing::AssertionFailure() << "no reference picture " << referencePath << "; the picture is " << path;
    }
    return PicturesMatch(actual, *expected, name);
}

std::string TestPictureFolder() {
    const char* root = std::getenv("TVC_TEST_OUTPUT_DIR");
    // An empty TVC_TEST_OUTPUT_DIR counts as unset.
    std::filesystem::path folder =
        root && *root ? std::filesystem::path(root) : std::filesystem::temp_directory_path() / "tvc-test-output";
    // Outside a running test, no per-test sub-folder is added.
    if (const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info())
        folder /= SafeName(std::string(test->test_suite_name()) + "." + test->name());
    std::error_code ignored;
    // A folder that cannot be made is not reported here; the later writes fail and show " (not
    // written)".
    std::filesystem::create_directories(folder, ignored);
    return folder.string();
}

}  // namespace SOUI
