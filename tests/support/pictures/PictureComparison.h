#pragma once

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "platform/kit/render/CKitBitmap.h"

// The one comparison of a picture with the picture it should be, for every suite that checks
// pictures. Two pictures match when they have one size and at most 0.5 percent of the pixels
// differ by more than 24 in a channel (text rendering may move an edge by a shade).
//
// When they do not match, the actual picture, the expected one and a difference picture (the
// differing pixels red over a faded copy of the expected picture) are written to
// $TVC_TEST_OUTPUT_DIR/<suite>.<test>/ (or a folder under the temporary folder), and the failure
// message gives their paths.
namespace SOUI {

constexpr int kPictureChannelTolerance = 24;
constexpr double kPictureShareTolerance = 0.005;

// The largest difference between two pixels in any of their four channels.
int PixelChannelDistance(uint32_t a, uint32_t b);

// The share of the pixels that differ by more than the tolerance; 1 for pictures of other sizes.
double DifferingPixelShare(const CKitBitmap& actual, const CKitBitmap& expected);

// Whether `actual` matches `expected`; `name` names the pair in messages and file names.
::testing::AssertionResult PicturesMatch(const CKitBitmap& actual, const CKitBitmap& expected, const std::string& name);

// The same against a reference picture file. With TVC_UI_REFERENCE_UPDATE set, `actual` is
// written there instead, for a person to look at and commit.
::testing::AssertionResult MatchesReferenceFile(const CKitBitmap& actual, const std::string& referencePath,
                                                const std::string& name);

// The folder a failed comparison of the running test writes its pictures to (made on demand).
std::string TestPictureFolder();

}  // namespace SOUI
