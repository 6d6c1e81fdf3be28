#include "engine/SsmlMarkup.h"

#include <charconv>
#include <unordered_map>

namespace {

constexpr size_t npos = std::wstring::npos;

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

bool IsWordCharacter(wchar_t c) {
    return IsDigit(c) || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'_';
}

size_t SkipDigits(const std::wstring& text, size_t at) {
    while (at < text.size() && IsDigit(text[at]))
        ++at;
    return at;
}

// End of "s]" at `at`, or npos.
size_t AfterPauseClose(const std::wstring& text, size_t at) { return text.compare(at, 2, L"s]") == 0 ? at + 2 : npos; }

// Each matcher looks at a '[' at `at` and returns the end of the marker starting there, or npos;
// *value (when given) gets the marker's captured value.

// \[(\d+?)s\]
size_t MatchWholePause(const std::wstring& text, size_t at, std::wstring* value) {
    const size_t digits = SkipDigits(text, at + 1);
    if (digits == at + 1)
        return npos;
    const size_t end = AfterPauseClose(text, digits);
    if (end != npos && value)
        value->assign(text, at + 1, digits - at - 1);
    return end;
}

// \[(\d[.]\d+)s\]
size_t MatchDecimalPause(const std::wstring& text, size_t at, std::wstring* value) {
    if (at + 3 >= text.size() || !IsDigit(text[at + 1]) || text[at + 2] != L'.')
        return npos;
    const size_t digits = SkipDigits(text, at + 3);
    if (digits == at + 3)
        return npos;
    const size_t end = AfterPauseClose(text, digits);
    if (end != npos && value)
        value->assign(text, at + 1, digits - at - 1);
    return end;
}

// \[\=\w*\]
size_t MatchStrippedPolyphone(const std::wstring& text, size_t at, std::wstring*) {
    if (text.compare(at, 2, L"[=") != 0)
        return npos;
    size_t end = at + 2;
    while (end < text.size() && IsWordCharacter(text[end]))
        ++end;
    return end < text.size() && text[end] == L']' ? end + 1 : npos;
}

using MarkerMatcher = size_t (*)(const std::wstring&, size_t, std::wstring*);

// Calls found(start, end, value) for every marker, left to right, each search going on after
// the previous marker as a regular-expression iteration does.
template <class Found>
void ForEachMarker(const std::wstring& text, MarkerMatcher match, Found found) {
    std::wstring value;
    for (size_t at = text.find(L'['); at != npos;) {
        const size_t end = match(text, at, &value);
        if (end == npos) {
            at = text.find(L'[', at + 1);
            continue;
        }
        found(at, end, value);
        at = text.find(L'[', end);
    }
}

std::wstring RemoveMarkers(const std::wstring& text, MarkerMatcher match) {
    std::wstring out;
    out.reserve(text.size());
    size_t copied = 0;
    ForEachMarker(text, match, [&](size_t start, size_t end, const std::wstring&) {
        out.append(text, copied, start - copied);
        copied = end;
    });
    out.append(text, copied, npos);
    return out;
}

void Collect(const std::wstring& text, MarkerMatcher match, std::vector<std::wstring>& values) {
    ForEachMarker(text, match, [&](size_t, size_t, const std::wstring& value) { values.push_back(value); });
}

double PauseSeconds(const std::wstring& value) {
    std::string narrow(value.begin(), value.end());  // digits and '.' only
    double seconds = kMaxPauseSeconds;
    auto result = std::from_chars(narrow.data(), narrow.data() + narrow.size(), seconds);
    if (result.ec != std::errc() || seconds > kMaxPauseSeconds)
        seconds = kMaxPauseSeconds;
    return seconds;
}

// The pinyin as the value of a single-quoted attribute: markup characters as entities, line
// breaks as character references, so that the element stays one line of plain markup.
std::wstring EscapeAttribute(const std::wstring& value) {
    std::wstring out;
    out.reserve(value.size());
    for (wchar_t c : value) {
        switch (c) {
        case L'&':
            out += L"&amp;";
            break;
        case L'\'':
            out += L"&apos;";
            break;
        case L'"':
            out += L"&quot;";
            break;
        case L'<':
            out += L"&lt;";
            break;
        case L'>':
            out += L"&gt;";
            break;
        default:
            if (IsLineTerminator(c))
                out += L"&#" + std::to_wstring(static_cast<unsigned>(c)) + L";";
            else
                out += c;
        }
    }
    return out;
}

// The character a polyphone marker reads: text, not a line break, and not the '<' or '>' of an
// element made from an earlier marker (capturing it would tear that element apart).
bool CanCarryPolyphone(wchar_t c) { return c != L'<' && c != L'>' && !IsLineTerminator(c); }

}  // namespace

bool IsLineTerminator(wchar_t c) { return c == L'\n' || c == L'\r' || c == L'\u2028' || c == L'\u2029'; }

std::wstring MakeBreakElement(double seconds) {
    char digits[64];
    auto result = std::to_chars(digits, digits + sizeof digits, seconds, std::chars_format::fixed, 6);
    return L"<break time='" + std::wstring(digits, result.ptr) + L"s'/>";
}

std::wstring AddHeadPause(const std::wstring& text, int seconds) {
    return L"[" + std::to_wstring(seconds) + L"s]" + text;
}

std::wstring AddTailPause(const std::wstring& text, int seconds) {
    return text + L"[" + std::to_wstring(seconds) + L"s]";
}

void CollectPauseMarks(const std::wstring& text, std::vector<std::wstring>& values) {
    Collect(text, MatchWholePause, values);
}

void CollectDecimalPauseMarks(const std::wstring& text, std::vector<std::wstring>& values) {
    Collect(text, MatchDecimalPause, values);
}

std::wstring ReplacePauseMarks(const std::wstring& text, const std::vector<std::wstring>& values) {
    // Replacing value after value, each everywhere, gives the same text as one pass that
    // replaces every listed marker: markers never overlap and a break element holds no '['.
    std::unordered_map<std::wstring, std::wstring> elements;
    for (const std::wstring& value : values)
        elements.try_emplace(value, MakeBreakElement(PauseSeconds(value)));
    std::wstring out;
    out.reserve(text.size());
    size_t copied = 0;
    for (size_t at = text.find(L'['); at != npos; at = text.find(L'[', at + 1)) {
        size_t valueEnd = at + 1;
        while (valueEnd < text.size() && (IsDigit(text[valueEnd]) || text[valueEnd] == L'.'))
            ++valueEnd;
        const size_t end = AfterPauseClose(text, valueEnd);
        if (end == npos)
            continue;
        auto element = elements.find(text.substr(at + 1, valueEnd - at - 1));
        if (element == elements.end())
            continue;
        out.append(text, copied, at - copied);
        out += element->second;
        copied = end;
        at = end - 1;
    }
    out.append(text, copied, npos);
    return out;
}

std::wstring ReplacePolyphoneMarks(const std::wstring& text, bool* replaced) {
    if (replaced)
        *replaced = false;
    std::wstring out;
    size_t copied = 0;    // text before this is in out
    size_t close = npos;  // once searched: the first ']' at or after the last searched start
    bool closeSearched = false;
    for (size_t open = text.find(L"[=", 1); open != npos; open = text.find(L"[=", open + 1)) {
        // The character before the marker belongs to the text after the previous match.
        if (open - 1 < copied || !CanCarryPolyphone(text[open - 1]))
            continue;
        const size_t pinyin = open + 2;
        if (pinyin >= text.size())
            break;
        if (text[pinyin] == L']')
            continue;
        // The starts only grow: a ']' found earlier is still the first one unless it lies behind.
        if (!closeSearched || (close != npos && close < pinyin)) {
            close = text.find(L']', pinyin);
            closeSearched = true;
        }
        if (close == npos)
            break;  // no marker further on can be closed either
        out.append(text, copied, open - 1 - copied);
        out += L"<phoneme alphabet='py' ph='" + EscapeAttribute(text.substr(pinyin, close - pinyin)) + L"'>";
        out += text[open - 1];
        out += L"</phoneme>";
        copied = close + 1;
        open = close;
        if (replaced)
            *replaced = true;
    }
    if (copied == 0)
        return text;
    out.append(text, copied, npos);
    return out;
}

SsmlBody BuildSsmlBody(std::wstring text, int headSeconds, int tailSeconds) {
    if (headSeconds > 0)
        text = AddHeadPause(text, headSeconds);
    if (tailSeconds > 0)
        text = AddTailPause(text, tailSeconds);
    std::vector<std::wstring> values;
    CollectPauseMarks(text, values);
    CollectDecimalPauseMarks(text, values);
    SsmlBody body;
    body.hasPauseMarks = !values.empty();
    body.text = ReplacePolyphoneMarks(ReplacePauseMarks(text, values), &body.hasPolyphoneMarks);
    return body;
}

std::wstring WrapSpeak(const std::wstring& text) { return L"<speak>" + text + L"</speak>"; }

std::wstring WrapEmotion(const std::wstring& text, const std::wstring& category) {
    if (category.empty())
        return text;
    return L"<emotion category=\"" + category + L"\" intensity=\"1.0\">" + text + L"</emotion>";
}

int StripMarkup(std::wstring& text) {
    // One pass per pattern, in this order: removing a decimal pause can join a whole one.
    text = RemoveMarkers(text, MatchDecimalPause);
    text = RemoveMarkers(text, MatchWholePause);
    text = RemoveMarkers(text, MatchStrippedPolyphone);
    return static_cast<int>(text.size());
}
