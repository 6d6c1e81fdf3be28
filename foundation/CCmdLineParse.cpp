#include "foundation/CCmdLineParse.h"

#include <cwctype>
#include <vector>

#include "foundation/GeneralHelpers.h"
#include "foundation/StrConvert.h"

namespace {

std::wstring Lower(const std::wstring& text) {
    std::wstring out = text;
    for (wchar_t& c : out)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return out;
}

bool IsBlank(wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; }

std::wstring StripQuotes(const std::wstring& value) {
    const size_t first = value.find_first_not_of(L'"');
    if (first == std::wstring::npos)
        return std::wstring();
    const size_t last = value.find_last_not_of(L'"');
    return value.substr(first, last - first + 1);
}

// Quotes inside a value in the convention programs use to split a command
// line: \" for a quote, and 2n backslashes for n before a quote or the end.
std::wstring EscapeQuoted(const std::wstring& value) {
    std::wstring out;
    size_t backslashes = 0;
    for (wchar_t c : value) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            out.append(backslashes * 2 + 1, L'\\');
        } else {
            out.append(backslashes, L'\\');
        }
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    return out;
}

// Reads the quoted run that opens at text[open] with EscapeQuoted's rules
// undone. On success `content` holds the unescaped text and `end` the index
// after the closing quote; false when the run never closes.
bool ReadQuoted(const std::wstring& text, size_t open, std::wstring& content, size_t& end) {
    content.clear();
    size_t i = open + 1;
    while (i < text.size()) {
        size_t backslashes = 0;
        while (i < text.size() && text[i] == L'\\') {
            ++backslashes;
            ++i;
        }
        if (i == text.size())
            return false;
        if (text[i] != L'"') {
            content.append(backslashes, L'\\');
            content += text[i++];
            continue;
        }
        content.append(backslashes / 2, L'\\');
        ++i;
        if (backslashes % 2 == 0) {
            end = i;
            return true;
        }
        content += L'"';
    }
    return false;
}

// One option that starts at the '/' at text[start]: "/key", optional blanks,
// "=", and a value that is either a quoted run (escaped quotes allowed) or a
// run of non-blanks, possibly empty. The key is the longest non-blank run
// that still leaves an "=" after it, unless an "=" inside that run opens a
// quoted value: then the key ends there, so "=" and "/" inside quotes stay in
// the value. A quoted value is kept with its quotes around the unescaped text.
bool MatchOption(const std::wstring& text, size_t start, std::wstring& key, std::wstring& value, size_t& end) {
    size_t runEnd = start;
    while (runEnd < text.size() && !IsBlank(text[runEnd]))
        ++runEnd;
    if (runEnd - start < 2)
        return false;
    auto takeValue = [&](size_t at) {
        std::wstring content;
        size_t quotedEnd = 0;
        if (at < text.size() && text[at] == L'"' && ReadQuoted(text, at, content, quotedEnd)) {
            value = L'"' + content + L'"';
            end = quotedEnd;
            return;
        }
        size_t stop = at;
        while (stop < text.size() && !IsBlank(text[stop]))
            ++stop;
        value = text.substr(at, stop - at);
        end = stop;
    };
    for (size_t eq = text.find(L"=\"", start + 2); eq != std::wstring::npos && eq < runEnd;
         eq = text.find(L"=\"", eq + 1)) {
        std::wstring content;
        size_t quotedEnd = 0;
        if (ReadQuoted(text, eq + 1, content, quotedEnd)) {
            key = text.substr(start, eq - start);
            value = L'"' + content + L'"';
            end = quotedEnd;
            return true;
        }
    }
    const size_t lastEq = text.rfind(L'=', runEnd - 1);
    if (lastEq != std::wstring::npos && lastEq >= start + 2) {
        key = text.substr(start, lastEq - start);
        takeValue(lastEq + 1);
        return true;
    }
    size_t after = runEnd;
    while (after < text.size() && IsBlank(text[after]))
        ++after;
    if (after == text.size() || text[after] != L'=')
        return false;
    key = text.substr(start, runEnd - start);
    takeValue(after + 1);
    return true;
}

template <class Char>
std::wstring JoinArguments(int argc, const Char* const* argv) {
    std::wstring line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line += L' ';
        if constexpr (std::is_same_v<Char, wchar_t>) {
            line += argv[i];
        } else {
            line += Utf82Unicode(argv[i]);
        }
    }
    return line;
}

}  // namespace

CCmdLineParse::CCmdLineParse(int argc, const wchar_t* const* argv) : m_commandLine(JoinArguments(argc, argv)) {}

CCmdLineParse::CCmdLineParse(int argc, const char* const* argv) : m_commandLine(JoinArguments(argc, argv)) {}

bool CCmdLineParse::Parse() { return Parse(m_commandLine); }

bool CCmdLineParse::Parse(const std::wstring& text) {
    m_options.clear();
    bool any = false;
    for (size_t slash = text.find(L'/'); slash != std::wstring::npos;) {
        std::wstring key;
        std::wstring value;
        size_t end = 0;
        if (!MatchOption(text, slash, key, value, end)) {
            slash = text.find(L'/', slash + 1);
            continue;
        }
        m_options[Lower(key)] = value;
        any = true;
        slash = text.find(L'/', end);
    }
    if (!any) {
        SetErrorTextFmt(L"Err:无法解析命令行参数\r\n%ls", text.c_str());
        return false;
    }
    return true;
}

bool CCmdLineParse::GetValue(const std::wstring& key, std::wstring& value) const {
    if (key.empty())
        return false;
    const auto it = m_options.find(Lower(key));
    if (it == m_options.end())
        return false;
    value = TrimBlank(StripQuotes(it->second));
    return true;
}

void CCmdLineParse::SetValue(const std::wstring& key, const std::wstring& value) { m_options[key] = value; }

void CCmdLineParse::BuildCmdLine(std::wstring& out) const {
    out.clear();
    for (const auto& [key, value] : m_options) {
        if (!out.empty())
            out += L' ';
        out += key;
        out += L"=\"";
        out += EscapeQuoted(StripQuotes(value));
        out += L'"';
    }
}
