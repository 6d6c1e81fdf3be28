#include "foundation/CCmdLineParse.h"

#include <cwctype>
#include <vector>

#include "foundation/GeneralHelpers.h"
#include "foundation/StrConvert.h"

namespace {

// An option: a slash and non-blanks (greedy, so the key runs to the last '='
// a value can follow), optional blanks, '=', then the shortest quoted run or
// a run of non-blanks.
const wchar_t kOptionPattern[] = L"(/\\S+)\\s*=(\".+?\"|\\S*)";

std::wstring Lower(const std::wstring& text) {
    std::wstring out = text;
    for (wchar_t& c : out) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return out;
}

std::wstring StripQuotes(const std::wstring& value) {
    const size_t first = value.find_first_not_of(L'"');
    if (first == std::wstring::npos) return std::wstring();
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

template <class Char>
std::wstring JoinArguments(int argc, const Char* const* argv) {
    std::wstring line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += L' ';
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
    std::vector<CRegExW::Match> matches;
    if (!m_regex.fetchAll(matches, kOptionPattern, text)) {
        SetErrorTextFmt(L"Err:无法解析命令行参数\r\n%ls", text.c_str());
        return false;
    }
    for (const CRegExW::Match& match : matches) {
        if (match.size() != 3) {
            SetErrorTextFmt(L"Err:参数有异常\r\n%ls", match.empty() ? L"无" : match[0].c_str());
            return false;
        }
        m_options[Lower(match[1])] = match[2];
    }
    return true;
}

bool CCmdLineParse::GetValue(const std::wstring& key, std::wstring& value) const {
    if (key.empty()) return false;
    const auto it = m_options.find(Lower(key));
    if (it == m_options.end()) return false;
    value = TrimBlank(StripQuotes(it->second));
    return true;
}

void CCmdLineParse::SetValue(const std::wstring& key, const std::wstring& value) { m_options[key] = value; }

void CCmdLineParse::BuildCmdLine(std::wstring& out) const {
    out.clear();
    for (const auto& [key, value] : m_options) {
        if (!out.empty()) out += L' ';
        out += key;
        out += L"=\"";
        out += EscapeQuoted(StripQuotes(value));
        out += L'"';
    }
}
