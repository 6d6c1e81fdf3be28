#include "engine/SpeechRequestSplitter.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "engine/SentenceDelimiters.h"
#include "engine/SsmlMarkup.h"

namespace {

constexpr size_t npos = std::wstring::npos;

// The first position at or after a start where a test holds, for starts that never go back:
// a hit found once answers every later start up to it, so a whole walk costs one pass.
template <class Test>
class CForwardSearch {
public:
    CForwardSearch(const std::wstring& text, Test test) : m_text(text), m_test(test) {}

    size_t From(size_t start) {
        if (!m_searched || (m_hit != npos && m_hit < start)) {
            m_hit = npos;
            for (size_t at = start; at < m_text.size(); ++at) {
                if (m_test(at)) {
                    m_hit = at;
                    break;
                }
            }
            m_searched = true;
        }
        return m_hit;
    }

private:
    const std::wstring& m_text;
    Test m_test;
    size_t m_hit = npos;
    bool m_searched = false;
};

constexpr std::wstring_view kBreakOpen = L"<break time='";
constexpr std::wstring_view kBreakClose = L"s'/>";
constexpr std::wstring_view kPhonemeOpen = L"<phoneme alphabet='py' ph='";
constexpr std::wstring_view kPhonemeEnd = L"</phoneme>";

bool HasAt(const std::wstring& text, size_t at, std::wstring_view part) {
    return text.compare(at, part.size(), part.data(), part.size()) == 0;
}

// The break and phoneme elements of a body, left to right, as the pattern
//   <break time='.+?s'/>|<phoneme alphabet='py' ph='.+?'>.</phoneme>
// finds them (lazy quantifiers, '.' not matching a line break), in linear time.
class CElementFinder {
public:
    explicit CElementFinder(const std::wstring& text) : m_text(text) {}

    // The next element at or after from: true with its start and length.
    bool Next(size_t from, size_t* start, size_t* length) {
        for (size_t at = m_text.find(L'<', from); at != npos; at = m_text.find(L'<', at + 1)) {
            size_t end = MatchAt(at);
            if (end != npos) {
                *start = at;
                *length = end - at;
                return true;
            }
        }
        return false;
    }

private:
    size_t MatchAt(size_t at) {
        if (HasAt(m_text, at, kBreakOpen)) {
            // At least one character, then the first "s'/>", with no line break on the way.
            const size_t value = at + kBreakOpen.size();
            const size_t close = m_breakClose.From(value + 1);
            return close != npos && m_lineBreakAfterBreak.From(value) > close ? close + kBreakClose.size() : npos;
        }
        if (HasAt(m_text, at, kPhonemeOpen)) {
            // At least one character, then the first "'>", one character and "</phoneme>".
            const size_t value = at + kPhonemeOpen.size();
            const size_t close = m_phonemeClose.From(value + 1);
            return close != npos && m_lineBreakAfterPhoneme.From(value) > close ? close + 3 + kPhonemeEnd.size() : npos;
        }
        return npos;
    }

    bool IsLineBreakAt(size_t at) const { return IsLineTerminator(m_text[at]); }
    bool IsBreakCloseAt(size_t at) const { return HasAt(m_text, at, kBreakClose); }
    bool IsPhonemeCloseAt(size_t at) const {
        return HasAt(m_text, at, L"'>") && at + 2 < m_text.size() && !IsLineTerminator(m_text[at + 2]) &&
               HasAt(m_text, at + 3, kPhonemeEnd);
    }

    struct LineBreak {
        const CElementFinder* finder;
        bool operator()(size_t at) const { return finder->IsLineBreakAt(at); }
    };
    struct BreakClose {
        const CElementFinder* finder;
        bool operator()(size_t at) const { return finder->IsBreakCloseAt(at); }
    };
    struct PhonemeClose {
        const CElementFinder* finder;
        bool operator()(size_t at) const { return finder->IsPhonemeCloseAt(at); }
    };

    const std::wstring& m_text;
    // One search per kind of start, so that each sees its starts only grow.
    CForwardSearch<BreakClose> m_breakClose{m_text, BreakClose{this}};
    CForwardSearch<PhonemeClose> m_phonemeClose{m_text, PhonemeClose{this}};
    CForwardSearch<LineBreak> m_lineBreakAfterBreak{m_text, LineBreak{this}};
    CForwardSearch<LineBreak> m_lineBreakAfterPhoneme{m_text, LineBreak{this}};
};

class CSegmentCutter {
public:
    CSegmentCutter(const std::wstring& body, const std::wstring& emotion, ISpeechRequestSink& sink)
        : m_body(body),
          m_emotion(emotion),
          m_sink(sink) {}

    int Run() {
        if (m_body.find(L"<break time=") == std::wstring::npos &&
            m_body.find(L"phoneme alphabet=") == std::wstring::npos)
            return CutLongRun(m_body, L"", DelimiterSet::Plain);
        std::wstring carried;
        size_t position = 0;
        CElementFinder elements(m_body);
        for (size_t start = 0, length = 0; elements.Next(position, &start, &length);) {
            std::wstring prefix = m_body.substr(position, start - position);
            std::wstring element = m_body.substr(start, length);
            position = start + length;
            if (!carried.empty() && !prefix.empty()) {
                prefix = carried + prefix;
                carried.clear();
            }
            if (prefix.size() < kMaxRequestCharacters) {
                std::wstring request = prefix + element;
                // A pause with no text before it is sent on its own and also kept for the text
                // that follows, which then starts with the same silence.
                if (prefix.empty() && request.find(L"<break") != std::wstring::npos)
                    carried += request;
                if (!Send(request))
                    return 0;
            } else if (!CutLongRun(prefix, element, DelimiterSet::WithElementEnd)) {
                return 0;
            }
            if (m_sink.IsStopped())
                return 1;
        }
        std::wstring suffix = m_body.substr(position);
        if (HasNothingToSpeak(suffix))
            return 1;
        if (!carried.empty())
            suffix = carried + suffix;
        if (suffix.size() >= kMaxRequestCharacters)
            return CutLongRun(suffix, L"", DelimiterSet::WithElementEnd);
        return Send(suffix + L"\u3002") ? 1 : 0;
    }

private:
    bool Send(const std::wstring& request) {
        double consumed = m_body.empty() ? 1.0 : static_cast<double>(m_consumed) / m_body.size();
        m_consumed += request.size();
        return m_sink.SendRequest(WrapSpeak(WrapEmotion(request, m_emotion)), std::min(consumed, 1.0));
    }

    // Cuts a text of any length into pieces of at most 300 characters ending after the last
    // delimiter; the tail element follows the last piece. The tail is added whenever the rest
    // fits in one window, also when the rest is exactly 300 characters.
    int CutLongRun(const std::wstring& text, const std::wstring& tail, DelimiterSet delimiters) {
        for (size_t p = 0; p < text.size() && !m_sink.IsStopped();) {
            size_t remaining = text.size() - p;
            std::wstring piece =
                remaining > kMaxRequestCharacters ? text.substr(p, kMaxRequestCharacters) : text.substr(p) + tail;
            size_t cut = FindLastSentenceDelimiter(piece, delimiters);
            std::wstring request = cut == std::wstring::npos ? piece : piece.substr(0, cut + 1);
            p += request.size();
            // Blanks after the last delimiter would go out as a request of their own.
            if (HasNothingToSpeak(request))
                continue;
            if (p >= text.size())
                request += L"\u3002";
            if (!request.empty() && request != L"\u3002" && !Send(request))
                return 0;
        }
        return 1;
    }

    const std::wstring& m_body;
    const std::wstring& m_emotion;
    ISpeechRequestSink& m_sink;
    size_t m_consumed = 0;  // characters of the body sent so far (approximate with carried pauses)
};

// As CutToBudget, for a text without elements.
std::wstring TakePlain(const std::wstring& text, int& budget) {
    if (static_cast<int>(text.size()) < budget) {
        budget -= static_cast<int>(text.size());
        return text;
    }
    std::wstring taken = text.substr(0, budget);
    budget = 0;
    return taken;
}

}  // namespace

int SplitSegmentIntoRequests(const std::wstring& body, const std::wstring& emotionCategory, ISpeechRequestSink& sink) {
    try {
        return CSegmentCutter(body, emotionCategory, sink).Run();
    } catch (const std::exception&) {
        // Running out of memory for a copy fails the segment, not the program.
        return 0;
    }
}

std::wstring CutToBudget(const std::wstring& text, int& budget) {
    std::wstring taken;
    size_t position = 0;
    CElementFinder elements(text);
    for (size_t start = 0, length = 0; elements.Next(position, &start, &length);) {
        taken += TakePlain(text.substr(position, start - position), budget);
        if (budget == 0)
            return taken;  // never cut inside the element
        taken += text.substr(start, length);
        position = start + length;
    }
    return taken + TakePlain(text.substr(position), budget);
}
