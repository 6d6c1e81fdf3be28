#pragma once

#include <string>

// The audio-output options of one page as the settings file keeps them
// (keys in the comments). A plain value.
class COutputOptions {
public:
    int m_addMusic = 0;              // "isaddbgm"
    int m_loop = 0;                  // "isloop"
    int m_ducking = 0;               // "islow"
    int m_musicVolume = 10;          // "bgmvolume"
    int m_textDelay = 0;             // "txtdelay"
    int m_musicDelay = 0;            // "bgmdelay"
    std::wstring m_format = L"mp3";  // "format"
};
