#pragma once

#include <boost/regex.hpp>
#include <boost/smart_ptr/bad_weak_ptr.hpp>
#include <exception>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/CUniteBase.h"
#include "foundation/StrConvert.h"

// Runs a regular expression (Boost.Regex, Perl syntax, default traits) over a
// text and hands the captured groups back as plain strings. A group that took
// no part in a match comes back empty, so every match of one pattern has the
// same number of strings. Engine failures never leave an operation: they
// become its error text (see SetFailure) and a false or empty result.
//
// An empty pattern or text stands for the default pattern or text; with no
// default either, the operation fails without an error text.
//
// No lock: an object is used on one thread. Every operation compiles its own
// regex, so separate objects may run on different threads at once.
template <class String, class Regex, class Results>
class CRegEx : public CUniteBase {
public:
    using Char = typename String::value_type;
    using Match = std::vector<String>;

    CRegEx() = default;

    bool ApplyDefaults(String& pattern, String& text) const {
        if ((pattern.empty() && m_defaultPattern.empty()) || (text.empty() && m_defaultText.empty()))
            return false;
        if (pattern.empty())
            pattern = m_defaultPattern;
        if (text.empty())
            text = m_defaultText;
        return true;
    }

    // Every match of pattern in text, left to right. Each further search starts
    // where the previous match ended and sees that place as the start of the
    // text. After an empty match the search moves on by one character, so it
    // always ends. True when at least one match was found; matches stored
    // before a failure stay in out.
    bool fetchAll(std::vector<Match>& out, String pattern, String text) {
        if (!ApplyDefaults(pattern, text))
            return false;
        out.clear();
        try {
            const Regex re(pattern, boost::regex_constants::normal);
            auto begin = text.cbegin();
            const auto end = text.cend();
            Results m;
            while (boost::regex_search(begin, end, m, re, boost::match_default)) {
                out.push_back(Groups(m));
                if (m[0].length() > 0) {
                    begin = m[0].second;
                } else if (m[0].second == end) {
                    break;
                } else {
                    begin = m[0].second + 1;
                }
            }
        } catch (...) {
            SetFailure("::fetchAll");
            return false;
        }
        return !out.empty();
    }

    // The groups of the first match of pattern in text.
    bool fetch(Match& out, String pattern, String text) {
        if (!ApplyDefaults(pattern, text))
            return false;
        try {
            // The pattern ends at its first NUL, as a C string would.
            const Regex re(pattern.c_str(), boost::regex_constants::normal);
            Results m;
            if (!boost::regex_search(text.cbegin(), text.cend(), m, re, boost::match_default))
                return false;
            out = Groups(m);
            return true;
        } catch (...) {
            SetFailure("::fetch");
            return false;
        }
    }

    // Group `group` of the first match; for -1 all groups joined by separator;
    // empty for no match or a group the pattern does not have.
    String FetchGroup(const String& pattern, const String& text, int group, const String& separator) {
        Match groups;
        if (!fetch(groups, pattern, text))
            return String();
        if (group == -1) {
            String joined;
            for (size_t i = 0; i < groups.size(); ++i) {
                if (i > 0)
                    joined += separator;
                joined += groups[i];
            }
            return joined;
        }
        if (group >= 0 && static_cast<size_t>(group) < groups.size())
            return groups[static_cast<size_t>(group)];
        return String();
    }

    const String& GetDefaultText() const { return m_defaultText; }
    void SetDefaultText(const String& text) { m_defaultText = text; }
    const String& GetDefaultPattern() const { return m_defaultPattern; }
    void SetDefaultPattern(const String& pattern) { m_defaultPattern = pattern; }

private:
    static Match Groups(const Results& m) {
        Match groups;
        groups.reserve(m.size());
        for (size_t i = 0; i < m.size(); ++i)
            groups.push_back(m[i].matched ? m[i].str() : String());
        return groups;
    }

    static const wchar_t* InstanceName() {
        if constexpr (std::is_same_v<Char, wchar_t>) {
            return L"CRegEx<std::wstring, boost::wregex, boost::wsmatch>";
        } else {
            return L"CRegEx<std::string, boost::regex, boost::smatch>";
        }
    }

    // Turns the exception being handled into the error text. Both instances use
    // the word "fetch" in the engine's texts.
    void SetFailure(const char* operation) {
        try {
            throw;
        } catch (const boost::regex_error& e) {
            SetErrorTextFmt(L"fetch boost::bad_expression %ls", Acsi2WideByte(e.what()).c_str());
        } catch (const boost::bad_weak_ptr& e) {
            SetErrorTextFmt(L"fetch boost::bad_weak_ptr %ls", Acsi2WideByte(e.what()).c_str());
        } catch (const std::runtime_error& e) {
            // The engine gives up a search that grows too complex with a plain runtime_error.
            SetErrorTextFmt(L"fetch boost::bad_expression %ls", Acsi2WideByte(e.what()).c_str());
        } catch (...) {
            const std::wstring name = std::wstring(InstanceName()) + Utf82Unicode(operation);
            SetErrorTextFmt(L"boost::exception %ls", name.c_str());
        }
    }

    String m_defaultText;
    String m_defaultPattern;
};

// The two instances: wide text (command lines) and bytes (response headers).
using CRegExW = CRegEx<std::wstring, boost::wregex, boost::wsmatch>;
using CRegExA = CRegEx<std::string, boost::regex, boost::smatch>;
