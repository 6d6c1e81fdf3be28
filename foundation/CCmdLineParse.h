#pragma once

#include <map>
#include <string>

#include "foundation/CUniteBase.h"

// A table of command-line options of the form /key=value: parsed from a
// command-line text, looked up, set, and written back as a command line.
//
// Keys keep their leading slash; parsing lower-cases them, SetValue does not.
// Values are stored as written, quotes included. Failures are reported by the
// result and the error text. Single-threaded.
class CCmdLineParse : public CUniteBase {
public:
    CCmdLineParse() = default;
    // The stored command line is arguments 1 to argc-1 joined by one blank.
    CCmdLineParse(int argc, const wchar_t* const* argv);
    // The same from the UTF-8 arguments main() receives.
    CCmdLineParse(int argc, const char* const* argv);

    // Fills the table from text: every /key=value, left to right; a later key
    // replaces an earlier value. A quoted value may hold blanks, "/", "=" and
    // quotes escaped as BuildCmdLine writes them; it is stored with its outer
    // quotes around the unescaped text, so whatever BuildCmdLine wrote comes
    // back as the same table. False with the error text
    // "Err:无法解析命令行参数\r\n<text>" when nothing matched.
    bool Parse(const std::wstring& text);
    // Parse of the stored command line.
    bool Parse();

    // The value of key (lower-cased for the lookup) without its surrounding
    // quotes and blanks; false, value untouched, for an empty or unknown key.
    bool GetValue(const std::wstring& key, std::wstring& value) const;
    void SetValue(const std::wstring& key, const std::wstring& value);

    // /key="value" pairs in ascending key order, one blank apart. A double
    // quote inside a value is written as \" (and the backslashes before it, or
    // before the closing quote, doubled), so a value can never end the quoted
    // text early or smuggle in another option.
    void BuildCmdLine(std::wstring& out) const;

    const std::map<std::wstring, std::wstring>& GetOptions() const { return m_options; }
    const std::wstring& GetCommandLine() const { return m_commandLine; }

private:
    std::wstring m_commandLine;
    std::map<std::wstring, std::wstring> m_options;
};
