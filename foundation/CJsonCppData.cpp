/*
 * Turns the builder's string maps into one jsoncpp value and writes it compactly. Members are
 * added first, so the value becomes an object. Root objects are appended only to a value that is
 * still null or already an array. Every key and text goes through UTF-8 and back to wide text at
 * the end.
 */
#include "foundation/CJsonCppData.h"

#include "foundation/StrConvert.h"

namespace {

// One JSON object whose members are all strings, in key order.
Json::Value FlatObject(const CJsonCppData::StringMap& pairs) {
    Json::Value object(Json::objectValue);
    for (const auto& [key, text] : pairs)
        object[Unicode2Utf8(key)] = Unicode2Utf8(text);
    return object;
}

}  // namespace

std::wstring CJsonCppData::ToString() const {
    if (m_strings.empty() && m_objectArrays.empty() && m_stringArrays.empty() && m_rootObjects.empty() &&
        m_objects.empty()) {
        return {};
    }
    Json::Value value;
    for (const auto& [key, text] : m_strings)
        value[Unicode2Utf8(key)] = Unicode2Utf8(text);
    for (const auto& [key, list] : m_objectArrays) {
        Json::Value array(Json::arrayValue);
        for (const auto& pairs : list) {
            // Empty maps are dropped, so a list of only empty maps still writes the key as [].
            if (!pairs.empty())
                array.append(FlatObject(pairs));
        }
        value[Unicode2Utf8(key)] = std::move(array);
    }
    for (const auto& [key, list] : m_stringArrays) {
        Json::Value array(Json::arrayValue);
        for (const auto& text : list)
            array.append(Unicode2Utf8(text));
        value[Unicode2Utf8(key)] = std::move(array);
    }
    for (const auto& [key, pairs] : m_objects) {
        if (!pairs.empty())
            value[Unicode2Utf8(key)] = FlatObject(pairs);
    }
    for (const auto& pairs : m_rootObjects) {
        if (pairs.empty())
            continue;
        // Any member added above made the value an object. Appending to it would fail, so the
        // whole result is given up.
        if (!value.isNull() && !value.isArray())
            return {};  // members and root objects cannot mix
        // On a null value, the first append turns it into an array.
        value.append(FlatObject(pairs));
    }
    return Utf82Unicode(WriteJsonText(value, JsonLayout::Compact));
}

std::wstring CJsonCppData::ToJsonWText(const Json::Value& value, JsonLayout layout) {
    return Utf82Unicode(WriteJsonText(value, layout));
}
