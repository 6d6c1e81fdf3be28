/*
 * Checks CStateUtil, a set of flag bits where HasState(mask) is true only when every bit of mask
 * is set, so the empty mask 0 always matches; a copy keeps its own value.
 */
#include "foundation/CStateUtil.h"

#include <gtest/gtest.h>

TEST(CStateUtil, EmptySetHasOnlyTheEmptyMask) {
    CStateUtil s;
    EXPECT_FALSE(s.HasState(1));
    EXPECT_TRUE(s.HasState(0));
}

TEST(CStateUtil, HasStateIsAllOf) {
    CStateUtil s;
    s.AddState(0x2);
    s.AddState(0x4);
    EXPECT_TRUE(s.HasState(0x6));
    EXPECT_FALSE(s.HasState(0x7));
    s.RemoveState(0x2);
    EXPECT_EQ(s.GetState(), 0x4u);
    // Removing a bit that was never set leaves the value unchanged.
    s.RemoveState(0x1);
    EXPECT_EQ(s.GetState(), 0x4u);
}

TEST(CStateUtil, SetStateReplacesAndCopiesAreSnapshots) {
    CStateUtil s;
    s.SetState(0xF0);
    CStateUtil copy(s);
    s.AddState(0x1);
    EXPECT_FALSE(copy.HasState(0x1));
    EXPECT_TRUE(copy.HasState(0xF0));
    s.SetState(0);
    EXPECT_EQ(s.GetState(), 0u);
    EXPECT_TRUE(s.HasState(0));
}
