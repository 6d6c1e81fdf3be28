#include "platform/kit/SNativeWindowTable.h"

#include <memory>

#include <gtest/gtest.h>

namespace SOUI {
namespace {

struct TestRecord : SNativeWindowRecord {
    int extra = 0;
};

HWND Handle(uintptr_t n) { return reinterpret_cast<HWND>(n); }

TEST(NativeWindowTableTest, RecordsAreKeptByHandleInTheOrderOfCreation) {
    SNativeWindowTable<TestRecord> table;
    for (uintptr_t n : {30, 10, 20}) {
        auto record = std::make_unique<TestRecord>();
        record->extra = int(n);
        record->minSize = CSize(int(n), 1);
        ASSERT_NE(table.Add(Handle(n), std::move(record)), nullptr);
    }
    EXPECT_EQ(table.Add(Handle(10), std::make_unique<TestRecord>()), nullptr);  // the handle is taken
    EXPECT_EQ(table.Find(Handle(10))->extra, 10);
    EXPECT_EQ(table.Find(Handle(10))->hwnd, Handle(10));
    EXPECT_EQ(table.GetWindows(), (std::vector<HWND>{Handle(30), Handle(10), Handle(20)}));

    std::unique_ptr<TestRecord> removed = table.Remove(Handle(30));
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->extra, 30);
    EXPECT_EQ(table.Remove(Handle(30)), nullptr);
    EXPECT_FALSE(table.Contains(Handle(30)));
    ASSERT_NE(table.Add(Handle(30), std::make_unique<TestRecord>()), nullptr);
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
    EXPECT_TRUE(table.Get(Handle(1), &SNativeWindowRecord::enabled));
    EXPECT_EQ(table.Get(Handle(1), &SNativeWindowRecord::owner), Handle(7));
    EXPECT_EQ(table.Get(Handle(1), &SNativeWindowRecord::minSize), CSize(40, 30));
    EXPECT_FALSE(table.Get(Handle(2), &SNativeWindowRecord::enabled));
    EXPECT_EQ(table.Get(Handle(2), &SNativeWindowRecord::owner), nullptr);
    EXPECT_EQ(table.Get(Handle(2), &SNativeWindowRecord::minSize), CSize());
    EXPECT_EQ(table.Find(Handle(2)), nullptr);
}

}  // namespace
}  // namespace SOUI
