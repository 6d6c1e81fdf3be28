#include <gtest/gtest.h>

#include "engine/SsmlMarkup.h"
#include "foundation/StrConvert.h"

namespace {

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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WStrToUtf8(c.text));
        EXPECT_EQ(c.body, BuildSsmlBody(c.text, c.head, c.tail));
    }
}

TEST(SsmlMarkupTest, FlagsFollowTheMarkersSeen) {
    ClearMarkFlags();
    BuildSsmlBody(L"no markers", 0, 0);
    EXPECT_FALSE(HasPauseMarks());
    EXPECT_FALSE(HasPolyphoneMarks());
    BuildSsmlBody(L"a[1s]", 0, 0);
    EXPECT_TRUE(HasPauseMarks());
    EXPECT_FALSE(HasPolyphoneMarks());
    BuildSsmlBody(L"行[=hang2]", 0, 0);
    EXPECT_TRUE(HasPolyphoneMarks());
    ClearMarkFlags();
    EXPECT_FALSE(HasPauseMarks());
    EXPECT_FALSE(HasPolyphoneMarks());
}

TEST(SsmlMarkupTest, WrappingAndStripping) {
    EXPECT_EQ(L"<speak>x</speak>", WrapSpeak(L"x"));
    EXPECT_EQ(L"x", WrapEmotion(L"x", L""));
    EXPECT_EQ(L"<emotion category=\"happy\" intensity=\"1.0\">x</emotion>", WrapEmotion(L"x", L"happy"));
    struct Case {
        std::wstring text;
        std::wstring stripped;
    } cases[] = {
        {L"[2s][=a]", L""},
        {L"你[0.5s]好[=hao3]吗[10s]", L"你好吗"},
        {L"[x]", L"[x]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WStrToUtf8(c.text));
        std::wstring text = c.text;
        EXPECT_EQ(static_cast<int>(c.stripped.size()), StripMarkup(text));
        EXPECT_EQ(c.stripped, text);
    }
}

}  // namespace
