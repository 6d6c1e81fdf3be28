#include "engine/SpeechRequestSplitter.h"

#include <algorithm>
#include <regex>

#include "engine/SentenceDelimiters.h"
#include "engine/SsmlMarkup.h"

namespace {

const std::wregex& ElementPattern() {
    static const std::wregex pattern(LR"(<break time='.+?s'/>|<phoneme alphabet='py' ph='.+?'>.</phoneme>)");
    return pattern;
}

class CSegmentCutter {
public:
    CSegmentCutter(const std::wstring& body, const std::wstring& emotion, ISpeechRequestSink& sink)
        : m_body(body), m_emotion(emotion), m_sink(sink) {}

    int Run() {
        if (m_body.find(L"<break time=") == std::wstring::npos &&
            m_body.find(L"phoneme alphabet=") == std::wstring::npos)
            return CutLongRun(m_body, L"", DelimiterSet::Plain);
        std::wstring carried;
        size_t position = 0;
        for (std::wsregex_iterator it(m_body.begin(), m_body.end(), ElementPattern()), end; it != end; ++it) {
            const auto& match = *it;
            std::wstring prefix = m_body.substr(position, match.position() - position);
            std::wstring element = match.str();
            position = match.position() + match.length();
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
        if (suffix.empty())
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
            std::wstring piece = remaining > kMaxRequestCharacters ? text.substr(p, kMaxRequestCharacters)
                                                                   : text.substr(p) + tail;
            size_t cut = FindLastSentenceDelimiter(piece, delimiters);
            std::wstring request = cut == std::wstring::npos ? piece : piece.substr(0, cut + 1);
            p += request.size();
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
        // std::regex can throw on pathological input (its stack bound); the segment fails.
        return 0;
    }
}

std::wstring CutToBudget(const std::wstring& text, int& budget) {
    std::wstring taken;
    size_t position = 0;
    for (std::wsregex_iterator it(text.begin(), text.end(), ElementPattern()), end; it != end; ++it) {
        taken += TakePlain(text.substr(position, it->position() - position), budget);
        if (budget == 0)
            return taken;  // never cut inside the element
        taken += it->str();
        position = it->position() + it->length();
    }
    return taken + TakePlain(text.substr(position), budget);
}
