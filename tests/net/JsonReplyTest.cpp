#include "net/JsonReply.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Every typed read of a reply member, over values of every JSON type and numbers at and beyond
// the ends of the 64-bit ranges: no read throws, and a value that does not fit reads as absent.
TEST(JsonReply, TypedReadsOfEveryKindOfValue) {
    struct Row {
        const char* value;  // the member "m" of the reply
        bool int64;         // JsonInt64Member reads it
        int64_t number;
        bool scalar;  // JsonScalarText reads it
        const char* text;
        bool string;    // JsonStringMember reads it
        bool hasValue;  // JsonHasValue
    };
    const Row rows[] = {
        {"7", true, 7, true, "7", false, true},
        {"-7", true, -7, true, "-7", false, true},
        {"9223372036854775807", true, INT64_MAX, true, "9223372036854775807", false, true},
        {"-9223372036854775808", true, INT64_MIN, true, "-9223372036854775808", false, true},
        {"9223372036854775808", false, 0, true, "9223372036854775808", false, true},
        {"18446744073709551615", false, 0, true, "18446744073709551615", false, true},
        {"18446744073709551616", false, 0, false, "", false, true},
        {"-9223372036854775809", true, INT64_MIN, true, "-9223372036854775808", false, true},
        {"1e3", true, 1000, true, "1000", false, true},
        {"1e19", false, 0, true, "10000000000000000000", false, true},
        {"1e300", false, 0, false, "", false, true},
        {"-1e300", false, 0, false, "", false, true},
        {"1.5", false, 0, false, "", false, true},
        {"true", false, 0, false, "", false, true},
        {"null", false, 0, false, "", false, false},
        {"\"\"", false, 0, true, "", true, false},
        {"\"12\"", false, 0, true, "12", true, true},
        {"[1]", false, 0, false, "", false, true},
        {"{\"a\":1}", false, 0, false, "", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        Json::Value root;
        ASSERT_TRUE(ParseJsonObject(std::string("{\"m\":") + row.value + "}", root));
        int64_t number = 42;
        EXPECT_EQ(row.int64, JsonInt64Member(root, "m", number));
        EXPECT_EQ(row.int64 ? row.number : 42, number) << "untouched when not read";
        std::string text = "untouched";
        EXPECT_EQ(row.scalar, JsonScalarText(root, "m", text));
        EXPECT_EQ(row.scalar ? row.text : "untouched", text);
        std::string string = "untouched";
        EXPECT_EQ(row.string, JsonStringMember(root, "m", string));
        EXPECT_EQ(row.hasValue, JsonHasValue(root, "m"));
        EXPECT_EQ(nullptr, JsonObjectMember(root, "missing"));
        EXPECT_FALSE(JsonHasValue(root, "missing"));
    }
    // A parent that is no object has no members.
    for (const char* parent : {"[1]", "3", "\"text\"", "null"}) {
        SCOPED_TRACE(parent);
        Json::Value value;
        ASSERT_TRUE(ParseJson(parent, value));
        int64_t number = 0;
        std::string text;
        EXPECT_FALSE(JsonInt64Member(value, "m", number));
        EXPECT_FALSE(JsonScalarText(value, "m", text));
        EXPECT_FALSE(JsonHasValue(value, "m"));
        EXPECT_EQ(nullptr, JsonArrayMember(value, "m"));
    }
}

}  // namespace
