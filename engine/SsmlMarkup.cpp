#include "engine/SsmlMarkup.h"

#include <atomic>
#include <charconv>
#include <mutex>
#include <regex>
#include <vector>

#include "foundation/GeneralHelpers.h"

namespace {

const std::wregex& WholePausePattern() {
    static const std::wregex pattern(LR"(\[(\d+?)s\])");
    return pattern;
}

const std::wregex& DecimalPausePattern() {
    static const std::wregex pattern(LR"(\[(\d[.]\d+)s\])");
    return pattern;
}

// The character before a marker must be text: a '>' or '<' belongs to an element made from an
// earlier marker (a break element right before the marker), and capturing it would tear that
// element apart.
const std::wregex& PolyphonePattern() {
    static const std::wregex pattern(LR"(([^<>])(\[=([^\]]+)\]))");
    return pattern;
}

std::mutex s_pauseMutex;
std::vector<std::wstring> s_pauseValues;  // guarded by s_pauseMutex
std::atomic<bool> s_pauseSeen{false};
std::atomic<bool> s_polyphoneSeen{false};

void Collect(const std::wstring& text, const std::wregex& pattern) {
    std::lock_guard<std::mutex> lock(s_pauseMutex);
    for (std::wsregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) {
        s_pauseValues.push_back((*it)[1].str());
        s_pauseSeen = true;
    }
}

double PauseSeconds(const std::wstring& value) {
    std::string narrow(value.begin(), value.end());  // digits and '.' only
    double seconds = kMaxPauseSeconds;
    auto result = std::from_chars(narrow.data(), narrow.data() + narrow.size(), seconds);
    if (result.ec != std::errc() || seconds > kMaxPauseSeconds)
        seconds = kMaxPauseSeconds;
    return seconds;
}

}  // namespace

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

void CollectPauseMarks(const std::wstring& text) { Collect(text, WholePausePattern()); }

void CollectDecimalPauseMarks(const std::wstring& text) { Collect(text, DecimalPausePattern()); }

std::wstring ReplacePauseMarks(const std::wstring& text) {
    std::vector<std::wstring> values;
    {
        std::lock_guard<std::mutex> lock(s_pauseMutex);
        values = s_pauseValues;
    }
    std::wstring out = text;
    // A value met twice is replaced completely on its first turn; the second finds nothing.
    for (const auto& value : values)
        ReplaceAll(out, L"[" + value + L"s]", MakeBreakElement(PauseSeconds(value)));
    return out;
}

std::wstring ReplacePolyphoneMarks(const std::wstring& text) {
    if (!std::regex_search(text, PolyphonePattern()))
        return text;
    s_polyphoneSeen = true;
    return std::regex_replace(text, PolyphonePattern(), L"<phoneme alphabet='py' ph='$3'>$1</phoneme>");
}

std::wstring BuildSsmlBody(std::wstring text, int headSeconds, int tailSeconds) {
    {
        std::lock_guard<std::mutex> lock(s_pauseMutex);
        s_pauseValues.clear();
    }
    if (headSeconds > 0)
        text = AddHeadPause(text, headSeconds);
    if (tailSeconds > 0)
        text = AddTailPause(text, tailSeconds);
    CollectPauseMarks(text);
    CollectDecimalPauseMarks(text);
    text = ReplacePauseMarks(text);
    return ReplacePolyphoneMarks(text);
}

std::wstring WrapSpeak(const std::wstring& text) { return L"<speak>" + text + L"</speak>"; }

std::wstring WrapEmotion(const std::wstring& text, const std::wstring& category) {
    if (category.empty())
        return text;
    return L"<emotion category=\"" + category + L"\" intensity=\"1.0\">" + text + L"</emotion>";
}

int StripMarkup(std::wstring& text) {
    static const std::wregex whole(LR"(\[\d+s\])");
    static const std::wregex polyphone(LR"(\[\=\w*\])");
    text = std::regex_replace(text, DecimalPausePattern(), L"");
    text = std::regex_replace(text, whole, L"");
    text = std::regex_replace(text, polyphone, L"");
    return static_cast<int>(text.size());
}

bool HasPauseMarks() { return s_pauseSeen; }

bool HasPolyphoneMarks() { return s_polyphoneSeen; }

void ClearMarkFlags() {
    s_pauseSeen = false;
    s_polyphoneSeen = false;
}
