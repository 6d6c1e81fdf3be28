/*
 * Checks the JSON wrappers built on jsoncpp. CqJsonCpp builds objects from wide keys and values
 * and writes compact UTF-8 or wide text, while CJsonCppData builds documents from string maps.
 * CJsonCppReader parses without letting jsoncpp exceptions escape, and free functions turn scalar
 * values and root members into text. Several cases pin how emptiness is written, since an empty
 * object, an empty array and a document of empty maps each come out differently.
 */
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "foundation/CJsonCppData.h"
#include "foundation/CJsonCppReader.h"
#include "foundation/CqJsonCpp.h"

namespace {

TEST(CqJsonCpp, CompactUtf8Output) {
    CqJsonCpp json;
    json.SetString(L"window", L"MainWnd");
    // Output is compact, with no spaces or line breaks.
    EXPECT_EQ(json.ToString(), R"({"window":"MainWnd"})");

    CqJsonCpp text;
    text.SetString(L"\u6309\u94AE", L"\u5F00\u59CB\u8F6C\u6362");  // 按钮: 开始转换
    EXPECT_EQ(text.ToString(), "{\"\xE6\x8C\x89\xE9\x92\xAE\":\"\xE5\xBC\x80\xE5\xA7\x8B\xE8\xBD\xAC\xE6\x8D\xA2\"}");
    EXPECT_EQ(text.ToWString(), L"{\"\u6309\u94AE\":\"\u5F00\u59CB\u8F6C\u6362\"}");
}

TEST(CqJsonCpp, NestedMembersInKeyOrder) {
    CqJsonCpp inner;
    inner.SetString(L"v", L"1");
    CqJsonCpp item;
    item.SetString(L"i", L"x\"y");
    CqJsonCpp json;
    // SetStrings adds or overwrites members: the second call replaces a and keeps b. The written
    // members come out sorted by key, not in call order.
    json.SetStrings({{L"b", L"2"}, {L"a", L"1"}});
    json.SetStrings({{L"a", L"one"}});
    json.SetStringArray(L"list", {L"p", L"q"});
    // AppendToStringArray adds to the end of an array already set.
    json.AppendToStringArray(L"list", L"r");
    json.SetObject(L"obj", inner);
    json.SetObjectArray(L"objs", {item, item});
    inner.SetString(L"v", L"changed");  // the stored copy is deep
    EXPECT_EQ(json.ToString(),
              R"({"a":"one","b":"2","list":["p","q","r"],"obj":{"v":"1"},"objs":[{"i":"x\"y"},{"i":"x\"y"}]})");

    const CqJsonCpp copy = json;
    // GetString returns a writable reference, and the copy taken before keeps its own text, so
    // copies do not share data.
    json.GetString(L"a") = L"edited";
    EXPECT_NE(copy.ToString(), json.ToString());
}

TEST(CqJsonCpp, EmptyContainersWriteNull) {
    CqJsonCpp empty;
    // An object with no members writes null rather than {}; so does one whose only member is an
    // empty array, while an empty object stored as a member becomes null in place.
    EXPECT_EQ(empty.ToString(), "null");
    CqJsonCpp emptyArray;
    emptyArray.SetStringArray(L"x", {});
    EXPECT_EQ(emptyArray.ToString(), "null");
    CqJsonCpp holder;
    holder.SetObject(L"o", CqJsonCpp());
    EXPECT_EQ(holder.ToString(), R"({"o":null})");
}

class CRecord : public CqJsonCpp {
public:
    // Replaces the opening brace of the base text with one followed by an extra leading member.
    std::string ToString() const override { return "{\"ext_data\":1," + CqJsonCpp::ToString().substr(1); }
};

TEST(CqJsonCpp, WideTextUsesTheOverride) {
    CRecord record;
    record.SetString(L"k", L"v");
    // ToWString goes through the virtual ToString, so it is the subclass's text that gets widened.
    EXPECT_EQ(record.ToWString(), LR"({"ext_data":1,"k":"v"})");
}

TEST(CJsonCppData, DocumentTable) {
    using Map = CJsonCppData::StringMap;
    // Each case builds a document through a function pointer and compares the wide text, starting
    // from an empty document each time.
    const struct {
        const char* name;
        void (*build)(CJsonCppData&);
        const wchar_t* expected;
    } cases[] = {
        {"nothing", [](CJsonCppData&) {}, L""},
        {"root objects",
         [](CJsonCppData& d) {
             d.AppendRootObject(Map{{L"a", L"1"}});
             // An empty map adds nothing to the root array, so one object remains.
             d.AppendRootObject(Map{});
         },
         LR"([{"a":"1"}])"},
        {"only empty root objects", [](CJsonCppData& d) { d.AppendRootObject(Map{}); }, L"null"},
        {"object array of empty maps",
         [](CJsonCppData& d) {
             d.AppendToObjectArray(L"x", Map{});
             // Empty maps in an object array leave an empty array, not a missing member.
             d.AppendToObjectArray(L"x", Map{});
         },
         LR"({"x":[]})"},
        {"members",
         [](CJsonCppData& d) {
             d.SetString(L"s", L"\u4E2D");
             d.AppendToStringArray(L"arr", L"1");
             d.AppendToStringArray(L"arr", L"2");
             d.AppendToObjectArray(L"objs", Map{{L"k", L"v"}});
             d.SetObject(L"o", Map{{L"p", L"q"}});
             // An empty map set as an object is left out of the written text.
             d.SetObject(L"empty", Map{});
         },
         L"{\"arr\":[\"1\",\"2\"],\"o\":{\"p\":\"q\"},\"objs\":[{\"k\":\"v\"}],\"s\":\"\u4E2D\"}"},
        {"members mixed with root objects",
         [](CJsonCppData& d) {
             d.SetString(L"s", L"1");
             // A document mixing members with root objects writes an empty string.
             d.AppendRootObject(Map{{L"a", L"1"}});
         },
         L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CJsonCppData data;
        c.build(data);
        EXPECT_EQ(data.ToString(), c.expected);
    }
}

TEST(CJsonCppData, ValueTextLayouts) {
    Json::Value value;
    value["k"] = "\xE4\xB8\xAD";
    // The static helpers write any Json::Value, compact on one line or styled with line breaks.
    EXPECT_EQ(CJsonCppData::ToJsonText(value, JsonLayout::Compact), "{\"k\":\"\xE4\xB8\xAD\"}");
    EXPECT_EQ(CJsonCppData::ToJsonWText(value, JsonLayout::Compact), L"{\"k\":\"\u4E2D\"}");
    EXPECT_NE(CJsonCppData::ToJsonText(value, JsonLayout::Styled).find('\n'), std::string::npos);
}

TEST(CJsonCppReader, ParsesAndRefusesWithoutThrowing) {
    CJsonCppReader reader;
    ASSERT_NE(reader.GetReader(), nullptr);
    Json::Value value;
    ASSERT_TRUE(reader.Parse(R"({"code":200,"data":{"k":"v"}})", value));
    EXPECT_EQ(value["code"].asInt(), 200);
    EXPECT_EQ(value["data"]["k"].asString(), "v");

    std::string error;
    Json::Value untouched = "keep";
    // A failed parse returns false, fills the optional error text and leaves the target value
    // untouched.
    EXPECT_FALSE(reader.Parse("{\"code\":", untouched, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(untouched.asString(), "keep");
    EXPECT_FALSE(reader.Parse("", untouched));

    // Deep nesting makes jsoncpp throw; the reader turns that into false.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    EXPECT_FALSE(reader.Parse(deep, untouched, &error));
}

TEST(CJsonCppReader, CheckMemberSaysWhatIsMissing) {
    Json::Value object(Json::objectValue);
    object["code"] = 1;
    std::string error = "untouched";
    // On success the error text is left as it was; on failure it is replaced by a message naming
    // the missing key, or a different one when the value is not an object.
    EXPECT_TRUE(CJsonCppReader::CheckMember(object, "code", &error));
    EXPECT_EQ(error, "untouched");
    EXPECT_FALSE(CJsonCppReader::CheckMember(object, "data", &error));
    EXPECT_EQ(error, "Error:json\xE5\xAF\xB9\xE8\xB1\xA1key\xE4\xB8\x8D\xE5\xAD\x98\xE5\x9C\xA8\r\ndata");
    EXPECT_FALSE(CJsonCppReader::CheckMember(Json::Value(3), "code", &error));
    EXPECT_EQ(error, "Error:json \xE4\xB8\x8D\xE6\x98\xAF\xE5\xAF\xB9\xE8\xB1\xA1");
}

TEST(JsonText, ScalarTextTable) {
    const struct {
        Json::Value value;
        const char* text;
        bool ok;
    } cases[] = {
        {Json::Value(), "null", true},
        {Json::Value(-42), "-42", true},
        {Json::Value(Json::UInt64(18446744073709551615ULL)), "18446744073709551615", true},
        {Json::Value(0.5), "0.5", true},
        {Json::Value(3.14159265), "3.14159", true},
        {Json::Value(1e20), "1e+20", true},
        {Json::Value(true), "1", true},
        {Json::Value("text"), "text", true},
        {Json::Value(Json::arrayValue), "jcr_value_array", false},
        {Json::Value(Json::objectValue), "jcr_value_object", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = "stale";
        EXPECT_EQ(JsonValueToString(c.value, text), c.ok);
        EXPECT_EQ(text, c.text);
    }
}

TEST(JsonText, StringMapOfRootMembers) {
    std::map<std::wstring, std::wstring> members;
    EXPECT_TRUE(JsonToStringMap(R"({"b":2,"a":"\u4e2d","c":null,"d":false})", members));
    EXPECT_EQ(members,
              (std::map<std::wstring, std::wstring>{{L"a", L"\u4E2D"}, {L"b", L"2"}, {L"c", L"null"}, {L"d", L"0"}}));

    std::map<std::wstring, std::wstring> partial;
    // Members are read in key order and a non-scalar one stops the read with false, but earlier
    // ones stay: a was kept, while b and c were not.
    EXPECT_FALSE(JsonToStringMap(R"({"a":"1","b":[1],"c":"3"})", partial));
    EXPECT_EQ(partial, (std::map<std::wstring, std::wstring>{{L"a", L"1"}}));

    std::map<std::wstring, std::wstring> none;
    // Text that does not parse, or a root that is not an object, returns false and adds nothing.
    EXPECT_FALSE(JsonToStringMap("not json", none));
    EXPECT_FALSE(JsonToStringMap("[1,2]", none));
    EXPECT_TRUE(none.empty());
}

}  // namespace
