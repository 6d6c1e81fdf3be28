/*
 * Checks that a default CAnchorParam has its stated starting values, and that copying one built
 * from a voice with two labels keeps every field: the whole voice, the chosen emotion, the text,
 * its length, volume, speed, tone and a segment index set after construction.
 */
#include <gtest/gtest.h>

#include "engine/CAnchorParam.h"

TEST(CAnchorParamTest, Defaults) {
    CAnchorParam param;
    EXPECT_EQ(100, param.speed);
    EXPECT_EQ(10, param.volume);
    EXPECT_EQ(0, param.tone);
    EXPECT_EQ(L"试听", param.listenCaption);
    EXPECT_TRUE(param.anchor.IsEmpty());
    EXPECT_EQ(0, param.segmentIndex);
    EXPECT_EQ(0, param.plainLength);
}

TEST(CAnchorParamTest, CopyCarriesTheWholeVoice) {
    CDalAnchor voice;
    voice.displayName = L"小云";
    voice.apiVoiceName = L"xiaoyun";
    voice.labels = {{L"开心", L"happy"}, {L"生气", L"angry"}};
    // The numbers after the text become textLength, volume, speed and tone, as the copy's checks
    // show; 2 is the text's character count.
    CAnchorParam param(voice, {L"生气", L"angry"}, L"你好", 2, 7, 120, -3);
    param.segmentIndex = 4;
    CAnchorParam copy = param;
    EXPECT_EQ(voice, copy.anchor);
    EXPECT_EQ(2u, copy.anchor.labels.size());
    EXPECT_EQ(L"angry", copy.emotion.category);
    EXPECT_EQ(L"你好", copy.text);
    EXPECT_EQ(2, copy.textLength);
    EXPECT_EQ(7, copy.volume);
    EXPECT_EQ(120, copy.speed);
    EXPECT_EQ(-3, copy.tone);
    EXPECT_EQ(4, copy.segmentIndex);
    // listenCaption was never passed in, so the copy still carries the default value.
    EXPECT_EQ(L"试听", copy.listenCaption);
}
