#include <gtest/gtest.h>

#include "platform/kit/SAttrParse.h"

namespace SOUI {
namespace {

TEST(KitAttrParseTest, Placeholder) { EXPECT_TRUE(ParseBool(L"1")); }

}  // namespace
}  // namespace SOUI
