/*
 * Reads parsed JSON without exceptions. Each accessor first finds the member through Member, which
 * gives null for a parent that is not an object or for a missing name. It then checks the member's
 * type before any as...() conversion.
 */
#include "net/JsonReply.h"

#include "foundation/CJsonCppReader.h"

bool ParseJson(std::string_view body, Json::Value& value) { return CJsonCppReader().Parse(body, value); }

bool ParseJsonObject(std::string_view body, Json::Value& root) {
    Json::Value value;
    if (!ParseJson(body, value) || !value.isObject())
        return false;
    // root is assigned only on success, so a failed parse leaves it as it was.
    root = std::move(value);
    return true;
}

namespace {

const Json::Value* Member(const Json::Value& parent, const char* name) {
    if (!parent.isObject())
        return nullptr;
    // find takes begin and end pointers, so the name is matched over its full length.
    return parent.find(name, name + std::char_traits<char>::length(name));
}

}  // namespace

const Json::Value* JsonObjectMember(const Json::Value& parent, const char* name) {
    const Json::Value* member = Member(parent, name);
    return member && member->isObject() ? member : nullptr;
}

const Json::Value* JsonArrayMember(const Json::Value& parent, const char* name) {
    const Json::Value* member = Member(parent, name);
    return member && member->isArray() ? member : nullptr;
}

bool JsonStringMember(const Json::Value& parent, const char* name, std::string& out) {
    const Json::Value* member = Member(parent, name);
    if (!member || !member->isString())
        return false;
    out = member->asString();
    return true;
}

bool JsonScalarText(const Json::Value& parent, const char* name, std::string& out) {
    if (JsonStringMember(parent, name, out))
        return true;
    const Json::Value* member = Member(parent, name);
    if (!member)
        return false;
    // A string is tried first, then a signed and then an unsigned whole number, so values of 2^63
    // and above still read through asUInt64.
    if (member->isInt64()) {
        out = std::to_string(member->asInt64());
        return true;
    }
    if (member->isUInt64()) {
        out = std::to_string(member->asUInt64());
        return true;
    }
    return false;
}

bool JsonHasValue(const Json::Value& parent, const char* name) {
    const Json::Value* member = Member(parent, name);
    // 0, false, and empty arrays or objects count as values; only null and the empty string do
    // not.
    return member && !member->isNull() && !(member->isString() && member->asString().empty());
}

bool JsonInt64Member(const Json::Value& parent, const char* name, int64_t& out) {
    const Json::Value* member = Member(parent, name);
    // jsoncpp's isInt64 also takes a real with a whole value in range; asInt64 reads it.
    if (!member || !member->isInt64())
        return false;
    out = member->asInt64();
    return true;
}
