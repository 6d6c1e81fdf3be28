#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <json/value.h>

// Typed reads of a service's JSON reply. A reply or member of the wrong JSON type, or a number
// out of the range asked for, reads as absent: nothing here throws, whatever a server sends
// (jsoncpp's own as...() conversions throw for a number out of range or a value of another type).

// Parses the whole body; false when it is not JSON.
bool ParseJson(std::string_view body, Json::Value& value);
// Parses the whole body; false when it is not JSON or its root is not an object.
bool ParseJsonObject(std::string_view body, Json::Value& root);

// The member when parent is an object holding an object (array) of that name; null otherwise.
const Json::Value* JsonObjectMember(const Json::Value& parent, const char* name);
const Json::Value* JsonArrayMember(const Json::Value& parent, const char* name);

// A string member's UTF-8 text; false (and out untouched) when missing or not a string.
bool JsonStringMember(const Json::Value& parent, const char* name, std::string& out);
// A string member, or a whole-number member that fits 64 bits (signed or not) as its decimal
// text; false for anything else.
bool JsonScalarText(const Json::Value& parent, const char* name, std::string& out);
// Whether parent is an object holding the member with a value other than null and "".
bool JsonHasValue(const Json::Value& parent, const char* name);
// A whole number that fits 64 bits (1e3 included); false for text, fractions, objects and
// missing members.
bool JsonInt64Member(const Json::Value& parent, const char* name, int64_t& out);
