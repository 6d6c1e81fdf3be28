/*
 * Tests SNativeWindowTable, which owns one record per native handle: Add refuses a handle already
 * present, Remove hands the record back, and GetWindows lists handles in the order they were
 * added. Get reads one field through a member pointer, or returns a fallback for a handle not in
 * the table. The owner and taskbar setters act only on handles in the table, and removing a window
 * clears the owner of every window it owned.
 */
#include "platform/kit/SNativeWindowTable.h"

#include <memory>

#include <gtest/gtest.h>

namespace SOUI {
namespace {

// The extra field lets the tests check that Find and Remove hand back the very record that was
// added.
struct TestRecord : SNativeWindowRecord {
    int extra = 0;
};

// Any integer serves as a handle here; the table only uses it as a key.
HWND Handle(uintptr_t n) { return reinterpret_cast<HWND>(n); }

TEST(NativeWindowTableTest, RecordsAreKeptByHandleInTheOrderOfCreation) {
    SNativeWindowTable<TestRecord> table;
    for (uintptr_t n : {30, 10, 20}) {
        auto record = std::make_unique<TestRecord>();
        record->extra = int(n);
        record->minSize = CSize(int(n), 1);
        ASSERT_NE(table.Add(Handle(n), std::move(record)), nullptr);
    }
    // The second record for 10 is refused and the first one stays, as the next lines check.
    EXPECT_EQ(table.Add(Handle(10), std::make_unique<TestRecord>()), nullptr);  // the handle is taken
    EXPECT_EQ(table.Find(Handle(10))->extra, 10);
    // The test never sets hwnd, so Add fills it in from the key.
    EXPECT_EQ(table.Find(Handle(10))->hwnd, Handle(10));
    EXPECT_EQ(table.GetWindows(), (std::vector<HWND>{Handle(30), Handle(10), Handle(20)}));

    std::unique_ptr<TestRecord> removed = table.Remove(Handle(30));
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->extra, 30);
    EXPECT_EQ(table.Remove(Handle(30)), nullptr);
    EXPECT_FALSE(table.Contains(Handle(30)));
    ASSERT_NE(table.Add(Handle(30), std::make_unique<TestRecord>()), nullptr);
    // A handle removed and added again goes to the end of the order.
    EXPECT_EQ(table.GetWindows(), (std::vector<HWND>{Handle(10), Handle(20), Handle(30)}));
}

TEST(NativeWindowTableTest, FieldsOfAWindowThatIsNoneAreTheFallback) {
    SNativeWindowTable<TestRecord> table;
    auto record = std::make_unique<TestRecord>();
    record->visible = true;
    record->owner = Handle(7);
    record->minSize = CSize(40, 30);
    table.Add(Handle(1), std::move(record));
    EXPECT_TRUE(table.Get(Handle(1), &SNativeWindowRecord::visible));
    // enabled was never set, and handle 2 below gives false for the same call, so this true is the
    // record's own default rather than the fallback.
    EXPECT_TRUE(table.Get(Handle(1), &SNativeWindowRecord::enabled));
    EXPECT_EQ(table.Get(Handle(1), &SNativeWindowRecord::owner), Handle(7));
    EXPECT_EQ(table.Get(Handle(1), &SNativeWindowRecord::minSize), CSize(40, 30));
    // For a handle not in the table, the fallback when none is passed is false, nullptr or an
    // empty size.
    EXPECT_FALSE(table.Get(Handle(2), &SNativeWindowRecord::enabled));
    EXPECT_EQ(table.Get(Handle(2), &SNativeWindowRecord::owner), nullptr);
    EXPECT_EQ(table.Get(Handle(2), &SNativeWindowRecord::minSize), CSize());
    EXPECT_EQ(table.Find(Handle(2)), nullptr);
}

TEST(NativeWindowTableTest, AnOwnerIsAWindowOfTheTableAndIsForgottenWithIt) {
    SNativeWindowTable<TestRecord> table;
    for (uintptr_t n : {1, 2, 3})
        table.Add(Handle(n), std::make_unique<TestRecord>());
    struct Row {
        const char* name;
        HWND window, owner;
        bool result;
        HWND ownerAfter;  // of window 1
    };
    // Rows run in order on one table, so each starts from the owner the row before left; refused
    // rows leave window 1 under 2.
    const Row rows[] = {
        {"1 under 2", Handle(1), Handle(2), true, Handle(2)},
        {"1 under itself", Handle(1), Handle(1), false, Handle(2)},
        {"1 under no window", Handle(1), Handle(9), false, Handle(2)},
        {"no window under 2", Handle(9), Handle(2), false, Handle(2)},
        {"1 freed", Handle(1), nullptr, true, nullptr},
        {"1 under 3", Handle(1), Handle(3), true, Handle(3)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(table.SetOwner(row.window, row.owner), row.result);
        // Handle 8 is the fallback, so nullptr here proves window 1 is still in the table with no
        // owner, not missing.
        EXPECT_EQ(table.Get(Handle(1), &SNativeWindowRecord::owner, Handle(8)), row.ownerAfter);
    }
    ASSERT_TRUE(table.SetOwner(Handle(2), Handle(3)));
    table.Remove(Handle(3));  // both it owned have no owner now
    EXPECT_EQ(table.Get(Handle(1), &SNativeWindowRecord::owner, Handle(8)), nullptr);
    EXPECT_EQ(table.Get(Handle(2), &SNativeWindowRecord::owner, Handle(8)), nullptr);
}

TEST(NativeWindowTableTest, TheTaskbarButtonIsSetOnlyOnAWindowOfTheTable) {
    SNativeWindowTable<TestRecord> table;
    table.Add(Handle(1), std::make_unique<TestRecord>());
    // The fallback false is passed to show that true is the record's default.
    EXPECT_TRUE(table.Get(Handle(1), &SNativeWindowRecord::taskbarButton, false));
    EXPECT_TRUE(table.SetTaskbarButton(Handle(1), false));
    EXPECT_FALSE(table.Get(Handle(1), &SNativeWindowRecord::taskbarButton, true));
    EXPECT_TRUE(table.SetTaskbarButton(Handle(1), true));
    EXPECT_TRUE(table.Get(Handle(1), &SNativeWindowRecord::taskbarButton, false));
    // Handle 2 is not in the table, so the setter fails and makes no record for it.
    EXPECT_FALSE(table.SetTaskbarButton(Handle(2), true));
    EXPECT_FALSE(table.Get(Handle(2), &SNativeWindowRecord::taskbarButton, false));
}

}  // namespace
}  // namespace SOUI
