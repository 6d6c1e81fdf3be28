/*
 * Tests the selection helpers of the multi-column adapter base through McTestAdapter, and counts
 * the invalidated notices they send to a registered observer. The fixture registers NoticeCounter
 * when built and unregisters it on teardown. Select rebuilds a selection by clearing and then
 * toggling rows in order, which sets the order GetSelectList returns. Toggling and clearing send
 * no notice; range, single, anchor and accepted move operations do.
 */
#include "ui/kit/SMcAdapterBaseEx.h"

#include <gtest/gtest.h>

#include "tests/ui/kit/McTestAdapter.h"

namespace SOUI {
namespace {

// Counts the invalidated notices an adapter sends.
class NoticeCounter : public IMcDataSetObserver {
public:
    void onChanged() override {}
    // Only invalidated notices are counted.
    void onInvalidated() override { ++invalidated; }
    void onItemChanged(int) override {}
    int invalidated = 0;
};

class McAdapterBaseExTest : public ::testing::Test {
protected:
    McAdapterBaseExTest() { adapter.RegisterMcObserver(&counter); }
    // Unregistered in the destructor body, which runs before the members are destroyed.
    ~McAdapterBaseExTest() override { adapter.UnregisterMcObserver(&counter); }
    void Select(std::vector<int> rows) {
        adapter.ClearSelect();
        for (int r : rows)
            adapter.ToggleSelect(r);
    }

    McTestAdapter adapter{10};
    NoticeCounter counter;
};

// A range runs from the last entry, so 2 then 7 give 7, 6, 5, 4 with 2 dropped. A range to the
// same row still sends one notice, and an empty selection has no start and sends none.
TEST_F(McAdapterBaseExTest, SelectRangeRunsFromTheLastEntryToTheRow) {
    struct Row {
        std::vector<int> before;
        int row;
        std::vector<int> after;
        int notices;
    } rows[] = {
        {{2, 7}, 4, {7, 6, 5, 4}, 1},
        {{3}, 6, {3, 4, 5, 6}, 1},
        {{5}, 5, {5}, 1},
        {{}, 4, {}, 0},  // an empty selection stays empty
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.row);
        Select(row.before);
        // Reset after Select, so only SelectRange's notices count.
        counter.invalidated = 0;
        adapter.SelectRange(row.row);
        EXPECT_EQ(adapter.GetSelectList(), row.after);
        EXPECT_EQ(counter.invalidated, row.notices);
    }
}

TEST_F(McAdapterBaseExTest, ToggleAndClearSendNoNotice) {
    adapter.ToggleSelect(3);
    adapter.ToggleSelect(5);
    adapter.ToggleSelect(3);
    EXPECT_EQ(adapter.GetSelectList(), std::vector<int>{5});
    EXPECT_TRUE(adapter.IsSelected(5));
    EXPECT_FALSE(adapter.IsSelected(3));
    adapter.ClearSelect();
    EXPECT_TRUE(adapter.GetSelectList().empty());
    EXPECT_EQ(counter.invalidated, 0);
}

// Each row uses a fresh adapter so no anchor carries over. BeginSelect(-1) anchors below the last
// row, so SelectTo(3) selects 9 down to 3 and a further SelectTo(1) extends to 1. With that
// anchor, SelectTo(9) gives only 9 and SelectTo(12) only 12. SelectTo(-1) leaves the selection
// alone; without BeginSelect the row is selected alone.
TEST_F(McAdapterBaseExTest, SelectToFromAnAnchorOrFromEmptySpace) {
    struct Row {
        const char* name;
        int begin;  // BeginSelect; -2: none (the selection cleared by its owner)
        std::vector<int> to;
        std::vector<int> after;
    } rows[] = {
        {"down from a row", 2, {5}, {2, 3, 4, 5}},
        {"up from a row", 6, {3}, {6, 5, 4, 3}},
        {"back over the anchor", 4, {7, 4}, {4}},
        {"from below the last row", -1, {3}, {9, 8, 7, 6, 5, 4, 3}},
        {"from below and on over more rows", -1, {3, 1}, {9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"from below to the last row", -1, {9}, {9}},
        {"from below past the end", -1, {12}, {12}},
        {"-1 does nothing", 2, {-1}, {2}},
        {"an empty selection without anchor selects the row alone", -2, {4}, {4}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        McTestAdapter fresh(10);
        if (row.begin != -2)
            fresh.BeginSelect(row.begin);
        for (int r : row.to)
            fresh.SelectTo(r);
        EXPECT_EQ(fresh.GetSelectList(), row.after);
    }
}

// MoveSelectTo asks the adapter, which records each target in moveTargets, only for a row that is
// neither -1 nor selected, and notifies only when the adapter accepts.
TEST_F(McAdapterBaseExTest, MoveSelectToNotifiesOnlyWhenTheAdapterMoved) {
    struct Row {
        int target;
        bool accept;
        bool asked;
        int notices;
    } rows[] = {
        {6, true, true, 1},
        {6, false, true, 0},
        {-1, true, false, 0},
        {3, true, false, 0},  // a selected row is no target
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.target);
        Select({2, 3});
        adapter.acceptMoves = row.accept;
        adapter.moveTargets.clear();
        counter.invalidated = 0;
        adapter.MoveSelectTo(row.target);
        EXPECT_EQ(adapter.moveTargets.size(), row.asked ? 1u : 0u);
        EXPECT_EQ(counter.invalidated, row.notices);
    }
}

TEST_F(McAdapterBaseExTest, SelectSingleAndBeginSelectNotify) {
    // SelectSingle(-1) leaves -1 as the only entry; BeginSelect(4) selects row 4 and makes it the
    // anchor; the two calls together send two notices.
    adapter.SelectSingle(-1);
    EXPECT_EQ(adapter.GetSelectList(), std::vector<int>{-1});
    adapter.BeginSelect(4);
    EXPECT_EQ(adapter.GetSelectList(), std::vector<int>{4});
    EXPECT_EQ(adapter.GetAnchor(), 4);
    EXPECT_EQ(counter.invalidated, 2);
    std::vector<UINT> flags;
    // The base sorts nothing: OnSort returns false.
    EXPECT_FALSE(adapter.OnSort(0, &flags));
}

}  // namespace
}  // namespace SOUI
