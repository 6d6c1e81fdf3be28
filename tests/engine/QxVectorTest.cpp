/*
 * Checks the keyed vector, where each value has a position and one or more keys that all resolve
 * to it. Removing a value, by position or by any of its keys, drops all of its keys and moves
 * later values down by one, while out-of-range positions and unknown keys change nothing. Set
 * replaces a keyed value in place or appends, Get throws CQxVectorKeyError for a missing key, and
 * Keys lists the keys sorted.
 */
#include "engine/QxVector.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using Vec = QxVector<std::wstring, int>;

Vec Abc() {
    Vec v;
    v.Set(L"a", 10);
    v.Set(L"b", 20);
    v.Set(L"c", 30);
    return v;
}

TEST(QxVector, RemovalRenumbersLaterValuesAndDropsEveryKeyOfTheValue) {
    struct Case {
        const char* name;
        void (*remove)(Vec&);
        std::vector<std::pair<std::wstring, int>> expectedIndex;  // key -> position (-1 gone)
        std::vector<int> expectedValues;
    };
    const Case cases[] = {
        {"first", [](Vec& v) { v.RemoveAt(0); }, {{L"a", -1}, {L"b", 0}, {L"c", 1}}, {20, 30}},
        {"middle", [](Vec& v) { v.RemoveAt(1); }, {{L"a", 0}, {L"b", -1}, {L"c", 1}}, {10, 30}},
        {"last", [](Vec& v) { v.RemoveAt(2); }, {{L"a", 0}, {L"b", 1}, {L"c", -1}}, {10, 20}},
        {"out of range", [](Vec& v) { v.RemoveAt(3); }, {{L"a", 0}, {L"b", 1}, {L"c", 2}}, {10, 20, 30}},
        {"negative", [](Vec& v) { v.RemoveAt(-1); }, {{L"a", 0}, {L"b", 1}, {L"c", 2}}, {10, 20, 30}},
        {"by second key",
         [](Vec& v) {
             ASSERT_TRUE(v.AddKey(L"a", L"a2"));
             v.RemoveByKey(L"a2");
         },
         {{L"a", -1}, {L"a2", -1}, {L"b", 0}, {L"c", 1}},
         {20, 30}},
        {"by unknown key", [](Vec& v) { v.RemoveByKey(L"zz"); }, {{L"a", 0}, {L"b", 1}, {L"c", 2}}, {10, 20, 30}},
        {"extra key on a later value follows it",
         [](Vec& v) {
             ASSERT_TRUE(v.AddKeyAt(2, L"c2"));
             // c2 was added on position 2, so once the first value is gone both c and c2 point at
             // position 1.
             v.RemoveAt(0);
         },
         {{L"c", 1}, {L"c2", 1}},
         {20, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec v = Abc();
        c.remove(v);
        for (const auto& [key, position] : c.expectedIndex)
            EXPECT_EQ(v.IndexOf(key), position) << key.size();
        ASSERT_EQ(v.Size(), static_cast<int>(c.expectedValues.size()));
        for (int i = 0; i < v.Size(); ++i)
            EXPECT_EQ(v.At(i), c.expectedValues[static_cast<size_t>(i)]);
    }
}

TEST(QxVector, GetOfMissingKeyRaisesTheErrorText) {
    Vec v = Abc();
    EXPECT_EQ(v.Get(L"b"), 20);
    try {
        v.Get(L"zz");
        FAIL() << "no error raised";
    } catch (const CQxVectorKeyError& error) {
        EXPECT_STREQ(error.GetText(), L"call QxVector<KEY, VALUE>::Get(KEY key):\n在数组中找不到对应的key");
    }
}

TEST(QxVector, SetReplacesInPlaceOrAppends) {
    Vec v = Abc();
    v.Set(L"a", 11);
    EXPECT_EQ(v.IndexOf(L"a"), 0);
    EXPECT_EQ(v.At(0), 11);
    // A new key appends at the end: position 3 after a, b and c.
    v.Set(L"0", 5);
    EXPECT_EQ(v.IndexOf(L"0"), 3);
    EXPECT_EQ(v.Size(), 4);
}

TEST(QxVector, ExtraKeysAndSortedKeyList) {
    Vec v;
    v.Set(L"b", 1);
    v.Set(L"a", 2);
    EXPECT_EQ(v.Keys(), (std::vector<std::wstring>{L"a", L"b"}));
    // AddKey fails for an unknown existing key or a new key already in use; AddKeyAt fails outside
    // 0 to Size() - 1 or for a taken key.
    EXPECT_FALSE(v.AddKey(L"zz", L"x")) << "unknown key";
    EXPECT_FALSE(v.AddKey(L"a", L"b")) << "new key taken";
    EXPECT_TRUE(v.AddKey(L"a", L"x"));
    EXPECT_EQ(v.Get(L"x"), 2);
    EXPECT_FALSE(v.AddKeyAt(2, L"y")) << "out of range";
    EXPECT_FALSE(v.AddKeyAt(-1, L"y"));
    EXPECT_FALSE(v.AddKeyAt(0, L"a")) << "key taken";
    EXPECT_TRUE(v.AddKeyAt(0, L"y"));
    EXPECT_EQ(v.Get(L"y"), 1);
    v.Clear();
    EXPECT_EQ(v.Size(), 0);
    EXPECT_EQ(v.IndexOf(L"a"), -1);
    EXPECT_TRUE(v.Keys().empty());
}

}  // namespace
