#pragma once

#include <string>

// Script texts the GTK web views put into their pages. Every text that comes
// from the program goes in as a JSON string literal, never as script source.
// Any thread.
namespace SOUI {

// A script identifier: ASCII letters, digits, '_' and '$', not starting with a digit.
bool IsScriptIdentifier(const std::string& name);
// The UTF-8 text as a double-quoted string literal, with '"', '\', the control
// characters and U+2028/U+2029 escaped (safe inside script and inside HTML).
std::string ScriptStringLiteral(const std::string& utf8);
// Defines the global function `name`: it posts its arguments, each turned into
// a string, as an array to the script message handler of the same name and
// returns undefined. Empty for a name that is no identifier.
std::string BindingScript(const std::string& name);
// Defines the global function `name` returning the text. Empty for a name that is no identifier.
std::string ConstantScript(const std::string& name, const std::string& utf8);
// Answers "[width,height]": the size in CSS pixels the page's content needs,
// whatever the size of the view it is laid out in.
const char* ContentSizeScript();

}  // namespace SOUI
