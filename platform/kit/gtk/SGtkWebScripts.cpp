/*
 * Builds the script texts the GTK web views inject into their pages. Names are checked as plain
 * identifiers, and program text goes in only as an escaped string literal, so none of it is read
 * as script source. BindingScript and ConstantScript both rely on IsScriptIdentifier and
 * ScriptStringLiteral; ContentSizeScript is a fixed text.
 */
#include "platform/kit/gtk/SGtkWebScripts.h"

#include <cstdio>

namespace SOUI {

// Checks byte by byte, and a digit passes only after the first position. Any byte outside ASCII
// fails, so "a1" and "$x" pass while "1a", "" and any name with UTF-8 letters fail.
bool IsScriptIdentifier(const std::string& name) {
    if (name.empty())
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !(digit && i > 0))
            return false;
    }
    return true;
}

std::string ScriptStringLiteral(const std::string& utf8) {
    std::string out = "\"";
    for (size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        // U+2028 and U+2029 (E2 80 A8/A9) end a line in older script engines.
        if (c == 0xE2 && i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) == 0x80 &&
            (static_cast<unsigned char>(utf8[i + 2]) == 0xA8 || static_cast<unsigned char>(utf8[i + 2]) == 0xA9)) {
            out += static_cast<unsigned char>(utf8[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
            // Together with the loop's own step this consumes all three bytes of the separator.
            i += 2;
            continue;
        }
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '<':
            // No "</script>" or "<!--" can come out of a literal.
            out += "\\u003c";
            break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

// The message handler is looked up once, when the injected script runs. Each argument is turned
// into a string before posting. An empty result for a bad name lets callers treat it as a failure.
std::string BindingScript(const std::string& name) {
    if (!IsScriptIdentifier(name))
        return {};
    const std::string key = ScriptStringLiteral(name);
    return "(function(){var post=window.webkit.messageHandlers[" + key + "];window[" + key +
           "]=function(){var a=[];for(var i=0;i<arguments.length;++i)a.push(String(arguments[i]));"
           "post.postMessage(a);return undefined;};})();";
}

std::string ConstantScript(const std::string& name, const std::string& utf8) {
    if (!IsScriptIdentifier(name))
        return {};
    // The text lives in a closure, so page script can call the function but cannot change what it
    // returns.
    return "(function(){var t=" + ScriptStringLiteral(utf8) + ";window[" + ScriptStringLiteral(name) +
           "]=function(){return t;};})();";
}

// Answers '[0,0]' when the document has no root element.
const char* ContentSizeScript() {
    // The root laid out at its content's own width (max-content) gives a size
    // that does not grow with the view; the root's style is put back after.
    return "(function(){var d=document.documentElement;if(!d)return '[0,0]';var old=d.style.width;"
           "d.style.width='max-content';var r=d.getBoundingClientRect();"
           "var s=[Math.ceil(r.width),Math.ceil(r.height)];d.style.width=old;return JSON.stringify(s);})()";
}

}  // namespace SOUI
