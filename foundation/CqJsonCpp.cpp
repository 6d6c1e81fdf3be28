/*
 * Turns a tree of wide-keyed maps into a jsoncpp value, one member kind after another, with UTF-8
 * keys and texts. It then writes that value as text through a stream-writer builder. ToString and
 * ToWString both go through ToValue, so nested objects are converted recursively, one level at a
 * time.
 */
#include "foundation/CqJsonCpp.h"

#include <json/writer.h>

#include "foundation/StrConvert.h"

std::string WriteJsonText(const Json::Value& value, JsonLayout layout) {
    Json::StreamWriterBuilder builder;
    if (layout == JsonLayout::Compact)
        builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

void CqJsonCpp::SetStrings(const std::map<std::wstring, std::wstring>& values) {
    for (const auto& [key, value] : values)
        m_strings[key] = value;
}

Json::Value CqJsonCpp::ToValue() const {
    // A default Json::Value is null, so a builder with no members, or with only empty arrays, is
    // written as "null".
    Json::Value value;
    for (const auto& [key, text] : m_strings)
        value[Unicode2Utf8(key)] = Unicode2Utf8(text);
    for (const auto& [key, list] : m_stringArrays) {
        if (list.empty())
            continue;
        Json::Value array(Json::arrayValue);
        for (const auto& text : list)
            array.append(Unicode2Utf8(text));
        // Kinds are written in this fixed order, so a key held both as a string and as an object
        // ends up as the object.
        value[Unicode2Utf8(key)] = std::move(array);
    }
    for (const auto& [key, object] : m_objects)
        value[Unicode2Utf8(key)] = object.ToValue();
    for (const auto& [key, list] : m_objectArrays) {
        if (list.empty())
            continue;
        Json::Value array(Json::arrayValue);
        for (const auto& object : list)
            array.append(object.ToValue());
        value[Unicode2Utf8(key)] = std::move(array);
    }
    return value;
}

std::string CqJsonCpp::ToString() const { return WriteJsonText(ToValue(), JsonLayout::Compact); }

std::wstring CqJsonCpp::ToWString() const { return Utf82Unicode(ToString()); }
