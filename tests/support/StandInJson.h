#pragma once

#include <json/json.h>

#include <string>

namespace standin {

// Compact JSON text of a value, as the services send it.
std::string JsonText(const Json::Value& value);
// Parses text; a null value when it is no JSON.
Json::Value ParseJson(const std::string& text);

}  // namespace standin
