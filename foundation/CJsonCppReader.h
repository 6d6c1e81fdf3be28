#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <json/reader.h>
#include <json/value.h>

// Owner of one jsoncpp reader with the library's default settings: the one
// way JSON text is read in this program. Single-threaded.
class CJsonCppReader {
public:
    CJsonCppReader();
    CJsonCppReader(const CJsonCppReader&) = delete;
    CJsonCppReader& operator=(const CJsonCppReader&) = delete;
    virtual ~CJsonCppReader() = default;

    // The held reader, for callers that run its parse themselves. jsoncpp
    // throws on nesting deeper than its stack limit: prefer Parse.
    Json::CharReader* GetReader() const { return m_reader.get(); }

    // Parses the whole text. False (and the reader's message in *error when
    // given) when it is not JSON; never throws.
    bool Parse(std::string_view text, Json::Value& value, std::string* error = nullptr) const;

    // True when `value` is an object holding `key`; otherwise false and the
    // reason in *error: "Error:json 不是对象" or "Error:json对象key不存在\r\n"
    // followed by the key.
    static bool CheckMember(const Json::Value& value, const std::string& key, std::string* error = nullptr);

private:
    Json::CharReaderBuilder m_builder;
    std::unique_ptr<Json::CharReader> m_reader;
};

// The text of a scalar: "null", integer digits, reals and booleans as a
// default-formatted stream writes them (6 significant digits, true as "1"),
// a string's content. An array, an object or any other kind gives
// "jcr_value_array", "jcr_value_object" or "jcr_value_unknown" and false.
bool JsonValueToString(const Json::Value& value, std::string& text);

// Every member of a root object, in name order, as wide texts. False when the
// text is not a JSON object or at the first member that has no text (the
// members stored before it stay).
bool JsonToStringMap(std::string_view utf8, std::map<std::wstring, std::wstring>& members);
