#pragma once

#include <string>

// The voice and music part of a run's settings. A plain value: copies are
// independent.
class CAudioFormatSettings {
public:
    std::wstring m_musicFile;          // background-music file
    std::wstring m_musicPcmFile;       // its decoded PCM work file
    int m_volume = 10;                 // voice volume slider position
    int m_speed = 6;                   // voice speed slider index
    int m_tone = 11;                   // voice pitch slider position (not 0 by default)
    double m_musicVolumeFactor = 1.0;  // volume filter factor used when the music is decoded
    int m_voiceIndex = 0;              // voice number of the long-text speech service
    int m_addMusic = 0;                // mix background music
    int m_loop = 0;                    // repeat the music for the length of the speech
    int m_ducking = 0;                 // lower the music under speech
    std::wstring m_format = L"mp3";    // output file extension
};
