#include "platform/kit/controls/CItemPanelPool.h"

#include <gtest/gtest.h>

#include "platform/kit/SWindow.h"
#include "platform/kit/controls/SItemPanel.h"

namespace SOUI {
namespace {

// A panel given back waits for the next item of its own view type; only new panels are built,
// each a child of the list.
TEST(ItemPanelPoolTest, GivenBackPanelsServeTheirOwnViewTypeAndOnlyNewOnesAreBuilt) {
    SAutoRefPtr<SWindow> list = SAutoRefPtr<SWindow>::Adopt(new SWindow());
    CItemPanelPool pool;
    int builds = 0;
    auto build = [&](SItemPanel&) { ++builds; };

    SItemPanel* a = pool.Take(list.get(), 0, build);
    SItemPanel* b = pool.Take(list.get(), 1, build);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a, b);
    EXPECT_EQ(a->GetViewType(), 0);
    EXPECT_EQ(b->GetViewType(), 1);
    EXPECT_EQ(a->GetParent(), list.get());
    EXPECT_EQ(builds, 2);

    pool.Return(a);
    EXPECT_NE(pool.Take(list.get(), 1, build), a);  // another type: a new panel
    EXPECT_EQ(builds, 3);
    EXPECT_EQ(pool.Take(list.get(), 0, build), a);
    EXPECT_EQ(builds, 3);
    EXPECT_EQ(pool.GetCount(), 3u);
    EXPECT_EQ(list->GetChildrenCount(), 3u);

    pool.Return(a);
    pool.Clear();
    EXPECT_EQ(pool.GetCount(), 0u);
    EXPECT_NE(pool.Take(list.get(), 0, build), a);  // forgotten, not handed out again
}

}  // namespace
}  // namespace SOUI
