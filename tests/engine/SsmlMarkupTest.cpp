/*
 * Checks how marked text becomes an SSML body and how markers are stripped. A [Ns] pause becomes a
 * break element, with seconds capped at 9 and written with six decimals, and head and tail pauses
 * go around the text. A [=pinyin] marker wraps the character before it in a phoneme element with
 * the pinyin escaped, unless nothing or a line break comes before it. The body also reports
 * whether pauses or polyphones were replaced, and StripMarkup removes markers and returns the new
 * length.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/SsmlMarkup.h"
#include "foundation/StrConvert.h"

namespace {

// Markers nest only as far as the rows show: a[=b[=c] takes b[=c as the pinyin, up to the first
// closing bracket, and a pause inside brackets is replaced while the outer brackets stay.
TEST(SsmlMarkupTest, BodiesOfMarkedTexts) {
    struct Case {
        std::wstring text;
        int head, tail;
        std::wstring body;
    } cases[] = {
        {L"你好[3s]世界", 0, 0, L"你好<break time='3.000000s'/>世界"},
        {L"a[12s]b", 0, 0, L"a<break time='9.000000s'/>b"},
        {L"a[0.5s]b", 0, 0, L"a<break time='0.500000s'/>b"},
        {L"A", 2, 1, L"<break time='2.000000s'/>A<break time='1.000000s'/>"},
        {L"a[2s]b[2s]c", 0, 0, L"a<break time='2.000000s'/>b<break time='2.000000s'/>c"},
        {L"行[=hang2]", 0, 0, L"<phoneme alphabet='py' ph='hang2'>行</phoneme>"},
        {L"[=hang2]x", 0, 0, L"[=hang2]x"},
        // A polyphone marker right after a pause must not swallow the break element's '>'.
        {L"[2s][=hang2]x", 0, 0, L"<break time='2.000000s'/>[=hang2]x"},
        {L"[2s]行[=hang2]", 0, 0, L"<break time='2.000000s'/><phoneme alphabet='py' ph='hang2'>行</phoneme>"},
        {L"[0x5s]", 0, 0, L"[0x5s]"},
        {L"plain", 0, 0, L"plain"},
        // The character before a marker is any character but a line break.
        {L"ab\n[=hang2]c", 0, 0, L"ab\n[=hang2]c"},
        {L"ab\r[=hang2]c", 0, 0, L"ab\r[=hang2]c"},
        {L"ab\u2028[=hang2]c", 0, 0, L"ab\u2028[=hang2]c"},
        {L"a[=x]\n行[=hang2]", 0, 0,
         L"<phoneme alphabet='py' ph='x'>a</phoneme>\n<phoneme alphabet='py' ph='hang2'>行</phoneme>"},
        // The pinyin is an attribute value: markup characters and line breaks are escaped.
        {L"行[=a'b\"c&d<e>f]", 0, 0, L"<phoneme alphabet='py' ph='a&apos;b&quot;c&amp;d&lt;e&gt;f'>行</phoneme>"},
        {L"行[=hang\n2]", 0, 0, L"<phoneme alphabet='py' ph='hang&#10;2'>行</phoneme>"},
        {L"行[=]x[=]", 0, 0, L"行[=]x[=]"},
        {L"a[=b[=c]", 0, 0, L"<phoneme alphabet='py' ph='b[=c'>a</phoneme>"},
        {L"[1[0.5s]s]", 0, 0, L"[1<break time='0.500000s'/>s]"},
        {L"[2s[3s]]", 0, 0, L"[2s<break time='3.000000s'/>]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WStrToUtf8(c.text));
        // head and tail are seconds of pause placed before and after the body, as in the A row
        // with 2 and 1.
        EXPECT_EQ(c.body, BuildSsmlBody(c.text, c.head, c.tail).text);
    }
}

// A marker at the start stays text and sets no flag, while a head pause alone sets the pause flag.
TEST(SsmlMarkupTest, FlagsComeWithTheBody) {
    struct Case {
        std::wstring text;
        int head;
        bool pause, polyphone;
    } cases[] = {
        {L"no markers", 0, false, false},    {L"a[1s]", 0, true, false},     {L"a[0.5s]", 0, true, false},
        {L"行[=hang2]", 0, false, true},     {L"[=hang2]", 0, false, false},  // stays a marker: nothing was replaced
        {L"plain", 2, true, false},                                           // the head pause is a pause marker too
        {L"a[1s]行[=hang2]", 0, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WStrToUtf8(c.text));
        const SsmlBody body = BuildSsmlBody(c.text, c.head, 0);
        EXPECT_EQ(c.pause, body.hasPauseMarks);
        EXPECT_EQ(c.polyphone, body.hasPolyphoneMarks);
    }
}

// Two threads build marked and plain bodies 2000 times each at the same time; any body whose flags
// do not match its own text is counted.
TEST(SsmlMarkupTest, ThreadsBuildingBodiesAtOnceKeepTheirOwnFlags) {
    std::atomic<int> wrong{0};
    auto build = [&wrong](const std::wstring& text, bool marked) {
        for (int i = 0; i < 2000; ++i) {
            const SsmlBody body = BuildSsmlBody(text, 0, 0);
            if (body.hasPauseMarks != marked || body.hasPolyphoneMarks != marked)
                ++wrong;
        }
    };
    std::thread marked(build, L"a[1s]行[=hang2]", true);
    std::thread plain(build, L"plain text", false);
    marked.join();
    plain.join();
    EXPECT_EQ(0, wrong.load());
}

TEST(SsmlMarkupTest, PauseValuesAreReplacedEverywhereInOrder) {
    std::vector<std::wstring> values;
    // The whole-seconds pass collects 2, 12 and 2 in order, and the decimal pass then adds 0.5.
    CollectPauseMarks(L"[2s]a[0.5s][12s][2s]", values);
    CollectDecimalPauseMarks(L"[2s]a[0.5s][12s][2s]", values);
    EXPECT_EQ((std::vector<std::wstring>{L"2", L"12", L"2", L"0.5"}), values);
    // Every occurrence of a mark whose value is in the list is replaced, and no other mark; an
    // empty list changes nothing.
    EXPECT_EQ(L"<break time='2.000000s'/>a[0.5s]<break time='2.000000s'/>",
              ReplacePauseMarks(L"[2s]a[0.5s][2s]", {L"2"}));
    EXPECT_EQ(L"x[3s]", ReplacePauseMarks(L"x[3s]", {}));
}

// Texts far longer than a page allows, which a recursive matcher could not walk.
TEST(SsmlMarkupTest, VeryLongMarkersAndManyMarkers) {
    // Long values are capped like short ones: ten thousand ones or 100,000 sevens give 9 seconds,
    // and 0. followed by sevens rounds to 0.777778.
    const std::wstring letters(100000, L'a');
    const std::wstring digits(100000, L'7');
    const std::wstring phoneme = L"<phoneme alphabet='py' ph='" + letters + L"'>行</phoneme>";
    struct Case {
        const char* name;
        std::wstring text;
        std::wstring body;
        std::wstring stripped;
    } cases[] = {
        {"unclosed polyphone", L"行[=" + letters, L"行[=" + letters, L"行[=" + letters},
        {"long polyphone", L"行[=" + letters + L"]", phoneme, L"行"},
        {"30000 characters of pinyin", L"行[=" + std::wstring(30000, L'x') + L"]x",
         L"<phoneme alphabet='py' ph='" + std::wstring(30000, L'x') + L"'>行</phoneme>x", L"行x"},
        {"ten thousand digits", L"[" + std::wstring(10000, L'1') + L"s]", L"<break time='9.000000s'/>", L""},
        {"long whole pause", L"[" + digits + L"s]", L"<break time='9.000000s'/>", L""},
        {"long decimal pause", L"[0." + digits + L"s]", L"<break time='0.777778s'/>", L""},
        {"unclosed pause", L"[" + digits, L"[" + digits, L"[" + digits},
        {"many openings", std::wstring(50000, L'[') + L"=", std::wstring(50000, L'[') + L"=",
         std::wstring(50000, L'[') + L"="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.body, BuildSsmlBody(c.text, 0, 0).text);
        std::wstring text = c.text;
        // StripMarkup returns the length of the text left, and unclosed markers come through both
        // functions unchanged.
        EXPECT_EQ(static_cast<int>(c.stripped.size()), StripMarkup(text));
        EXPECT_EQ(c.stripped, text);
    }

    std::wstring pauses;
    std::wstring breaks;
    // 100,000 pauses in a row must all become breaks, and stripping them leaves nothing.
    for (int i = 0; i < 100000; ++i) {
        pauses += L"[2s]";
        breaks += L"<break time='2.000000s'/>";
    }
    EXPECT_EQ(breaks, BuildSsmlBody(pauses, 0, 0).text);
    std::wstring stripped = pauses;
    EXPECT_EQ(0, StripMarkup(stripped));
}

TEST(SsmlMarkupTest, WrappingAndStripping) {
    EXPECT_EQ(L"<speak>x</speak>", WrapSpeak(L"x"));
    EXPECT_EQ(L"x", WrapEmotion(L"x", L""));
    // An empty emotion returns the text unwrapped.
    EXPECT_EQ(L"<emotion category=\"happy\" intensity=\"1.0\">x</emotion>", WrapEmotion(L"x", L"happy"));
    struct Case {
        std::wstring text;
        std::wstring stripped;
    } cases[] = {
        {L"[2s][=a]", L""},
        {L"你[0.5s]好[=hao3]吗[10s]", L"你好吗"},
        {L"[x]", L"[x]"},
        {L"[1[0.5s]s]", L""},  // the decimal pass joins a whole pause, which the next pass removes
        {L"[=a_1][=汉][=]", L"[=汉]"},
        {L"a\n[=b]c", L"a\nc"},
    };
    // Stripping differs from building a body: a marker at the start or after a line break is
    // removed, and so is [=], while [=汉] stays.
    for (const auto& c : cases) {
        SCOPED_TRACE(WStrToUtf8(c.text));
        std::wstring text = c.text;
        EXPECT_EQ(static_cast<int>(c.stripped.size()), StripMarkup(text));
        EXPECT_EQ(c.stripped, text);
    }
}

}  // namespace
