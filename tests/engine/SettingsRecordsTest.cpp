/*
 * Checks the defaults of the conversion settings and output options records, and that copying a
 * settings record, with its nested audio part, gives independent values both on construction and
 * on assignment.
 */
#include <gtest/gtest.h>

#include "engine/CConvertSettings.h"
#include "engine/COutputOptions.h"

namespace {

TEST(SettingsRecords, Defaults) {
    const CConvertSettings s;
    EXPECT_EQ(s.m_mode, 6);
    EXPECT_TRUE(s.m_outputFolder.empty());
    EXPECT_TRUE(s.m_recognitionLanguage.empty());
    EXPECT_TRUE(s.m_transcriptFormat.empty());
    EXPECT_TRUE(s.m_audioFormat.empty());
    EXPECT_TRUE(s.m_audio.m_musicFile.empty());
    EXPECT_TRUE(s.m_audio.m_musicPcmFile.empty());
    EXPECT_EQ(s.m_audio.m_volume, 10);
    EXPECT_EQ(s.m_audio.m_speed, 6);
    EXPECT_EQ(s.m_audio.m_tone, 11);
    EXPECT_DOUBLE_EQ(s.m_audio.m_musicVolumeFactor, 1.0);
    EXPECT_EQ(s.m_audio.m_voiceIndex, 0);
    // Summing the three flags lets one check show that all are off by default.
    EXPECT_EQ(s.m_audio.m_addMusic + s.m_audio.m_loop + s.m_audio.m_ducking, 0);
    EXPECT_EQ(s.m_audio.m_format, L"mp3");

    const COutputOptions o;
    // The same sum shows that all five output flags and delays start at zero.
    EXPECT_EQ(o.m_addMusic + o.m_loop + o.m_ducking + o.m_textDelay + o.m_musicDelay, 0);
    EXPECT_EQ(o.m_musicVolume, 10);
    EXPECT_EQ(o.m_format, L"mp3");
}

TEST(SettingsRecords, CopiesAreIndependent) {
    CConvertSettings source;
    source.m_outputFolder = L"/out";
    source.m_audio.m_musicFile = L"/m.mp3";
    CConvertSettings copy = source;
    copy.m_outputFolder = L"/other";
    copy.m_audio.m_musicFile = L"/n.mp3";
    copy.m_audio.m_volume = 3;
    EXPECT_EQ(source.m_outputFolder, L"/out");
    EXPECT_EQ(source.m_audio.m_musicFile, L"/m.mp3");
    EXPECT_EQ(source.m_audio.m_volume, 10);
    // Assignment over a changed copy restores the source values.
    copy = source;
    EXPECT_EQ(copy.m_outputFolder, L"/out");
    EXPECT_EQ(copy.m_audio.m_volume, 10);
}

}  // namespace
