/*
 * Reads JSON text through one jsoncpp CharReader and turns scalar values and flat objects into
 * text. Parse catches the library's exceptions and reports them as false. JsonToStringMap builds
 * on Parse and JsonValueToString to copy each member of a root object into a wide-string map.
 */
#include "foundation/CJsonCppReader.h"

#include <exception>
#include <locale>
#include <sstream>

#include "foundation/StrConvert.h"

// m_reader is built from m_builder in this list. This needs m_builder to be declared before
// m_reader in the class, which it is.
CJsonCppReader::CJsonCppReader() : m_reader(m_builder.newCharReader()) {}

bool CJsonCppReader::Parse(std::string_view text, Json::Value& value, std::string* error) const {
    std::string message;
    try {
        // The parse goes into a local, so `value` is left as it was on any failure.
        Json::Value parsed;
        if (!m_reader->parse(text.data(), text.data() + text.size(), &parsed, &message)) {
            if (error)
                *error = message;
            return false;
        }
        value = std::move(parsed);
        return true;
    } catch (const std::exception& e) {
        if (error)
            *error = e.what();
        return false;
    }
}

bool CJsonCppReader::CheckMember(const Json::Value& value, const std::string& key, std::string* error) {
    if (!value.isObject()) {
        if (error)
            *error = "Error:json 不是对象";
        return false;
    }
    if (!value.isMember(key)) {
        if (error)
            *error = "Error:json对象key不存在\r\n" + key;
        return false;
    }
    return true;
}

namespace {

template <typename T>
std::string StreamText(T number) {
    std::ostringstream out;
    // With the classic locale, the decimal separator is always '.' and no digit grouping appears,
    // whatever the global locale.
    out.imbue(std::locale::classic());
    out << number;
    return out.str();
}

}  // namespace

bool JsonValueToString(const Json::Value& value, std::string& text) {
    try {
        switch (value.type()) {
        case Json::nullValue:
            text = "null";
            return true;
        case Json::intValue:
            // Signed and unsigned integers go through 64-bit reads, so large values keep all their
            // digits.
            text = std::to_string(value.asInt64());
            return true;
        case Json::uintValue:
            text = std::to_string(value.asUInt64());
            return true;
        case Json::realValue:
            text = StreamText(value.asDouble());
            return true;
        case Json::booleanValue:
            text = StreamText(value.asBool());
            return true;
        case Json::stringValue:
            text = value.asString();
            return true;
        case Json::arrayValue:
            text = "jcr_value_array";
            return false;
        case Json::objectValue:
            text = "jcr_value_object";
            return false;
        }
        text = "jcr_value_unknown";
        return false;
    } catch (const std::exception&) {
        text = "jcr_value_exception";
        return false;
    }
}

// `members` is not cleared first: entries already in it stay, and entries of the same name are
// overwritten.
bool JsonToStringMap(std::string_view utf8, std::map<std::wstring, std::wstring>& members) {
    CJsonCppReader reader;
    Json::Value root;
    if (!reader.Parse(utf8, root) || !root.isObject())
        return false;
    // getMemberNames gives the names sorted, which sets the order in which a failing member is
    // met.
    for (const auto& name : root.getMemberNames()) {
        std::string text;
        if (!JsonValueToString(root[name], text))
            return false;
        members[Utf82Unicode(name)] = Utf82Unicode(text);
    }
    return true;
}
