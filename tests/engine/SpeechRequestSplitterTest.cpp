/*
 * Checks how a segment body is split into speech requests sent to a sink. Per the expectations,
 * each request holds at most 300 characters outside elements, cut at the last delimiter or element
 * end where there is one. Elements are never split, blank tails are dropped, and the request that
 * ends the body gets an ideographic full stop unless it ends in an element. CutToBudget takes text
 * from the front up to a character budget, counting only text outside elements.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/SpeechRequestSplitter.h"
#include "engine/SsmlMarkup.h"

namespace {

struct RecordingSink : ISpeechRequestSink {
    std::vector<std::wstring> requests;  // unwrapped (the speak element removed)
    std::vector<double> consumed;
    // Index of the request whose SendRequest returns false; -1 never fails.
    int failAt = -1;
    // IsStopped turns true once this many requests were sent; -1 never stops.
    int stopAfter = -1;
    bool SendRequest(const std::wstring& ssml, double share) override {
        const std::wstring open = L"<speak>", close = L"</speak>";
        EXPECT_EQ(0u, ssml.find(open));
        requests.push_back(ssml.substr(open.size(), ssml.size() - open.size() - close.size()));
        consumed.push_back(share);
        // Counting from 0, only the request at index failAt fails.
        return static_cast<int>(requests.size()) - 1 != failAt;
    }
    bool IsStopped() const override { return stopAfter >= 0 && static_cast<int>(requests.size()) >= stopAfter; }
};

std::wstring Repeat(wchar_t c, size_t n) { return std::wstring(n, c); }

const std::wstring kBreak2 = L"<break time='2.000000s'/>";
const std::wstring kFull = L"\u3002";

// The 650-character row shows the 300-character window with no delimiter, and the comma row a cut
// at a delimiter even within the window; a leading pause goes out alone and starts the next
// request again.
TEST(SpeechRequestSplitterTest, RequestsOfSegments) {
    struct Case {
        const char* name;
        std::wstring body;
        std::vector<std::wstring> requests;
    } cases[] = {
        {"comma at 50 of 100",
         Repeat(L'a', 50) + L"," + Repeat(L'b', 49),
         {Repeat(L'a', 50) + L",", Repeat(L'b', 49) + kFull}},
        {"650 without delimiters", Repeat(L'x', 650), {Repeat(L'x', 300), Repeat(L'x', 300), Repeat(L'x', 50) + kFull}},
        {"run of dots is cut after its last dot",
         Repeat(L'a', 290) + L"..." + Repeat(L'b', 20),
         {Repeat(L'a', 290) + L"...", Repeat(L'b', 20) + kFull}},
        {"run of ideographic stops",
         Repeat(L'a', 280) + L"\u3002\u3002\u3002" + Repeat(L'b', 30),
         {Repeat(L'a', 280) + L"\u3002\u3002\u3002", Repeat(L'b', 30) + kFull}},
        {"last request ends in a delimiter and still gets one", L"abc.", {L"abc." + kFull}},
        {"a lone leading full stop is not sent",
         kFull + Repeat(L'x', 320),
         {Repeat(L'x', 300), Repeat(L'x', 20) + kFull}},
        {"leading pause is sent alone and carried", kBreak2 + L"ab", {kBreak2, kBreak2 + L"ab" + kFull}},
        {"text, pause, text", L"ab" + kBreak2 + L"cd", {L"ab" + kBreak2, L"cd" + kFull}},
        {"trailing element ends the text", L"ab" + kBreak2, {L"ab" + kBreak2}},
        {"long prefix before an element keeps the element",
         Repeat(L'x', 350) + kBreak2 + L"z",
         {Repeat(L'x', 300), Repeat(L'x', 50) + kBreak2 + kFull, L"z" + kFull}},
        // The rest before the element is exactly one window: the element must still be sent.
        {"window of exactly 300 before a trailing element",
         Repeat(L'x', 300) + kBreak2,
         {Repeat(L'x', 300) + kBreak2 + kFull}},
        {"long suffix",
         L"a" + kBreak2 + Repeat(L'y', 310),
         {L"a" + kBreak2, Repeat(L'y', 300), Repeat(L'y', 10) + kFull}},
        {"blanks after the last delimiter are not sent", L"你好。世界。  ", {L"你好。世界。"}},
        {"blanks and tabs after the last delimiter", L"第一句。 \t\u3000", {L"第一句。"}},
        {"blanks after a trailing element are not sent", L"ab" + kBreak2 + L" \r ", {L"ab" + kBreak2}},
        {"a body of blanks sends nothing", L"   ", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSink sink;
        // 1 means the segment was sent in full; each share passed with a request must lie in 0 to
        // 1.
        EXPECT_EQ(1, SplitSegmentIntoRequests(c.body, L"", sink));
        EXPECT_EQ(c.requests, sink.requests);
        for (double share : sink.consumed) {
            EXPECT_GE(share, 0.0);
            EXPECT_LE(share, 1.0);
        }
    }
}

TEST(SpeechRequestSplitterTest, PolyphoneBodiesFromTheMarkup) {
    // The marker turns the character before it into a phoneme element; the split falls after that
    // element, and only the last request gets the full stop.
    std::wstring body = BuildSsmlBody(L"银行[=hang2]开门", 0, 0).text;
    RecordingSink sink;
    ASSERT_EQ(1, SplitSegmentIntoRequests(body, L"", sink));
    std::vector<std::wstring> expected = {L"银<phoneme alphabet='py' ph='hang2'>行</phoneme>", L"开门" + kFull};
    EXPECT_EQ(expected, sink.requests);
}

TEST(SpeechRequestSplitterTest, LineBreakBeforeAPolyphoneMarkerStaysText) {
    // After a line break the marker stays plain text, so the cut falls at the line feed.
    std::wstring body = BuildSsmlBody(L"ab\n[=hang2]c", 0, 0).text;
    RecordingSink sink;
    ASSERT_EQ(1, SplitSegmentIntoRequests(body, L"", sink));
    // No phoneme element holds the line feed: the text is cut after it, as any plain text.
    EXPECT_EQ((std::vector<std::wstring>{L"ab\n", L"[=hang2]c" + kFull}), sink.requests);
}

// Element-like texts of 100,000 characters: found or passed over without recursion, and no
// character lost or repeated.
TEST(SpeechRequestSplitterTest, VeryLongElementTexts) {
    const std::wstring ones(100000, L'1');
    const std::wstring phoneme = L"<phoneme alphabet='py' ph='" + Repeat(L'a', 100000) + L"'>行</phoneme>";
    const std::wstring opening = L"<break time='x<phoneme alphabet='py' ph='y'>";
    std::wstring openings;
    while (openings.size() < 100000)
        openings += opening;
    // Unclosed openings are cut as text at the window: 13 characters of break opening plus 287
    // ones make 300, and 27 of phoneme opening plus 273 make 300. Whole elements with long values
    // go out in one request, a line feed in a value ends the first request there, and many
    // openings are cut at the largest whole number of openings within 300.
    struct Case {
        const char* name;
        std::wstring body;
        std::wstring first;  // the first request: a whole element, or text cut as text
    } cases[] = {
        {"unclosed break", L"<break time='" + ones, L"<break time='" + Repeat(L'1', 287)},
        {"break with a long value", L"a<break time='" + ones + L"s'/>b", L"a<break time='" + ones + L"s'/>"},
        {"unclosed phoneme", L"<phoneme alphabet='py' ph='" + ones, L"<phoneme alphabet='py' ph='" + Repeat(L'1', 273)},
        {"phoneme with a long value", L"a" + phoneme + L"b", L"a" + phoneme},
        {"line break inside the value", L"<break time='1\n" + ones + L"s'/>", L"<break time='1\n"},
        {"many element openings", openings, openings.substr(0, 300 / opening.size() * opening.size())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSink sink;
        ASSERT_EQ(1, SplitSegmentIntoRequests(c.body, L"", sink));
        ASSERT_FALSE(sink.requests.empty());
        EXPECT_EQ(c.first, sink.requests[0]);
        std::wstring joined;
        for (const auto& request : sink.requests)
            joined += request;
        // The request that ends the body gets a full stop; take it out again.
        std::erase(joined, L'\u3002');
        EXPECT_EQ(c.body, joined);

        int budget = 30;
        // Whatever CutToBudget takes from these bodies must be a prefix of the body.
        const std::wstring taken = CutToBudget(c.body, budget);
        EXPECT_EQ(0, c.body.compare(0, taken.size(), taken));
    }
    int budget = 30;
    EXPECT_EQ(L"a" + phoneme + L"b", CutToBudget(L"a" + phoneme + L"b", budget));
    // The phoneme element costs nothing, so only a and b use the budget: 30 minus 2 leaves 28.
    EXPECT_EQ(28, budget);
}

TEST(SpeechRequestSplitterTest, EmotionWrapsEveryRequest) {
    RecordingSink sink;
    ASSERT_EQ(1, SplitSegmentIntoRequests(L"abcd", L"sad", sink));
    ASSERT_EQ(1u, sink.requests.size());
    // The emotion element sits inside the speak element and wraps the full stop too.
    EXPECT_EQ(L"<emotion category=\"sad\" intensity=\"1.0\">abcd" + kFull + L"</emotion>", sink.requests[0]);
}

TEST(SpeechRequestSplitterTest, FailureAndStopEndTheSegment) {
    RecordingSink failing;
    failing.failAt = 1;
    // The second of the three requests fails, so the segment ends with 0 and the last 50
    // characters are never sent.
    EXPECT_EQ(0, SplitSegmentIntoRequests(Repeat(L'x', 650), L"", failing));
    EXPECT_EQ(2u, failing.requests.size());

    RecordingSink stopping;
    stopping.stopAfter = 1;
    // A stop is not a failure: 1 is returned after the first request alone.
    EXPECT_EQ(1, SplitSegmentIntoRequests(Repeat(L'x', 650), L"", stopping));
    EXPECT_EQ(1u, stopping.requests.size());
}

TEST(SpeechRequestSplitterTest, BudgetCountsOnlyTextOutsideElements) {
    struct Case {
        const char* name;
        std::wstring text;
        int budget;
        std::wstring taken;
        int left;
    } cases[] = {
        {"short text", Repeat(L'a', 20), 30, Repeat(L'a', 20), 10},
        {"text at the budget", Repeat(L'a', 30), 30, Repeat(L'a', 30), 0},
        {"long text", Repeat(L'a', 20), 10, Repeat(L'a', 10), 0},
        {"break counts zero", Repeat(L'a', 5) + kBreak2 + Repeat(L'b', 40), 30,
         Repeat(L'a', 5) + kBreak2 + Repeat(L'b', 25), 0},
        {"never cut inside an element", Repeat(L'a', 3) + kBreak2, 3, Repeat(L'a', 3), 0},
        {"element inside the budget", L"a" + kBreak2 + L"b", 30, L"a" + kBreak2 + L"b", 28},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int budget = c.budget;
        // The budget goes down by the characters taken outside elements. A break costs nothing,
        // and a cut that would fall inside an element stops before it, as with budget 3 and aaa
        // followed by a break.
        EXPECT_EQ(c.taken, CutToBudget(c.text, budget));
        EXPECT_EQ(c.left, budget);
    }
}

}  // namespace
